/*
 * Keeps one Session per live SQLite connection, found by its handle. createSession enters a holder
 * in the registry and ties its lifetime to the connection through a dummy SQL function, whose
 * destructor removes and frees it. sessionOf creates the session on demand. registryMutex guards
 * the map and the disconnected flag, not the other fields of a Session.
 */
#include "erp/Session.h"

#include "erp/ErpDatabase.h"
#include "erp/ErpError.h"
#include "erp/Sequences.h"
#include "erp/StatementCache.h"

#include <QFileInfo>
#include <QMutex>
#include <sqlite3.h>
#include <unordered_map>

namespace erp {
namespace {

struct SessionHolder
{
    sqlite3* db;
    Session session;
};

// Handle -> session of every live connection. A session belongs to its connection; it is freed by
// SQLite when the connection closes, through the destructor of the anchor function below.
QMutex registryMutex;
std::unordered_map<sqlite3*, SessionHolder*> registry;

void destroyHolder(void* data)
{
    auto* holder = static_cast<SessionHolder*>(data);
    {
        QMutexLocker lock(&registryMutex);
        // On a replacement the registry already points to the new holder when the old one is
        // destroyed, so only an entry that still names this holder is erased.
        const auto it = registry.find(holder->db);
        if (it != registry.end() && it->second == holder)
            registry.erase(it);
    }
    // Deleted after the lock is released, since freeing a session can run lengthy destructors,
    // such as a SequenceSource closing its own connection.
    delete holder;
}

void anchor(sqlite3_context* context, int, sqlite3_value**)
{
    sqlite3_result_null(context);
}

} // namespace

void createSession(sqlite3* db, const QString& user, const QString& databaseDir)
{
    auto* holder = new SessionHolder{db, Session{}};
    holder->session.user = user;
    holder->session.databaseDir = databaseDir;
    {
        QMutexLocker lock(&registryMutex);
        // Registered before the function is created: should that call fail, SQLite runs
        // destroyHolder, which takes the entry out again and frees the holder.
        registry[db] = holder;
    }
    // Replacing an earlier anchor destroys the earlier session.
    const int rc = sqlite3_create_function_v2(db, "erp_session_anchor", 0, SQLITE_UTF8, holder, anchor,
                                              nullptr, nullptr, destroyHolder);
    if (rc != SQLITE_OK)
        throw ErpError(
            QStringLiteral("Cannot create the session: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
}

// The pointer outlives the lock; it holds until the connection closes or createSession replaces
// the session.
Session* findSession(sqlite3* db)
{
    QMutexLocker lock(&registryMutex);
    const auto it = registry.find(db);
    return it != registry.end() ? &it->second->session : nullptr;
}

Session& sessionOf(sqlite3* db)
{
    if (Session* session = findSession(db))
        return *session;
    const char* file = sqlite3_db_filename(db, "main");
    createSession(db, defaultUser(), file ? QFileInfo(QString::fromUtf8(file)).absolutePath() : QString());
    QMutexLocker lock(&registryMutex);
    return registry.at(db)->session;
}

void markSessionsDisconnected(const QString& databaseDir)
{
    // Both sides are made absolute before comparing, so with /work as working directory "data"
    // matches "/work/data".
    const QString dir = QFileInfo(databaseDir).absoluteFilePath();
    QMutexLocker lock(&registryMutex);
    for (auto& [db, holder] : registry)
        if (QFileInfo(holder->session.databaseDir).absoluteFilePath() == dir)
            holder->session.disconnected = true;
}

bool isDisconnected(sqlite3* db)
{
    // Read under the lock because markSessionsDisconnected may set the flag from another thread.
    QMutexLocker lock(&registryMutex);
    const auto it = registry.find(db);
    return it != registry.end() && it->second->session.disconnected;
}

} // namespace erp
