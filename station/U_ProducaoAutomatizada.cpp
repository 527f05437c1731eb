/*
 * Builds the station screen in code and ties it to a turn object that runs the reading threads.
 * The first show opens the queries and fills the line list; from then on the current row of
 * Q_Empresa is the shared state that the log filter, the process query and the start configuration
 * read, so the list and that cursor have to move together. The button, F10, the public start and
 * stop calls and the automatic restart all go through btnInicioClick, which asks the turn what to
 * do. The turn answers with signals, and the handlers here recolour, lock or close the screen.
 */
#include "station/U_ProducaoAutomatizada.h"

#include "database/DatabaseHelpers.h"
#include "dialogs/ExceptionGuard.h"
#include "dialogs/MessagePresenter.h"
#include "labels/TEstadoEtiqueta.h"
#include "station/ConsultasEstacao.h"
#include "station/LinhaStatus.h"
#include "station/TLogCicloDoDia.h"
#include "station/TModeloLogCiclo.h"
#include "station/TTurnoEstacao.h"
#include "station/TipoEsteira.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QTcpSocket>
#include <QTimer>
#include <QVBoxLayout>

TF_ProducaoAutomatizada* F_ProducaoAutomatizada = nullptr;

namespace {

const QString CaptionIniciar = QStringLiteral("Iniciar");
const QString CaptionParar = QStringLiteral("Parar");
const QString Parado = QStringLiteral("Parado");
const QColor Verde(0, 128, 0);
const QColor Cinza(128, 128, 128);
constexpr int CorVermelha = 204;
// This and the next constant are whole colours packed in one integer and go through CorBGR before
// painting, while CorVermelha is just the red component of an RGB colour.
constexpr int CorErrosGerais = 7697919;
constexpr int CorCaixaUtilizada = 8454143;
constexpr int PortaTeste = 9095;
const QString EnderecoTeste = QStringLiteral("127.0.0.1");

QLabel* rotulo(const QString& texto, QWidget* pai, const QString& nome, bool negrito = false)
{
    auto* label = new QLabel(texto, pai);
    label->setObjectName(nome);
    if (negrito) {
        QFont fonte = label->font();
        fonte.setBold(true);
        label->setFont(fonte);
    }
    return label;
}

// A small legend square. The automatic background fill is required: pintarPainel changes nothing
// but the palette, and a child frame without the fill would not show that colour.
QFrame* quadrado(QWidget* pai, const QString& nome)
{
    auto* painel = new QFrame(pai);
    painel->setObjectName(nome);
    painel->setFixedSize(12, 12);
    painel->setAutoFillBackground(true);
    return painel;
}

} // namespace

// The order matters: montarTela creates the linhaStatus that ligarTurno hands to the turn, and the
// application-wide filter goes in last because it reads pnInicio and may start or stop the turn.
TF_ProducaoAutomatizada::TF_ProducaoAutomatizada(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F_ProducaoAutomatizada"));
    montarConsultas();
    montarTela();
    ligarTurno();
    qApp->installEventFilter(this);
}

TF_ProducaoAutomatizada::~TF_ProducaoAutomatizada()
{
    // Removed before the turn is torn down, so that F10 can no longer reach btnInicioClick while
    // the threads are ending.
    qApp->removeEventFilter(this);
    // The threads end while the status line and the widgets their last signals reach are here.
    turno.reset();
    // A newer screen may have taken the global pointer since; in that case its entry has to stay.
    if (F_ProducaoAutomatizada == this)
        F_ProducaoAutomatizada = nullptr;
}

// Returns the screen still hidden: the caller shows it, and that first show loads the data.
// Because closing deletes it, the caller must neither delete it after a close nor keep using the
// pointer.
TF_ProducaoAutomatizada* TF_ProducaoAutomatizada::Create(QWidget* parent)
{
    auto* tela = new TF_ProducaoAutomatizada(parent);
    tela->setAttribute(Qt::WA_DeleteOnClose);
    F_ProducaoAutomatizada = tela;
    return tela;
}

