/*
 * Plays the conveyor against a running station screen and its database: texts go in over a TCP
 * socket, and the replies, the day's log rows, the grid and the status field are checked. A turn
 * starts with a text, writes a log row and ends in a "200: " or "400: " reply in Windows-1252. The
 * tests share the fixture's screen, socket and database helpers, and usually open the screen, then
 * connect, then send. Beyond single turns they cover repeated, split and garbled texts, stopping,
 * thread renewal, idle waiting, refused peers and how the grid is refreshed.
 */
#include "TorfresmaFixture.h"
#include "erp/StatementObserver.h"
#include "harness/AguardarEventos.h"
#include "runtime/Windows1252.h"
#include "station/ErrosEstacao.h"
#include "station/LinkEsteira.h"
#include "station/TModeloLogCiclo.h"
#include "station/TThreadLeitura.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <atomic>

namespace {

// The number that ends just before R is the pre-label: ...102R is logged as 102 and ...501R as
// 501. The piece count is read between R and %, and the weight in grams between % and g, so 20800
// means 20.8 kg.
const QString naoExiste = QStringLiteral("0000010010000000999R1006%20800g");
// Pre-label zero is logged as 0, not as null, and gets the same error as a text with no readable
// pre-label.
const QString serialZerado = QStringLiteral("0000010010000000000R1006%20800g");
const QString jaProduzida = QStringLiteral("0000010010000000102R1006%20800g");
const QString amostraPendente = QStringLiteral("0000010010000000501R1006%20800g");
// Differs from the texts sent before it, so its first sending is a turn and only the second is a
// repeat.
const QString repetida = QStringLiteral("0000010010000000998R1006%20800g");
// Gets the same error reply as the repeated text, so the replies cannot tell the two apart; the
// log rows' texts do.
const QString posRepetida = QStringLiteral("0000010010000000997R1006%20800g");

// Compared whole with the logged message and, after "400: ", with the reply, so one wording has to
// serve both.
const QString texto0004 =
    QStringLiteral("ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)");
const QString texto0001 = QStringLiteral("ERROR_0001: Não leitura de pré-etiqueta na balança");
const QString texto0005 =
    QStringLiteral("ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)");
const QString texto0018 = QStringLiteral("ERROR_0018: Coleta de amostra não realizada!");

// Runs one good box, four error texts, a repeated text and a following one, then reads the same
// history back through the grid. The later row counts and positions rest on this exact order of
// turns.
TEST_F(TorfresmaStation, errorTurnsAreLoggedAndAnswered_gridListsTheDayByLine)
{
    abrirTela(1);
    conectarEsteira();
    // A produced box first: its line stays the turns' line until another pre-label is found.
    const QString transacaoOk = QStringLiteral("200: Transação OK");
    ASSERT_EQ(turno(caixa(103, 1001, 20800), transacaoOk), transacaoOk);

    struct Caso
    {
        QString texto;
        QString erro;
        // A null variant expects a null column, while 0 expects a stored zero.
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
        // Read straight after the reply without waiting, so the row has to be visible in the
        // database before the reply goes out.
        const auto linhas = linhasDeHoje();
        // The good box's row plus one for each case so far: the first case, i = 0, makes 2.
        ASSERT_EQ(linhas.size(), i + 2);
        EXPECT_EQ(linhas.back().mensagem, caso.erro);
        EXPECT_EQ(linhas.back().stringPlc, caso.texto);
        EXPECT_EQ(linhas.back().linha.toInt(), caso.linha);
        // Null is compared on its own because toInt() turns null into 0, which would hide the
        // difference between a missing pre-label and pre-label zero.
        EXPECT_EQ(linhas.back().preEtiqueta.isNull(), caso.preEtiqueta.isNull());
        if (!caso.preEtiqueta.isNull()) {
            EXPECT_EQ(linhas.back().preEtiqueta.toInt(), caso.preEtiqueta.toInt());
        }
    }
    const QByteArray bytes0004 = ParaWindows1252(QStringLiteral("400: ") + texto0004);
    // The hex escape ends at E3 because o is not a hex digit. In UTF-8 the letter would take two
    // bytes and the search would fail.
    EXPECT_TRUE(bytes0004.contains("\xE3o gerado")) << "ã is the one byte E3";

    // The same text twice is consumed once: sent again (the conveyor did not hear the reply), it
    // gets its reply again without a turn of its own; the next reply belongs to the following text.
    const QByteArray resposta0004 = ParaWindows1252("400: " + texto0004);
    enviar(repetida);
    EXPECT_EQ(aguardarResposta(resposta0004), resposta0004);
    enviar(repetida);
    EXPECT_EQ(aguardarResposta(resposta0004), resposta0004) << "the repeated text's reply again";
    enviar(posRepetida);
    EXPECT_EQ(aguardarResposta(resposta0004), resposta0004);
    EXPECT_TRUE(esteira.readAll().isEmpty()) << "one reply per text";
    const auto linhas = linhasDeHoje();
    // One good box, four errors, the repeated text counted once and the text after it: 1 + 4 + 1 +
    // 1 = 7.
    ASSERT_EQ(linhas.size(), 7u);
    EXPECT_EQ(linhas[5].stringPlc, repetida);
    EXPECT_EQ(linhas[6].stringPlc, posRepetida);

    // The grid lists the day newest first, coloured by code; "TODAS" lists every line.
    exec("insert into vorma_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
         "id_pre_etiqueta, "
         "data_criacao, mensagem_erro) values (900002, 1, 103, sysdate, 'Gerado Lote Entrada')");
    // The row was inserted outside a turn, so the grid is reloaded by hand before counting.
    tela->btnatualizarClick();
    const QAbstractItemModel* grade = tela->cxGrid1->model();
    ASSERT_EQ(grade->rowCount(), 5) << "line 1 shows only its own rows";
    const QColor vermelhoClaro(255, 117, 117);
    const QColor amareloClaro(255, 255, 128);
    struct Esperado
    {
        int linha;
        QString mensagem;
        QVariant cor;
    };
    // Row 2 is left out because it shows the same message as row 1: they are 998 and 997. An
    // invalid variant stands for a row without a background colour.
    const std::vector<Esperado> esperados = {
        {0, QStringLiteral("Gerado Lote Entrada"), QVariant()},
        {1, texto0004, vermelhoClaro},
        {3, texto0018, vermelhoClaro},
        {4, texto0005, amareloClaro},
        {5, texto0001, vermelhoClaro},
        {6, texto0004, vermelhoClaro},
        {7, QStringLiteral("Gerado Lote Entrada"), QVariant()},
    };
    // Parar() returns before the thread has ended, so the line is changed only once the thread is
    // gone and the screen says so.
    ASSERT_TRUE(tela->Parar());
    ASSERT_TRUE(aguardar([&] {
        return tela->ThreadAtual() == nullptr && tela->edtprogresso->text() == QStringLiteral("Parado");
    }));
    ASSERT_TRUE(tela->SelecionarLinha(0));
    tela->btnatualizarClick();
    ASSERT_EQ(grade->rowCount(), 8);
    for (const Esperado& e : esperados) {
        SCOPED_TRACE(e.mensagem.toStdString());
        EXPECT_EQ(grade->index(e.linha, TModeloLogCiclo::Mensagem).data().toString(), e.mensagem);
        // Checking the first column as well as the message shows that the colour is not confined
        // to the message cell.
        for (int coluna : {0, int(TModeloLogCiclo::Mensagem)})
            EXPECT_EQ(grade->index(e.linha, coluna).data(Qt::BackgroundRole), e.cor);
    }
}

// Stops a station that has a conveyor connected but no text in hand, then checks that the
// connection, the port and the controls are all released.
TEST_F(TorfresmaStation, stopWhileWaitingEndsTheThreadWithoutALogRow)
{
    abrirTela(1);
    conectarEsteira();
    // The status text shows the thread has reached its waiting state, so the stop has to interrupt
    // a wait and not a start still under way.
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
    // A second socket tries the same port: failing to connect proves that the listener was closed
    // too, not just the accepted connection.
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
    // Supplies the yellow row looked for in the picture; the light red one comes from the turn
    // with the unknown box below.
    exec("insert into vorma_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
         "id_pre_etiqueta, "
         "data_criacao, mensagem_erro, string_plc) values (vorma_pcp.sq_producao_automatica.nextval, 1, 102, "
         "sysdate, '" +
         texto0005 + "', '" + jaProduzida + "')");
    abrirTela(1);
    conectarEsteira();
    enviar(QStringLiteral("0000010010000000103R1006%20800g"));
    aguardarResposta(ParaWindows1252(QStringLiteral("200: Transação OK")));
    enviar(naoExiste);
    aguardarResposta(ParaWindows1252("400: " + texto0004));
    // Two inserted rows plus two turns. The grid catches up after the reply, so it is waited for
    // before the picture is taken.
    ASSERT_TRUE(aguardar([&] { return tela->cxGrid1->model()->rowCount() == 4; }));

    // STATION_SCREENSHOT_DIR has to be a string literal, since the next statement joins it to the
    // file name at compile time.
    QDir().mkpath(QStringLiteral(STATION_SCREENSHOT_DIR));
    const QString arquivo = QStringLiteral(STATION_SCREENSHOT_DIR "/station.png");
    // A maximised window may not take the requested size, so the state is reset before resizing.
    tela->setWindowState(Qt::WindowNoState);
    tela->resize(1280, 600);
    ASSERT_TRUE(tela->grab().save(arquivo));
    // Loaded back from disk, so the written file itself is checked. PNG is lossless, which lets
    // the colours below be compared exactly.
    const QImage imagem(arquivo);
    ASSERT_FALSE(imagem.isNull());
    // Sampling one pixel in 7 each way is enough to meet the row backgrounds: at 1280 x 600 that
    // is 183 x 86 points.
    QSet<QRgb> cores;
    for (int y = 0; y < imagem.height(); y += 7)
        for (int x = 0; x < imagem.width(); x += 7)
            cores.insert(imagem.pixel(x, y));
    EXPECT_GT(cores.size(), 8) << "blank screenshot";
    EXPECT_TRUE(cores.contains(QColor(255, 117, 117).rgb()));
    EXPECT_TRUE(cores.contains(QColor(255, 255, 128).rgb()));
}

// Lets the station renew its reading thread by itself and then proves, with a real turn, that the
// replacement took over the port.
TEST_F(TorfresmaStation, renewalReplacesTheThreadOnlyAfterTheOldOneEnded)
{
    // Built by hand because the short interval has to be set before the station starts.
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
    // Makes the interval long again so that another renewal does not cut the conveyor's connection
    // during the turn below.
    tela->SetIntervaloRenovacao(60000);
    // The lambda refers to a local counter, while the screen belongs to the fixture and outlives
    // this body.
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

    const LinkEsteira* link = tela->ThreadAtual()->Link();
    ASSERT_TRUE(link);
    // A wait that polled would wake many times in the second that follows; up to two stray
    // wake-ups are tolerated.
    const quint64 antes = link->Recebido().WakeUps();
    // The condition stays false, so the call serves as a fixed pause and its result is ignored.
    aguardar([] { return false; }, 1000);
    EXPECT_LE(link->Recebido().WakeUps() - antes, 2u);
    EXPECT_TRUE(tela->Executando());
}

// A garbled text is an error turn of its own: logged, answered with "400: ", and the station reads
// the next box.
TEST_F(TorfresmaStation, garbledTextsAreErrorTurnsAndTheNextBoxIsProduced)
{
    abrirTela(1);
    conectarEsteira();
    const QString texto0002 = QStringLiteral("ERROR_0002: Não leitura de peso na balança");
    const QString texto0010 = QStringLiteral("ERROR_0010: Não leitura de quantidade de peças");
    struct Caso
    {
        QString texto;
        QString erro;
    };
    // The first three spoil the weight: a letter in it, no digits, and no digits or closing g. The
    // next two spoil the piece count, and the last has no pre-label to read.
    const std::vector<Caso> casos = {
        {QStringLiteral("0000010010000000104R1006%2x800g"), texto0002},
        {QStringLiteral("0000010010000000104R1006%g"), texto0002},
        {QStringLiteral("0000010010000000104R1006%"), texto0002},
        {QStringLiteral("0000010010000000104R10x6%20800g"), texto0010},
        {QStringLiteral("0000010010000000104R1 .6%20800g"), texto0010},
        {QStringLiteral("lixo"), texto0001},
    };
    for (std::size_t i = 0; i < casos.size(); ++i) {
        SCOPED_TRACE(casos[i].texto.toStdString());
        const QString resposta = QStringLiteral("400: ") + casos[i].erro;
        ASSERT_EQ(turno(casos[i].texto, resposta), resposta);
        const auto linhas = linhasDeHoje();
        // No good box comes first here, so the count is i + 1, one less than in the error test
        // above.
        ASSERT_EQ(linhas.size(), i + 1);
        EXPECT_EQ(linhas.back().mensagem, casos[i].erro);
        EXPECT_EQ(linhas.back().stringPlc, casos[i].texto);
    }
    const QString transacaoOk = QStringLiteral("200: Transação OK");
    // The garbled texts carried pre-label 104 too; producing it now shows that an error turn does
    // not use the pre-label up.
    EXPECT_EQ(turno(caixa(104, 1001, 20800), transacaoOk), transacaoOk);
    const auto linhas = linhasDeHoje();
    ASSERT_EQ(linhas.size(), casos.size() + 1);
    EXPECT_EQ(linhas.back().mensagem, QStringLiteral("Gerado Lote Entrada"));
    EXPECT_TRUE(tela->Executando());
}

// After a turn the grid gains the turn's rows at the top, read through the log's key: the day is
// not read again, and the grid ends as a full reload shows it (order, texts, colours).
TEST_F(TorfresmaStation, turnsAddTheirRowsToTheGridWithoutReadingTheDayAgain)
{
    exec("insert into vorma_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
         "id_pre_etiqueta, data_criacao, mensagem_erro) values (vorma_pcp.sq_producao_automatica.nextval, 1, "
         "104, "
         "sysdate, 'Gerado Lote Entrada')");
    abrirTela(1);
    conectarEsteira();
    const QAbstractItemModel* grade = tela->cxGrid1->model();
    tela->btnatualizarClick();
    // Starting from one known row makes the later count of 4 mean one row for each of the three
    // turns.
    ASSERT_EQ(grade->rowCount(), 1);

    // Atomic because statements may run on the reading thread as well as on the screen's.
    std::atomic<int> leiturasDoDia{0};
    std::atomic<int> leiturasNovas{0};
    erp::setStatementObserver([&](const char* sql) {
        // Spaces and case are evened out so that the match does not depend on how the statement is
        // laid out.
        const QString texto = QString::fromUtf8(sql).simplified().toLower();
        // The grid's statement, either form.
        if (!texto.contains(QStringLiteral("pa.origem_automatica = 1")))
            return;
        if (texto.contains(QStringLiteral("pa.id_producao_automatica >")))
            ++leiturasNovas;
        else
            ++leiturasDoDia;
    });
    const QString transacaoOk = QStringLiteral("200: Transação OK");
    ASSERT_EQ(turno(caixa(103, 1001, 20800), transacaoOk), transacaoOk);
    ASSERT_EQ(turno(naoExiste, QStringLiteral("400: ") + texto0004), QStringLiteral("400: ") + texto0004);
    ASSERT_EQ(turno(jaProduzida, QStringLiteral("400: ") + texto0005), QStringLiteral("400: ") + texto0005);
    EXPECT_TRUE(aguardar([&] { return grade->rowCount() == 4; }));
    // Removed before the counters are read and before they go out of scope, since the observer
    // holds references to them. It also keeps the full reload below out of the count.
    erp::setStatementObserver({});
    EXPECT_EQ(leiturasDoDia, 0);
    // Turns that follow each other closely are read together.
    EXPECT_GE(leiturasNovas, 1);
    // At most one read for each of the three turns.
    EXPECT_LE(leiturasNovas, 3);

    // Flattens the grid row by row into "text|#rrggbb" entries, so two states can be compared in
    // one step.
    auto conteudo = [&] {
        QStringList celulas;
        for (int linha = 0; linha < grade->rowCount(); ++linha)
            for (int coluna = 0; coluna < grade->columnCount(); ++coluna) {
                const QModelIndex indice = grade->index(linha, coluna);
                celulas << indice.data().toString() + QLatin1Char('|') +
                               indice.data(Qt::BackgroundRole).value<QColor>().name();
            }
        return celulas;
    };
    const QStringList acrescentado = conteudo();
    // The first row's cells come first, so the message column's number is also its position in the
    // list. The colour follows the text, hence startsWith.
    EXPECT_TRUE(acrescentado.at(TModeloLogCiclo::Mensagem).startsWith(texto0005));
    tela->btnatualizarClick();
    EXPECT_EQ(conteudo(), acrescentado);
}

// Sends a text in pieces cut at the given positions, with a pause between them.
void enviarEmPedacos(QTcpSocket& socket, const QString& texto, const QList<int>& cortes, int pausaMs)
{
    int inicio = 0;
    // The text's length is added as the last cut. In a 31-character text such as naoExiste, a cut
    // at 27 sends "...%20" and then "800g".
    for (const int fim : cortes + QList<int>{int(texto.size())}) {
        socket.write(ParaWindows1252(texto.mid(inicio, fim - inicio)));
        // Hands the piece to the system before the pause; otherwise it could leave together with
        // the next one.
        socket.flush();
        inicio = fim;
        if (fim < texto.size())
            aguardarEventos([] { return false; }, pausaMs);
    }
}

// A message cut into 2 to 5 segments (a serial-to-Ethernet converter) is one box with its whole
// weight and one reply; two messages in one segment are two turns.
TEST_F(TorfresmaStation, splitMessagesAreOneBoxEachAndTwoInOneSegmentAreTwoTurns)
{
    abrirTela(1);
    conectarEsteira();
    const QByteArray ok = ParaWindows1252(QStringLiteral("200: Transação OK"));
    struct Caso
    {
        int preEtiqueta;
        QList<int> cortes;
        int pausaMs;
    };
    // Makes 2, 4 and 5 pieces, with most of the cuts inside the weight. The pauses must stay below
    // the station's quiet time, or a piece would be taken as a finished text.
    const std::vector<Caso> casos = {{104, {27}, 150}, {105, {5, 25, 28}, 100}, {106, {1, 12, 24, 29}, 200}};
    QStringList textos;
    for (const Caso& caso : casos) {
        // Adding the pre-label gives each box its own weight, 20906 for 106, so a mixed-up or
        // shortened weight would show.
        textos << caixa(caso.preEtiqueta, 1001, 20800 + caso.preEtiqueta);
        SCOPED_TRACE(textos.back().toStdString());
        enviarEmPedacos(esteira, textos.back(), caso.cortes, caso.pausaMs);
        EXPECT_EQ(aguardarResposta(ok), ok);
    }
    textos << caixa(107, 1001, 20900) << caixa(108, 1001, 21000);
    // One write carries both messages, so the station has to split them itself at the end of the
    // first.
    esteira.write(ParaWindows1252(textos[3] + textos[4]));
    EXPECT_EQ(aguardarResposta(ok + ok), ok + ok);

    // No further turn once the quiet time has passed: no piece was taken as a text of its own.
    aguardar([] { return false; }, 600);
    EXPECT_TRUE(esteira.readAll().isEmpty());
    const auto linhas = linhasDeHoje();
    ASSERT_EQ(linhas.size(), textos.size());
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        EXPECT_EQ(linhas[i].stringPlc, textos[int(i)]);
        EXPECT_EQ(linhas[i].mensagem, QStringLiteral("Gerado Lote Entrada"));
    }
    // The text for 106 was cut before the last digit of its weight, so the stored value also shows
    // that the pieces were joined before the weight was read.
    EXPECT_NEAR(valor("select le.peso from vorma_pcp.lote_entrada le, vorma_pcp.producao_automatica pa "
                      "where pa.id_lote_entrada = le.id_lote_entrada and pa.id_pre_etiqueta = 106")
                    .toDouble(),
                20.106, 1e-9)
        << "20,906 kg gross less the 0,8 kg box";
}

