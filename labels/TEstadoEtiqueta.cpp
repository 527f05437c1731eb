#include "labels/TEstadoEtiqueta.h"

#include "dialogs/U_MensagemPadrao.h"

#include <QLoggingCategory>
#include <mutex>

Q_DECLARE_LOGGING_CATEGORY(lcImpressao)

namespace {

std::mutex quedaMutex;
QString mensagemDaQueda; // the outage's message, shown once

bool falhaDeImpressora(const QString& texto)
{
    return texto.startsWith(QStringLiteral("Problemas ao abrir conexão com a porta "));
}

} // namespace

void ExibirMensagem(const TEstadoEtiqueta& estado)
{
    if (falhaDeImpressora(estado.mensagemSincronizada)) {
        std::lock_guard lock(quedaMutex);
        if (estado.mensagemSincronizada == mensagemDaQueda) {
            qCWarning(lcImpressao).noquote()
                << "printer still out, told once:" << estado.mensagemSincronizada;
            return;
        }
        mensagemDaQueda = estado.mensagemSincronizada;
    }
    MostrarMensagemPadrao(estado.mensagemSincronizada, estado.tamanhoFonteMsg, estado.disparaSomErro);
}

void EncerrarQuedaImpressora()
{
    std::lock_guard lock(quedaMutex);
    mensagemDaQueda.clear();
}

void ReportarMensagem(TEstadoEtiqueta& estado, const QString& texto, int tamanhoFonte)
{
    estado.mensagemSincronizada = texto;
    estado.tamanhoFonteMsg = tamanhoFonte;
    estado.disparaSomErro = true;
    ExibirMensagem(estado);
}

QString MensagemFalha(const std::exception& falha)
{
    return QString::fromUtf8(falha.what());
}
