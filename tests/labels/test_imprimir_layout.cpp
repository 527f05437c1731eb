/*
 * Drives ImprimirLayoutEtiqueta from database rows to the printed bytes and checks both the output
 * and the traces a run leaves behind. A typical test inserts a layout with its records and fields,
 * takes a sample label from Caixa(), sets the layout id and prints, then reads the port's file
 * back. The estado object, the shown messages and the recorded cancellations belong to the
 * fixture, so one run's results are read from there after the call. Later fixtures add a CUPS
 * server with a simulated printer, to compare the spooler and the canvas with plain ports, and
 * slaughter records that printing has to mark.
 */
#include "labels/CampoLayout.h"
#include "labels/ImprimirLayout.h"
#include "labels/MapaPortas.h"
#include "labels/ParametrosLayout.h"
#include "labels/Spool.h"
#include "labels/TEstadoEtiqueta.h"
#include "tests/labels/LayoutCamposFixture.h"
#include "tests/labels/TerminalSerial.h"
#include "tests/support/CupsServerFixture.h"
#include "tests/support/PastaCorrente.h"
#include "tools/zpl_printer/ZplPrinterSimulator.h"

#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString base = QStringLiteral("data_base");

class ImprimirLayoutTest : public LayoutCamposFixture
{
protected:
    // Hands the fixture's own estado to the run, so flags such as etiquetaImpressa and
    // disparaSomErro can be checked afterwards. They also stay set between two calls in one test,
    // which is why some tests assign them before printing.
    bool imprimir(TEtiqueta& e, bool secundario = false)
    {
        return ImprimirLayoutEtiqueta(e, base, estado, secundario);
    }

    // The default port is an ordinary file path, so reading it back gives the exact bytes that
    // were sent. When nothing was printed the result is an empty string, which the undeclared-name
    // test relies on.
    std::string impresso() const { return ler(porta()).toStdString(); }

    // Tells a failure that keeps the box from one that cancels it: the count is 1 only while the
    // row is still in lote_entrada.
    static bool caixaExiste()
    {
        return valor(
                   QStringLiteral("select count(*) from vorma_pcp.lote_entrada where id_lote_entrada = 9001"))
                   .toInt() == 1;
    }
};

TEST_F(ImprimirLayoutTest, demoFieldList_printsTheJoinedLinesStampsTheLayoutAndDeletesTheFile)
{
    TEtiqueta e = Caixa();
    e.idLayoutImpressao = 2;
    EXPECT_TRUE(imprimir(e));
    EXPECT_TRUE(estado.etiquetaImpressa);
    const std::string texto = impresso();
    // rfind with position 0 can match only at the start, so this is a prefix check that does not
    // search the rest of the text.
    EXPECT_EQ(texto.rfind("^XA^CI28^PW812^LL609^FO40,40^A0N,34,34^FD", 0), 0u) << texto;
    EXPECT_NE(texto.find("^FO40,212^A0N,40,40^FDPeso liquido: 20,000 kg"), std::string::npos) << texto;
    EXPECT_NE(texto.find("^FD123^FS^XZ\r\n"), std::string::npos) << texto;
    // The first line feed is also the last character, so the layout's records reach the port
    // joined into one line with a single line end.
    EXPECT_EQ(texto.find('\n'), texto.size() - 1);
    // Printing writes the date of use into the layout's own row; a null here would mean that the
    // run left the layout unstamped.
    EXPECT_FALSE(
        valor(QStringLiteral("select data_utilizacao from vorma_ven.layout_exp where id_layout_exp = 2"))
            .isNull());
    EXPECT_TRUE(arquivosImpressao().isEmpty());
    EXPECT_TRUE(mensagens().empty());
    EXPECT_TRUE(caixaExiste());
}

TEST_F(ImprimirLayoutTest, nullNovoLayout_isAFieldList)
{
    // The third argument goes in as SQL text for the column that tells the kinds apart: NULL gives
    // a field list, while the template tests below pass 1.
    layout(70, QStringLiteral("SELECT 1 A FROM DUAL"), QStringLiteral("NULL"));
    registro(70, 1);
    registro(70, 2);
    campos(70, 1, {{"C", "^XA"}});
    campos(70, 2, {{"C", "^XZ"}});
    TEtiqueta e = Caixa();
    e.idLayoutImpressao = 70;
    EXPECT_TRUE(imprimir(e));
    // Two records, one line: "^XA" and "^XZ" are joined with nothing between them, and the line
    // end comes once, after the last.
    EXPECT_EQ(impresso(), "^XA^XZ\r\n");
}

