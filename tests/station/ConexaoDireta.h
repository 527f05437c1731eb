#pragma once

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

// A connection of the test's own to the production schema's file, beside the station's sessions,
// and another program that holds its write lock.
class ConexaoDireta
{
public:
    explicit ConexaoDireta(const QString& pastaErp)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        arquivo = pastaErp + QStringLiteral("/vorma_pcp.sqlite");
        db.setDatabaseName(arquivo);
        aberta = db.open();
    }

    ~ConexaoDireta()
    {
        if (outroPrograma.state() != QProcess::NotRunning) {
            outroPrograma.kill();
            outroPrograma.waitForFinished(5000);
        }
        QSqlDatabase::database(nome, false).close();
        QSqlDatabase::removeDatabase(nome);
    }

    // The statement's error text; empty when it ran.
    QString executar(const QString& sql)
    {
        QSqlQuery query(QSqlDatabase::database(nome));
        return query.exec(sql) ? QString() : query.lastError().text();
    }

    // Another program holds the schema's write lock until confirmar: a Python process on its own
    // SQLite connection. True once it holds it.
    bool bloquearEscrita()
    {
        if (!aberta)
            return false;
        outroPrograma.setProgram(QStringLiteral("/usr/bin/python3"));
        outroPrograma.setArguments(
            {QStringLiteral("-c"),
             QStringLiteral("import sqlite3, sys\n"
                            "c = sqlite3.connect(sys.argv[1], isolation_level=None, timeout=30)\n"
                            "c.execute('BEGIN IMMEDIATE')\n"
                            "print('locked', flush=True)\n"
                            "sys.stdin.read()\n"
                            "c.execute('COMMIT')\n"),
             arquivo});
        outroPrograma.start();
        return outroPrograma.waitForReadyRead(30000) &&
               outroPrograma.readAllStandardOutput().startsWith("locked");
    }
    // The other program commits and ends; true once it is gone.
    bool confirmar()
    {
        outroPrograma.closeWriteChannel();
        return outroPrograma.waitForFinished(30000) && outroPrograma.exitCode() == 0;
    }

    bool aberta = false;

private:
    static inline const QString nome = QStringLiteral("direta");
    QString arquivo;
    QProcess outroPrograma;
};
