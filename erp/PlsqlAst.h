#pragma once

#include "erp/SqlLexer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace erp::plsql {

// A piece of SQL or of a PL/SQL expression, as tokens (blanks and comments included).
using Fragment = QList<SqlToken>;

enum class VariableType
{
    Any,
    Number,
    Text,
    Date,
    Boolean,
    Record
};

struct VariableDecl
{
    QString name; // upper case
    VariableType type = VariableType::Any;
    std::optional<Fragment> initial;
};

struct CursorParameter
{
    QString name;
    VariableType type = VariableType::Any;
    std::optional<Fragment> defaultValue;
};

struct CursorDecl
{
    QString name;
    QList<CursorParameter> parameters;
    Fragment query;
};

struct Statement;
using StatementList = std::vector<Statement>;

struct Handler
{
    QStringList exceptions; // upper case; "OTHERS" catches all
    StatementList body;
};

struct Block
{
    QList<VariableDecl> variables;
    QList<CursorDecl> cursors;
    QStringList exceptions; // declared user exceptions
    StatementList body;
    std::vector<Handler> handlers;
};

struct Statement
{
    enum Kind
    {
        Null,
        Assign,                // target := expression
        If,                    // branches, elseBody
        Loop,                  // body
        While,                 // condition, body
        ForRange,              // name, expression .. expression2, reverse, body
        ForQuery,              // name, sql, body
        ForCursor,             // name (record), cursor, arguments, body
        Exit,                  // optional condition
        Continue,              // optional condition
        Dml,                   // sql
        SelectInto,            // sql (without INTO), targets
        Call,                  // name (canonical procedure), arguments
        RaiseApplicationError, // arguments
        Open,                  // cursor, arguments
        Fetch,                 // cursor, targets
        Close,                 // cursor
        Commit,
        Rollback,
        Return,
        Raise,       // name; empty: re-raise in a handler
        NestedBlock, // block
    };
    Kind kind = Null;
    int line = 0;
    QString name;
    QString cursor;
    Fragment expression;
    Fragment expression2;
    bool hasCondition = false;
    bool reverse = false;
    Fragment sql;
    QList<Fragment> arguments;
    QStringList targets; // dotted names
    std::vector<std::pair<Fragment, StatementList>> branches;
    StatementList body;
    StatementList elseBody;
    std::shared_ptr<Block> block;
};

} // namespace erp::plsql
