/*
 * Interprets the statement tree of a PL/SQL block against an SQLite connection inside a managed
 * transaction. run() enters the outer block, runBlock() adds a scope and handles exceptions, and
 * runStatement() dispatches the statements, calling back into runList() or runBlock() for nested
 * bodies. EXIT, CONTINUE and RETURN travel upwards as Flow values, whereas errors travel as C++
 * exceptions: PlsqlError can be caught by a handler, ErpError ends the run. Scopes form a stack of
 * frames searched from the innermost outwards, so pushes and pops must balance on each way out,
 * which is why small guard structs do the popping.
 */
#include "erp/PlsqlExecutor.h"

#include "erp/ErpError.h"
#include "erp/Packages.h"
#include "erp/Session.h"
#include "erp/SqliteStatement.h"

#include <cmath>

namespace erp::plsql {
namespace {

// Runs a step of SQLite, turning its failures into PL/SQL exceptions that handlers may catch.
template <typename F> auto guarded(F&& step)
{
    // Only SqliteError is translated; a PlsqlError from the step passes through unchanged.
    try {
        return step();
    } catch (const SqliteError& e) {
        throw PlsqlError::fromSqlite(e);
    }
}

// Returned as an ErpError, so a WHEN OTHERS handler does not swallow a reference to an unknown
// name.
ErpError undeclared(const QString& name)
{
    return ErpError(QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name.toUpper()));
}

} // namespace

Executor::Executor(sqlite3* db, const QHash<QString, QVariant>& binds) : m_db(db), m_transaction(db)
{
    // Names are upper-cased to make them case-insensitive, so two binds that differ only in case
    // share one entry.
    for (auto it = binds.begin(); it != binds.end(); ++it)
        m_binds.insert(it.key().toUpper(), coerce(it.value(), VariableType::Any, u'.')); // '' is Null
}

// Defined here because the header only forward-declares SqliteStatement, and destroying the
// cursors' unique_ptr members needs the complete type.
Executor::~Executor() = default;

void Executor::run(const Block& block)
{
    try {
        m_transaction.ensure();
        runBlock(block);
        // Finishing inside the try means that an exception thrown here also leads to
        // finish(false).
        m_transaction.finish(true);
    } catch (const PlsqlError& e) {
        m_transaction.finish(false);
        // Code 1 identifies a user-defined exception, whose own message is too general to report.
        // Other errors keep their text.
        throw ErpError(e.code == 1 ? QStringLiteral("ORA-06510: PL/SQL: unhandled user-defined exception")
                                   : e.message);
    } catch (...) {
        m_transaction.finish(false);
        throw;
    }
}

Executor::Flow Executor::runBlock(const Block& block)
{
    // The frame lives until this function returns, so the handlers below can still read and assign
    // the block's variables.
    m_frames.push_back(std::make_unique<Frame>());
    struct PopFrame
    {
        std::vector<std::unique_ptr<Frame>>& frames;
        ~PopFrame() { frames.pop_back(); }
    } popFrame{m_frames};

    // Declarations run before the block's handlers apply: their failures go to the enclosing block.
    for (const VariableDecl& decl : block.variables) {
        Variable variable;
        variable.type = decl.type;
        if (decl.initial)
            variable.value = coerce(evaluate(*decl.initial), decl.type, sessionOf(m_db).decimalSeparator);
        // Inserted only after its initial value is evaluated: a later declaration can use an
        // earlier one, but a variable's own initialiser sees just the outer scopes. Lookups use
        // upper-case keys, so decl.name must already be upper-case.
        m_frames.back()->variables.insert(decl.name, variable);
    }
    for (const CursorDecl& decl : block.cursors)
        m_frames.back()->cursors[decl.name].decl = &decl;

    // The error is copied out and handled after the try, so an exception raised inside a handler
    // goes to the enclosing block and not back to these handlers.
    std::optional<PlsqlError> raised;
    try {
        return runList(block.body);
    } catch (const PlsqlError& e) {
        raised = e;
    }
    // The first matching handler wins. An error with an empty name, such as one from
    // RAISE_APPLICATION_ERROR, matches only OTHERS.
    for (const Handler& handler : block.handlers) {
        const bool catches = handler.exceptions.contains(QLatin1String("OTHERS")) ||
                             (!raised->name.isEmpty() && handler.exceptions.contains(raised->name));
        if (!catches)
            continue;
        // Kept on a stack for a bare RAISE; nested handlers push their own error, and the guard
        // restores the outer one.
        m_handling.push_back(*raised);
        struct PopError
        {
            std::vector<PlsqlError>& handling;
            ~PopError() { handling.pop_back(); }
        } popError{m_handling};
        return runList(handler.body);
    }
    throw *raised;
}

