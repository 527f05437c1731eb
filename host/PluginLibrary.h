#pragma once

#include "plugin/ProducaoAutomatizada.h"

#include <QLibrary>
#include <QString>

// The station plug-in loaded with QLibrary, its exports resolved. Each call throws
// std::runtime_error with the plug-in's LibLastError text when the plug-in reports a failure.
class PluginLibrary
{
public:
    // Throws std::runtime_error when the library or one of its exports is missing.
    explicit PluginLibrary(const QString& path);

    void DBSync(const QString& connectionName);
    void OpenStation(bool modal, int lineId, bool start);
    void LibExit();

    // The plug-in's file beside the running executable.
    static QString DefaultPath();

private:
    void check(int result) const;

    QLibrary library;
    decltype(&::DBSync) dbSync = nullptr;
    decltype(&::Ex_F_ProducaoAutomatizadaOpcoes) exOpcoes = nullptr;
    decltype(&::LibExit) libExit = nullptr;
    decltype(&::LibLastError) lastError = nullptr;
};
