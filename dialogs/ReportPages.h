#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <vector>

class QPrinter;

// A report laid out ahead of painting: pages of texts and rules, in device pixels of the printer
// it is laid out for, relative to the printable area. Tests read the layout; PaintReport draws it.
struct ReportItem
{
    enum class Kind
    {
        Text,
        Rule,
        Image // image stretched over rect
    };
    Kind kind = Kind::Text;
    QRectF rect;
    QString text;
    QFont font;
    int flags = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color = Qt::black;
    QImage image;
};

using ReportPage = std::vector<ReportItem>;

// Millimetres to device pixels at the given resolution (dots per inch).
inline double MmToPixels(double mm, int resolution)
{
    return mm * resolution / 25.4;
}

// One printer page per report page; throws std::runtime_error when the printer cannot start.
void PaintReport(QPrinter& printer, const std::vector<ReportPage>& pages);