// Sets the SQL texts without opening anything; FormShow and Q_EmpresaAfterScroll open the queries.
// Inside this class a bare Q_Empresa means the member query, so the functions of the same names
// that supply the texts have to be written with their namespace.
void TF_ProducaoAutomatizada::montarConsultas()
{
    using namespace ConsultasEstacao;
    DefinirSql(Q_Empresa, ConsultasEstacao::Q_Empresa());
    DefinirSql(Q_Processo, ConsultasEstacao::Q_Processo());
    DefinirSql(Q_Parametros, ConsultasEstacao::Q_Parametros());
    DefinirSql(Q_ParametrosProducao, ConsultasEstacao::Q_ParametrosProducao());
    DefinirSql(Q_ValidaTodasLinhasAplipack, ConsultasEstacao::Q_ValidaTodasLinhasAplipack());
}

void TF_ProducaoAutomatizada::ligarTurno()
{
    // The turn keeps a reference to the status line, so linhaStatus must exist by now and outlive
    // the turn. It gets no QObject parent because the unique_ptr is its owner.
    turno = std::make_unique<TTurnoEstacao>(*linhaStatus);
    connect(turno.get(), &TTurnoEstacao::estadoProcessoAlterado, this,
            [this](bool iniciar) { AlterarEstadoProcesso(iniciar); });
    // An aborted start reads its log rows at once, whereas the rows of running turns go through
    // the rate-limited PedirLinhasLog below.
    connect(turno.get(), &TTurnoEstacao::inicioAbortado, this, [this] { AcrescentarLinhasLog(); });
    // Second half of a close made during a start: closeEvent ignored that close and cancelled the
    // start, and the window is asked to close again here.
    connect(turno.get(), &TTurnoEstacao::inicioCancelado, this, &QWidget::close);
    // btnInicioClick is a toggle, so without the Executando() test a late restart request would
    // stop a station that is already running. The button test keeps a restart from going ahead
    // while line, date or station is missing.
    connect(turno.get(), &TTurnoEstacao::reinicioPedido, this, GuardedSlot([this] {
                if (!Executando() && pnInicio->isEnabled())
                    btnInicioClick();
            }));
    connect(turno.get(), &TTurnoEstacao::linhasLogGravadas, this, [this] { PedirLinhasLog(); });
    connect(turno.get(), &TTurnoEstacao::leitorRecebido, this,
            &TF_ProducaoAutomatizada::DataPacketLeitorPacket);
    connect(turno.get(), &TTurnoEstacao::balancaRecebida, this,
            &TF_ProducaoAutomatizada::DataPacketBalancaPacket);
    connect(turno.get(), &TTurnoEstacao::textoEsteiraRecebido, this,
            &TF_ProducaoAutomatizada::ssServerAutomatizacaoClientRead);
}

