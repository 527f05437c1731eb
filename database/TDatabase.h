#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The BDE database component: a database name that queries refer to (compared ignoring case),
// connection parameters as "NAME=value" lines, and one Qt connection per calling thread.
//
// The UI thread (the thread of the QCoreApplication) runs on the host's connection once one is
// attached. Every other thread, and the UI thread while no host connection is attached, gets a
// connection of its own, opened on first use and closed when the thread ends. An own connection
// copies the host's when one is attached; otherwise it is made from the parameters:
//   QT DRIVER    QOCI (default), QODBC or QSQLITE
//   SERVER NAME  QOCI: the Oracle service (TNS alias or host:port/service); QODBC: the data
//                source or connection string; QSQLITE: the development database's folder
//   USER NAME, PASSWORD, HOST NAME, PORT
//   QT OPTIONS   Qt's connect options ("OCI_ATTR_PREFETCH_ROWS=100;...")
// On QSQLITE every connection is made an ERP session (erp::setupConnection). AfterConnect runs
// on each own connection right after it opens, on the thread that will use it.
class TDatabase
{
public:
    explicit TDatabase(const QString& databaseName = QStringLiteral("Data_Base"));
    ~TDatabase();

    TDatabase(const TDatabase&) = delete;
    TDatabase& operator=(const TDatabase&) = delete;

    // Throws EDatabaseError when another database already has the name.
    void SetDatabaseName(const QString& name);
    QString DatabaseName() const;

    QStringList Params() const;
    void SetParams(const QStringList& params);
    // The value of the line "name=value", name compared ignoring case; empty when missing.
    QString ParamValue(const QString& name) const;

    // The host's open Qt connection, used on the UI thread from now on (DBSync). Attaching is
    // not an open: AfterConnect does not run.
    void AttachHostConnection(const QString& qtConnectionName);
    void DetachHostConnection();
    QString HostConnectionName() const;

    std::function<void(TDatabase&)> AfterConnect;

    // The calling thread has a usable connection: the attached host's, or one of its own.
    bool Connected() const;
    // Opens the calling thread's connection now.
    void Open();
    // Detaches the host's connection and closes the calling thread's own one; other threads
    // reconnect on their next statement.
    void Close();
    // Closes the calling thread's own connection after the server lost it; the thread's next
    // statement opens a new one. Other threads and the host's connection are left as they are.
    void ReleaseThreadConnection();

    // The connection for statements of the calling thread; opens it when needed. Throws
    // EDatabaseError when it cannot be opened.
    QSqlDatabase ConnectionForCurrentThread();

    // The database with this name, ignoring case; nullptr when there is none.
    static TDatabase* Find(const QString& name);

    struct State;

private:
    QSqlDatabase openOwnConnection(const QString& connectionName);

    std::shared_ptr<State> state;
};
