#pragma once

#include <QString>

// A transaction on the calling thread's connection of one database, for a group of writes that
// must last together or not at all. Iniciar begins it (once) and belongs right before the first
// write: on the development database a transaction that has read a file cannot always write it
// later, when another connection wrote it in between. Confirmar commits; a transaction still open
// when the object goes (an exception, a lost connection) is rolled back. Only the thread that
// began it may use it.
class TTransacao
{
public:
    explicit TTransacao(const QString& databaseName = QStringLiteral("Data_Base"));
    ~TTransacao();

    TTransacao(const TTransacao&) = delete;
    TTransacao& operator=(const TTransacao&) = delete;

    // Throws EDatabaseError when the transaction cannot begin.
    void Iniciar();
    // Nothing happens when none was begun. Throws EDatabaseError when the commit fails.
    void Confirmar();
    // Nothing happens when none was begun; a failure is only logged.
    void Desfazer() noexcept;
    bool Ativa() const { return ativa; }

private:
    QString databaseName;
    QString connectionName;
    bool ativa = false;
};
