/*
 * Keeps a TCP client connected to an applicator and turns a text it sends into a box reading.
 * While the client is open, a timer retries a lost or refused connection; each non-blank line that
 * arrives goes to the shared receive cell and then out as a signal. MontarLeitura cuts one such
 * text at fixed positions, looks up its pre-label and production line through the two queries it
 * is given, and builds the reading. A text it can't use comes back unchanged with the reason in
 * ciclo.vERRO, so the caller must look there before using the result.
 */
#include "station/U_ProducaoAutomatizada_Aplipack.h"

#include "database/TQuery.h"
#include "runtime/DelphiStrings.h"
#include "runtime/FloatText.h"
#include "runtime/Windows1252.h"
#include "station/ReceiveCell.h"
#include "station/U_ProducaoAutomatizada_Ciclo.h"
#include "station/U_ProducaoAutomatizada_ErrorTable.h"
#include "station/U_ProducaoAutomatizada_Identificacao.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <stdexcept>

Q_DECLARE_LOGGING_CATEGORY(lcConveyor)

ClienteAplipack::ClienteAplipack(ReceiveCell& recebido, QObject* parent)
    : QObject(parent), recebido(recebido), socket(new QTcpSocket(this)), reconexao(new QTimer(this))
{
    // Each shot makes one attempt; the next is armed by agendarReconexao when that attempt fails.
    reconexao->setSingleShot(true);
    reconexao->setInterval(IntervaloReconexaoMs);
    connect(reconexao, &QTimer::timeout, this, &ClienteAplipack::conectar);
    connect(socket, &QTcpSocket::readyRead, this, &ClienteAplipack::ler);
    connect(socket, &QTcpSocket::connected, this, [this] {
        qCInfo(lcConveyor) << "connected to the Aplipack server" << host << porta;
        emit conectado();
    });
    connect(socket, &QTcpSocket::disconnected, this, [this] {
        qCInfo(lcConveyor) << "the Aplipack server dropped the connection";
        emit desconectado();
        agendarReconexao();
    });
    // Errors raise nothing; a refused or lost connection is only retried.
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        // A refused connection never emits disconnected, so this is what schedules its retry. When
        // the socket is still connected, the disconnected handler does it.
        if (socket->state() != QAbstractSocket::ConnectedState)
            agendarReconexao();
    });
}

ClienteAplipack::~ClienteAplipack()
{
    Fechar();
}

void ClienteAplipack::Abrir(const QString& novoHost, int novaPorta)
{
    if (novoHost.trimmed().isEmpty())
        throw std::runtime_error("Host not found");
    // The range keeps the cast to quint16 in conectar lossless; 65536 would turn into 0. Both
    // checks come before Fechar, so a rejected argument leaves the present connection alone.
    if (novaPorta < 1 || novaPorta > 65535)
        throw std::runtime_error(QStringLiteral("Invalid port %1").arg(novaPorta).toStdString());
    Fechar();
    host = novoHost.trimmed();
    porta = novaPorta;
    aberto = true;
    conectar();
}

void ClienteAplipack::Fechar()
{
    // Cleared before the abort, since abort emits disconnected at once and that handler would
    // otherwise arm the timer again.
    aberto = false;
    reconexao->stop();
    socket->abort();
}

bool ClienteAplipack::Ativo() const
{
    return socket->state() == QAbstractSocket::ConnectedState;
}

void ClienteAplipack::conectar()
{
    // connectToHost needs an idle socket, so a call during an attempt or a live connection does
    // nothing.
    if (!aberto || socket->state() != QAbstractSocket::UnconnectedState)
        return;
    socket->connectToHost(host, static_cast<quint16>(porta));
}

void ClienteAplipack::agendarReconexao()
{
    // One loss can report both an error and a disconnect; the second call must not restart the
    // running wait.
    if (aberto && !reconexao->isActive())
        reconexao->start();
}

void ClienteAplipack::ler()
{
    // One message per line when the applicator ends its texts with a line break, so that two
    // texts that arrive together are still two messages; the last one stays in the cell.
    static const QRegularExpression quebra(QStringLiteral("[\r\n]+"));
    const QString chegou = DeWindows1252(socket->readAll());
    for (const QString& parte : chegou.split(quebra, Qt::SkipEmptyParts)) {
        // SkipEmptyParts keeps a part made of blanks only, so emptiness is tested again after
        // trimming.
        const QString texto = Trim(parte);
        if (texto.isEmpty())
            continue;
        // The cell is filled before the signal, so a directly connected slot already finds this
        // text in it.
        recebido.SetValue(texto);
        emit textoRecebido(texto);
    }
}

namespace MensagemAplipack {

namespace {

const QString NaoLido = QStringLiteral("NO LEIDO");

// True for an empty id as well, because the loop then has nothing to reject: "" and "0000000"
// pass, "0000010" does not.
bool vazioOuZeros(const QString& id)
{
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
    // Pos counts from 1 and gives 0 when there is no point. In "12.50" it gives 3, so texto[2]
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

// Positions count from 1: 3 to 9 the pre-label id, 11 to 16 the product code, 17 to 19 three
// characters copied as they are, 21 to 25 the weight.
QString MontarLeitura(const QString& valor, TDadosCiclo& ciclo, TQuery& aux, TQuery& linhaProducao)
{
    if (valor.contains(NaoLido)) {
        ciclo.vERRO = ErrosEstacao::ERROR_0023;
        return valor;
    }

    const QString idAlfa = Copy(valor, 3, 7);
    // A garbled text is an unread box, not a fault of the station.
    double peso = 0;
    if (!TryStrToFloat(campoPeso(Copy(valor, 21, 5)), peso)) {
        ciclo.vERRO = ErrosEstacao::ERROR_0023;
        return valor;
    }
    const QString gramas = FloatToStr(peso * 1000);
    // An id of zeros only is a pre-label that was not read, like an empty one.
    if (vazioOuZeros(idAlfa)) {
        ciclo.vERRO = ErrosEstacao::ERROR_0001;
        return valor;
    }

    // The query object is reused, so it is closed before its SQL is replaced.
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

    // Only the parameter is set here: the caller's statement must already take id_linha_producao
    // and return imprime_etiqueta_erro.
    linhaProducao.Close();
    linhaProducao.ParamByName(QStringLiteral("id_linha_producao")).AsInteger(ciclo.vLinhaProducao);
    linhaProducao.Open();
    if (linhaProducao.IsEmpty()) {
        ciclo.vERRO = ErrosEstacao::ERROR_0014;
        return valor;
    }
    // Stored before the product code is checked, so the flag is already known when that check
    // fails.
    ciclo.vImprimiEtiquetaErro =
        linhaProducao.FieldByName(QStringLiteral("imprime_etiqueta_erro")).AsInteger();

    double codigo = 0;
    if (!TryStrToFloat(Copy(valor, 11, 6), codigo)) {
        ciclo.vERRO = ErrosEstacao::ERROR_0023;
        return valor;
    }
    // Going through a number drops leading zeros, "001234" to "1234", before the code is brought
    // to its width of 9. With "ABC" at 17 and a weight of 12.50, the reading ends in R1ABC%12500g.
    const QString codigoProduto = FloatToStr(codigo);
    return Identificacao::CompletarZerosEsquerda(codigoProduto, 9) +
           Identificacao::CompletarZerosEsquerda(serial, 10) + QStringLiteral("R1") + Copy(valor, 17, 3) +
           QStringLiteral("%") + gramas + QStringLiteral("g");
}

} // namespace MensagemAplipack