// Creates the widgets from top to bottom and connects their signals at the end, so that filling in
// initial values does not run handlers that need widgets not yet created. The turn does not exist
// during this call, so nothing here may ask Executando().
void TF_ProducaoAutomatizada::montarTela()
{
    setWindowTitle(QStringLiteral("Produção Automática"));
    resize(1024, 640);
    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->setSpacing(0);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(114);
    auto* topo = new QVBoxLayout(Panel1);
    auto* selecao = new QHBoxLayout;
    Label1 = rotulo(QStringLiteral("Linha de Produção"), Panel1, QStringLiteral("Label1"));
    DBLookupComboBox1 = new QComboBox(Panel1);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setMinimumWidth(280);
    Label2 = rotulo(QStringLiteral("Data de Produção"), Panel1, QStringLiteral("Label2"));
    cxDateEdit1 = new QDateEdit(Panel1);
    cxDateEdit1->setObjectName(QStringLiteral("cxDateEdit1"));
    cxDateEdit1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    cxDateEdit1->setCalendarPopup(true);
    Label3 = rotulo(QStringLiteral("Estação de Trabalho"), Panel1, QStringLiteral("Label3"));
    edtestacao = new QLineEdit(Panel1);
    edtestacao->setObjectName(QStringLiteral("edtestacao"));
    // Not editable by the operator: FormShow fills it with the station name, and the start button
    // stays grey while it is empty.
    edtestacao->setEnabled(false);
    Button1 = new QPushButton(QStringLiteral("Ping"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->hide();
    Button2 = new QPushButton(QStringLiteral("Button2"), Panel1);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->hide();
    SpinEdit1 = new QSpinBox(Panel1);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->hide();
    pnInicio = new QFrame(Panel1);
    pnInicio->setObjectName(QStringLiteral("pnInicio"));
    pnInicio->setAutoFillBackground(true);
    pnInicio->setFixedSize(160, 44);
    auto* inicioLayout = new QHBoxLayout(pnInicio);
    inicioLayout->setContentsMargins(0, 0, 0, 0);
    btnInicio = new QPushButton(CaptionIniciar, pnInicio);
    btnInicio->setObjectName(QStringLiteral("btnInicio"));
    btnInicio->setFlat(true);
    btnInicio->setStyleSheet(
        QStringLiteral("color: white; font-weight: bold; font-size: 20px; border: none;"));
    inicioLayout->addWidget(btnInicio);
    selecao->addWidget(Label1);
    selecao->addWidget(DBLookupComboBox1);
    selecao->addWidget(Label2);
    selecao->addWidget(cxDateEdit1);
    selecao->addWidget(Label3);
    selecao->addWidget(edtestacao);
    selecao->addWidget(Button1);
    selecao->addWidget(Button2);
    selecao->addWidget(SpinEdit1);
    selecao->addStretch();
    selecao->addWidget(pnInicio);
    edtprogresso = new QLineEdit(Parado, Panel1);
    edtprogresso->setObjectName(QStringLiteral("edtprogresso"));
    linhaStatus = new LinhaStatus(edtprogresso, this);
    edtprogresso->setReadOnly(true);
    QFont fonteProgresso = edtprogresso->font();
    fonteProgresso.setPixelSize(32);
    edtprogresso->setFont(fonteProgresso);
    topo->addLayout(selecao);
    topo->addWidget(edtprogresso);
    principal->addWidget(Panel1);

    auto* meio = new QHBoxLayout;
    cxGrid1 = new QTableView(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // The day and line the grid shows (line 0: every line).
    logDoDia = new TLogCicloDoDia(
        [this] {
            return TLogCicloDoDia::Filtro{
                DateFromQDate(cxDateEdit1->date()),
                Q_Empresa.FieldByName(QStringLiteral("id_linha_producao")).AsInteger()};
        },
        this);
    // Has to be set before the legend squares are painted below, because pintarPainel passes their
    // colours on to this model.
    modeloGrid = &logDoDia->Modelo();
    cxGrid1->setModel(modeloGrid);
    ConfigurarGradeLogCiclo(*cxGrid1);
    meio->addWidget(cxGrid1);
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* direita = new QVBoxLayout(Panel2);
    btnatualizar = new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload), QString(), Panel2);
    btnatualizar->setObjectName(QStringLiteral("btnatualizar"));
    btnatualizar->setToolTip(QStringLiteral("Atualiza Informações"));
    btnTabelaErros =
        new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QString(), Panel2);
    btnTabelaErros->setObjectName(QStringLiteral("btnTabelaErros"));
    btnTabelaErros->setToolTip(QStringLiteral("Tabela de Erros PLC/ERP"));
    direita->addWidget(btnatualizar);
    direita->addWidget(btnTabelaErros);
    direita->addStretch();
    meio->addWidget(Panel2);
    // The stretch factor gives the spare height to the grid row; the top panel and the legend have
    // fixed heights.
    principal->addLayout(meio, 1);

    pnLegenda = new QFrame(this);
    pnLegenda->setObjectName(QStringLiteral("pnLegenda"));
    pnLegenda->setFixedHeight(21);
    auto* legenda = new QHBoxLayout(pnLegenda);
    legenda->setContentsMargins(4, 0, 4, 0);
    legenda->addWidget(rotulo(QStringLiteral("Legendas:"), pnLegenda, QStringLiteral("lbLegendas"), true));
    pnERROR_9999 = quadrado(pnLegenda, QStringLiteral("pnERROR_9999"));
    lbERROR_9999 = rotulo(QStringLiteral("Erros gerais"), pnLegenda, QStringLiteral("lbERROR_9999"));
    pnERROR_0005 = quadrado(pnLegenda, QStringLiteral("pnERROR_0005"));
    lbERROR_0005 = rotulo(QStringLiteral("Caixa já utilizada"), pnLegenda, QStringLiteral("lbERROR_0005"));
    // Both squares must exist before either is painted, since pintarPainel reads the two palettes
    // each time. This first call still hands the model the default colour of pnERROR_0005, and the
    // next one replaces it.
    pintarPainel(pnERROR_9999, CorBGR(CorErrosGerais));
    pintarPainel(pnERROR_0005, CorBGR(CorCaixaUtilizada));
    legenda->addWidget(pnERROR_9999);
    legenda->addWidget(lbERROR_9999);
    legenda->addWidget(pnERROR_0005);
    legenda->addWidget(lbERROR_0005);
    legenda->addWidget(rotulo(QStringLiteral("F10"), pnLegenda, QStringLiteral("lbF10"), true));
    legenda->addWidget(
        rotulo(QStringLiteral("- Parar Automação Asuan"), pnLegenda, QStringLiteral("lbPararAsuan")));
    cbMonitorar = new QCheckBox(QStringLiteral("Monitorar"), pnLegenda);
    cbMonitorar->setObjectName(QStringLiteral("cbMonitorar"));
    cbReiniciaThread = new QCheckBox(QStringLiteral("Reiniciar Processo Automaticamente"), pnLegenda);
    cbReiniciaThread->setObjectName(QStringLiteral("cbReiniciaThread"));
    cbReiniciaThread->hide();
    legenda->addWidget(cbMonitorar);
    legenda->addWidget(cbReiniciaThread);
    legenda->addStretch();
    principal->addWidget(pnLegenda);

    pnlLog = new QFrame(this);
    pnlLog->setObjectName(QStringLiteral("pnlLog"));
    auto* log = new QVBoxLayout(pnlLog);
    mmMonitorar = new QPlainTextEdit(pnlLog);
    mmMonitorar->setObjectName(QStringLiteral("mmMonitorar"));
    log->addWidget(mmMonitorar);
    pnlLog->hide();
    principal->addWidget(pnlLog);

    connect(btnInicio, &QPushButton::clicked, this, GuardedSlot([this] { btnInicioClick(); }));
    connect(btnatualizar, &QPushButton::clicked, this, GuardedSlot([this] { btnatualizarClick(); }));
    connect(btnTabelaErros, &QPushButton::clicked, this, GuardedSlot([this] { btnTabelaErrosClick(); }));
    connect(Button2, &QPushButton::clicked, this, GuardedSlot([this] { Button2Click(); }));
    connect(edtprogresso, &QLineEdit::textChanged, this,
            GuardedSlot([this](const QString&) { edtprogressoChange(); }));
    // The activated signal comes from a choice made by the user, not from setCurrentIndex. Code
    // that sets the index itself, such as SelecionarLinha, therefore has to call moverLinha too,
    // or the list and the query would point at different lines.
    connect(DBLookupComboBox1, &QComboBox::activated, this, GuardedSlot([this](int indice) {
                moverLinha(indice);
                AtualizarBotaoInicio();
            }));
    // Unlike activated, dateChanged also fires when code sets the date, and each change reads the
    // log again. FormShow blocks the signal for that reason.
    connect(cxDateEdit1, &QDateEdit::dateChanged, this, GuardedSlot([this](QDate) {
                AtualizarBotaoInicio();
                btnatualizarClick();
            }));
    // The checkbox exists before the turn is created, hence the null test.
    connect(cbReiniciaThread, &QCheckBox::toggled, this, [this](bool marcado) {
        if (turno)
            turno->SetReiniciaThread(marcado);
    });
    // The field received its first text in its constructor, before textChanged was connected, so
    // the colour of "Parado" has to be applied by hand once.
    edtprogressoChange();
    pintarPainel(pnInicio, Cinza);
    pnInicio->setEnabled(false);
}

