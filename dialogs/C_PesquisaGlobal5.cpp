/*
 * Searches the caller's wrapped statement by column and closes the dialog as soon as a search
 * leaves one row. Open hands the lines to AbrirPorColuna, whose own first load does not check for
 * a single row; Pesquisar does. After each load AposAbrir decides again which columns are hidden.
 */
#include "dialogs/C_PesquisaGlobal5.h"

#include "dialogs/C_PesquisaGlobalModel.h"
#include "dialogs/TDBGrid.h"

#include <QComboBox>
#include <QPushButton>

namespace {
TF_PesquisaGlobal5* instance = nullptr;
}

// The operator list of the "5" members.
QStringList OperadoresPesquisa5()
{
    // Callers pick an operator by its position from 1, so the order is part of the interface:
    // DefaultOperator 3 is index 2, "Contendo".
    return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
            QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
}

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : TF_PesquisaBase("B_Localiza", QStringLiteral("&Localizar"), QStringLiteral("&Localizar"), parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    BotaoPesquisa->setToolTip(QStringLiteral("Localiza um registro"));
    ComboBox2->addItems(OperadoresPesquisa5());
    HabilitarPesquisaComTexto();
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField)
{
    QStringList linhas{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), MarcadorWhere,
                       MarcadorOrderBy};
    if (!OrderField.isEmpty())
        linhas << QStringLiteral("ORDER BY ") + IdentificadorSql(OrderField.trimmed());
    return AbrirPorColuna(linhas, ResultField, DefaultField, DefaultOperator, Style, true);
}

void TF_PesquisaGlobal5::Pesquisar()
{
    AplicarPesquisaDoPainel();
    AbrirQuery();
    AceitarLinhaUnica();
}

void TF_PesquisaGlobal5::AposAbrir()
{
    const QStringList& nomes = Modelo->NomesCampos();
    // Each column is set to hidden or shown, not just ROWID, because the shared grid may still
    // hide columns for an earlier statement.
    for (int i = 0; i < nomes.size(); ++i)
        DBGrid1->setColumnHidden(i, nomes.at(i).toUpper() == QLatin1String("ROWID"));
}

TF_PesquisaGlobal5* F_PesquisaGlobal5()
{
    return instance;
}

void CriarF_PesquisaGlobal5()
{
    if (!instance)
        instance = new TF_PesquisaGlobal5;
}

void LiberarF_PesquisaGlobal5()
{
    TF_PesquisaGlobal5* form = instance;
    instance = nullptr;
    delete form;
}
