// The schema of the development database, its session triggers and the demo plant.
#include "erp/ErpDatabase.h"
#include "erp/ErpError.h"
#include "erp/Packages.h"
#include "harness/TempErpDatabase.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

using testsupport::TempErpDatabase;

// Runs any statement, inserts and deletes included; those give an empty list. A failing statement
// throws with its SQL and the driver's message, which fails the test instead of looking like a
// result without rows. The values are copied out, so they outlive the query.
QList<QVariantList> rows(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw std::runtime_error((sql + QStringLiteral(": ") + query.lastError().text()).toStdString());
    QList<QVariantList> result;
    while (query.next()) {
        QVariantList row;
        for (int c = 0; c < query.record().count(); ++c)
            row << query.value(c);
        result << row;
    }
    return result;
}

// The first column of the first row. Without rows the QVariant is invalid and toInt() makes it 0,
// so the tests that expect 0 select count(*), which returns a row even when nothing matches.
QVariant scalar(QSqlDatabase& db, const QString& sql)
{
    const QList<QVariantList> result = rows(db, sql);
    return result.isEmpty() ? QVariant() : result.first().value(0);
}

// Qt's SQLite driver hands out its handle as a QVariant that holds a sqlite3*. data() points at
// that stored pointer, hence the extra dereference. The result is valid only while the connection
// stays open.
sqlite3* handleOf(QSqlDatabase& db)
{
    return *static_cast<sqlite3* const*>(db.driver()->handle().data());
}

// The count of four production lines, read after the refused call, shows that the demo rows are
// still there and were not replaced by an empty schema.
TEST(ErpSchema, creatingASecondDatabaseInTheSameFolderFailsAndKeepsTheFirst)
{
    TempErpDatabase database(TempErpDatabase::DemoPlant);
    EXPECT_THROW(erp::createDatabase(database.dir()), erp::ErpError);
    QSqlDatabase db = database.open(QStringLiteral("twice"));
    EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from vorma_pcp.linha_producao")).toInt(), 4);
}

