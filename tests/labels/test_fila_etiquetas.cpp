#include "GeraEtiquetaFixture.h"
#include "erp/StatementObserver.h"
#include "labels/FilasEtiquetas.h"

#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>

namespace {

// Label jobs on the process's long-lived workers: order, connections kept between jobs and
// renewed when the session's database changes or a job fails, and the workers' stop.
class FilaEtiquetas : public GeraEtiquetaFixture
{
protected:
    FilaEtiquetas()
    {
        // Counts the connections opened for the workers (AfterConnect runs on the opening thread).
        database.AfterConnect = [this, anterior = database.AfterConnect](TDatabase& db) {
            ++conexoesAbertas;
            anterior(db);
        };
    }

    // The box-number sequence of the database behind the connection, read straight from SQLite.
    static qint64 sequenciaCaixa(const QSqlDatabase& conexao)
    {
        QSqlQuery query(conexao);
        query.exec(QStringLiteral("select value from erp_sequence where name = 'vorma_pcp.sq_numero_caixa'"));
        return query.next() ? query.value(0).toLongLong() : -1;
    }

    // Pieces printed on each label received, by the box number under its bar code.
    std::map<int, int> pecasPorNumero() const
    {
        std::map<int, int> pecas;
        static const QRegularExpression pecasImpressas(QStringLiteral("Pecas: (\\d+)"));
        const QStringList numeros = numerosImpressos();
        const QList<QByteArray> jobs = impressora.jobs();
        for (int i = 0; i < jobs.size(); ++i)
            pecas[numeros[i].toInt()] = pecasImpressas.match(QString::fromUtf8(jobs[i])).captured(1).toInt();
        return pecas;
    }

    std::atomic<int> conexoesAbertas{0};
};

// The threads other than the user-interface thread that run statements on the development database.
class ThreadsComComandos
{
public:
    ThreadsComComandos()
    {
        erp::setStatementObserver([this](const char*) {
            if (QThread::currentThread() == QCoreApplication::instance()->thread())
                return;
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        });
    }
    ~ThreadsComComandos() { erp::setStatementObserver({}); }

