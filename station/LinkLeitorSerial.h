#pragma once

#include "devices/DeviceWarning.h"
#include "devices/RotinasParametrizacao.h"
#include "station/LinkEsteira.h"

#include <memory>

class BarcodeFramer;
class TComDataPacket;
class TComPort;

// The serial bar-code reader as the line's link: the reader's packets framed into bar codes
// (BarcodeFramer) and queued as they come, only the newest kept, since a reading counts for the
// box in front of the reader. Its port is opened again when its device comes back; each loss and
// each return is told once. It takes no replies. Lives on the UI thread.
class LinkLeitorSerial final : public LinkEsteira
{
    Q_OBJECT

public:
    // quietMs: how far apart the packets of one burst of noise may come.
    explicit LinkLeitorSerial(int quietMs, QObject* parent = nullptr);
    ~LinkLeitorSerial() override;

    // Opens the reader's port as the station's parameters say; false when it could not be opened
    // (what the operator should be told is in avisos).
    bool Abrir(const TParametrizacaoPeriferico& parametros, DeviceWarnings& avisos);
    void Fechar() override;
    bool Ativo() const override;

    TComPort* Porta() const { return porta.get(); }

private:
    std::unique_ptr<TComPort> porta;
    std::unique_ptr<TComDataPacket> pacotes;
    std::unique_ptr<BarcodeFramer> leituras;
};
