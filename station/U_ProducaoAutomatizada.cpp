#include "station/U_ProducaoAutomatizada.h"

#include "database/DatabaseHelpers.h"
#include "dialogs/ExceptionGuard.h"
#include "dialogs/MessagePresenter.h"
#include "labels/TEstadoEtiqueta.h"
#include "station/ConsultasEstacao.h"
#include "station/LinhaStatus.h"
#include "station/TModeloLogCiclo.h"
#include "station/TThreadLeitura.h"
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
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QTcpSocket>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

TF_ProducaoAutomatizada* F_ProducaoAutomatizada = nullptr;

Q_DECLARE_LOGGING_CATEGORY(lcConveyor)

namespace {

const QString CaptionIniciar = QStringLiteral("Iniciar");
const QString CaptionParar = QStringLiteral("Parar");
const QString Parado = QStringLiteral("Parado");
const QColor Verde(0, 128, 0);
const QColor Cinza(128, 128, 128);
constexpr int CorVermelha = 204;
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

QFrame* quadrado(QWidget* pai, const QString& nome)
{
    auto* painel = new QFrame(pai);
    painel->setObjectName(nome);
    painel->setFixedSize(12, 12);
    painel->setAutoFillBackground(true);
    return painel;
}

} // namespace

TF_ProducaoAutomatizada::TF_ProducaoAutomatizada(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F_ProducaoAutomatizada"));
    montarConsultas();
    montarTela();
    qApp->installEventFilter(this);
}

TF_ProducaoAutomatizada::~TF_ProducaoAutomatizada()
{
    qApp->removeEventFilter(this);
    encerrarThreads();
    if (F_ProducaoAutomatizada == this)
        F_ProducaoAutomatizada = nullptr;
}

TF_ProducaoAutomatizada* TF_ProducaoAutomatizada::Create(QWidget* parent)
{
    auto* tela = new TF_ProducaoAutomatizada(parent);
    tela->setAttribute(Qt::WA_DeleteOnClose);
    F_ProducaoAutomatizada = tela;
    return tela;
}

void TF_ProducaoAutomatizada::montarConsultas()
{
    using namespace ConsultasEstacao;
    DefinirSql(Q_Empresa, ConsultasEstacao::Q_Empresa());
    DefinirSql(Q_Processo, ConsultasEstacao::Q_Processo());
    DefinirSql(Q_Parametros, ConsultasEstacao::Q_Parametros());
    DefinirSql(Q_ParametrosProducao, ConsultasEstacao::Q_ParametrosProducao());
    DefinirSql(MainTable, ConsultasEstacao::MainTable());
    DefinirSql(Q_LogNovasLinhas, ConsultasEstacao::Q_LogNovasLinhas());
    DefinirSql(Q_ValidaTodasLinhasAplipack, ConsultasEstacao::Q_ValidaTodasLinhasAplipack());
    DefinirSql(Q_ParametrosPLC, ConsultasEstacao::Q_ParametrosPLC());
    DefinirSql(Q_LinhaProducao, ConsultasEstacao::Q_LinhaProducao());
    DefinirSql(Q_InsereProducao_Automatica, ConsultasEstacao::Q_InsereProducao_Automatica());
}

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
    modeloGrid = new TModeloLogCiclo(cxGrid1);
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

    TimerThread = new QTimer(this);
    TimerThread->setObjectName(QStringLiteral("TimerThread"));
    TimerThread->setInterval(intervaloRenovacao);
    timerLinhasLog = new QTimer(this);
    timerLinhasLog->setSingleShot(true);

    connect(btnInicio, &QPushButton::clicked, this, GuardedSlot([this] { btnInicioClick(); }));
    connect(btnatualizar, &QPushButton::clicked, this, GuardedSlot([this] { btnatualizarClick(); }));
    connect(btnTabelaErros, &QPushButton::clicked, this, GuardedSlot([this] { btnTabelaErrosClick(); }));
    connect(Button2, &QPushButton::clicked, this, GuardedSlot([this] { Button2Click(); }));
    connect(TimerThread, &QTimer::timeout, this, GuardedSlot([this] { TimerThreadTimer(); }));
    connect(timerLinhasLog, &QTimer::timeout, this, GuardedSlot([this] {
                ultimaLeituraLinhas = std::chrono::steady_clock::now();
                AcrescentarLinhasLog();
            }));
    connect(edtprogresso, &QLineEdit::textChanged, this,
            GuardedSlot([this](const QString&) { edtprogressoChange(); }));
    connect(DBLookupComboBox1, &QComboBox::activated, this, GuardedSlot([this](int indice) {
                moverLinha(indice);
                AtualizarBotaoInicio();
            }));
    connect(cxDateEdit1, &QDateEdit::dateChanged, this, GuardedSlot([this](QDate) {
                AtualizarBotaoInicio();
                btnatualizarClick();
            }));
    connect(cbReiniciaThread, &QCheckBox::toggled, this,
            [this](bool marcado) { reiniciaThreadMarcado = marcado; });
    edtprogressoChange();
    pintarPainel(pnInicio, Cinza);
    pnInicio->setEnabled(false);
}

