/*
 * Creates the development database, a folder with a main file and one file per schema, and turns a
 * plain SQLite connection into a session on it. Connections opened here, connections handed in by
 * a caller and the demo loader all go through prepare, which attaches the schema files, upgrades
 * them, sets the connection's options and registers the session with its functions. Its order
 * matters, since later steps use the attached schemas and the session. The main file marks a
 * finished database: it gets its name last, and the other entry points look for it and the schema
 * files before they prepare a connection.
 */
#include "erp/ErpDatabase.h"

#include "erp/BackgroundCheckpoints.h"
#include "erp/ErpError.h"
#include "erp/OracleFunctions.h"
#include "erp/Packages.h"
#include "erp/Session.h"
#include "erp/SqliteStatement.h"
#include "erp/StatementObserver.h"
#include "runtime/ThreadInterruption.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>
#include <algorithm>
#include <iterator>
#include <sqlite3.h>

namespace erp {
namespace {

QString resourceText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ErpError(QStringLiteral("Missing resource %1").arg(path));
    return QString::fromUtf8(file.readAll());
}

void exec(sqlite3* db, const QString& sql, const QString& what)
{
    try {
        execSql(db, sql);
    } catch (const SqliteError& error) {
        throw ErpError(QStringLiteral("%1: %2").arg(what, error.message()));
    }
}

struct RawConnection
{
    sqlite3* db = nullptr;
    // A constructor that throws gets no destructor call, so both failure paths close the handle
    // themselves. SQLite normally gives a handle even when the open fails, and the error text is
    // read from it before the close.
    explicit RawConnection(const QString& file)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            const QString message = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_close(db);
            throw ErpError(QStringLiteral("Cannot open %1: %2").arg(file, message));
        }
        waitWhileBusy(db);
        try {
            useCaseSensitiveLike(db);
        } catch (...) {
            sqlite3_close(db);
            throw;
        }
    }
    ~RawConnection() { sqlite3_close(db); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
};

sqlite3* handleOf(const QSqlDatabase& db)
{
    // Qt wraps the driver's native handle in a QVariant. Its type name is checked before the cast,
    // which would otherwise read another driver's pointer as a sqlite3*; callers get null instead.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.data());
}

// Objects that span schemas (SQLite keeps those out of the schema files) are made per connection.
void createSessionObjects(sqlite3* db)
{
    if (QFile::exists(QStringLiteral(":/erp/schema/session.sql")))
        exec(db, resourceText(QStringLiteral(":/erp/schema/session.sql")), QStringLiteral("session objects"));
}

bool hasTable(sqlite3* db, const char* schema, const char* table)
{
    // SQLite binds values, not identifiers, so the schema goes into the text while the table name
    // is bound.
    SqliteStatement lookup(db,
                           QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = ?1")
                               .arg(QLatin1String(schema)));
    lookup.bind(1, QString::fromLatin1(table));
    return lookup.step();
}