void TF_ProducaoAutomatizada::pintarPainel(QFrame* painel, const QColor& cor)
{
    QPalette paleta = painel->palette();
    paleta.setColor(QPalette::Window, cor);
    painel->setPalette(paleta);
    // The grid model receives the colours from the legend squares themselves, so rows and legend
    // cannot drift apart when a square is repainted.
    if (painel == pnERROR_9999 || painel == pnERROR_0005)
        modeloGrid->SetCores(pnERROR_9999->palette().color(QPalette::Window),
                             pnERROR_0005->palette().color(QPalette::Window));
}

void TF_ProducaoAutomatizada::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    static const char* mostrada = "station_mostrada";
    if (property(mostrada).toBool())
        return;
    // Marked before FormShow runs, because FormShow calls show() and so comes back into this
    // event; marking it afterwards would recurse. It also keeps the later show() in
    // AlterarEstadoProcesso from loading everything again.
    setProperty(mostrada, true);
    Guarded([this] { FormShow(); });
}

void TF_ProducaoAutomatizada::FormShow()
{
    // Changing the window flags hides a visible widget, which is why show() has to follow.
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setWindowState(Qt::WindowMaximized);
    show();

    Q_Empresa.Close();
    Q_Empresa.Open();
    Q_ValidaTodasLinhasAplipack.Close();
    Q_ValidaTodasLinhasAplipack.Open();
    DBLookupComboBox1->clear();
    // Items are added in query order with the line id as their data: moverLinha relies on the item
    // index being the row number, and SelecionarLinha finds a line by that id.
    for (Q_Empresa.First(); !Q_Empresa.Eof(); Q_Empresa.Next())
        DBLookupComboBox1->addItem(Q_Empresa.FieldByName(QStringLiteral("descricao")).AsString(),
                                   Q_Empresa.FieldByName(QStringLiteral("id_linha_producao")).AsInteger());
    // The list is left without a choice although the query goes to its first row. That row
    // supplies the title and company code below, while the empty list text keeps the start button
    // grey until a line is picked.
    DBLookupComboBox1->setCurrentIndex(-1);
    moverLinha(0);

    setWindowTitle(
        TipoDaEsteira(Q_Empresa.FieldByName(QStringLiteral("FORNECEDOR_ESTEIRA_AUTOMAT")).AsString()) ==
                TipoEsteira::Asuan
            ? QStringLiteral("Produção Automática - Asuan")
            : QStringLiteral("Produção Automática - Conexão Balança/Leitor Serial"));
    AtualizarBotaoInicio();
    {
        // Without the blocker, setting the date would run the dateChanged handler and read the log
        // in the middle of loading. The date comes from the server, not from the clock of this
        // machine.
        const QSignalBlocker semSinal(cxDateEdit1);
        cxDateEdit1->setDate(DateTimeToQDate(DateOf(RetornaDataServidor())));
    }
    edtestacao->setText(RetornaNomeEstacao());
    const double empresa = Q_Empresa.FieldByName(QStringLiteral("codigo_empresa")).AsFloat();
    // Each parameter query is closed, given its values and then opened, so that it runs with the
    // company of the current row and not with earlier values.
    Q_Parametros.Close();
    Q_Parametros.ParamByName(QStringLiteral("codigo_empresa")).AsFloat(empresa);
    Q_Parametros.Open();
    Q_ParametrosProducao.Close();
    Q_ParametrosProducao.ParamByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat(empresa);
    Q_ParametrosProducao.ParamByName(QStringLiteral("NOME_ESTACAO")).AsString(RetornaNomeEstacao());
    Q_ParametrosProducao.Open();
    linhaStatus->Definir(QStringLiteral("Aguardando iniciar o processo..."));
    codControleConexao = 10;
    AtualizarBotaoInicio();
}

