#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

// A connection of the test's own to the production schema's file, beside the station's sessions.
class ConexaoDireta
{
public:
    explicit ConexaoDireta(const QString& pastaErp)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(pastaErp + QStringLiteral("/vorma_pcp.sqlite"));
        aberta = db.open();
    }

    ~ConexaoDireta()
    {
        QSqlDatabase::database(nome, false).close();
        QSqlDatabase::removeDatabase(nome);
    }

    // The statement's error text; empty when it ran.
    QString executar(const QString& sql)
    {
        QSqlQuery query(QSqlDatabase::database(nome));
        return query.exec(sql) ? QString() : query.lastError().text();
    }

    // Holds the schema's write lock until confirmar.
    bool bloquearEscrita() { return aberta && executar(QStringLiteral("BEGIN IMMEDIATE")).isEmpty(); }
    bool confirmar() { return QSqlDatabase::database(nome).commit(); }

    bool aberta = false;

private:
    static inline const QString nome = QStringLiteral("direta");
};