TEST_F(ImprimirLayoutTest, sqlUsingPesoAndPesoLiquido_getsBothFromTheNetWeight)
{
    // The two names differ in case and in wording on purpose. Both must be recognised and filled
    // from the same label value.
    layout(71, QStringLiteral("SELECT :PESO A, :peso_liquido B FROM DUAL"));
    registro(71, 1);
    // A "C" entry is printed as it stands and a "V" entry prints the named column of the layout's
    // query. The mask 90D0 writes the decimal separator of the session, hence the comma in 12,5.
    campos(71, 1,
           {{"V", "A", QStringLiteral("90D0"), 0, 1}, {"C", "|"}, {"V", "B", QStringLiteral("90D0"), 0, 1}});
    TEtiqueta e = Caixa();
    e.idLayoutImpressao = 71;
    e.pesoLiquido = 12.5;
    // The gross weight differs from the net weight, so a parameter filled from the wrong one would
    // print 13 and not 12,5.
    e.pesoBruto = 13;
    EXPECT_TRUE(imprimir(e));
    EXPECT_EQ(impresso(), "12,5|12,5\r\n");

    // LOTE is asked for but does not come back: names the routine has no standard value for are
    // left out, not returned as null. The names returned are in upper case, whatever the case they
    // were asked in.
    const QList<TParametroLayout> modelo = ParametrosPadraoLayout(
        {QStringLiteral("PESO"), QStringLiteral("peso_liquido"), QStringLiteral("LOTE")}, TTipoLayout::Modelo,
        e, estado);
    ASSERT_EQ(modelo.size(), 2);
    EXPECT_EQ(modelo[0].nome, QStringLiteral("PESO"));
    EXPECT_EQ(modelo[1].nome, QStringLiteral("PESO_LIQUIDO"));
    for (const TParametroLayout& p : modelo) {
        EXPECT_EQ(p.tipo, ftFloat);
        // 12.5 has an exact binary form, so comparing doubles with == is reliable here.
        EXPECT_EQ(p.valor.toDouble(), 12.5);
    }
}

TEST_F(ImprimirLayoutTest, standardParameters_followTheLayoutKindAndTheLabel)
{
    // The order asked for here is not the order returned. The expected texts below start with
    // MAQUINA, so they also pin the routine's own order.
    const QStringList nomes = {
        QStringLiteral("DATA"),           QStringLiteral("DATA_VALIDADE"),        QStringLiteral("EMPRESA"),
        QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("QUANTIDADE_ETIQUETAS"), QStringLiteral("MAQUINA")};
    TEtiqueta e = Caixa();
    // With no production line the company comes from the label's codigoEmpresa, 7. The line's
    // company is tested further down.
    e.idLinhaProducao = 0;
    e.codigoEmpresa = 7.0;
    estado.quantidadeEtiquetasInternas = 5;
    // Flattens the parameters to "NAME:type=value" joined by spaces, so one comparison covers
    // which names came back, their order, their field type number and their value.
    const auto resumo = [&](TTipoLayout tipo) {
        QStringList itens;
        for (const TParametroLayout& p : ParametrosPadraoLayout(nomes, tipo, e, estado))
            itens.append(QStringLiteral("%1:%2=%3").arg(p.nome).arg(int(p.tipo)).arg(p.valor.toString()));
        return itens.join(u' ').toStdString();
    };
    const QString validade = QVariant(DateTimeToQDateTime(e.dataValidade)).toString();
    // The expected machine id is looked up by station name, not written as a number, so the test
    // does not depend on the id the demo data gives it.
    const QString maquina =
        valor(QStringLiteral("select id_parametro_balanca from vorma_pcp.parametro_balanca "
                             "where upper(estacao) = 'DEMO-STATION'"))
            .toString();
    ASSERT_FALSE(maquina.isEmpty());
    const QString producao = QVariant(DateTimeToQDateTime(e.dataProducao)).toString();

    // A field list gets no DATA, and its expiry date has type 9 where a template gets 11.
    // QUANTIDADE_ETIQUETAS is missing from both kinds while the label is not an internal one.
    EXPECT_EQ(resumo(TTipoLayout::Campos),
              QStringLiteral("MAQUINA:1=%1 DATA_VALIDADE:9=%2 CODIGO_EMPRESA:6=7 EMPRESA:6=7")
                  .arg(maquina, validade)
                  .toStdString());
    EXPECT_EQ(resumo(TTipoLayout::Modelo),
              QStringLiteral("MAQUINA:1=%1 DATA:11=%2 DATA_VALIDADE:11=%3 CODIGO_EMPRESA:6=7 EMPRESA:6=7")
                  .arg(maquina, producao, validade)
                  .toStdString());
    // On an internal label EMPRESA changes from the number 7 to the text 1001, and
    // QUANTIDADE_ETIQUETAS appears with the 5 set in estado. CODIGO_EMPRESA stays 7.
    e.etiquetaInterna = true;
    EXPECT_EQ(resumo(TTipoLayout::Modelo),
              QStringLiteral("MAQUINA:1=%1 DATA:11=%2 DATA_VALIDADE:11=%3 "
                             "CODIGO_EMPRESA:6=7 EMPRESA:1=1001 QUANTIDADE_ETIQUETAS:3=5")
                  .arg(maquina, producao, validade)
                  .toStdString());

    // The line's company; a field list falls back to the record's when the line has none.
    e.idLinhaProducao = 4;
    const QString daLinha = valor(QStringLiteral("select codigo_empresa from vorma_pcp.linha_producao "
                                                 "where id_linha_producao = 4"))
                                .toString();
    EXPECT_EQ(ParametrosPadraoLayout({QStringLiteral("codigo_empresa")}, TTipoLayout::Campos, e, estado)[0]
                  .valor.toString(),
              daLinha);
    e.idLinhaProducao = 999;
    EXPECT_EQ(ParametrosPadraoLayout({QStringLiteral("codigo_empresa")}, TTipoLayout::Campos, e, estado)[0]
                  .valor.toString(),
              QStringLiteral("7"));
    EXPECT_TRUE(ParametrosPadraoLayout({QStringLiteral("codigo_empresa")}, TTipoLayout::Modelo, e, estado)[0]
                    .valor.isNull());
}

