/*
 * Keeps a list of database connection names for the calling thread, keyed by the owner's address
 * and a generation number. find returns a name only when both match and closes a stale entry on
 * the way, so an empty answer means add can record a new connection. Entries leave through close,
 * which drops the prepared queries before their connection; this happens on replacement, after an
 * owner's death and at the thread's end.
 */
#include "database/ThreadConnections.h"

#include <QSqlDatabase>
#include <QThread>

void CloseAndRemoveConnection(const QString& connectionName)
{
    {
        // The false keeps Qt from opening the connection merely to close it. The inner block ends
        // the handle's life before removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

ThreadConnections& ThreadConnections::current()
{
    thread_local ThreadConnections connections;
    return connections;
}

ThreadConnections::ThreadConnections() : finishedGuard(std::make_unique<QObject>())
{
    // A QThread reports its end before it lets waiting threads go; thread-local objects die
    // only after that, so the end of the thread is caught here.
    QObject::connect(
        QThread::currentThread(), &QThread::finished, finishedGuard.get(), [this] { releaseAll(); },
        Qt::DirectConnection);
}

ThreadConnections::~ThreadConnections()
{
    releaseAll();
}

QString ThreadConnections::find(const std::shared_ptr<void>& owner, quint64 generation)
{
    // The key is a bare address, so a dead owner's entry could match a new owner placed there.
    dropReleasedOwners();
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].key != owner.get())
            continue;
        if (entries[i].generation == generation)
            return entries[i].connectionName;
        close(entries.takeAt(i));
        break;
    }
    return {};
}

void ThreadConnections::add(const std::shared_ptr<void>& owner, quint64 generation,
                            const QString& connectionName)
{
    remove(owner.get());
    entries.append(Entry{owner, owner.get(), generation, connectionName});
}

void ThreadConnections::remove(const void* owner)
{
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].key == owner) {
            close(entries.takeAt(i));
            return;
        }
}

void ThreadConnections::releaseAll()
{
    while (!entries.isEmpty())
        close(entries.takeLast());
}

void ThreadConnections::dropReleasedOwners()
{
    // Runs backwards so that takeAt shifts only entries already checked.
    for (int i = entries.size() - 1; i >= 0; --i)
        if (entries[i].owner.expired())
            close(entries.takeAt(i));
}

PreparedQueries* ThreadConnections::preparedQueries(const QString& connectionName)
{
    for (const Entry& entry : std::as_const(entries))
        if (entry.connectionName == connectionName)
            return entry.queries.get();
    return nullptr;
}

void ThreadConnections::close(Entry entry)
{
    // The queries go while their connection is still open.
    entry.queries.reset();
    CloseAndRemoveConnection(entry.connectionName);
}
