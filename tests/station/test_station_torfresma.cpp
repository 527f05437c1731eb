#include "StationFixture.h"
#include "station/U_ProducaoAutomatizada_ErrorTable.h"
#include "station/U_ProducaoAutomatizada_GridModel.h"
#include "station/U_ProducaoAutomatizada_Thread.h"
#include "station/Windows1252.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableView>

namespace {

const QString naoExiste = QStringLiteral("0000010010000000999R1006%20800g");
const QString serialZerado = QStringLiteral("0000010010000000000R1006%20800g");
const QString jaProduzida = QStringLiteral("0000010010000000102R1006%20800g");
const QString amostraPendente = QStringLiteral("0000010010000000501R1006%20800g");
const QString repetida = QStringLiteral("0000010010000000998R1006%20800g");
const QString posRepetida = QStringLiteral("0000010010000000997R1006%20800g");

const QString texto0004 =
    QStringLiteral("ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)");
const QString texto0001 = QStringLiteral("ERROR_0001: Não leitura de pré-etiqueta na balança");
const QString texto0005 =
    QStringLiteral("ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)");
const QString texto0018 = QStringLiteral("ERROR_0018: Coleta de amostra não realizada!");

struct LinhaLog
{
    QVariant linha;
    QVariant preEtiqueta;
    QString stringPlc;
    QString mensagem;
};

class TorfresmaStation : public StationFixture
{
protected:
    TorfresmaStation()
    {
        // Pre-label 102 was produced earlier; pre-label 501 carries a pending sample on a line
        // that is not the user's.
        exec("insert into vorma_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
             "id_pre_etiqueta, id_lote_entrada, data_criacao, mensagem_erro) "
             "values (900001, 1, 102, 555, sysdate - 1, 'Gerado Lote Entrada')");
        exec("insert into vorma_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, "
             "tipo_processo, utiliza_esteira_automatizada, fornecedor_esteira_automat) "
             "values (5, 1, 'LINHA DE OUTRO USUARIO', 1, 'D', 1, 'Torfresma')");
        exec("insert into vorma_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, sequencial_produto, "
             "amostra, data_coleta_amostra) values (501, 5, 1, 'S', null)");
    }

    void conectarEsteira()
    {
        esteira.connectToHost(QHostAddress::LocalHost, porta);
        ASSERT_TRUE(esteira.waitForConnected(5000)) << esteira.errorString().toStdString();
        QObject::connect(tela.data(), &TF_ProducaoAutomatizada::textoEsteiraRecebido, tela.data(),
                         [this](const QString&) { ++textosRecebidos; });
    }

    // Sends a text and waits until the server has it.
    void enviar(const QString& texto)
    {
        const int antes = textosRecebidos;
        esteira.write(texto.toLatin1());
        esteira.flush();
        ASSERT_TRUE(aguardar([&] { return textosRecebidos > antes; }));
    }

    QByteArray aguardarResposta(const QByteArray& esperada)
    {
        QByteArray recebida;
        aguardar([&] {
            recebida += esteira.readAll();
            return recebida.size() >= esperada.size();
        });
        return recebida;
    }

    std::vector<LinhaLog> linhasDeHoje()
    {
        TQuery query;
        query.SQL().Add("select id_linha_producao, id_pre_etiqueta, string_plc, mensagem_erro "
                        "from vorma_pcp.producao_automatica where trunc(data_criacao) = trunc(sysdate) "
                        "order by id_producao_automatica");
        query.Open();
        std::vector<LinhaLog> linhas;
        for (; !query.Eof(); query.Next())
            linhas.push_back({query.Fields(0).Value(), query.Fields(1).Value(), query.Fields(2).AsString(),
                              query.Fields(3).AsString()});
        return linhas;
    }

