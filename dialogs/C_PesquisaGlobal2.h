#pragma once

#include "dialogs/C_PesquisaGlobalBase.h"

// Picks a row of the caller's statement, searching by column and sorting by title click.
class TF_PesquisaGlobal2 : public TF_PesquisaBase
{
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

protected:
    void Pesquisar() override;
};

TF_PesquisaGlobal2* F_PesquisaGlobal2();
void CriarF_PesquisaGlobal2();
void LiberarF_PesquisaGlobal2();
