#pragma once

#include <QString>

struct sqlite3;

namespace erp {

// Failures of a real server, played by the development database so that a client's failure paths
// can be tried (a statement guard, StatementGuard.h, installed by the calls below):
// - a lost connection: disconnectSessions makes every later statement of the sessions open at
//   that moment fail with "ORA-03113: end-of-file on communication channel"; sessions opened
//   afterwards work;
// - a full disk: setDiskFull makes every statement but a query, of any session on the database
//   folder, fail with SQLite's "database or disk is full" until it is cleared;
// - a process killed in the middle of its work: once installDevelopmentFaults has run, with the
//   environment variable ERP_DEV_ABORT_BEFORE set to a text, the process is killed (SIGKILL, no
//   clean-up, its open transactions lost) right before a statement whose text contains it
//   (ignoring case) runs.
void installDevelopmentFaults();

void disconnectSessions(const QString& databaseDir);
void setDiskFull(const QString& databaseDir, bool full);

} // namespace erp
