/*
 * Passes serial bar-code readings to the line: packets go through the framer, and each framed
 * reading is decoded, trimmed, queued and then announced with textoRecebido. The port's own loss
 * and return signals are forwarded as the link's.
 */
#include "station/LinkLeitorSerial.h"

#include "devices/Rotinas.h"
#include "devices/RotinasDispositivos.h"
#include "runtime/DelphiStrings.h"
#include "runtime/Windows1252.h"
#include "station/BarcodeFramer.h"

LinkLeitorSerial::LinkLeitorSerial(int quietMs, QObject* parent)
    : LinkEsteira(parent), porta(std::make_unique<TComPort>()), pacotes(std::make_unique<TComDataPacket>()),
      leituras(std::make_unique<BarcodeFramer>(quietMs))
{
    porta->setObjectName(QStringLiteral("ComPortLeitor"));
    connect(pacotes.get(), &TComDataPacket::Packet, leituras.get(), &BarcodeFramer::Receber);
    connect(leituras.get(), &BarcodeFramer::leitura, this, [this](const QByteArray& pacote) {
        const QString texto = Trim(DeWindows1252(pacote));
        // Emptying the queue first means a late consumer gets this reading, not an older one; the
        // signal follows the push, so the text is already queued.
        recebido.Clear();
        recebido.Push(texto);
        emit textoRecebido(texto);
    });
    connect(porta.get(), &TComPort::lost, this, &LinkLeitorSerial::perdida);
    connect(porta.get(), &TComPort::restored, this, &LinkLeitorSerial::restabelecida);
}

LinkLeitorSerial::~LinkLeitorSerial()
{
    // Closes the port while the packet and framer objects still exist.
    Fechar();
}

bool LinkLeitorSerial::Abrir(const TParametrizacaoPeriferico& parametros, DeviceWarnings& avisos)
{
    return AbrirPortaLeitor(porta.get(), pacotes.get(), parametros, avisos);
}

void LinkLeitorSerial::Fechar()
{
    FecharPorta(porta.get());
}

bool LinkLeitorSerial::Ativo() const
{
    return porta->Connected();
}
