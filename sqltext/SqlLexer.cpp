/*
 * Splits SQL text into tokens in one pass from left to right. tokenizeSql chooses a branch by the
 * current and the next character, finds where the token ends and pushes that slice, which also
 * moves the position on. bindNames filters the resulting list and joinTokens puts the texts back
 * together.
 */
#include "sqltext/SqlLexer.h"

namespace {

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isIdentPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// Returns the index just past the closing quote. A doubled quote is stepped over as content: for
// 'it''s' starting at 0, the pair at 3 and 4 is skipped and the quote at 6 ends it, giving 7.
int scanQuoted(const QString& s, int start, QChar quote, const char* what)
{
    int i = start + 1;
    while (i < s.size()) {
        if (s[i] == quote) {
            if (i + 1 < s.size() && s[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    throw SqlTextError(
        QStringLiteral("Unterminated %1 at position %2").arg(QLatin1String(what)).arg(start + 1));
}

int scanNumber(const QString& s, int i)
{
    while (i < s.size() && s[i].isDigit())
        ++i;
    // "1..2" is a range in PL/SQL, not a decimal point.
    if (i + 1 < s.size() && s[i] == u'.' && s[i + 1] != u'.') {
        ++i;
        while (i < s.size() && s[i].isDigit())
            ++i;
    } else if (i + 1 == s.size() && s[i] == u'.') {
        // A dot that ends the whole text still belongs to the number, as in "12.".
        ++i;
    }
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        // The exponent is taken only when a digit follows: 1e-3 is one number, but 1em gives the
        // number 1 and the identifier em.
        int j = i + 1;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            ++j;
        if (j < s.size() && s[j].isDigit()) {
            while (j < s.size() && s[j].isDigit())
                ++j;
            i = j;
        }
    }
    return i;
}

} // namespace

bool SqlToken::isWord(const char* upperWord) const
{
    return kind == Ident && text.compare(QLatin1String(upperWord), Qt::CaseInsensitive) == 0;
}

bool SqlToken::isSymbol(const char* symbol) const
{
    return kind == Symbol && text == QLatin1String(symbol);
}

QString SqlToken::bindName() const
{
    return kind == Bind ? text.mid(1).toUpper() : QString();
}

QList<SqlToken> tokenizeSql(const QString& s)
{
    QList<SqlToken> tokens;
    int i = 0;
    const int n = s.size();
    // Moves `i` to the end of the token, so the branches work on a copy and leave `i` alone.
    auto push = [&](SqlToken::Kind kind, int start, int end) {
        tokens.append(SqlToken{kind, s.mid(start, end - start), start});
        i = end;
    };
    while (i < n) {
        const QChar c = s[i];
        // A null character at the end of the text matches none of the pairs tested below, which
        // spares them a bounds check.
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        if (c.isSpace()) {
            int j = i;
            while (j < n && s[j].isSpace())
                ++j;
            push(SqlToken::Space, i, j);
        } else if (c == u'-' && next == u'-') {
            int j = s.indexOf(u'\n', i);
            // The line break stays out of the comment and opens the next Space token.
            push(SqlToken::Comment, i, j < 0 ? n : j);
        } else if (c == u'/' && next == u'*') {
            const int j = s.indexOf(QLatin1String("*/"), i + 2);
            if (j < 0)
                throw SqlTextError(QStringLiteral("Unterminated comment at position %1").arg(i + 1));
            push(SqlToken::Comment, i, j + 2);
        } else if (c == u'\'') {
            push(SqlToken::String, i, scanQuoted(s, i, u'\'', "string literal"));
        } else if (c == u'"') {
            push(SqlToken::QuotedIdent, i, scanQuoted(s, i, u'"', "quoted identifier"));
        } else if (c == u':' && (isIdentStart(next) || next.isDigit())) {
            int j = i + 1;
            while (j < n && isIdentPart(s[j]))
                ++j;
            push(SqlToken::Bind, i, j);
        } else if (isIdentStart(c)) {
            int j = i;
            while (j < n && isIdentPart(s[j]))
                ++j;
            push(SqlToken::Ident, i, j);
        } else if (c.isDigit() || (c == u'.' && next.isDigit())) {
            // For ".5" the token starts at the dot but the scan at the digit after it.
            push(SqlToken::Number, i, scanNumber(s, c == u'.' ? i + 1 : i));
        } else {
            static const char* const twoChar[] = {":=", "||", "<=", ">=", "<>", "!=", "=>", ".."};
            // One character unless a listed pair matches: "<=" gives 2, "(" gives 1.
            int len = 1;
            for (const char* op : twoChar)
                if (c == QLatin1Char(op[0]) && next == QLatin1Char(op[1]))
                    len = 2;
            push(SqlToken::Symbol, i, i + len);
        }
    }
    return tokens;
}

QStringList bindNames(const QString& text)
{
    QStringList names;
    for (const SqlToken& token : tokenizeSql(text)) {
        if (token.kind != SqlToken::Bind)
            continue;
        const QString name = token.bindName();
        // Names are compared in upper case, so :id and :ID count as one.
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

QString joinTokens(const QList<SqlToken>& tokens)
{
    QString out;
    for (const SqlToken& token : tokens)
        out += token.text;
    return out;
}
