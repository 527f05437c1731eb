/*
 * Runs one label job: CriarEtq copies the caller's record and queues the job, Executar produces
 * its labels one after another, and Descartar ends a job without running it. Both ways out go
 * through Concluir, which signals the shared TConclusaoEtiqueta and then has the job deleted. That
 * object outlives the job for whoever holds it, and carries waiting, the result and stop requests
 * between threads under its own mutex. Work on the screen goes through NaTela, which the job waits
 * for, or through MostrarProgresso, which it does not.
 */
#include "labels/U_GeraEtiquetaProducao.h"

#include "database/TQuery.h"
#include "labels/FilasEtiquetas.h"
#include "labels/GerarNumeroCaixa.h"
#include "labels/ImprimirLayout.h"
#include "labels/RegistroCaixa.h"
#include "labels/ValidarCaixa.h"
#include "runtime/DelphiStrings.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThread>
#include <QWidget>

Q_LOGGING_CATEGORY(lcLabelJob, "labels.job")

namespace {

// Jobs that print to a port take turns; held for the whole run of a job.
std::mutex& TravaImpressao()
{
    static std::mutex trava;
    return trava;
}

const QString Isento = QStringLiteral("ISENTO");
const int PausaConfirmaPesagemMs = 800;

void Reabrir(TQuery* query)
{
    query->Close();
    query->Open();
}

} // namespace

// Publishes the result and drops the worker's handle in one locked step, so that a later
// Interromper cannot stop a thread that has gone on to other work.
void TConclusaoEtiqueta::Sinalizar(bool falhouExecucao)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        falhou = falhouExecucao;
        terminado = true;
        trabalhador.reset();
    }
    sinal.notify_all();
}

// Records the running thread's handle. A stop asked for while the job was still queued had no
// thread to go to, so it is delivered here.
void TConclusaoEtiqueta::Iniciar()
{
    std::lock_guard<std::mutex> lock(mutex);
    trabalhador = ThreadInterruption::Current();
    if (interrompido)
        trabalhador->Request();
}

void TConclusaoEtiqueta::Interromper()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (terminado)
        return;
    // Remembered even with no worker yet, for Iniciar to pass on.
    interrompido = true;
    if (trabalhador)
        trabalhador->Request();
}

bool TConclusaoEtiqueta::Terminado() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return terminado;
}

// False also while the job is unfinished, so it means something only together with Terminado.
bool TConclusaoEtiqueta::Falhou() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return terminado && falhou;
}

void TConclusaoEtiqueta::Aguardar()
{
    std::unique_lock<std::mutex> lock(mutex);
    sinal.wait(lock, [this] { return terminado; });
}

// Returns false when the time runs out with the job still unfinished; the job itself goes on.
bool TConclusaoEtiqueta::Aguardar(int msecs)
{
    std::unique_lock<std::mutex> lock(mutex);
    return sinal.wait_for(lock, std::chrono::milliseconds(msecs), [this] { return terminado; });
}

TGeraEtiquetaTesteira* TGeraEtiquetaTesteira::CriarEtq(const TEtiqueta& etq, bool etqInterna,
                                                       std::shared_ptr<TConclusaoEtiqueta> conclusao)
{
    auto* job = new TGeraEtiquetaTesteira(etq, etqInterna, std::move(conclusao));
    EnfileirarEtiqueta(job, job->etiqueta.usaSpoolImpressora);
    return job;
}

