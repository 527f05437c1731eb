// The station screen's device receive handlers: each stores the last text its device delivered.
#include "devices/RotinasDispositivos.h"
#include "runtime/DelphiStrings.h"
#include "runtime/Windows1252.h"
#include "station/U_ProducaoAutomatizada.h"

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

void TF_ProducaoAutomatizada::ssClientBalancaRead(TClientSocket* Socket)
{
    // As received: the scale object reassembles frames out of the chunks.
    const QString texto = DeWindows1252(Socket->socket().readAll());
    if (!texto.isEmpty())
        vRetornossClientBalanca.SetValue(texto);
}

void TF_ProducaoAutomatizada::ssClientAutomatizacaoRead(const QString& texto)
{
    emit textoEsteiraRecebido(texto);
}

void TF_ProducaoAutomatizada::ssServerAutomatizacaoClientRead(const QString& texto)
{
    emit textoEsteiraRecebido(texto);
}
