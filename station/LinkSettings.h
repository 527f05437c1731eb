#pragma once

#include <QString>

// Timings of the conveyor and network scale links, read from the connection parameters (the
// host's, or the [Database] section of the settings file); a missing or non-positive value keeps
// the default.
struct TLinkSettings
{
    // "MESSAGE QUIET MS": how long an incomplete conveyor text waits for more bytes before it is
    // taken as it stands.
    int messageQuietMs = 300;
    // "SCALE SILENCE MS": how long a network scale may send nothing before its link counts as lost.
    int scaleSilenceMs = 3000;
};

TLinkSettings ReadLinkSettings(const QString& databaseName);
