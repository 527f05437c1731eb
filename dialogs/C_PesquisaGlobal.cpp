/*
 * Runs a row picker over a query the caller has set up, and rewrites a statement's order when a
 * grid title is clicked. Open calls Exibir in the base, which has AoExibir bind the search text
 * and load the grid before the window appears; later searches bind and reload the same way. The
 * answer is taken from Modelo before the query is closed, and Results keeps it until the next
 * Open. The instance is shared, so the chosen search mode carries over between uses.
 */
#include "dialogs/C_PesquisaGlobal.h"

#include "dialogs/C_PesquisaGlobalModel.h"
#include "dialogs/MessagePresenter.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

TF_PesquisaGlobal* instance = nullptr;

} // namespace

void OrdenarGridPorColuna(TQuery& query, const QString& campo)
{
    TCursorEspera espera;
    const QString anterior = query.SQL().Text();
    const QString s = anterior;
    const QString minusculo = s.toLower();
    // The first "where" and the first "order by" mark the cuts, found in a lower-case copy so that
    // the caller's spelling does not matter. The offsets 6 and 9 skip the words and one separator.
    // For "select * from T where A = 1" plus its line break, where is 16 and fim is 27, so
    // condicao is mid(22, 5), "A = 1".
    const int where = minusculo.indexOf(QLatin1String("where"));
    const int orderBy = minusculo.indexOf(QLatin1String("order by"));
    const int fim = s.size() - 1; // the final line break
    QString base = s;
    QString condicao;
    QString ordem;
    if (where >= 0 && orderBy < 0) {
        base = s.left(where);
        condicao = s.mid(where + 6, fim - (where + 6));
    } else if (where < 0 && orderBy >= 0) {
        base = s.left(orderBy);
        ordem = s.mid(orderBy + 9, fim - (orderBy + 9));
    } else if (where >= 0 && orderBy >= 0) {
        base = s.left(where);
        condicao = s.mid(where + 6, orderBy - (where + 6));
        ordem = s.mid(orderBy + 9, fim - (orderBy + 9));
    }

    const QString coluna = IdentificadorSql(campo);
    QString novo = base;
    if (!condicao.trimmed().isEmpty())
        novo += QStringLiteral(" where ") + condicao.trimmed();
    const QString ascendente = QStringLiteral(" ASC /* ORDER ASC */");
    // The toggle keeps no state outside the statement: the ascending text written on one click is
    // found on the next and gives DESC; DESC is not matched, so a third click gives ASC again.
    const QString direcao = s.contains(QStringLiteral(" order by ") + coluna + ascendente)
                                ? QStringLiteral(" DESC /* ORDER DESC */")
                                : ascendente;
    if (ordem != coluna)
        novo += QStringLiteral(" order by ") + coluna + direcao;

    // Parameter values carry over by name when the text changes.
    query.Close();
    query.SQL().SetText(novo);
    try {
        query.Open();
    } catch (const std::exception&) {
        MessageRequest mensagem;
        mensagem.kind = MessageRequest::Kind::Error;
        mensagem.text = QStringLiteral("Erro no filtro!");
        PresentMessage(mensagem);
        query.Close();
        query.SQL().SetText(anterior);
        query.Open();
    }
}

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent)
    : TF_PesquisaBase("B_Pesquisa", QStringLiteral("&Pesquisar"), QStringLiteral("Localizar"), parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    ComboBox1->hide();
    ComboBox2->hide();
    RadioMaiuscula->hide();
    RadioMinuscula->hide();
    RadioIdentico->hide();
    Word_Search->setText(QStringLiteral("%"));

    auto* modo = new QVBoxLayout;
    modo->addWidget(new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1));
    const auto radio = [&](const char* nome, const QString& texto, const QString& dica) {
        auto* r = new QRadioButton(texto, Panel1);
        r->setObjectName(QLatin1String(nome));
        r->setToolTip(dica);
        modo->addWidget(r);
        return r;
    };
    RadioButton1 = radio("RadioButton1", QStringLiteral("Conteúdo"),
                         QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"));
    RadioButton2 = radio("RadioButton2", QStringLiteral("Iniciado por"),
                         QStringLiteral("Considera o início do campo para executar a pesquisa"));
    RadioButton3 = radio("RadioButton3", QStringLiteral("Finalizado por"),
                         QStringLiteral("Considera o final do campo para executar a pesquisa"));
    // Radio buttons with the same parent exclude each other, so this also unchecks the hidden
    // RadioMaiuscula in Panel1. This dialog does not read the letter-case mode and is not
    // affected.
    RadioButton1->setChecked(true);
    Panel1Layout->addLayout(modo);
}

void TF_PesquisaGlobal::VincularParametro()
{
    const QString texto = MaiusculasAscii(Word_Search->text().trimmed());
    // For the text " ANA " the value is "%ANA%", "ANA%" or "%ANA" by mode. An empty text leaves
    // only the wildcards.
    QString valor = QStringLiteral("%") + texto + QStringLiteral("%");
    if (RadioButton2->isChecked())
        valor = texto + QStringLiteral("%");
    else if (RadioButton3->isChecked())
        valor = QStringLiteral("%") + texto;
    Query.ParamByName(QStringLiteral("WordSearch")).AsString(valor);
}

QVariant TF_PesquisaGlobal::Open()
{
    Results.clear();
    QVariant valor;
    if (Exibir()) {
        const int linha = LinhaAtual();
        if (linha >= 0) {
            valor = Modelo->Valor(linha, ResultField - 1);
            for (int i = 0; i < Modelo->columnCount(); ++i)
                Results.push_back(Modelo->Valor(linha, i));
        }
    }
    Query.Close();
    return valor;
}

QVariant TF_PesquisaGlobal::GetResults(int index) const
{
    // index counts from 1; at() throws std::out_of_range for 0, for a column past the last, and
    // after an Open that was cancelled.
    return Results.at(index - 1);
}

void TF_PesquisaGlobal::AoExibir()
{
    Pesquisar1->setEnabled(WordSearch);
    // Cleared before the binding below, so the first load is not narrowed by the text of an
    // earlier use.
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    if (WordSearch) {
        Word_Search->setFocus();
        VincularParametro();
    }
    AbrirQuery();
}

void TF_PesquisaGlobal::Pesquisar()
{
    VincularParametro();
    AbrirQuery();
}

void TF_PesquisaGlobal::TituloClicado(int coluna)
{
    // This leaves the query open with its new order, but the grid shows Modelo; AbrirQuery is what
    // loads the rows into it.
    OrdenarGridPorColuna(Query, Modelo->NomesCampos().at(coluna));
    AbrirQuery();
}

TF_PesquisaGlobal* F_PesquisaGlobal()
{
    return instance;
}

void CriarF_PesquisaGlobal()
{
    if (!instance)
        instance = new TF_PesquisaGlobal;
}

void LiberarF_PesquisaGlobal()
{
    TF_PesquisaGlobal* form = instance;
    instance = nullptr;
    delete form;
}
