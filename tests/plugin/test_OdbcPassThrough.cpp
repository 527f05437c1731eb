// The plug-in on a real Qt driver other than SQLite's: QODBC through unixODBC on Debian's SQLite
// ODBC driver. This process is the host: it opens the data source and hands the connection over.
// SQLite is not Oracle: what both dialects share runs, what only Oracle speaks is refused, and
// either way the driver is seen to receive the text as it is written (its trace).
#include "database/DatabaseError.h"
#include "database/TDatabase.h"
#include "database/TQuery.h"
#include "database/U_Datamodule_Library.h"
#include "dialogs/MessagePresenter.h"
#include "dialogs/RecordingMessagePresenter.h"
#include "dialogs/U_Erro.h"
#include "plugin/HostSession.h"
#include "plugin/LibraryObjects.h"
#include "tests/support/OdbcDataSource.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

class OdbcPassThroughTest : public ::testing::Test
{
protected:
    static constexpr const char* kConnection = "odbc-host";

    void SetUp() override
    {
        source.useInThisProcess();
        source.execute(
            QStringLiteral("vorma_pcp"),
            QStringLiteral("CREATE TABLE linha_producao (id_linha_producao NUMBER PRIMARY KEY, "
                           "descricao VARCHAR2(60), tipo_processo VARCHAR2(2));"
                           "INSERT INTO linha_producao VALUES (1, 'DESOSSA - ESTEIRA TORFRESMA', 'D');"
                           "INSERT INTO linha_producao VALUES (2, 'DESOSSA - ESTEIRA APLIPACK', 'D');"
                           "INSERT INTO linha_producao VALUES (3, 'EMBALAGEM', 'E');"));
        QSqlDatabase host =
            QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QString::fromLatin1(kConnection));
        host.setDatabaseName(source.name());
        host.setUserName(QStringLiteral("VORMA_STATION"));
        ASSERT_TRUE(host.open()) << host.lastError().text().toStdString();
        CreateLibraryObjects();
        SetMessagePresenter(presenter);
    }

    void TearDown() override
    {
        SetMessagePresenter(nullptr);
        FreeLibraryObjects();
        {
            QSqlDatabase host = QSqlDatabase::database(QString::fromLatin1(kConnection), false);
            host.close();
        }
        QSqlDatabase::removeDatabase(QString::fromLatin1(kConnection));
    }

    static void attachDataBase()
    {
        DataModule_Library()->Database1.AttachHostConnection(QString::fromLatin1(kConnection));
    }

    // The station's lines whose description starts with `prefixo`, of line `linha` (Null: all).
    static QStringList linhas(const QVariant& linha, const QString& database = QStringLiteral("Data_Base"))
    {
        TQuery query;
        query.SetDatabaseName(database);
        for (const QString& line : kLinhasSql)
            query.SQL().Add(line);
        query.ParamByName(QStringLiteral("prefixo")).AsString(QStringLiteral("DESOSSA"));
        query.ParamByName(QStringLiteral("linha")).Value(linha);
        query.Open();
        QStringList rows;
        for (; !query.Eof(); query.Next())
            rows << QStringLiteral("%1 %2")
                        .arg(query.FieldByName(QStringLiteral("id_linha_producao")).AsInteger())
                        .arg(query.FieldByName(QStringLiteral("descricao")).AsString());
        return rows;
    }

    // Runs `work` on a thread of its own; the text of what it threw, empty when nothing.
    static QString onWorker(const std::function<void()>& work)
    {
        QString failure;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            try {
                work();
            } catch (const std::exception& error) {
                failure = QString::fromUtf8(error.what());
            }
        }));
        worker->start();
        EXPECT_TRUE(worker->wait(30000));
        return failure;
    }

    // A bind used twice, under two spellings, and a literal that looks like one.
    static inline const QStringList kLinhasSql = {
        QStringLiteral("select l.id_linha_producao, l.descricao"),
        QStringLiteral("  from vorma_pcp.linha_producao l"),
        QStringLiteral(" where l.descricao like :Prefixo || '%'"),
        QStringLiteral("   and (l.id_linha_producao = :linha or :LINHA is null)"),
        QStringLiteral("   and l.tipo_processo <> ':x'"),
        QStringLiteral(" order by l.id_linha_producao"),
    };

    // The text as the driver receives it: QODBC has no named binds, so Qt puts a '?' for each.
    static QString asTheDriverReceivesIt()
    {
        return kLinhasSql.join(u'\n')
            .replace(QStringLiteral(":Prefixo"), QStringLiteral("?"))
            .replace(QStringLiteral(":linha"), QStringLiteral("?"))
            .replace(QStringLiteral(":LINHA"), QStringLiteral("?"));
    }

    testsupport::OdbcDataSource source;
    std::shared_ptr<RecordingMessagePresenter> presenter = std::make_shared<RecordingMessagePresenter>();
};

