/*
 * Shows a report in a print-preview window with page navigation, zoom and printing. SetReport
 * stores a callable that paints onto a printer, and the viewer's paintRequested signal runs it,
 * both to build the preview and to print. The page box NumEdit1 is the hub: its first focus after
 * a show builds the preview, leaving it jumps to the typed page, and an event filter uses its key
 * presses to scroll the viewer. Scrolling in turn writes the current page back into the box and
 * the status line. The report must be set before the window is shown.
 */
#include "dialogs/U_Preview.h"

#include "dialogs/ExceptionGuard.h"
#include "dialogs/NumEdit.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QToolButton* BotaoGrande(const char* nome, const QString& texto, const QString& dica, const QIcon& icone)
{
    auto* botao = new QToolButton;
    botao->setObjectName(QLatin1String(nome));
    botao->setText(texto);
    botao->setToolTip(dica);
    botao->setIcon(icone);
    botao->setAutoRaise(true);
    botao->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    botao->setFixedHeight(50);
    botao->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    return botao;
}

QToolButton* BotaoPagina(const char* nome, const QString& dica, const QIcon& icone)
{
    auto* botao = new QToolButton;
    botao->setObjectName(QLatin1String(nome));
    botao->setToolTip(dica);
    botao->setIcon(icone);
    botao->setAutoRaise(true);
    return botao;
}

// A lowered panel with its caption above its contents.
QFrame* Painel(const char* nome, const QString& titulo, QHBoxLayout*& conteudo)
{
    auto* painel = new QFrame;
    painel->setObjectName(QLatin1String(nome));
    painel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* layout = new QVBoxLayout(painel);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    layout->addWidget(new QLabel(titulo), 0, Qt::AlignHCenter);
    // conteudo goes back to the caller; it joins the panel's layout here, so widgets added later
    // become children of the panel.
    conteudo = new QHBoxLayout;
    conteudo->setSpacing(1);
    layout->addLayout(conteudo);
    return painel;
}

} // namespace

TF_Preview::TF_Preview(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Visualização"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(979, 692);
    montarTela();
    montarMenu();
}

TF_Preview::~TF_Preview()
{
    // The children still signal (scrolling, focus leaving the page box) while they are destroyed,
    // after this window is gone.
    for (QObject* filho : findChildren<QObject*>())
        disconnect(filho, nullptr, this, nullptr);
}

