#pragma once

#include "database/PreparedQueries.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

// The connections a thread opened for itself, one per database, closed and removed when the
// thread finishes (QThread::finished, or thread exit for threads that Qt did not start).
class ThreadConnections
{
public:
    static ThreadConnections& current();

    ~ThreadConnections();

    // The connection name for this owner and generation; an older generation's connection is
    // closed and removed first. Empty when there is none.
    QString find(const std::shared_ptr<void>& owner, quint64 generation);
    void add(const std::shared_ptr<void>& owner, quint64 generation, const QString& connectionName);
    void remove(const void* owner);
    void releaseAll();
    // The prepared queries of one of these connections; nullptr for any other connection.
    PreparedQueries* preparedQueries(const QString& connectionName);

private:
    ThreadConnections();

    struct Entry
    {
        std::weak_ptr<void> owner;
        const void* key;
        quint64 generation;
        QString connectionName;
        std::shared_ptr<PreparedQueries> queries = std::make_shared<PreparedQueries>();
    };

    static void close(Entry entry);
    void dropReleasedOwners();

    QList<Entry> entries;
    std::unique_ptr<QObject> finishedGuard;
};

// Closes the connection and removes it from Qt's list; no handle to it may remain.
void CloseAndRemoveConnection(const QString& connectionName);