TEST_F(OdbcPassThroughTest, dbSyncTakesTheOdbcConnectionAndSendsItsStatementsAsWritten)
{
    QSqlQuery insert(QSqlDatabase::database(QString::fromLatin1(kConnection), false));
    ASSERT_TRUE(insert.prepare(QStringLiteral(
        "INSERT INTO VORMA.VORMA_SESSION (name, c_value, n_value) VALUES (:nome, :valor, :ordem)")));
    int order = 0;
    for (const char* row : {"*BDE*QT DRIVER=QODBC", "*BDE*SERVER NAME=ERP_ODBC_TEST", "*BDE*LANGUAGE=2"}) {
        const QStringList parts = QString::fromLatin1(row).split(u'=');
        insert.bindValue(QStringLiteral(":nome"), parts[0]);
        insert.bindValue(QStringLiteral(":valor"), parts[1]);
        insert.bindValue(QStringLiteral(":ordem"), ++order);
        ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
    }

    // The select reads the rows; the delete is Oracle's, without FROM, which SQLite refuses.
    try {
        SyncWithHost(QString::fromLatin1(kConnection));
        FAIL() << "SQLite took a DELETE without FROM: the statement did not reach it as written";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("[SQLite]near \"vorma\": syntax error (1)"));
    }
    EXPECT_TRUE(source.prepared(
        QStringLiteral("select * from vorma.vorma_session where name like '*BDE*%' order by n_value")));
    EXPECT_TRUE(source.prepared(QStringLiteral("delete vorma.vorma_session where name like '*BDE*%'")));
    EXPECT_EQ(
        source.rows(QStringLiteral("vorma"),
                    QStringLiteral("select name, c_value from vorma_session order by n_value")),
        QStringList({QStringLiteral("*BDE*QT DRIVER|QODBC"), QStringLiteral("*BDE*SERVER NAME|ERP_ODBC_TEST"),
                     QStringLiteral("*BDE*LANGUAGE|2")}));
}

TEST_F(OdbcPassThroughTest, aStatementReachesTheDriverAsWrittenWithItsValuesBoundByName)
{
    attachDataBase();
    EXPECT_EQ(linhas(2), QStringList({QStringLiteral("2 DESOSSA - ESTEIRA APLIPACK")}));
    EXPECT_TRUE(source.prepared(asTheDriverReceivesIt())) << source.trace().toStdString();
    EXPECT_EQ(source.parametersOf(asTheDriverReceivesIt()),
              QStringList({QStringLiteral("'DESOSSA'"), QStringLiteral("2"), QStringLiteral("2")}));

    EXPECT_EQ(linhas(QVariant()), QStringList({QStringLiteral("1 DESOSSA - ESTEIRA TORFRESMA"),
                                               QStringLiteral("2 DESOSSA - ESTEIRA APLIPACK")}));
}

