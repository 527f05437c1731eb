#pragma once

#include <QString>

// Saves the whole screen of the display (e.g. an Xvfb one) as a PNG; needs a QGuiApplication.
// False when there is no screen or the file cannot be written.
bool saveScreen(const QString& path);
