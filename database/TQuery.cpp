/*
 * Turns the SQL lines into a parsed statement, runs it on the calling thread's connection and
 * keeps the whole result in memory for navigation. A change to the lines closes the query and
 * marks the parse stale; the next use of the parameters or run parses again. Open fills the result
 * and builds one TField per column, and each field reads through currentValue at the shared row
 * index, so moving the row changes what all fields return.
 */
#include "database/TQuery.h"

#include "database/DatabaseError.h"
#include "database/SqlDialect.h"
#include "database/TDatabase.h"

#include <QSqlDatabase>
#include <algorithm>

namespace {

// A repeated column name gets "_1", "_2", ... as the BDE names it.
QList<QString> uniqueFieldNames(const QList<FieldDef>& defs)
{
    QList<QString> names;
    names.reserve(defs.size());
    auto used = [&names](const QString& name) {
        return std::any_of(names.cbegin(), names.cend(), [&name](const QString& other) {
            return other.compare(name, Qt::CaseInsensitive) == 0;
        });
    };
    for (const FieldDef& def : defs) {
        QString name = def.name;
        // Columns ID, ID, id become ID, ID_1, id_2: "id_1" is refused because it equals ID_1
        // ignoring case.
        for (int n = 1; used(name); ++n)
            name = def.name + u'_' + QString::number(n);
        names.append(name);
    }
    return names;
}

} // namespace

// The callback holds this object's address, as the fields do later, so the query cannot be copied.
TQuery::TQuery(const QString& databaseName) : databaseName(databaseName), sql([this] { sqlChanged(); }) {}

TQuery::~TQuery() = default;

void TQuery::SetDatabaseName(const QString& name)
{
    checkActive("change the database name of");
    databaseName = name;
}

QString TQuery::StatementText() const
{
    return sql.Lines().join(u'\n');
}

void TQuery::sqlChanged()
{
    Close();
    parsedValid = false;
}

// Parsing waits until it is needed, so a statement built from many Add calls is parsed once.
const ParsedStatement& TQuery::parsed()
{
    if (!parsedValid) {
        statement = ParseStatement(StatementText());
        QStringList names;
        for (const BindName& bind : statement.binds)
            names.append(bind.name);
        params.Rebuild(names);
        // Set last, so a statement that fails to parse is tried again at the next call.
        parsedValid = true;
    }
    return statement;
}

TParams& TQuery::Params()
{
    parsed();
    return params;
}

TParam& TQuery::ParamByName(const QString& name)
{
    return Params().ParamByName(name);
}

ResultSet TQuery::run(bool fetchRows)
{
    const ParsedStatement& text = parsed();
    TDatabase* database = TDatabase::Find(databaseName);
    if (!database)
        throw EDatabaseError(QStringLiteral("Database '%1' not found").arg(databaseName));
    QSqlDatabase connection = database->ConnectionForCurrentThread();
    return RunStatement(connection, text, params, fetchRows);
}

void TQuery::Open()
{
    if (active)
        return;
    ResultSet opened = run(true);
    // An empty result still has its columns and opens; only a statement without columns is
    // refused. The members are untouched so far, so the query stays closed.
    if (opened.fields.isEmpty())
        throw EDatabaseError(QStringLiteral("The statement returned no result set"));
    result = std::move(opened);
    const QList<QString> names = uniqueFieldNames(result.fields);
    for (int i = 0; i < result.fields.size(); ++i) {
        result.fields[i].name = names[i];
        // Held by pointer so that a TField keeps its address as the vector grows; references
        // handed out last until Close.
        fields.push_back(std::make_unique<TField>(*this, i, names[i], result.fields[i].type));
    }
    active = true;
    First();
}

void TQuery::ExecSQL()
{
    checkActive("execute");
    rowsAffected = run(false).rowsAffected;
}

// The parsed statement, parameters and rowsAffected survive, so the query can be opened again
// without parsing.
void TQuery::Close()
{
    active = false;
    fields.clear();
    result = ResultSet();
    row = -1;
    eof = bof = true;
}

void TQuery::checkActive(const char* operation) const
{
    if (active)
        throw EDatabaseError(QStringLiteral("Cannot %1 an open query").arg(QLatin1String(operation)));
}

void TQuery::First()
{
    // Without rows, row is -1 and both Bof and Eof are true, so a loop on Eof does not start.
    row = IsEmpty() ? -1 : 0;
    bof = true;
    eof = IsEmpty();
}

void TQuery::Next()
{
    if (row + 1 < RecordCount()) {
        ++row;
        bof = false;
    } else {
        // The row stays on the last record. With 3 rows, two calls after First reach row 2 with
        // Eof false, and the third only sets Eof.
        eof = true;
    }
}

void TQuery::Prior()
{
    if (row > 0) {
        --row;
        eof = false;
    } else {
        bof = true;
    }
}

void TQuery::Last()
{
    row = RecordCount() - 1;
    // Set at once, whereas Next needs one more call after reaching the last record.
    eof = true;
    bof = IsEmpty();
}

TField* TQuery::FindField(const QString& name)
{
    for (const auto& field : fields)
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

TField& TQuery::FieldByName(const QString& name)
{
    if (TField* field = FindField(name))
        return *field;
    throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
}

TField& TQuery::Fields(int index)
{
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return *fields[index];
}

const QVariant& TQuery::currentValue(int column) const
{
    // Static because a reference is returned; it serves fields read without a current row.
    static const QVariant null;
    if (row < 0 || row >= RecordCount())
        return null;
    return result.rows[row][column];
}