// Uses a database without the demo plant and draws once from each sequence, because a draw moves
// the sequence on and a second one would no longer give 1.
TEST(ErpSchema, everySequenceOfTheSystemStartsAtOne)
{
    TempErpDatabase database;
    QSqlDatabase db = database.open(QStringLiteral("sequences"));
    for (const char* name : {"vorma_pcp.sq_lote_entrada", "vorma_pcp.sq_producao_automatica",
                             "vorma_pcp.sq_lote_separacao", "vorma_pcp.sq_numero_caixa",
                             "vorma_pcp.sq_lote_entrada_lote_abate", "vorma_pcp.sq_conta_corrente_lote"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(
            scalar(db, QStringLiteral("select erp_nextval('%1')").arg(QLatin1String(name))).toLongLong(), 1);
    }
}

// The test itself writes only to lote_entrada; the stock entry and the cancellation record have to
// come from the database reacting to the insert and the delete.
TEST(ErpSchema, deletingABoxRecordsTheCancellationAndRemovesItsStockEntry)
{
    TempErpDatabase database;
    QSqlDatabase db = database.open(QStringLiteral("cancel"));
    rows(db,
         QStringLiteral(
             "insert into vorma_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, "
             "producao, codigo_almoxarifado) values (7, '00000042', 1, 20.5, 1, 10)"));
    // The stock entry takes over the id and weight of the box, 7 and 20.5, with 'E' as its
    // direction.
    EXPECT_EQ(rows(db, QStringLiteral(
                           "select id_lote_entrada, entrada_saida, peso from vorma_pcp.conta_corrente_lote")),
              (QList<QVariantList>{{7, QStringLiteral("E"), 20.5}}));

    // Both variables must be set before the delete and on the connection that runs it, since the
    // record written by the delete takes its flag and reason from them.
    erp::setPackageVariable(handleOf(db), QStringLiteral("vorma_pcp.pkg_lote_entrada.v_cancelando_impressao"),
                            1);
    erp::setPackageVariable(handleOf(db), QStringLiteral("vorma_pcp.pkg_lote_entrada.v_motivo_nao_impressao"),
                            QStringLiteral("04-Falha na impressão"));
    rows(db, QStringLiteral("delete from vorma_pcp.lote_entrada where id_lote_entrada = 7"));

    // The box number is text and keeps its leading zeros. The user is the default one, as the test
    // sets none.
    EXPECT_EQ(
        rows(db, QStringLiteral("select id_lote_entrada, numero_caixa, cancelando_impressao, motivo, usuario "
                                "from vorma_pcp.log_cancelamento_impressao")),
        (QList<QVariantList>{{7, QStringLiteral("00000042"), 1, QStringLiteral("04-Falha na impressão"),
                              erp::defaultUser()}}));
    EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from vorma_pcp.conta_corrente_lote")).toInt(), 0);
}

// Oracle converts text bound into NUMBER and DATE columns with the session's NLS settings.
TEST(ErpSchema, textBoundIntoNumberAndDateColumnsIsConverted)
{
    // Dates are stored as days counted from 30/12/1899, with the time of day as a fraction.
    // 15/12/2025 is day 46006, and 18:00 on that day is 46006.75, because 18 of 24 hours are 0.75.
    const double day = QDate(1899, 12, 30).daysTo(QDate(2025, 12, 15));
    struct Case
    {
        const char* insert;
        const char* select;
        QVariant expected;
    };
    // Dates are read day first. In numbers the dot groups thousands and the comma starts the
    // decimals, so '1.234,5' becomes 1234.5.
    const Case cases[] = {
        {"insert into vorma_pcp.producao_automatica (id_producao_automatica, data_producao) values (1, "
         "'15/12/2025')",
         "select data_producao from vorma_pcp.producao_automatica", day},
        {"insert into temp.clausula_in (chave, data) values (9, '15/12/2025 18:00:00')",
         "select data from temp.clausula_in", day + 0.75},
        {"insert into temp.clausula_in (chave, numero) values (9, '1.234,5')",
         "select numero from temp.clausula_in", 1234.5},
        {"insert into temp.clausula_in (chave, numero) values (9, '42')",
         "select numero from temp.clausula_in", 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.insert);
        // A new database for each case, because the selects have no where clause and must find
        // only the row just inserted. It is declared before the connection, so the connection
        // object is destroyed first.
        TempErpDatabase database;
        QSqlDatabase db = database.open(QStringLiteral("text"));
        rows(db, QString::fromLatin1(c.insert));
        EXPECT_EQ(scalar(db, QString::fromLatin1(c.select)), c.expected);
    }
}

// The insert names only the id, so the 1 in origem_automatica has to be filled in by the database.
TEST(ErpSchema, theStationsLogRowsAreMarkedAutomatic)
{
    TempErpDatabase database;
    QSqlDatabase db = database.open(QStringLiteral("origin"));
    rows(db, QStringLiteral("insert into vorma_pcp.producao_automatica (id_producao_automatica) values (1)"));
    EXPECT_EQ(
        scalar(db, QStringLiteral("select origem_automatica from vorma_pcp.producao_automatica")).toInt(), 1);
}

// One demo database serves the whole suite, and each test opens its own connection to it. The
// tests only read; a row written by one of them would be seen by those that run after it.
class DemoPlant : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_database = new TempErpDatabase(TempErpDatabase::DemoPlant); }
    static void TearDownTestSuite()
    {
        delete s_database;
        s_database = nullptr;
    }
    void SetUp() override { db = s_database->open(QStringLiteral("demo")); }
    // The order matters: Qt expects no QSqlDatabase object to refer to a connection when it is
    // removed, so the member is closed and replaced by an empty object first. Removing the name
    // lets the next SetUp open "demo" again.
    void TearDown() override
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("demo"));
    }

    // Owned by the suite: created before its first test, deleted after its last, and null outside
    // that time.
    static TempErpDatabase* s_database;
    QSqlDatabase db;
};

