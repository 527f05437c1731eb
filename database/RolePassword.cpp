/*
 * Finds the role password, first in the environment and then in the ini file, and builds the SET
 * ROLE statement from it. An empty string means "nothing to set" from one function to the next.
 */
#include "database/RolePassword.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSettings>

Q_LOGGING_CATEGORY(lcRole, "database.session")

QString RolePasswordSetting(const QString& settingsFile)
{
    const QString password = qEnvironmentVariable("VORMA_ROLE_PASSWORD");
    if (!password.isEmpty() || !QFile::exists(settingsFile))
        return password;
    return QSettings(settingsFile, QSettings::IniFormat)
        .value(QStringLiteral("Database/ROLE PASSWORD"))
        .toString();
}

QString SetRoleStatement(const QString& password)
{
    if (password.isEmpty()) {
        qCWarning(lcRole) << "No role password configured; the role VORMA_USER is not set";
        return {};
    }
    // Inside the quotes a '"' would end the password early, and the rest would be read as SQL.
    if (password.contains(u'"') || password.contains(u'\n') || password.contains(u'\r')) {
        qCWarning(lcRole) << "The configured role password cannot be quoted; the role VORMA_USER is not set";
        return {};
    }
    return QStringLiteral("SET ROLE VORMA_USER IDENTIFIED BY \"%1\"").arg(password);
}
