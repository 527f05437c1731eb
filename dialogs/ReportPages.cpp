/*
 * Draws a laid-out report on a printer, item by item in list order, so later items cover earlier
 * ones.
 */
#include "dialogs/ReportPages.h"

#include <QPainter>
#include <QPrinter>
#include <stdexcept>

void PaintReport(QPrinter& printer, const std::vector<ReportPage>& pages)
{
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("Não foi possível iniciar a impressão.");
    for (size_t page = 0; page < pages.size(); ++page) {
        // The printer starts on its first page, so a break is due only before later ones: three
        // report pages take two breaks.
        if (page > 0)
            printer.newPage();
        for (const ReportItem& item : pages[page]) {
            if (item.kind == ReportItem::Kind::Rule) {
                // Only the top edge of rect is drawn; 0.3 mm is about 7 pixels at 600 dpi.
                painter.setPen(QPen(Qt::black, MmToPixels(0.3, printer.resolution())));
                painter.drawLine(item.rect.topLeft(), item.rect.topRight());
                continue;
            }
            if (item.kind == ReportItem::Kind::Image) {
                painter.drawImage(item.rect, item.image);
                continue;
            }
            painter.setFont(item.font);
            painter.setPen(item.color);
            painter.drawText(item.rect, item.flags, item.text);
        }
    }
    painter.end();
}
