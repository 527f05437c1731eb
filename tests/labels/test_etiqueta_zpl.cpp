// Template layouts: resolution, checks of the layout and its parameters, placeholder filling.
#include "EtiquetaZplFixture.h"
#include "database/Exception.h"
#include "labels/U_EtiquetaZPL.h"
#include "tools/zpl_printer/ZplPrinterSimulator.h"

#include <QDate>
#include <algorithm>
#include <cctype>
#include <functional>
#include <vector>

namespace {

// The standard parameters of the box label (layout 1); some names in lower case, as callers may
// write them.
std::vector<TParametrosEtiqueta> parametrosCaixa()
{
    // QUANTIDADE has to stay first, because the wrong-type case of VerificacaoLayoutTest
    // overwrites p[0]. The weights fit together on the expected label: net 20.55 plus box tare 0.8
    // plus packaging tare 0.0 prints as a gross weight of 21,350. NAO_USADO appears nowhere on
    // that label, so a successful print also shows that an extra parameter is accepted.
    return {
        {QStringLiteral("QUANTIDADE"), 8, ftInteger},
        {QStringLiteral("numero_lote"), QStringLiteral("L2026-12"), ftString},
        {QStringLiteral("PESO_LIQUIDO"), 20.55, ftFloat},
        {QStringLiteral("PESO_BRUTO"), 20.55, ftFloat}, // net, as the station binds it
        {QStringLiteral("TARA_CAIXA"), 0.8, ftFloat},
        {QStringLiteral("TARA_EMBALAGEM"), 0.0, ftFloat},
        {QStringLiteral("DATA_PRODUCAO"), QDate(2026, 12, 15), ftDate},
        {QStringLiteral("DATA_VALIDADE"), QDate(2027, 3, 15), ftDate},
        {QStringLiteral("numero_caixa"), 123456, ftInteger},
        {QStringLiteral("CODIGO_EMPRESA"), 1, ftInteger},
        {QStringLiteral("ID_IDIOMA"), 14, ftInteger},
        {QStringLiteral("CODIGO_PRODUTO"), 1001, ftInteger},
        {QStringLiteral("NAO_USADO"), QStringLiteral("ignorado"), ftString},
    };
}

// Keeps the order of the vector, so tests can edit a plain vector first and turn it into the list
// the print call works on just before printing.
void preencher(TParametrosEtiquetaList& lista, const std::vector<TParametrosEtiqueta>& parametros)
{
    for (const TParametrosEtiqueta& parametro : parametros)
        lista.Add(parametro.nome, parametro.valor, parametro.tipoDados);
}

// Compared byte for byte with the printed file, so spacing and line ends count. Lines end in \n,
// but the label as a whole ends in \r\n; the tests with templates of their own show that the print
// step adds that last pair. Numbers carry a decimal comma and three decimals (20.55 becomes
// 20,550), and dates are written day/month/year.
const char* const etiqueta203 = "^XA\n"
                                "^CI28\n"
                                "^PW812\n"
                                "^LL609\n"
                                "^FO20,20^GB772,569,3^FS\n"
                                "^FO40,40^A0N,34,34^FDFrigorifico Demonstracao Ltda^FS\n"
                                "^FO40,82^A0N,26,26^FDSIF 1234   Lote L2026-12^FS\n"
                                "^FO40,130^A0N,44,44^FDPICANHA BOVINA RESFRIADA^FS\n"
                                "^FO40,190^A0N,28,28^FDProduto: 1001   Pecas: 8^FS\n"
                                "^FO40,232^A0N,40,40^FDPeso liquido: 20,550 kg^FS\n"
                                "^FO40,282^A0N,28,28^FDPeso bruto: 21,350 kg^FS\n"
                                "^FO40,324^A0N,28,28^FDProducao: 15/12/2026   Validade: 15/03/2027^FS\n"
                                "^FO40,372^A0N,24,24^FDConservar resfriado de 0 a 4 C^FS\n"
                                "^FO90,420^BY3^BCN,110,Y,N,N^FD123456^FS\n"
                                "^XZ\r\n";

// Its two helpers work on either side of the print call: one puts a layout row in place
// beforehand, the other reads the date of last use that a successful print leaves on the row.
class EtiquetaZplTest : public EtiquetaZplFixture
{
protected:
    // A template layout of the test's own.
    static void inserirLayout(int id, const QString& sql, const QString& zpl)
    {
        // The SQL and the ZPL go in as bound values because they contain quotes and colons of
        // their own, such as 'A1' and :PESO, which would break or be taken for parameters inside
        // the statement text. Only layout_etiqueta, the 203 dpi template, is filled, so these
        // layouts suit tests that leave the resolution at 203 dpi.
        TQuery query;
        query.SQL().Add(
            QStringLiteral("insert into vorma_ven.layout_exp (id_layout_exp, descricao, sql, "
                           "layout_etiqueta, novo_layout, ativo) values (:id, 'TESTE', :sql, :zpl, 1, 1)"));
        query.ParamByName(QStringLiteral("id")).AsInteger(id);
        query.ParamByName(QStringLiteral("sql")).AsString(sql);
        query.ParamByName(QStringLiteral("zpl")).AsString(zpl);
        query.ExecSQL();
    }

