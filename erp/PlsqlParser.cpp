/*
 * Turns the text of one anonymous block into the syntax tree that the executor runs, by recursive
 * descent over the tokens from tokenizeSql(). A single position, m_pos, moves forward, and the
 * parse methods leave it just behind what they consumed. Expressions and SQL are not analysed:
 * find() locates their end and slice() copies their tokens into a Fragment. Exception names and
 * the nesting of loops and handlers are tracked along the way, so a misplaced EXIT or an
 * undeclared exception is refused before the block runs. Errors leave as ErpError and abandon the
 * whole parse.
 */
#include "erp/PlsqlParser.h"

#include "erp/ErpError.h"
#include "erp/Packages.h"

#include <functional>

namespace erp::plsql {
namespace {

// Names that need no declaration, in upper case because expectIdentifier() upper-cases what is
// compared with them. OTHERS is absent: parseHandlers() admits it after WHEN, while RAISE OTHERS
// is refused.
const QStringList& predefinedExceptions()
{
    static const QStringList names = {
        QStringLiteral("NO_DATA_FOUND"),    QStringLiteral("TOO_MANY_ROWS"),
        QStringLiteral("DUP_VAL_ON_INDEX"), QStringLiteral("VALUE_ERROR"),
        QStringLiteral("ZERO_DIVIDE"),      QStringLiteral("INVALID_CURSOR"),
        QStringLiteral("INVALID_NUMBER"),   QStringLiteral("CURSOR_ALREADY_OPEN"),
    };
    return names;
}

VariableType typeOf(const QStringList& typeWords)
{
    // Joined, the check does not depend on how the tokens were split: emp, ., sal, %, TYPE gives
    // EMP.SAL%TYPE. The suffixes are tested before the first word, which in these forms is a name
    // and not a type.
    const QString joined = typeWords.join(QString()).toUpper();
    if (joined.endsWith(QLatin1String("%ROWTYPE")))
        return VariableType::Record;
    if (joined.endsWith(QLatin1String("%TYPE")))
        return VariableType::Any;
    // From here the first word decides alone, so TIMESTAMP WITH TIME ZONE becomes Date. Lengths
    // and precisions were already skipped by typeWordsUntilInitializer().
    const QString first = typeWords.value(0).toUpper();
    static const QStringList numbers = {"NUMBER",         "INTEGER",        "INT",     "PLS_INTEGER",
                                        "BINARY_INTEGER", "FLOAT",          "DECIMAL", "NUMERIC",
                                        "REAL",           "SIMPLE_INTEGER", "NATURAL", "POSITIVE",
                                        "BINARY_DOUBLE",  "SMALLINT",       "DEC"};
    static const QStringList texts = {"VARCHAR2", "VARCHAR", "CHAR", "NVARCHAR2",
                                      "NCHAR",    "STRING",  "LONG", "CLOB"};
    if (numbers.contains(first))
        return VariableType::Number;
    if (texts.contains(first))
        return VariableType::Text;
    if (first == QLatin1String("DATE") || first == QLatin1String("TIMESTAMP"))
        return VariableType::Date;
    if (first == QLatin1String("BOOLEAN"))
        return VariableType::Boolean;
    throw ErpError(QStringLiteral("Unsupported PL/SQL construct: type %1").arg(typeWords.join(QString())));
}

// Holds the state of one parse. A failure throws with the scopes and depth counters left as they
// were, so an instance serves a single text and parseBlock() makes a new one for each call.
class Parser
{
public:
    explicit Parser(const QString& text) : m_text(text), m_all(erp::tokenizeSql(text))
    {
        // Syntax checks walk m_code and so pass over tokens that are not code. If the spaces in "a
        // + b" are such tokens, m_all has five entries and m_code is {0, 2, 4}.
        for (int i = 0; i < m_all.size(); ++i)
            if (m_all[i].isCode())
                m_code.push_back(i);
    }

