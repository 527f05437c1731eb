/*
 * The block is parsed in full before the executor starts, so a syntax error stops it before any
 * statement runs.
 */
#include "erp/PlsqlInterpreter.h"

#include "erp/PlsqlExecutor.h"
#include "erp/PlsqlParser.h"

namespace erp {

void executeBlock(sqlite3* db, const QString& block, const QHash<QString, QVariant>& binds)
{
    const plsql::Block parsed = plsql::parseBlock(block);
    plsql::Executor(db, binds).run(parsed);
}

} // namespace erp
