#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

// The serial bar-code reader's packets as readings. A pre-label bar code has a fixed shape: 25
// characters, the product code and the pre-label serial (19 digits), the temperature class, the
// line type, one unread character, the pieces (2 digits) and a separator. A packet that ends with
// that shape is a bar code; noise directly before it is cut off and logged. Any other packet is
// noise: packets of noise that come less than quietMs apart are one burst, handed over as one
// reading once the burst is quiet, so that it makes one error turn; a bar code that comes in the
// burst ends it, and the noise is only logged, once. Lives on the user-interface thread.
class BarcodeFramer : public QObject
{
    Q_OBJECT

public:
    static constexpr int TamanhoCodigo = 25;

    explicit BarcodeFramer(int quietMs, QObject* parent = nullptr);

    // Whether the text is a pre-label bar code by its shape.
    static bool CodigoPreEtiqueta(const QByteArray& texto);

    // A packet of the reader's splitter.
    void Receber(const QByteArray& pacote);

signals:
    // A bar code, or a burst of noise (its packets one blank apart), without blanks and control
    // characters at its ends.
    void leitura(const QByteArray& texto);

private:
    void entregarRuido();

    QTimer silencio;
    QByteArray ruido; // the burst so far
};
