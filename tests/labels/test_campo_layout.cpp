/*
 * Checks how a label layout made of records and fields becomes printed bytes. The first test
 * compares the SQL column expressions of single fields; the others store a layout in the demo
 * plant and render it for box 123. Fields become columns of one SELECT, records become lines, and
 * each data row writes those lines again. The bytes go to a print file or, when a Unicode field is
 * present, straight to the port. Failure tests also look at the message shown and the cancellation
 * logged: 02 for no rows, 03 for layout or file errors.
 */
#include "database/TQuery.h"
#include "labels/CampoLayout.h"
#include "runtime/DateText.h"
#include "tests/labels/LayoutCamposFixture.h"

#include <QFileInfo>

namespace {

const QString base = QStringLiteral("data_base");
// The doubled quotes are SQL escapes: the setting makes the comma the decimal sign and the dot the
// group sign. The last parenthesis closes TO_CHAR, so the expected strings continue right after
// it.
const QString nls = QStringLiteral(", 'NLS_NUMERIC_CHARACTERS='',.''')");

// With both flags set, trimming wins over padding: constanteFixaSemEspacos expects TRIM and no
// RPAD. Fixed numbers are trimmed before RPAD, since TO_CHAR puts blanks in front of them. ftDate
// and ftBCD columns give an empty expression. The comparison is exact, down to leading blanks.
TEST(ExpressaoCampoLayoutTest, eachKindOfFieldGivesItsColumnExpression)
{
    struct Caso
    {
        const char* nome;
        TCampoLayout campo;
        TFieldType tipoColuna;
        QString esperada;
    };
    // Mask 990D00, width 10 and suffix 3 are the same in all cases, so the expected aliases start
    // with X3 and the number mask also shows up for dates.
    const auto campo = [](const char* tipo, const char* conteudo, int fixo, int elimina) {
        return TCampoLayout{QLatin1String(tipo),
                            QStringLiteral("990D00"),
                            QStringLiteral("10"),
                            QLatin1String(conteudo),
                            QStringLiteral("3"),
                            fixo,
                            elimina};
    };
    const std::vector<Caso> casos = {
        {"constante", campo("C", "it's", 0, 0), ftUnknown, QStringLiteral("'it''s' AS X3")},
        {"constanteFixa", campo("C", "^FS", 1, 0), ftUnknown, QStringLiteral(" RPAD('^FS', 10) AS X3")},
        {"constanteSemEspacos", campo("C", "^FS", 0, 1), ftUnknown, QStringLiteral(" TRIM('^FS') AS X3")},
        {"constanteFixaSemEspacos", campo("C", "^FS", 1, 1), ftUnknown, QStringLiteral(" TRIM('^FS') AS X3")},
        {"numeroFixo", campo("V", "PESO", 1, 0), ftFloat,
         QStringLiteral(" RPAD(TRIM(TO_CHAR(\"PESO\", '990D00'") + nls + QStringLiteral("), 10) AS X3")},
        {"numeroFixoSemEspacos", campo("V", "PESO", 1, 1), ftInteger,
         QStringLiteral(" TRIM(TO_CHAR(\"PESO\", '990D00'") + nls + QStringLiteral(") AS X3")},
        {"numero", campo("V", "PESO", 0, 0), ftFloat,
         QStringLiteral(" TO_CHAR(\"PESO\", '990D00'") + nls + QStringLiteral(" AS X3")},
        {"numeroSemEspacos", campo("V", "PESO", 0, 1), ftFloat,
         QStringLiteral(" TRIM( TO_CHAR(\"PESO\", '990D00'") + nls + QStringLiteral(") AS X3")},
        {"dataFixa", campo("V", "DIA", 1, 0), ftDateTime,
         QStringLiteral(" RPAD(TO_CHAR(\"DIA\" , '990D00'), 10) AS X3")},
        {"dataFixaSemEspacos", campo("V", "DIA", 1, 1), ftDateTime,
         QStringLiteral(" TRIM(TO_CHAR(\"DIA\" , '990D00')) AS X3")},
        {"data", campo("V", "DIA", 0, 0), ftDateTime, QStringLiteral(" TO_CHAR(\"DIA\" , '990D00') AS X3")},
        {"dataSemEspacos", campo("V", "DIA", 0, 1), ftDateTime,
         QStringLiteral(" TRIM( TO_CHAR(\"DIA\" , '990D00')) AS X3")},
        {"textoFixo", campo("V", "NOME", 1, 0), ftString, QStringLiteral(" RPAD(\"NOME\", 10) AS X3")},
        {"textoSemEspacos", campo("V", "NOME", 0, 1), ftMemo, QStringLiteral(" TRIM(\"NOME\") AS X3")},
        {"texto", campo("V", "NOME", 0, 0), ftString, QStringLiteral(" \"NOME\" AS X3")},
        {"unicode", campo("U", "NOME", 0, 0), ftString, QStringLiteral(" \"NOME\" AS X3UNICODE")},
        {"dataSemHora", campo("V", "DIA", 0, 0), ftDate, QString()},
        {"bcd", campo("V", "PESO", 0, 0), ftBCD, QString()},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(ExpressaoCampoLayout(caso.campo, caso.tipoColuna), caso.esperada) << caso.nome;
}

class CampoLayoutTest : public LayoutCamposFixture
{
protected:
    // Renders layout id for the box; the print file's bytes (its path in `arquivo`).
    std::string renderizar(int id, const TEtiqueta& e, bool esperado = true)
    {
        TQuery layout;
        layout.SQL().Add(QStringLiteral("SELECT L.ID_LAYOUT_EXP, L.DESCRICAO, L.SQL, L.ATIVO "
                                        "FROM VORMA_VEN.LAYOUT_EXP L WHERE L.ID_LAYOUT_EXP = %1")
                             .arg(id));
        layout.Open();
        impressa = RenderizarLayoutCampos(e, base, estado, layout, id, arquivo);
        EXPECT_EQ(impressa, esperado);
        // Without a path there is no file to read, and the result is an empty string.
        return arquivo.isEmpty() ? std::string() : ler(arquivo).toStdString();
    }

    QString arquivo;
    bool impressa = false;
};

TEST_F(CampoLayoutTest, threeConstants_oneSelectColumnPerFieldAndOneLine)
{
    TQuery linhas;
    linhas.SQL().Add(
        QStringLiteral("SELECT 1 ORDEM_REGISTRO, 'C' TIPO, NULL FORMATO, NULL TAMANHO, '^XA' CONTEUDO, 0 "
                       "FIXO, 0 ELIMINA_ESPACO_VAZIO "
                       "FROM DUAL UNION ALL SELECT 1, 'C', NULL, NULL, '^FO50,50', 0, 0 FROM DUAL "
                       "UNION ALL SELECT 1, 'C', NULL, NULL, '^XZ', 0, 0 FROM DUAL"));
    linhas.Open();
    TQuery dados;
    QString lista;
    for (linhas.First(); !linhas.Eof(); linhas.Next())
        MontarCampoLayout(linhas, dados, lista, estado);
    // The 1 in X1 follows ORDEM_REGISTRO and not the field's position, so the three columns of
    // record 1 share one alias. The first call adds SELECT, the later ones a comma, a blank and a
    // carriage return.
    EXPECT_EQ(lista, QStringLiteral("SELECT '^XA' AS X1, \r'^FO50,50' AS X1, \r'^XZ' AS X1"));
    EXPECT_FALSE(estado.Impressaodll);

    layout(50, QStringLiteral("SELECT 1 A FROM DUAL"));
    registro(50, 1);
    campos(50, 1, {{"C", "^XA"}, {"C", "^FO50,50"}, {"C", "^XZ"}});
    EXPECT_EQ(renderizar(50, Caixa()), "^XA^FO50,50^XZ\r\n");
    EXPECT_EQ(QFileInfo(arquivo).fileName(), QStringLiteral("etiqueta_123"));
    EXPECT_EQ(QFileInfo(arquivo).absolutePath(), pastaImpressao());
    EXPECT_TRUE(mensagens().empty());
}

TEST_F(CampoLayoutTest, recordsAreLinesAndEveryDataRowWritesItsOwnLines)
{
    layout(51, QStringLiteral("SELECT 'A' NOME FROM DUAL UNION ALL SELECT 'B' FROM DUAL"));
    registro(51, 1);
    registro(51, 2);
    campos(51, 1, {{"C", "^FD"}, {"V", "NOME"}});
    campos(51, 2, {{"C", "^XZ"}});
    // Rows are the outer loop: row A writes records 1 and 2, then row B does the same, which makes
    // four lines.
    EXPECT_EQ(renderizar(51, Caixa()), "^FDA\r\n^XZ\r\n^FDB\r\n^XZ\r\n");
}

TEST_F(CampoLayoutTest, fixedWidthTextIsPaddedAndTheLineTrimmed)
{
    layout(52, QStringLiteral("SELECT 'ABC' NOME FROM DUAL"));
    registro(52, 1, 1);
    registro(52, 2, 1);
    campos(52, 1, {{"V", "NOME", {}, 10}, {"C", "|", {}, 1}});
    campos(52, 2, {{"C", "  >", {}, 3}, {"V", "NOME", {}, 10}});
    // ABC padded to 10 carries seven blanks, which stay because the bar follows them. The second
    // line is first joined as two blanks, >, ABC and seven blanks; trimming the finished line at
    // both ends leaves >ABC.
    EXPECT_EQ(renderizar(52, Caixa()), "ABC       |\r\n>ABC\r\n");
}

TEST_F(CampoLayoutTest, numberMaskUsesTheCommaAndKeepsLeadingBlanksUnlessTrimmed)
{
    layout(53, QStringLiteral("SELECT :PESO PESO FROM DUAL"));
    registro(53, 1);
    registro(53, 2);
    campos(53, 1, {{"C", "P:"}, {"V", "PESO", QStringLiteral("999G990D00")}});
    campos(53, 2, {{"C", "P:"}, {"V", "PESO", QStringLiteral("999G990D00"), 0, 1}});
    TEtiqueta e = Caixa();
    e.pesoLiquido = 12.5;
    // The mask yields 11 characters, its ten plus one for the sign, so 12,50 gets six blanks in
    // front. The P: keeps them inside the line, where a trim of the line ends cannot reach them.
    // In record 2, elimina = 1 trims the field itself.
    EXPECT_EQ(renderizar(53, e), "P:      12,50\r\nP:12,50\r\n");
}

TEST_F(CampoLayoutTest, printFileIsWrittenInTheStationsCodePage)
{
    layout(64, QStringLiteral("SELECT 'Peça' NOME FROM DUAL"));
    registro(64, 1);
    campos(64, 1, {{"V", "NOME"}, {"C", " €5"}});
    // E7 and 80 are ç and € in Windows-1252. The literal is split after each escape because a and
    // 5 are hexadecimal digits and would be read as part of it.
    EXPECT_EQ(renderizar(64, Caixa()), "Pe\xE7"
                                       "a \x80"
                                       "5\r\n");
}

TEST_F(CampoLayoutTest, dateColumnIsFormattedByItsMask)
{
    exec(QStringLiteral(
        "insert into vorma_pec.registro_abate (id_registro_abate, codigo_empresa, data_abate, cracha) "
        "values (7001, 1, to_date('03/02/2026', 'DD/MM/YYYY'), '7001')"));
    // Reading a stored row gives the column a date type, which selects the date form of TO_CHAR.
    layout(54, QStringLiteral(
                   "SELECT data_abate ABATE FROM vorma_pec.registro_abate WHERE id_registro_abate = 7001"));
    registro(54, 1);
    campos(54, 1, {{"C", "Abate "}, {"V", "ABATE", QStringLiteral("DD/MM/YYYY")}});
    EXPECT_EQ(renderizar(54, Caixa()), "Abate 03/02/2026\r\n");
}

TEST_F(CampoLayoutTest, emptyFieldListWritesOneEmptyLinePerRow)
{
    // Layout 55 gets no records. That is not an error: each of the two rows still writes its line
    // end.
    layout(55, QStringLiteral("SELECT 1 A FROM DUAL UNION ALL SELECT 2 FROM DUAL"));
    EXPECT_EQ(renderizar(55, Caixa()), "\r\n\r\n");
}

// A single U field changes the route of the whole label: the constants of records 1 and 3 go to
// the port with it, and the call still counts as printed.
TEST_F(CampoLayoutTest, unicodeField_sendsTheWholeLabelToThePortAndMakesNoFile)
{
    // "Olá" as hexadecimal UTF-16, low byte first.
    layout(56, QStringLiteral("SELECT '4F006C00E100' TEXTO FROM DUAL"));
    registro(56, 1);
    registro(56, 2);
    registro(56, 3);
    campos(56, 1, {{"C", "^XA"}, {"C", "^FD"}});
    campos(56, 2, {{"U", "TEXTO"}});
    campos(56, 3, {{"C", "^FS"}, {"C", "^XZ"}});
    renderizar(56, Caixa());
    EXPECT_TRUE(estado.Impressaodll);
    // The three records are joined without line ends between them, with one CR LF at the end, and
    // the text arrives as UTF-8: 4F00 is O, 6C00 is l and E100 is á.
    EXPECT_EQ(ler(porta()), QStringLiteral("^XA^FDOlá^FS^XZ\r\n").toUtf8());
    EXPECT_TRUE(arquivosImpressao().isEmpty());
}

TEST_F(CampoLayoutTest, unicodeField_unreachablePortIsNotPrintedAndNotReported)
{
    layout(57, QStringLiteral("SELECT '4100' TEXTO FROM DUAL"));
    registro(57, 1);
    campos(57, 1, {{"U", "TEXTO"}});
    TEtiqueta e = Caixa();
    // The folder sem does not exist, so the file that stands for the port cannot be created.
    // Unlike a file name clash, this failure shows up just in the returned false.
    e.portaImpressora = saida.filePath(QStringLiteral("sem/pasta"));
    renderizar(57, e, false);
    EXPECT_TRUE(mensagens().empty());
    EXPECT_TRUE(cancelamentos().isEmpty());
}

TEST_F(CampoLayoutTest, takenFileName_getsTheDateTimeSuffix)
{
    // If printing used another folder, the file made below would not occupy the name, so the test
    // stops here.
    ASSERT_EQ(PastaArquivoImpressao(), pastaImpressao());
    const QString primeiro = pastaImpressao() + QStringLiteral("/etiqueta_123");
    QFile(primeiro).open(QIODevice::WriteOnly);
    layout(58, QStringLiteral("SELECT 1 A FROM DUAL"));
    registro(58, 1);
    campos(58, 1, {{"C", "^XA^XZ"}});
    const TDateTime antes = Now();
    EXPECT_EQ(renderizar(58, Caixa()), "^XA^XZ\r\n");
    const QString sufixo = QFileInfo(arquivo).fileName().mid(QStringLiteral("etiqueta_123").size());
    // The clock may pass into the next second during rendering, so the time before or after the
    // call may match.
    EXPECT_TRUE(sufixo == FormatDateTime(QStringLiteral("DDMMYY_HH_NN_SS"), antes) ||
                sufixo == FormatDateTime(QStringLiteral("DDMMYY_HH_NN_SS"), Now()))
        << sufixo.toStdString();
    EXPECT_TRUE(ler(primeiro).isEmpty());
}

TEST_F(CampoLayoutTest, everyFileNameTaken_failsAndCancelsWithTheFileName)
{
    ASSERT_EQ(PastaArquivoImpressao(), pastaImpressao());
    const QString nome = pastaImpressao() + QStringLiteral("/etiqueta_123");
    QFile(nome).open(QIODevice::WriteOnly);
    // Every date-time suffix of the next seconds is taken too.
    const TDateTime agora = Now();
    // A TDateTime counts days, so segundo / 86400.0 adds seconds. The names of the current second
    // and the next four are taken, and both calls below have to run within that time to find no
    // free one.
    for (int segundo = 0; segundo < 5; ++segundo)
        QFile(nome + FormatDateTime(QStringLiteral("DDMMYY_HH_NN_SS"), agora + segundo / 86400.0))
            .open(QIODevice::WriteOnly);
    layout(59, QStringLiteral("SELECT 1 A FROM DUAL"));
    QFile outro;
    EXPECT_EQ(CriarArquivoImpressao(pastaImpressao(), QStringLiteral("123"), outro), QString());

    renderizar(59, Caixa(), false);
    // The message names the plain path, not the one with the suffix.
    const QString esperada =
        QStringLiteral("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r59 - TESTE 59!"
                       "\r\rArquivo de impressão \"") +
        nome + QStringLiteral("\" já existe!");
    EXPECT_EQ(mensagens(), std::vector<QString>{esperada});
    EXPECT_EQ(cancelamentos(), QStringLiteral("03-") + esperada);
}

TEST_F(CampoLayoutTest, noRows_listsTheParametersCancelsWith02AndWritesNoFile)
{
    // 1 = 0 leaves the query without rows while its parameters still have values for the message
    // to list: 123 is the box number and 6 its pieces.
    layout(60, QStringLiteral("SELECT :NUMERO_CAIXA N, :QUANTIDADE Q FROM DUAL WHERE 1 = 0"));
    registro(60, 1);
    campos(60, 1, {{"V", "N"}});
    renderizar(60, Caixa(), false);
    const QString esperada =
        QStringLiteral("Etiqueta não impressa, faça a pesagem novamente.Layout (60) ! Parametros: "
                       "NUMERO_CAIXA = 123\rQUANTIDADE = 6\rTotal parametros: 2");
    EXPECT_EQ(mensagens(), std::vector<QString>{esperada});
    ASSERT_EQ(presenter->messages().size(), 1u);
    EXPECT_EQ(presenter->messages()[0].request.fontSize, 20);
    EXPECT_TRUE(presenter->messages()[0].request.errorSound);
    EXPECT_EQ(cancelamentos(), QStringLiteral("02-") + esperada);
    EXPECT_TRUE(arquivosImpressao().isEmpty());
}

TEST_F(CampoLayoutTest, fieldOfAMissingColumn_showsTheLayoutErrorAndCancelsWith03)
{
    layout(61, QStringLiteral("SELECT 1 A FROM DUAL"));
    registro(61, 1);
    // A V field needs the type of its column to build its expression. The layout's SQL returns
    // just A, so looking up SUMIDA fails.
    campos(61, 1, {{"V", "SUMIDA"}});
    renderizar(61, Caixa(), false);
    const QString esperada =
        QStringLiteral("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r61 - TESTE 61!"
                       "\r\rField 'SUMIDA' not found");
    EXPECT_EQ(mensagens(), std::vector<QString>{esperada});
    EXPECT_EQ(presenter->messages()[0].request.fontSize, 9);
    EXPECT_EQ(cancelamentos(), QStringLiteral("03-") + esperada);
}

TEST_F(CampoLayoutTest, inactiveLayout_isToldOnceAndCancelsWith03)
{
    // The last argument sets ativo to 0. The record and its field are valid, so the flag alone
    // stops the label.
    layout(62, QStringLiteral("SELECT 1 A FROM DUAL"), QStringLiteral("0"), QStringLiteral("0"));
    registro(62, 1);
    campos(62, 1, {{"C", "^XA^XZ"}});
    renderizar(62, Caixa(), false);
    const QString esperada =
        QStringLiteral("O Layout Informado(62) encontra-se inativo! Por favor, verifique!");
    EXPECT_EQ(mensagens(), std::vector<QString>{esperada});
    EXPECT_EQ(presenter->messages()[0].request.fontSize, 20);
    EXPECT_EQ(cancelamentos(), QStringLiteral("03-") + esperada);
    EXPECT_TRUE(arquivosImpressao().isEmpty());
}

TEST_F(CampoLayoutTest, fixedSql_replacesTheLayoutsSql)
{
    layout(63, QStringLiteral("SELECT 'LAYOUT' NOME FROM DUAL"));
    registro(63, 1);
    campos(63, 1, {{"V", "NOME"}});
    TEtiqueta e = Caixa();
    // Parameters are bound in the replacement too, so :CODIGO_PRODUTO becomes 1001, while layout
    // 63 still supplies the field list. Had the layout's own SQL run, the output would be LAYOUT.
    e.sqlFixaImpressao = QStringLiteral("  SELECT :CODIGO_PRODUTO NOME FROM DUAL  ");
    EXPECT_EQ(renderizar(63, e), "1001\r\n");
}

} // namespace
