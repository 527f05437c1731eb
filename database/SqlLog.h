#pragma once

#include <QLoggingCategory>

// "database.sql": statement texts at debug level, with secrets masked; never bind values.
Q_DECLARE_LOGGING_CATEGORY(lcSql)