TEST_F(ImprimirLayoutTest, fieldListExpiryDate_isBoundWithoutTheTime)
{
    layout(72, QStringLiteral("SELECT to_char(:DATA_VALIDADE, 'DD/MM/YYYY HH24:MI') V FROM DUAL"));
    registro(72, 1);
    campos(72, 1, {{"V", "V"}});
    TEtiqueta e = Caixa();
    e.idLayoutImpressao = 72;
    // A date is a count of days, so adding 0.75 means 18:00. The SQL prints hours and minutes, and
    // 00:00 in the result shows that the time was dropped before the value was bound.
    e.dataValidade = EncodeDate(2027, 3, 14) + 0.75;
    EXPECT_TRUE(imprimir(e));
    EXPECT_EQ(impresso(), "14/03/2027 00:00\r\n");
}

TEST_F(ImprimirLayoutTest, templateWithAnUndeclaredName_showsTheEnginesMessageAndKeepsTheBox)
{
    // NUMERO_CAIXA is known to a template but LOTE is not, so the message must name LOTE. The
    // label is not internal, and the next test shows that an internal one can supply LOTE itself.
    layout(73, QStringLiteral("SELECT :LOTE A FROM DUAL WHERE :NUMERO_CAIXA IS NOT NULL"),
           QStringLiteral("1"));
    TEtiqueta e = Caixa();
    e.idLayoutImpressao = 73;
    // Set to true beforehand, so the false after the call proves that the run itself cleared the
    // flag.
    estado.etiquetaImpressa = true;
    EXPECT_FALSE(imprimir(e));
    EXPECT_FALSE(estado.etiquetaImpressa);
    const QString esperada = QStringLiteral(
        "Parâmetro (LOTE) informado no SQL do Layout de Etiqueta (73) não previsto na Rotina de Impressão");
    EXPECT_EQ(mensagens(), std::vector<QString>{esperada});
    EXPECT_EQ(presenter->messages()[0].request.fontSize, 20);
    EXPECT_TRUE(presenter->messages()[0].request.errorSound);
    // This is an error in the layout, caught before anything is printed: the box stays, no
    // cancellation is recorded and the port gets nothing.
    EXPECT_TRUE(caixaExiste());
    EXPECT_TRUE(cancelamentos().isEmpty());
    EXPECT_TRUE(impresso().empty());
}

TEST_F(ImprimirLayoutTest, templateOnAnInternalLabel_takesTheAdditionalParameters)
{
    layout(74, QStringLiteral("SELECT :LOTE || '/' || :NUMERO_CAIXA A FROM DUAL"), QStringLiteral("1"));
    TQuery adicionais;
    // Each row of the additional query is one parameter, with its name in parametro and its value
    // in valor. The lower-case 'lote' has to match :LOTE in the layout.
    adicionais.SQL().Add(QStringLiteral("SELECT 'lote' parametro, 'L-77' valor FROM DUAL"));
    adicionais.Open();
    TEtiqueta e = Caixa();
    e.idLayoutImpressao = 74;
    e.etiquetaInterna = true;
    // The label holds only a pointer to the query, so the query has to stay alive until printing
    // ends.
    e.Q_ParametrosAdicionais = &adicionais;
    EXPECT_TRUE(imprimir(e));
    EXPECT_TRUE(estado.etiquetaImpressa);
    EXPECT_EQ(impresso(), "^XA^FDL-77/123^XZ\r\n");
    EXPECT_TRUE(mensagens().empty());
}

TEST_F(ImprimirLayoutTest, templateWithAFixedSql_getsTheParametersThatSqlUses)
{
    // The layout's own SQL would print the box number 123. Seeing 1001-6 proves that the fixed SQL
    // was run in its place, and that its parameters were collected from its own text, since the
    // layout's SQL names neither of them.
    layout(78, QStringLiteral("SELECT :NUMERO_CAIXA A FROM DUAL"), QStringLiteral("1"));
    TEtiqueta e = Caixa();
    e.idLayoutImpressao = 78;
    e.sqlFixaImpressao = QStringLiteral("SELECT :CODIGO_PRODUTO || '-' || :QUANTIDADE A FROM DUAL");
    EXPECT_TRUE(imprimir(e));
    EXPECT_EQ(impresso(), "^XA^FD1001-6^XZ\r\n");
    EXPECT_TRUE(mensagens().empty());
}

