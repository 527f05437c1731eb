/*
 * Turns the text a scale sends into a weight and a verdict on its stability. geraStringLeitura
 * gathers the pieces of a stream and cuts fixed-length frames out of them; processarString takes
 * one whole frame, checks it and reads it either by configured positions or by capture protocol 2.
 * Both ways compare the new weight with FPesoAnterior to count repetitions, and Restaurar falls
 * back on that same field when a frame is rejected, so the order in which these fields are updated
 * matters.
 */
#include "devices/U_RotinaBalanca.h"

#include "runtime/DelphiStrings.h"
#include "runtime/FloatText.h"

#include <QLoggingCategory>
#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcBalanca, "devices.scale")

namespace {

// The stations use the comma as decimal separator; weights are read with it whatever the machine.
constexpr QChar SeparadorDecimal = u',';
// Frame length for reassembly when no buffer size is configured.
constexpr int TamanhoFramePadrao = 25;
// The reassembly buffer keeps at most this many characters.
constexpr int LimiteBufferSerial = 200;

// Field positions are counted on the text without line breaks, while the frame length checked in
// processarString still includes them.
QString SemQuebras(QString texto)
{
    texto.remove(u'\r');
    texto.remove(u'\n');
    return texto;
}

void RemovePrimeiro(QString& texto, QChar caracter)
{
    const qsizetype posicao = texto.indexOf(caracter);
    if (posicao >= 0)
        texto.remove(posicao, 1);
}

// Delphi's Copy over a view: `count` characters from the 1-based `index`, without a copy.
QStringView Trecho(QStringView texto, int index, int count)
{
    // An index below 1 counts from the first character, and a count past the end is cut short. The
    // result points into the caller's text, which must outlive it.
    if (index < 1)
        index = 1;
    if (count <= 0 || index > texto.size())
        return {};
    return texto.mid(index - 1, count);
}

// A numeric field of a frame: one comma and one point are taken as separators and dropped; a sign,
// a letter, a second comma or a second point makes the field unreadable, and so does a blank inside.
bool LerCampoNumerico(QStringView campo, double& valor)
{
    qsizetype virgulas = 0;
    qsizetype pontos = 0;
    for (const QChar c : campo) {
        if (c == u',')
            ++virgulas;
        else if (c == u'.')
            ++pontos;
        else if (c != u' ' && (c < u'0' || c > u'9'))
            return false;
    }
    if (virgulas > 1 || pontos > 1)
        return false;
    if (virgulas == 0 && pontos == 0)
        return TryStrToFloat(QString::fromRawData(campo.data(), campo.size()), valor, SeparadorDecimal);
    // The separators do not set the decimal place: with two decimals configured, "12,50" and
    // "1250" both give 1250 here, and ExtrairPeso divides by 100 to get 12.5.
    QString semSeparadores = campo.toString();
    RemovePrimeiro(semSeparadores, u',');
    RemovePrimeiro(semSeparadores, u'.');
    return TryStrToFloat(semSeparadores, valor, SeparadorDecimal);
}

// Capture protocol 2 frames: one pair of brackets, one point and at most a leading "U".
bool Protocolo2Aceita(QString texto)
{
    // Each mark is removed once, so one still present was a duplicate. Brackets may also be
    // missing: "12.5" passes like "[12.5]".
    RemovePrimeiro(texto, u'[');
    RemovePrimeiro(texto, u']');
    if (texto.contains(u'[') || texto.contains(u']'))
        return false;
    RemovePrimeiro(texto, u'.');
    if (texto.contains(u'.'))
        return false;
    // Brackets and point are gone by now, so the "U" of "[U12.5]" stands at position 1; further
    // in, it rejects the frame.
    if (Pos(QStringLiteral("U"), texto) >= 2)
        return false;
    RemovePrimeiro(texto, u'U');
    return !texto.contains(u'U');
}

QString TextoDoVariant(const QVariant& valor)
{
    if (valor.isNull())
        return {};
    if (valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float)
        return FloatToStr(valor.toDouble());
    return valor.toString();
}

} // namespace

