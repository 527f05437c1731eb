#pragma once

#include <QString>

namespace erp {

// True when the text is a PL/SQL block (BEGIN or DECLARE first, after blanks and comments).
bool isPlsqlBlock(const QString& oracleText);

// Translates one Oracle SQL statement (not a block) into SQLite. Bind parameters (":name", ":1")
// are kept as they are. Throws ErpError naming any construct it cannot translate.
QString translateStatement(const QString& oracleSql);

} // namespace erp