TEST_F(ImprimirLayoutTest, secondaryLayout_belowOneAfterTruncationPrintsNothing)
{
    TEtiqueta e = Caixa();
    e.idLayoutImpressao = 2;
    // 0.9 truncates to 0, which counts as having no secondary layout. The call succeeds without
    // touching the port or the printed flag, and the primary layout 2 is not used in its place.
    e.idLayoutImpressaoSecundaria = 0.9;
    estado.etiquetaImpressa = false;
    EXPECT_TRUE(imprimir(e, true));
    EXPECT_FALSE(estado.etiquetaImpressa);
    EXPECT_FALSE(QFileInfo::exists(porta()));

    // 2.5 passes the check for at least 1, but the search uses the untruncated value. Layout 2
    // exists and is still not taken, and the message shows 2,5.
    e.idLayoutImpressaoSecundaria = 2.5;
    EXPECT_THROW(imprimir(e, true), EAbortEtiqueta);
    EXPECT_EQ(mensagens(),
              std::vector<QString>{QStringLiteral("Verifique a existência do Layout Informado(2,5)!")});
}

TEST_F(ImprimirLayoutTest, missingLayout_isToldAndEndsTheRunWithoutCancel)
{
    TEtiqueta e = Caixa();
    e.idLayoutImpressao = 404;
    // A missing layout ends in an exception, not in a false result, so callers have to handle
    // both. The box is kept, unlike after a rendering or port failure.
    EXPECT_THROW(imprimir(e), EAbortEtiqueta);
    EXPECT_EQ(mensagens(),
              std::vector<QString>{QStringLiteral("Verifique a existência do Layout Informado(404)!")});
    EXPECT_EQ(presenter->messages()[0].request.fontSize, 20);
    EXPECT_TRUE(presenter->messages()[0].request.errorSound);
    EXPECT_TRUE(caixaExiste());
}

TEST_F(ImprimirLayoutTest, printFileThatCannotReachThePort_cancelsWith04AndIsDeleted)
{
    layout(75, QStringLiteral("SELECT 1 A FROM DUAL"));
    registro(75, 1);
    campos(75, 1, {{"C", "^XA^XZ"}});
    TEtiqueta e = Caixa();
    e.idLayoutImpressao = 75;
    // A folder exists but cannot be opened for writing, so rendering succeeds and only the last
    // step, sending the file to the port, fails.
    e.portaImpressora = saida.path(); // a folder
    EXPECT_FALSE(imprimir(e));
    EXPECT_FALSE(estado.etiquetaImpressa);
    EXPECT_TRUE(estado.disparaSomErro);
    EXPECT_EQ(mensagens(), std::vector<QString>{QStringLiteral("Problemas ao abrir a porta ") + saida.path() +
                                                QStringLiteral(" da impressora !")});
    // The print file had already been made when the port failed, so the run has to do both: cancel
    // the box with reason 04 and delete the file.
    EXPECT_EQ(cancelamentos(), QStringLiteral("04-Falha na impressão"));
    EXPECT_TRUE(arquivosImpressao().isEmpty());
}

TEST_F(ImprimirLayoutTest, failedRendering_isCancelledThenThePrintOfTheMissingFileToo)
{
    // The condition 1 = 0 returns no row, so there is nothing to render and no print file is made.
    layout(76, QStringLiteral("SELECT 1 A FROM DUAL WHERE 1 = 0"));
    TEtiqueta e = Caixa();
    e.idLayoutImpressao = 76;
    EXPECT_FALSE(imprimir(e));
    // The missing file fails without a message of its own; the box is already gone.
    EXPECT_EQ(mensagens().size(), 1u);
    // Only the code is compared. It is 02, the rendering's reason, even though the print step
    // fails afterwards as well, so the later failure must not replace the first reason.
    EXPECT_EQ(cancelamentos().left(3), QStringLiteral("02-"));
    EXPECT_FALSE(QFileInfo::exists(porta()));
}

TEST_F(ImprimirLayoutTest, unicodeLayout_goesToThePortAndClearsTheFlag)
{
    layout(77, QStringLiteral("SELECT '4100' T FROM DUAL"));
    registro(77, 1);
    // A "U" entry takes its column as hexadecimal text: 4100 is the byte 41 followed by a zero
    // byte, and it comes out as the letter A.
    campos(77, 1, {{"C", "^FD"}, {"U", "T"}});
    TEtiqueta e = Caixa();
    e.idLayoutImpressao = 77;
    EXPECT_TRUE(imprimir(e));
    EXPECT_EQ(impresso(), "^FDA\r\n");
    // The flag lives in the shared estado, so if it stayed set it would still be there for the
    // next label printed with the same object.
    EXPECT_FALSE(estado.Impressaodll);
    EXPECT_TRUE(arquivosImpressao().isEmpty());
    EXPECT_TRUE(cancelamentos().isEmpty());
}

