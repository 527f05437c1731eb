#pragma once

#include <QString>

// A folder for this user's files alone, as a user's temporary folder is on the stations' first
// platform: `usual` when it is a real folder of this user that nobody else may enter (made 0700
// when missing); otherwise, a link, another user's folder or one open to others, a fresh
// "<usual>-XXXXXX" made for the process, kept for its life and removed at its end when empty.
// Empty when neither can be had, and the reason in `recusa`.
QString PastaPrivada(const QString& usual, QString* recusa = nullptr);
