#pragma once

#include "erp/PlsqlAst.h"
#include "erp/PlsqlError.h"
#include "erp/PlsqlTransaction.h"

#include <QHash>
#include <QSet>
#include <QVariant>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

namespace erp {
class SqliteStatement;
}

namespace erp::plsql {

// Runs a parsed block on a connection. Expressions and conditions are evaluated by SQLite (as
// "SELECT <expression> FROM dual" through the Oracle translator), with the block's variables,
// record fields, package variables, cursor attributes and binds passed as bound values.
class Executor
{
public:
    Executor(sqlite3* db, const QHash<QString, QVariant>& binds);
    ~Executor();

    // Runs the block in a transaction of its own (see PlsqlTransaction.h). Throws ErpError.
    void run(const Block& block);

private:
    enum class Flow
    {
        Next,
        Exit,
        Continue,
        Return
    };

    struct Variable
    {
        VariableType type = VariableType::Any;
        QVariant value;
        QHash<QString, QVariant> fields; // records: upper-case column name -> value
    };

    struct Cursor
    {
        const CursorDecl* decl = nullptr;
        std::unique_ptr<SqliteStatement> statement;
        QStringList columns;
        QVariant found; // Null before the first fetch
        int rowCount = 0;
        bool exhausted = false;
    };

    struct Frame
    {
        QHash<QString, Variable> variables;
        std::map<QString, Cursor> cursors;
    };

    struct BoundSql
    {
        QString text;           // Oracle text with :plsqlN parameters
        QList<QVariant> values; // value of :plsqlN is values[N-1]
    };

    enum class Use
    {
        Expression,
        Statement
    };

    // Blocks and statements (PlsqlExecutor.cpp).
    Flow runBlock(const Block& block);
    Flow runList(const StatementList& list);
    Flow runStatement(const Statement& s);
    Flow runLoopBody(const StatementList& body, bool& leave);
    Flow runIf(const Statement& s);
    Flow runForRange(const Statement& s);
    Flow runRows(const QString& record, SqliteStatement& rows, const StatementList& body, Cursor* cursor);
    void runDml(const Statement& s);
    void runSelectInto(const Statement& s);
    void runCall(const Statement& s);
    void openCursor(const QString& name, const QList<Fragment>& arguments);
    void fetch(const Statement& s);
    void closeCursor(const QString& name);
    [[noreturn]] void raiseApplicationError(const Statement& s);

    // Names (PlsqlExecutor.cpp).
    Variable* findVariable(const QString& name);
    Cursor* findCursor(const QString& name);
    void assign(const QString& target, const QVariant& value);
    void assignRow(const QStringList& targets, const QStringList& columns, const QList<QVariant>& row);

    // SQL and expressions (PlsqlBinding.cpp).
    // Appends the fragment to sql with every PL/SQL name and bind replaced by a parameter.
    void bindInto(const Fragment& fragment, Use use, BoundSql& sql);
    std::optional<QVariant> valueOfName(const QStringList& parts);
    QVariant attribute(const QString& owner, const QString& attribute);
    QSet<QString> columnsInScope(const Fragment& statement);
    const QStringList& columnsOf(const QString& table);
    std::unique_ptr<SqliteStatement> prepare(const BoundSql& sql);
    QVariant evaluate(const Fragment& expression);
    QList<QVariant> evaluateAll(const QList<Fragment>& expressions);
    bool test(const Fragment& condition);
    static QStringList columnNames(const SqliteStatement& statement);
    static QList<QVariant> rowValues(const SqliteStatement& statement);

    sqlite3* m_db;
    QHash<QString, QVariant> m_binds;
    std::vector<std::unique_ptr<Frame>> m_frames;
    std::vector<PlsqlError> m_handling; // errors of the handlers being run, innermost last
    QVariant m_sqlFound;                // SQL%FOUND; Null before any statement
    int m_sqlRowCount = 0;
    QHash<QString, QString> m_translations;
    QHash<QString, QStringList> m_columns; // table as named in a statement (lower case) -> its columns
    BlockTransaction m_transaction;
};

} // namespace erp::plsql