// Puts the query on the row of a list item by walking from the first one: index 2 means First and
// two Next calls, so the third row. A negative index, meaning no choice, leaves the cursor alone,
// and an index past the end stops at Eof. The scroll handler is called from here, so a cursor
// moved in another way must call it as well.
void TF_ProducaoAutomatizada::moverLinha(int indice)
{
    if (indice < 0)
        return;
    Q_Empresa.First();
    for (int i = 0; i < indice && !Q_Empresa.Eof(); ++i)
        Q_Empresa.Next();
    Q_EmpresaAfterScroll();
}

// Q_Processo depends on the line, so it is reopened with the id of the new row; otherwise
// Configuracao would combine one line with the process of another.
void TF_ProducaoAutomatizada::Q_EmpresaAfterScroll()
{
    AtualizarBotaoInicio();
    Q_Processo.Close();
    Q_Processo.ParamByName(QStringLiteral("ID_LINHA_PRODUCAO"))
        .AsInteger(Q_Empresa.FieldByName(QStringLiteral("id_linha_producao")).AsInteger());
    Q_Processo.Open();
}

bool TF_ProducaoAutomatizada::SelecionarLinha(int idLinhaProducao)
{
    const int indice = DBLookupComboBox1->findData(idLinhaProducao);
    // The list is disabled while the station runs, so this also refuses to change the line under a
    // running thread.
    if (indice < 0 || !DBLookupComboBox1->isEnabled())
        return false;
    DBLookupComboBox1->setCurrentIndex(indice);
    moverLinha(indice);
    AtualizarBotaoInicio();
    return true;
}