void TF_Preview::montarTela()
{
    ppViewer1 = new QPrintPreviewWidget(&printer, this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    ppViewer1->setZoomMode(QPrintPreviewWidget::FitToWidth);
    if (QGraphicsView* v = view())
        v->setBackgroundBrush(palette().color(QPalette::Dark));

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(55);
    B_Sair = BotaoGrande("B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"),
                         style()->standardIcon(QStyle::SP_DialogCloseButton));
    B_Imprime = BotaoGrande("B_Imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"),
                            style()->standardIcon(QStyle::SP_FileIcon));

    QHBoxLayout* paginacao = nullptr;
    Panel2 = Painel("Panel2", QStringLiteral("Paginação"), paginacao);
    SpeedButton3 = BotaoPagina("SpeedButton3", QStringLiteral("Primeira página"),
                               style()->standardIcon(QStyle::SP_MediaSkipBackward));
    SpeedButton4 = BotaoPagina("SpeedButton4", QStringLiteral("Página anterior"),
                               style()->standardIcon(QStyle::SP_MediaSeekBackward));
    NumEdit1 = new TNumEdit;
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setFixedSize(34, 24);
    QFont negrito = NumEdit1->font();
    negrito.setBold(true);
    NumEdit1->setFont(negrito);
    NumEdit1->SetAlignment(Qt::AlignHCenter);
    NumEdit1->SetDecimals(0);
    NumEdit1->SetShowSeparator(true);
    NumEdit1->SetValue(1);
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    // The filter sees key presses before the box does, so NumEdit1KeyDown can take them for
    // scrolling.
    NumEdit1->installEventFilter(this);
    SpeedButton5 = BotaoPagina("SpeedButton5", QStringLiteral("Próxima página"),
                               style()->standardIcon(QStyle::SP_MediaSeekForward));
    SpeedButton6 = BotaoPagina("SpeedButton6", QStringLiteral("Última página"),
                               style()->standardIcon(QStyle::SP_MediaSkipForward));
    for (QWidget* w : {static_cast<QWidget*>(SpeedButton3), static_cast<QWidget*>(SpeedButton4),
                       static_cast<QWidget*>(NumEdit1), static_cast<QWidget*>(SpeedButton5),
                       static_cast<QWidget*>(SpeedButton6)})
        paginacao->addWidget(w);

    QHBoxLayout* zoom = nullptr;
    Panel3 = Painel("Panel3", QStringLiteral("Zoom"), zoom);
    AdrockComboBox1 = new QComboBox;
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    // The order matters: AdrockComboBox1Change works by index, and entries 3 to 8 must match its
    // percentage table.
    AdrockComboBox1->addItems({QStringLiteral("Largura da Página"), QStringLiteral("Página Inteira"),
                               QStringLiteral("Tamanho Normal"), QStringLiteral("10%"), QStringLiteral("25%"),
                               QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                               QStringLiteral("150%")});
    zoom->addWidget(AdrockComboBox1);

    ToolBar1->addWidget(B_Sair);
    ToolBar1->addWidget(B_Imprime);
    ToolBar1->addWidget(Panel2);
    ToolBar1->addWidget(Panel3);

    L_Status = new QLabel(this);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    L_Status->setFixedHeight(15);
    QFont status = L_Status->font();
    status.setBold(true);
    L_Status->setFont(status);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(ppViewer1, 1);
    layout->addWidget(L_Status);

    setTabOrder(NumEdit1, AdrockComboBox1);
    // The window isn't shown yet, so this only picks the widget that gets the focus when it is.
    NumEdit1->setFocus();

    connect(B_Sair, &QToolButton::clicked, this, GuardedSlot([this] { close(); }));
    connect(B_Imprime, &QToolButton::clicked, this, GuardedSlot([this] { B_ImprimeClick(); }));
    connect(SpeedButton3, &QToolButton::clicked, this, GuardedSlot([this] { ppViewer1->setCurrentPage(1); }));
    // On the first page this asks for page 0, which the viewer ignores; likewise the next button
    // past the last page.
    connect(SpeedButton4, &QToolButton::clicked, this,
            GuardedSlot([this] { ppViewer1->setCurrentPage(ppViewer1->currentPage() - 1); }));
    connect(SpeedButton5, &QToolButton::clicked, this,
            GuardedSlot([this] { ppViewer1->setCurrentPage(ppViewer1->currentPage() + 1); }));
    connect(SpeedButton6, &QToolButton::clicked, this,
            GuardedSlot([this] { ppViewer1->setCurrentPage(ppViewer1->pageCount()); }));
    connect(NumEdit1, &TNumEdit::entered, this, GuardedSlot([this] { NumEdit1Enter(); }));
    connect(NumEdit1, &TNumEdit::exited, this, GuardedSlot([this] { NumEdit1Exit(); }));
    // The viewer only signals page changes it finds by scrolling; its own moves scroll too.
    connect(ppViewer1, &QPrintPreviewWidget::previewChanged, this,
            GuardedSlot([this] { ppViewer1PageChange(); }));
    connect(VerticalBar(), &QScrollBar::valueChanged, this, GuardedSlot([this] { ppViewer1PageChange(); }));
    // Runs for the preview and for printing alike; destino is the printer to paint on. Without a
    // report nothing is painted.
    connect(ppViewer1, &QPrintPreviewWidget::paintRequested, this, GuardedSlot([this](QPrinter* destino) {
                if (report)
                    report(*destino);
            }));
    connect(AdrockComboBox1, &QComboBox::currentIndexChanged, this,
            GuardedSlot([this](int index) { AdrockComboBox1Change(index); }));
}