// A text that never completes (no weight, no "g") is one error turn once the quiet time has passed.
TEST_F(TorfresmaStation, textThatNeverCompletesIsOneErrorTurnAfterTheQuietTime)
{
    abrirTela(1);
    conectarEsteira();
    const QString incompleto = QStringLiteral("0000010010000000104R1006%");
    esteira.write(ParaWindows1252(incompleto));
    esteira.flush();
    aguardar([] { return false; }, 150);
    EXPECT_TRUE(linhasDeHoje().empty()) << "still within the quiet time";
    const QByteArray resposta =
        ParaWindows1252(QStringLiteral("400: ERROR_0002: Não leitura de peso na balança"));
    // The text has no closing g, so the reply comes from the quiet time running out and not from a
    // recognised end.
    EXPECT_EQ(aguardarResposta(resposta), resposta);
    // Waits longer than another quiet time would take, so a second turn from the same text would
    // be seen in the log.
    aguardar([] { return false; }, 600);
    const auto linhas = linhasDeHoje();
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0].stringPlc, incompleto);
}

// A peer other than the line's host is refused, shown on the screen and logged with its address;
// a host name is resolved without holding the screen, and its peer is served.
TEST_F(TorfresmaStation, refusedPeerIsShownWithItsAddressAndAHostNameIsResolved)
{
    struct Caso
    {
        const char* host;
        bool atendido;
    };
    // The refused host goes first: its check for an empty log would fail after the served host's
    // turn has added a row.
    for (const Caso caso : {Caso{"10.255.255.1", false}, Caso{"localhost", true}}) {
        SCOPED_TRACE(caso.host);
        // Written before the screen opens, so the station starts with this host.
        exec(QStringLiteral(
                 "update vorma_pcp.linha_producao set host_automatizacao = '%1' where id_linha_producao = 1")
                 .arg(QLatin1String(caso.host)));
        abrirTela(1);
        ASSERT_TRUE(aguardar(
            [&] { return tela->edtprogresso->text().startsWith(QStringLiteral("ERP Disponível")); }));
        conectarEsteira();
        esteira.write(ParaWindows1252(naoExiste));
        esteira.flush();
        if (caso.atendido) {
            const QByteArray resposta = ParaWindows1252(QStringLiteral("400: ") + texto0004);
            EXPECT_EQ(aguardarResposta(resposta), resposta);
        } else {
            // A refused peer is disconnected without a reply, and its text does not become a turn.
            EXPECT_TRUE(aguardar([&] { return esteira.state() == QAbstractSocket::UnconnectedState; }));
            EXPECT_EQ(
                tela->edtprogresso->text(),
                QStringLiteral("Conexão recusada de 127.0.0.1: host não permitido na linha de produção"));
            EXPECT_TRUE(linhasDeHoje().empty());
        }
        // Drops the connection at once so that the same socket can connect again in the next pass.
        esteira.abort();
        tela->close();
        // Closing also deletes the screen, a little later. Waiting for that keeps the next pass
        // from opening its station beside the old one.
        ASSERT_TRUE(aguardar([&] { return tela.isNull(); }));
    }
}

} // namespace
