#pragma once

#include <QString>

// Ends the station whose process id the file holds (SIGTERM), and waits up to `msecs` for it to
// end, so that the devices it uses are stopped after it: a station that loses its PLC while it
// runs logs an outage turn. False when the file names no process or it did not end in time.
bool stopStation(const QString& pidFile, int msecs);