    static QVariant dataUtilizacao(int id)
    {
        // A null result means the layout has not been stamped as used. Callers test only for null,
        // since the date itself depends on when the test runs.
        return valor(
            QStringLiteral("select data_utilizacao from vorma_ven.layout_exp where id_layout_exp = %1")
                .arg(id));
    }
};

} // namespace

TEST_F(EtiquetaZplTest, boxLabel_station203dpi_fillsTemplateByteExactAndStampsUse)
{
    TParametrosEtiquetaList lista;
    preencher(lista, parametrosCaixa());
    const QString porta = caminho(QStringLiteral("etiqueta.zpl"));

    // Without this precondition, a stamp already present in the demo data would let the last check
    // pass even if printing set nothing.
    ASSERT_TRUE(dataUtilizacao(1).isNull());
    // The two empty arguments are the alternative SQL and the resolution code; left empty, the
    // layout's own SQL and the station's resolution apply.
    EXPECT_TRUE(lista.ImprimirEtiquetaZPL(porta, {}, {}, 1));

    EXPECT_EQ(lerArquivo(porta), QByteArray(etiqueta203));
    EXPECT_FALSE(dataUtilizacao(1).isNull());
}

TEST_F(EtiquetaZplTest, errorLabel_filledFromItsCycleLogRow)
{
    // The row supplies the date with its seconds, the message and the line's id. The label prints
    // the name of the line, which the test does not pass in, so only the id ties the two together.
    exec(QStringLiteral(
        "insert into vorma_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
        "data_criacao, mensagem_erro) values (77, 1, to_date('15/12/2026 08:30:05', "
        "'DD/MM/YYYY HH24:MI:SS'), 'ERROR_0003: Caixa já produzida')"));
    TParametrosEtiquetaList lista;
    // For this layout NUMERO_CAIXA carries the id of the log row, not a box number: 77 selects the
    // row inserted above and comes back both as the record number and as the bar code.
    lista.Add(QStringLiteral("NUMERO_CAIXA"), 77, ftInteger);
    const QString porta = caminho(QStringLiteral("erro.zpl"));

    lista.ImprimirEtiquetaZPL(porta, {}, {}, 3);

    // Decoded from UTF-8 before comparing, because the message contains an accented letter.
    EXPECT_EQ(QString::fromUtf8(lerArquivo(porta)),
              QStringLiteral("^XA\n"
                             "^CI28\n"
                             "^PW812\n"
                             "^LL609\n"
                             "^FO20,20^GB772,569,6^FS\n"
                             "^FO40,40^A0N,90,90^FDCAIXA REJEITADA^FS\n"
                             "^FO40,150^A0N,28,28^FD15/12/2026 08:30:05   DESOSSA - ESTEIRA TORFRESMA^FS\n"
                             "^FO40,200^FB730,4,6,L^A0N,30,30^FDERROR_0003: Caixa já produzida^FS\n"
                             "^FO40,350^A0N,28,28^FDRegistro 77^FS\n"
                             "^FO90,400^BY3^BCN,110,Y,N,N^FD77^FS\n"
                             "^XZ\r\n"));
}