// A database made before an object was added gets it here; one made since has it already. The
// objects that are filled from existing rows are added and filled in one write transaction, once.
void upgradeSchemas(sqlite3* db)
{
    const QString upgrades = resourceText(QStringLiteral(":/erp/schema/upgrades.sql"));
    // This one table stands for the whole upgrade. Where it exists the script still runs, without
    // the fill, so its statements must bear being repeated.
    if (hasTable(db, "vorma_pcp", "lote_entrada_total_item")) {
        exec(db, upgrades, QStringLiteral("schema upgrades"));
        return;
    }
    // Takes the write lock at once. Of two connections that both missed the table, the second
    // waits here, then finds it and leaves out the fill, so the rows are not filled twice.
    exec(db, QStringLiteral("BEGIN IMMEDIATE"), QStringLiteral("schema upgrades"));
    try {
        // Another connection may have upgraded meanwhile.
        const bool fill = !hasTable(db, "vorma_pcp", "lote_entrada_total_item");
        exec(db, upgrades, QStringLiteral("schema upgrades"));
        if (fill)
            exec(db, resourceText(QStringLiteral(":/erp/schema/upgrade-fills.sql")),
                 QStringLiteral("schema upgrades"));
        exec(db, QStringLiteral("COMMIT"), QStringLiteral("schema upgrades"));
    } catch (...) {
        // The result is ignored, so a failed rollback cannot replace the error being passed on.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// WAL with NORMAL: a commit is written to the log before it returns, so a process that is killed
// loses nothing it committed; only a power loss may take back the last commits, never corrupting a
// file. FULL would wait for the disk at every commit, several times per box.
void syncCommitsToTheLog(sqlite3* db)
{
    // The setting belongs to the connection and to each schema and is not kept in the files, so
    // every new connection makes it again.
    exec(db, QStringLiteral("PRAGMA main.synchronous=NORMAL"), QStringLiteral("main"));
    for (const QString& schema : schemaNames())
        exec(db, QStringLiteral("PRAGMA %1.synchronous=NORMAL").arg(schema), schema);
}

void prepare(sqlite3* db, const QString& dir, const QString& user)
{
    waitWhileBusy(db);
    useCaseSensitiveLike(db);
    // Sorts and temporary results of the statements stay off the disk.
    exec(db, QStringLiteral("PRAGMA temp_store=MEMORY"), QStringLiteral("temporary storage"));
    observeStatements(db);
    attachSchemas(db, dir);
    upgradeSchemas(db);
    syncCommitsToTheLog(db);
    registerOracleFunctions(db);
    createSession(db, user, dir);
    // A commit never copies the log into the files: the background checkpoints do.
    sqlite3_wal_autocheckpoint(db, 0);
    // Must follow the call above: SQLite keeps one write-ahead log hook per connection, and
    // setting the automatic checkpoint replaces it, after which commits would no longer hurry the
    // thread. The lease is stored in the session, so createSession has to come earlier.
    sessionOf(db).checkpoints = holdBackgroundCheckpoints(dir, db);
    registerPackageFunctions(db);
    createSessionObjects(db);
}

// SQLite's own busy timeout's steps, in milliseconds; each wait at most this long, so that a
// stop is seen within 100 ms.
int busyWait(void*, int calls)
{
    static constexpr int steps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    static constexpr int count = int(std::size(steps));
    // Zero makes SQLite stop waiting, and the statement then fails as busy.
    if (ThreadInterruption::CurrentRequested())
        return 0;
    // The time slept so far is rebuilt from the call count. At calls = 3 it is 1 + 2 + 5 = 8 ms
    // and the next step is 10; at 13 the whole table gives 328 and one further step of 100 makes
    // 428.
    int waited = 0;
    for (int i = 0; i < std::min(calls, count); ++i)
        waited += steps[i];
    if (calls > count)
        waited += (calls - count) * steps[count - 1];
    // The last step is cut to what is left of BusyTimeoutMs; with nothing left the handler gives
    // up.
    const int step = std::min(calls < count ? steps[calls] : steps[count - 1], BusyTimeoutMs - waited);
    if (step <= 0)
        return 0;
    sqlite3_sleep(step);
    return ThreadInterruption::CurrentRequested() ? 0 : 1;
}

} // namespace

void waitWhileBusy(sqlite3* db)
{
    sqlite3_busy_handler(db, busyWait, nullptr);
}

void attachSchemas(sqlite3* db, const QString& dir)
{
    for (const QString& schema : schemaNames()) {
        try {
            // ATTACH creates a missing file when the connection was opened with the right to
            // create, so on such a connection the schema files must have been checked or made
            // first.
            SqliteStatement attach(db, QStringLiteral("ATTACH DATABASE ?1 AS ?2"));
            attach.bind(1, QDir(dir).filePath(schema + ".sqlite"));
            attach.bind(2, schema);
            attach.execute();
        } catch (const SqliteError& error) {
            throw ErpError(QStringLiteral("Cannot attach %1: %2").arg(schema, error.message()));
        }
    }
}

QStringList schemaNames()
{
    // Each name serves as file name, as schema name in SQL and as the name of the creation script,
    // so a new one needs its script too. SQLite attaches ten databases at most by default.
    return {QStringLiteral("vorma"),     QStringLiteral("vorma_pcp"), QStringLiteral("vorma_ven"),
            QStringLiteral("vorma_mat"), QStringLiteral("vorma_fis"), QStringLiteral("vorma_pec")};
}

QString mainFile(const QString& dir)
{
    return QDir(dir).filePath(QStringLiteral("main.sqlite"));
}

bool isDevelopmentDatabase(const QString& dir)
{
    if (!QFileInfo::exists(mainFile(dir)))
        return false;
    for (const QString& schema : schemaNames())
        if (!QFileInfo::exists(QDir(dir).filePath(schema + ".sqlite")))
            return false;
    return true;
}

QString defaultUser()
{
    return QStringLiteral("VORMA_DEMO");
}

void useCaseSensitiveLike(sqlite3* db)
{
    exec(db, QStringLiteral("PRAGMA case_sensitive_like = ON"), QStringLiteral("case-sensitive LIKE"));
}

void createDatabase(const QString& dir)
{
    if (QFileInfo::exists(mainFile(dir)))
        throw ErpError(QStringLiteral("A database already exists in %1").arg(dir));
    if (!QDir().mkpath(dir))
        throw ErpError(QStringLiteral("Cannot create the folder %1").arg(dir));

    for (const QString& schema : schemaNames()) {
        // Closed at the end of each turn, before the files are attached below. WAL mode is stored
        // in the file, so later connections find it set.
        RawConnection file(QDir(dir).filePath(schema + ".sqlite"));
        exec(file.db, QStringLiteral("PRAGMA journal_mode=WAL"), schema);
        exec(file.db, resourceText(QStringLiteral(":/erp/schema/%1.sql").arg(schema)), schema);
    }
    // main.sqlite last: its presence marks a complete database.
    const QString tmp = mainFile(dir) + QStringLiteral(".new");
    QFile::remove(tmp);
    {
        // The block closes this connection before the rename. WAL is set only under the final
        // name, because the log is named after its database file.
        RawConnection file(tmp);
        exec(file.db, resourceText(QStringLiteral(":/erp/schema/main.sql")), QStringLiteral("main"));
        attachSchemas(file.db, dir);
        upgradeSchemas(file.db);
    }
    if (!QFile::rename(tmp, mainFile(dir)))
        throw ErpError(QStringLiteral("Cannot create %1").arg(mainFile(dir)));
    RawConnection file(mainFile(dir));
    exec(file.db, QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("main"));
}

void loadDemoPlant(const QString& dir)
{
    if (!isDevelopmentDatabase(dir))
        throw ErpError(QStringLiteral("No development database in %1").arg(dir));
    RawConnection file(mainFile(dir));
    prepare(file.db, dir, defaultUser());
    // The name order is the order of execution. All scripts share one transaction, so a failure in
    // the third takes back the first two.
    QStringList scripts =
        QDir(QStringLiteral(":/erp/demo")).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    exec(file.db, QStringLiteral("BEGIN"), QStringLiteral("demo plant"));
    try {
        for (const QString& script : scripts)
            exec(file.db, resourceText(QStringLiteral(":/erp/demo/") + script), script);
        exec(file.db, QStringLiteral("COMMIT"), QStringLiteral("demo plant"));
    } catch (...) {
        tryExecSql(file.db, QStringLiteral("ROLLBACK"));
        throw;
    }
}

void setupConnection(QSqlDatabase& db)
{
    sqlite3* handle = handleOf(db);
    if (!handle)
        throw ErpError(
            QStringLiteral("The connection %1 is not an open SQLite connection").arg(db.connectionName()));
    // A second call on the same connection changes nothing, so no second session or lease is made.
    if (isSetUp(db))
        return;
    const QString dir = QFileInfo(db.databaseName()).absolutePath();
    if (!isDevelopmentDatabase(dir))
        throw ErpError(QStringLiteral("No development database in %1").arg(dir));
    // An empty name becomes VORMA_DEMO, and "ana" becomes "ANA".
    const QString user = db.userName().isEmpty() ? defaultUser() : db.userName().toUpper();
    prepare(handle, dir, user);
}

bool isSetUp(const QSqlDatabase& db)
{
    sqlite3* handle = handleOf(db);
    if (!handle)
        return false;
    // erp_user exists only on prepared connections.
    return sqlite3_exec(handle, "SELECT erp_user()", nullptr, nullptr, nullptr) == SQLITE_OK;
}

QSqlDatabase openConnection(const QString& dir, const QString& connectionName, const QString& user)
{
    if (!isDevelopmentDatabase(dir))
        throw ErpError(QStringLiteral("No development database in %1").arg(dir));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(mainFile(dir));
    // SQLite has no users: the name only travels in the connection to setupConnection, which reads
    // it back.
    db.setUserName(user);
    if (!db.open())
        throw ErpError(QStringLiteral("Cannot open %1: %2").arg(mainFile(dir), db.lastError().text()));
    setupConnection(db);
    return db;
}

} // namespace erp
