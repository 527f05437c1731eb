#pragma once

#include "database/TQuery.h"
#include "runtime/TDateTime.h"
#include "station/ReceiveCell.h"
#include "station/ReceiveQueue.h"
#include "station/TabelaErros.h"

#include <QWidget>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class LinhaStatus;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QTimer;
class TModeloLogCiclo;
class TThread;
class TThreadLeitura;

// The automated production station: line, date and station, the start/stop button, the status
// text and the cycle log of the day. It owns the reading thread and the device receive cells.
class TF_ProducaoAutomatizada final : public QWidget
{
    Q_OBJECT

public:
    explicit TF_ProducaoAutomatizada(QWidget* parent = nullptr);
    ~TF_ProducaoAutomatizada() override;

    // What the plug-in calls: a new screen that frees itself when closed.
    static TF_ProducaoAutomatizada* Create(QWidget* parent = nullptr);

    // Selects a line of the list by its id (0 is "TODAS"); false when the user may not run it.
    bool SelecionarLinha(int idLinhaProducao);
    // Presses "Iniciar" when stopped, "Parar" when running; false when the button is disabled.
    bool Iniciar();
    bool Parar();
    bool Executando() const;
    // The renewal period of the reading thread (25 minutes unless changed).
    void SetIntervaloRenovacao(int msecs);
    bool ReiniciaThreadMarcado() const { return reiniciaThreadMarcado; }
    // The running reading thread, or nullptr.
    const TThreadLeitura* ThreadAtual() const { return threadAtual.get(); }

    // Handlers.
    void FormShow();
    void FormClose();
    void Q_EmpresaAfterScroll();
    void AtualizarBotaoInicio();
    void btnInicioClick();
    // Reads the day's log again (the refresh button, a date change).
    void btnatualizarClick();
    // After a turn: adds the log rows written since the last read; a changed date or line reads
    // the day again.
    void AcrescentarLinhasLog();
    // The same, at most once per IntervaloLinhasLogMs: the rows of a burst of turns come together.
    void PedirLinhasLog();
    void btnTabelaErrosClick();
    void TimerThreadTimer();
    void edtprogressoChange();
    void ExecutarDepoisThread(TThread* thread);
    void AlterarEstadoProcesso(bool Iniciar);
    // Drops the texts still queued for the thread (its link's) and the network scale's.
    void descartarMensagens(TThreadLeitura* thread);
    void Button2Click();
    bool PortIsOpen(int APort, const QString& AAddress);

    // What the devices received, as the thread got it, told to the screen's listeners.
    void DataPacketLeitorPacket(const QString& texto);
    void DataPacketBalancaPacket(const QByteArray& Str);
    void ssClientAutomatizacaoRead(const QString& texto);
    void ssServerAutomatizacaoClientRead(const QString& texto);
    // A conveyor or scale link lost, back, or a peer refused: shown in the status text.
    void MostrarEstadoLigacao(const QString& texto);

    // The last conveyor text the threads consumed, and its reply: kept across the renewal's threads.
    ReceiveCell vControleValor;
    ReceiveCell vRespostaControle; // the reply the last consumed text got; empty while none

    std::atomic<bool> vErroThread{false};
    std::atomic<bool> vReiniciaThread{false};
    int codControleConexao = 0;

    TQuery Q_Empresa;
    TQuery Q_Processo;
    TQuery Q_Parametros;
    TQuery Q_ParametrosProducao;
    TQuery MainTable;
    TQuery Q_LogNovasLinhas;
    TQuery Q_ValidaTodasLinhasAplipack;
    TQuery Q_ParametrosPLC;
    TQuery Q_LinhaProducao;
    TQuery Q_Aux;
    TQuery Q_InsereProducao_Automatica;
    // The error code sheet; its logo is loaded once per screen.
    TRelatorioTabelaErros ppRListError;

    QFrame* Panel1;
    QLabel* Label1;
    QComboBox* DBLookupComboBox1;
    QLabel* Label2;
    QDateEdit* cxDateEdit1;
    QLabel* Label3;
    QLineEdit* edtestacao;
    QLineEdit* edtprogresso;
    LinhaStatus* linhaStatus; // edtprogresso as the threads and the screen change it
    QFrame* pnInicio;
    QPushButton* btnInicio;
    QPushButton* Button1;
    QPushButton* Button2;
    QSpinBox* SpinEdit1;
    QFrame* Panel2;
    QPushButton* btnatualizar;
    QPushButton* btnTabelaErros;
    QTableView* cxGrid1;
    TModeloLogCiclo* modeloGrid;
    QFrame* pnLegenda;
    QFrame* pnERROR_9999;
    QLabel* lbERROR_9999;
    QFrame* pnERROR_0005;
    QLabel* lbERROR_0005;
    QCheckBox* cbMonitorar;
    QCheckBox* cbReiniciaThread;
    QFrame* pnlLog;
    QPlainTextEdit* mmMonitorar;
    QTimer* TimerThread;

signals:
    // A conveyor text arrived (Torfresma client or Aplipack server).
    void textoEsteiraRecebido(const QString& texto);
    // A packet of the bar-code reader or of the serial scale arrived.
    void leitorRecebido(const QString& texto);
    void balancaRecebida(const QString& texto);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void montarTela();
    void montarConsultas();
    void moverLinha(int indice);
    void pintarPainel(QFrame* painel, const QColor& cor);
    // False when the thread's devices could not be set up (the operator was told).
    bool criarThread();
    void aguardarThreadsEncerradas();
    void recolherThreadsEncerradas();
    void encerrarThreads();
    // A stop of the operator's or of the process: no thread waits any longer for a database lock
    // or a printer. Not for the renewal, whose turn in progress goes on as it would.
    void interromperEsperas();

    // The day and line the log grid shows (line 0: every line).
    struct FiltroLog
    {
        TDateTime data;
        int linha = 0;
    };
    FiltroLog filtroLogAtual();

    std::optional<FiltroLog> filtroLogMostrado;
    // The log rows up to this id have been read for the grid.
    qint64 ultimoIdLogLido = 0;
    static constexpr int IntervaloLinhasLogMs = 1000;
    QTimer* timerLinhasLog;
    std::chrono::steady_clock::time_point ultimaLeituraLinhas;
    std::unique_ptr<TThreadLeitura> threadAtual;
    std::vector<std::unique_ptr<TThreadLeitura>> threadsEncerradas;
    std::vector<TThreadLeitura*> threadsAguardadas; // those the screen is waiting for
    bool renovando = false;
    std::atomic<bool> reiniciaThreadMarcado{false};
    int intervaloRenovacao = 1500000;
    bool iniciando = false;
    bool fechamentoPedido = false; // a close came while the start waited
    bool fechada = false;
};

// The screen the plug-in opened last, or nullptr.
extern TF_ProducaoAutomatizada* F_ProducaoAutomatizada;