void TF_ProducaoAutomatizada::pintarPainel(QFrame* painel, const QColor& cor)
{
    QPalette paleta = painel->palette();
    paleta.setColor(QPalette::Window, cor);
    painel->setPalette(paleta);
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
    setProperty(mostrada, true);
    Guarded([this] { FormShow(); });
}

void TF_ProducaoAutomatizada::FormShow()
{
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setWindowState(Qt::WindowMaximized);
    show();

    Q_Empresa.Close();
    Q_Empresa.Open();
    Q_ValidaTodasLinhasAplipack.Close();
    Q_ValidaTodasLinhasAplipack.Open();
    DBLookupComboBox1->clear();
    for (Q_Empresa.First(); !Q_Empresa.Eof(); Q_Empresa.Next())
        DBLookupComboBox1->addItem(Q_Empresa.FieldByName(QStringLiteral("descricao")).AsString(),
                                   Q_Empresa.FieldByName(QStringLiteral("id_linha_producao")).AsInteger());
    DBLookupComboBox1->setCurrentIndex(-1);
    moverLinha(0);

    setWindowTitle(
        TipoDaEsteira(Q_Empresa.FieldByName(QStringLiteral("FORNECEDOR_ESTEIRA_AUTOMAT")).AsString()) ==
                TipoEsteira::Asuan
            ? QStringLiteral("Produção Automática - Asuan")
            : QStringLiteral("Produção Automática - Conexão Balança/Leitor Serial"));
    AtualizarBotaoInicio();
    {
        const QSignalBlocker semSinal(cxDateEdit1);
        cxDateEdit1->setDate(DateTimeToQDate(DateOf(RetornaDataServidor())));
    }
    edtestacao->setText(RetornaNomeEstacao());
    const double empresa = Q_Empresa.FieldByName(QStringLiteral("codigo_empresa")).AsFloat();
    Q_Parametros.Close();
    Q_Parametros.ParamByName(QStringLiteral("codigo_empresa")).AsFloat(empresa);
    Q_Parametros.Open();
    Q_ParametrosProducao.Close();
    Q_ParametrosProducao.ParamByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat(empresa);
    Q_ParametrosProducao.ParamByName(QStringLiteral("NOME_ESTACAO")).AsString(RetornaNomeEstacao());
    Q_ParametrosProducao.Open();
    linhaStatus->Definir(QStringLiteral("Aguardando iniciar o processo..."));
    TimerThread->stop();
    TimerThread->setInterval(intervaloRenovacao);
    codControleConexao = 10;
    AtualizarBotaoInicio();
}

