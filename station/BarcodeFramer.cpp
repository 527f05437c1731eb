/*
 * Turns the reader's packets into `leitura` signals. A packet whose trimmed text ends in a
 * well-formed code is announced at once; other text gathers in `ruido` until the quiet timer runs
 * out and is then announced as one reading. A code that comes first has the gathered text logged
 * and dropped.
 */
#include "station/BarcodeFramer.h"

#include "devices/RotinasDispositivos.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcReader, "station.reader")

namespace {

bool Apagado(char c)
{
    // Without the cast, bytes from 0x80 up would be negative where char is signed and pass for
    // blanks.
    return static_cast<unsigned char>(c) <= ' ';
}

// Without blanks and control characters at its ends, as the screen keeps the reader's text.
QByteArray Aparado(const QByteArray& texto)
{
    qsizetype inicio = 0, fim = texto.size();
    while (inicio < fim && Apagado(texto[inicio]))
        ++inicio;
    while (fim > inicio && Apagado(texto[fim - 1]))
        --fim;
    return texto.mid(inicio, fim - inicio);
}

bool Digito(char c)
{
    return c >= '0' && c <= '9';
}

bool Visivel(char c)
{
    return c > ' ' && c < 0x7f;
}

} // namespace

BarcodeFramer::BarcodeFramer(int quietMs, QObject* parent) : QObject(parent)
{
    silencio.setSingleShot(true);
    silencio.setInterval(quietMs);
    connect(&silencio, &QTimer::timeout, this, &BarcodeFramer::entregarRuido);
}

bool BarcodeFramer::CodigoPreEtiqueta(const QByteArray& texto)
{
    if (texto.size() != TamanhoCodigo)
        return false;
    // `i` counts from 0: 19 to 21 are positions 20 to 22, and 22 and 23 are the piece digits.
    for (int i = 0; i < TamanhoCodigo; ++i) {
        // 1-19 product code and serial, 23-24 pieces: digits; 20-22 and 25 one character each
        const bool digito = i < 19 || i == 22 || i == 23;
        if (digito ? !Digito(texto[i]) : !Visivel(texto[i]))
            return false;
    }
    return true;
}

void BarcodeFramer::Receber(const QByteArray& pacote)
{
    const QByteArray texto = Aparado(pacote);
    if (texto.isEmpty())
        return;
    // A text shorter than a code comes back whole and fails the length test.
    const QByteArray fim = texto.right(TamanhoCodigo);
    if (!CodigoPreEtiqueta(fim)) {
        if (!ruido.isEmpty())
            ruido += ' ';
        ruido += texto;
        // A flood of noise keeps its beginning: the error turn shows what it was.
        ruido.truncate(TComDataPacket::MaxBufferSize);
        // Starts the interval anew, so the quiet time counts from the last noisy packet.
        silencio.start();
        return;
    }
    QByteArray antes = Aparado(texto.left(texto.size() - TamanhoCodigo));
    if (!ruido.isEmpty()) {
        // The gathered noise came earlier, so it goes in front.
        antes = antes.isEmpty() ? ruido : ruido + ' ' + antes;
        ruido.clear();
        silencio.stop();
    }
    if (!antes.isEmpty())
        qCWarning(lcReader) << "reader noise before a bar code dropped:"
                            << antes.left(TComDataPacket::MaxBufferSize);
    emit leitura(fim);
}

void BarcodeFramer::entregarRuido()
{
    // Taken out before the signal, so a slot that calls Receber starts with an empty buffer.
    const QByteArray texto = ruido;
    ruido.clear();
    if (!texto.isEmpty())
        emit leitura(texto);
}
