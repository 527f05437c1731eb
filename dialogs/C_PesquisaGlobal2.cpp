/*
 * Wraps the caller's statement in an outer SELECT, so that searching and sorting can work on its
 * result columns without touching its own text, and lets AbrirPorColuna run the dialog and return
 * the chosen value.
 */
#include "dialogs/C_PesquisaGlobal2.h"

#include <QComboBox>

namespace {
TF_PesquisaGlobal2* instance = nullptr;
}

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : TF_PesquisaBase("B_Pesquisa", QStringLiteral("&Pesquisar"), QStringLiteral("Localizar"), parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    // DefaultOperator is a position in this list counted from 1, so 1 means "Contendo" here but
    // "Iniciado" in OperadoresPesquisa5.
    ComboBox2->addItems({QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                         QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                         QStringLiteral(">="), QStringLiteral("<>")});
}

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style)
{
    return AbrirPorColuna(
        {QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), MarcadorWhere, MarcadorOrderBy},
        ResultField, DefaultField, DefaultOperator, Style, false);
}

void TF_PesquisaGlobal2::Pesquisar()
{
    AplicarPesquisaDoPainel();
    AbrirQuery();
}

TF_PesquisaGlobal2* F_PesquisaGlobal2()
{
    return instance;
}

void CriarF_PesquisaGlobal2()
{
    if (!instance)
        instance = new TF_PesquisaGlobal2;
}

void LiberarF_PesquisaGlobal2()
{
    TF_PesquisaGlobal2* form = instance;
    instance = nullptr;
    delete form;
}
