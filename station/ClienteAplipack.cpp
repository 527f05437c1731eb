/*
 * Holds a client connection to the applicator and rewrites its messages into reading strings.
 * Bytes arriving on the socket are framed by a SocketMessageReader, and each message goes onto the
 * receive queue and out as a signal. MontarLeitura takes such a text later, looks up its pre-label
 * and line, and builds the string whose positions Identificacao cuts apart.
 */
#include "station/ClienteAplipack.h"

#include "database/TQuery.h"
#include "devices/RotinasDispositivos.h"
#include "runtime/DelphiStrings.h"
#include "runtime/FloatText.h"
#include "station/ErrosEstacao.h"
#include "station/Identificacao.h"
#include "station/ProtocoloEsteira.h"
#include "station/ReceiveQueue.h"
#include "station/SocketMessageReader.h"
#include "station/TDadosCiclo.h"

#include <stdexcept>

ClienteAplipack::ClienteAplipack(int quietMs, QObject* parent)
    : LinkEsteira(parent), socket(new TClientSocket(this))
{
    // The header constant must equal the socket's own retry interval; changing only one of them
    // stops the build.
    static_assert(IntervaloReconexaoMs == TClientSocket::RetryIntervalMs);
    auto* leitor = new SocketMessageReader(socket->socket(), MessageRule::Aplipack, quietMs, this);
    connect(leitor, &SocketMessageReader::message, this, [this](const QString& texto) {
        // Queued before the signal, so that a directly connected slot already finds the text in
        // the queue.
        this->recebido.Push(texto);
        emit textoRecebido(texto);
    });
    connect(socket, &TClientSocket::established, this, &ClienteAplipack::conectado);
    connect(socket, &TClientSocket::lost, this, &ClienteAplipack::perdida);
    connect(socket, &TClientSocket::restored, this, &ClienteAplipack::restabelecida);
}

ClienteAplipack::~ClienteAplipack()
{
    Fechar();
}

void ClienteAplipack::Abrir(const QString& novoHost, int novaPorta)
{
    Fechar();
    socket->Host = novoHost.trimmed();
    socket->Port = novaPorta;
    try {
        socket->Open();
    } catch (const ESocketError& e) {
        throw std::runtime_error(e.Message().toStdString());
    }
    // Reached only when Open has not thrown; after a failure both members keep their former
    // values.
    host = socket->Host;
    porta = novaPorta;
}

void ClienteAplipack::Fechar()
{
    socket->Close();
}

bool ClienteAplipack::Ativo() const
{
    return socket->Active();
}

namespace MensagemAplipack {

namespace {

bool vazioOuZeros(const QString& id)
{
    // An empty id skips the loop and counts as zeros.
    for (const QChar c : id) {
        if (c != QLatin1Char('0'))
            return false;
    }
    return true;
}

// The weight field with its first "." as the decimal comma.
QString campoPeso(const QString& campo)
{
    QString texto = campo;
    // Pos counts from 1 and gives 0 when nothing is found: in "1.250" it gives 2, so index 1
    // becomes the comma.
    const int ponto = Pos(QStringLiteral("."), texto);
    if (ponto > 0)
        texto[ponto - 1] = QLatin1Char(',');
    return texto;
}

} // namespace

QString PesoEmGramas(const QString& campo)
{
    return FloatToStr(StrToFloat(campoPeso(campo)) * 1000);
}

QString MontarLeitura(const QString& valor, TDadosCiclo& ciclo, TQuery& aux, TQuery& linhaProducao)
{
    if (valor.contains(ProtocoloEsteira::NaoLido)) {
        ciclo.vERRO = ErrosEstacao::ERROR_0023;
        return valor;
    }

    const QString idAlfa = Copy(valor, 3, 7);
    // A garbled weight is a weight not read, not a fault of the station.
    double peso = 0;
    // Tested before the id, so a text with both fields bad reports the weight.
    if (!TryStrToFloat(campoPeso(Copy(valor, 21, 5)), peso)) {
        ciclo.vERRO = ErrosEstacao::ERROR_0002;
        return valor;
    }
    const QString gramas = FloatToStr(peso * 1000);
    // An id of zeros only is a pre-label that was not read, like an empty one.
    if (vazioOuZeros(idAlfa)) {
        ciclo.vERRO = ErrosEstacao::ERROR_0001;
        return valor;
    }

    aux.Close();
    aux.SQL().Assign({QStringLiteral("select pe.id_pre_etiqueta, pe.id_linha_producao, pe.amostra,"),
                      QStringLiteral("       pe.data_coleta_amostra"),
                      QStringLiteral("  from vorma_pcp.pre_Etiqueta pe"),
                      QStringLiteral(" where pe.id_alfa = :vIdAlfanumerico")});
    aux.ParamByName(QStringLiteral("vIdAlfanumerico")).AsString(idAlfa);
    aux.Open();
    if (aux.IsEmpty()) {
        aux.Close();
        ciclo.vERRO = ErrosEstacao::ERROR_0004;
        return valor;
    }
    const QString serial = FloatToStr(aux.FieldByName(QStringLiteral("id_pre_etiqueta")).AsFloat());
    ciclo.vLinhaProducao = aux.FieldByName(QStringLiteral("id_linha_producao")).AsInteger();
    aux.Close();

    linhaProducao.Close();
    linhaProducao.ParamByName(QStringLiteral("id_linha_producao")).AsInteger(ciclo.vLinhaProducao);
    linhaProducao.Open();
    if (linhaProducao.IsEmpty()) {
        ciclo.vERRO = ErrosEstacao::ERROR_0014;
        return valor;
    }
    ciclo.vImprimiEtiquetaErro =
        linhaProducao.FieldByName(QStringLiteral("imprime_etiqueta_erro")).AsInteger();

    double codigo = 0;
    // The line and its error-label setting are already in ciclo here, so a failure from this point
    // still carries them.
    if (!TryStrToFloat(Copy(valor, 11, 6), codigo)) {
        ciclo.vERRO = ErrosEstacao::ERROR_0023;
        return valor;
    }
    const QString codigoProduto = FloatToStr(codigo);
    // The fixed part is 9 + 10 + 2 + 3 + 1 = 25 characters, so the weight starts at position 26,
    // where LerCamposLeitura reads it. Code "001234", serial 56789, "112" and 1250 grams give
    // "0000012340000056789R1112%1250g"; the pieces are then "12", at 23 and 24.
    return Identificacao::CompletarZerosEsquerda(codigoProduto, 9) +
           Identificacao::CompletarZerosEsquerda(serial, 10) + QStringLiteral("R1") + Copy(valor, 17, 3) +
           QStringLiteral("%") + gramas + QStringLiteral("g");
}

} // namespace MensagemAplipack
