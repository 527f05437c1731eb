#pragma once

#include "database/TQuery.h"
#include "runtime/TDateTime.h"
#include "station/TConfiguracaoEstacao.h"
#include "station/TabelaErros.h"

#include <QWidget>
#include <memory>
#include <optional>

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
class TLogCicloDoDia;
class TModeloLogCiclo;
class TThreadLeitura;
class TTurnoEstacao;

// The automated production station: line, date and station, the start/stop button, the status
// text and the cycle log of the day. A view of the station's turn (TTurnoEstacao), which it owns:
// it shows the turn's signals and sends it start, stop and the selected line.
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
    // The running reading thread, or nullptr.
    const TThreadLeitura* ThreadAtual() const;
    // The line, station and parameters the screen shows, as a thread is started with them.
    TConfiguracaoEstacao Configuracao();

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
    void edtprogressoChange();
    // The screen's side of the turn's start and stop.
    void AlterarEstadoProcesso(bool Iniciar);
    void Button2Click();
    bool PortIsOpen(int APort, const QString& AAddress);

    // What the devices received, as the thread got it, told to the screen's listeners.
    void DataPacketLeitorPacket(const QString& texto);
    void DataPacketBalancaPacket(const QByteArray& Str);
    void ssClientAutomatizacaoRead(const QString& texto);
    void ssServerAutomatizacaoClientRead(const QString& texto);

    int codControleConexao = 0;

    TQuery Q_Empresa;
    TQuery Q_Processo;
    TQuery Q_Parametros;
    TQuery Q_ParametrosProducao;
    TQuery Q_ValidaTodasLinhasAplipack;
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
    void ligarTurno();

    TLogCicloDoDia* logDoDia;
    std::unique_ptr<TTurnoEstacao> turno;
};

// The screen the plug-in opened last, or nullptr.
extern TF_ProducaoAutomatizada* F_ProducaoAutomatizada;
