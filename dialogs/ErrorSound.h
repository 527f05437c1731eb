#pragma once

#include <QString>

class QSoundEffect;

// The wave file of the operator error sound: the deployment's choice (SetErrorSoundFile), else the
// environment variable VORMA_ERROR_SOUND, else the one of the installed tree that holds the code
// (share/sounds/vorma/Erro.wav beside its lib/), else /usr/share/sounds/vorma/Erro.wav.
QString ErrorSoundFile();
// An empty path goes back to the environment and the default.
void SetErrorSoundFile(const QString& path);

enum class ErrorSoundOutcome
{
    NotPlayed, // not requested, or a failure of the audio device (swallowed)
    Played,    // the file exists and was started; playing does not wait for its end
    Beeped,    // the file is missing: the system beep
};

// Plays the file on the player when it exists, otherwise beeps. Never throws.
ErrorSoundOutcome PlayErrorSound(QSoundEffect& player, const QString& file);

// Lets a sample that is still loading finish (at most two seconds, serving events), then stops the
// player and drops its source: the sample cache's loading thread holds nothing of it afterwards,
// so a process that exits next leaves nothing behind.
void ReleaseErrorSound(QSoundEffect& player);
