#pragma once

#include <QString>

// The password of the ERP's role VORMA_USER, which every session sets before its first statement.
// A deployment gives it in the environment variable VORMA_ROLE_PASSWORD or as the key
// "ROLE PASSWORD" of the [Database] section of settingsFile; none is built in. Empty when neither.
QString RolePasswordSetting(const QString& settingsFile);

// "SET ROLE VORMA_USER IDENTIFIED BY" and the password, quoted so that the setting stays one
// password whatever its characters. Empty, after a warning that names no secret, when there is no
// password or it cannot be quoted (a '"' or a line break).
QString SetRoleStatement(const QString& password);