// Station, line and date must all be filled in, or the button turns grey and disabled. When they
// are, a stopped station gets a green, enabled button and a running one a red "Parar". The caption
// "Iniciar" is not restored here but in AlterarEstadoProcesso.
void TF_ProducaoAutomatizada::AtualizarBotaoInicio()
{
    if (!edtestacao->text().isEmpty() && !DBLookupComboBox1->currentText().isEmpty() &&
        !cxDateEdit1->text().isEmpty()) {
        if (!Executando()) {
            pintarPainel(pnInicio, Verde);
            pnInicio->setEnabled(true);
        } else {
            btnInicio->setText(CaptionParar);
            pintarPainel(pnInicio, QColor(CorVermelha, 0, 0));
        }
    } else {
        pintarPainel(pnInicio, Cinza);
        pnInicio->setEnabled(false);
    }
}

bool TF_ProducaoAutomatizada::Iniciar()
{
    if (!pnInicio->isEnabled() || Executando())
        return false;
    btnInicioClick();
    // The turn is asked again after the click, so a start that failed or was cancelled comes back
    // as false.
    return Executando();
}

bool TF_ProducaoAutomatizada::Parar()
{
    if (!pnInicio->isEnabled() || !Executando())
        return false;
    btnInicioClick();
    return true;
}

// The running state lives in the turn and the screen keeps no copy that could disagree with it. It
// needs ligarTurno to have run.
bool TF_ProducaoAutomatizada::Executando() const
{
    return turno->Executando();
}

void TF_ProducaoAutomatizada::SetIntervaloRenovacao(int msecs)
{
    turno->SetIntervaloRenovacao(msecs);
}

const TThreadLeitura* TF_ProducaoAutomatizada::ThreadAtual() const
{
    return turno->ThreadAtual();
}

// Built anew for each start from the current rows of the queries and the station text, so FormShow
// and moverLinha must have opened and positioned them first.
TConfiguracaoEstacao TF_ProducaoAutomatizada::Configuracao()
{
    return LerConfiguracaoEstacao({Q_Empresa, Q_Processo, Q_ParametrosProducao, Q_ValidaTodasLinhasAplipack},
                                  edtestacao->text());
}

// Decides by the state of the turn, not by the caption, so a caption that lags behind cannot turn
// a stop into a start.
void TF_ProducaoAutomatizada::btnInicioClick()
{
    if (Executando())
        turno->Parar();
    else
        turno->Iniciar(Configuracao());
}

