/*
 * Runs a search whose answer is a list of texts: one value for a single choice, several for ticked
 * rows. The caller fills parametrosPesquisa; Open prepares the panel and calls Exibir, whose
 * AoExibir searches at once, so a lone match is returned without the window being shown. Each
 * search rebuilds the statement, adds the panel's condition and the active flag, reloads Modelo
 * and lets AposAbrir choose the visible columns. Coletar reads the answer from Modelo before Open
 * resets the parameters and closes the query.
 */
#include "dialogs/C_PesquisaGlobal5Report.h"

#include "dialogs/C_PesquisaGlobal5.h"
#include "dialogs/C_PesquisaGlobalModel.h"
#include "dialogs/ExceptionGuard.h"
#include "dialogs/MessagePresenter.h"
#include "dialogs/TDBGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

TF_PesquisaGlobal5Report* instance = nullptr;

// Room of the grid besides the tick column and the active flag.
constexpr int colunasDeDados = 9;

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent)
    : TF_PesquisaBase("B_Localiza", QStringLiteral("&Localizar"), QStringLiteral("&Localizar"), parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    BotaoPesquisa->setToolTip(QStringLiteral("Localiza um registro"));
    ComboBox2->addItems(OperadoresPesquisa5());
    HabilitarPesquisaComTexto();

    pnlAtivo = new QFrame(Panel1);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto* ativoLayout = new QVBoxLayout(pnlAtivo);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    ativoLayout->addWidget(chkAtivos);
    ativoLayout->addWidget(chkInativos);
    Panel1Layout->addWidget(pnlAtivo);
    // clicked fires for user clicks; the setChecked calls in AoExibir do not emit it and so start
    // no extra searches.
    connect(chkAtivos, &QCheckBox::clicked, this, GuardedSlot([this] { Pesquisar(); }));
    connect(chkInativos, &QCheckBox::clicked, this, GuardedSlot([this] { Pesquisar(); }));

    pnlMultiplasSelecao = new QFrame(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    auto* multiplaLayout = new QHBoxLayout(pnlMultiplasSelecao);
    const auto botao = [&](const char* nome, const QString& texto, const QString& dica) {
        auto* b = new QToolButton(pnlMultiplasSelecao);
        b->setObjectName(QLatin1String(nome));
        b->setText(texto);
        b->setToolTip(dica);
        multiplaLayout->addWidget(b);
        return b;
    };
    btnSelecionarTodos = botao("btnSelecionarTodos", QStringLiteral("+"), QStringLiteral("Selecionar Todos"));
    btnDesmarcarTodos = botao("btnDesmarcarTodos", QStringLiteral("-"), QStringLiteral("Desmarcar Todos"));
    btnInverterSelecao = botao("btnInverterSelecao", QStringLiteral("±"), QStringLiteral("Inverter Seleção"));
    multiplaLayout->addStretch();
    ClientLayout()->addWidget(pnlMultiplasSelecao);
    connect(btnSelecionarTodos, &QToolButton::clicked, this, GuardedSlot([this] { SelecionarTodos(); }));
    connect(btnDesmarcarTodos, &QToolButton::clicked, this, GuardedSlot([this] { DesmarcarTodos(); }));
    connect(btnInverterSelecao, &QToolButton::clicked, this, GuardedSlot([this] { InverterSelecao(); }));

    // A double click ticks the row before accepting it; the base's plain accept is replaced.
    disconnect(DBGrid1, &QAbstractItemView::doubleClicked, this, nullptr);
    // Must come after the disconnect, which drops every link from this signal to this dialog.
    // LinhaAtual gives a row of Modelo, the numbering that Marcar takes.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, GuardedSlot([this] {
                const int linha = LinhaAtual();
                if (linha < 0)
                    return;
                if (parametrosPesquisa.utilizaMultiplasSelecao)
                    Modelo->Marcar(linha, true);
                Aceitar();
            }));
    // The grid sorts itself; the statement's order is left alone.
    disconnect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, nullptr);
    DBGrid1->setSortingEnabled(true);
    // Turning sorting on sorts at once by the header's current column; -1 puts the rows back in
    // the order the statement gave them.
    DBGrid1->sortByColumn(-1, Qt::AscendingOrder);
    QPalette selecao = DBGrid1->palette();
    selecao.setColor(QPalette::Highlight, QColor(10, 36, 106));
    selecao.setColor(QPalette::HighlightedText, Qt::white);
    DBGrid1->setPalette(selecao);

    LimparParametros();
}