    Block parseTopLevel()
    {
        if (!isWord("DECLARE") && !isWord("BEGIN"))
            fail(QStringLiteral("a block starts with DECLARE or BEGIN"));
        Block block = parseBlockBody();
        // One "/", the SQL*Plus run command, may follow the closing semicolon; a second one counts
        // as leftover text.
        if (isSymbol("/"))
            ++m_pos;
        if (!atEnd())
            fail(QStringLiteral("text after the end of the block"));
        return block;
    }

private:
    const QString m_text;
    const QList<SqlToken> m_all;
    std::vector<int> m_code;
    // An index into m_code, not into m_all; the positions passed between the methods are of the
    // same kind.
    int m_pos = 0;
    // One list for each open block, innermost last; parseBlockBody() pushes and pops.
    std::vector<QStringList> m_exceptionScopes;
    // Counters and not flags, because handlers and loops nest. A block nested in a handler or loop
    // still counts as inside it.
    int m_handlerDepth = 0;
    int m_loopDepth = 0;

    // Tokens.

    bool atEnd(int k = 0) const { return m_pos + k >= int(m_code.size()); }
    const SqlToken& token(int k = 0) const
    {
        // Returned for reads past the end, so lookahead such as token(1) needs no bounds check in
        // the caller. Its Space kind fails the tests for Ident, Bind and Symbol.
        static const SqlToken end{SqlToken::Space, QString(), -1};
        return atEnd(k) ? end : m_all[m_code[m_pos + k]];
    }
    // Has no bounds check, unlike token(): codeIndex must be below m_code.size().
    const SqlToken& at(int codeIndex) const { return m_all[m_code[codeIndex]]; }
    bool isWord(const char* word, int k = 0) const { return token(k).isWord(word); }
    bool isSymbol(const char* symbol, int k = 0) const { return token(k).isSymbol(symbol); }

    int lineAt(int codeIndex) const
    {
        // Behind the last token there is no position to read, so the end of the text is used. The
        // line is the number of line breaks before the position plus one: after two breaks it is
        // 3.
        const int position = codeIndex < int(m_code.size()) ? at(codeIndex).position : int(m_text.size());
        return int(m_text.left(position).count(u'\n')) + 1;
    }

    [[noreturn]] void fail(const QString& what) const
    {
        const QString near =
            atEnd() ? QStringLiteral("end of text") : QStringLiteral("\"%1\"").arg(token().text);
        // Both strings go into one arg() call, so a token that contains "%3" is not itself taken
        // for a placeholder.
        throw ErpError(
            QStringLiteral("PL/SQL syntax error at line %1 near %2: %3").arg(lineAt(m_pos)).arg(near, what));
    }

    [[noreturn]] static void unsupported(const QString& construct)
    {
        throw ErpError(QStringLiteral("Unsupported PL/SQL construct: %1").arg(construct));
    }

    void expectWord(const char* word)
    {
        if (!isWord(word))
            fail(QStringLiteral("expected %1").arg(QLatin1String(word)));
        ++m_pos;
    }

    void expectSymbol(const char* symbol)
    {
        if (!isSymbol(symbol))
            fail(QStringLiteral("expected \"%1\"").arg(QLatin1String(symbol)));
        ++m_pos;
    }

    // Upper-casing makes name comparisons case-insensitive. Keywords are Ident tokens too and
    // would be accepted here, so callers test for the words they treat specially first.
    QString expectIdentifier()
    {
        if (token().kind != SqlToken::Ident)
            fail(QStringLiteral("expected a name"));
        return m_all[m_code[m_pos++]].text.toUpper();
    }

    // "a.b.c" as written.
    QString dottedName()
    {
        // The parts come back in upper case: dbms_output.put_line gives DBMS_OUTPUT.PUT_LINE.
        QString name = expectIdentifier();
        // The dot is consumed only with a name behind it; otherwise it stays for the caller to
        // reject.
        while (isSymbol(".") && token(1).kind == SqlToken::Ident) {
            m_pos += 1;
            name += u'.' + expectIdentifier();
        }
        return name;
    }