TGeraEtiquetaTesteira::TGeraEtiquetaTesteira(const TEtiqueta& etq, bool etqInterna,
                                             std::shared_ptr<TConclusaoEtiqueta> conclusao)
    : etiqueta(etq), conclusao(std::move(conclusao))
{
    // The internal label's count moves to the state and the loop runs once: a count of 12 becomes
    // quantidadeEtiquetasInternas = 12 and qtdEtiquetas = 1.
    if (etqInterna) {
        etiqueta.etiquetaInterna = true;
        estado.quantidadeEtiquetasInternas = etiqueta.qtdEtiquetas;
        etiqueta.qtdEtiquetas = 1;
    } else {
        etiqueta.Q_ParametrosAdicionais = nullptr;
        etiqueta.atualizarQuantidadeEtiquetasInternasImpressas = false;
        etiqueta.etiquetaInterna = false;
    }
    dataBaseNameThread = Trim(etiqueta.dataBaseName);
    if (dataBaseNameThread.isEmpty())
        dataBaseNameThread = QStringLiteral("data_base");
}

bool TGeraEtiquetaTesteira::Executar(const TThread& trabalhador)
{
    if (conclusao)
        conclusao->Iniciar();
    // Left unlocked at first, because spool jobs run without taking turns.
    std::unique_lock<std::mutex> trava(TravaImpressao(), std::defer_lock);
    // Starts as failed, so that every exception below ends the job as a failure without setting it
    // again.
    bool falhou = true;
    try {
        if (!etiqueta.usaSpoolImpressora)
            trava.lock();
        PrepararExecucao();
        for (int i = 0; i < etiqueta.qtdEtiquetas; ++i) {
            // Looked at only between labels: a label already begun goes through all its steps.
            // Stopped before the first one, the job counts as failed, since validouEtq is still
            // false.
            if (trabalhador.Terminated())
                break;
            ProduzirEtiqueta();
        }
        falhou = !UltimaEtiquetaAceita();
    } catch (const EAbortEtiqueta&) {
        // The step that ended the run has told the operator.
    } catch (const std::exception& e) {
        qCWarning(lcLabelJob) << "label job ends on a failure:" << e.what();
    } catch (...) {
        qCWarning(lcLabelJob) << "label job ends on an unknown failure";
    }
    FprocessoTerminado = true;
    // Released before Concluir, so that whoever it wakes does not find the printing lock still
    // held by this job.
    if (trava.owns_lock())
        trava.unlock();
    Concluir(falhou);
    // Uses the local value: after Concluir the job may already be deleted, and no member may be
    // touched.
    return !falhou;
}

// Signals failure as well, or a caller in Aguardar would wait for a job that never runs.
void TGeraEtiquetaTesteira::Descartar()
{
    FprocessoTerminado = true;
    Concluir(true);
}

void TGeraEtiquetaTesteira::Concluir(bool falhou)
{
    if (conclusao)
        conclusao->Sinalizar(falhou);
    // Freed on the user-interface thread, so that a caller there can still read processoTerminado
    // until it next turns its event loop.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [this] { delete this; }, Qt::QueuedConnection);
    else
        delete this;
}

bool TGeraEtiquetaTesteira::UltimaEtiquetaAceita() const
{
    // A job that prints nothing is judged by its validation alone.
    return estado.validouEtq && (estado.etiquetaImpressa || !etiqueta.imprimeTesteira);
}

void TGeraEtiquetaTesteira::PrepararExecucao()
{
    FprocessoTerminado = false;
    etiqueta.iteracaoEtiquetas = 0;
    const auto status = etiqueta.showStatus;
    const int quantidade = etiqueta.qtdEtiquetas;
    NaTela(bool(status), [status, quantidade] {
        status(QString());
        status(QStringLiteral("Etiquetas : 1 de ") + QString::number(quantidade));
    });
    // A count of zero or less still produces one label.
    if (etiqueta.qtdEtiquetas <= 0)
        etiqueta.qtdEtiquetas = 1;
    etiquetasMostradas = 0;
    MostrarProgresso(0, etiqueta.qtdEtiquetas);
}

