#pragma once

#include <QString>

// DBSync: attaches "Data_Base" to the host's open Qt connection of that name, replaces its
// parameters with the host's session parameters, selects the host's language and makes the
// error dialog the application exception handler. Throws EDatabaseError when the connection
// cannot be used (unknown name, closed, a driver the library does not speak, another thread's).
void SyncWithHost(const QString& connectionName);

// The language of a LANGUAGE parameter: 1 when missing, not a number or not one of the three.
int LanguageFromParameter(const QString& value);