void TBalanca::processarString(const QVariant& stringBalanca)
{
    const QString s = TextoDoVariant(stringBalanca);
    FStringProcessada = false;

    // A configured length of 0 turns this check off.
    if (FTamanhoBuffer > 0 && s.size() != FTamanhoBuffer) {
        qCDebug(lcBalanca) << "frame of length" << s.size() << "instead of" << FTamanhoBuffer;
        Restaurar();
        return;
    }

    if (FFormaEnvioPeso == 1) {
        const double sequencia = ExtrairSequenciaPesagem(s);
        // An unreadable indicator comes back as the previous sequence and so starts no new
        // weighing. The call above also sets the weight position ExtrairPeso uses, so it has to
        // run first.
        if (sequencia != vSeqPesagemAnterior) {
            // A new weighing has begun: its weight comes with the next frames.
            FPesoAnterior = FPeso;
            FPesoEstavel = true;
            FPeso = 0;
            QuantidadeVezesPesoVerificado = 0;
            FStringProcessada = true;
            vSeqPesagemAnterior = sequencia;
            pesoLidoNaPesagem = true;
            return;
        }
    }

    if (FProtocoloCapturaPeso == 2) {
        if (!Protocolo2Aceita(s)) {
            qCDebug(lcBalanca) << "frame rejected:" << s;
            Restaurar();
            return;
        }
        FStringProcessada = true;
    }

    try {
        bool lido = false;
        if (FProtocoloCapturaPeso == 2) {
            // By the time this assignment replaces FPeso, the call has saved a readable frame's
            // predecessor in FPesoAnterior, from which ConfirmarProtocolo2 may restore it.
            FPeso = ExtrairPesoProtocolo2(s, lido);
            ConfirmarProtocolo2();
            if (lido && FStringProcessada)
                pesoLidoNaPesagem = true;
            return;
        }
        FPeso = ExtrairPeso(s, lido);
        if (lido)
            pesoLidoNaPesagem = true;
        // Counted before FPesoAnterior is overwritten and before DecidirEstabilidade reads the
        // counter.
        ContarRepeticao(QuantidadeVezesPesoVerificado, FPeso == FPesoAnterior);
        FPesoEstavel = DecidirEstabilidade(s);
        FPesoAnterior = FPeso;
        FPesoEstavelAnterior = FPesoEstavel;
        FStringProcessada = true;
    } catch (...) {
        qCWarning(lcBalanca) << "failure processing the frame" << s;
        Restaurar();
    }
}

QString TBalanca::geraStringLeitura(const QString& str)
{
    QString frame;
    try {
        const int tamanho = FTamanhoBuffer != 0 ? FTamanhoBuffer : TamanhoFramePadrao;
        FStringSerial += str;
        if (FStringSerial.size() < tamanho)
            return {};

        const bool codigoValido = FCaracterInicioString >= 0 && FCaracterInicioString <= 0xFFFF;
        // A start code outside 0 to 65535 finds nothing: no frame is cut and the buffer is merely
        // trimmed.
        const int inicio =
            codigoValido ? Pos(QString(QChar(char16_t(FCaracterInicioString))), FStringSerial) : 0;
        if (inicio > 0) {
            // The start character is not part of the frame. With length 25 and the start at
            // position 4, 28 characters are one too few, so the 3 before it are dropped; with 29,
            // characters 5 to 29 become the frame.
            if (FStringSerial.size() - inicio < tamanho) {
                Delete(FStringSerial, 1, inicio - 1);
            } else {
                frame = Copy(FStringSerial, inicio + 1, tamanho);
                // One call returns at most one frame; text behind it waits for the next call.
                Delete(FStringSerial, 1, inicio + tamanho);
            }
        }
        if (FStringSerial.size() > LimiteBufferSerial)
            FStringSerial = FStringSerial.right(LimiteBufferSerial);
    } catch (...) {
        qCWarning(lcBalanca) << "failure reassembling the network frame";
        FStringSerial.clear();
        frame.clear();
    }
    return frame;
}

// Drops half-received text so that it cannot join a frame of the new weighing. The last weight and
// the repetition counters stay.
void TBalanca::NovaPesagem()
{
    pesoLidoNaPesagem = false;
    FStringSerial.clear();
}

bool TBalanca::CaracterEstabilizacaoEstavel(const QString& texto) const
{
    const QString semQuebras = SemQuebras(texto);
    return Trecho(semQuebras, FPosicaoCaracterEstabilizacao, 1) == FCaracterPesoEstavel;
}

float TBalanca::FatorDecimal() const
{
    return std::pow(10.0f, static_cast<float>(FCasasDecimaisPeso));
}

double TBalanca::ExtrairPeso(const QString& texto, bool& lido) const
{
    const QString semQuebras = SemQuebras(texto);
    double valor = 0;
    lido = LerCampoNumerico(Trecho(semQuebras, FPosicaoInicioPeso, FTamanhoPeso), valor);
    if (!lido)
        return FPesoAnterior;
    return valor / FatorDecimal();
}

