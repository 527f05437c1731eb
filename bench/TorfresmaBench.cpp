/*
 * Drives the demo station from outside and measures it within the same process. The constructor
 * readies the plant and the pre-labels, iniciar starts the turn, and each produzir hands the next
 * box texts to a client thread while the calling thread keeps serving the station. A statement
 * observer stamps the box inserts meanwhile, and the stamps are then paired with the label
 * arrivals at the printer. contarComandos wraps produzir with counters fed by that observer and by
 * the SQL log messages. The message handler and the logging rules are process-wide, so counting
 * runs must not overlap.
 */
#include "bench/TorfresmaBench.h"

#include "erp/SqliteStatement.h"
#include "erp/StatementObserver.h"
#include "harness/ClienteEsteira.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <strings.h>
#include <sys/resource.h>

namespace {

using Relogio = std::chrono::steady_clock;

// Compared as a whole text: a reply that differs in any character counts as failed.
const QString respostaOk = QStringLiteral("200: Transação OK");

double ms(Relogio::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Ids of the bench's pre-labels, above the demo's and demo-line's.
constexpr qint64 primeiraPreEtiqueta = 100001;

// The demo's order item of product 1001 on line 1.
constexpr int itemAberto = 1001;

// The conveyor text of a box: the pre-label's bar code and the gross weight in grams.
QString textoCaixa(const erp::FreshPreLabel& preEtiqueta)
{
    return preEtiqueta.barcode + QStringLiteral("20800g");
}

// Matches the start of the statement, ignoring case and leading blanks; the length leaves out the
// terminating zero, so whatever follows the table name is ignored.
bool insereCaixa(const char* sql)
{
    while (*sql == ' ' || *sql == '\n' || *sql == '\r' || *sql == '\t')
        ++sql;
    static const char prefixo[] = "insert into vorma_pcp.lote_entrada";
    return strncasecmp(sql, prefixo, sizeof prefixo - 1) == 0;
}

// Keeps the UI thread serving the station (sockets, synchronised calls) until the flag is set,
// sleeping while nothing happens.
void servirAte(const std::atomic<bool>& fim)
{
    // Setting the flag is not an event: whoever sets it must also wake this thread's dispatcher,
    // or the loop sleeps on until something else happens.
    while (!fim)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
}

// Serves the calling thread's events, sleeping while nothing happens, until the condition holds;
// false when `msecs` passed first.
bool servirAteQue(const std::function<bool()>& condicao, int msecs)
{
    // The timer does two jobs: its event ends the sleep at the deadline, and being inactive
    // afterwards marks the time as up. The condition is tested first, so one met right at the
    // deadline still returns true.
    QTimer prazo;
    prazo.setSingleShot(true);
    prazo.start(msecs);
    while (!condicao()) {
        if (!prazo.isActive())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    }
    return true;
}

// User and system CPU time of the process so far.
double cpuSegundos()
{
    // Sums all threads of the process: 2.5 s user and 1.7 s system give 4.2.
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return double(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) +
           double(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
}

// Label jobs run on TThread workers named after their class, which the label job does not
// declare; the reading thread declares its own.
QString papelDaThread()
{
    QThread* atual = QThread::currentThread();
    if (atual == QCoreApplication::instance()->thread())
        return QStringLiteral("screen (UI thread)");
    if (atual->objectName() == QLatin1String("TThreadLeitura"))
        return QStringLiteral("reading thread");
    // The catch-all for every thread that is neither the UI thread nor named as the reading
    // thread.
    return QStringLiteral("label job");
}

// Qt takes a plain function as message handler, without a context pointer, so the state is static.
// The lock guards destino and the counts behind it, since the handler runs on whichever thread
// logs; a null destino means nobody is counting.
struct ContadorMensagensSql
{
    static inline std::mutex trava;
    static inline ComandosContados* destino = nullptr;
    static inline QtMessageHandler anterior = nullptr;

    static void tratar(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto)
    {
        if (contexto.category && std::strcmp(contexto.category, "database.sql") == 0) {
            std::lock_guard lock(trava);
            if (destino) {
                if (texto.startsWith(QLatin1String("opened ")))
                    ++destino->conexoesAbertas;
                else
                    ++destino->enviados[papelDaThread()];
            }
            // SQL messages end here, counted or not, so that the debug lines do not reach the
            // output.
            return;
        }
        if (anterior)
            anterior(tipo, contexto, texto);
    }
};

} // namespace

// The history is timed on its own, before the plant is adjusted. preEtiquetas has to cover warm-up
// and all later runs together, because produzir draws from this one stock and never refills it.
BancadaTorfresma::BancadaTorfresma(int preEtiquetas, const std::optional<erp::DemoHistory>& historia)
{
    if (historia) {
        const auto inicio = Relogio::now();
        erp::fillDemoHistory(planta.erp.dir(), *historia);
        segundosPreenchimento = std::chrono::duration<double>(Relogio::now() - inicio).count();
    }
    PlantaDemo::exec("update vorma_pcp.linha_producao set timeout_pesagem = 0 where id_linha_producao = 1");
    PlantaDemo::exec(QStringLiteral("update vorma_pcp.item_tabela_pcp set quantidade_produzir = 100000000 "
                                    "where id_item_tabela_pcp = %1")
                         .arg(itemAberto));
    frescas = erp::createFreshPreLabels(planta.host, 1, 1, 6, primeiraPreEtiqueta, preEtiquetas);
}

std::vector<std::pair<QString, qint64>> BancadaTorfresma::linhasDasTabelas()
{
    std::vector<std::pair<QString, qint64>> linhas;
    for (const char* tabela : {"lote_entrada", "pre_etiqueta", "producao_automatica", "conta_corrente_lote",
                               "lote_separacao", "tabela_pcp", "item_tabela_pcp"}) {
        const QString nome = QStringLiteral("vorma_pcp.") + QLatin1String(tabela);
        linhas.emplace_back(nome,
                            PlantaDemo::valor(QStringLiteral("select count(*) from ") + nome).toLongLong());
    }
    // Cutting both dates to the day lets rows of any hour of today match.
    linhas.emplace_back(
        QStringLiteral("today's log rows of line 1"),
        PlantaDemo::valor(
            QStringLiteral("select count(*) from vorma_pcp.producao_automatica "
                           "where trunc(data_criacao) = trunc(sysdate) and id_linha_producao = 1"))
            .toLongLong());
    return linhas;
}

// Asks the database instead of adding up replies, so the result can be held against the number of
// boxes sent.
qint64 BancadaTorfresma::caixasDoItem()
{
    return PlantaDemo::valor(
               QStringLiteral("select count(*) from vorma_pcp.lote_entrada where id_item_tabela_pcp = %1")
                   .arg(itemAberto))
        .toLongLong();
}

bool BancadaTorfresma::iniciar()
{
    // Evaluated in order: without the printer the turn is not started, and without the turn the
    // status is not awaited.
    return estacao.impressoraIniciada && estacao.iniciarTurno(1) && PlantaDemo::aguardar([&] {
               return estacao.status.Texto().startsWith(QStringLiteral("ERP Disponível"));
           });
}

// Must be called on the thread that serves the station, as servirAte handles its events there. The
// client thread alone writes medidos until wait returns; if it cannot connect within 5 s, medidos
// keeps its zeros.
void BancadaTorfresma::rodarCliente(const QStringList& textos, TurnosMedidos& medidos)
{
    std::atomic<bool> fim{false};
    const quint16 portaEsteira = estacao.porta;
    std::unique_ptr<QThread> cliente(QThread::create([&] {
        ClienteEsteira esteira(portaEsteira, textos, respostaOk);
        esteira.conectar();
        if (servirAteQue([&] { return esteira.conectado(); }, 5000)) {
            const auto inicio = Relogio::now();
            esteira.iniciar();
            while (!esteira.terminou()) {
                const qsizetype respondidas = esteira.respostas().size();
                // Each reply within 30 s.
                if (!servirAteQue(
                        [&] { return esteira.terminou() || esteira.respostas().size() > respondidas; },
                        30000))
                    break;
            }
            medidos.segundos = std::chrono::duration<double>(Relogio::now() - inicio).count();
            // Counts replies, not texts sent: 50 sent, 48 answered and 47 of them OK give 48 boxes
            // and 1 failure.
            medidos.caixas = int(esteira.respostas().size());
            medidos.falhas = int(medidos.caixas - esteira.respostas().count(respostaOk));
            medidos.respostaMs = esteira.temposMs();
        }
        // The flag goes first, then the wake-up. The other way round, servirAte could wake, still
        // read false and go back to sleep.
        fim = true;
        QCoreApplication::instance()->thread()->eventDispatcher()->wakeUp();
    }));
    cliente->start();
    servirAte(fim);
    // The thread must have ended before its QThread is destroyed and before the locals it refers
    // to go out of scope.
    cliente->wait();
    // The server sees the disconnection before the next run connects.
    QCoreApplication::processEvents();
}

TurnosMedidos BancadaTorfresma::produzir(int caixas, const std::function<void(const char*)>& observador)
{
    QStringList textos;
    // proxima carries on across calls, so no pre-label is sent twice. With 20 left, a call for 50
    // sends 20.
    for (int i = 0; i < caixas && proxima < frescas.size(); ++i)
        textos.append(textoCaixa(frescas.at(proxima++)));

    // Statements may finish on several threads at once, so the stamps are added under a lock.
    std::mutex trava;
    std::vector<Relogio::time_point> registros;
    erp::setStatementObserver([&](const char* sql) {
        if (observador)
            observador(sql);
        if (insereCaixa(sql)) {
            // Stamped before taking the lock, so that waiting for it does not shift the time.
            const auto agora = Relogio::now();
            std::lock_guard lock(trava);
            registros.push_back(agora);
        }
    });
    ZplPrinterSimulator& impressora = estacao.impressora;
    // Earlier runs' labels stay in the list: with 10 there and 50 boxes answered, the wait below
    // is for 60 and the first 10 are skipped.
    const qsizetype etiquetasAntes = impressora.jobArrivals().size();

    TurnosMedidos medidos;
    const double cpuAntes = cpuSegundos();
    rodarCliente(textos, medidos);
    // Read before the wait for the printer, which would add its own CPU time. 1.5 s over 100 boxes
    // gives 15 ms.
    if (medidos.caixas > 0)
        medidos.cpuMsPorCaixa = 1000.0 * (cpuSegundos() - cpuAntes) / medidos.caixas;
    // The observer refers to locals of this call and has to be gone before they are.
    erp::setStatementObserver({});

    impressora.waitForJobs(int(etiquetasAntes) + medidos.caixas, 5000);
    const auto chegadas = impressora.jobArrivals().mid(etiquetasAntes);
    // Pairs by position, the i-th new label with the i-th insert, which relies on boxes being
    // handled one after the other; the shorter list sets the end.
    for (qsizetype i = 0; i < chegadas.size() && i < qsizetype(registros.size()); ++i)
        medidos.registroEtiquetaMs.push_back(ms(chegadas[i] - registros[std::size_t(i)]));
    return medidos;
}

// The target is set before the debug messages are switched on and the handler installed, so the
// first message already finds it.
ComandosContados BancadaTorfresma::contarComandos(int caixas)
{
    ComandosContados contados;
    std::mutex trava;
    auto contarSqlite = [&](const char*) {
        const QString papel = papelDaThread();
        std::lock_guard lock(trava);
        ++contados.sqlite[papel];
    };
    {
        std::lock_guard lock(ContadorMensagensSql::trava);
        ContadorMensagensSql::destino = &contados;
    }
    // setFilterRules replaces the previous rules, so the station rule is repeated here and put
    // back alone afterwards.
    QLoggingCategory::setFilterRules(QStringLiteral("station.*.info=false\ndatabase.sql.debug=true"));
    ContadorMensagensSql::anterior = qInstallMessageHandler(ContadorMensagensSql::tratar);

    const qint64 compilacoesAntes = erp::compiledStatements();
    const TurnosMedidos medidos = produzir(caixas, contarSqlite);
    contados.compilacoes = erp::compiledStatements() - compilacoesAntes;
    // The refresh of the day's log each turn queues has run by now.
    QCoreApplication::processEvents();

    qInstallMessageHandler(ContadorMensagensSql::anterior);
    QLoggingCategory::setFilterRules(QStringLiteral("station.*.info=false"));
    {
        // Under the lock, no handler call still running on another thread can be writing to
        // contados once it is returned.
        std::lock_guard lock(ContadorMensagensSql::trava);
        ContadorMensagensSql::destino = nullptr;
    }
    contados.caixas = medidos.caixas - medidos.falhas;
    return contados;
}

// A local event loop keeps the station's timers and sockets served while it idles. The load is
// divided by the time that really passed, as the quit may come late: 0.05 s of CPU over 10 s is
// 0.5 %.
double BancadaTorfresma::cpuParado(int segundos)
{
    QEventLoop espera;
    QTimer::singleShot(segundos * 1000, &espera, &QEventLoop::quit);
    const double antes = cpuSegundos();
    const auto inicio = Relogio::now();
    espera.exec();
    const double decorrido = std::chrono::duration<double>(Relogio::now() - inicio).count();
    return 100.0 * (cpuSegundos() - antes) / decorrido;
}