Executor::Flow Executor::runList(const StatementList& list)
{
    for (const Statement& s : list) {
        const Flow flow = runStatement(s);
        if (flow != Flow::Next)
            return flow;
    }
    return Flow::Next;
}

// One pass of a loop body; leave is set when the loop ends here.
Executor::Flow Executor::runLoopBody(const StatementList& body, bool& leave)
{
    const Flow flow = runList(body);
    // EXIT is used up by the innermost loop, so the caller gets Next with leave set. RETURN also
    // sets leave but is passed on to end the enclosing loops too. CONTINUE becomes Next with leave
    // false, and the loop goes on.
    leave = flow == Flow::Exit || flow == Flow::Return;
    return flow == Flow::Return ? Flow::Return : Flow::Next;
}

Executor::Flow Executor::runStatement(const Statement& s)
{
    // Repeated for each statement because a COMMIT or ROLLBACK within the block may have ended the
    // transaction that run() began.
    if (s.kind != Statement::Null && s.kind != Statement::Commit && s.kind != Statement::Rollback)
        m_transaction.ensure();
    bool leave = false;
    switch (s.kind) {
    case Statement::Null:
        return Flow::Next;
    case Statement::Assign:
        assign(s.name, evaluate(s.expression));
        return Flow::Next;
    case Statement::If:
        return runIf(s);
    case Statement::Loop:
        for (;;) {
            const Flow flow = runLoopBody(s.body, leave);
            if (leave)
                return flow;
        }
    case Statement::While:
        while (test(s.expression)) {
            const Flow flow = runLoopBody(s.body, leave);
            if (leave)
                return flow;
        }
        return Flow::Next;
    case Statement::ForRange:
        return runForRange(s);
    case Statement::ForQuery: {
        BoundSql sql;
        // Values are bound once, before the first row, so assignments in the loop body do not
        // alter the running query.
        bindInto(s.sql, Use::Statement, sql);
        const std::unique_ptr<SqliteStatement> rows = prepare(sql);
        return runRows(s.name, *rows, s.body, nullptr);
    }
    case Statement::ForCursor: {
        openCursor(s.cursor, s.arguments);
        // Cannot be null here, since openCursor() throws for an undeclared name.
        Cursor* cursor = findCursor(s.cursor);
        // Closes the cursor however the loop ends, including by an exception, so that it can be
        // opened again.
        struct CloseCursor
        {
            Cursor* cursor;
            ~CloseCursor() { cursor->statement.reset(); }
        } closeCursor{cursor};
        return runRows(s.name, *cursor->statement, s.body, cursor);
    }
    case Statement::Exit:
        return !s.hasCondition || test(s.expression) ? Flow::Exit : Flow::Next;
    case Statement::Continue:
        return !s.hasCondition || test(s.expression) ? Flow::Continue : Flow::Next;
    case Statement::Dml:
        runDml(s);
        return Flow::Next;
    case Statement::SelectInto:
        runSelectInto(s);
        return Flow::Next;
    case Statement::Call:
        runCall(s);
        return Flow::Next;
    case Statement::RaiseApplicationError:
        // Needs no return: the function is [[noreturn]].
        raiseApplicationError(s);
    case Statement::Open:
        openCursor(s.cursor, s.arguments);
        return Flow::Next;
    case Statement::Fetch:
        fetch(s);
        return Flow::Next;
    case Statement::Close:
        closeCursor(s.cursor);
        return Flow::Next;
    case Statement::Commit:
        m_transaction.commit();
        return Flow::Next;
    case Statement::Rollback:
        m_transaction.rollback();
        return Flow::Next;
    case Statement::Return:
        return Flow::Return;
    case Statement::Raise:
        // A bare RAISE throws the error of the innermost running handler again, with its original
        // name, code and message.
        if (s.name.isEmpty())
            throw m_handling.back();
        throw PlsqlError::predefined(s.name);
    case Statement::NestedBlock:
        return runBlock(*s.block);
    }
    return Flow::Next;
}