    // Copies the code tokens from..to-1 and whatever lies between them, so inner spacing survives.
    // What follows the last code token is left out, which is why two joined slices need a
    // separator, as in parseSelectInto().
    Fragment slice(int from, int to) const
    {
        Fragment fragment;
        if (from >= to)
            return fragment;
        for (int i = m_code[from]; i <= m_code[to - 1]; ++i)
            fragment.append(m_all[i]);
        return fragment;
    }

    // The first code position from m_pos on where stop() holds outside parentheses and CASE ... END.
    int find(const std::function<bool(const SqlToken&)>& stop, const QString& expected) const
    {
        int depth = 0;
        int caseDepth = 0;
        for (int i = m_pos; i < int(m_code.size()); ++i) {
            const SqlToken& t = at(i);
            // Tested before the counters move, so that a ")" or ";" can itself be the goal. In "IF
            // CASE WHEN a THEN 1 ELSE 2 END = 1 THEN" the search for THEN passes the first one at
            // caseDepth 1, drops back to 0 at END and returns the second.
            if (depth == 0 && caseDepth == 0 && stop(t))
                return i;
            if (t.isSymbol("("))
                ++depth;
            else if (t.isSymbol(")"))
                --depth;
            else if (t.isWord("CASE"))
                ++caseDepth;
            else if (t.isWord("END") && caseDepth > 0)
                --caseDepth;
            else if (t.isSymbol(";") && depth == 0)
                break; // no construct looked for here spans statements
            // This ")" closes a parenthesis opened before the search began; going on would find a
            // match in the enclosing construct.
            if (depth < 0)
                break;
        }
        fail(QStringLiteral("expected %1").arg(expected));
    }

    int findWord(const char* word) const
    {
        return find([word](const SqlToken& t) { return t.isWord(word); }, QLatin1String(word));
    }

    int findSymbol(const char* symbol) const
    {
        return find([symbol](const SqlToken& t) { return t.isSymbol(symbol); },
                    QStringLiteral("\"%1\"").arg(QLatin1String(symbol)));
    }

    // An expression up to (not including) the code position end; moves past it.
    Fragment expressionUntil(int end)
    {
        // Nothing stands between m_pos and the end, as in "x := ;" or "f(a, )".
        if (end == m_pos)
            fail(QStringLiteral("expected an expression"));
        Fragment fragment = slice(m_pos, end);
        m_pos = end;
        return fragment;
    }

    // "( a, b, c )" at m_pos: the arguments, split at top-level commas.
    QList<Fragment> parenthesizedArguments()
    {
        expectSymbol("(");
        QList<Fragment> arguments;
        // An empty list is handled ahead of the loop because expressionUntil() refuses an empty
        // argument.
        if (isSymbol(")")) {
            ++m_pos;
            return arguments;
        }
        for (;;) {
            // For "(a, g(b, c))" the first pass ends at the comma after a. The second passes the
            // inner comma at depth 1 and ends at the outer ")", which gives two arguments.
            const int end = find([](const SqlToken& t) { return t.isSymbol(",") || t.isSymbol(")"); },
                                 QStringLiteral("\",\" or \")\""));
            // Covers the whole argument, so a "=>" in a nested call is refused as well.
            for (int i = m_pos; i < end; ++i)
                if (at(i).isSymbol("=>"))
                    unsupported(QStringLiteral("named arguments (=>)"));
            arguments.append(expressionUntil(end));
            if (isSymbol(")")) {
                ++m_pos;
                return arguments;
            }
            ++m_pos;
        }
    }

    // Blocks and declarations.

