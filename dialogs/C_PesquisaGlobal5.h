#pragma once

#include "dialogs/C_PesquisaGlobalBase.h"

// Picks a row of the caller's statement, searching by column (a one-row result is accepted at
// once) and sorting by title click; a ROWID column is hidden and not searchable.
class TF_PesquisaGlobal5 : public TF_PesquisaBase
{
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField);

protected:
    void Pesquisar() override;
    void AposAbrir() override;
};

// "Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>".
QStringList OperadoresPesquisa5();

TF_PesquisaGlobal5* F_PesquisaGlobal5();
void CriarF_PesquisaGlobal5();
void LiberarF_PesquisaGlobal5();
