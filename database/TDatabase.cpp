/*
 * Keeps a process-wide registry of databases by name and hands each calling thread the connection
 * its statements run on. ConnectionForCurrentThread is the centre: the UI thread gets the attached
 * host connection, otherwise the thread's own connection is looked up in ThreadConnections or
 * opened, recorded and passed to AfterConnect. The settings sit in State under its mutex, and
 * methods copy what they need before doing slow work. Where both locks are needed, registryMutex
 * is taken before the state's mutex.
 */
#include "database/TDatabase.h"

#include "database/DatabaseError.h"
#include "database/DevelopmentDatabase.h"
#include "database/SqlLog.h"
#include "database/ThreadConnections.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QSqlError>
#include <QThread>
#include <atomic>

struct TDatabase::State
{
    mutable QMutex mutex;
    QString name;
    QStringList params;
    QString hostConnection;
    // Close raises this number. Connections are recorded with the generation they were opened in,
    // so those of an earlier one no longer count and their threads reconnect.
    quint64 generation = 1;
};

namespace {

QMutex registryMutex;
// Callers hold registryMutex. The map is built on first use, so it is ready however early a
// TDatabase is constructed.
QHash<QString, TDatabase*>& registry()
{
    static QHash<QString, TDatabase*> databases;
    return databases;
}

// " data_base " and "DATA_BASE" give the same key.
QString registryKey(const QString& name)
{
    return name.trimmed().toUpper();
}

bool onUiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

QString newConnectionName(const QString& databaseName)
{
    static std::atomic<quint64> counter{0};
    // Qt replaces a connection when another is added under its name, so the counter keeps names
    // apart across threads: "Data_Base#1", "Data_Base#2".
    return QStringLiteral("%1#%2").arg(databaseName).arg(++counter);
}

QString paramValue(const QStringList& params, const QString& name)
{
    for (const QString& line : params) {
        // Only the first '=' separates, so "QT OPTIONS=OCI_ATTR_PREFETCH_ROWS=100" yields
        // "OCI_ATTR_PREFETCH_ROWS=100". The name is trimmed but the value is not, which keeps
        // spaces in a password. The first matching line wins.
        const int equals = line.indexOf(u'=');
        if (equals >= 0 && line.left(equals).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1);
    }
    return {};
}

QSqlDatabase connectionFromParams(const QStringList& params, const QString& connectionName)
{
    QString driver = paramValue(params, QStringLiteral("QT DRIVER")).trimmed().toUpper();
    if (driver.isEmpty())
        driver = QStringLiteral("QOCI");
    const QString server = paramValue(params, QStringLiteral("SERVER NAME"));
    // SQLite would create an empty file anywhere it is pointed at.
    if (driver == QLatin1String("QSQLITE") && !RegisteredDevelopmentDatabase().IsDevelopmentDatabase(server))
        throw EDatabaseError(QStringLiteral("No development database in '%1'").arg(server));
    // Added only after the folder check, so a refused folder leaves no connection registered under
    // this name.
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, connectionName);
    db.setDatabaseName(driver == QLatin1String("QSQLITE") ? RegisteredDevelopmentDatabase().MainFile(server)
                                                          : server);
    db.setUserName(paramValue(params, QStringLiteral("USER NAME")));
    db.setPassword(paramValue(params, QStringLiteral("PASSWORD")));
    db.setHostName(paramValue(params, QStringLiteral("HOST NAME")));
    const QString port = paramValue(params, QStringLiteral("PORT")).trimmed();
    if (!port.isEmpty())
        db.setPort(port.toInt());
    db.setConnectOptions(paramValue(params, QStringLiteral("QT OPTIONS")));
    return db;
}

QString openError(const QSqlDatabase& db)
{
    const QSqlError error = db.lastError();
    // The database's own message is preferred; text() would join the driver's wording to it.
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

} // namespace

// When the name is taken the constructor throws and the destructor does not run; the registry is
// still unchanged at that point.
TDatabase::TDatabase(const QString& databaseName) : state(std::make_shared<State>())
{
    SetDatabaseName(databaseName);
}

TDatabase::~TDatabase()
{
    {
        QMutexLocker lock(&registryMutex);
        const QString key = registryKey(DatabaseName());
        // The entry is removed only if it is this object's own.
        if (registry().value(key) == this)
            registry().remove(key);
    }
    ThreadConnections::current().remove(state.get());
}

void TDatabase::SetDatabaseName(const QString& name)
{
    // Held from the check to the insert, so two threads cannot both claim one name. When only the
    // case changes, the old and new keys are equal and the entry is removed and inserted again.
    QMutexLocker lock(&registryMutex);
    const QString key = registryKey(name);
    TDatabase* other = registry().value(key);
    if (other && other != this)
        throw EDatabaseError(QStringLiteral("Duplicate database name '%1'").arg(name));
    const QString oldKey = registryKey(DatabaseName());
    if (registry().value(oldKey) == this)
        registry().remove(oldKey);
    registry().insert(key, this);
    // Locked only now because DatabaseName() above takes the same mutex, which is not recursive.
    QMutexLocker stateLock(&state->mutex);
    state->name = name;
}