    Block parseBlockBody()
    {
        Block block;
        // The scope opens before the declarations and closes after the handlers. An exception
        // declared here is therefore known to this block's handlers and to nested blocks, but not
        // to what follows the block.
        m_exceptionScopes.push_back({});
        if (isWord("DECLARE")) {
            ++m_pos;
            parseDeclarations(block);
        }
        expectWord("BEGIN");
        block.body = parseStatements();
        if (block.body.empty())
            fail(QStringLiteral("a block needs at least one statement"));
        if (isWord("EXCEPTION")) {
            ++m_pos;
            parseHandlers(block);
        }
        expectWord("END");
        if (token().kind == SqlToken::Ident)
            ++m_pos; // the block's name
        expectSymbol(";");
        m_exceptionScopes.pop_back();
        return block;
    }

    bool isDeclaredException(const QString& name) const
    {
        if (predefinedExceptions().contains(name))
            return true;
        for (const QStringList& scope : m_exceptionScopes)
            if (scope.contains(name))
                return true;
        return false;
    }

    // Stops in front of ":=", DEFAULT, ";", "," or ")" and leaves that token for initializer() or
    // the caller.
    QStringList typeWordsUntilInitializer()
    {
        QStringList words;
        while (!atEnd() && !isSymbol(":=") && !isWord("DEFAULT") && !isSymbol(";") && !isSymbol(",") &&
               !isSymbol(")") && !(isWord("NOT") && isWord("NULL", 1))) {
            if (isSymbol("(")) { // VARCHAR2(100), NUMBER(10,2)
                int depth = 0;
                // Skips the balanced group as a unit; otherwise the comma in NUMBER(10,2) would
                // end the type through the loop condition above.
                do {
                    if (isSymbol("("))
                        ++depth;
                    else if (isSymbol(")"))
                        --depth;
                    ++m_pos;
                } while (depth > 0 && !atEnd());
                continue;
            }
            words.append(token().text);
            ++m_pos;
        }
        if (words.isEmpty())
            fail(QStringLiteral("expected a type"));
        // The loop stops at NOT only when NULL follows, so both words can be skipped at once.
        if (isWord("NOT"))
            m_pos += 2; // NOT NULL
        return words;
    }

    // Gives nullopt when there is no default value. The end differs by caller: ";" for a variable,
    // "," or ")" for a cursor parameter. As find() tracks parentheses, the comma in "DEFAULT f(1,
    // 2)" does not end the value.
    std::optional<Fragment> initializer(const std::function<bool(const SqlToken&)>& end)
    {
        if (!isSymbol(":=") && !isWord("DEFAULT"))
            return std::nullopt;
        ++m_pos;
        return expressionUntil(find(end, QStringLiteral("the end of the declaration")));
    }

    void parseDeclarations(Block& block)
    {
        while (!isWord("BEGIN")) {
            if (atEnd())
                fail(QStringLiteral("expected BEGIN"));
            // Has to come before expectIdentifier(), which would take these words for variable
            // names.
            for (const char* word : {"TYPE", "SUBTYPE", "PRAGMA", "PROCEDURE", "FUNCTION"})
                if (isWord(word))
                    unsupported(QString::fromLatin1(word));
            if (isWord("CURSOR")) {
                ++m_pos;
                block.cursors.append(parseCursor());
                continue;
            }
            const QString name = expectIdentifier();
            if (isWord("CONSTANT"))
                ++m_pos;
            if (isWord("EXCEPTION")) {
                ++m_pos;
                expectSymbol(";");
                // Kept twice: in the block for the finished tree, and in the scope for checking
                // RAISE and WHEN during the parse.
                block.exceptions.append(name);
                m_exceptionScopes.back().append(name);
                continue;
            }
            VariableDecl variable;
            variable.name = name;
            variable.type = typeOf(typeWordsUntilInitializer());
            variable.initial = initializer([](const SqlToken& t) { return t.isSymbol(";"); });
            expectSymbol(";");
            block.variables.append(variable);
        }
    }