TEST_F(EtiquetaZplTest, resolution_choosesTheTemplateOfItsCode)
{
    // The expected width identifies the template: ^PW is the label width in dots, so the same
    // label is 812 wide at 203 dpi, 1218 (1.5 times) at 300 and 2436 (3 times) at 600.
    struct Caso
    {
        const char* nome;
        const char* resolucaoEstacao; // nullptr: no row for the station
        const char* resolucao;        // the caller's code
        const char* larguraEsperada;
    };
    // The cases share one database and their order matters. The resolution 3 set by the second
    // case is still stored when the third renames the station, so getting 812 there, not 2436,
    // proves that the row of another station is ignored and 203 dpi is the default. In the last
    // case the station says 1 and the caller 2, and 1218 shows that the caller prevails.
    const Caso casos[] = {
        {"station 300 dpi", "2", "", "^PW1218"},
        {"station 600 dpi", "3", "", "^PW2436"},
        {"no station row", nullptr, "", "^PW812"},
        {"caller's code wins", "1", "2", "^PW1218"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        if (caso.resolucaoEstacao)
            exec(QStringLiteral("update vorma_pcp.parametro_balanca set resolucao_impressora_zebra = '%1'")
                     .arg(QLatin1String(caso.resolucaoEstacao)));
        else
            exec(QStringLiteral("update vorma_pcp.parametro_balanca set estacao = 'OUTRA-ESTACAO'"));
        TParametrosEtiquetaList lista;
        preencher(lista, parametrosCaixa());
        // A file for each case, so that a label left by an earlier one cannot satisfy the checks.
        const QString porta = caminho(QLatin1String(caso.nome));

        lista.ImprimirEtiquetaZPL(porta, {}, QLatin1String(caso.resolucao), 1);

        const QByteArray etiqueta = lerArquivo(porta);
        // The line break after the width makes the match exact; without it a longer number
        // beginning with the same digits would pass too.
        EXPECT_TRUE(etiqueta.startsWith(QByteArray("^XA\n^CI28\n") + caso.larguraEsperada + "\n"))
            << etiqueta.left(30).toStdString();
        // Any placeholder left unfilled would still show its opening marks.
        EXPECT_FALSE(etiqueta.contains("<<"));
        EXPECT_TRUE(etiqueta.contains("^FD123456^FS"));
        // Undoes the renaming of the third case. Otherwise the last case would run without a
        // station row and would not show that the caller's code overrides an existing one.
        exec(QStringLiteral("update vorma_pcp.parametro_balanca set estacao = 'DEMO-STATION'"));
    }
}

TEST_F(EtiquetaZplTest, placeholders_exactCaseFoundAnyCaseReplacedAndUnicodeDecoded)
{
    // "Olá€" as UTF-16 code units, low byte first.
    inserirLayout(
        10, QStringLiteral("select :PESO as PESO, 'A1' as LOTE, '4F006C00E100AC20' as NOME from dual"),
        QStringLiteral("^FD<<PESO>>|<<peso>>|<<lote>>|<<UNICODE NOME>>|<<unicode NOME>>|<<NOME>>^FS"));
    // Given in lower case while the SQL asks for :PESO, so the binding must ignore case as well.
    // As a string, 20,5 reaches the label unchanged.
    TParametrosEtiquetaList lista;
    lista.Add(QStringLiteral("peso"), QStringLiteral("20,5"), ftString);
    const QString porta = caminho(QStringLiteral("etiqueta.zpl"));

    // The hexadecimal text decodes in groups of four digits with the bytes swapped: 4F00 is 004F
    // (O), 6C00 is 006C (l), E100 is 00E1 (á) and AC20 is 20AC (€).
    lista.ImprimirEtiquetaZPL(porta, {}, {}, 10);

    // <<lote>> alone is not found with its exact case; <<unicode NOME>> is replaced with
    // <<UNICODE NOME>>, and <<NOME>> by the raw text.
    EXPECT_EQ(QString::fromUtf8(lerArquivo(porta)),
              QStringLiteral("^FD20,5|20,5|<<lote>>|Olá€|Olá€|4F006C00E100AC20^FS\r\n"));
}

TEST_F(EtiquetaZplTest, rows_oneLabelAndOneUseStampPerRow)
{
    // ATE sets how many rows the query returns: 0 gives none and 3 gives the rows 1, 2 and 3, in
    // that order because of the order by.
    inserirLayout(11,
                  QStringLiteral("select n as N from (select 1 as n from dual union all select 2 from dual "
                                 "union all select 3 from dual) where n <= :ATE order by n"),
                  QStringLiteral("^XA^FD<<N>>^FS^XZ"));
    ZplPrinterSimulator impressora;
    ASSERT_TRUE(impressora.start()) << impressora.errorString().toStdString();
    const QString porta = QStringLiteral("tcp://127.0.0.1:%1").arg(impressora.port());

    // A query without rows counts as success, yet prints nothing and leaves the layout unstamped.
    TParametrosEtiquetaList nenhuma;
    nenhuma.Add(QStringLiteral("ATE"), 0, ftInteger);
    EXPECT_TRUE(nenhuma.ImprimirEtiquetaZPL(porta, {}, {}, 11));
    EXPECT_TRUE(dataUtilizacao(11).isNull());

    TParametrosEtiquetaList tres;
    tres.Add(QStringLiteral("ATE"), 3, ftInteger);
    EXPECT_TRUE(tres.ImprimirEtiquetaZPL(porta, {}, {}, 11));
    // Labels reach the simulator over a socket, so the test waits for all three before reading the
    // list.
    ASSERT_TRUE(impressora.waitForJobs(3, 5000));
    // Comparing the whole list also proves that the earlier run without rows sent nothing. Each
    // row arrives as a job of its own with its own \r\n.
    EXPECT_EQ(impressora.jobs(),
              (QList<QByteArray>{"^XA^FD1^FS^XZ\r\n", "^XA^FD2^FS^XZ\r\n", "^XA^FD3^FS^XZ\r\n"}));
    EXPECT_FALSE(dataUtilizacao(11).isNull());
}

TEST_F(EtiquetaZplTest, unreachablePrinter_raisesTheConnectionMessage)
{
    TParametrosEtiquetaList lista;
    preencher(lista, parametrosCaixa());
    const QString porta = QStringLiteral("tcp://127.0.0.1:%1").arg(portaLivre());

    try {
        lista.ImprimirEtiquetaZPL(porta, {}, {}, 1);
        // Makes the test fail if no exception is thrown; otherwise the catch block, and the check
        // of the message in it, would be skipped silently.
        ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Problemas ao abrir conexão com a porta ") + porta +
                                   QStringLiteral(" da impressora !"));
    }
    // The stamp follows a successful print only, and the error reaches the caller as an exception
    // alone, with no message shown to the user on the way.
    EXPECT_TRUE(dataUtilizacao(1).isNull());
    EXPECT_TRUE(presenter->messages().empty());
}

