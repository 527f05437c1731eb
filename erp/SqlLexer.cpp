/*
 * Calls the global tokenizer and rethrows its SqlTextError as an ErpError with the same message.
 */
#include "erp/SqlLexer.h"

#include "erp/ErpError.h"

namespace erp {

QList<SqlToken> tokenizeSql(const QString& text)
{
    try {
        // Without the leading :: this would call itself.
        return ::tokenizeSql(text);
    } catch (const SqlTextError& error) {
        throw ErpError(error.message());
    }
}

} // namespace erp
