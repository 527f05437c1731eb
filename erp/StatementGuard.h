#pragma once

#include <QString>

struct sqlite3;

namespace erp {

// A check that runs before each statement of a set-up connection and fails it by throwing an
// ErpError: how the development faults (erp/development/) play a server's failures. None unless
// one is set.
using StatementGuard = void (*)(sqlite3* db, const QString& sql);

void setStatementGuard(StatementGuard guard);

// Called by the client's statement path before each statement of a set-up connection.
void beforeStatement(sqlite3* db, const QString& sql);

} // namespace erp