TEST(TParametrosEtiquetaListTest, getParam_matchesNamesIgnoringCaseAndTakesTheFirst)
{
    TParametrosEtiquetaList lista;
    // Both forms of Add return the index of the new entry. A name that differs only in case from
    // an existing one is still added, as the second call shows with index 1.
    EXPECT_EQ(lista.Add(new TParametrosEtiqueta{QStringLiteral("numero_caixa"), 1, ftInteger}), 0);
    EXPECT_EQ(lista.Add(QStringLiteral("NUMERO_CAIXA"), 2, ftInteger), 1);
    EXPECT_EQ(lista.Add(QStringLiteral("Descrição"), QStringLiteral("x"), ftString), 2);

    ASSERT_NE(lista.GetParam(QStringLiteral("NUMERO_CAIXA")), nullptr);
    // Two entries match and the value 1 identifies the earlier one, so adding a name again does
    // not override its value.
    EXPECT_EQ(lista.GetParam(QStringLiteral("NUMERO_CAIXA"))->valor, QVariant(1));
    // Matching ignores case for accented letters too, and Params hands back the very entry stored
    // in the list, not a copy.
    EXPECT_EQ(lista.Params(QStringLiteral("DESCRIÇÃO")), lista.Items(2));
    EXPECT_EQ(lista.GetParam(QStringLiteral("PESO")), nullptr);
    EXPECT_EQ(lista.Count(), 3);
}

