#pragma once

#include "dialogs/C_PesquisaGlobalBase.h"

#include <vector>

class QRadioButton;

// Title click of a grid over a query: orders the statement by the column, ascending on the first
// click and toggling on the next ones; keeps the condition and the parameters. On a failed
// opening shows "Erro no filtro!" and puts the previous statement back.
void OrdenarGridPorColuna(TQuery& query, const QString& campo);

// Picks a row of a query the caller has prepared; the search text is bound to the statement's
// own parameter WordSearch.
class TF_PesquisaGlobal : public TF_PesquisaBase
{
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

    // On OK the value of column ResultField − 1 and, in Results, every column of the row.
    QVariant Open();
    QVariant GetResults(int index) const;

    std::vector<QVariant> Results;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;

protected:
    void Pesquisar() override;
    void AoExibir() override;
    void TituloClicado(int coluna) override;

private:
    void VincularParametro();
};

TF_PesquisaGlobal* F_PesquisaGlobal();
void CriarF_PesquisaGlobal();
void LiberarF_PesquisaGlobal();
