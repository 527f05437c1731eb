#pragma once

#include "runtime/LruMap.h"

#include <QSqlQuery>
#include <QString>

class QSqlDatabase;
class QSqlError;

// The driver's text of a failure, else Qt's.
QString QtErrorText(const QSqlError& error);

// The Qt queries of one connection (QOCI, QODBC), each prepared once per text and run again, so
// the server parses a text once. A query is taken for one use and given back when it ran through;
// one that failed is dropped. At most `capacity` are kept, each an open cursor on the server (Oracle
// allows a session OPEN_CURSORS of them, 300 by default); the least recently used goes first. For
// the connection's thread only, and cleared before the connection closes.
class PreparedQueries
{
public:
    static constexpr qsizetype DefaultCapacity = 100;

    explicit PreparedQueries(qsizetype capacity = DefaultCapacity) : m_kept(capacity) {}

    // Forward-only, NUMBER read as double. Throws EDatabaseError when the text does not prepare.
    QSqlQuery take(const QSqlDatabase& db, const QString& text);
    void giveBack(const QString& text, QSqlQuery query);
    qsizetype size() const { return m_kept.size(); }

    // A query made as take makes it, kept nowhere.
    static QSqlQuery prepare(const QSqlDatabase& db, const QString& text);

private:
    LruMap<QString, QSqlQuery> m_kept;
};
