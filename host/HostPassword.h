#pragma once

#include <QString>

// The production database password: the first line of passwordFile when one is given, else the
// environment variable VORMA_DB_PASSWORD, which is removed from the environment either way; empty
// when neither is set. The file must be a regular file of the user running erp-host that no one else
// may read or write. Throws std::invalid_argument with a message that names no secret.
QString ReadHostPassword(const QString& passwordFile);
