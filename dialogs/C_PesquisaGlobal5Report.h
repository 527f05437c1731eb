#pragma once

#include "dialogs/C_PesquisaGlobalBase.h"

#include <QStringList>
#include <optional>

class QCheckBox;
class QFrame;
class QToolButton;

struct TParametrosPesquisa
{
    QString Sql;
    QVariant ResultField = 1;
    QVariant DefaultField = 2;
    QVariant DefaultOperator = 3;
    QString nomeCampoAtivo;
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;
};

// Picks one row, or ticks several (a "SEL" column), of the caller's statement; filters on an
// active flag column; a search that finds exactly one row accepts it. The grid sorts itself.
class TF_PesquisaGlobal5Report : public TF_PesquisaBase
{
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);

    // The caller fills parametrosPesquisa first; they are reset after each call.
    std::optional<QStringList> Open();
    void LimparParametros();
    void MontarSqlBase();

    void SelecionarTodos();
    void DesmarcarTodos();
    void InverterSelecao();

    TParametrosPesquisa parametrosPesquisa;

    QFrame* pnlAtivo;
    QCheckBox* chkAtivos;
    QCheckBox* chkInativos;
    QFrame* pnlMultiplasSelecao;
    QToolButton* btnSelecionarTodos;
    QToolButton* btnDesmarcarTodos;
    QToolButton* btnInverterSelecao;

protected:
    void Pesquisar() override;
    void AoExibir() override;
    void AposAbrir() override;

private:
    // Sets SEL of every row, in the grid's order, to what marcar says from its current tick.
    template <class F> void MarcarLinhas(F marcar);
    QStringList Coletar();
    int colunaAtivo = -1;
};

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report();
void CriarF_PesquisaGlobal5Report();
void LiberarF_PesquisaGlobal5Report();
