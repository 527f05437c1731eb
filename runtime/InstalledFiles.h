#pragma once

#include <QString>

// Where the station finds files of its deployment.

// The folder of the program or library whose code holds `address`.
QString ModuleFolder(const void* address);

// A settings file `name`: the file that the environment variable `variable` names, else the one in
// `programFolder` when it is there (the ERP's folder, a build's or a tree installed outside /usr),
// else /etc/vorma's.
QString SettingsFile(const QString& programFolder, const QString& name, const char* variable);
