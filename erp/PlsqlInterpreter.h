#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

struct sqlite3;

namespace erp {

// Runs one PL/SQL block on a connection prepared by setupConnection. Bind values are keyed by
// upper-case bind name (without the colon); dates arrive as day numbers (double). Throws ErpError.
void executeBlock(sqlite3* db, const QString& block, const QHash<QString, QVariant>& binds);

} // namespace erp