Executor::Flow Executor::runIf(const Statement& s)
{
    // Conditions are tested in order and the rest are skipped after the first match, so later ones
    // are not evaluated.
    for (const auto& [condition, body] : s.branches)
        if (test(condition))
            return runList(body);
    return runList(s.elseBody);
}

Executor::Flow Executor::runForRange(const Statement& s)
{
    // Both bounds are evaluated once and before the index frame exists, so a bound that uses the
    // index name refers to an outer variable.
    const QVariant low = evaluate(s.expression);
    const QVariant high = evaluate(s.expression2);
    if (low.isNull() || high.isNull())
        throw PlsqlError::valueError(QStringLiteral("FOR loop bound is null"));
    const qlonglong first = std::llround(coerce(low, VariableType::Number, u'.').toDouble());
    const qlonglong last = std::llround(coerce(high, VariableType::Number, u'.').toDouble());

    m_frames.push_back(std::make_unique<Frame>());
    struct PopFrame
    {
        std::vector<std::unique_ptr<Frame>>& frames;
        ~PopFrame() { frames.pop_back(); }
    } popFrame{m_frames};
    // The reference stays valid because nothing else is inserted into this frame's hash while the
    // loop runs.
    Variable& index = m_frames.back()->variables[s.name];
    index.type = VariableType::Number;
    bool leave = false;
    // Bounds 1 and 3 give 1, 2, 3, or 3, 2, 1 with reverse. Bounds 3 and 1 run no pass in either
    // direction.
    for (qlonglong i = s.reverse ? last : first; s.reverse ? i >= first : i <= last;
         i += s.reverse ? -1 : 1) {
        // Rewritten from i on each pass, so an assignment to the index in the body cannot change
        // the number of passes.
        index.value = QVariant(i);
        const Flow flow = runLoopBody(s.body, leave);
        if (leave)
            return flow;
    }
    return Flow::Next;
}

// Serves both query loops and cursor loops; cursor is null for the former, which have no cursor
// attributes to update.
Executor::Flow Executor::runRows(const QString& record, SqliteStatement& rows, const StatementList& body,
                                 Cursor* cursor)
{
    const QStringList columns = columnNames(rows);
    m_frames.push_back(std::make_unique<Frame>());
    struct PopFrame
    {
        std::vector<std::unique_ptr<Frame>>& frames;
        ~PopFrame() { frames.pop_back(); }
    } popFrame{m_frames};
    Variable& row = m_frames.back()->variables[record];
    row.type = VariableType::Record;
    bool leave = false;
    // Only the step is guarded; the body runs outside it, and its exceptions keep their own form.
    while (guarded([&] { return rows.step(); })) {
        const QList<QVariant> values = rowValues(rows);
        row.fields.clear();
        for (int i = 0; i < columns.size(); ++i)
            row.fields.insert(columns[i], values.value(i));
        if (cursor) {
            cursor->found = QVariant(qlonglong(1));
            ++cursor->rowCount;
        }
        const Flow flow = runLoopBody(body, leave);
        if (leave)
            return flow;
    }
    return Flow::Next;
}

void Executor::runDml(const Statement& s)
{
    BoundSql sql;
    bindInto(s.sql, Use::Statement, sql);
    const std::unique_ptr<SqliteStatement> statement = prepare(sql);
    const int changed = guarded([&] { return statement->execute(); });
    // Reached only on success, so a failed statement leaves the previous SQL%ROWCOUNT and
    // SQL%FOUND in place.
    m_sqlRowCount = changed;
    m_sqlFound = QVariant(qlonglong(changed > 0 ? 1 : 0));
}

