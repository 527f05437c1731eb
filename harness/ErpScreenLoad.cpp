/*
 * Loads a database from outside the calling process: start() creates one thread per reader and
 * writer, and each runs loop(), which launches one process after another until stop() raises the
 * shared flag. The flag and the run counter are atomic; the failure list needs the mutex, as loops
 * add to it while failures() copies it.
 */
#include "harness/ErpScreenLoad.h"

#include <QProcess>

ErpScreenLoad::ErpScreenLoad(QString erpDbPath, QString databaseDir, int readers, int writers)
    : erpDb(std::move(erpDbPath)), dir(std::move(databaseDir)), readerCount(readers), writerCount(writers)
{
}

ErpScreenLoad::~ErpScreenLoad()
{
    // Destroying a thread that is still joinable would terminate the program; after an earlier
    // stop() the list is empty and this does nothing.
    stop();
}

QStringList ErpScreenLoad::readerStatements()
{
    return {
        QStringLiteral("select id_linha_producao, count(*), nvl(sum(peso), 0) from vorma_pcp.lote_entrada "
                       "group by id_linha_producao"),
        QStringLiteral("select id_producao_automatica, id_pre_etiqueta, mensagem_erro "
                       "from vorma_pcp.producao_automatica order by id_producao_automatica desc "
                       "fetch first 50 rows only"),
        QStringLiteral("select i.id_item_tabela_pcp, i.quantidade_produzir, i.situacao "
                       "from vorma_pcp.item_tabela_pcp i, vorma_pcp.tabela_pcp t "
                       "where t.id_tabela_pcp = i.id_tabela_pcp and t.situacao = 'A'"),
    };
}

QStringList ErpScreenLoad::writerStatements()
{
    // A plain update of the items the stations read, and a block (which takes every schema's write
    // lock); neither changes a value.
    return {
        QStringLiteral("update vorma_pcp.item_tabela_pcp set situacao = situacao"),
        QStringLiteral("BEGIN UPDATE vorma_pcp.linha_producao SET descricao = descricao "
                       "WHERE id_linha_producao = 2; END;"),
    };
}

void ErpScreenLoad::start()
{
    stopping = false;
    for (int i = 0; i < readerCount; ++i)
        threads.emplace_back([this, i] { loop(readerStatements(), std::size_t(i)); });
    for (int i = 0; i < writerCount; ++i)
        threads.emplace_back([this, i] { loop(writerStatements(), std::size_t(i)); });
}

void ErpScreenLoad::stop()
{
    // Set before joining, since a loop tests it only between runs; the wait can therefore last as
    // long as the runs under way.
    stopping = true;
    for (std::thread& thread : threads)
        thread.join();
    threads.clear();
}

QStringList ErpScreenLoad::failures() const
{
    std::lock_guard lock(mutex);
    return failed;
}

void ErpScreenLoad::loop(const QStringList& statements, std::size_t first)
{
    // Loops start at different statements: with three of them, reader 1 begins at statement 1 and
    // reader 3 at 3 % 3 = 0.
    for (std::size_t n = first; !stopping; ++n) {
        const QString& statement = statements.at(qsizetype(n % std::size_t(statements.size())));
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(erpDb, {QStringLiteral("sql"), dir, statement});
        // False after 60 seconds and also when the process could not start.
        const bool finished = process.waitForFinished(60000);
        const QString output = QString::fromUtf8(process.readAll());
        // A run that reports a lock counts as failed even with exit code 0.
        const bool ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
                        !output.contains(QLatin1String("locked"), Qt::CaseInsensitive) &&
                        !output.contains(QLatin1String("busy"), Qt::CaseInsensitive);
        if (!finished)
            process.kill();
        ++completed;
        if (!ok) {
            std::lock_guard lock(mutex);
            failed.append(QStringLiteral("%1: %2").arg(statement, output.trimmed()));
        }
    }
}