void TF_ProducaoAutomatizada::moverLinha(int indice)
{
    if (indice < 0)
        return;
    Q_Empresa.First();
    for (int i = 0; i < indice && !Q_Empresa.Eof(); ++i)
        Q_Empresa.Next();
    Q_EmpresaAfterScroll();
}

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
    if (indice < 0 || !DBLookupComboBox1->isEnabled())
        return false;
    DBLookupComboBox1->setCurrentIndex(indice);
    moverLinha(indice);
    AtualizarBotaoInicio();
    return true;
}

void TF_ProducaoAutomatizada::AtualizarBotaoInicio()
{
    if (!edtestacao->text().isEmpty() && !DBLookupComboBox1->currentText().isEmpty() &&
        !cxDateEdit1->text().isEmpty()) {
        if (btnInicio->text() != CaptionParar) {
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
    if (!pnInicio->isEnabled() || btnInicio->text() != CaptionIniciar)
        return false;
    btnInicioClick();
    return Executando();
}

bool TF_ProducaoAutomatizada::Parar()
{
    if (!pnInicio->isEnabled() || btnInicio->text() != CaptionParar)
        return false;
    btnInicioClick();
    return true;
}

bool TF_ProducaoAutomatizada::Executando() const
{
    return btnInicio->text() == CaptionParar;
}

void TF_ProducaoAutomatizada::SetIntervaloRenovacao(int msecs)
{
    intervaloRenovacao = msecs;
    TimerThread->setInterval(msecs);
}

void TF_ProducaoAutomatizada::btnInicioClick()
{
    if (btnInicio->text() == CaptionIniciar) {
        if (iniciando)
            return;
        const bool criada = criarThread();
        if (fechamentoPedido) {
            // Closed while the start waited for the old thread: the new one never runs.
            close();
            return;
        }
        if (criada)
            AlterarEstadoProcesso(true);
    } else {
        vReiniciaThread = false;
        AlterarEstadoProcesso(false);
    }
}

bool TF_ProducaoAutomatizada::criarThread()
{
    iniciando = true;
    try {
        aguardarThreadsEncerradas();
        threadAtual = std::make_unique<TThreadLeitura>(*this, linhaStatus);
    } catch (const EInicioAbortado&) {
        iniciando = false;
        // The start's configuration error may have its log row.
        linhaStatus->Definir(Parado);
        AcrescentarLinhasLog();
        return false;
    } catch (...) {
        iniciando = false;
        throw;
    }
    iniciando = false;
    return true;
}

void TF_ProducaoAutomatizada::AlterarEstadoProcesso(bool Iniciar)
{
    if (Iniciar) {
        const bool visivel = isVisible();
        setWindowFlag(Qt::WindowCloseButtonHint, false);
        setWindowFlag(Qt::WindowSystemMenuHint, false);
        if (visivel)
            show();
        vErroThread = false;
        vReiniciaThread = cbReiniciaThread->isChecked();
        linhaStatus->Definir(QStringLiteral("Aguardando a pesagem..."));
        btnInicio->setText(CaptionParar);
        pintarPainel(pnInicio, QColor(CorVermelha, 0, 0));
        TimerThread->start(intervaloRenovacao);
        descartarMensagens(threadAtual.get());
        EncerrarQuedaImpressora();
        if (threadAtual) {
            threadAtual->LimparDadosCiclo();
            const QVariant rendimento = RetornaConfiguracao(QStringLiteral("utiliza_rendimento"));
            threadAtual->SetUtilizaRendimento(rendimento.isValid() && !rendimento.isNull() ? rendimento
                                                                                           : QVariant(0));
            threadAtual->SetIdioma(0);
            threadAtual->Start();
        }
    } else {
        const bool visivel = isVisible();
        setWindowFlag(Qt::WindowSystemMenuHint, true);
        setWindowFlag(Qt::WindowCloseButtonHint, true);
        if (visivel)
            show();
        linhaStatus->Definir(Parado);
        btnInicio->setText(CaptionIniciar);
        pintarPainel(pnInicio, Verde);
        TimerThread->stop();
        if (!renovando)
            interromperEsperas();
        descartarMensagens(threadAtual.get());
        if (threadAtual) {
            if (!threadAtual->Terminated()) {
                threadAtual->DesconectarThread();
                threadAtual->Terminate();
            }
            threadsEncerradas.push_back(std::move(threadAtual));
        }
    }
    DBLookupComboBox1->setEnabled(!Iniciar);
    cxDateEdit1->setEnabled(!Iniciar);
}

void TF_ProducaoAutomatizada::descartarMensagens(TThreadLeitura* thread)
{
    // Texts of a connection the stop closed: their conveyor gets no reply to them, and a box made
    // from one later would be made from a stale reading.
    const qsizetype descartadas = thread ? thread->DescartarMensagens() : 0;
    if (descartadas > 0)
        qCWarning(lcConveyor) << "dropped" << descartadas
                              << "conveyor messages that came before the station stopped; none is produced";
}

void TF_ProducaoAutomatizada::TimerThreadTimer()
{
    // A new thread would find the PLC down and stop the station; the current one reconnects.
    if (threadAtual && threadAtual->EmQuedaPLC())
        return;
    // Inside a message box's event loop the old thread may wait for that box: the renewal, which
    // waits for the old thread, comes once the box is answered.
    if (OpenMessageBoxes() > 0) {
        QTimer::singleShot(1000, this, GuardedSlot([this] {
                               if (btnInicio->text() == CaptionParar)
                                   TimerThreadTimer();
                           }));
        return;
    }
    renovando = true;
    const auto fim = qScopeGuard([this] { renovando = false; });
    btnInicioClick();
    btnInicioClick();
}

void TF_ProducaoAutomatizada::btnTabelaErrosClick()
{
    ppRListError.Visualizar(this);
}

void TF_ProducaoAutomatizada::btnatualizarClick()
{
    const FiltroLog filtro = filtroLogAtual();
    // Taken before the rows: a row written meanwhile is read now or by the next turn's refresh.
    TQuery ultimo;
    ultimo.SQL().Assign(ConsultasEstacao::Q_UltimoIdLog());
    ultimo.ParamByName(QStringLiteral("data_criacao")).AsDate(filtro.data);
    ultimo.Open();
    const qint64 ultimoId =
        static_cast<qint64>(ultimo.FieldByName(QStringLiteral("id_producao_automatica")).AsFloat());
    ultimo.Close();

    MainTable.Close();
    MainTable.ParamByName(QStringLiteral("data_criacao")).AsDate(filtro.data);
    MainTable.ParamByName(QStringLiteral("id_linha_producao")).AsInteger(filtro.linha);
    MainTable.Open();
    modeloGrid->Carregar(MainTable);
    filtroLogMostrado = filtro;
    ultimoIdLogLido = std::max(ultimoId, modeloGrid->MaiorId());
}

void TF_ProducaoAutomatizada::AcrescentarLinhasLog()
{
    const FiltroLog filtro = filtroLogAtual();
    // A day without rows so far costs nothing to read whole, and gives the key to read on from.
    if (!filtroLogMostrado || filtroLogMostrado->data != filtro.data ||
        filtroLogMostrado->linha != filtro.linha || ultimoIdLogLido == 0) {
        btnatualizarClick();
        return;
    }
    Q_LogNovasLinhas.Close();
    Q_LogNovasLinhas.ParamByName(QStringLiteral("data_criacao")).AsDate(filtro.data);
    Q_LogNovasLinhas.ParamByName(QStringLiteral("id_linha_producao")).AsInteger(filtro.linha);
    Q_LogNovasLinhas.ParamByName(QStringLiteral("id_producao_automatica")).AsFloat(double(ultimoIdLogLido));
    Q_LogNovasLinhas.Open();
    modeloGrid->Acrescentar(Q_LogNovasLinhas);
    Q_LogNovasLinhas.Close();
    ultimoIdLogLido = std::max(ultimoIdLogLido, modeloGrid->MaiorId());
}

void TF_ProducaoAutomatizada::PedirLinhasLog()
{
    if (timerLinhasLog->isActive())
        return;
    using namespace std::chrono;
    const auto desde = duration_cast<milliseconds>(steady_clock::now() - ultimaLeituraLinhas).count();
    timerLinhasLog->start(int(std::clamp<qint64>(IntervaloLinhasLogMs - desde, 0, IntervaloLinhasLogMs)));
}

TF_ProducaoAutomatizada::FiltroLog TF_ProducaoAutomatizada::filtroLogAtual()
{
    return {DateFromQDate(cxDateEdit1->date()),
            Q_Empresa.FieldByName(QStringLiteral("id_linha_producao")).AsInteger()};
}

void TF_ProducaoAutomatizada::edtprogressoChange()
{
    const QColor cor = edtprogresso->text() == Parado ? Qt::red : Qt::black;
    QPalette paleta = edtprogresso->palette();
    if (paleta.color(QPalette::Text) == cor)
        return;
    paleta.setColor(QPalette::Text, cor);
    edtprogresso->setPalette(paleta);
}

void TF_ProducaoAutomatizada::ExecutarDepoisThread(TThread* thread)
{
    linhaStatus->Definir(Parado);
    if (threadAtual && threadAtual.get() == thread)
        threadsEncerradas.push_back(std::move(threadAtual));
    if (vErroThread)
        AlterarEstadoProcesso(false);
    if (vReiniciaThread && thread->Terminated() && !fechada) {
        QTimer::singleShot(0, this, GuardedSlot([this] {
                               if (btnInicio->text() == CaptionIniciar && pnInicio->isEnabled())
                                   btnInicioClick();
                           }));
    }
    QTimer::singleShot(0, this, [this] { recolherThreadsEncerradas(); });
}

void TF_ProducaoAutomatizada::recolherThreadsEncerradas()
{
    auto lista = std::move(threadsEncerradas);
    threadsEncerradas.clear();
    for (auto& thread : lista) {
        if (thread->Finished())
            thread.reset();
        else
            threadsEncerradas.push_back(std::move(thread));
    }
}

void TF_ProducaoAutomatizada::aguardarThreadsEncerradas()
{
    auto lista = std::move(threadsEncerradas);
    threadsEncerradas.clear();
    if (lista.empty())
        return;
    // A stopping thread's messages find nobody to wait for: each is answered as dismissed.
    DismissMessages();
    for (auto& thread : lista)
        threadsAguardadas.push_back(thread.get());
    for (auto& thread : lista) {
        thread->Terminate();
        thread->WaitFor();
    }
    threadsAguardadas.clear();
    ResumeMessages();
}

void TF_ProducaoAutomatizada::interromperEsperas()
{
    if (threadAtual)
        threadAtual->InterromperEsperas();
    for (auto& thread : threadsEncerradas)
        thread->InterromperEsperas();
    for (TThreadLeitura* thread : threadsAguardadas)
        thread->InterromperEsperas();
}

void TF_ProducaoAutomatizada::encerrarThreads()
{
    if (threadAtual) {
        if (!threadAtual->Terminated()) {
            threadAtual->DesconectarThread();
            threadAtual->Terminate();
        }
        threadsEncerradas.push_back(std::move(threadAtual));
    }
    aguardarThreadsEncerradas();
}

void TF_ProducaoAutomatizada::FormClose()
{
    fechada = true;
    TimerThread->stop();
    interromperEsperas();
    encerrarThreads();
}

void TF_ProducaoAutomatizada::closeEvent(QCloseEvent* event)
{
    // The start is waiting for the old thread and will use the screen afterwards: it closes it
    // once the hand-over is over.
    if (iniciando) {
        fechamentoPedido = true;
        interromperEsperas();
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

bool TF_ProducaoAutomatizada::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F10) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && (widget == this || isAncestorOf(widget))) {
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

bool TF_ProducaoAutomatizada::PortIsOpen(int APort, const QString& AAddress)
{
    QTcpSocket cliente;
    cliente.connectToHost(AAddress, static_cast<quint16>(APort));
    return cliente.waitForConnected(200);
}