void TGeraEtiquetaTesteira::ProduzirEtiqueta()
{
    ++etiqueta.iteracaoEtiquetas;
    // The caller's number serves the first label only. With "123" and three labels, the first
    // keeps "123" and the other two get generated numbers; an empty number is generated from the
    // first label on, and "ISENTO" is never replaced.
    if (etiqueta.numeroCaixa.toUpper() != Isento &&
        (etiqueta.numeroCaixa.isEmpty() || etiqueta.iteracaoEtiquetas > 1))
        etiqueta.numeroCaixa =
            GerarNumeroCaixa(dataBaseNameThread, etiqueta.idLinhaProducao, etiqueta.codigoFabricaCodBar);

    // The state lasts for the whole run, so each label starts as valid again; ValidarCaixa may
    // then refuse it.
    estado.validouEtq = true;
    etiqueta.retornoValidacaoTesteira = estado.validouEtq;
    if (etiqueta.validaTesteira)
        ValidarCaixa(etiqueta, dataBaseNameThread, estado);
    // The order matters: the box record has to exist before slaughter lots are booked for it and a
    // shelf slot is given, and printing comes last, so that a step that aborts leaves no label for
    // a cancelled box.
    if (estado.validouEtq && etiqueta.geraLoteEntrada) {
        etiqueta.producao = 1;
        GerarLoteEntrada(etiqueta, dataBaseNameThread, estado);
    }
    // Needs no validouEtq test here, because AtualizarLoteAbate makes it itself.
    if (etiqueta.atualizaLoteAbate == 1)
        AtualizarLoteAbate(etiqueta, dataBaseNameThread, estado);
    if (estado.validouEtq && etiqueta.atualizaPrateleira)
        AtualizarPrateleira(etiqueta, dataBaseNameThread);
    if (estado.validouEtq && etiqueta.imprimeTesteira)
        ImprimirEtiquetas();
    etiqueta.retornoValidacaoTesteira = estado.validouEtq;

    AtualizarTela();
    if (estado.validouEtq && (estado.etiquetaImpressa || !etiqueta.imprimeTesteira))
        ConfirmarPesagem();
    else
        etiqueta.retornoValidacaoTesteira = estado.etiquetaImpressa;
}

void TGeraEtiquetaTesteira::ImprimirEtiquetas()
{
    if (etiqueta.seta2ViaImpressa) {
        MarcarSegundaVia(1);
        TQuery segundaVia(dataBaseNameThread);
        segundaVia.SQL().Assign(
            {QStringLiteral("insert into vorma_pcp.segunda_via"),
             QStringLiteral("  (id_lote_entrada, id_motivo_segunda_via, estacao)"),
             QStringLiteral("values (:id_lote_entrada, :id_motivo_segunda_via, :estacao)")});
        // Bound as numbers; a Null box or reason is stored as Null.
        const auto numero = [&segundaVia](const QString& nome, const QVariant& valor) {
            TParam& param = segundaVia.ParamByName(nome);
            param.DataType(ftFloat);
            param.Value(valor);
        };
        numero(QStringLiteral("id_lote_entrada"), etiqueta.idLoteEntrada);
        numero(QStringLiteral("id_motivo_segunda_via"), etiqueta.idMotivoSegundaVia);
        segundaVia.ParamByName(QStringLiteral("estacao")).AsString(etiqueta.nomeTerminal);
        segundaVia.ExecSQL();
    }
    // The second call, with true, runs only when the first succeeded; the label counts as printed
    // when both did.
    bool impressa = ImprimirLayoutEtiqueta(etiqueta, dataBaseNameThread, estado, false);
    if (impressa)
        impressa = ImprimirLayoutEtiqueta(etiqueta, dataBaseNameThread, estado, true);
    if (!impressa && etiqueta.seta2ViaImpressa)
        MarcarSegundaVia(0);
}