TempErpDatabase* DemoPlant::s_database = nullptr;

// The joins and filters keep active automated lines that the default user may work on, in
// companies open to the session. A line without a supplier is shown as '-', which sorts before the
// letters and so comes first.
TEST_F(DemoPlant, hasOneActiveAutomatedLinePerSupplierForTheDemoUser)
{
    const QList<QVariantList> lines =
        rows(db, QStringLiteral(
                     "select coalesce(l.fornecedor_esteira_automat, '-'), count(*) "
                     "from vorma_pcp.linha_producao l "
                     "join vorma_pcp.usuario_linha_producao u on u.id_linha_producao = l.id_linha_producao "
                     "where u.usuario = '%1' and l.ativa = 1 and l.utiliza_esteira_automatizada = 1 "
                     "and l.codigo_empresa in (select codigo_empresa from vorma.empresas_permitidas) "
                     "group by 1 order by 1")
                     .arg(erp::defaultUser()));
    // The comparison is exact: a second line for a supplier, or a supplier not listed here, fails
    // as well.
    EXPECT_EQ(lines, (QList<QVariantList>{{QStringLiteral("-"), 1},
                                          {QStringLiteral("Aplipack"), 1},
                                          {QStringLiteral("Asuan"), 1},
                                          {QStringLiteral("Torfresma"), 1}}));
    EXPECT_GE(scalar(db, QStringLiteral(
                             "select count(*) from vorma_pcp.linha_producao where imprime_etiqueta_erro = 1 "
                             "and id_layout_pre_etq_erro is not null"))
                  .toInt(),
              1);
}

TEST_F(DemoPlant, everyLineHasTenUnproducedPreLabelsOfToday)
{
    // Counts the lines that fall short, so 0 means that each line has at least ten. The casts to
    // integer drop the time of day, so a pre-label created at any hour of today counts.
    EXPECT_EQ(scalar(db, QStringLiteral(
                             "select count(*) from vorma_pcp.linha_producao l where (select count(*) "
                             "from vorma_pcp.pre_etiqueta p where p.id_linha_producao = l.id_linha_producao "
                             "and cast(p.data_criacao as integer) = cast(erp_sysdate() as integer) "
                             "and p.id_lote_separacao is null and p.amostra = 'N') < 10"))
                  .toInt(),
              0);
}

// The bar code is what the station reads: product code, pre-label id, temperature, line type,
// one character, pieces within the item's limits, '%'.
TEST_F(DemoPlant, preLabelBarCodesNameTheirProductAndId)
{
    const QList<QVariantList> labels =
        rows(db, QStringLiteral("select p.codigo_barras, p.id_pre_etiqueta, pr.codigo_produto "
                                "from vorma_pcp.pre_etiqueta p join vorma_ven.produto pr "
                                "on pr.sequencial_produto = p.sequencial_produto"));
    ASSERT_FALSE(labels.isEmpty());
    // The code is 25 characters long: 9 digits of product code, 10 of pre-label id, R or C, one
    // digit of line type, one more digit, two of pieces and '%'.
    static const QRegularExpression layout(QStringLiteral("^\\d{19}[RC]\\d{3}\\d%$"));
    for (const QVariantList& label : labels) {
        const QString code = label[0].toString();
        SCOPED_TRACE(code.toStdString());
        EXPECT_TRUE(layout.match(code).hasMatch());
        // Both parts are compared as numbers, so the zeros that pad them do not matter:
        // "000000101" equals product code 101.
        EXPECT_EQ(code.left(9).toLongLong(), label[2].toLongLong());
        EXPECT_EQ(code.mid(9, 10).toLongLong(), label[1].toLongLong());
    }
}