QString TDatabase::DatabaseName() const
{
    QMutexLocker lock(&state->mutex);
    return state->name;
}

QStringList TDatabase::Params() const
{
    QMutexLocker lock(&state->mutex);
    return state->params;
}

void TDatabase::SetParams(const QStringList& params)
{
    QMutexLocker lock(&state->mutex);
    state->params = params;
}

QString TDatabase::ParamValue(const QString& name) const
{
    return paramValue(Params(), name);
}

void TDatabase::AttachHostConnection(const QString& qtConnectionName)
{
    if (!QSqlDatabase::contains(qtConnectionName))
        throw EDatabaseError(QStringLiteral("No connection named '%1'").arg(qtConnectionName));
    // Only the name is kept. The connection stays the host's and is looked up again at each use.
    QMutexLocker lock(&state->mutex);
    state->hostConnection = qtConnectionName;
}

void TDatabase::DetachHostConnection()
{
    QMutexLocker lock(&state->mutex);
    state->hostConnection.clear();
}

QString TDatabase::HostConnectionName() const
{
    QMutexLocker lock(&state->mutex);
    return state->hostConnection;
}

bool TDatabase::Connected() const
{
    QString host;
    quint64 generation;
    {
        QMutexLocker lock(&state->mutex);
        host = state->hostConnection;
        generation = state->generation;
    }
    if (onUiThread() && !host.isEmpty())
        return QSqlDatabase::database(host, false).isOpen();
    return !ThreadConnections::current().find(state, generation).isEmpty();
}

void TDatabase::Open()
{
    ConnectionForCurrentThread();
}

void TDatabase::Close()
{
    {
        QMutexLocker lock(&state->mutex);
        state->hostConnection.clear();
        ++state->generation;
    }
    // Removes the calling thread's connection only, as a Qt connection may be used only by the
    // thread that created it.
    ThreadConnections::current().remove(state.get());
}

void TDatabase::ReleaseThreadConnection()
{
    ThreadConnections::current().remove(state.get());
}

QSqlDatabase TDatabase::ConnectionForCurrentThread()
{
    QString host;
    quint64 generation;
    QString name;
    {
        QMutexLocker lock(&state->mutex);
        host = state->hostConnection;
        generation = state->generation;
        name = state->name;
    }
    // Other threads skip this branch even with a host attached; openOwnConnection clones the
    // host's settings for them.
    if (onUiThread() && !host.isEmpty()) {
        QSqlDatabase db = QSqlDatabase::database(host, false);
        if (!db.isValid())
            throw EDatabaseError(QStringLiteral("The host connection '%1' no longer exists").arg(host));
        return db;
    }

    ThreadConnections& connections = ThreadConnections::current();
    const QString existing = connections.find(state, generation);
    if (!existing.isEmpty())
        return QSqlDatabase::database(existing, false);

    const QString connectionName = newConnectionName(name);
    openOwnConnection(connectionName);
    // Recorded before AfterConnect runs, so that statements the handler executes on this database
    // find this connection instead of opening another and calling the handler again.
    connections.add(state, generation, connectionName);
    qCDebug(lcSql).noquote() << "opened" << connectionName;
    if (AfterConnect) {
        try {
            AfterConnect(*this);
        } catch (...) {
            // A session whose setup failed is dropped, so the next call opens a new connection and
            // runs AfterConnect again.
            connections.remove(state.get());
            throw;
        }
    }
    return QSqlDatabase::database(connectionName, false);
}

QSqlDatabase TDatabase::openOwnConnection(const QString& connectionName)
{
    const QString host = HostConnectionName();
    QString error;
    {
        // Cloning by name lets a worker thread copy the settings of a connection that belongs to
        // the UI thread. The clone starts closed and is opened below.
        QSqlDatabase db = host.isEmpty() ? connectionFromParams(Params(), connectionName)
                                         : QSqlDatabase::cloneDatabase(host, connectionName);
        if (!db.isValid())
            error = QStringLiteral("The database driver is not available");
        else if (!db.open())
            error = openError(db);
        else if (db.driverName() == QLatin1String("QSQLITE")) {
            try {
                RegisteredDevelopmentDatabase().SetupConnection(db);
            } catch (const EDatabaseError& e) {
                // Kept as text rather than rethrown, so that every failure after this point leaves
                // through the cleanup below.
                error = e.Message();
            }
        }
        if (error.isEmpty())
            return db;
    }
    // The block above has ended, so its QSqlDatabase copy is gone; Qt warns that a connection is
    // still in use when one is removed while copies exist.
    CloseAndRemoveConnection(connectionName);
    throw EDatabaseError(error);
}

TDatabase* TDatabase::Find(const QString& name)
{
    QMutexLocker lock(&registryMutex);
    // The lock covers the lookup only; the database must outlive the caller's use of the pointer.
    return registry().value(registryKey(name));
}