    CursorDecl parseCursor()
    {
        CursorDecl cursor;
        cursor.name = expectIdentifier();
        if (isSymbol("(")) {
            ++m_pos;
            for (;;) {
                CursorParameter parameter;
                parameter.name = expectIdentifier();
                if (isWord("IN"))
                    ++m_pos;
                parameter.type = typeOf(typeWordsUntilInitializer());
                // Runs after the type has been read, since the type reader stops at the ":=" or
                // DEFAULT that starts the value.
                parameter.defaultValue =
                    initializer([](const SqlToken& t) { return t.isSymbol(",") || t.isSymbol(")"); });
                cursor.parameters.append(parameter);
                if (isSymbol(")")) {
                    ++m_pos;
                    break;
                }
                expectSymbol(",");
            }
        }
        if (isWord("RETURN"))
            unsupported(QStringLiteral("cursor RETURN clause"));
        expectWord("IS");
        cursor.query = expressionUntil(findSymbol(";"));
        expectSymbol(";");
        return cursor;
    }

    void parseHandlers(Block& block)
    {
        if (!isWord("WHEN"))
            fail(QStringLiteral("expected WHEN"));
        while (isWord("WHEN")) {
            ++m_pos;
            Handler handler;
            for (;;) {
                const QString name = expectIdentifier();
                // The whole text is parsed before execution, so an undeclared name fails the block
                // before its first statement has any effect.
                if (name != QLatin1String("OTHERS") && !isDeclaredException(name))
                    throw ErpError(QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name));
                handler.exceptions.append(name);
                if (!isWord("OR"))
                    break;
                ++m_pos;
            }
            expectWord("THEN");
            ++m_handlerDepth;
            handler.body = parseStatements();
            --m_handlerDepth;
            if (handler.body.empty())
                fail(QStringLiteral("a handler needs at least one statement"));
            block.handlers.push_back(std::move(handler));
        }
    }

    // Statements.

    bool atListEnd() const
    {
        // Only tells that a list is over; the caller then requires the word it needs, so a stray
        // ELSE fails there. WHEN ends a handler at the next one and cannot belong to a CASE
        // statement, because parseStatement() refuses those.
        return atEnd() || isWord("END") || isWord("ELSIF") || isWord("ELSE") || isWord("EXCEPTION") ||
               isWord("WHEN");
    }

    StatementList parseStatements()
    {
        StatementList list;
        while (!atListEnd())
            list.push_back(parseStatement());
        return list;
    }

    // Shared by LOOP, WHILE and FOR. It expects m_pos on the word LOOP, so the loop heads are read
    // up to that word without consuming it.
    StatementList loopBody()
    {
        expectWord("LOOP");
        ++m_loopDepth;
        StatementList body = parseStatements();
        --m_loopDepth;
        if (body.empty())
            fail(QStringLiteral("a loop needs at least one statement"));
        expectWord("END");
        expectWord("LOOP");
        if (token().kind == SqlToken::Ident)
            unsupported(QStringLiteral("loop label"));
        expectSymbol(";");
        return body;
    }

