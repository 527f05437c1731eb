/*
 * Chooses the wave file for an error sound, starts it on a player the caller owns, and later
 * detaches that player from it. The file is looked up anew on each call, so a changed setting
 * takes effect at the next lookup. The configured path is shared under a mutex; the player
 * functions keep no state.
 */
#include "dialogs/ErrorSound.h"

#include "runtime/InstalledFiles.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <mutex>

namespace {

std::mutex fileMutex;
QString configuredFile;

} // namespace

QString ErrorSoundFile()
{
    {
        std::lock_guard lock(fileMutex);
        if (!configuredFile.isEmpty())
            return configuredFile;
    }
    const QString fromEnvironment = qEnvironmentVariable("VORMA_ERROR_SOUND");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // An installed tree keeps it under its own share/, wherever the tree was moved.
    const QString installed = QDir::cleanPath(ModuleFolder(reinterpret_cast<const void*>(&ErrorSoundFile)) +
                                              QStringLiteral("/../../share/sounds/vorma/Erro.wav"));
    // From a module folder /opt/x/lib/y the two steps up give /opt/x/share/sounds/vorma/Erro.wav.
    // The /usr path is returned without checking that it exists.
    return QFileInfo::exists(installed) ? installed : QStringLiteral("/usr/share/sounds/vorma/Erro.wav");
}

void SetErrorSoundFile(const QString& path)
{
    std::lock_guard lock(fileMutex);
    configuredFile = path;
}

ErrorSoundOutcome PlayErrorSound(QSoundEffect& player, const QString& file)
{
    try {
        if (!QFileInfo(file).isFile()) {
            QApplication::beep();
            return ErrorSoundOutcome::Beeped;
        }
        player.setSource(QUrl::fromLocalFile(file));
        player.play();
        return ErrorSoundOutcome::Played;
    } catch (...) {
        // A sound problem never stops the message.
        return ErrorSoundOutcome::NotPlayed;
    }
}

void ReleaseErrorSound(QSoundEffect& player)
{
    if (player.status() == QSoundEffect::Loading) {
        QEventLoop espera;
        QObject::connect(&player, &QSoundEffect::statusChanged, &espera, [&] {
            if (player.status() != QSoundEffect::Loading)
                espera.quit();
        });
        // Ends the wait when the status never leaves Loading; with the loop as context, the timer
        // cannot fire after it is gone.
        QTimer::singleShot(2000, &espera, &QEventLoop::quit);
        espera.exec();
    }
    player.stop();
    player.setSource(QUrl());
}
