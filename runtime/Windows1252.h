#pragma once

#include <QByteArray>
#include <QString>

// The stations' ANSI code page. Characters outside it become "?".
QByteArray ParaWindows1252(const QString& text);
QString DeWindows1252(const QByteArray& bytes);