// One way for the checks to fail. Each case changes as little as possible from a print of layout 1
// that would succeed, so that the expected message can only come from that change.
struct CasoVerificacao
{
    const char* nome;
    const char* preparo; // a statement run first, or nullptr
    // A floating-point id, which lets a case ask for layout 1.5.
    double idLayout;
    const char* sqlAlternativo;
    const char* resolucao;
    // Edits a fresh copy of the standard parameters before they go into the list; left empty, they
    // are used as they are.
    std::function<void(std::vector<TParametrosEtiqueta>&)> parametros; // or empty
    const char* mensagem;
};

// GoogleTest finds this function through the type's namespace, so the two must stay together.
// Without it, a failing case would be reported as a dump of the struct's bytes.
void PrintTo(const CasoVerificacao& caso, std::ostream* os)
{
    *os << caso.nome;
}

class VerificacaoLayoutTest : public EtiquetaZplTest, public ::testing::WithParamInterface<CasoVerificacao>
{
};

TEST_P(VerificacaoLayoutTest, failsWithItsMessageBeforeAnythingIsPrinted)
{
    const CasoVerificacao& caso = GetParam();
    // Several statements may be given, separated by semicolons. The split knows nothing of SQL
    // quoting, so a semicolon inside a string literal would cut a statement in two.
    if (caso.preparo)
        for (const QString& comando :
             QString::fromUtf8(caso.preparo).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            exec(comando);
    std::vector<TParametrosEtiqueta> parametros = parametrosCaixa();
    if (caso.parametros)
        caso.parametros(parametros);
    TParametrosEtiquetaList lista;
    preencher(lista, parametros);
    const QString porta = caminho(QStringLiteral("etiqueta.zpl"));

    try {
        lista.ImprimirEtiquetaZPL(porta, QString::fromUtf8(caso.sqlAlternativo),
                                  QString::fromUtf8(caso.resolucao), caso.idLayout);
        ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8(caso.mensagem));
    }
    // The port is a file here, so its absence shows that the checks finished before the port was
    // opened.
    EXPECT_FALSE(QFile::exists(porta));
    EXPECT_TRUE(dataUtilizacao(1).isNull());
}