    Statement parseStatement()
    {
        Statement s;
        // Taken before anything is consumed, so a statement that spans lines carries the number of
        // its first.
        s.line = lineAt(m_pos);
        const SqlToken& t = token();
        if (t.kind == SqlToken::Symbol && t.text == QLatin1String("<"))
            unsupported(QStringLiteral("label"));
        if (t.kind == SqlToken::Bind)
            unsupported(QStringLiteral("assignment to a bind variable"));
        if (t.kind != SqlToken::Ident)
            fail(QStringLiteral("expected a statement"));
        const QString word = t.text.toUpper();

        // Refused ahead of the dispatch below; otherwise these words would reach
        // parseNameStatement() and be reported as a syntax error or an undeclared name.
        for (const char* construct : {"GOTO", "FORALL", "CASE", "SAVEPOINT", "PRAGMA", "PIPE", "LOCK", "SET"})
            if (word == QLatin1String(construct))
                unsupported(word == QLatin1String("CASE") ? QStringLiteral("CASE statement")
                                                          : QString::fromLatin1(construct));
        if (word == QLatin1String("EXECUTE"))
            unsupported(isWord("IMMEDIATE", 1) ? QStringLiteral("EXECUTE IMMEDIATE")
                                               : QStringLiteral("EXECUTE"));

        if (word == QLatin1String("BEGIN") || word == QLatin1String("DECLARE")) {
            s.kind = Statement::NestedBlock;
            s.block = std::make_shared<Block>(parseBlockBody());
        } else if (word == QLatin1String("IF")) {
            parseIf(s);
        } else if (word == QLatin1String("LOOP")) {
            s.kind = Statement::Loop;
            s.body = loopBody();
        } else if (word == QLatin1String("WHILE")) {
            ++m_pos;
            s.kind = Statement::While;
            s.expression = expressionUntil(findWord("LOOP"));
            s.body = loopBody();
        } else if (word == QLatin1String("FOR")) {
            parseFor(s);
        } else if (word == QLatin1String("EXIT") || word == QLatin1String("CONTINUE")) {
            ++m_pos;
            s.kind = word == QLatin1String("EXIT") ? Statement::Exit : Statement::Continue;
            if (m_loopDepth == 0)
                throw ErpError(
                    QStringLiteral("PLS-00376: illegal EXIT/CONTINUE statement; it must appear inside a "
                                   "loop (line %1)")
                        .arg(s.line));
            // WHEN is an Ident token too and has to be excluded before an identifier is read as a
            // label.
            if (token().kind == SqlToken::Ident && !isWord("WHEN"))
                unsupported(QStringLiteral("loop label"));
            if (isWord("WHEN")) {
                ++m_pos;
                s.hasCondition = true;
                s.expression = expressionUntil(findSymbol(";"));
            }
            expectSymbol(";");
        } else if (word == QLatin1String("NULL")) {
            // A NULL statement leaves s.kind at the default that Statement gives it.
            ++m_pos;
            expectSymbol(";");
        } else if (word == QLatin1String("COMMIT") || word == QLatin1String("ROLLBACK")) {
            ++m_pos;
            s.kind = word == QLatin1String("COMMIT") ? Statement::Commit : Statement::Rollback;
            if (isWord("WORK"))
                ++m_pos;
            // Tested after the optional WORK, so that both ROLLBACK TO and ROLLBACK WORK TO are
            // caught.
            if (isWord("TO"))
                unsupported(QStringLiteral("ROLLBACK TO SAVEPOINT"));
            expectSymbol(";");
        } else if (word == QLatin1String("RETURN")) {
            ++m_pos;
            s.kind = Statement::Return;
            if (!isSymbol(";"))
                unsupported(QStringLiteral("RETURN with a value"));
            expectSymbol(";");
        } else if (word == QLatin1String("RAISE")) {
            ++m_pos;
            s.kind = Statement::Raise;
            if (!isSymbol(";")) {
                s.name = expectIdentifier();
                if (!isDeclaredException(s.name))
                    throw ErpError(QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(s.name));
            } else if (m_handlerDepth == 0) {
                // A bare RAISE raises the current exception again, and there is one only while a
                // handler runs.
                throw ErpError(
                    QStringLiteral("PLS-00367: a RAISE statement with no exception name must be inside "
                                   "an exception handler"));
            }
            expectSymbol(";");
        } else if (word == QLatin1String("OPEN")) {
            ++m_pos;
            s.kind = Statement::Open;
            s.cursor = expectIdentifier();
            if (isWord("FOR"))
                unsupported(QStringLiteral("OPEN ... FOR"));
            if (isSymbol("("))
                s.arguments = parenthesizedArguments();
            expectSymbol(";");
        } else if (word == QLatin1String("FETCH")) {
            ++m_pos;
            s.kind = Statement::Fetch;
            s.cursor = expectIdentifier();
            if (isWord("BULK"))
                unsupported(QStringLiteral("BULK COLLECT"));
            expectWord("INTO");
            s.targets = targetList();
            if (isWord("LIMIT"))
                unsupported(QStringLiteral("FETCH ... LIMIT"));
            expectSymbol(";");
        } else if (word == QLatin1String("CLOSE")) {
            ++m_pos;
            s.kind = Statement::Close;
            s.cursor = expectIdentifier();
            expectSymbol(";");
        } else if (word == QLatin1String("SELECT") || word == QLatin1String("WITH")) {
            parseSelectInto(s);
        } else if (word == QLatin1String("INSERT") || word == QLatin1String("UPDATE") ||
                   word == QLatin1String("DELETE") || word == QLatin1String("MERGE")) {
            s.kind = Statement::Dml;
            // m_pos still stands on the verb, so s.sql receives the statement from INSERT, UPDATE,
            // DELETE or MERGE up to the semicolon.
            const int end = findSymbol(";");
            for (int i = m_pos; i < end; ++i) {
                if (at(i).isWord("RETURNING") || at(i).isWord("RETURN"))
                    unsupported(QStringLiteral("RETURNING ... INTO"));
                if (at(i).isWord("CURRENT") && i + 1 < end && at(i + 1).isWord("OF"))
                    unsupported(QStringLiteral("WHERE CURRENT OF"));
            }
            s.sql = expressionUntil(end);
            expectSymbol(";");
        } else {
            parseNameStatement(s);
        }
        return s;
    }

