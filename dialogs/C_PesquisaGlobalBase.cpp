/*
 * Builds the search window that the descendants share and runs it from opening to answer. The
 * button, F3 and Enter call the descendant's Pesquisar, which changes Query and calls AbrirQuery;
 * that loads the rows into Modelo, which the grid shows through the sorting proxy Ordem. Grid rows
 * and Modelo rows can therefore differ, and LinhaAtual translates. Closing goes through done,
 * which stores resultado; Exibir resets it and reads it back, so a row accepted before the window
 * is shown counts too.
 */
#include "dialogs/C_PesquisaGlobalBase.h"

#include "dialogs/C_PesquisaGlobalModel.h"
#include "dialogs/ExceptionGuard.h"
#include "dialogs/MessagePresenter.h"
#include "dialogs/TDBGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TCursorEspera::TCursorEspera()
{
    // Override cursors stack, so nested instances each undo their own, also when an exception
    // leaves the scope.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

TCursorEspera::~TCursorEspera()
{
    QApplication::restoreOverrideCursor();
}

TF_PesquisaBase::TF_PesquisaBase(const char* nomeBotaoPesquisa, const QString& textoBotaoPesquisa,
                                 const QString& textoMenuPanel, QWidget* parent)
    : TF_Global_Form5(parent)
{
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(600, 400);

    B_OK = AdicionarBotao("B_OK", QStringLiteral("&OK"), QString());
    B_Cancela = AdicionarBotao("B_Cancela", QStringLiteral("&Cancela"), QString());
    B_Tabela = AdicionarBotao("B_Tabela", QStringLiteral("&Tabela"), QString());
    // last() is the action of B_Tabela, so this must directly follow its AdicionarBotao. A widget
    // in a QToolBar is hidden through its action, not through hide().
    ToolBar1->actions().last()->setVisible(false);
    connect(B_OK, &QToolButton::clicked, this, GuardedSlot([this] { Aceitar(); }));
    connect(B_Cancela, &QToolButton::clicked, this, GuardedSlot([this] { reject(); }));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1Layout = new QHBoxLayout(Panel1);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    auto* casos = new QVBoxLayout;
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    casos->addWidget(RadioMaiuscula);
    casos->addWidget(RadioMinuscula);
    casos->addWidget(RadioIdentico);
    BotaoPesquisa = new QPushButton(textoBotaoPesquisa, Panel1);
    BotaoPesquisa->setObjectName(QLatin1String(nomeBotaoPesquisa));
    Panel1Layout->addWidget(ComboBox1);
    Panel1Layout->addWidget(ComboBox2);
    Panel1Layout->addWidget(Word_Search, 1);
    Panel1Layout->addLayout(casos);
    Panel1Layout->addWidget(BotaoPesquisa);
    ClientLayout()->addWidget(Panel1);

    Modelo = new TPesquisaTableModel(this);
    Ordem = new QSortFilterProxyModel(this);
    Ordem->setSourceModel(Modelo);
    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(Ordem);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    QFont negrito = DBGrid1->horizontalHeader()->font();
    negrito.setBold(true);
    DBGrid1->horizontalHeader()->setFont(negrito);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    ClientLayout()->addWidget(DBGrid1, 1);

    PopupMenu1 = new QMenu(DBGrid1);
    Pesquisar1 = PopupMenu1->addAction(textoBotaoPesquisa);
    Pesquisar1->setShortcut(Qt::Key_F3);
    OK1 = PopupMenu1->addAction(QStringLiteral("OK"));
    OK1->setShortcut(Qt::Key_Return);
    // Enter accepts only while the grid itself has focus; in Word_Search it must reach
    // returnPressed and search.
    OK1->setShortcutContext(Qt::WidgetShortcut);
    Cancela1 = PopupMenu1->addAction(QStringLiteral("Cancela"));
    Cancela1->setShortcut(Qt::Key_Escape);
    // Shortcuts of a closed pop-up menu do not fire by themselves; they work because the actions
    // are also added to the dialog and the grid.
    addAction(Pesquisar1);
    DBGrid1->addAction(OK1);
    addAction(Cancela1);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in viewport coordinates, so the viewport has to map it.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });

    PopupMenu2 = new QMenu(Panel1);
    Localizar1 = PopupMenu2->addAction(textoMenuPanel);
    Panel1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Panel1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu2->popup(Panel1->mapToGlobal(p)); });

    // Pesquisar is virtual and resolved when the signal arrives, so connections made in this base
    // constructor still reach the descendant's version.
    const auto pesquisar = GuardedSlot([this] { Pesquisar(); });
    const auto pesquisarEIrParaGrade = GuardedSlot([this] {
        Pesquisar();
        DBGrid1->setFocus();
    });
    connect(BotaoPesquisa, &QPushButton::clicked, this, pesquisar);
    connect(Pesquisar1, &QAction::triggered, this, pesquisar);
    connect(Localizar1, &QAction::triggered, this, pesquisarEIrParaGrade);
    connect(Word_Search, &QLineEdit::returnPressed, this, pesquisar);
    connect(OK1, &QAction::triggered, this, GuardedSlot([this] { Aceitar(); }));
    connect(Cancela1, &QAction::triggered, this, GuardedSlot([this] { reject(); }));
    // TF_PesquisaGlobal5Report cuts this connection and the next by disconnecting the whole signal
    // from the dialog; another handler added here for these signals would be cut with them.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, GuardedSlot([this] { Aceitar(); }));
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            GuardedSlot([this](int secao) { TituloClicado(secao); }));
}