void TF_ProducaoAutomatizada::AlterarEstadoProcesso(bool Iniciar)
{
    // setWindowFlag hides the window, so its visibility is noted first and restored after both
    // changes; otherwise the station would vanish at each start and stop. A hidden screen stays
    // hidden.
    const bool visivel = isVisible();
    setWindowFlag(Qt::WindowSystemMenuHint, !Iniciar);
    setWindowFlag(Qt::WindowCloseButtonHint, !Iniciar);
    if (visivel)
        show();
    btnInicio->setText(Iniciar ? CaptionParar : CaptionIniciar);
    pintarPainel(pnInicio, Iniciar ? QColor(CorVermelha, 0, 0) : Verde);
    // Line and date are locked while the station runs, because the log filter and the
    // configuration read them from the screen and must keep matching the running thread.
    DBLookupComboBox1->setEnabled(!Iniciar);
    cxDateEdit1->setEnabled(!Iniciar);
}

void TF_ProducaoAutomatizada::btnTabelaErrosClick()
{
    ppRListError.Visualizar(this);
}

void TF_ProducaoAutomatizada::btnatualizarClick()
{
    logDoDia->Ler();
}

void TF_ProducaoAutomatizada::AcrescentarLinhasLog()
{
    logDoDia->Acrescentar();
}

void TF_ProducaoAutomatizada::PedirLinhasLog()
{
    logDoDia->Pedir();
}

void TF_ProducaoAutomatizada::edtprogressoChange()
{
    const QColor cor = edtprogresso->text() == Parado ? Qt::red : Qt::black;
    QPalette paleta = edtprogresso->palette();
    // Status texts change often but the colour seldom does: red for exactly "Parado", black for
    // the rest. Leaving early spares a palette update and repaint for each text.
    if (paleta.color(QPalette::Text) == cor)
        return;
    paleta.setColor(QPalette::Text, cor);
    edtprogresso->setPalette(paleta);
}

void TF_ProducaoAutomatizada::FormClose()
{
    // Fechar rather than Parar, because after a plain stop the restart option could bring a new
    // thread up behind a closing window.
    turno->Fechar();
}

// Just the last path stops the threads and accepts the close. The two earlier ones ignore it and
// count on a later one: from inicioCancelado after a cancelled start, or from the timer after a
// message box. That later close runs through these tests from the top again, so it can be put off
// more than once.
void TF_ProducaoAutomatizada::closeEvent(QCloseEvent* event)
{
    // The start is waiting for the old thread and will use the screen afterwards: it closes it
    // once the hand-over is over.
    if (turno->Iniciando()) {
        turno->CancelarInicio();
        event->ignore();
        return;
    }
    // Closed from inside a message box's event loop (a signal, the host closing every window):
    // the box is dismissed and the close comes once its loop has ended, since the thread may wait
    // for that box.
    if (OpenMessageBoxes() > 0) {
        DismissMessages();
        event->ignore();
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    Guarded([this] { FormClose(); });
    event->accept();
}

// Being installed on the application, the filter sees the events of every widget, so it reacts
// just to this screen and the widgets inside it. isAncestorOf does not count separate windows, so
// F10 in a dialog passes through untouched.
bool TF_ProducaoAutomatizada::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F10) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && (widget == this || isAncestorOf(widget))) {
            // F10 acts as the button does in either state, so it also starts a stopped station.
            // With the button disabled nothing happens, but the key is still swallowed.
            if (pnInicio->isEnabled())
                Guarded([this] { btnInicioClick(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TF_ProducaoAutomatizada::Button2Click()
{
    MessageRequest mensagem;
    mensagem.kind = MessageRequest::Kind::Information;
    mensagem.text =
        PortIsOpen(PortaTeste, EnderecoTeste) ? QStringLiteral("OPEN") : QStringLiteral("NOT OPEN");
    PresentMessage(mensagem);
}

// Tries a real TCP connection and blocks the calling thread for up to 200 ms, so it does not
// belong in a loop on the UI thread. A refusal and a timeout both give false. The port is narrowed
// to 16 bits, so callers must pass 0 to 65535. The local socket closes on return.
bool TF_ProducaoAutomatizada::PortIsOpen(int APort, const QString& AAddress)
{
    QTcpSocket cliente;
    cliente.connectToHost(AAddress, static_cast<quint16>(APort));
    return cliente.waitForConnected(200);
}