// A station carried over from Windows: its port name, mapped, reaches the printer; unmapped, the
// operator is told its name and no file is made, neither in the working folder nor as a print file.
TEST_F(ImprimirLayoutTest, windowsPortName_mappedPrintsUnmappedFailsWithoutAnyFile)
{
    ZplPrinterSimulator impressora;
    ASSERT_TRUE(impressora.start());
    TMapaPortasImpressora mapa;
    mapa.Inserir(QStringLiteral("LPT1"), QStringLiteral("tcp://127.0.0.1:%1").arg(impressora.port()));
    SetMapaPortasImpressora(mapa);
    // The port map is set for the whole process. The guard puts an empty one back even when an
    // ASSERT leaves the test early, so later tests do not find LPT1 mapped.
    const auto semMapa = qScopeGuard([] { SetMapaPortasImpressora({}); });
    layout(78, QStringLiteral("SELECT 1 A FROM DUAL"));
    registro(78, 1);
    campos(78, 1, {{"C", "^XA^FDcampos^FS^XZ"}});
    // Watches the working folder. On Linux, opening "LPT9" for writing would simply create a file
    // of that name there, and the check at the end would find it.
    PastaCorrente corrente;

    struct Caso
    {
        const char* porta;
        double idLayout; // 1: the demo's template layout; 78: a field list
        bool impressa;
    };
    // The field-list failure cancels the box, so it comes last.
    const Caso casos[] = {{"LPT1", 1, true}, {"LPT1", 78, true}, {"LPT9", 1, false}, {"LPT9", 78, false}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.porta) + " layout " + std::to_string(caso.idLayout));
        // Messages add up in the presenter, so they are cleared to let each case be compared with
        // its own list only.
        presenter->clear();
        EncerrarQuedaImpressora(); // each case is an outage of its own, told once
        TEtiqueta e = Caixa();
        e.portaImpressora = QLatin1String(caso.porta);
        e.idLayoutImpressao = caso.idLayout;
        EXPECT_EQ(imprimir(e), caso.impressa);
        // The operator reads the port name exactly as the station has it, LPT9, and a mapped port
        // must give no message at all.
        const std::vector<QString> esperadas =
            caso.impressa
                ? std::vector<QString>()
                : std::vector<QString>{QStringLiteral("Problemas ao abrir conexão com a porta ") +
                                       QLatin1String(caso.porta) + QStringLiteral(" da impressora !")};
        EXPECT_EQ(mensagens(), esperadas);
        EXPECT_TRUE(arquivosImpressao().isEmpty());
    }
    // Jobs arrive over TCP after the print call has returned, so the test waits for both before
    // looking at them. They come in the order of the cases: first the template, then the field
    // list.
    ASSERT_TRUE(impressora.waitForJobs(2, 5000));
    EXPECT_TRUE(impressora.jobs().value(0).startsWith("^XA")) << impressora.jobs().value(0).toStdString();
    EXPECT_EQ(impressora.jobs().value(1), QByteArray("^XA^FDcampos^FS^XZ\r\n"));
    // Exactly two jobs for four cases, so the unmapped port sent nothing to the printer.
    EXPECT_EQ(impressora.jobs().size(), 2);
    // Two cases failed but there is one cancellation: the template's failure leaves the box alone
    // and only the field list cancels it.
    EXPECT_EQ(cancelamentos(), QStringLiteral("04-Falha na impressão"));
    EXPECT_TRUE(corrente.Conteudo().isEmpty()) << corrente.Conteudo().join(u' ').toStdString();
}

