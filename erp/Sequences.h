#pragma once

#include <QString>
#include <memory>

struct sqlite3;

namespace erp {

// Oracle sequences of the development database: rows of erp_sequence in main.sqlite. Values are
// drawn on a connection of their own, each in a transaction of its own, so they are unique across
// connections, threads and processes and are never taken back by a caller's rollback.
class StatementCache;

class SequenceSource
{
public:
    explicit SequenceSource(const QString& mainFile); // throws ErpError
    ~SequenceSource();
    SequenceSource(const SequenceSource&) = delete;
    SequenceSource& operator=(const SequenceSource&) = delete;

    // NEXTVAL. The name in any case, with or without the schema (without: the one sequence of that
    // name in any schema). Throws ErpError "ORA-02289: sequence does not exist: NAME".
    qint64 nextValue(const QString& sequenceName);

private:
    QString canonicalName(const QString& sequenceName);
    sqlite3* m_db = nullptr;
    std::unique_ptr<StatementCache> m_statements;
};

// NEXTVAL through the session of a set-up connection.
qint64 nextSequenceValue(sqlite3* db, const QString& sequenceName);

} // namespace erp
