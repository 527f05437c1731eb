/*
 * Composes the version text from two strings fixed at build time and gives it to Qt together with
 * the application's name.
 */
#include "program/ProgramVersion.h"

#include "program/BuildCommit.h"

#include <QCoreApplication>

QString ProgramVersion()
{
    const QString version = QStringLiteral(PROJECT_VERSION_TEXT);
    const QString commit = QStringLiteral(BUILD_COMMIT);
    // Without a commit the parentheses are left out too.
    return commit.isEmpty() ? version : version + QStringLiteral(" (") + commit + u')';
}

void SetProgramIdentity(const QString& name)
{
    QCoreApplication::setApplicationName(name);
    QCoreApplication::setApplicationVersion(ProgramVersion());
}
