/*
 * Finds a module's folder through the dynamic linker and picks a settings path by precedence,
 * testing only the candidate beside the program for existence.
 */
#include "runtime/InstalledFiles.h"

#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>

QString ModuleFolder(const void* address)
{
    Dl_info info{};
    if (::dladdr(address, &info) == 0 || !info.dli_fname)
        return {};
    // canonicalPath resolves symbolic links, so a linked library gives the real file's folder.
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalPath();
}

QString SettingsFile(const QString& programFolder, const QString& name, const char* variable)
{
    const QString named = qEnvironmentVariable(variable);
    if (!named.isEmpty())
        return named;
    const QString beside = QDir(programFolder).filePath(name);
    return QFileInfo::exists(beside) ? beside : QStringLiteral("/etc/vorma/") + name;
}