// A link planted where the print file goes, or in place of its folder, is never followed: the file
// it points to is not made, the planted folder gets nothing, and the label still prints from a
// folder nobody else may enter.
TEST_F(ImprimirLayoutTest, plantedLinks_areNotFollowedAndTheLabelStillPrints)
{
    layout(79, QStringLiteral("SELECT 1 A FROM DUAL"));
    registro(79, 1);
    campos(79, 1, {{"C", "^XA^XZ"}});

    enum class Armadilha
    {
        LinkNaPasta,  // the usual folder is ours; the print file's name is a link
        PastaLink,    // the folder's name is a link to another folder
        PastaAberta,  // the folder is open to everybody (mode 0777)
        PastaDeOutro, // the folder belongs to another user (needs root to set up)
    };
    const std::pair<const char*, Armadilha> casos[] = {
        {"link at the print file", Armadilha::LinkNaPasta},
        {"folder is a link", Armadilha::PastaLink},
        {"folder open to all", Armadilha::PastaAberta},
        {"folder of another user", Armadilha::PastaDeOutro},
    };
    for (const auto& [nome, armadilha] : casos) {
        SCOPED_TRACE(nome);
        // Changing a folder's owner needs root, so for other users the case is reported on the
        // console and passed over, while the remaining cases still run.
        if (armadilha == Armadilha::PastaDeOutro && ::geteuid() != 0) {
            std::cout << "[  SKIPPED ] " << nome << ": only root can give a folder to another user\n";
            continue;
        }
        QTemporaryDir raiz;
        // The print folder is looked for as VORMA under TMPDIR, so each case gets a root of its
        // own and sees nothing left by the one before.
        qputenv("TMPDIR", raiz.path().toLocal8Bit());
        const QString usual = raiz.filePath(QStringLiteral("VORMA"));
        const QString alheia = raiz.filePath(QStringLiteral("alheia"));
        const QString alvo = raiz.filePath(QStringLiteral("alvo"));
        // The real folder that receives the trap. When the usual name is itself a link, that is
        // the folder behind it; otherwise it is the usual folder.
        const QString plantada = armadilha == Armadilha::PastaLink ? alheia : usual;
        // Mode 0700 and our own user make the folder acceptable as it is. Each case below then
        // spoils one property, except the first, which leaves the folder good and relies on the
        // link inside it.
        ASSERT_EQ(::mkdir(QFile::encodeName(plantada).constData(), 0700), 0);
        const QByteArray caminhoUsual = QFile::encodeName(usual);
        switch (armadilha) {
        case Armadilha::LinkNaPasta:
            break;
        case Armadilha::PastaLink:
            ASSERT_TRUE(QFile::link(alheia, usual));
            break;
        case Armadilha::PastaAberta:
            // A separate chmod is needed because mkdir's mode is reduced by the umask and would
            // seldom end up as 0777.
            ASSERT_EQ(::chmod(caminhoUsual.constData(), 0777), 0);
            break;
        case Armadilha::PastaDeOutro:
            // The test is running as root at this point, so any id other than 0 makes the folder
            // belong to somebody else.
            ASSERT_EQ(::chown(caminhoUsual.constData(), 65534, 65534), 0);
            break;
        }
        // The link carries the name of box 123's print file and points to a file that does not
        // exist. Opening it for writing in the ordinary way would create alvo, which is what the
        // check below looks for.
        ASSERT_TRUE(QFile::link(alvo, plantada + QStringLiteral("/etiqueta_123")));

        TEtiqueta e = Caixa();
        e.idLayoutImpressao = 79;
        EXPECT_TRUE(imprimir(e));
        EXPECT_EQ(impresso(), "^XA^XZ\r\n");
        // Removes this case's output, so the next case cannot pass by reading an old label.
        QFile::remove(porta());

        EXPECT_FALSE(QFileInfo::exists(alvo));
        // Hidden and System are needed to see everything: QDir counts a link whose target is
        // missing as a system entry and would otherwise leave it out of the list.
        const auto entradas = [](const QString& pasta) {
            return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                         QDir::NoDotAndDotDot);
        };
        // The planted link is still there and is alone: the run neither removed it nor left
        // anything next to it.
        EXPECT_EQ(entradas(plantada), QStringList{QStringLiteral("etiqueta_123")});
        const QString usada = PastaArquivoImpressao();
        // A link at the file's name does not disqualify the folder, so the usual one stays in use.
        // In the other cases the folder itself is refused and a different one is chosen.
        EXPECT_EQ(usada == usual, armadilha == Armadilha::LinkNaPasta) << usada.toStdString();
        EXPECT_EQ(QFileInfo(usada).ownerId(), ::geteuid());
        // Masks out the owner's bits, and the current user's, which are the same person here.
        // Whatever is left would be access for the group or for others, and there must be none.
        EXPECT_EQ(QFile::permissions(usada) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                  QFileDevice::Permissions());
        // The replacement folder is empty again after printing, so the print file was deleted
        // there too.
        if (usada != usual) {
            EXPECT_TRUE(entradas(usada).isEmpty()) << entradas(usada).join(u' ').toStdString();
        }
        EXPECT_TRUE(mensagens().empty());
    }
}

class ImprimirLayoutSpoolTest : public ImprimirLayoutTest
{
protected:
    void SetUp() override
    {
        // The backends run as another user and must reach the server's folder inside ours.
        QFile::setPermissions(temporaria.path(),
                              QFile::permissions(temporaria.path()) | QFile::ExeGroup | QFile::ExeOther);
        // Created here and not as a plain member, because the folder permissions above have to be
        // set before the server starts. A failed ASSERT in SetUp keeps the test body from running.
        cups = std::make_unique<CupsTestServer>();
        ASSERT_TRUE(cups->Pronto()) << cups->LogErros().toStdString();
        ASSERT_TRUE(impressora.start());
        // Two records, so the tests can see whether lines are joined, as on a port, or kept apart,
        // as in the print file.
        layout(80, QStringLiteral("SELECT 1 A FROM DUAL"));
        registro(80, 1);
        registro(80, 2);
        campos(80, 1, {{"C", "^XA"}});
        campos(80, 2, {{"C", "^XZ"}});
    }

    // Stops the server while the temporary folder it works in still exists; the fixture's members
    // are destroyed only after this.
    void TearDown() override { cups.reset(); }

    // The same sample box, but sent through the print spooler to the current printer and not to
    // portaImpressora.
    TEtiqueta Spool() const
    {
        TEtiqueta e = Caixa();
        e.idLayoutImpressao = 80;
        e.usaSpoolImpressora = true;
        return e;
    }

    ZplPrinterSimulator impressora;
    std::unique_ptr<CupsTestServer> cups;
};