    QStringList targetList()
    {
        QStringList targets;
        for (;;) {
            if (token().kind == SqlToken::Bind)
                unsupported(QStringLiteral("INTO a bind variable"));
            targets.append(dottedName());
            if (!isSymbol(","))
                return targets;
            ++m_pos;
        }
    }

    void parseIf(Statement& s)
    {
        s.kind = Statement::If;
        expectWord("IF");
        for (;;) {
            // Each pass adds one condition with its body to s.branches, in source order; ELSIF
            // starts another pass.
            Fragment condition = expressionUntil(findWord("THEN"));
            expectWord("THEN");
            StatementList body = parseStatements();
            if (body.empty())
                fail(QStringLiteral("expected a statement"));
            s.branches.emplace_back(std::move(condition), std::move(body));
            if (isWord("ELSIF")) {
                ++m_pos;
                continue;
            }
            break;
        }
        if (isWord("ELSE")) {
            ++m_pos;
            s.elseBody = parseStatements();
            // As an empty ELSE is refused, an empty elseBody means that the IF has none.
            if (s.elseBody.empty())
                fail(QStringLiteral("expected a statement"));
        }
        expectWord("END");
        expectWord("IF");
        expectSymbol(";");
    }

    void parseFor(Statement& s)
    {
        expectWord("FOR");
        s.name = expectIdentifier();
        expectWord("IN");
        if (isWord("REVERSE")) {
            ++m_pos;
            s.reverse = true;
        }
        // The word behind the parenthesis decides, because a range can start with one too, as in
        // "(a + 1)..b".
        if (isSymbol("(") && (isWord("SELECT", 1) || isWord("WITH", 1))) {
            s.kind = Statement::ForQuery;
            ++m_pos;
            s.sql = expressionUntil(findSymbol(")"));
            expectSymbol(")");
        } else {
            const int loop = findWord("LOOP");
            int range = -1;
            // A ".." outside parentheses and before LOOP makes this a numeric range; without one
            // the name of a cursor is expected. For "1..n" at code positions 5 to 7, range is 6,
            // expression is the token at 5 and expression2 the one at 7.
            for (int i = m_pos, depth = 0; i < loop; ++i) {
                if (at(i).isSymbol("("))
                    ++depth;
                else if (at(i).isSymbol(")"))
                    --depth;
                else if (depth == 0 && at(i).isSymbol(".."))
                    range = i;
            }
            if (range >= 0) {
                s.kind = Statement::ForRange;
                s.expression = expressionUntil(range);
                ++m_pos;
                s.expression2 = expressionUntil(loop);
            } else {
                s.kind = Statement::ForCursor;
                s.cursor = expectIdentifier();
                if (isSymbol("("))
                    s.arguments = parenthesizedArguments();
            }
        }
        // Waits until here because the kind of loop is not known when REVERSE is read.
        if (s.reverse && s.kind != Statement::ForRange)
            fail(QStringLiteral("REVERSE needs a range"));
        s.body = loopBody();
    }