void Executor::runSelectInto(const Statement& s)
{
    BoundSql sql;
    bindInto(s.sql, Use::Statement, sql);
    const std::unique_ptr<SqliteStatement> statement = prepare(sql);
    m_sqlRowCount = 0;
    m_sqlFound = QVariant(qlonglong(0));
    if (!guarded([&] { return statement->step(); }))
        throw PlsqlError::noDataFound();
    // Copied before the second step, which moves the statement off this row.
    const QList<QVariant> row = rowValues(*statement);
    // The extra step only proves that a second row exists. The count of 2 therefore means "more
    // than one", and the targets are still untouched when TOO_MANY_ROWS is thrown.
    if (guarded([&] { return statement->step(); })) {
        m_sqlRowCount = 2;
        m_sqlFound = QVariant(qlonglong(1));
        throw PlsqlError::tooManyRows();
    }
    m_sqlRowCount = 1;
    m_sqlFound = QVariant(qlonglong(1));
    assignRow(s.targets, columnNames(*statement), row);
}

void Executor::runCall(const Statement& s)
{
    // Evaluated outside the try, so an ErpError from an argument stays uncatchable, while one from
    // the procedure itself becomes an exception that handlers can catch.
    const QList<QVariant> arguments = evaluateAll(s.arguments);
    try {
        callPackageProcedure(m_db, s.name, arguments);
    } catch (const SqliteError& e) {
        throw PlsqlError::fromSqlite(e);
    } catch (const ErpError& e) {
        throw PlsqlError::fromFailure(e.message());
    }
}

void Executor::raiseApplicationError(const Statement& s)
{
    const QList<QVariant> arguments = evaluateAll(s.arguments);
    // A missing code comes out as null and then 0, which application() reports as out of range
    // with -21000.
    const QVariant code = coerce(arguments.value(0), VariableType::Number, u'.');
    throw PlsqlError::application(int(code.toLongLong()), arguments.value(1).toString());
}