void TF_Preview::montarMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto adicionar = [this](const QString& texto, const QKeySequence& atalho, auto acao) {
        QAction* item = PopupMenu1->addAction(texto);
        item->setShortcut(atalho);
        item->setShortcutContext(Qt::WindowShortcut);
        // Adding the action to the window as well makes its shortcut work while the menu is
        // closed.
        addAction(item);
        connect(item, &QAction::triggered, this, GuardedSlot(acao));
    };
    adicionar(QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { B_ImprimeClick(); });
    adicionar(QStringLiteral("Ir para página ..."), QKeySequence(Qt::CTRL | Qt::Key_G),
              [this] { NumEdit1->setFocus(); });
    adicionar(QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z),
              [this] { AdrockComboBox1->setFocus(); });
    adicionar(QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape), [this] { close(); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            GuardedSlot([this](const QPoint& ponto) { PopupMenu1->popup(mapToGlobal(ponto)); }));
}

void TF_Preview::SetReport(const PreviewReport& Report)
{
    report = Report;
}

void TF_Preview::Execute(const PreviewReport& Report)
{
    // The report comes first because exec shows the window, which can start the preview.
    SetReport(Report);
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

void TF_Preview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Guarded([this] { FormShow(); });
}

void TF_Preview::FormShow()
{
    // Cleared so that the next focus builds the preview again, since the report may have changed
    // between shows.
    Executed = false;
    // Without the blocker, resetting the list could run AdrockComboBox1Change and move the focus.
    const QSignalBlocker semAplicar(AdrockComboBox1);
    AdrockComboBox1->setCurrentIndex(0);
    // If the box already has the focus, entered may have come while Executed was still set, so the
    // preview is started here. If it gets the focus later, entered does it; Executed keeps the two
    // from building twice.
    if (NumEdit1->hasFocus())
        NumEdit1Enter();
}

void TF_Preview::NumEdit1Enter()
{
    if (Executed)
        return;
    ppViewer1->updatePreview();
    Executed = true;
}

void TF_Preview::NumEdit1Exit()
{
    // The value is whole as the box has no decimals; a page outside the report leaves the viewer
    // where it is.
    ppViewer1->setCurrentPage(int(NumEdit1->Value()));
}

void TF_Preview::ppViewer1PageChange()
{
    // Setting the value doesn't jump: only leaving the box or Enter does, so this can't loop with
    // the viewer.
    NumEdit1->SetValue(ppViewer1->currentPage());
    L_Status->setText(
        QStringLiteral("Página %1 de %2").arg(ppViewer1->currentPage()).arg(ppViewer1->pageCount()));
}

void TF_Preview::AdrockComboBox1Change(int index)
{
    static constexpr double percentuais[] = {10, 25, 50, 75, 100, 150};
    // Index 4, "25%", reads percentuais[1] and gives a factor of 0.25. An index of -1 changes no
    // zoom.
    if (index == 0)
        ppViewer1->fitToWidth();
    else if (index == 1)
        ppViewer1->fitInView();
    else if (index == 2)
        ppViewer1->setZoomFactor(1.0);
    else if (index >= 3 && index < 9)
        ppViewer1->setZoomFactor(percentuais[index - 3] / 100.0);
    // Focus returns to the page box so that the scroll keys work again after a zoom choice.
    NumEdit1->setFocus();
}

void TF_Preview::B_ImprimeClick()
{
    // The dialog edits the same printer the viewer uses, so print() follows the choices made in
    // it; the report is then painted anew through paintRequested.
    QPrintDialog dialogo(&printer, this);
    if (dialogo.exec() == QDialog::Accepted)
        ppViewer1->print();
}

QGraphicsView* TF_Preview::view() const
{
    return ppViewer1->findChild<QGraphicsView*>();
}

QScrollBar* TF_Preview::VerticalBar() const
{
    return view()->verticalScrollBar();
}

