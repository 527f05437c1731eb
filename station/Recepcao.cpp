// The station screen's device receive handlers: the serial packets replace their cell's text, the
// network links queue theirs.
#include "runtime/DelphiStrings.h"
#include "runtime/Windows1252.h"
#include "station/U_ProducaoAutomatizada.h"

#include <QLineEdit>

void TF_ProducaoAutomatizada::DataPacketLeitorPacket(const QByteArray& Str)
{
    const QString texto = Trim(DeWindows1252(Str));
    vRetornoComPortLeitor.SetValue(texto);
    emit leitorRecebido(texto);
}

void TF_ProducaoAutomatizada::DataPacketBalancaPacket(const QByteArray& Str)
{
    const QString texto = Trim(DeWindows1252(Str));
    vRetornoComPortBalanca.SetValue(texto);
    emit balancaRecebida(texto);
}

void TF_ProducaoAutomatizada::ssClientBalancaRead(const QString& texto)
{
    // As received: the scale object reassembles frames out of the pieces.
    vRetornossClientBalanca.Push(texto);
}

void TF_ProducaoAutomatizada::ssClientAutomatizacaoRead(const QString& texto)
{
    emit textoEsteiraRecebido(texto);
}

void TF_ProducaoAutomatizada::ssServerAutomatizacaoClientRead(const QString& texto)
{
    emit textoEsteiraRecebido(texto);
}

void TF_ProducaoAutomatizada::MostrarEstadoLigacao(const QString& texto)
{
    edtprogresso->setText(texto);
}