TEST_F(OdbcPassThroughTest, aWorkerThreadRunsTheStatementOnItsOwnCopyOfTheHostsConnection)
{
    // A database without the session module's steps: only the copy of the connection is tried.
    TDatabase copied(QStringLiteral("ODBC_COPY"));
    copied.AttachHostConnection(QString::fromLatin1(kConnection));
    QStringList rows;
    QString driver;
    const QString failure = onWorker([&] {
        rows = linhas(1, copied.DatabaseName());
        driver = copied.ConnectionForCurrentThread().driverName();
    });
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(driver, QStringLiteral("QODBC"));
    EXPECT_EQ(rows, QStringList({QStringLiteral("1 DESOSSA - ESTEIRA TORFRESMA")}));
    EXPECT_EQ(source.parametersOf(asTheDriverReceivesIt()),
              QStringList({QStringLiteral("'DESOSSA'"), QStringLiteral("1"), QStringLiteral("1")}));
}

TEST_F(OdbcPassThroughTest, aWorkerThreadsConnectionPreparesATextOnceAndBindsEachRunsValues)
{
    TDatabase copied(QStringLiteral("ODBC_COPY"));
    copied.AttachHostConnection(QString::fromLatin1(kConnection));
    QList<QStringList> runs;
    const QString failure = onWorker([&] {
        for (const QVariant& linha : {QVariant(1), QVariant(), QVariant(2)})
            runs << linhas(linha, copied.DatabaseName());
    });
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(runs, QList<QStringList>({{QStringLiteral("1 DESOSSA - ESTEIRA TORFRESMA")},
                                        {QStringLiteral("1 DESOSSA - ESTEIRA TORFRESMA"),
                                         QStringLiteral("2 DESOSSA - ESTEIRA APLIPACK")},
                                        {QStringLiteral("2 DESOSSA - ESTEIRA APLIPACK")}}));
    EXPECT_EQ(source.timesPrepared(asTheDriverReceivesIt()), 1) << source.trace().toStdString();
    EXPECT_EQ(source.parametersOf(asTheDriverReceivesIt()),
              QStringList({QStringLiteral("'DESOSSA'"), QStringLiteral("1"), QStringLiteral("1"),
                           QStringLiteral("'DESOSSA'"), QStringLiteral("NULL"), QStringLiteral("NULL"),
                           QStringLiteral("'DESOSSA'"), QStringLiteral("2"), QStringLiteral("2")}));
}

TEST_F(OdbcPassThroughTest, aWorkerThreadsConnectionPreparesItsSessionWithTheStatementsAsWritten)
{
    attachDataBase();
    const QString failure = onWorker([] { linhas(1); });
    // No role password is configured, so the ERP's NLS block comes first; SQLite has no PL/SQL.
    EXPECT_EQ(failure, QStringLiteral("[SQLite]near \"VORMA\": syntax error (1)"));
    EXPECT_TRUE(source.prepared(QStringLiteral("BEGIN VORMA.SET_NLS_PARAMETERS; END;")));
    EXPECT_FALSE(source.prepared(asTheDriverReceivesIt()));
}

TEST_F(OdbcPassThroughTest, aStatementTheDriverRefusesReachesTheErrorDialogWithTheDriversText)
{
    attachDataBase();
    const QString oracleOnly =
        QStringLiteral("select nvl(descricao, '-') descricao from vorma_pcp.linha_producao");
    TQuery query;
    query.SQL().Add(oracleOnly);
    QString driverText;
    try {
        query.Open();
        FAIL() << "SQLite ran Oracle's NVL: the statement did not reach it as written";
    } catch (const EDatabaseError& error) {
        driverText = error.Message();
    }
    EXPECT_EQ(driverText, QStringLiteral("[SQLite]no such function: nvl (1)"));
    EXPECT_TRUE(source.prepared(oracleOnly));

    // The operator's text comes from the ERP's own function, which SQLite cannot call: its lookup
    // reaches the driver as written and is refused, and the dialog stays hidden, as on a lost
    // connection, with the driver's text kept for support.
    TF_Erro& dialog = *F_Erro();
    EXPECT_THROW(dialog.Translate(EDatabaseError(driverText)), EDatabaseError);
    EXPECT_EQ(dialog.sMensagemTecnica, driverText);
    EXPECT_TRUE(source.prepared(QStringLiteral("select vorma.pkg_erro.mensagem_erro(?) mensagem from dual")));
    EXPECT_TRUE(presenter->shownForms().empty());
}

} // namespace