    size_t quantidade() const
    {
        std::lock_guard lock(mutex);
        return threads.size();
    }

private:
    mutable std::mutex mutex;
    std::set<std::thread::id> threads;
};

TEST_F(FilaEtiquetas, jobsInARowRunOnOneWorkerThatKeepsItsConnection)
{
    ThreadsComComandos threads;
    const QStringList numeros = {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3")};
    for (const QString& numero : numeros)
        ASSERT_TRUE(executar(etiquetaImpressao(1, numero)));
    ASSERT_TRUE(impressora.waitForJobs(3, 5000));
    EXPECT_EQ(numerosImpressos(), numeros);
    EXPECT_EQ(conexoesAbertas, 1);
    EXPECT_EQ(threads.quantidade(), 1u);
}

// Each job draws its box number when it runs, so number n went to the n-th job that ran; its pieces
// tell which request that was.
TEST_F(FilaEtiquetas, jobsRequestedInARowRunInTheOrderRequested)
{
    const int quantidade = 8;
    std::vector<std::shared_ptr<TConclusaoEtiqueta>> conclusoes;
    for (int pedido = 1; pedido <= quantidade; ++pedido) {
        TEtiqueta etq = etiquetaImpressao(1, QString());
        etq.qtdPC = pedido;
        conclusoes.push_back(iniciar(etq));
    }
    ASSERT_TRUE(aguardar([&] {
        return std::all_of(conclusoes.begin(), conclusoes.end(), [](const auto& c) { return c->Terminado(); });
    }));
    ASSERT_TRUE(impressora.waitForJobs(quantidade, 5000));
    std::map<int, int> esperado;
    for (int pedido = 1; pedido <= quantidade; ++pedido)
        esperado[pedido] = pedido;
    EXPECT_EQ(pecasPorNumero(), esperado);
}

// Another database behind the same name (DBSync: new parameters, new generation), then other database
// objects one after the other, as the tests' fixtures make them: each job writes where the session
// points now.
TEST_F(FilaEtiquetas, aJobAfterTheDatabaseChangesWritesIntoTheNewOne)
{
    ASSERT_TRUE(executar(etiquetaImpressao(2, QString())));
    ASSERT_EQ(sequenciaCaixa(host), 2);

    testsupport::TempErpDatabase outra{testsupport::TempErpDatabase::DemoPlant};
    const QSqlDatabase hostOutra = outra.open(QStringLiteral("host-outra"));
    database.Close();
    database.SetParams({QStringLiteral("QT DRIVER=QSQLITE"), QStringLiteral("SERVER NAME=") + outra.dir(),
                        QStringLiteral("DEFAULT COMPANY=1")});
    database.AttachHostConnection(QStringLiteral("host-outra"));
    ASSERT_TRUE(executar(etiquetaImpressao(1, QString())));
    EXPECT_EQ(sequenciaCaixa(host), 2);
    EXPECT_EQ(sequenciaCaixa(hostOutra), 1);
    EXPECT_EQ(conexoesAbertas, 2);

    database.SetDatabaseName(QStringLiteral("Data_Base_Anterior"));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        testsupport::TempErpDatabase nova{testsupport::TempErpDatabase::DemoPlant};
        const QString nome = QStringLiteral("host-nova-%1").arg(i);
        const QSqlDatabase hostNova = nova.open(nome);
        TDatabase base{QStringLiteral("Data_Base")};
        base.AfterConnect = database.AfterConnect;
        base.SetParams({QStringLiteral("QT DRIVER=QSQLITE"), QStringLiteral("SERVER NAME=") + nova.dir(),
                        QStringLiteral("DEFAULT COMPANY=1")});
        base.AttachHostConnection(nome);
        ASSERT_TRUE(executar(etiquetaImpressao(1, QString())));
        EXPECT_EQ(sequenciaCaixa(hostNova), 1);
    }
    EXPECT_EQ(sequenciaCaixa(hostOutra), 1);
    ASSERT_TRUE(impressora.waitForJobs(5, 5000));
    EXPECT_EQ(numerosImpressos(), (QStringList{QStringLiteral("00000001"), QStringLiteral("00000002"),
                                               QStringLiteral("00000001"), QStringLiteral("00000001"),
                                               QStringLiteral("00000001")}));
}

// A statement that fails ends the run; the waiter is told all the same, and the next job runs on a
// fresh connection.
TEST_F(FilaEtiquetas, aJobFailingOnTheDatabaseIsSignalledAndTheNextOneReconnects)
{
    ASSERT_TRUE(executar(etiquetaImpressao(1, QStringLiteral("F1"))));
    bruto(QStringLiteral("alter table vorma_ven.layout_exp rename to layout_exp_fora"));
    const auto falha = iniciar(etiquetaImpressao(1, QStringLiteral("F2")));
    ASSERT_TRUE(aguardar([&] { return falha->Terminado(); }));
    EXPECT_TRUE(falha->Falhou());
    bruto(QStringLiteral("alter table vorma_ven.layout_exp_fora rename to layout_exp"));
    ASSERT_TRUE(executar(etiquetaImpressao(1, QStringLiteral("F3"))));

    ASSERT_TRUE(impressora.waitForJobs(2, 5000));
    EXPECT_EQ(numerosImpressos(), (QStringList{QStringLiteral("F1"), QStringLiteral("F3")}));
    EXPECT_EQ(conexoesAbertas, 2);
}

// A job that ended while this thread did not serve its queue is freed by the workers' stop (which
// the application's end and the library's exit run), not left to a queue that may never turn again.
TEST_F(FilaEtiquetas, stoppingFreesTheJobsThatEnded)
{
    const auto conclusao = iniciar(etiquetaImpressao(1, QStringLiteral("L1")));
    ASSERT_TRUE(conclusao->Aguardar(10000));
    EncerrarFilasEtiquetas();
    EXPECT_EQ(conclusao.use_count(), 1) << "the job, which holds the other reference, is gone";
    EXPECT_TRUE(impressora.waitForJobs(1, 5000));
}

// Stopping the workers: the running job ends after its current label, the waiting one is told at once
// without printing, and the next job starts new workers.
TEST_F(FilaEtiquetas, stoppingEndsTheRunningJobSignalsTheWaitingOneAndLaterJobsStillRun)
{
    const auto primeira = iniciarBloqueada(2, QStringLiteral("P1"));
    const auto segunda = iniciar(etiquetaImpressao(1, QStringLiteral("P2")));

    std::atomic<bool> encerrou{false};
    std::thread parada([&] {
        EncerrarFilasEtiquetas();
        encerrou = true;
    });
    EXPECT_TRUE(aguardar([&] { return segunda->Terminado(); }));
    EXPECT_TRUE(segunda->Falhou()) << "a job that never ran printed nothing";
    EXPECT_FALSE(primeira->Terminado());

    // Opened without waiting for the job's end of the pipe: the job may still need this thread for a
    // screen step before it opens the printer.
    const int leitor = ::open(QFile::encodeName(pipe()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(leitor, 0);
    const bool terminou = aguardar([&] { return encerrou.load(); });
    parada.join();
    ASSERT_TRUE(terminou);
    EXPECT_TRUE(primeira->Terminado());
    QByteArray impresso;
    char bloco[4096];
    for (ssize_t lidos; (lidos = ::read(leitor, bloco, sizeof bloco)) > 0;)
        impresso.append(bloco, lidos);
    ::close(leitor);
    EXPECT_TRUE(impresso.contains("^FDP1^FS"));
    EXPECT_EQ(impresso.count("^XA"), 1) << "the running job went on after the stop";

    ASSERT_TRUE(executar(etiquetaImpressao(1, QStringLiteral("P3"))));
    ASSERT_TRUE(impressora.waitForJobs(1, 5000));
    EXPECT_EQ(numerosImpressos(), QStringList{QStringLiteral("P3")});
}

} // namespace
