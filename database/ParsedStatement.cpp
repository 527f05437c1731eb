/*
 * Splits SQL into tokens and rebuilds from them the text for the database and its list of binds.
 * Lexer errors leave as EDatabaseError, so callers handle one type. Results are cached by exact
 * text, and parse runs only for a text the cache does not hold.
 */
#include "database/ParsedStatement.h"

#include "database/DatabaseError.h"
#include "runtime/TextCache.h"
#include "sqltext/SqlLexer.h"

namespace {

ParsedStatement parse(const QString& sql)
{
    QList<SqlToken> tokens;
    try {
        tokens = tokenizeSql(sql);
    } catch (const SqlTextError& error) {
        throw EDatabaseError(error.message());
    }

    ParsedStatement result;
    for (int i = 0; i < tokens.size(); ++i) {
        const SqlToken& token = tokens[i];
        // The positions must be adjacent, so ": :x" stays as it is. Skipping the second token
        // keeps its name out of the binds.
        const bool doubledColon = token.isSymbol(":") && i + 1 < tokens.size() &&
                                  tokens[i + 1].position == token.position + 1 &&
                                  tokens[i + 1].text.startsWith(u':');
        if (doubledColon) {
            // "::x" is the text ":x", never a bind.
            result.text += tokens[++i].text;
            continue;
        }
        result.text += token.text;
        if (token.kind != SqlToken::Bind)
            continue;
        const QString name = token.text.mid(1);
        // ":Chave" followed by ":CHAVE" gives one entry with two spellings; RunQtStatement needs
        // both to fill each placeholder.
        auto same = [&](const BindName& bind) { return bind.name.compare(name, Qt::CaseInsensitive) == 0; };
        auto found = std::find_if(result.binds.begin(), result.binds.end(), same);
        if (found == result.binds.end())
            result.binds.append(BindName{name, {name}});
        else if (!found->spellings.contains(name))
            found->spellings.append(name);
    }
    return result;
}

} // namespace

// Queries get the same few texts again and again, each time their lines are set.
ParsedStatement ParseStatement(const QString& sql)
{
    static TextCache<ParsedStatement> parsed(512);
    return parsed.get(sql, parse);
}
