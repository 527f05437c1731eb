/*
 * Loads the station plug-in and wraps its C-style exports in methods. The constructor resolves
 * every export up front, so a constructed object has no null function pointers; DBSync and
 * OpenStation pass their result codes through check, which throws the plug-in's error text.
 */
#include "host/PluginLibrary.h"

#include <QCoreApplication>
#include <stdexcept>

namespace {

// Function is deduced from the member being filled, so the cast follows the type declared for that
// export in the plug-in's header.
template <typename Function> void resolve(QLibrary& library, const char* name, Function& target)
{
    target = reinterpret_cast<Function>(library.resolve(name));
    if (!target)
        throw std::runtime_error(
            QStringLiteral("%1: no export %2").arg(library.fileName(), QLatin1String(name)).toStdString());
}

} // namespace

PluginLibrary::PluginLibrary(const QString& path) : library(path)
{
    if (!library.load())
        throw std::runtime_error(library.errorString().toStdString());
    resolve(library, "DBSync", dbSync);
    resolve(library, "Ex_F_ProducaoAutomatizadaOpcoes", exOpcoes);
    resolve(library, "LibExit", libExit);
    resolve(library, "LibLastError", lastError);
}

QString PluginLibrary::DefaultPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/libproducao_automatizada.so");
}

void PluginLibrary::check(int result) const
{
    if (result != LIB_OK)
        throw std::runtime_error(lastError());
}

void PluginLibrary::DBSync(const QString& connectionName)
{
    // The UTF-8 buffer is a temporary that lives until the end of this statement, so the pointer
    // is valid only during the call.
    check(dbSync(nullptr, connectionName.toUtf8().constData(), nullptr));
}

void PluginLibrary::OpenStation(bool modal, int lineId, bool start)
{
    check(exOpcoes(nullptr, modal, lineId, start));
}

void PluginLibrary::LibExit()
{
    libExit();
}
