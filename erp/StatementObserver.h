#pragma once

#include <functional>

struct sqlite3;

namespace erp {

// Watches the statements SQLite finishes on the development database's connections, in the whole
// process (benchmarks, diagnostics). Called on the thread that ran the statement, with its text as
// prepared, once each run has finished; statements run inside PL/SQL blocks and built-ins count
// one by one.
using StatementObserver = std::function<void(const char* sql)>;

// Replaces the observer; an empty function removes it. Calls already under way finish on the
// old one.
void setStatementObserver(StatementObserver observer);

// Reports this connection's statements to the observer, and releases its kept statements as it
// closes (StatementCache.h). setupConnection does it.
void observeStatements(sqlite3* db);

} // namespace erp
