/*
 * Grabs the primary screen into a pixmap and writes it as a PNG, first making missing folders of
 * the path.
 */
#include "tools/demo_line/ScreenCapture.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

bool saveScreen(const QString& path)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    const QPixmap picture = screen->grabWindow(0);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return !picture.isNull() && picture.save(path, "PNG");
}
