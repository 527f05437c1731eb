#pragma once

struct sqlite3;

namespace erp {

// Registers the Oracle built-ins the translator relies on, with Oracle semantics (an empty
// text is Null): NVL, NVL2, DECODE, TRUNC, ROUND, TO_CHAR, TO_NUMBER, TO_DATE, RPAD, LPAD,
// SUBSTR, INSTR, TRIM, LTRIM, RTRIM, UPPER, LOWER, LENGTH, REPLACE, GREATEST, LEAST,
// ADD_MONTHS, LAST_DAY, MOD, FLOOR, CEIL, ABS, SIGN, concatenation (erp_concat) and more.
void registerOracleFunctions(sqlite3* db);

} // namespace erp
