/*
 * Checks that each thread works on a database connection of its own, even through a query object
 * made on another thread. The company number tells the sessions apart: the host connection is set
 * to 3, and each connection the database opens itself is set to 7 by the after-connect callback.
 * The callback also records connection names, under a mutex because it runs on whichever thread is
 * connecting.
 */
#include "DatabaseFixture.h"
#include "database/DatabaseError.h"

#include <QMutex>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QThread>
#include <memory>

namespace {

// Company of the session that runs the query.
int sessionCompany(TQuery& query)
{
    // Closing first makes Open run the statement again, on the connection of the calling thread,
    // instead of keeping rows that another thread fetched.
    query.Close();
    query.Open();
    return query.FieldByName("EMPRESA").AsInteger();
}

class TDatabaseThreads : public DatabaseFixture
{
protected:
    TDatabaseThreads()
    {
        // The host connection is attached and given company 3 before the callback is set, so a 3
        // marks the host and a 7 marks a connection opened later.
        database.AttachHostConnection(QStringLiteral("host"));
        exec("BEGIN VORMA.PKG_VORMA.SET_EMPRESA(3); END;");
        // The after-connect steps: this session works for company 7; remember the connection.
        database.AfterConnect = [this](TDatabase& db) {
            {
                // The inner block gives the mutex back before the statement runs, so one thread's
                // SQL does not hold up another's recording.
                QMutexLocker lock(&mutex);
                opened.append(db.ConnectionForCurrentThread().connectionName());
            }
            TQuery setCompany;
            setCompany.SQL().Add("BEGIN VORMA.PKG_VORMA.SET_EMPRESA(:empresa); END;");
            setCompany.ParamByName("empresa").AsFloat(7);
            setCompany.ExecSQL();
        };
        company.SQL().Add("select VORMA.PKG_VORMA.Get_Empresa EMPRESA from dual");
    }

    QStringList openedConnections()
    {
        QMutexLocker lock(&mutex);
        return opened;
    }

    // Runs the work on a new thread and waits for it, so the work may refer to the caller's local
    // variables. An exception must not leave a thread's function; it is caught there and reported
    // as a test failure.
    void runOnWorker(const std::function<void()>& work)
    {
        std::unique_ptr<QThread> thread(QThread::create([&] {
            try {
                work();
            } catch (const std::exception& e) {
                ADD_FAILURE() << "worker: " << e.what();
            }
        }));
        thread->start();
        ASSERT_TRUE(thread->wait(30000));
    }

    QMutex mutex;
    QStringList opened;
    TQuery company;
};

TEST_F(TDatabaseThreads, uiThreadRunsOnTheHostConnectionWithoutAfterConnect)
{
    EXPECT_EQ(sessionCompany(company), 3);
    EXPECT_TRUE(openedConnections().isEmpty());
}

TEST_F(TDatabaseThreads, queryMadeOnUiThreadRunsOnTheWorkersOwnConnection)
{
    QString workerConnection;
    int workerCompany = 0;
    runOnWorker([&] {
        workerCompany = sessionCompany(company);
        workerConnection = database.ConnectionForCurrentThread().connectionName();
    });
    EXPECT_EQ(workerCompany, 7);
    EXPECT_EQ(openedConnections(), QStringList{workerConnection});
    EXPECT_NE(workerConnection, QStringLiteral("host"));
    EXPECT_FALSE(QSqlDatabase::contains(workerConnection)) << "removed when its thread ended";
    // Back on the UI thread, the same query object must return to the host's session.
    EXPECT_EQ(sessionCompany(company), 3);
}

TEST_F(TDatabaseThreads, threadsRunStatementsAtTheSameTimeOnConnectionsOfTheirOwn)
{
    constexpr int rowsPerThread = 40;
    QSemaphore ready;
    QSemaphore go;
    auto insertRows = [&](int first) {
        TQuery insert;
        insert.SQL().Add("insert into vorma_pcp.t_test (id) values (:id)");
        for (int i = 0; i < rowsPerThread; ++i) {
            insert.ParamByName("id").AsInteger(first + i);
            insert.ExecSQL();
        }
    };
    auto worker = [&](int first) {
        ready.release();
        go.acquire();
        insertRows(first);
    };
    std::unique_ptr<QThread> a(QThread::create(worker, 1000));
    std::unique_ptr<QThread> b(QThread::create(worker, 2000));
    a->start();
    b->start();
    // Waits until both workers have started, then lets them go together, so that their connecting
    // and inserting overlap with the rows written here.
    ready.acquire(2);
    go.release(2);
    insertRows(3000); // the UI thread, on the host connection, at the same time
    ASSERT_TRUE(a->wait(30000));
    ASSERT_TRUE(b->wait(30000));

    const QStringList connections = openedConnections();
    ASSERT_EQ(connections.size(), 2);
    EXPECT_NE(connections[0], connections[1]);
    TQuery count;
    count.SQL().Add("select count(distinct id) n from vorma_pcp.t_test");
    count.Open();
    // The ids start at 1000, 2000 and 3000 with 40 each and do not overlap, so 120 distinct ids
    // mean that no thread lost a row.
    EXPECT_EQ(count.FieldByName("n").AsInteger(), 3 * rowsPerThread);
}

TEST_F(TDatabaseThreads, uiThreadWithoutHostOpensItsOwnConnectionFromTheParameters)
{
    // Without the host there is no connection until the first query opens one, which then runs the
    // callback and reports company 7.
    database.DetachHostConnection();
    EXPECT_FALSE(database.Connected());
    EXPECT_EQ(sessionCompany(company), 7);
    EXPECT_TRUE(database.Connected());
    const QStringList connections = openedConnections();
    ASSERT_EQ(connections.size(), 1);

    database.Close();
    EXPECT_FALSE(QSqlDatabase::contains(connections[0]));
    EXPECT_FALSE(database.Connected());
}

TEST_F(TDatabaseThreads, failingAfterConnectLeavesNoConnection)
{
    database.AfterConnect = [](TDatabase&) { throw EDatabaseError(QStringLiteral("role refused")); };
    // Taken before the worker starts: the connection that was opened for the failed callback has
    // to be gone again from Qt's list.
    const QStringList before = QSqlDatabase::connectionNames();
    runOnWorker([&] { EXPECT_THROW(sessionCompany(company), EDatabaseError); });
    EXPECT_EQ(QSqlDatabase::connectionNames(), before);
}

} // namespace
