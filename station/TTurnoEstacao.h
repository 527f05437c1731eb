#pragma once

#include "station/TConfiguracaoEstacao.h"
#include "station/TEstadoTurno.h"

#include <QObject>
#include <QTimer>
#include <memory>
#include <vector>

class LinhaStatus;
class TThread;
class TThreadLeitura;

// The station's production turn: starts and stops the reading thread of a line, renews it every
// 25 minutes, and keeps what the threads share across renewals. It reads no widget: the screen
// is one view of it, and a headless host runs it alone. Status texts go to the status line;
// the rest is told through the signals. UI thread only.
class TTurnoEstacao final : public QObject
{
    Q_OBJECT

public:
    explicit TTurnoEstacao(LinhaStatus& status, QObject* parent = nullptr);
    // Stops the threads and waits for them (FormClose).
    ~TTurnoEstacao() override;

    // Makes and starts a reading thread for the line and station; false when its devices could
    // not be set up (the operator was told) or the start was cancelled meanwhile.
    bool Iniciar(const TConfiguracaoEstacao& configuracao);
    // Stops the running thread ("Parar", F10).
    void Parar();
    bool Executando() const { return executando; }
    // A start is waiting for the old threads to end.
    bool Iniciando() const { return iniciando; }
    // The start in progress makes no thread run (a close came meanwhile); no wait goes on.
    void CancelarInicio();
    // Stops every thread for good: no wait goes on and no restart follows.
    void Fechar();

    // The renewal period of the reading thread (25 minutes unless changed).
    void SetIntervaloRenovacao(int msecs);
    // The renewal: the running thread stopped and a new one started (TimerThreadTimer).
    void TimerThreadTimer();
    // The hidden restart option: a thread that ends is followed by a new one.
    void SetReiniciaThread(bool marcado) { estado.reiniciaThreadMarcado = marcado; }
    bool ReiniciaThreadMarcado() const { return estado.reiniciaThreadMarcado; }

    // The running reading thread, or nullptr.
    const TThreadLeitura* ThreadAtual() const { return threadAtual.get(); }

signals:
    // The station runs or stops, told before its threads change (AlterarEstadoProcesso).
    void estadoProcessoAlterado(bool executando);
    // A start ended without a thread: its configuration error may have a log row.
    void inicioAbortado();
    // The start cancelled by CancelarInicio is over.
    void inicioCancelado();
    // A thread ended with the restart option set: the station may start again.
    void reinicioPedido();
    // Log rows were written.
    void linhasLogGravadas();
    // What the reader, the serial scale and the conveyor sent, as received.
    void leitorRecebido(const QString& texto);
    void balancaRecebida(const QByteArray& pacote);
    void textoEsteiraRecebido(const QString& texto);
    // The running label job's progress: the labels printed so far of its count.
    void progressoEtiqueta(int impressas, int total);

private:
    bool criarThread(const TConfiguracaoEstacao& configuracao);
    void AlterarEstadoProcesso(bool Iniciar);
    void ExecutarDepoisThread(TThread* thread);
    // Drops the texts still queued for the thread (its link's) and the network scale's.
    void descartarMensagens(TThreadLeitura* thread);
    void aguardarThreadsEncerradas();
    void recolherThreadsEncerradas();
    void encerrarThreads();
    // A stop of the operator's or of the process: no thread waits any longer for a database lock
    // or a printer. Not for the renewal, whose turn in progress goes on as it would.
    void interromperEsperas();

    LinhaStatus& status;
    TEstadoTurno estado;
    TConfiguracaoEstacao configuracaoAtual; // the renewal's
    QTimer TimerThread;
    int intervaloRenovacao = 1500000;
    std::unique_ptr<TThreadLeitura> threadAtual;
    std::vector<std::unique_ptr<TThreadLeitura>> threadsEncerradas;
    std::vector<TThreadLeitura*> threadsAguardadas; // those a start is waiting for
    bool executando = false;
    bool renovando = false;
    bool iniciando = false;
    bool inicioCanceladoPedido = false;
    bool fechado = false;
};
