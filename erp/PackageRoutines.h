#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3;

namespace erp {

// The ERP's package members as the development database provides them (names canonical:
// lower-case, schema-qualified).
struct PackageRoutine
{
    const char* name;
    bool isFunction;
    int minArgs;
    int maxArgs;
    QVariant (*run)(sqlite3* db, const QVariantList& args); // procedures return Null
};

struct PackageVariableDef
{
    const char* name;
    QVariant initial;
};

const QList<PackageRoutine>& packageRoutines();
const QList<PackageVariableDef>& packageVariableDefs();

} // namespace erp