// The page's rectangle in the viewer's scrolled contents (pixels from the top of the first page).
QRectF TF_Preview::pageRect(int page) const
{
    QGraphicsView* v = view();
    std::vector<QGraphicsItem*> paginas;
    // Pages are the scene's top-level items; sorting by top edge turns them into page order, as
    // items() follows stacking order.
    for (QGraphicsItem* item : v->scene()->items())
        if (!item->parentItem())
            paginas.push_back(item);
    std::sort(paginas.begin(), paginas.end(), [](QGraphicsItem* a, QGraphicsItem* b) {
        return a->sceneBoundingRect().top() < b->sceneBoundingRect().top();
    });
    if (page < 1 || page > int(paginas.size()))
        return {};
    // mapFromScene gives viewport coordinates, which shift with scrolling. Adding the bar values
    // undoes that: scrolled down by 300, a page drawn at 700 has its top at 1000.
    const QRectF naTela = v->mapFromScene(paginas[page - 1]->sceneBoundingRect()).boundingRect();
    return naTela.translated(v->horizontalScrollBar()->value(), v->verticalScrollBar()->value());
}

int TF_Preview::PageTop(int page) const
{
    return int(pageRect(page).top());
}

int TF_Preview::PageBottom(int page) const
{
    // The scroll value that puts the page's end at the viewport's lower edge: an end at 2200 in a
    // viewport 500 high gives 1700.
    return int(pageRect(page).bottom()) - view()->viewport()->height();
}

void TF_Preview::scrollTo(QScrollBar* bar, int position)
{
    bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
}

// Scrolls the viewer for a key pressed in the page box; true means the key is used up and the box
// won't see it.
bool TF_Preview::NumEdit1KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    QScrollBar* vertical = VerticalBar();
    QScrollBar* horizontal = view()->horizontalScrollBar();
    const int pagina = ppViewer1->currentPage();
    // topo and fundo bound the scrolling within the current page. A page shorter than the
    // viewport, 1000 to 1400 with a height of 500, gives 1000 and 900, so Page Down leaves it at
    // once.
    const int topo = std::max(PageTop(pagina), vertical->minimum());
    const int fundo = std::min(PageBottom(pagina), vertical->maximum());
    // Keys of the numeric pad carry an extra modifier, ignored here; Ctrl with Shift doesn't
    // count.
    const bool soCtrl = (modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit();
        return false; // the page box then refuses the character itself
    case Qt::Key_PageUp:
        // With single steps of 20, a position of 1100 and topo 1000, the move of 200 stops at
        // 1000; the next press goes to the end of the previous page.
        if (vertical->value() > topo) {
            scrollTo(vertical, std::max(vertical->value() - 10 * vertical->singleStep(), topo));
        } else if (pagina > 1) {
            // setCurrentPage scrolls too, so the exact position has to be set after it.
            ppViewer1->setCurrentPage(pagina - 1);
            scrollTo(vertical, PageBottom(pagina - 1));
        }
        return true;
    case Qt::Key_PageDown:
        if (vertical->value() < fundo) {
            scrollTo(vertical, std::min(vertical->value() + 10 * vertical->singleStep(), fundo));
        } else if (pagina < ppViewer1->pageCount()) {
            ppViewer1->setCurrentPage(pagina + 1);
            scrollTo(vertical, PageTop(pagina + 1));
        }
        return true;
    case Qt::Key_Home:
        if (soCtrl)
            ppViewer1->setCurrentPage(1);
        else
            scrollTo(vertical, topo);
        return true;
    case Qt::Key_End:
        if (soCtrl)
            ppViewer1->setCurrentPage(ppViewer1->pageCount());
        else
            scrollTo(vertical, fundo);
        return true;
    case Qt::Key_Left:
        scrollTo(horizontal, horizontal->value() - horizontal->singleStep());
        return true;
    case Qt::Key_Right:
        scrollTo(horizontal, horizontal->value() + horizontal->singleStep());
        return true;
    case Qt::Key_Up:
        // Unlike the paging keys, the arrows aren't held to the current page and can run on into
        // its neighbours.
        scrollTo(vertical, vertical->value() - vertical->singleStep());
        return true;
    case Qt::Key_Down:
        scrollTo(vertical, vertical->value() + vertical->singleStep());
        return true;
    default:
        return false;
    }
}

bool TF_Preview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == NumEdit1 && event->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(event);
        // A false result lets the box handle the key, as it must for digits.
        bool usada = false;
        Guarded([&] { usada = NumEdit1KeyDown(tecla->key(), tecla->modifiers()); });
        return usada;
    }
    return QDialog::eventFilter(watched, event);
}
