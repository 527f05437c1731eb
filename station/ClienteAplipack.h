#pragma once

#include "station/LinkEsteira.h"

#include <QString>

class TClientSocket;
class TQuery;
struct TDadosCiclo;

// The station's link to the Aplipack label applicator (ssClientAutomatizacao). Lives on the UI
// thread: the station connects as a client, and each message the applicator sends (25 characters,
// "NO LEIDO" or a line, see MessageFramer) is queued trimmed. While open, a refused, timed-out or
// lost connection is tried again (TClientSocket).
class ClienteAplipack final : public LinkEsteira
{
    Q_OBJECT

public:
    static constexpr int IntervaloReconexaoMs = 1000;

    // quietMs: how long an incomplete text may wait for more bytes before it is taken as it stands.
    explicit ClienteAplipack(int quietMs, QObject* parent = nullptr);
    ~ClienteAplipack() override;

    // Starts connecting (non-blocking) and keeps the link up until Fechar. Throws
    // std::runtime_error without a host or with a port outside 1 to 65535.
    void Abrir(const QString& host, int porta);
    // Drops the connection and stops reconnecting.
    void Fechar() override;

    bool Ativo() const override; // connected
    QString Host() const { return host; }
    int Porta() const { return porta; }

signals:
    void conectado();

private:
    TClientSocket* socket;
    QString host;
    int porta = 0;
};

// The Aplipack message: positions 3-9 the pre-label's id_alfa, 11-16 the product code, 17-19
// carried into the reading, 21-25 the weight in kg with "." as decimal point.
namespace MensagemAplipack {

// Turns one consumed Aplipack text (trimmed) into the reading string of the box, looking the
// pre-label up by its id_alfa on aux and its line on linhaProducao (Q_LinhaProducao). Sets
// ciclo.vERRO, vLinhaProducao and vImprimiEtiquetaErro; on an error the raw text is returned, so
// that it is logged as the reading. A weight that is not a number is ERROR_0002 (no weight read),
// a product code that is not one ERROR_0023.
QString MontarLeitura(const QString& valor, TDadosCiclo& ciclo, TQuery& aux, TQuery& linhaProducao);

// The weight field in grams: "1.250" gives "1250". Raises EConvertError when it is not a number.
QString PesoEmGramas(const QString& campo);

} // namespace MensagemAplipack
