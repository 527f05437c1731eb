#pragma once

#include "erp/PlsqlAst.h"

namespace erp::plsql {

// Parses one anonymous block ("[DECLARE ...] BEGIN ... END;"). Throws ErpError naming the place of
// a syntax error, or the construct that lies outside the supported subset.
Block parseBlock(const QString& text);

} // namespace erp::plsql