void TF_PesquisaGlobal5Report::LimparParametros()
{
    parametrosPesquisa = TParametrosPesquisa{};
}

void TF_PesquisaGlobal5Report::MontarSqlBase()
{
    Query.Close();
    // Starting again from parametrosPesquisa.Sql drops the condition and flag line of the previous
    // search, which would otherwise pile up.
    Query.SQL().Assign({QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql, QStringLiteral(") T "),
                        MarcadorWhere, MarcadorOrderBy});
    Query.Open();
}

std::optional<QStringList> TF_PesquisaGlobal5Report::Open()
{
    std::optional<QStringList> lista;
    try {
        TParametrosPesquisa& p = parametrosPesquisa;
        ResultField = p.ResultField.toInt();
        pnlMultiplasSelecao->setVisible(p.utilizaMultiplasSelecao);
        // A caller that names no flag column still gets the filter when the statement's text
        // contains ATIVO, in any letter case.
        if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO")))
            p.nomeCampoAtivo = QStringLiteral("ATIVO");
        pnlAtivo->setVisible(!p.nomeCampoAtivo.isEmpty());

        MontarSqlBase();
        Word_Search->setVisible(true);
        BotaoPesquisa->setVisible(true);
        Panel1->setVisible(true);
        Pesquisar1->setEnabled(true);
        PreencherColunas();
        AbrirQuery();

        // The flag and SEL leave the list before DefaultField is applied, so it counts what
        // remains. With SEL, ID, NOME, ATIVO and DefaultField 2, the list is ID, NOME and index 1
        // selects NOME.
        const int ativo = ComboBox1->findText(p.nomeCampoAtivo, Qt::MatchFixedString);
        if (!p.nomeCampoAtivo.isEmpty() && ativo >= 0)
            ComboBox1->removeItem(ativo);
        const int sel = ComboBox1->findText(QStringLiteral("SEL"), Qt::MatchFixedString);
        if (sel >= 0)
            ComboBox1->removeItem(sel);
        DBGrid1->horizontalHeader()->setSectionResizeMode(
            ComboBox1->count() > 3 ? QHeaderView::ResizeToContents : QHeaderView::Stretch);
        ComboBox1->setCurrentIndex(p.DefaultField.toInt() - 1);
        ComboBox2->setCurrentIndex(p.DefaultOperator.toInt() - 1);

        if (Exibir()) {
            // No value means cancelled or failed before acceptance; an empty list means accepted
            // with nothing to return.
            lista = QStringList();
            *lista = Coletar();
        }
    } catch (...) {
        // The failure is not passed on; what was collected is returned.
    }
    // Not earlier: AoExibir, Pesquisar and Coletar read the parameters while the dialog runs.
    LimparParametros();
    Query.Close();
    return lista;
}

QStringList TF_PesquisaGlobal5Report::Coletar()
{
    QStringList valores;
    if (parametrosPesquisa.utilizaMultiplasSelecao) {
        // Here the zero-based column is ResultField itself; in the single choice below it is
        // ResultField - 1. With SEL as column 0, ResultField 1 is then the first column after it.
        const int coluna = ResultField;
        // A lone row is returned ticked or not, since AceitarLinhaUnica accepts it without a tick.
        if (Modelo->rowCount() == 1)
            return {Modelo->Texto(0, coluna)};
        for (int linha = 0; linha < Modelo->rowCount(); ++linha)
            if (Modelo->Marcado(linha))
                valores << Modelo->Texto(linha, coluna);
        return valores;
    }
    const int linha = LinhaAtual();
    if (linha >= 0)
        valores << Modelo->Texto(linha, ResultField - 1);
    return valores;
}

