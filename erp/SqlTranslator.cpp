#include "erp/SqlTranslator.h"

#include "erp/SqlTranslatorPhases.h"
#include "erp/SummaryRewrites.h"
#include "runtime/TextCache.h"

#include <QRegularExpression>

namespace erp {
namespace {

using namespace sqltr;

constexpr int kCacheSize = 512;

// Returns the list's size when no code token is left, so callers compare before they index.
int firstCodeToken(const QList<SqlToken>& tokens, int from = 0)
{
    for (int i = from; i < tokens.size(); ++i)
        if (tokens[i].isCode())
            return i;
    return int(tokens.size());
}

// SET ROLE ... IDENTIFIED BY ...: roles mean nothing here. The statement, which carries a
// password, goes nowhere, not even into an error.
bool isSetRole(const QList<SqlToken>& tokens)
{
    const int set = firstCodeToken(tokens);
    if (set >= tokens.size() || !tokens[set].isWord("SET"))
        return false;
    const int role = firstCodeToken(tokens, set + 1);
    return role < tokens.size() && tokens[role].isWord("ROLE");
}

QList<SqlToken> tokenize(const QString& oracleSql)
{
    try {
        return erp::tokenizeSql(oracleSql);
    } catch (const ErpError&) {
        // q'[it's]' reads as a broken literal; name the construct instead.
        static const QRegularExpression quoteLiteral(QStringLiteral("(^|[^\\w'])n?q'\\S"),
                                                     QRegularExpression::CaseInsensitiveOption);
        if (quoteLiteral.match(oracleSql).hasMatch())
            throw unsupported(QStringLiteral("q'...' literal"));
        throw;
    }
}

QString translate(const QString& oracleSql)
{
    const QList<SqlToken> tokens = applySummaryRewrites(tokenize(oracleSql));
    if (isSetRole(tokens))
        return QStringLiteral("SELECT 1 WHERE 0");
    rejectUnsupported(tokens);
    Nodes tree = parseTree(tokens);
    rewriteWords(tree);
    rewriteNullOrdering(tree);
    rewriteDmlTarget(tree);
    rewriteQueries(tree);
    rewriteConcatenation(tree);
    return render(tree);
}

} // namespace

// Asked before every statement: only the first word is read, past blanks and comments.
bool isPlsqlBlock(const QString& oracleText)
{
    const qsizetype n = oracleText.size();
    qsizetype i = 0;
    while (i < n) {
        if (oracleText[i].isSpace()) {
            ++i;
        } else if (QStringView(oracleText).mid(i, 2) == u"--") {
            i = oracleText.indexOf(u'\n', i);
            if (i < 0)
                return false;
        } else if (QStringView(oracleText).mid(i, 2) == u"/*") {
            i = oracleText.indexOf(QStringLiteral("*/"), i + 2);
            if (i < 0)
                return false; // the translator reports the open comment
            i += 2;
        } else {
            break;
        }
    }
    // Takes the same characters as the lexer's identifiers, so BEGIN_DATE is read whole and not
    // mistaken for BEGIN. Text with no word here gives an empty view and false.
    qsizetype fim = i;
    while (fim < n && (oracleText[fim].isLetterOrNumber() || oracleText[fim] == u'_' ||
                       oracleText[fim] == u'$' || oracleText[fim] == u'#'))
        ++fim;
    const QStringView palavra = QStringView(oracleText).mid(i, fim - i);
    return palavra.compare(u"BEGIN", Qt::CaseInsensitive) == 0 ||
           palavra.compare(u"DECLARE", Qt::CaseInsensitive) == 0;
}

// The system sends the same few statements over and over.
QString translateStatement(const QString& oracleSql)
{
    static TextCache<QString> translations(kCacheSize);
    return translations.get(oracleSql, translate);
}

} // namespace erp
