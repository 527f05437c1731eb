#pragma once

#include "erp/PlsqlAst.h"

#include <QString>
#include <QVariant>

namespace erp {
class SqliteError;
}

namespace erp::plsql {

// An exception raised while a block runs, which its handlers may catch. Failures outside the
// subset or of the translation are ErpError and are never caught by a handler.
struct PlsqlError
{
    QString name; // NO_DATA_FOUND, TOO_MANY_ROWS, DUP_VAL_ON_INDEX, VALUE_ERROR, a user exception, or empty
    int code = 0; // SQLCODE
    QString message; // SQLERRM

    static PlsqlError noDataFound();
    static PlsqlError tooManyRows();
    static PlsqlError valueError(const QString& detail);
    static PlsqlError userDefined(const QString& name);
    static PlsqlError predefined(const QString& name);            // RAISE NO_DATA_FOUND and the like
    static PlsqlError application(int code, const QString& text); // RAISE_APPLICATION_ERROR
    // A failure of SQLite or of a package routine: SQLCODE from an "ORA-nnnnn:" prefix, -1 for a
    // unique-key violation (DUP_VAL_ON_INDEX), else -20000.
    static PlsqlError fromFailure(const QString& message, bool uniqueViolation = false);
    static PlsqlError fromSqlite(const SqliteError& error);
};

// The value as a variable of that type holds it (Oracle's implicit conversions; '' is Null).
QVariant coerce(const QVariant& value, VariableType type, QChar decimalSeparator);

} // namespace erp::plsql