void TF_PesquisaGlobal5Report::AoExibir()
{
    Word_Search->setFocus();
    Word_Search->selectAll();
    // The flag boxes go back to active rows for each use, while the search text of the last use
    // stays and takes part in the first search.
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    Pesquisar();
}

void TF_PesquisaGlobal5Report::Pesquisar()
{
    // isHidden() is used because the first search runs before the window is shown, when
    // isVisible() is still false for its children.
    if (!pnlAtivo->isHidden() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        MessageRequest mensagem;
        mensagem.kind = MessageRequest::Kind::Information;
        mensagem.text = QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !");
        PresentMessage(mensagem);
        return;
    }
    MontarSqlBase();
    {
        TCursorEspera espera;
        AplicarPesquisaDoPainel();
        if (!pnlAtivo->isHidden()) {
            // The line begins with AND, so it relies on a condition already standing in the
            // statement that it can extend.
            const QString campo = QStringLiteral(" AND ") + parametrosPesquisa.nomeCampoAtivo;
            // Ticking both boxes sets no restriction. A row whose flag is NULL matches neither
            // comparison and is listed only then.
            if (chkAtivos->isChecked() && !chkInativos->isChecked())
                Query.SQL().Add(campo + QStringLiteral(" = 1 "));
            else if (chkInativos->isChecked() && !chkAtivos->isChecked())
                Query.SQL().Add(campo + QStringLiteral(" = 0 "));
            else
                Query.SQL().Add(QString());
        }
        AbrirQuery();
    }
    AceitarLinhaUnica();
}

void TF_PesquisaGlobal5Report::AposAbrir()
{
    const QStringList& nomes = Modelo->NomesCampos();
    colunaAtivo = -1;
    if (!parametrosPesquisa.nomeCampoAtivo.isEmpty())
        colunaAtivo = nomes.indexOf(parametrosPesquisa.nomeCampoAtivo.toUpper());
    Modelo->SetColunaAtivo(pnlAtivo->isHidden() ? -1 : colunaAtivo);
    int dados = 0;
    // SEL and the flag do not count against colunasDeDados: with SEL, ten data columns and ATIVO,
    // data columns 1 to 9 show and the tenth is hidden. It stays in Modelo and can still be the
    // result column.
    for (int i = 0; i < nomes.size(); ++i) {
        const bool sel = i == Modelo->ColunaSel();
        bool oculta = i == colunaAtivo || (sel && !parametrosPesquisa.utilizaMultiplasSelecao);
        if (!sel && i != colunaAtivo)
            oculta = ++dados > colunasDeDados;
        DBGrid1->setColumnHidden(i, oculta);
        if (sel)
            DBGrid1->setColumnWidth(i, 41);
    }
}

// Being a template defined in a .cpp, it can be instantiated only by code in here. Marcar takes
// rows of Modelo, so each grid row is mapped back through Ordem first.
template <class F> void TF_PesquisaGlobal5Report::MarcarLinhas(F marcar)
{
    if (Modelo->rowCount() == 0)
        return;
    const QModelIndex atual = DBGrid1->currentIndex();
    for (int i = 0; i < Ordem->rowCount(); ++i) {
        const int linha = Ordem->mapToSource(Ordem->index(i, 0)).row();
        Modelo->Marcar(linha, marcar(Modelo->Marcado(linha)));
    }
    DBGrid1->setCurrentIndex(atual);
}

void TF_PesquisaGlobal5Report::SelecionarTodos()
{
    MarcarLinhas([](bool) { return true; });
}

void TF_PesquisaGlobal5Report::DesmarcarTodos()
{
    MarcarLinhas([](bool) { return false; });
}

void TF_PesquisaGlobal5Report::InverterSelecao()
{
    MarcarLinhas([](bool marcado) { return !marcado; });
}

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report()
{
    return instance;
}

void CriarF_PesquisaGlobal5Report()
{
    if (!instance)
        instance = new TF_PesquisaGlobal5Report;
}

void LiberarF_PesquisaGlobal5Report()
{
    // Cleared before the delete, so F_PesquisaGlobal5Report() returns null while the dialog is
    // being destroyed.
    TF_PesquisaGlobal5Report* form = instance;
    instance = nullptr;
    delete form;
}
