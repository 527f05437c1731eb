/*
 * Moves committed pages from the write-ahead logs into the database files on one shared thread. A
 * hold counts a lease per folder, opens that folder's connection if it has none and starts the
 * thread if none runs; the thread then visits the held databases in rounds until the last lease is
 * gone. The checkpointer's lock guards the map, the lease counts and the flags, and each
 * database's own lock guards its connection. The thread lets go of the first before it copies, so
 * a commit that hurries it does not wait for the copy.
 */
#include "erp/BackgroundCheckpoints.h"

#include "erp/ErpDatabase.h"
#include "erp/ErpError.h"

#include <QDir>
#include <QFileInfo>
#include <condition_variable>
#include <map>
#include <mutex>
#include <sqlite3.h>
#include <thread>

namespace erp {
namespace {

// One database's connection for the checkpoints: its main file with the schemas attached.
struct Database
{
    std::mutex mutex; // the connection is used by one thread at a time
    sqlite3* db = nullptr;
    QString dir;
    int leases = 0;
    std::map<QString, int> framesAtLastCopy; // per schema

    void close()
    {
        // Waits for a copy in progress; a round that still holds this object later finds db null
        // and skips it.
        std::lock_guard lock(mutex);
        sqlite3_close_v2(db);
        db = nullptr;
    }

    void checkpoint()
    {
        std::lock_guard lock(mutex);
        if (!db)
            return;
        QStringList schemas = schemaNames();
        schemas.prepend(QStringLiteral("main"));
        for (const QString& schema : std::as_const(schemas)) {
            const QByteArray name = schema.toUtf8();
            int frames = 0;
            if (sqlite3_wal_checkpoint_v2(db, name.constData(), SQLITE_CHECKPOINT_PASSIVE, &frames,
                                          nullptr) != SQLITE_OK)
                continue; // another connection is copying it
            // Starts at 0 for a schema not seen yet. With 120 frames now and 120 at the last round
            // the log counts as idle and is truncated; with 120 after 80 it is left at its length
            // unless the file has reached the size limit.
            int& before = framesAtLastCopy[schema];
            const bool idle = frames > 0 && frames == before;
            if (idle || QFileInfo(logFile(schema)).size() >= LogSizeLimitBytes) {
                if (sqlite3_wal_checkpoint_v2(db, name.constData(), SQLITE_CHECKPOINT_TRUNCATE, &frames,
                                              nullptr) == SQLITE_OK)
                    frames = 0;
            }
            // After a truncation this is 0, so an empty log is not truncated again every round.
            before = frames;
        }
    }

    QString logFile(const QString& schema) const
    {
        return (schema == QLatin1String("main") ? mainFile(dir)
                                                : QDir(dir).filePath(schema + QStringLiteral(".sqlite"))) +
               QStringLiteral("-wal");
    }
};

sqlite3* openForCheckpoints(const QString& dir)
{
    sqlite3* db = nullptr;
    auto fail = [&](const QString& what) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close_v2(db);
        return ErpError(QStringLiteral("Cannot open %1 for its checkpoints: %2").arg(what, message));
    };
    if (sqlite3_open_v2(mainFile(dir).toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw fail(dir);
    // Only the truncating checkpoints wait; the passive ones never do.
    sqlite3_busy_timeout(db, TruncateWaitMs);
    try {
        attachSchemas(db, dir);
        useCaseSensitiveLike(db);
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    return db;
}

int afterCommit(void*, sqlite3*, const char*, int logPages);

class Checkpointer
{
public:
    std::shared_ptr<void> hold(const QString& dir, sqlite3* session)
    {
        const QString key = QDir(dir).absolutePath();
        std::shared_ptr<Database> database;
        {
            std::lock_guard lock(mutex);
            std::shared_ptr<Database>& entry = databases[key];
            if (!entry)
                entry = std::make_shared<Database>();
            database = entry;
            ++database->leases;
            if (!running) {
                running = true;
                std::thread([this] { run(); }).detach();
            }
        }
        {
            std::lock_guard lock(database->mutex);
            if (!database->db) {
                try {
                    database->db = openForCheckpoints(key);
                    database->dir = key;
                } catch (...) {
                    release(key, database);
                    throw;
                }
            }
        }
        if (session)
            sqlite3_wal_hook(session, afterCommit, nullptr);
        // The lease has a reference count of its own: copies of it count as one, and its deleter
        // gives the lease back. The captured pointer keeps the Database alive until then.
        return std::shared_ptr<void>(database.get(),
                                     [this, key, database](void*) { release(key, database); });
    }

    void release(const QString& key, const std::shared_ptr<Database>& database)
    {
        {
            std::lock_guard lock(mutex);
            if (--database->leases > 0)
                return;
            // Erased before the close, so a hold that comes now makes a fresh entry and does not
            // get a connection that is being closed.
            databases.erase(key);
        }
        database->close();
        wake.notify_one();
    }

    void hurry()
    {
        {
            std::lock_guard lock(mutex);
            if (hurried)
                return;
            hurried = true;
        }
        wake.notify_one();
    }

private:
    void run()
    {
        using Clock = std::chrono::steady_clock;
        std::unique_lock lock(mutex);
        Clock::time_point last = Clock::now();
        while (!databases.empty()) {
            // Counted from the start of the last round: 50 ms when hurried, otherwise 500. An
            // early wake-up only works out this time again.
            const Clock::time_point due =
                last + std::chrono::milliseconds(hurried ? HurriedSpacingMs : CheckpointIntervalMs);
            if (Clock::now() < due) {
                wake.wait_until(lock, due); // or until hurried, or a database is gone
                continue;
            }
            // Cleared before the copy, so a commit that passes the limit during the round can ask
            // for another.
            hurried = false;
            last = Clock::now();
            std::vector<std::shared_ptr<Database>> now;
            for (const auto& [key, database] : databases)
                now.push_back(database);
            lock.unlock();
            for (const auto& database : now)
                database->checkpoint();
            lock.lock();
        }
        // Still under the lock that saw the map empty: a later hold finds the flag false and
        // starts a new thread, and an earlier one would have kept the loop going.
        running = false;
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::map<QString, std::shared_ptr<Database>> databases;
    bool running = false;
    bool hurried = false;
};

// Never destroyed: sessions may close while the process exits.
Checkpointer& checkpointer()
{
    static auto* instance = new Checkpointer;
    return *instance;
}

// Pages of the files' size, 4 KB.
int afterCommit(void*, sqlite3*, const char*, int logPages)
{
    // The limit of 8 MB is 2048 such pages, so a commit that leaves 2048 in the log hurries the
    // thread.
    if (qint64(logPages) * 4096 >= LogSizeLimitBytes)
        checkpointer().hurry();
    // SQLite passes the hook's result on to the statement that committed, so another value would
    // report an error for a commit already made.
    return SQLITE_OK;
}

} // namespace

std::shared_ptr<void> holdBackgroundCheckpoints(const QString& databaseDir, sqlite3* session)
{
    return checkpointer().hold(databaseDir, session);
}

} // namespace erp
