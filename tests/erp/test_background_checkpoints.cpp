#include "erp/BackgroundCheckpoints.h"
#include "erp/ErpDatabase.h"
#include "harness/TempErpDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

namespace {

bool aguardar(const std::function<bool()>& condicao, int ms)
{
    // The steady clock is not moved by changes of the system time. The condition is tested before
    // the deadline, so it gets at least one try.
    const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!condicao()) {
        if (std::chrono::steady_clock::now() > fim)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// The rows of a schema file as it stands on disk, without its write-ahead log.
int linhasNoArquivo(const QString& arquivo, const char* sql)
{
    sqlite3* db = nullptr;
    // With immutable=1 SQLite takes no locks and ignores the log, so a row still waiting there is
    // not counted. The URI form needs the absolute path.
    const QByteArray uri = "file:" + QFileInfo(arquivo).absoluteFilePath().toUtf8() + "?immutable=1";
    // Stays -1 when opening, preparing or stepping fails, which cannot be mistaken for a count of
    // 0.
    int linhas = -1;
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            linhas = sqlite3_column_int(stmt, 0);
        // The statement goes first, because sqlite3_close refuses a connection that still has one.
        // Closing is outside the branch since a failed open can also leave a handle.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return linhas;
}

// The process's open files inside the folder.
int arquivosAbertosEm(const QString& pasta)
{
    int abertos = 0;
    for (const QFileInfo& fd :
         QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
        abertos += fd.symLinkTarget().startsWith(QDir(pasta).canonicalPath());
    return abertos;
}

// Commits reach the schema files while the sessions stay open, though no commit copies its log
// itself; the copying stops with the database's last session.
TEST(BackgroundCheckpoints, commitsReachTheFilesWhileSessionsStayOpenAndStopWithTheLastOne)
{
    testsupport::TempErpDatabase erp;
    const QString arquivo = QDir(erp.dir()).filePath(QStringLiteral("vorma_pcp.sqlite"));
    const char* contagem = "select count(*) from motivo_segunda_via where id_motivo_segunda_via = 77";
    {
        QSqlDatabase db = erp.open(QStringLiteral("checkpoints"));
        QSqlQuery insert(db);
        ASSERT_TRUE(insert.exec(QStringLiteral(
            "insert into vorma_pcp.motivo_segunda_via (id_motivo_segunda_via, descricao) values (77, 'x')")));
        EXPECT_TRUE(
            aguardar([&] { return linhasNoArquivo(arquivo, contagem) == 1; }, 10 * erp::CheckpointIntervalMs))
            << "the committed row never reached the file";
        EXPECT_GT(arquivosAbertosEm(erp.dir()), 0);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("checkpoints"));
    EXPECT_TRUE(aguardar([&] { return arquivosAbertosEm(erp.dir()) == 0; }, 10 * erp::CheckpointIntervalMs))
        << arquivosAbertosEm(erp.dir()) << " files of the database still open";
}

// A log that is written all the time (each copy ends behind the next commit) and read all the
// time never starts again from its beginning: copied or not, it would grow for as long as the
// stations run. It is truncated once it passes its size limit.
TEST(BackgroundCheckpoints, aLogWrittenAndReadAllTheTimeIsTruncatedPastItsLimit)
{
    testsupport::TempErpDatabase erp;
    const QString log = QDir(erp.dir()).filePath(QStringLiteral("vorma_pcp.sqlite-wal"));
    std::atomic<bool> fim{false};
    std::atomic<qint64> escrito{0};
    const auto emLaco = [&](const QString& nome, const std::function<bool(QSqlDatabase&, int)>& passo) {
        return std::thread([&, nome, passo] {
            {
                QSqlDatabase db = erp::openConnection(erp.dir(), nome);
                for (int i = 1; !fim && passo(db, i); ++i)
                    QThread::usleep(500);
            }
            QSqlDatabase::removeDatabase(nome);
        });
    };
    const QString descricao(20000, u'x');
    std::thread escritor = emLaco(QStringLiteral("escritor"), [&](QSqlDatabase& db, int id) {
        QSqlQuery insert(db);
        const bool ok = insert.exec(QStringLiteral("insert into vorma_pcp.motivo_segunda_via "
                                                   "(id_motivo_segunda_via, descricao) values (%1, '%2')")
                                        .arg(id)
                                        .arg(descricao));
        escrito += descricao.size();
        return ok;
    });
    std::thread leitor = emLaco(QStringLiteral("leitor"), [](QSqlDatabase& db, int) {
        QSqlQuery select(db);
        return select.exec(QStringLiteral("select count(*) from vorma_pcp.motivo_segunda_via")) &&
               select.next();
    });

    qint64 maior = 0;
    bool truncado = false;
    while (!truncado && escrito < 6 * erp::LogSizeLimitBytes) {
        const qint64 tamanho = QFileInfo(log).size();
        maior = std::max(maior, tamanho);
        truncado = maior > erp::LogSizeLimitBytes && tamanho < erp::LogSizeLimitBytes / 2;
        QThread::msleep(5);
    }
    fim = true;
    escritor.join();
    leitor.join();
    EXPECT_TRUE(truncado) << "the log grew to " << maior << " bytes and never came back, after " << escrito
                          << " bytes were written";
}

} // namespace