double TBalanca::ExtrairSequenciaPesagem(const QString& texto)
{
    const QString semQuebras = SemQuebras(texto);
    // The indicator runs up to and including the first blank; the weight field follows it.
    const QStringView resto =
        Trecho(semQuebras, FPosicaoInicioIndicadorPesagem, std::numeric_limits<int>::max());
    // For "12 00350" with the indicator at 1, the size is 3 and the weight starts at 4. Without a
    // blank the size is 0.
    FTamanhoIndicadorPesagem = static_cast<qint16>(resto.indexOf(u' ') + 1);
    FPosicaoInicioPeso = static_cast<qint16>(FPosicaoInicioIndicadorPesagem + FTamanhoIndicadorPesagem);

    double sequencia = 0;
    if (!LerCampoNumerico(Trecho(semQuebras, FPosicaoInicioIndicadorPesagem, FTamanhoIndicadorPesagem),
                          sequencia))
        return vSeqPesagemAnterior;
    return sequencia;
}

double TBalanca::ExtrairPesoProtocolo2(const QString& texto, bool& lido)
{
    QString valor = SemQuebras(texto);
    RemovePrimeiro(valor, u'[');
    RemovePrimeiro(valor, u']');
    // The text is parsed with the comma as separator, so "[U12.5]" becomes "U12,5", read as an
    // unstable 12.5. No decimal factor applies here.
    valor.replace(u'.', SeparadorDecimal);

    // A leading "U" marks an unstable weight.
    const QChar primeiro = valor.isEmpty() ? QChar() : valor.front();
    FPesoEstavel = primeiro == u'-' || (primeiro >= u'0' && primeiro <= u'9');
    if (primeiro == u'U')
        valor.remove(0, 1);

    double peso = 0;
    lido = TryStrToFloat(valor, peso, SeparadorDecimal);
    if (!lido)
        return FPesoAnterior;

    ContarRepeticao(QuantidadeVezesPesoVerificado, peso == FPesoAnterior);
    if (FUtilizaEstabilizacaoBalanca == 0 && QuantidadeVezesPesoVerificado < FQuantidadeVerificacoesPeso)
        FPesoEstavel = false;
    if (FQuantidadeVerificacoesPeso == 0 && FUtilizaEstabilizacaoBalanca == 0)
        FPesoEstavel = false;
    // FPeso still holds the last accepted weight here, not the one just read, so an unconfirmed
    // frame can be undone.
    FPesoAnterior = FPeso;
    return peso;
}

void TBalanca::Restaurar()
{
    FPeso = FPesoAnterior;
    FPesoEstavel = FPesoEstavelAnterior;
}

void TBalanca::ContarRepeticao(qint32& contador, bool repetiu)
{
    // Counts repetitions, not frames: the first appearance of a value gives 0. Stopping at the
    // maximum avoids signed overflow while a weight stays unchanged.
    if (!repetiu)
        contador = 0;
    else if (contador < std::numeric_limits<qint32>::max())
        ++contador;
}

// The later tests override the earlier ones, with FUtilizaProtocoloPrt1 last. In mode 0 with 3
// verifications, a new weight becomes stable on its fourth equal frame.
bool TBalanca::DecidirEstabilidade(const QString& texto) const
{
    bool estavel = false;
    if (FFormaEnvioPeso == 1)
        estavel = true;
    else if (FUtilizaEstabilizacaoBalanca == 1)
        estavel = CaracterEstabilizacaoEstavel(texto);
    else if (FUtilizaEstabilizacaoBalanca == 0)
        estavel = QuantidadeVezesPesoVerificado >= FQuantidadeVerificacoesPeso;

    // With no verifications required, the counter test above would hold from the first frame.
    if (FQuantidadeVerificacoesPeso == 0 && FUtilizaEstabilizacaoBalanca == 0)
        estavel = false;
    if (FUtilizaProtocoloPrt1)
        estavel = true;
    return estavel;
}

// A capture protocol 2 weight counts only after three equal frames in a row; until then the last
// accepted weight and its stability stay.
void TBalanca::ConfirmarProtocolo2()
{
    // After an accepted 10, frames of 12, 12, 12 count 0, 1, 2: the first two restore 10 and the
    // third makes 12 the accepted weight.
    ContarRepeticao(QuantidadeChecagemPeso, FPeso == FPesoAnteriorChecagem);
    FPesoAnteriorChecagem = FPeso;
    if (QuantidadeChecagemPeso >= 2) {
        FStringProcessada = true;
        FPesoAnterior = FPeso;
        FPesoEstavelAnterior = FPesoEstavel;
    } else {
        FStringProcessada = false;
        Restaurar();
    }
}