TF_PesquisaBase::~TF_PesquisaBase() = default;

void TF_PesquisaBase::Aceitar()
{
    done(QDialog::Accepted);
}

// Aceitar, reject() and the window's close button all end here. Accepted is 1 and Rejected is 0,
// which leaves -1 free to mean undecided.
void TF_PesquisaBase::done(int r)
{
    resultado = r;
    QDialog::done(r);
}

int TF_PesquisaBase::LinhaAtual() const
{
    // -1 stands for an empty result; without a current cell the first row of Modelo is taken. If
    // sorting puts Modelo row 4 on top, choosing the top grid row gives 4.
    if (Modelo->rowCount() == 0)
        return -1;
    const QModelIndex atual = DBGrid1->currentIndex();
    return atual.isValid() ? Ordem->mapToSource(atual).row() : 0;
}

void TF_PesquisaBase::TituloClicado(int coluna)
{
    TCursorEspera espera;
    AplicarOrdenacao(Query.SQL(), Modelo->NomesCampos().at(coluna));
    AbrirQuery();
}

bool TF_PesquisaBase::Exibir()
{
    // AoExibir may already decide: a single match calls done, resultado becomes 1 and the modal
    // call is skipped. If showModal returns without done having run, its return value decides, and
    // anything but Ok counts as rejection.
    resultado = -1;
    AoExibir();
    if (resultado < 0) {
        const int r = CurrentMessagePresenter().showModal(*this);
        if (resultado < 0)
            resultado = r == MessageRequest::Ok ? QDialog::Accepted : QDialog::Rejected;
    }
    return resultado == QDialog::Accepted;
}

void TF_PesquisaBase::AbrirQuery()
{
    // A changed text or parameter takes effect on reopening. If Open throws, Carregar is not
    // reached and the grid keeps its earlier rows.
    Query.Close();
    Query.Open();
    Modelo->Carregar(Query);
    if (Modelo->rowCount() > 0)
        DBGrid1->setCurrentIndex(Ordem->index(0, 0));
    // Last, because descendants read the new column names from Modelo here.
    AposAbrir();
}

TModoMaiuscula TF_PesquisaBase::ModoMaiuscula() const
{
    if (RadioMaiuscula->isChecked())
        return TModoMaiuscula::Maiusculas;
    if (RadioMinuscula->isChecked())
        return TModoMaiuscula::Minusculas;
    // Also the answer when none of the three buttons is checked.
    return TModoMaiuscula::Identico;
}

void TF_PesquisaBase::AplicarPesquisaDoPainel()
{
    AplicarPesquisa(Query, ComboBox1->currentText(), ComboBox2->currentText(), Word_Search->text(),
                    ModoMaiuscula());
}

void TF_PesquisaBase::PreencherColunas()
{
    ComboBox1->clear();
    // Query must be open. Items follow the field order, which lets a field number counted from 1
    // select one.
    for (int i = 0; i < Query.FieldCount(); ++i)
        ComboBox1->addItem(Query.Fields(i).FieldName());
}

void TF_PesquisaBase::AceitarLinhaUnica()
{
    // With no rows neither branch applies and the dialog stays open for another search.
    if (Modelo->rowCount() == 1)
        Aceitar();
    else if (Modelo->rowCount() > 1)
        DBGrid1->setCurrentIndex(Ordem->index(0, 0));
}

void TF_PesquisaBase::HabilitarPesquisaComTexto()
{
    const auto atualizar = [this] { BotaoPesquisa->setEnabled(!Word_Search->text().isEmpty()); };
    connect(Word_Search, &QLineEdit::textChanged, this, atualizar);
    // textChanged reports changes only, so the starting state is set by hand. F3 and Enter do not
    // go through the button's state.
    atualizar();
}

QVariant TF_PesquisaBase::AbrirPorColuna(const QStringList& linhas, int resultField, int defaultField,
                                         int defaultOperator, pgStyle style, bool semRowid)
{
    ResultField = resultField;
    Query.Close();
    Query.SQL().Assign(linhas);
    AbrirQuery();
    // Any other style gives a plain list: no panel, F3 disabled and the focus in the grid.
    const bool pesquisa = style == pgWordSearch;
    BotaoPesquisa->setVisible(pesquisa);
    Panel1->setVisible(pesquisa);
    Pesquisar1->setEnabled(pesquisa);
    if (pesquisa) {
        PreencherColunas();
        // Selected before ROWID is removed, so defaultField counts it: with ROWID, ID, NOME and
        // defaultField 3, index 2 selects NOME, which stays selected after the removal.
        ComboBox1->setCurrentIndex(defaultField - 1);
        const int rowid = ComboBox1->findText(QStringLiteral("ROWID"), Qt::MatchFixedString);
        if (semRowid && rowid >= 0)
            ComboBox1->removeItem(rowid);
        ComboBox2->setCurrentIndex(defaultOperator - 1);
        Word_Search->setFocus();
    } else {
        DBGrid1->setFocus();
    }
    // Stays an invalid QVariant when the dialog is cancelled or the result has no rows.
    QVariant valor;
    if (Exibir()) {
        const int linha = LinhaAtual();
        if (linha >= 0)
            valor = Modelo->Valor(linha, ResultField - 1);
    }
    Query.Close();
    return valor;
}
