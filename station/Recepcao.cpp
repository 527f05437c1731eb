// The station screen's device monitors: what the reader, the scale and the conveyor links received,
// as the thread got it.
#include "runtime/DelphiStrings.h"
#include "runtime/Windows1252.h"
#include "station/U_ProducaoAutomatizada.h"

void TF_ProducaoAutomatizada::DataPacketLeitorPacket(const QString& texto)
{
    emit leitorRecebido(texto);
}

void TF_ProducaoAutomatizada::DataPacketBalancaPacket(const QByteArray& Str)
{
    emit balancaRecebida(Trim(DeWindows1252(Str)));
}

void TF_ProducaoAutomatizada::ssClientAutomatizacaoRead(const QString& texto)
{
    emit textoEsteiraRecebido(texto);
}

void TF_ProducaoAutomatizada::ssServerAutomatizacaoClientRead(const QString& texto)
{
    emit textoEsteiraRecebido(texto);
}