TEST_F(ImprimirLayoutSpoolTest, spooler_getsThePrintFileAsItIsOnTheCurrentPrinter)
{
    // A raw queue passes the job on without filtering, and its socket address leads to the
    // simulator, so the bytes that arrive are those that were submitted.
    ASSERT_TRUE(cups->AdicionarFilaRaw(QStringLiteral("ZEBRA_LINHA"),
                                       QStringLiteral("socket://127.0.0.1:%1").arg(impressora.port())));
    SelecionarImpressoraAtual(QStringLiteral("ZEBRA_LINHA"));
    TEtiqueta e = Spool();
    EXPECT_TRUE(imprimir(e));
    ASSERT_TRUE(impressora.waitForJobs(1, 20000)) << cups->LogErros().toStdString();
    // Each record keeps its own line end here. A port would receive "^XA^XZ" on one line, as the
    // NULL-kind layout test shows.
    EXPECT_EQ(impressora.jobs().value(0), QByteArray("^XA\r\n^XZ\r\n"));
    EXPECT_TRUE(mensagens().empty());
    EXPECT_TRUE(arquivosImpressao().isEmpty());
}

TEST_F(ImprimirLayoutSpoolTest, spoolerWithoutPrinter_isToldThroughTheJobAndCancelsWith04)
{
    // No queue is created and no printer is selected, so the run has nowhere to send the job.
    TEtiqueta e = Spool();
    EXPECT_FALSE(imprimir(e));
    ASSERT_EQ(mensagens().size(), 1u);
    EXPECT_TRUE(mensagens()[0].startsWith(QStringLiteral("Impressora Padrão não localizada !")));
    EXPECT_EQ(estado.tamanhoFonteMsg, 9);
    // The text shown to the operator and the one left in estado must be the same. Its font size is
    // 9 here, not the 20 used for layout errors.
    EXPECT_EQ(estado.mensagemSincronizada, mensagens()[0]);
    EXPECT_EQ(cancelamentos(), QStringLiteral("04-Falha na impressão"));
    EXPECT_TRUE(arquivosImpressao().isEmpty());
}

// The text of a page description (a PDF), as pdftotext extracts it.
QString textoPdf(const QByteArray& pdf)
{
    // The two dashes make pdftotext read the PDF from standard input and write the text to
    // standard output. Closing the write channel marks the end of the input, without which it
    // would wait for more. Trimming drops the line and page breaks it adds after the text.
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-"), QStringLiteral("-")});
    if (!pdftotext.waitForStarted(5000))
        return QStringLiteral("(pdftotext did not start)");
    pdftotext.write(pdf);
    pdftotext.closeWriteChannel();
    pdftotext.waitForFinished(15000);
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).trimmed();
}

// A print file is Windows-1252 text: the file, a device and the spooler get its bytes as they
// are, and the canvas draws the same text.
TEST_F(ImprimirLayoutSpoolTest, accentedLabel_reachesEveryPortAsTheSameText)
{
    layout(81, QStringLiteral("SELECT 'ç ã é' T FROM DUAL"));
    registro(81, 1);
    campos(81, 1, {{"C", "^XA^FD"}, {"V", "T"}, {"C", "^FS^XZ"}});
    const QString linha = QStringLiteral("^XA^FDç ã é^FS^XZ");
    // The same label in Windows-1252, one byte per accented letter: E7 is ç, E3 is ã and E9 is é.
    // Each escape is followed by a space or a caret, so it cannot swallow a further hex digit.
    const QByteArray bytes = "^XA^FD\xE7 \xE3 \xE9^FS^XZ";
    ASSERT_TRUE(cups->AdicionarFilaRaw(QStringLiteral("ZEBRA_GENERIC"),
                                       QStringLiteral("socket://127.0.0.1:%1").arg(impressora.port())))
        << cups->LogErros().toStdString();
    SelecionarImpressoraAtual(QStringLiteral("ZEBRA_GENERIC"));
    TerminalSerial terminal;
    ASSERT_TRUE(terminal.Aberto());

    int trabalhos = 0;
    // Returns the next job not yet read. The counter is shared by the spooler and both canvas
    // cases, so they must print and read in the same order. On a timeout it returns empty bytes
    // and leaves the counter alone.
    const auto proximoTrabalho = [&] {
        return impressora.waitForJobs(trabalhos + 1, 20000) ? impressora.jobs().value(trabalhos++)
                                                            : QByteArray();
    };
    struct Caso
    {
        const char* nome;
        QString porta;
        // A function and not a value, because the output exists only after the label has been
        // printed.
        std::function<QByteArray()> recebido;
        QByteArray esperado;
    };
    // A file and a device get the line plus CR LF, while the spooler case expects the line without
    // it. The canvas cases receive a PDF, so its extracted text is compared as UTF-8 with the
    // Unicode line.
    const std::vector<Caso> casos = {
        {"file", porta(), [&] { return ler(porta()); }, bytes + "\r\n"},
        {"pseudo-terminal", terminal.Dispositivo(), [&] { return terminal.Ler(bytes.size() + 2); },
         bytes + "\r\n"},
        {"spooler", QStringLiteral("GENERIC"), proximoTrabalho, bytes},
        {"canvas TSPRN", QStringLiteral("TSPRN"), [&] { return textoPdf(proximoTrabalho()).toUtf8(); },
         linha.toUtf8()},
        {"canvas PRN", QStringLiteral("PRN"), [&] { return textoPdf(proximoTrabalho()).toUtf8(); },
         linha.toUtf8()},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TEtiqueta e = Caixa();
        e.idLayoutImpressao = 81;
        e.portaImpressora = caso.porta;
        EXPECT_TRUE(imprimir(e));
        EXPECT_EQ(caso.recebido(), caso.esperado) << cups->LogErros().toStdString();
    }
    EXPECT_TRUE(mensagens().empty());
    EXPECT_TRUE(cancelamentos().isEmpty());
}

