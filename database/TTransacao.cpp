/*
 * Wraps one write transaction on a named database's connection, rolling back on destruction if
 * still active. Iniciar remembers the connection by name, and Confirmar and Desfazer end the
 * transaction on that one. Iniciar does nothing while active, the other two while inactive.
 */
#include "database/TTransacao.h"

#include "database/DatabaseError.h"
#include "database/SqlDialect.h"
#include "database/TDatabase.h"

#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>

Q_LOGGING_CATEGORY(lcTransacao, "database.transaction")

namespace {

QSqlDatabase conexao(const QString& databaseName)
{
    TDatabase* database = TDatabase::Find(databaseName);
    if (!database)
        throw EDatabaseError(QStringLiteral("Database '%1' not found").arg(databaseName));
    return database->ConnectionForCurrentThread();
}

} // namespace

TTransacao::TTransacao(const QString& databaseName) : databaseName(databaseName) {}

TTransacao::~TTransacao()
{
    Desfazer();
}

void TTransacao::Iniciar()
{
    if (ativa)
        return;
    QSqlDatabase db = conexao(databaseName);
    BeginWriteTransaction(db);
    connectionName = db.connectionName();
    // Set only after the begin succeeded, so a failed start leaves nothing to undo.
    ativa = true;
}

void TTransacao::Confirmar()
{
    if (!ativa)
        return;
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    try {
        CommitTransaction(db);
    } catch (const EDatabaseError&) {
        // ativa is still true here, so the rollback does run before the error goes on.
        Desfazer();
        throw;
    }
    ativa = false;
}

void TTransacao::Desfazer() noexcept
{
    if (!ativa)
        return;
    // Cleared first, so the destructor does not repeat a failed rollback.
    ativa = false;
    try {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        const QString erro = RollbackTransaction(db);
        if (!erro.isEmpty())
            qCWarning(lcTransacao) << "rollback failed:" << erro;
    } catch (...) {
        qCWarning(lcTransacao) << "rollback failed";
    }
}
