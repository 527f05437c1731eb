#include "erp/PlsqlInterpreter.h"

#include "erp/PlsqlExecutor.h"
#include "erp/PlsqlParser.h"
#include "runtime/TextCache.h"

#include <memory>

namespace erp {
namespace {

// The system sends the same few blocks over and over; a parse is only read by its runs.
std::shared_ptr<const plsql::Block> parsedBlock(const QString& text)
{
    static TextCache<std::shared_ptr<const plsql::Block>> blocks(256);
    return blocks.get(text, [](const QString& block) {
        return std::make_shared<const plsql::Block>(plsql::parseBlock(block));
    });
}

} // namespace

void executeBlock(sqlite3* db, const QString& block, const QHash<QString, QVariant>& binds)
{
    const std::shared_ptr<const plsql::Block> parsed = parsedBlock(block);
    plsql::Executor(db, binds).run(*parsed);
}

} // namespace erp