// Sets the second-copy mark of the box with this numeroCaixa: ImprimirEtiquetas calls it with 1
// before printing and with 0 when a layout reports failure.
void TGeraEtiquetaTesteira::MarcarSegundaVia(int valor)
{
    TQuery marca(dataBaseNameThread);
    marca.SQL().Assign({QStringLiteral(" update /*PRG #8214*/ vorma_pcp.lote_entrada "),
                        QStringLiteral("    set segunda_via = %1 ").arg(valor),
                        QStringLiteral("  where numero_caixa = :numero_caixa ")});
    marca.ParamByName(QStringLiteral("numero_caixa")).AsString(etiqueta.numeroCaixa);
    marca.ExecSQL();
}

void TGeraEtiquetaTesteira::AtualizarTela()
{
    MostrarProgresso(++etiquetasMostradas, etiqueta.qtdEtiquetas);
    const auto status = etiqueta.showStatus;
    const QString impressas = QStringLiteral("Etiquetas Impressas: ") +
                              QString::number(etiqueta.iteracaoEtiquetas) + QStringLiteral(" de ") +
                              QString::number(etiqueta.qtdEtiquetas);
    NaTela(bool(status), [status, impressas] { status(impressas); });

    // Each view has its own step and its own catch, so one that fails does not keep the next from
    // being refreshed. A null query converts to false and NaTela skips it.
    for (TQuery* vista : {etiqueta.Q_Rastreabilidade, etiqueta.Q_Resumo}) {
        NaTela(vista, [vista] {
            try {
                Reabrir(vista);
            } catch (const std::exception&) {
                // A view that cannot be refreshed stays as it was.
            }
        });
    }
    TQuery* pallet = etiqueta.Q_BuscaPallet;
    // Capturing this is sound because the job waits in NaTela until the step has run.
    NaTela(pallet, [this, pallet] {
        try {
            Reabrir(pallet);
        } catch (const std::exception&) {
            ReportarMensagem(estado, QStringLiteral("Problemas com a impressão da Etiqueta Pallet!"), 20);
        }
    });
    TQuery* saldo = etiqueta.Q_SaldoProducao;
    NaTela(saldo, [saldo] {
        try {
            // Reopening loses the cursor's place, so the current product is noted first and
            // searched for afterwards. If it is gone, the loop stops at the end of the data.
            const QString produto = saldo->Active() && !saldo->IsEmpty()
                                        ? saldo->FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsString()
                                        : QString();
            Reabrir(saldo);
            if (!produto.isEmpty()) {
                for (saldo->First(); !saldo->Eof(); saldo->Next()) {
                    if (saldo->FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsString() == produto)
                        break;
                }
            }
            if (saldo->IsEmpty())
                saldo->Close();
        } catch (const std::exception&) {
            // The balance view is only informative.
        }
    });
}

void TGeraEtiquetaTesteira::ConfirmarPesagem()
{
    QWidget* painel = etiqueta.pnlConfirmaPesagem;
    // Without a panel there is nothing to keep on the screen: the pause is skipped.
    if (!painel)
        return;
    NaTela(painel, [painel] {
        painel->setVisible(true);
        // Draws the panel at once instead of at the next paint event.
        painel->repaint();
    });
    // The pause is on the worker thread, so the user interface keeps responding while the panel
    // shows.
    QThread::msleep(PausaConfirmaPesagemMs);
    NaTela(painel, [painel] { painel->setVisible(false); });
}

// Runs passo on the user-interface thread and returns after it, which lets steps use the job's
// members. Without a reference the step is dropped.
void TGeraEtiquetaTesteira::NaTela(bool temReferencia, const std::function<void()>& passo)
{
    if (temReferencia)
        TThread::Synchronize(nullptr, passo);
}

// The callback and both numbers are copied into the queued step, which may run after the job has
// moved on and so must not use its members.
void TGeraEtiquetaTesteira::MostrarProgresso(int impressas, int total)
{
    // Queued: the job does not wait for the user-interface thread.
    if (const auto progresso = etiqueta.showProgress)
        TThread::Queue(nullptr, [progresso, impressas, total] { progresso(impressas, total); });
}
