/*
 * Builds the texts a simulated device sends for a box. A rawReading that is not null, even an
 * empty one, takes the place of the pre-label's fields in them.
 */
#include "tools/demo_line/DemoBox.h"

#include "erp/development/DemoPreLabels.h"

namespace {

QString zeroPadded(qint64 value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Kilograms in 5 characters with a decimal point: "9.500", "18.50", "120.5".
QString kilogramsField(qint64 grams)
{
    const double kg = grams / 1000.0;
    // 99999 g is 99.999 kg, which two decimals round to "100.00"; left(5) makes that "100.0".
    const int decimals = kg < 10 ? 3 : kg < 100 ? 2 : 1;
    return QString::number(kg, 'f', decimals).left(5);
}

} // namespace

QString DemoBox::barcode() const
{
    return rawReading.isNull() ? erp::preLabelBarcode(productCode, preLabel, temperature, pieces)
                               : rawReading;
}

QString DemoBox::conveyorText() const
{
    return barcode() + QString::number(grams) + QStringLiteral("g");
}

QString DemoBox::aplipackText() const
{
    // Unlike in conveyorText(), the weight is left out as well.
    if (!rawReading.isNull())
        return QStringLiteral("01") + rawReading;
    // Product 123 with 4 pieces and 9500 g ends in " 000123004 9.500".
    return QStringLiteral("01") + idAlfa + QLatin1Char(' ') + zeroPadded(productCode, 6) +
           zeroPadded(pieces, 3) + QLatin1Char(' ') + kilogramsField(grams);
}