// Some cases pin rules that are easy to break. Id 1.5 must not be cut down to the existing layout
// 1, and it is shown with a decimal comma. The layout's own SQL is required even when an
// alternative is passed, but the parameters checked are then those of the alternative. The 300 dpi
// case picks its template through the caller's code, the 600 dpi case through the station's. In
// the wrong-type case only the value changes, so the 3 in its message is the number of ftInteger.
INSTANTIATE_TEST_SUITE_P(
    Mensagens, VerificacaoLayoutTest,
    ::testing::Values(
        CasoVerificacao{"missing layout",
                        nullptr,
                        99,
                        "",
                        "",
                        {},
                        "Layout Etiqueta (99) não localizado. Por favor verifique."},
        CasoVerificacao{"field-list layout",
                        nullptr,
                        2,
                        "",
                        "",
                        {},
                        "Layout Etiqueta (2) não localizado. Por favor verifique."},
        CasoVerificacao{"fractional id",
                        nullptr,
                        1.5,
                        "",
                        "",
                        {},
                        "Layout Etiqueta (1,5) não localizado. Por favor verifique."},
        CasoVerificacao{"blank SQL",
                        "update vorma_ven.layout_exp set sql = '   ' where id_layout_exp = 1",
                        1,
                        "",
                        "",
                        {},
                        "O campo Comando SQL do Layout Etiqueta (1) está vazio. Por favor verifique."},
        CasoVerificacao{"no SQL although an alternative is given",
                        "update vorma_ven.layout_exp set sql = null where id_layout_exp = 1",
                        1,
                        "select 1 as N from dual",
                        "",
                        {},
                        "O campo Comando SQL do Layout Etiqueta (1) está vazio. Por favor verifique."},
        CasoVerificacao{"blank 203 dpi template",
                        "update vorma_ven.layout_exp set layout_etiqueta = '  ' where id_layout_exp = 1",
                        1,
                        "",
                        "",
                        {},
                        "O campo Código ZPL 203 dpi do Layout Etiqueta (1) está vazio. Por favor verifique."},
        CasoVerificacao{
            "no 300 dpi template",
            "update vorma_ven.layout_exp set layout_etiqueta_300dpi = null where id_layout_exp = 1",
            1,
            "",
            "2",
            {},
            "O campo Código ZPL 300 dpi do Layout Etiqueta (1) está vazio. Por favor verifique."},
        CasoVerificacao{
            "no 600 dpi template for the station",
            "update vorma_ven.layout_exp set layout_etiqueta_600dpi = null where id_layout_exp = 1; "
            "update vorma_pcp.parametro_balanca set resolucao_impressora_zebra = '3'",
            1,
            "",
            "",
            {},
            "O campo Código ZPL 600 dpi do Layout Etiqueta (1) está vazio. Por favor verifique."},
        CasoVerificacao{
            "unknown station resolution",
            "update vorma_pcp.parametro_balanca set resolucao_impressora_zebra = '4'",
            1,
            "",
            "",
            {},
            "Resolução da impressora Zebra (4) inválida para o Layout Etiqueta (1). Por favor verifique."},
        CasoVerificacao{
            "null station resolution",
            "update vorma_pcp.parametro_balanca set resolucao_impressora_zebra = null",
            1,
            "",
            "",
            {},
            "Resolução da impressora Zebra () inválida para o Layout Etiqueta (1). Por favor verifique."},
        CasoVerificacao{
            "parameter not declared", nullptr, 1, "", "",
            [](std::vector<TParametrosEtiqueta>& p) {
                // Compares the exact spelling, which works because parametrosCaixa writes this
                // name in upper case; renaming it there would leave the parameter in place and the
                // case would no longer fail as expected.
                std::erase_if(p, [](const TParametrosEtiqueta& e) { return e.nome == "CODIGO_PRODUTO"; });
            },
            "Parâmetro (CODIGO_PRODUTO) informado no SQL do Layout de Etiqueta (1) não previsto na "
            "Rotina de Impressão"},
        CasoVerificacao{
            "parameter of the alternative SQL not declared",
            nullptr,
            1,
            "select :PALETE as PALETE from dual",
            "",
            {},
            "Parâmetro (PALETE) informado no SQL do Layout de Etiqueta (1) não previsto na Rotina de "
            "Impressão"},
        CasoVerificacao{"value of the wrong type", nullptr, 1, "", "",
                        [](std::vector<TParametrosEtiqueta>& p) { p[0].valor = QStringLiteral("oito"); },
                        "Atenção Problemas no parâmetro QUANTIDADE com valor oito e tipo de dados 3"}),
    [](const ::testing::TestParamInfo<CasoVerificacao>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "field-list
        // layout" becomes "field_list_layout". The results must also be unique, so two cases may
        // not differ in punctuation alone.
        std::string nome = info.param.nome;
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold for non-ASCII text.
        std::replace_if(
            nome.begin(), nome.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
            '_');
        return nome;
    });
