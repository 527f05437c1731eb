/*
 * Puts the Oracle built-ins on one connection, group by group: general, text, number, date.
 */
#include "erp/OracleFunctions.h"

#include "erp/OracleFunctionsSupport.h"

namespace erp {

void registerOracleFunctions(sqlite3* db)
{
    oracle::registerGeneralFunctions(db);
    oracle::registerTextFunctions(db);
    oracle::registerNumberFunctions(db);
    oracle::registerDateFunctions(db);
}

} // namespace erp
