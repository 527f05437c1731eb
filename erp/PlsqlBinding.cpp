/*
 * Turns PL/SQL fragments into SQL that SQLite can run, and reads back the results. bindInto copies
 * a fragment's tokens and puts a numbered parameter in place of names that valueOfName or
 * attribute can resolve; prepare then translates the text, prepares it and binds the values.
 * evaluate, evaluateAll and test wrap expressions in a SELECT from dual on that path. Errors while
 * such a SELECT steps become PlsqlError, which a handler may catch, while a statement that cannot
 * be prepared becomes ErpError. Translations and table columns are cached for the life of the
 * Executor.
 */
#include "erp/ErpError.h"
#include "erp/Packages.h"
#include "erp/PlsqlExecutor.h"
#include "erp/SqlTranslator.h"
#include "erp/SqliteStatement.h"
#include "erp/StatementCache.h"

#include <sqlite3.h>

namespace erp::plsql {
namespace {

// Finds the next code token after i, or -1 when there is none. Passing -1 starts at the first
// token, so a failed result must not be passed back in: the search would silently restart at the
// beginning.
int nextCode(const Fragment& f, int i)
{
    for (++i; i < f.size(); ++i)
        if (f[i].isCode())
            return i;
    return -1;
}

bool isSymbolAt(const Fragment& f, int i, const char* symbol)
{
    // Accepting -1 lets callers hand over a nextCode result unchecked.
    return i >= 0 && f[i].isSymbol(symbol);
}

// A dotted name starting at i: its parts and the index of its last token.
QStringList nameAt(const Fragment& f, int i, int& last)
{
    QStringList parts{f[i].text};
    last = i;
    for (;;) {
        const int dot = nextCode(f, last);
        const int part = dot < 0 ? -1 : nextCode(f, dot);
        // A dot not followed by an identifier is left out of the name: "t.*" gives just "t", with
        // last on t, while "a . b" gives both parts.
        if (!isSymbolAt(f, dot, ".") || part < 0 || f[part].kind != SqlToken::Ident)
            return parts;
        parts.append(f[part].text);
        last = part;
    }
}

// In "INSERT INTO t (a, b) ...": the tokens of the target name and of its column list, which name
// columns of t and never PL/SQL variables.
struct InsertShape
{
    // With -1 at both ends a range contains no token index, so a shape that was not found matches
    // nothing in bindInto.
    int targetFirst = -1, targetLast = -1;
    int columnsFirst = -1, columnsLast = -1;
};

InsertShape insertShape(const Fragment& f)
{
    InsertShape shape;
    const int insert = nextCode(f, -1);
    if (insert < 0 || !f[insert].isWord("INSERT"))
        return shape;
    const int into = nextCode(f, insert);
    const int target = into < 0 ? -1 : nextCode(f, into);
    if (target < 0 || !f[into].isWord("INTO") || f[target].kind != SqlToken::Ident)
        return shape;
    shape.targetFirst = target;
    nameAt(f, target, shape.targetLast);
    int open = nextCode(f, shape.targetLast);
    // A word here other than VALUES or SELECT is taken as the alias, and the column list is looked
    // for behind it.
    if (open >= 0 && f[open].kind == SqlToken::Ident && !f[open].isWord("VALUES") &&
        !f[open].isWord("SELECT"))
        open = nextCode(f, open); // alias
    if (!isSymbolAt(f, open, "("))
        return shape;
    const int first = nextCode(f, open);
    // In "INSERT INTO t (SELECT ...)" the parenthesis holds a query, not columns, so its names
    // must stay open to variable lookup.
    if (first < 0 || f[first].isWord("SELECT") || f[first].isWord("WITH"))
        return shape;
    int depth = 0;
    // Starting on the opening parenthesis brings depth to 1 first, so the ")" that returns it to 0
    // is the matching one. Without such a ")" the column range stays empty.
    for (int i = open; i < f.size(); ++i) {
        if (f[i].isSymbol("("))
            ++depth;
        else if (f[i].isSymbol(")") && --depth == 0) {
            shape.columnsFirst = open;
            shape.columnsLast = i;
            break;
        }
    }
    return shape;
}

// One of the connection's databases (main, temp, the attached schemas), named ignoring case.
bool isSchema(sqlite3* db, const QString& name)
{
    // sqlite3_db_name returns null past the last database, which ends the loop.
    for (int i = 0; const char* schema = sqlite3_db_name(db, i); ++i)
        if (name.compare(QLatin1String(schema), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString quoted(const QString& name)
{
    // Doubling inner quotes keeps the name a single SQL identifier: a"b becomes "a""b".
    return u'"' + QString(name).replace(u'"', QLatin1String("\"\"")) + u'"';
}

} // namespace

// Appends to sql instead of starting anew, so several fragments can share one statement and one
// numbering. As an example, "v_total * 2" becomes ":plsql1 * 2", with the variable's value in
// values[0].
void Executor::bindInto(const Fragment& f, Use use, BoundSql& sql)
{
    const InsertShape insert = use == Use::Statement ? insertShape(f) : InsertShape{};
    std::optional<QSet<QString>> columns; // of the statement's tables, computed when first needed
    auto addValue = [&sql](const QVariant& value) {
        // The value goes in first, so the new size is its parameter number: the first value is
        // :plsql1.
        sql.values.append(value);
        sql.text += QStringLiteral(":plsql%1").arg(sql.values.size());
    };
    int previousCode = -1;
    for (int i = 0; i < f.size(); ++i) {
        const SqlToken& t = f[i];
        // Taken before previousCode moves on to this token, so it tells whether the code token
        // before it is a dot.
        const bool afterDot = isSymbolAt(f, previousCode, ".");
        if (t.isCode())
            previousCode = i;
        if (t.kind == SqlToken::Bind) {
            const QString name = t.bindName();
            if (!m_binds.contains(name))
                throw ErpError(QStringLiteral("ORA-01008: not all variables bound: :%1").arg(name));
            addValue(m_binds.value(name));
            continue;
        }
        const bool inInsertShape = (i >= insert.targetFirst && i <= insert.targetLast) ||
                                   (i >= insert.columnsFirst && i <= insert.columnsLast);
        // A name still found after a dot, such as y in f(x).y, belongs to what stands before the
        // dot and is copied as it is.
        if (t.kind != SqlToken::Ident || afterDot || inInsertShape) {
            sql.text += t.text;
            continue;
        }
        int last = i;
        const QStringList parts = nameAt(f, i, last);
        const int after = nextCode(f, last);
        // Detects forms such as c%ROWCOUNT; they are consumed whole, up to the attribute's name.
        const int attributeToken = isSymbolAt(f, after, "%") ? nextCode(f, after) : -1;
        std::optional<QVariant> value;
        if (attributeToken >= 0 && parts.size() == 1 && f[attributeToken].kind == SqlToken::Ident) {
            value = attribute(parts[0], f[attributeToken].text);
            last = attributeToken;
        } else if (!isSymbolAt(f, after, "(")) {
            // Inside SQL a column of the statement's tables hides a variable of the same name.
            const bool hidden =
                use == Use::Statement && parts.size() == 1 && findVariable(parts[0]) &&
                (columns ? *columns : *(columns = columnsInScope(f))).contains(parts[0].toLower());
            // A hidden name leaves value empty and is copied as text. If the table has a column id
            // and the block a variable id, "WHERE id = v_id" keeps id and binds v_id. The columns
            // are worked out at most once per fragment, and not before a one-part name matches a
            // variable. Names with a dot, such as rec.field, are not subject to hiding.
            if (!hidden)
                value = valueOfName(parts);
        }
        // This tests whether a name was resolved, not whether its value is Null: a variable
        // holding Null is still bound as a parameter.
        if (value) {
            addValue(*value);
        } else {
            for (int k = i; k <= last; ++k)
                sql.text += f[k].text;
        }
        // Moving both indexes to the end of the name resumes the loop behind it and keeps the next
        // token's dot test correct.
        previousCode = last;
        i = last;
    }
}

// Gives nullopt when the name is not PL/SQL's, which leaves it to SQL; a resolved name that holds
// Null gives a Null QVariant instead. Variables are tried first, so one may hide a built-in name
// such as SQLCODE.
std::optional<QVariant> Executor::valueOfName(const QStringList& parts)
{
    const QString first = parts[0].toUpper();
    if (parts.size() == 1) {
        if (Variable* variable = findVariable(first)) {
            if (variable->type == VariableType::Record)
                throw ErpError(
                    QStringLiteral("PLS-00382: expression is of wrong type: record %1").arg(first));
            return variable->value;
        }
        // The last entry of m_handling belongs to the innermost running handler; outside handlers
        // the answer is Oracle's text for success, and SQLCODE is 0.
        if (first == QLatin1String("SQLERRM"))
            return m_handling.empty() ? QStringLiteral("ORA-0000: normal, successful completion")
                                      : m_handling.back().message;
        if (first == QLatin1String("SQLCODE"))
            return QVariant(qlonglong(m_handling.empty() ? 0 : m_handling.back().code));
        if (first == QLatin1String("TRUE"))
            return QVariant(qlonglong(1));
        if (first == QLatin1String("FALSE"))
            return QVariant(qlonglong(0));
        // One-part names end here, so a package variable needs at least its package in front.
        return std::nullopt;
    }
    if (parts.size() == 2) {
        // If the first part is not a record, the name may still be package.variable and goes on to
        // the lookup below. An alias.column that is no package variable ends as nullopt and stays
        // SQL.
        Variable* record = findVariable(first);
        if (record && record->type == VariableType::Record) {
            const QString field = parts[1].toUpper();
            if (!record->fields.contains(field))
                throw ErpError(QStringLiteral("PLS-00302: component '%1' must be declared").arg(field));
            return record->fields.value(field);
        }
    }
    const QString variable = packageVariableName(parts.join(u'.'));
    if (!variable.isEmpty())
        return packageVariable(m_db, variable);
    return std::nullopt;
}

QVariant Executor::attribute(const QString& owner, const QString& attribute)
{
    const QString name = attribute.toUpper();
    auto truth = [](bool b) { return QVariant(qlonglong(b ? 1 : 0)); };
    // Null stays Null, so before the first fetch both %FOUND and %NOTFOUND are Null, as in Oracle.
    auto negation = [](const QVariant& v) {
        return v.isNull() ? QVariant() : QVariant(qlonglong(v.toLongLong() ? 0 : 1));
    };
    QVariant found;
    int rowCount = 0;
    if (owner.compare(QLatin1String("SQL"), Qt::CaseInsensitive) == 0) {
        if (name == QLatin1String("ISOPEN"))
            return truth(false);
        found = m_sqlFound;
        rowCount = m_sqlRowCount;
    } else {
        Cursor* cursor = findCursor(owner);
        if (!cursor)
            throw ErpError(
                QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(owner.toUpper()));
        // Answered before the check for an open cursor, because %ISOPEN is valid on a closed one
        // too.
        if (name == QLatin1String("ISOPEN"))
            return truth(bool(cursor->statement));
        // INVALID_CURSOR is a PlsqlError that a handler may catch, unlike the ErpError for an
        // undeclared cursor above.
        if (!cursor->statement)
            throw PlsqlError::predefined(QStringLiteral("INVALID_CURSOR"));
        found = cursor->found;
        rowCount = cursor->rowCount;
    }
    if (name == QLatin1String("FOUND"))
        return found;
    if (name == QLatin1String("NOTFOUND"))
        return negation(found);
    if (name == QLatin1String("ROWCOUNT"))
        return QVariant(qlonglong(rowCount));
    throw ErpError(QStringLiteral("Unsupported PL/SQL construct: %%%1").arg(name));
}

// Treats identifiers anywhere in the statement as possible table names, without parsing FROM
// clauses. Keywords and aliases simply yield no columns unless a table has that name, and tables
// of subqueries count for the whole statement.
QSet<QString> Executor::columnsInScope(const Fragment& f)
{
    const InsertShape insert = insertShape(f);
    QSet<QString> columns;
    int previousCode = -1;
    for (int i = 0; i < f.size(); ++i) {
        if (!f[i].isCode())
            continue;
        const bool afterDot = isSymbolAt(f, previousCode, ".");
        previousCode = i;
        // An INSERT's target is not in scope of its VALUES: only of a SELECT that feeds it.
        if (f[i].kind != SqlToken::Ident || afterDot || i == insert.targetFirst)
            continue;
        int last = i;
        const QStringList parts = nameAt(f, i, last);
        // Two parts are enough for schema.table; in schema.table.column the third part is dropped.
        const QString table = parts.mid(0, 2).join(u'.').toLower();
        for (const QString& column : columnsOf(table))
            columns.insert(column);
    }
    return columns;
}

// Empty results are cached too, so a name that is no table costs one lookup. The reference points
// into m_columns, and a later insert may move its entries, so use it before calling this method
// again.
const QStringList& Executor::columnsOf(const QString& table)
{
    const auto cached = m_columns.constFind(table);
    if (cached != m_columns.constEnd())
        return *cached;
    QStringList columns;
    const QStringList parts = table.split(u'.');
    if (parts.size() == 2 && !isSchema(m_db, parts[0]))
        return *m_columns.insert(table, columns); // "alias.column": no table there
    const QString pragma =
        parts.size() == 2 ? QStringLiteral("PRAGMA %1.table_info(%2)").arg(quoted(parts[0]), quoted(parts[1]))
                          : QStringLiteral("PRAGMA table_info(%1)").arg(quoted(parts[0]));
    try {
        SqliteStatement info = keptStatement(m_db, pragma);
        while (info.step())
            columns.append(info.value(1).toString().toLower());
    } catch (const SqliteError&) {
        // a name SQLite cannot read as a table: no columns
    }
    return *m_columns.insert(table, columns);
}

std::unique_ptr<SqliteStatement> Executor::prepare(const BoundSql& sql)
{
    // The key holds parameter names, not values, so a statement repeated in a loop with new values
    // is translated once.
    auto translated = m_translations.constFind(sql.text);
    if (translated == m_translations.constEnd())
        translated = m_translations.insert(sql.text, translateStatement(sql.text));
    std::unique_ptr<SqliteStatement> statement;
    try {
        statement = std::make_unique<SqliteStatement>(keptStatement(m_db, *translated));
    } catch (const SqliteError& e) {
        // Not a run-time exception: the statement itself is wrong, as Oracle would say at compile time.
        throw ErpError(QStringLiteral("%1 (in: %2)").arg(e.message(), sql.text.simplified()));
    }
    // Parameters count from 1 and the list from 0: values[0] goes to :plsql1. Binding by name does
    // not depend on where the translation puts them.
    for (int i = 0; i < sql.values.size(); ++i)
        statement->bind(QStringLiteral(":plsql%1").arg(i + 1), sql.values[i]);
    return statement;
}

QVariant Executor::evaluate(const Fragment& expression)
{
    BoundSql sql{QStringLiteral("SELECT "), {}};
    bindInto(expression, Use::Expression, sql);
    sql.text += QStringLiteral(" FROM dual");
    const std::unique_ptr<SqliteStatement> statement = prepare(sql);
    try {
        // A SELECT that gives no row counts as Null.
        return statement->step() ? statement->value(0) : QVariant();
    } catch (const SqliteError& e) {
        throw PlsqlError::fromSqlite(e);
    }
}

// Evaluates the expressions in one SELECT and returns their values in the same order: "a" and "b +
// 1" on two variables become "SELECT :plsql1, :plsql2 + 1 FROM dual".
QList<QVariant> Executor::evaluateAll(const QList<Fragment>& expressions)
{
    // Without expressions the SELECT would have no columns and fail to prepare.
    if (expressions.isEmpty())
        return {};
    BoundSql sql{QStringLiteral("SELECT "), {}};
    for (int i = 0; i < expressions.size(); ++i) {
        if (i > 0)
            sql.text += QStringLiteral(", ");
        bindInto(expressions[i], Use::Expression, sql);
    }
    sql.text += QStringLiteral(" FROM dual");
    const std::unique_ptr<SqliteStatement> statement = prepare(sql);
    try {
        statement->step();
        return rowValues(*statement);
    } catch (const SqliteError& e) {
        throw PlsqlError::fromSqlite(e);
    }
}

bool Executor::test(const Fragment& condition)
{
    // A condition that is Null falls to ELSE and gives false, as PL/SQL's IF treats it.
    BoundSql sql{QStringLiteral("SELECT CASE WHEN "), {}};
    bindInto(condition, Use::Expression, sql);
    sql.text += QStringLiteral(" THEN 1 ELSE 0 END FROM dual");
    const std::unique_ptr<SqliteStatement> statement = prepare(sql);
    try {
        return statement->step() && statement->value(0).toLongLong() == 1;
    } catch (const SqliteError& e) {
        throw PlsqlError::fromSqlite(e);
    }
}

// Upper case matches the keys under which valueOfName looks up record fields.
QStringList Executor::columnNames(const SqliteStatement& statement)
{
    QStringList names;
    for (int i = 0; i < statement.columnCount(); ++i)
        names.append(statement.columnName(i).toUpper());
    return names;
}

// Reads the current row, so step() must have returned one first. The order is that of columnNames.
QList<QVariant> Executor::rowValues(const SqliteStatement& statement)
{
    QList<QVariant> values;
    for (int i = 0; i < statement.columnCount(); ++i)
        values.append(statement.value(i));
    return values;
}

} // namespace erp::plsql
