/*
 * Looks up the ERP's package routines and variables by dotted name and runs or reads them, both
 * for C++ callers and for SQL. Lookups go through findRoutine and findVariable, which scan the
 * lists given by packageRoutines() and packageVariableDefs(). The erp_* SQL functions are thin
 * adapters over the same calls: sqlCall, for one, ends in callPackageFunction. Changed variable
 * values live in the connection's Session, while the definitions keep the initial ones.
 * registerPackageFunctions has to run on a connection before its SQL can use the erp_* names.
 */
#include "erp/Packages.h"

#include "erp/ErpError.h"
#include "erp/PackageRoutines.h"
#include "erp/Sequences.h"
#include "erp/Session.h"
#include "erp/SqliteStatement.h"
#include "runtime/TDateTime.h"

#include <QStringList>
#include <sqlite3.h>

namespace erp {
namespace {

// "VORMA_PCP . \"PKG_X\".Y" -> "vorma_pcp.pkg_x.y"
QString normalized(const QString& dottedName)
{
    QStringList parts = dottedName.split(u'.');
    // Trimming comes before the quotes go, so blanks around a quoted part vanish while blanks
    // inside the quotes stay.
    for (QString& part : parts)
        part = part.trimmed().remove(u'"').toLower();
    return parts.join(u'.');
}

// A member is named with its schema, or without it (Oracle's synonyms of the ERP).
bool namesMember(const QString& canonical, const QString& name)
{
    // section(u'.', 1) drops the schema, so "vorma.pkg_vorma.get_empresa" also answers to
    // "pkg_vorma.get_empresa", but not to "get_empresa" alone.
    return canonical == name || canonical.section(u'.', 1) == name;
}

// The kind is part of the match, so a function and a procedure may share a name. The first match
// in list order wins, which decides between schemas when the name comes without one. The pointer
// leads into the list itself, so the caller must not delete it.
const PackageRoutine* findRoutine(const QString& dottedName, bool function)
{
    const QString name = normalized(dottedName);
    for (const PackageRoutine& routine : packageRoutines())
        if (routine.isFunction == function && namesMember(QString::fromLatin1(routine.name), name))
            return &routine;
    return nullptr;
}

const PackageVariableDef* findVariable(const QString& dottedName)
{
    const QString name = normalized(dottedName);
    for (const PackageVariableDef& variable : packageVariableDefs())
        if (namesMember(QString::fromLatin1(variable.name), name))
            return &variable;
    return nullptr;
}

ErpError undeclared(const QString& name)
{
    return ErpError(QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name.toUpper()));
}

QVariant call(sqlite3* db, const QString& canonicalName, const QVariantList& args, bool function)
{
    const PackageRoutine* routine = findRoutine(canonicalName, function);
    if (!routine)
        throw undeclared(canonicalName);
    // Both bounds are inclusive: with minArgs 1 and maxArgs 2, three arguments throw. A routine's
    // run can therefore index its arguments up to minArgs without checking the count again.
    if (args.size() < routine->minArgs || args.size() > routine->maxArgs)
        throw ErpError(QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'")
                           .arg(canonicalName.toUpper()));
    return routine->run(db, args);
}

// SQL functions.

void sqlCall(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    // A C++ exception must not unwind through SQLite's C frames, so it is turned into an error of
    // the running SQL statement. SQLite copies the message, which may then go away with the
    // exception.
    try {
        // erp_call is registered for any number of arguments, so a missing name has to be caught
        // before argv[0] is read.
        if (argc < 1)
            throw ErpError(QStringLiteral("erp_call needs the routine's name"));
        QVariantList args;
        for (int i = 1; i < argc; ++i)
            args.append(valueOf(argv[i]));
        setResult(context,
                  callPackageFunction(sqlite3_context_db_handle(context), valueOf(argv[0]).toString(), args));
    } catch (const std::exception& e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

void sqlPackageVariable(sqlite3_context* context, int, sqlite3_value** argv)
{
    // argv[0] is there without a check because the function is registered with exactly one
    // argument; SQLite rejects other counts.
    try {
        setResult(context, packageVariable(sqlite3_context_db_handle(context), valueOf(argv[0]).toString()));
    } catch (const std::exception& e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

void sqlNextval(sqlite3_context* context, int, sqlite3_value** argv)
{
    try {
        sqlite3_result_int64(
            context, nextSequenceValue(sqlite3_context_db_handle(context), valueOf(argv[0]).toString()));
    } catch (const std::exception& e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

// Development only: ERP_DEV_CLOCK_OFFSET_DAYS (a number of days, default 0) moves the server
// clock away from the local one, so that clock checks can be tried. Read on every call.
double serverClockOffsetDays()
{
    bool ok = false;
    const double offset = qEnvironmentVariable("ERP_DEV_CLOCK_OFFSET_DAYS").toDouble(&ok);
    // An unset variable or a text that is not a number gives 0; "0.5" moves the clock twelve hours
    // ahead.
    return ok ? offset : 0.0;
}

// The local clock in whole seconds (Oracle DATE) as a day number, worked out once a second: the
// statements of a box ask for it many times, and each local time makes the C library look at the
// zone's file again.
double localNow()
{
    thread_local qint64 second = -1;
    thread_local double day = 0;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Comparing for a different second, not a later one, also refreshes the value when the clock
    // is set back. The starting -1 makes a thread's first call compute it.
    if (now != second) {
        second = now;
        day = DateTimeFromQDateTime(QDateTime::fromSecsSinceEpoch(now));
    }
    return day;
}

void sqlSysdate(sqlite3_context* context, int, sqlite3_value**)
{
    // The offset is added outside the cached value, so a change to it takes effect even within the
    // same second.
    sqlite3_result_double(context, localNow() + serverClockOffsetDays());
}

void sqlUser(sqlite3_context* context, int, sqlite3_value**)
{
    setResult(context, sessionOf(sqlite3_context_db_handle(context)).user);
}

void registerFunction(sqlite3* db, const char* name, int argc,
                      void (*function)(sqlite3_context*, int, sqlite3_value**))
{
    // Without SQLITE_DETERMINISTIC, SQLite may not treat calls with equal arguments as one
    // constant, which sequences, the clock and session values rely on.
    const int rc =
        sqlite3_create_function_v2(db, name, argc, SQLITE_UTF8, nullptr, function, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw ErpError(QStringLiteral("Cannot register %1: %2")
                           .arg(QLatin1String(name), QString::fromUtf8(sqlite3_errmsg(db))));
}

} // namespace

QString packageFunctionName(const QString& dottedName)
{
    const PackageRoutine* routine = findRoutine(dottedName, true);
    return routine ? QString::fromLatin1(routine->name) : QString();
}

QString packageProcedureName(const QString& dottedName)
{
    const PackageRoutine* routine = findRoutine(dottedName, false);
    return routine ? QString::fromLatin1(routine->name) : QString();
}

QString packageVariableName(const QString& dottedName)
{
    const PackageVariableDef* variable = findVariable(dottedName);
    return variable ? QString::fromLatin1(variable->name) : QString();
}

QVariant callPackageFunction(sqlite3* db, const QString& canonicalName, const QVariantList& args)
{
    return call(db, canonicalName, args, true);
}

void callPackageProcedure(sqlite3* db, const QString& canonicalName, const QVariantList& args)
{
    call(db, canonicalName, args, false);
}

QVariant packageVariable(sqlite3* db, const QString& canonicalName)
{
    const PackageVariableDef* variable = findVariable(canonicalName);
    if (!variable)
        throw undeclared(canonicalName);
    const Session& session = sessionOf(db);
    const QString name = QString::fromLatin1(variable->name);
    // Testing contains() instead of a null value keeps a variable that was set to Null at Null,
    // rather than bringing back its initial value.
    return session.packageVariables.contains(name) ? session.packageVariables.value(name) : variable->initial;
}

void setPackageVariable(sqlite3* db, const QString& canonicalName, const QVariant& value)
{
    const PackageVariableDef* variable = findVariable(canonicalName);
    if (!variable)
        throw undeclared(canonicalName);
    // The key is the name from the definition, so a value set through a name without schema is
    // found again through the full one.
    sessionOf(db).packageVariables.insert(QString::fromLatin1(variable->name), value);
}

void registerPackageFunctions(sqlite3* db)
{
    registerFunction(db, "erp_call", -1, sqlCall);
    registerFunction(db, "erp_pkgvar", 1, sqlPackageVariable);
    registerFunction(db, "erp_nextval", 1, sqlNextval);
    registerFunction(db, "erp_sysdate", 0, sqlSysdate);
    registerFunction(db, "erp_user", 0, sqlUser);
}

} // namespace erp