// Each pre-label's product has an active item of an active order of its line programmed for today,
// and its pieces fit the item.
TEST_F(DemoPlant, everyPreLabelFindsAnOrderItemOfTodayOnItsLine)
{
    // Counts the pre-labels without a matching item, so 0 means that each has one. substr counts
    // from 1: characters 23 and 24 are the pieces, after 19 digits, the temperature, the line type
    // and one character. Both limits of the item are allowed values.
    EXPECT_EQ(
        scalar(db, QStringLiteral("select count(*) from vorma_pcp.pre_etiqueta p where not exists ("
                                  "select 1 from vorma_pcp.tabela_pcp t join vorma_pcp.item_tabela_pcp i "
                                  "on i.id_tabela_pcp = t.id_tabela_pcp "
                                  "where t.id_linha_producao = p.id_linha_producao and t.situacao = 'A' "
                                  "and i.situacao = 'A' and i.sequencial_produto = p.sequencial_produto "
                                  "and t.data_programacao = cast(erp_sysdate() as integer) "
                                  "and cast(substr(p.codigo_barras, 23, 2) as integer) "
                                  "between i.qtd_minima_pecas and i.qtd_maxima_pecas)"))
            .toInt(),
        0);
    // Items of both units must be present, and no third unit.
    EXPECT_EQ(rows(db, QStringLiteral(
                           "select distinct tipo_unidade_medida from vorma_pcp.item_tabela_pcp order by 1")),
              (QList<QVariantList>{{QStringLiteral("P")}, {QStringLiteral("U")}}));
}

TEST_F(DemoPlant, templateLayoutsHaveZplForEveryResolutionFedByTheirSql)
{
    // The names a layout's SQL may use as bind variables; a bind outside this set fails the test.
    static const QSet<QString> standardParameters = {"ID_LOTE_ENTRADA",
                                                     "NUMERO_CAIXA",
                                                     "ID_IDIOMA",
                                                     "MAQUINA",
                                                     "DATA_IMPRESSA",
                                                     "DATA_PRODUCAO",
                                                     "DATA",
                                                     "PESO",
                                                     "NUMERO_LOTE",
                                                     "DATA_VALIDADE",
                                                     "QUANTIDADE",
                                                     "CODIGO_PRODUTO",
                                                     "TARA_CAIXA",
                                                     "TARA_EMBALAGEM",
                                                     "PESO_BRUTO",
                                                     "PESO_LIQUIDO",
                                                     "SEQUENCIAL_PRODUTO",
                                                     "CODIGO_EMPRESA",
                                                     "EMPRESA",
                                                     "CLIENTE",
                                                     "CODIGO_FABRICA",
                                                     "PRODUTO_SIMILAR",
                                                     "SEQUENCIAL_PRODUTO_SIMILAR",
                                                     "ID_CARCACA_PESAGEM",
                                                     "CRACHA",
                                                     "DATA_ABATE",
                                                     "EMPRESA_CONECTADA",
                                                     "ID_PALLET",
                                                     "ID_GANCHEIRA",
                                                     "BANDA",
                                                     "RASTREABILIDADE",
                                                     "ID_TABELA_PCP",
                                                     "ID_ITEM_TABELA_PCP"};
    // Matches capital AS only, so a layout's SQL has to write its column aliases that way for them
    // to be found.
    static const QRegularExpression alias(QStringLiteral("\\bAS\\s+(\\w+)"));
    static const QRegularExpression bind(QStringLiteral(":(\\w+)"));
    // A doubled quote stays inside the literal, so 'a''b' is taken as one piece.
    static const QRegularExpression literal(QStringLiteral("'(?:[^']|'')*'"));
    static const QRegularExpression placeholder(QStringLiteral("<<(\\w+)>>"));
    // The loop below reads these columns by position: 1 is the SQL, and 2 to 4 are the label texts
    // of the three resolutions.
    const QList<QVariantList> layouts =
        rows(db, QStringLiteral(
                     "select id_layout_exp, sql, layout_etiqueta, layout_etiqueta_300dpi, "
                     "layout_etiqueta_600dpi from vorma_ven.layout_exp where novo_layout = 1 and ativo = 1"));
    // Without this check a plant with no such layouts would pass, as the loop would have nothing
    // to look at.
    ASSERT_GE(layouts.size(), 2);
    for (const QVariantList& layout : layouts) {
        SCOPED_TRACE(layout[0].toInt());
        const QString sql = layout[1].toString();
        QSet<QString> columns;
        for (const auto& match : alias.globalMatch(sql))
            columns << match.captured(1);
        // Literals are cut out first, because a colon inside one, as in 'HH24:MI', would otherwise
        // count as a bind named MI. The cut is made on a copy, since remove() changes the string
        // it is called on.
        for (const auto& match : bind.globalMatch(QString(sql).remove(literal)))
            EXPECT_TRUE(standardParameters.contains(match.captured(1))) << match.captured(1).toStdString();
        // dpi is a column position in the row, not a resolution. Blank space is allowed after ^XZ
        // but not before ^XA. A placeholder such as <<PESO>> needs a column with the alias PESO in
        // the layout's own SQL.
        for (int dpi = 2; dpi <= 4; ++dpi) {
            const QString zpl = layout[dpi].toString();
            EXPECT_TRUE(zpl.startsWith(QLatin1String("^XA")) && zpl.trimmed().endsWith(QLatin1String("^XZ")));
            for (const auto& match : placeholder.globalMatch(zpl))
                EXPECT_TRUE(columns.contains(match.captured(1))) << match.captured(1).toStdString();
        }
    }
}