    QTcpSocket esteira;
    int textosRecebidos = 0;
};

TEST_F(TorfresmaStation, errorTurnsAreLoggedAndAnswered_gridListsTheDayByLine)
{
    abrirTela(1);
    conectarEsteira();

    // A sound pre-label of line 1 passes identification: no log row, no reply yet.
    enviar(QStringLiteral("0000010010000000103R1006%20800g"));
    ASSERT_TRUE(aguardar([&] { return tela->edtprogresso->text() == QStringLiteral("Lendo Peso..."); }));

    struct Caso
    {
        QString texto;
        QString erro;
        QVariant preEtiqueta;
        int linha;
    };
    const std::vector<Caso> casos = {
        {naoExiste, texto0004, QVariant(), 1},
        {serialZerado, texto0001, 0, 1},
        {jaProduzida, texto0005, 102, 1},
        {amostraPendente, texto0018, 501, 5},
    };
    for (std::size_t i = 0; i < casos.size(); ++i) {
        const Caso& caso = casos[i];
        SCOPED_TRACE(caso.texto.toStdString());
        enviar(caso.texto);
        const QByteArray esperada = ParaWindows1252(QStringLiteral("400: ") + caso.erro);
        EXPECT_EQ(aguardarResposta(esperada), esperada);
        const auto linhas = linhasDeHoje();
        ASSERT_EQ(linhas.size(), i + 1);
        EXPECT_EQ(linhas.back().mensagem, caso.erro);
        EXPECT_EQ(linhas.back().stringPlc, caso.texto);
        EXPECT_EQ(linhas.back().linha.toInt(), caso.linha);
        EXPECT_EQ(linhas.back().preEtiqueta.isNull(), caso.preEtiqueta.isNull());
        if (!caso.preEtiqueta.isNull()) {
            EXPECT_EQ(linhas.back().preEtiqueta.toInt(), caso.preEtiqueta.toInt());
        }
    }
    const QByteArray bytes0004 = ParaWindows1252(QStringLiteral("400: ") + texto0004);
    EXPECT_TRUE(bytes0004.contains("\xE3o gerado")) << "ã is the one byte E3";

    // The same text twice is consumed once: the next reply belongs to the following text.
    const QByteArray resposta0004 = ParaWindows1252("400: " + texto0004);
    enviar(repetida);
    EXPECT_EQ(aguardarResposta(resposta0004), resposta0004);
    enviar(repetida);
    enviar(posRepetida);
    EXPECT_EQ(aguardarResposta(resposta0004), resposta0004);
    const auto linhas = linhasDeHoje();
    ASSERT_EQ(linhas.size(), 6u);
    EXPECT_EQ(linhas[4].stringPlc, repetida);
    EXPECT_EQ(linhas[5].stringPlc, posRepetida);

    // The grid lists the day newest first, coloured by code; "TODAS" lists every line.
    exec("insert into vorma_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
         "id_pre_etiqueta, "
         "data_criacao, mensagem_erro) values (900002, 1, 103, sysdate, 'Gerado Lote Entrada')");
    tela->btnatualizarClick();
    const QAbstractItemModel* grade = tela->cxGrid1->model();
    ASSERT_EQ(grade->rowCount(), 4) << "line 1 shows only its own rows";
    const QColor vermelhoClaro(255, 117, 117);
    const QColor amareloClaro(255, 255, 128);
    struct Esperado
    {
        int linha;
        QString mensagem;
        QVariant cor;
    };
    const std::vector<Esperado> esperados = {
        {0, QStringLiteral("Gerado Lote Entrada"), QVariant()},
        {1, texto0004, vermelhoClaro},
        {3, texto0018, vermelhoClaro},
        {4, texto0005, amareloClaro},
        {5, texto0001, vermelhoClaro},
        {6, texto0004, vermelhoClaro},
    };
    ASSERT_TRUE(tela->Parar());
    ASSERT_TRUE(aguardar([&] {
        return tela->ThreadAtual() == nullptr && tela->edtprogresso->text() == QStringLiteral("Parado");
    }));
    ASSERT_TRUE(tela->SelecionarLinha(0));
    tela->btnatualizarClick();
    ASSERT_EQ(grade->rowCount(), 7);
    for (const Esperado& e : esperados) {
        SCOPED_TRACE(e.mensagem.toStdString());
        EXPECT_EQ(grade->index(e.linha, TModeloLogCiclo::Mensagem).data().toString(), e.mensagem);
        for (int coluna : {0, int(TModeloLogCiclo::Mensagem)})
            EXPECT_EQ(grade->index(e.linha, coluna).data(Qt::BackgroundRole), e.cor);
    }
}

TEST_F(TorfresmaStation, stopWhileWaitingEndsTheThreadWithoutALogRow)
{
    abrirTela(1);
    conectarEsteira();
    ASSERT_TRUE(
        aguardar([&] { return tela->edtprogresso->text().startsWith(QStringLiteral("ERP Disponível")); }));

    ASSERT_TRUE(tela->Parar());
    ASSERT_TRUE(aguardar([&] {
        return tela->ThreadAtual() == nullptr && tela->edtprogresso->text() == QStringLiteral("Parado");
    }));
    ASSERT_TRUE(aguardar([&] { return esteira.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(tela->btnInicio->text(), QStringLiteral("Iniciar"));
    EXPECT_TRUE(tela->DBLookupComboBox1->isEnabled());
    EXPECT_TRUE(linhasDeHoje().empty());
    QTcpSocket outro;
    outro.connectToHost(QHostAddress::LocalHost, porta);
    EXPECT_FALSE(outro.waitForConnected(2000)) << "the conveyor server still listens";
    EXPECT_TRUE(presenter->messages().empty());
}

TEST_F(TorfresmaStation, screenshotOfTheRunningStation)
{
    exec("insert into vorma_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
         "id_pre_etiqueta, "
         "data_criacao, mensagem_erro) values (vorma_pcp.sq_producao_automatica.nextval, 1, 103, sysdate, "
         "'Gerado Lote Entrada')");
    exec("insert into vorma_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
         "id_pre_etiqueta, "
         "data_criacao, mensagem_erro, string_plc) values (vorma_pcp.sq_producao_automatica.nextval, 1, 102, "
         "sysdate, '" +
         texto0005 + "', '" + jaProduzida + "')");
    abrirTela(1);
    conectarEsteira();
    enviar(QStringLiteral("0000010010000000103R1006%20800g"));
    ASSERT_TRUE(aguardar([&] { return tela->edtprogresso->text() == QStringLiteral("Lendo Peso..."); }));
    enviar(naoExiste);
    aguardarResposta(ParaWindows1252("400: " + texto0004));
    ASSERT_TRUE(aguardar([&] { return tela->cxGrid1->model()->rowCount() == 3; }));

    QDir().mkpath(QStringLiteral(STATION_SCREENSHOT_DIR));
    const QString arquivo = QStringLiteral(STATION_SCREENSHOT_DIR "/station.png");
    tela->setWindowState(Qt::WindowNoState);
    tela->resize(1280, 600);
    ASSERT_TRUE(tela->grab().save(arquivo));
    const QImage imagem(arquivo);
    ASSERT_FALSE(imagem.isNull());
    QSet<QRgb> cores;
    for (int y = 0; y < imagem.height(); y += 7)
        for (int x = 0; x < imagem.width(); x += 7)
            cores.insert(imagem.pixel(x, y));
    EXPECT_GT(cores.size(), 8) << "blank screenshot";
    EXPECT_TRUE(cores.contains(QColor(255, 117, 117).rgb()));
    EXPECT_TRUE(cores.contains(QColor(255, 255, 128).rgb()));
}

TEST_F(TorfresmaStation, renewalReplacesTheThreadOnlyAfterTheOldOneEnded)
{
    tela = TF_ProducaoAutomatizada::Create();
    tela->SetIntervaloRenovacao(300);
    tela->show();
    ASSERT_TRUE(tela->SelecionarLinha(1));
    // Each replaced thread reports "Parado" when it has ended; the station runs on.
    int threadsEncerradas = 0;
    const auto conexao =
        QObject::connect(tela->edtprogresso, &QLineEdit::textChanged, tela.data(), [&](const QString& texto) {
            threadsEncerradas += texto == QStringLiteral("Parado");
        });
    ASSERT_TRUE(tela->Iniciar());
    ASSERT_TRUE(aguardar([&] { return threadsEncerradas >= 1 && tela->ThreadAtual(); }));
    tela->SetIntervaloRenovacao(60000);
    QObject::disconnect(conexao);
    EXPECT_TRUE(tela->Executando());

    // The new thread reopened the port the old one held: the conveyor is answered.
    conectarEsteira();
    enviar(naoExiste);
    EXPECT_EQ(aguardarResposta(ParaWindows1252("400: " + texto0004)), ParaWindows1252("400: " + texto0004));
    EXPECT_TRUE(presenter->messages().empty()) << "a warning means the port was still taken";
}

TEST_F(TorfresmaStation, idleStationWaitsWithoutWakingUp)
{
    abrirTela(1);
    conectarEsteira();
    enviar(naoExiste);
    aguardarResposta(ParaWindows1252("400: " + texto0004));
    ASSERT_TRUE(
        aguardar([&] { return tela->edtprogresso->text().startsWith(QStringLiteral("ERP Disponível")); }));

    const quint64 antes = tela->vRetornossServerAutomatizacao.WakeUps();
    aguardar([] { return false; }, 1000);
    EXPECT_LE(tela->vRetornossServerAutomatizacao.WakeUps() - antes, 2u);
    EXPECT_TRUE(tela->Executando());
}

// Pre-label 103 of product 1001 weighed at the given gross grams.
QString caixa103(int gramas)
{
    return QStringLiteral("0000010010000000103R1006%") + QString::number(gramas) + QStringLiteral("g");
}

TEST_F(TorfresmaStation, weightLimitsAndStandardWeightDecideTheTurn)
{
    // A 0.5 kg tare from the order item; no order limits, so the product's gross weight rules.
    exec("update vorma_ven.produto set utiliza_embalagem_plastica = 0, peso_bruto = 10 where "
         "sequencial_produto = 1");
    exec("update vorma_pcp.item_tabela_pcp set limite_minimo_peso = null, limite_maximo_peso = null, "
         "tara_embalagem = 0.5, tara_ordem_producao = 0 where id_item_tabela_pcp = 1001");
    abrirTela(1);
    conectarEsteira();

    struct Caso
    {
        const char* produto; // update of product 1 before the box
        int gramas;
        QString erro; // empty: the box passes the weight rule
    };
    const char* limites = "peso_bruto = 10, permite_peso_padrao = 0";
    const char* semPeso = "peso_bruto = 0, permite_peso_padrao = 0";
    const char* padrao =
        "peso_bruto = 25, permite_peso_padrao = 1, tipo_peso_padrao = 'V', peso_liquido = 20, "
        "variacao_peso_padrao_minimo = 0.5, variacao_peso_padrao_maximo = 1";
    const std::vector<Caso> casos = {
        {limites, 7400, ErrosEstacao::ERROR_0008},
        {limites, 8000, QString()},
        {limites, 17000, QString()},
        {limites, 17600, ErrosEstacao::ERROR_0009},
        {semPeso, 8000, ErrosEstacao::ERROR_0009},
        {semPeso, 600, ErrosEstacao::ERROR_0009},
        {padrao, 20000, QString()},
        {padrao, 21500, QString()},
        {padrao, 19900, ErrosEstacao::ERROR_0015},
        {padrao, 21600, ErrosEstacao::ERROR_0015},
    };
    std::size_t linhas = linhasDeHoje().size();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.produto) + " " + std::to_string(caso.gramas));
        exec(QStringLiteral("update vorma_ven.produto set %1 where sequencial_produto = 1")
                 .arg(QString::fromLatin1(caso.produto)));
        enviar(caixa103(caso.gramas));
        if (caso.erro.isEmpty()) {
            // A passing box writes no error row: the next row is that of an unknown pre-label.
            enviar(naoExiste);
            const QByteArray esperada = ParaWindows1252(QStringLiteral("400: ") + texto0004);
            EXPECT_EQ(aguardarResposta(esperada), esperada);
            ASSERT_EQ(linhasDeHoje().size(), ++linhas);
            EXPECT_EQ(linhasDeHoje().back().mensagem, texto0004);
            continue;
        }
        const QByteArray esperada = ParaWindows1252(QStringLiteral("400: ") + caso.erro);
        EXPECT_EQ(aguardarResposta(esperada), esperada);
        const auto todas = linhasDeHoje();
        ASSERT_EQ(todas.size(), ++linhas);
        EXPECT_EQ(todas.back().mensagem, caso.erro);
        EXPECT_EQ(todas.back().preEtiqueta.toInt(), 103);
    }
}

TEST_F(TorfresmaStation, productWithoutAnOrderOnTheLineIsRefused)
{
    exec("update vorma_pcp.item_tabela_pcp set situacao = 'P' where id_tabela_pcp = 101");
    abrirTela(1);
    conectarEsteira();
    enviar(caixa103(20800));
    const QByteArray esperada = ParaWindows1252(QStringLiteral("400: ") + ErrosEstacao::ERROR_0006);
    EXPECT_EQ(aguardarResposta(esperada), esperada);
}

} // namespace