void Executor::openCursor(const QString& name, const QList<Fragment>& arguments)
{
    Cursor* cursor = findCursor(name);
    if (!cursor)
        throw undeclared(name);
    // A non-null statement is what marks a cursor as open.
    if (cursor->statement)
        throw PlsqlError::predefined(QStringLiteral("CURSOR_ALREADY_OPEN"));
    const CursorDecl& decl = *cursor->decl;
    if (arguments.size() > decl.parameters.size())
        throw ErpError(
            QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'").arg(name));

    // Parameters are evaluated in the caller's scope, then seen by the query only.
    const QList<QVariant> values = evaluateAll(arguments);
    auto parameters = std::make_unique<Frame>();
    for (int i = 0; i < decl.parameters.size(); ++i) {
        const CursorParameter& parameter = decl.parameters[i];
        // With parameters a and b, where b defaults to 2, opening with the single argument 1 gives
        // a = 1 and b = 2. Defaults are evaluated before the parameter frame is pushed, so they
        // cannot refer to other parameters.
        QVariant value;
        if (i < values.size())
            value = values[i];
        else if (parameter.defaultValue)
            value = evaluate(*parameter.defaultValue);
        else
            throw ErpError(
                QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'").arg(name));
        Variable variable;
        variable.type = parameter.type;
        variable.value = coerce(value, parameter.type, sessionOf(m_db).decimalSeparator);
        parameters->variables.insert(parameter.name, variable);
    }
    // Placed innermost so that a parameter hides a variable of the same name while the query's
    // names are bound. It must be removed on failure too, or later lookups would find it.
    m_frames.push_back(std::move(parameters));
    BoundSql sql;
    try {
        bindInto(decl.query, Use::Statement, sql);
    } catch (...) {
        m_frames.pop_back();
        throw;
    }
    m_frames.pop_back();

    // Assigned first: if preparing throws, the cursor remains closed and its old state is not
    // reset.
    cursor->statement = prepare(sql);
    cursor->columns = columnNames(*cursor->statement);
    cursor->found = QVariant();
    cursor->rowCount = 0;
    cursor->exhausted = false;
}

void Executor::fetch(const Statement& s)
{
    Cursor* cursor = findCursor(s.cursor);
    if (!cursor)
        throw undeclared(s.cursor);
    if (!cursor->statement)
        throw PlsqlError::predefined(QStringLiteral("INVALID_CURSOR"));
    // SQLite starts over when stepped past its end; Oracle keeps returning nothing.
    if (cursor->exhausted || !guarded([&] { return cursor->statement->step(); })) {
        cursor->exhausted = true;
        cursor->found = QVariant(qlonglong(0));
        return;
    }
    cursor->found = QVariant(qlonglong(1));
    ++cursor->rowCount;
    assignRow(s.targets, cursor->columns, rowValues(*cursor->statement));
}

void Executor::closeCursor(const QString& name)
{
    Cursor* cursor = findCursor(name);
    if (!cursor)
        throw undeclared(name);
    if (!cursor->statement)
        throw PlsqlError::predefined(QStringLiteral("INVALID_CURSOR"));
    cursor->statement.reset();
}

Executor::Variable* Executor::findVariable(const QString& name)
{
    const QString key = name.toUpper();
    // Searching from the innermost frame lets a nested block's variable hide an outer one of the
    // same name.
    for (auto frame = m_frames.rbegin(); frame != m_frames.rend(); ++frame) {
        const auto it = (*frame)->variables.find(key);
        if (it != (*frame)->variables.end())
            return &it.value();
    }
    return nullptr;
}

Executor::Cursor* Executor::findCursor(const QString& name)
{
    const QString key = name.toUpper();
    for (auto frame = m_frames.rbegin(); frame != m_frames.rend(); ++frame) {
        const auto it = (*frame)->cursors.find(key);
        // The pointer survives pushes of further frames, because frames are held by unique_ptr and
        // std::map does not move its entries.
        if (it != (*frame)->cursors.end())
            return &it->second;
    }
    return nullptr;
}

void Executor::assign(const QString& target, const QVariant& value)
{
    const QStringList parts = target.toUpper().split(u'.');
    // Local variables come before package variables: "r.total" sets field TOTAL if a record R is
    // in scope. A whole record, or a field of a scalar, is refused as a wrong type.
    if (Variable* variable = findVariable(parts[0])) {
        if (parts.size() == 1 && variable->type != VariableType::Record) {
            variable->value = coerce(value, variable->type, sessionOf(m_db).decimalSeparator);
            return;
        }
        if (parts.size() == 2 && variable->type == VariableType::Record) {
            variable->fields.insert(parts[1], coerce(value, VariableType::Any, u'.'));
            return;
        }
        throw ErpError(QStringLiteral("PLS-00382: expression is of wrong type: %1").arg(target));
    }
    // Only a dotted name can be a package variable, so an unknown plain name is undeclared.
    const QString variable = parts.size() > 1 ? packageVariableName(target) : QString();
    if (variable.isEmpty())
        throw undeclared(target);
    setPackageVariable(m_db, variable, coerce(value, VariableType::Any, u'.'));
}

void Executor::assignRow(const QStringList& targets, const QStringList& columns, const QList<QVariant>& row)
{
    // A single record target takes the whole row, whatever its width. A target such as "r.total"
    // matches no variable name here and is assigned as a field below.
    if (targets.size() == 1) {
        Variable* record = findVariable(targets[0]);
        if (record && record->type == VariableType::Record) {
            record->fields.clear();
            for (int i = 0; i < columns.size(); ++i)
                record->fields.insert(columns[i], row.value(i));
            return;
        }
    }
    // Checked before the first assignment, so a mismatch such as two targets for three columns
    // changes nothing.
    if (targets.size() != row.size())
        throw ErpError(
            QStringLiteral("PLS-00394: wrong number of values in the INTO list (%1 for %2 columns)")
                .arg(targets.size())
                .arg(row.size()));
    for (int i = 0; i < targets.size(); ++i)
        assign(targets[i], row[i]);
}

} // namespace erp::plsql