TEST_F(DemoPlant, fieldListLayoutFieldsNameColumnsOfItsSql)
{
    // A null novo_layout counts as 0 here, so both mark a layout of the field list kind.
    const QString sql =
        scalar(db, QStringLiteral("select sql from vorma_ven.layout_exp where nvl(novo_layout, 0) = 0 "
                                  "and ativo = 1 and id_layout_exp = 2"))
            .toString();
    ASSERT_FALSE(sql.isEmpty());
    // Fields hang on the records of the layout, not on the layout itself, hence the join. Only
    // types V and U are checked against the SQL.
    const QList<QVariantList> fields = rows(
        db, QStringLiteral(
                "select c.conteudo from vorma_ven.layout_exp_campo c join vorma_ven.layout_exp_registro r "
                "on r.id_layout_exp_registro = c.id_layout_exp_registro "
                "where r.id_layout_exp = 2 and c.tipo in ('V', 'U')"));
    ASSERT_FALSE(fields.isEmpty());
    // The character after the name makes the match exact: PESO is not found in " AS
    // PESO_LIQUIDO,". Each alias in the SQL must therefore be followed directly by a comma or a
    // line break.
    for (const QVariantList& field : fields)
        EXPECT_TRUE(sql.contains(QStringLiteral(" AS ") + field[0].toString() + u'\n') ||
                    sql.contains(QStringLiteral(" AS ") + field[0].toString() + u','))
            << field[0].toString().toStdString();
}

TEST_F(DemoPlant, theDemoStationHasADefaultSerialScaleANetworkScaleAndAReader)
{
    // Sorting by padrao in descending order puts the default scale, 1, before the other. The
    // condition on porta_leitor covers the reader: without a port for it no rows come back and the
    // comparison fails.
    EXPECT_EQ(rows(db, QStringLiteral(
                           "select i.padrao, i.comunicacao from vorma_pcp.parametro_balanca p "
                           "join vorma_pcp.parametro_balanca_item i on i.id_parametro_balanca = "
                           "p.id_parametro_balanca join vorma_pcp.balanca b on b.id_balanca = i.id_balanca "
                           "where p.estacao = 'DEMO-STATION' and p.codigo_empresa = 1 and p.porta_leitor "
                           "is not null order by i.padrao desc")),
              (QList<QVariantList>{{1, QStringLiteral("S")}, {0, QStringLiteral("I")}}));
}

} // namespace
