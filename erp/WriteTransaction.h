#pragma once

struct sqlite3;

namespace erp {

// Opens a transaction that will write, on a set-up connection in autocommit: BEGIN, then the write
// lock of every schema file at once, waiting for other writers on the busy timeout. A deferred
// transaction would read first and, when another connection commits before its first write, get
// "database is locked" at once: SQLite cannot wait for a snapshot that is already stale. Files are
// taken in attach order, the order in which any statement takes them, so two transactions never
// wait on each other in a cycle. main.sqlite is never locked: sequences are drawn there on another
// connection. Throws SqliteError, with nothing left open.
void beginWriteTransaction(sqlite3* db);

} // namespace erp
