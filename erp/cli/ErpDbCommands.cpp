/*
 * Carries out the commands of the erp-db tool: making a development database, running one Oracle
 * statement on it, and printing a summary of the plant. The entry point picks the command from the
 * first argument and hands on the rest. The commands signal trouble, wrong arguments included, by
 * throwing, and the entry point turns that into a message and an exit code. Statements reach
 * SQLite through a connection that lives as long as the command and are printed row by row.
 */
#include "erp/cli/ErpDbCommands.h"

#include "erp/ErpDatabase.h"
#include "erp/ErpError.h"
#include "erp/PlsqlInterpreter.h"
#include "erp/SqlTranslator.h"
#include "runtime/TDateTime.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QUuid>
#include <sqlite3.h>

namespace erpdb {
namespace {

const char* const kUsage = "usage: erp-db create [--demo] DIR\n"
                           "       erp-db sql DIR STATEMENT\n"
                           "       erp-db summary DIR\n"
                           "       erp-db --help | --version\n";

const char* const kCommands =
    "\n"
    "  create [--demo] DIR  make a development database in DIR (empty or missing); --demo adds the\n"
    "                       demo plant\n"
    "  sql DIR STATEMENT    run one Oracle statement or PL/SQL block through the translator; rows\n"
    "                       are printed tab-separated with a header line\n"
    "  summary DIR          the plant: companies, lines, first pre-labels, active orders\n"
    "  --help, -h           this text\n"
    "  --version            the version\n";

// A set-up connection for the length of one command.
class Connection
{
public:
    // A fresh UUID keeps the name from clashing with another connection in Qt's process-wide
    // registry.
    explicit Connection(const QString& dir) : m_name(QUuid::createUuid().toString())
    {
        m_db = erp::openConnection(dir, m_name);
    }
    ~Connection()
    {
        // Qt wants a connection closed and its QSqlDatabase copies gone before the name is
        // removed. Assigning an empty object drops the reference this member still holds.
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    // The driver's handle is a QVariant that holds the sqlite3 pointer, so data() gives the
    // address of that pointer and one more dereference is needed.
    sqlite3* handle() const { return *static_cast<sqlite3* const*>(m_db.driver()->handle().data()); }

private:
    QString m_name;
    QSqlDatabase m_db;
};

QString cellText(sqlite3_stmt* stmt, int column)
{
    // The choice goes by how this one value is stored, not by its column, since SQLite lets the
    // storage class differ from row to row.
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT: {
        const double value = sqlite3_column_double(stmt, column);
        // A real number in a column declared DATE is a day number and is printed as a date. An
        // expression has no declared type, so a date computed in one prints as a plain number.
        const char* declared = sqlite3_column_decltype(stmt, column);
        if (declared && qstricmp(declared, "DATE") == 0)
            return DateTimeToQDateTime(value).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3.
        return QString::number(value, 'g', 15);
    }
    case SQLITE_BLOB:
        return QStringLiteral("<blob %1 bytes>").arg(sqlite3_column_bytes(stmt, column));
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)));
    }
}

// Prints the rows of a statement as tab-separated text with a header line.
void printRows(sqlite3* db, const QString& sql, QTextStream& out)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw erp::ErpError(QString::fromUtf8(sqlite3_errmsg(db)));
    const int columns = sqlite3_column_count(stmt);
    QStringList header;
    for (int c = 0; c < columns; ++c)
        header << QString::fromUtf8(sqlite3_column_name(stmt, c));
    if (columns > 0)
        out << header.join(u'\t') << '\n';
    int rc;
    // Rows are written as they are read, so a failure midway leaves the earlier rows in the
    // output.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row << cellText(stmt, c);
        out << row.join(u'\t') << '\n';
    }
    // The message is copied before the finalize, because later calls on the connection may replace
    // it. The finalize comes before the throw, so that no open statement is left to hinder closing
    // the connection.
    const QString error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw erp::ErpError(error);
    if (columns == 0)
        out << sqlite3_changes(db) << " row(s)\n";
}

int create(const QStringList& args, QTextStream& out)
{
    // The flag may stand on either side of the directory: it is taken out first and exactly one
    // argument must remain. Both "--demo plant" and "plant --demo" leave "plant".
    const bool demo = args.contains(QStringLiteral("--demo"));
    QStringList rest = args;
    rest.removeAll(QStringLiteral("--demo"));
    if (rest.size() != 1)
        throw erp::ErpError(QString::fromLatin1(kUsage));
    erp::createDatabase(rest.first());
    if (demo)
        erp::loadDemoPlant(rest.first());
    out << "created " << rest.first() << (demo ? " with the demo plant" : "") << '\n';
    return 0;
}

