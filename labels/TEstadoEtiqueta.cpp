/*
 * Keeps the next operator message in the job's state and shows it. The last printer failure told
 * is remembered for the whole process, under a mutex, so that its repeats are only logged.
 */
#include "labels/TEstadoEtiqueta.h"

#include "labels/LabelMessages.h"

#include <QLoggingCategory>
#include <mutex>

Q_DECLARE_LOGGING_CATEGORY(lcImpressao)

namespace {

std::mutex quedaMutex;
QString mensagemDaQueda; // the outage's message, shown once

} // namespace

void ExibirMensagem(const TEstadoEtiqueta& estado)
{
    ShowLabelMessage(estado.mensagemSincronizada, estado.tamanhoFonteMsg, estado.disparaSomErro);
}

void ReportarMensagem(TEstadoEtiqueta& estado, const QString& texto, int tamanhoFonte)
{
    estado.mensagemSincronizada = texto;
    estado.tamanhoFonteMsg = tamanhoFonte;
    estado.disparaSomErro = true;
    ExibirMensagem(estado);
}

void ReportarFalhaImpressora(TEstadoEtiqueta& estado, const QString& texto, int tamanhoFonte)
{
    {
        // The lock covers only the comparison and the update: showing the message waits for the
        // operator's Ok, and other jobs must not wait with it.
        std::lock_guard lock(quedaMutex);
        if (texto == mensagemDaQueda) {
            estado.mensagemSincronizada = texto;
            estado.disparaSomErro = true;
            qCWarning(lcImpressao).noquote() << "printer still out, told once:" << texto;
            return;
        }
        mensagemDaQueda = texto;
    }
    ReportarMensagem(estado, texto, tamanhoFonte);
}

void EncerrarQuedaImpressora()
{
    std::lock_guard lock(quedaMutex);
    // Forgetting the text lets the next failure be shown, even one worded alike.
    mensagemDaQueda.clear();
}

QString MensagemFalha(const std::exception& falha)
{
    return QString::fromUtf8(falha.what());
}