class RegistroAbateTest : public ImprimirLayoutTest
{
protected:
    // Only 8001 should match the badge used in the tests. 8002 has another badge, 8003 another day
    // and 8004 another company, so a forgotten condition shows up as an extra marked record.
    RegistroAbateTest()
    {
        // Badge 5501 on 10/03/2026 for company 1; the others differ in one key each.
        exec(QStringLiteral("insert into vorma_pec.registro_abate (id_registro_abate, codigo_empresa, "
                            "data_abate, cracha, imprimiu) "
                            "values (8001, 1, to_date('10/03/2026', 'DD/MM/YYYY'), '550199', 0)"));
        exec(QStringLiteral("insert into vorma_pec.registro_abate (id_registro_abate, codigo_empresa, "
                            "data_abate, cracha, imprimiu) "
                            "values (8002, 1, to_date('10/03/2026', 'DD/MM/YYYY'), '550288', 0)"));
        exec(QStringLiteral("insert into vorma_pec.registro_abate (id_registro_abate, codigo_empresa, "
                            "data_abate, cracha, imprimiu) "
                            "values (8003, 1, to_date('11/03/2026', 'DD/MM/YYYY'), '550199', 0)"));
        exec(QStringLiteral("insert into vorma_pec.registro_abate (id_registro_abate, codigo_empresa, "
                            "data_abate, cracha, imprimiu) "
                            "values (8004, 2, to_date('10/03/2026', 'DD/MM/YYYY'), '550199', 0)"));
    }

    // The badge 5501XX has to find the stored 550199, so only its first four characters count. The
    // 14:30 has to find records stored at midnight, so only the day counts.
    TEtiqueta Cracha() const
    {
        TEtiqueta e = Caixa();
        e.cracha = QStringLiteral("5501XX");
        e.dataAbate = QDateTime(QDate(2026, 3, 10), QTime(14, 30));
        e.codigoEmpresa = 1.0;
        return e;
    }

    // "id:imprimiu/segunda_via/usuario" of the records.
    static std::string registros()
    {
        // All four records come back in id order in one string, so a comparison also catches
        // changes to records that should have stayed as they were. A missing second-copy user
        // shows as "-".
        return texto(QStringLiteral(
                         "select group_concat(r, ' ') from (select id_registro_abate || ':' || "
                         "imprimiu || '/' || segunda_via || '/' || nvl(usuario_segunda_via, '-') r "
                         "from vorma_pec.registro_abate where id_registro_abate between 8001 and 8004 "
                         "order by id_registro_abate)"))
            .toStdString();
    }

    // The expected author of a second copy is the database session's user, so it is asked from the
    // database and not written into the test.
    static std::string usuario()
    {
        return texto(QStringLiteral("select trim(user) from dual")).toStdString();
    }
};

TEST_F(RegistroAbateTest, ordinaryLabel_marksTheBadgesRecordsOfThatDayAndCompany)
{
    AtualizarRegistroAbate(Cracha(), base);
    EXPECT_EQ(registros(), "8001:1/0/- 8002:0/0/- 8003:0/0/- 8004:0/0/-");
}

TEST_F(RegistroAbateTest, secondCopy_marksPrintedRecordsAsSecondCopyElsePrinted)
{
    TEtiqueta e = Cracha();
    // The same call is made twice with the second-copy flag. The first finds imprimiu at 0 and
    // only marks the record as printed; the second finds it at 1 and records the second copy with
    // its user.
    e.seta2ViaImpressa = true;
    AtualizarRegistroAbate(e, base);
    EXPECT_EQ(registros(), "8001:1/0/- 8002:0/0/- 8003:0/0/- 8004:0/0/-");
    AtualizarRegistroAbate(e, base);
    EXPECT_EQ(registros(), "8001:1/1/" + usuario() + " 8002:0/0/- 8003:0/0/- 8004:0/0/-");
}

TEST_F(RegistroAbateTest, fieldListWithTheTraceabilityOption_marksTheRecordsWhenItCloses)
{
    TEtiqueta e = Cracha();
    e.idLayoutImpressao = 2;
    // A badge of blanks prints normally but must mark nothing. Taken as an empty prefix, it would
    // match every badge of that day and company.
    e.cracha = QStringLiteral("   ");
    e.setaImpressaoClassificacaoFinalRastreabilidade = true;
    EXPECT_TRUE(imprimir(e));
    EXPECT_EQ(registros(), "8001:0/0/- 8002:0/0/- 8003:0/0/- 8004:0/0/-");

    // The bare four characters mark the same record as 5501XX does in the tests above.
    e.cracha = QStringLiteral("5501");
    EXPECT_TRUE(imprimir(e));
    EXPECT_EQ(registros(), "8001:1/0/- 8002:0/0/- 8003:0/0/- 8004:0/0/-");
}

} // namespace