    void parseSelectInto(Statement& s)
    {
        s.kind = Statement::SelectInto;
        const int start = m_pos;
        const int end = findSymbol(";");
        int into = -1;
        // Looks for INTO outside parentheses, so the subqueries of a WITH clause are passed over,
        // and stays within the statement by stopping at its semicolon.
        for (int i = start, depth = 0; i < end; ++i) {
            if (at(i).isSymbol("("))
                ++depth;
            else if (at(i).isSymbol(")"))
                --depth;
            else if (depth == 0 && at(i).isWord("BULK"))
                unsupported(QStringLiteral("BULK COLLECT"));
            else if (depth == 0 && at(i).isWord("INTO")) {
                into = i;
                break;
            }
        }
        if (into < 0)
            throw ErpError(
                QStringLiteral("PLS-00428: an INTO clause is expected in this SELECT statement (line %1)")
                    .arg(s.line));
        // Cuts the INTO clause out of the query. In "SELECT a INTO v FROM t;" into is 2 and end is
        // 6: slice(0, 2) gives "SELECT a", targetList() moves m_pos from 3 to 4, and slice(4, 6)
        // gives "FROM t".
        Fragment sql = slice(start, into);
        m_pos = into + 1;
        s.targets = targetList();
        // Without this space the two parts would join as "aFROM".
        sql.append(SqlToken{SqlToken::Space, QStringLiteral(" "), -1});
        sql.append(slice(m_pos, end));
        s.sql = sql;
        m_pos = end;
        expectSymbol(";");
    }

    void parseNameStatement(Statement& s)
    {
        const QString name = dottedName();
        if (isSymbol(":=")) {
            ++m_pos;
            s.kind = Statement::Assign;
            s.name = name;
            s.expression = expressionUntil(findSymbol(";"));
            expectSymbol(";");
            return;
        }
        // The parentheses are optional, so a call without arguments may be just its name.
        if (isSymbol("("))
            s.arguments = parenthesizedArguments();
        // An assignment to a plain name has returned above; a ":=" here follows parentheses, as in
        // "x(1) := 2".
        if (isSymbol(":="))
            unsupported(QStringLiteral("collection element"));
        expectSymbol(";");
        if (name == QLatin1String("RAISE_APPLICATION_ERROR")) {
            if (s.arguments.size() < 2 || s.arguments.size() > 3)
                throw ErpError(QStringLiteral("PLS-00306: wrong number or types of arguments in call to "
                                              "'RAISE_APPLICATION_ERROR'"));
            s.kind = Statement::RaiseApplicationError;
            return;
        }
        s.kind = Statement::Call;
        s.name = packageProcedureName(name);
        // An empty result means that no such procedure is known. The function lookup only chooses
        // between the two messages.
        if (s.name.isEmpty()) {
            if (!packageFunctionName(name).isEmpty())
                throw ErpError(
                    QStringLiteral("PLS-00221: '%1' is not a procedure or is undefined").arg(name));
            throw ErpError(QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name));
        }
    }
};

} // namespace

Block parseBlock(const QString& text)
{
    return Parser(text).parseTopLevel();
}

} // namespace erp::plsql
