#include "TorfresmaFixture.h"
#include "database/DatabaseHelpers.h"
#include "labels/MapaPortas.h"
#include "runtime/DateText.h"
#include "station/ErrosEstacao.h"
#include "tests/support/CupsServerFixture.h"
#include "tests/support/PastaCorrente.h"

#include <QLineEdit>
#include <QScopeGuard>

namespace {

const QString transacaoOk = QStringLiteral("200: Transação OK");

QString recusa(const QString& erro)
{
    return QStringLiteral("400: ") + erro;
}

class EtiquetaCaixa : public TorfresmaStation
{
protected:
    // The layout's template for the resolution column, filled with the given values, as the
    // printer receives it.
    static QByteArray esperado(const char* colunaLayout, int idLayout,
                               const QList<QPair<QString, QString>>& valores)
    {
        QString modelo = texto(QStringLiteral("select %1 from vorma_ven.layout_exp where id_layout_exp = %2")
                                   .arg(QLatin1String(colunaLayout))
                                   .arg(idLayout));
        for (const auto& [nome, conteudo] : valores)
            modelo.replace(QStringLiteral("<<") + nome + QStringLiteral(">>"), conteudo);
        return modelo.toUtf8() + "\r\n";
    }

    // Box 101 of product 1001 (20.8 kg gross, 20 kg net, 6 pieces) as the 203 dpi label shows it.
    static QList<QPair<QString, QString>> valoresCaixa101(const QString& numeroCaixa)
    {
        const TDateTime hoje = DateOf(RetornaDataServidor());
        return {
            {QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Frigorifico Demonstracao Ltda")},
            {QStringLiteral("SIF"), QStringLiteral("1234")},
            {QStringLiteral("NUMERO_LOTE"), QStringLiteral("1")},
            {QStringLiteral("DESCRICAO"), QStringLiteral("PICANHA BOVINA RESFRIADA")},
            {QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("1001")},
            {QStringLiteral("QUANTIDADE"), QStringLiteral("6")},
            {QStringLiteral("PESO_LIQUIDO"), QStringLiteral("20,000")},
            {QStringLiteral("PESO_BRUTO"), QStringLiteral("20,800")},
            {QStringLiteral("DATA_PRODUCAO"), DateToStr(hoje)},
            {QStringLiteral("DATA_VALIDADE"), DateToStr(hoje + 90)},
            {QStringLiteral("CONSERVACAO"), QStringLiteral("resfriado de 0 a 4 C")},
            {QStringLiteral("NUMERO_CAIXA"), numeroCaixa},
        };
    }
};

TEST_F(EtiquetaCaixa, producedBoxLabelReachesThePrinterInTheStationsResolution)
{
    struct Caso
    {
        const char* resolucao;
        const char* colunaLayout;
        int preEtiqueta;
        QString numeroCaixa;
    };
    const std::vector<Caso> casos = {
        {"1", "layout_etiqueta", 101, QStringLiteral("00000001")},
        {"2", "layout_etiqueta_300dpi", 103, QStringLiteral("00000002")},
        {"3", "layout_etiqueta_600dpi", 104, QStringLiteral("00000003")},
    };
    abrirTela(1);
    conectarEsteira();
    for (std::size_t i = 0; i < casos.size(); ++i) {
        const Caso& caso = casos[i];
        SCOPED_TRACE(caso.resolucao);
        exec(QStringLiteral("update vorma_pcp.parametro_balanca set resolucao_impressora_zebra = '%1'")
                 .arg(QLatin1String(caso.resolucao)));
        ASSERT_EQ(turno(caixa(caso.preEtiqueta, 1001, 20800), transacaoOk), transacaoOk);
        ASSERT_TRUE(impressora.waitForJobs(int(i) + 1, 5000));
        EXPECT_EQ(impressora.jobs().at(int(i)),
                  esperado(caso.colunaLayout, 1, valoresCaixa101(caso.numeroCaixa)));
        // Gross is the net weight plus the box's 0,800 kg tare.
        EXPECT_TRUE(impressora.jobs().at(int(i)).contains("^FDPeso bruto: 20,800 kg^FS"));
    }
    EXPECT_TRUE(presenter->messages().empty());
}

TEST_F(EtiquetaCaixa, errorTurnPrintsTheErrorLabelOnlyWhenTheLineAsksForIt)
{
    abrirTela(1);
    conectarEsteira();
    const QString desconhecida = caixa(999, 1001, 20800);
    ASSERT_EQ(turno(desconhecida, recusa(ErrosEstacao::ERROR_0004)), recusa(ErrosEstacao::ERROR_0004));
    ASSERT_TRUE(impressora.waitForJobs(1, 5000));
    const QString idLog = texto("select max(id_producao_automatica) from vorma_pcp.producao_automatica "
                                "where id_producao_automatica < 900000");
    const QString dataHora =
        texto(QStringLiteral("select to_char(data_criacao, 'DD/MM/YYYY HH24:MI:SS') from "
                             "vorma_pcp.producao_automatica where id_producao_automatica = %1")
                  .arg(idLog));
    // The row's line is that of the turn, none before a pre-label was found: a blank line name.
    EXPECT_EQ(impressora.jobs().at(0), esperado("layout_etiqueta", 3,
                                                {{QStringLiteral("DATA_HORA"), dataHora},
                                                 {QStringLiteral("LINHA"), QStringLiteral(" ")},
                                                 {QStringLiteral("MENSAGEM"), ErrosEstacao::ERROR_0004},
                                                 {QStringLiteral("NUMERO_CAIXA"), idLog}}));

    // The box's own line decides: without the error label nothing more is printed.
    exec("update vorma_pcp.linha_producao set imprime_etiqueta_erro = 0 where id_linha_producao = 1");
    ASSERT_EQ(turno(caixa(103, 1001, 7000), recusa(ErrosEstacao::ERROR_0008)),
              recusa(ErrosEstacao::ERROR_0008));
    ASSERT_EQ(turno(caixa(104, 1001, 20800), transacaoOk), transacaoOk);
    ASSERT_TRUE(impressora.waitForJobs(2, 5000));
    EXPECT_EQ(impressora.jobs().size(), 2);
    EXPECT_TRUE(impressora.jobs().at(1).contains("^FD00000001^FS")) << "the second job is the produced box";
}

// A printer that cannot be reached fails inside the label job: the operator is told once for the
// outage, the status line says the last label was not printed, the boxes stay produced and logged,
// each failed label is the box's one reply and its label error, logged once, and labels print
// again once the printer is back; a later outage is told again.
TEST_F(EtiquetaCaixa, unreachablePrinterIsALabelFailureAndDoesNotStopTheStation)
{
    exec("update vorma_pcp.linha_producao set imprime_etiqueta_erro = 0 where id_linha_producao = 1");
    abrirTela(1);
    conectarEsteira();
    const quint16 portaImpressora = impressora.port();
    ASSERT_EQ(turno(caixa(101, 1001, 20800), transacaoOk), transacaoOk);
    ASSERT_TRUE(impressora.waitForJobs(1, 5000));

    impressora.stop();
    const QString falhaEtiqueta = recusa(ErrosEstacao::ERROR_9992);
    ASSERT_EQ(turno(caixa(103, 1001, 20800), falhaEtiqueta), falhaEtiqueta);
    ASSERT_EQ(turno(caixa(104, 1001, 20800), falhaEtiqueta), falhaEtiqueta);
    EXPECT_EQ(presenter->messages().size(), 1u) << "one message for the outage";
    EXPECT_TRUE(aguardar([&] {
        return tela->edtprogresso->text() ==
               QStringLiteral("ERP Disponível - Aguardando... (última etiqueta não impressa)");
    })) << tela->edtprogresso->text().toStdString();

    ASSERT_TRUE(impressora.start(portaImpressora)) << impressora.errorString().toStdString();
    ASSERT_EQ(turno(caixa(105, 1001, 20800), transacaoOk), transacaoOk);
    ASSERT_TRUE(impressora.waitForJobs(2, 5000));
    EXPECT_TRUE(impressora.jobs().at(1).contains("^FD00000004^FS")) << "the fourth box's label";
    EXPECT_EQ(presenter->messages().size(), 1u);
    EXPECT_TRUE(aguardar(
        [&] { return tela->edtprogresso->text() == QStringLiteral("ERP Disponível - Aguardando..."); }));
    EXPECT_EQ(texto("select count(*) from vorma_pcp.lote_entrada"), QStringLiteral("4"));
    EXPECT_EQ(texto("select count(*) from vorma_pcp.producao_automatica where mensagem_erro = 'Gerado Lote "
                    "Entrada' and id_producao_automatica < 900000 and id_lote_entrada in "
                    "(select id_lote_entrada from vorma_pcp.lote_entrada)"),
              QStringLiteral("4"));
    EXPECT_EQ(
        texto(QStringLiteral("select group_concat(id_pre_etiqueta, ' ') from (select id_pre_etiqueta from "
                             "vorma_pcp.producao_automatica where mensagem_erro = '%1' "
                             "order by id_producao_automatica)")
                  .arg(ErrosEstacao::ERROR_9992)),
        QStringLiteral("103 104"))
        << "each failed label is logged once";
    EXPECT_TRUE(esteira.readAll().isEmpty()) << "one reply per box";
}

// A printer port carried over from a Windows station: mapped, the box's label reaches the printer;
// once unmapped, the operator is told the port's name for the next box, which stays produced with
// its label failure as the turn's error, and no file takes the printer's place in the working
// folder.
TEST_F(EtiquetaCaixa, windowsPrinterPortIsMappedOrToldToTheOperatorByName)
{
    exec("update vorma_pcp.linha_producao set imprime_etiqueta_erro = 0 where id_linha_producao = 1");
    exec("update vorma_pcp.parametro_balanca set porta_impressora_1 = 'LPT1'");
    TMapaPortasImpressora mapa;
    mapa.Inserir(QStringLiteral("LPT1"), QStringLiteral("tcp://127.0.0.1:%1").arg(impressora.port()));
    SetMapaPortasImpressora(mapa);
    const auto semMapa = qScopeGuard([] { SetMapaPortasImpressora({}); });
    PastaCorrente corrente;
    abrirTela(1);
    conectarEsteira();

    ASSERT_EQ(turno(caixa(101, 1001, 20800), transacaoOk), transacaoOk);
    ASSERT_TRUE(impressora.waitForJobs(1, 5000));
    EXPECT_TRUE(impressora.jobs().at(0).contains("^FD00000001^FS"));
    EXPECT_TRUE(presenter->messages().empty());

    SetMapaPortasImpressora({});
    const QString falhaEtiqueta = recusa(ErrosEstacao::ERROR_9992);
    ASSERT_EQ(turno(caixa(103, 1001, 20800), falhaEtiqueta), falhaEtiqueta);
    EXPECT_EQ(mensagens(), std::vector<QString>{QStringLiteral(
                               "Problemas ao abrir conexão com a porta LPT1 da impressora !")});
    EXPECT_EQ(texto("select count(*) from vorma_pcp.lote_entrada"), QStringLiteral("2"));
    EXPECT_EQ(impressora.jobs().size(), 1);
    EXPECT_TRUE(corrente.Conteudo().isEmpty()) << corrente.Conteudo().join(u' ').toStdString();
}

// A failure while preparing the label (here the item's layout query cannot run): the box stays, and
// the label error is the conveyor's one reply and its one log row.
TEST_F(EtiquetaCaixa, labelThatCannotBePreparedIsReportedAfterTheBox)
{
    exec("update vorma_pcp.linha_producao set imprime_etiqueta_erro = 0 where id_linha_producao = 1");
    abrirTela(1);
    conectarEsteira();
    QSqlQuery sql(host);
    ASSERT_TRUE(sql.exec(
        QStringLiteral("alter table vorma_pcp.item_tabela_pcp drop column id_layout_exp_reprocesso")))
        << sql.lastError().text().toStdString();
    const QString esperada = recusa(ErrosEstacao::ERROR_9992);
    EXPECT_EQ(turno(caixa(101, 1001, 20800), esperada), esperada);
    EXPECT_EQ(texto("select count(*) from vorma_pcp.lote_entrada"), QStringLiteral("1"));
    EXPECT_EQ(
        texto(QStringLiteral("select count(*) from vorma_pcp.producao_automatica where mensagem_erro = '%1'")
                  .arg(ErrosEstacao::ERROR_9992)),
        QStringLiteral("1"));
}

// A label the spooler does not take (here its server has stopped) is a label failure: the operator
// is told, the box stays, and the label error is the conveyor's one reply and its one log row.
TEST_F(EtiquetaCaixa, labelTheSpoolerDoesNotTakeIsALabelFailure)
{
    exec("update vorma_pcp.linha_producao set imprime_etiqueta_erro = 0 where id_linha_producao = 1");
    exec("update vorma_pcp.parametro_balanca set porta_impressora_1 = 'GENERIC'");
    CupsTestServer cups;
    ASSERT_TRUE(cups.Pronto()) << cups.LogErros().toStdString();
    ASSERT_TRUE(cups.AdicionarFilaRaw(QStringLiteral("ZEBRA_GENERIC"),
                                      QStringLiteral("socket://127.0.0.1:%1").arg(impressora.port())))
        << cups.LogErros().toStdString();
    abrirTela(1);
    conectarEsteira();
    ASSERT_EQ(turno(caixa(101, 1001, 20800), transacaoOk), transacaoOk);
    ASSERT_TRUE(impressora.waitForJobs(1, 20000)) << cups.LogErros().toStdString();
    EXPECT_TRUE(impressora.jobs().at(0).contains("^FD00000001^FS"));

    cups.Parar();
    const QString esperada = recusa(ErrosEstacao::ERROR_9992);
    EXPECT_EQ(turno(caixa(103, 1001, 20800), esperada), esperada);
    EXPECT_EQ(mensagens(), std::vector<QString>{QStringLiteral(
                               "Problemas ao abrir conexão com a porta GENERIC da impressora !")});
    EXPECT_EQ(texto("select count(*) from vorma_pcp.lote_entrada"), QStringLiteral("2"));
    const std::vector<LinhaLog> linhas = linhasDeHoje();
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas[2].mensagem, ErrosEstacao::ERROR_9992);
    EXPECT_EQ(linhas[2].preEtiqueta.toInt(), 103);
}

} // namespace
