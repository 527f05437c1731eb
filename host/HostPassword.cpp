/*
 * Obtains the production password from a file or from the environment. ReadHostPassword clears the
 * variable first and then uses readFile if a path was given; readFile checks the file's type,
 * owner and mode before it reads the first line.
 */
#include "host/HostPassword.h"

#include <QFile>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kEnvironmentVariable = "VORMA_DB_PASSWORD";

std::invalid_argument refused(const QString& file, const QString& why)
{
    return std::invalid_argument(QStringLiteral("--password-file %1: %2").arg(file, why).toStdString());
}

QString readFile(const QString& path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        throw refused(path, QStringLiteral("cannot read it"));
    if (!S_ISREG(info.st_mode))
        throw refused(path, QStringLiteral("not a regular file"));
    if (info.st_uid != ::geteuid())
        throw refused(path, QStringLiteral("not owned by the user running erp-host"));
    // Any permission bit for group or others is enough to refuse: 0640 and 0644 fail, 0600 and
    // 0400 pass. The mode is shown as four octal digits.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw refused(path, QStringLiteral("others may read or write it (mode %1; chmod 600)")
                                .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0')));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw refused(path, QStringLiteral("cannot read it"));
    QString password = QString::fromUtf8(file.readLine());
    // Strips only line endings, so "abc \r\n" gives "abc " with its space, which may be part of
    // the password.
    while (password.endsWith(u'\n') || password.endsWith(u'\r'))
        password.chop(1);
    if (password.isEmpty())
        throw refused(path, QStringLiteral("its first line is empty"));
    return password;
}

} // namespace

QString ReadHostPassword(const QString& passwordFile)
{
    // Has to be read before the variable is removed below.
    const QString fromEnvironment = qEnvironmentVariable(kEnvironmentVariable);
    // Nothing this process starts inherits it.
    qunsetenv(kEnvironmentVariable);
    return passwordFile.isEmpty() ? fromEnvironment : readFile(passwordFile);
}
