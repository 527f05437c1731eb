/*
 * Converts text to numbers under the regional separator and filters text down to digits.
 */
#include "devices/RotinasTexto.h"

#include "runtime/FloatText.h"
#include "runtime/FormatSettings.h"

double TextoParaNumero(const QString& Texto, double Padrao)
{
    const QChar separador = FormatSettings().DecimalSeparator;
    // With a comma separator "1.234,5" gives 1234.5, but "1.5" gives 15.
    QString texto = Texto;
    if (separador == u',')
        texto.remove(u'.');
    double valor = 0;
    return TryStrToFloat(texto, valor, separador) ? valor : Padrao;
}

QString SomenteNumeros(const QString& Texto)
{
    QString numeros;
    for (const QChar c : Texto)
        if (c >= u'0' && c <= u'9')
            numeros += c;
    return numeros;
}
