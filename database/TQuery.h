#pragma once

#include "database/ParsedStatement.h"
#include "database/ResultSet.h"
#include "database/SqlLines.h"
#include "database/TField.h"
#include "database/TParam.h"

#include <QString>
#include <memory>
#include <vector>

// The BDE query component. The statement is SQL's lines joined by line breaks; its parameters
// are rebuilt from the text when it changes (values carry over by name). The connection is
// resolved when the query runs, for its database name and the calling thread. Open reads every
// row into memory and releases the Qt query at once, so the query may be navigated and read on
// any thread afterwards.
class TQuery
{
public:
    explicit TQuery(const QString& databaseName = QStringLiteral("Data_Base"));
    ~TQuery();

    TQuery(const TQuery&) = delete;
    TQuery& operator=(const TQuery&) = delete;

    QString DatabaseName() const { return databaseName; }
    void SetDatabaseName(const QString& name);

    // Changing the lines closes the query.
    TSqlLines& SQL() { return sql; }
    const TSqlLines& SQL() const { return sql; }
    // The lines joined by "\n", as sent (after "::" becomes ":").
    QString StatementText() const;

    TParams& Params();
    int ParamCount() { return Params().Count(); }
    // Ignoring case; throws EDatabaseError "Parameter 'X' not found".
    TParam& ParamByName(const QString& name);

    // Runs a statement that returns rows; nothing happens when already open.
    void Open();
    // Runs any statement; the query must be closed. Throws EDatabaseError.
    void ExecSQL();
    void Close();
    bool Active() const { return active; }
    int RowsAffected() const { return rowsAffected; }

    bool IsEmpty() const { return result.rows.isEmpty(); }
    bool Eof() const { return eof; }
    bool Bof() const { return bof; }
    void First();
    void Next();
    void Prior();
    void Last();
    int RecordCount() const { return static_cast<int>(result.rows.size()); }
    int RecNo() const { return row + 1; } // 1-based; 0 when empty

    // Ignoring case; throws EDatabaseError "Field 'X' not found".
    TField& FieldByName(const QString& name);
    TField* FindField(const QString& name);
    TField& Fields(int index);
    int FieldCount() const { return static_cast<int>(fields.size()); }

private:
    friend class TField;
    const QVariant& currentValue(int column) const;

    const ParsedStatement& parsed();
    ResultSet run(bool fetchRows);
    void checkActive(const char* operation) const;
    void sqlChanged();

    QString databaseName;
    TSqlLines sql;
    bool parsedValid = false;
    ParsedStatement statement;
    TParams params;

    bool active = false;
    ResultSet result;
    std::vector<std::unique_ptr<TField>> fields;
    int row = -1;
    bool eof = true;
    bool bof = true;
    int rowsAffected = -1;
};
