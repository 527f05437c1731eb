/*
 * Passes the job's operator messages to the standard message box, with the state object carrying
 * text, size and sound between the step that reports and the box.
 */
#include "labels/TEstadoEtiqueta.h"

#include "dialogs/U_MensagemPadrao.h"

void ExibirMensagem(const TEstadoEtiqueta& estado)
{
    MostrarMensagemPadrao(estado.mensagemSincronizada, estado.tamanhoFonteMsg, estado.disparaSomErro);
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