int sql(const QStringList& args, QTextStream& out)
{
    if (args.size() != 2)
        throw erp::ErpError(QString::fromLatin1(kUsage));
    Connection connection(args[0]);
    // Done before the text is classified, so that "x ::= 1" is seen and run as "x := 1".
    const QString statement = QString(args[1]).replace(QLatin1String("::="), QLatin1String(":="));
    // A block goes to the interpreter whole, with no bind values. Other text is translated to
    // SQLite's dialect and its rows are printed.
    if (erp::isPlsqlBlock(statement)) {
        erp::executeBlock(connection.handle(), statement, {});
        out << "block executed\n";
    } else {
        printRows(connection.handle(), erp::translateStatement(statement), out);
    }
    return 0;
}

int summary(const QStringList& args, QTextStream& out)
{
    if (args.size() != 1)
        throw erp::ErpError(QString::fromLatin1(kUsage));
    Connection connection(args[0]);
    const QString dir = args[0];
    out << "Development database " << dir << "\n\n";
    // Each entry is a title and an Oracle query, divided at the first "|"; everything after that
    // belongs to the query. The column pre_etiquetas_livres counts the pre-labels of a line
    // without a producao_automatica row that names a lote_entrada: of ten with three so linked, it
    // shows 7.
    const QStringList sections = {
        QStringLiteral("Companies|select codigo_empresa, razao_social from vorma_fis.empresa order by 1"),
        QStringLiteral("Production lines|select l.id_linha_producao, l.descricao, l.fornecedor_esteira_automat, "
                       "l.host_automatizacao, l.port_automatizacao, l.timeout_pesagem, "
                       "(select count(*) from vorma_pcp.pre_etiqueta p where p.id_linha_producao = l.id_linha_producao "
                       "and not exists (select 1 from vorma_pcp.producao_automatica a "
                       "where a.id_pre_etiqueta = p.id_pre_etiqueta and a.id_lote_entrada is not null)) "
                       "pre_etiquetas_livres "
                       "from vorma_pcp.linha_producao l order by 1"),
        QStringLiteral("Pre-labels to scan (first of each line)|select p.id_linha_producao, p.id_pre_etiqueta, "
                       "p.codigo_barras, p.id_alfa from vorma_pcp.pre_etiqueta p where p.id_pre_etiqueta in "
                       "(select min(id_pre_etiqueta) from vorma_pcp.pre_etiqueta group by id_linha_producao) order by 1"),
        QStringLiteral("Active orders|select t.id_tabela_pcp, t.situacao, count(i.id_item_tabela_pcp) itens "
                       "from vorma_pcp.tabela_pcp t left join vorma_pcp.item_tabela_pcp i "
                       "on i.id_tabela_pcp = t.id_tabela_pcp where t.situacao = 'A' group by t.id_tabela_pcp, t.situacao "
                       "order by 1"),
    };
    for (const QString& section : sections) {
        const QString title = section.section(u'|', 0, 0);
        out << "== " << title << " ==\n";
        // A section that fails prints its message in parentheses and the loop goes on, so one
        // unreadable table does not hide the remaining sections.
        try {
            printRows(connection.handle(), erp::translateStatement(section.section(u'|', 1)), out);
        } catch (const erp::ErpError& e) {
            out << "(" << e.message() << ")\n";
        }
        out << '\n';
    }
    return 0;
}

} // namespace

// Returns 0 when the command ran, 1 when it threw and 2 when the command is missing or unknown. A
// known command with the wrong number of arguments throws the usage text, so it ends with 1.
int run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.isEmpty()) {
        err << kUsage;
        return 2;
    }
    const QString command = args.first();
    const QStringList rest = args.mid(1);
    // Help and version are answered before the commands that need a directory, so they work
    // without a database.
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        out << kUsage << kCommands;
        return 0;
    }
    if (command == QLatin1String("--version")) {
        out << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion() << '\n';
        return 0;
    }
    try {
        if (command == QLatin1String("create"))
            return create(rest, out);
        if (command == QLatin1String("sql"))
            return sql(rest, out);
        if (command == QLatin1String("summary"))
            return summary(rest, out);
        err << kUsage;
        return 2;
    } catch (const erp::ErpError& e) {
        err << "erp-db: " << e.message() << '\n';
        return 1;
    } catch (const std::exception& e) {
        err << "erp-db: " << e.what() << '\n';
        return 1;
    }
}

} // namespace erpdb
