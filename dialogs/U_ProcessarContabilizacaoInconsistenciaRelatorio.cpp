/*
 * Turns the open query into rows of text and lays them out as pages of positioned text and rule
 * items; nothing is painted here. Layout works downwards through each page: startPage writes the
 * header and sets the cursor `top`, addDetail places a row and moves the cursor, and finishPage
 * writes the footer. Text is measured on the given printer, so its page must be set up before the
 * layout starts.
 */
#include "dialogs/U_ProcessarContabilizacaoInconsistenciaRelatorio.h"

#include "database/TQuery.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPrinter>
#include <algorithm>

namespace {

QFont arial(int points, bool bold = false, bool italic = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

struct Column
{
    QString caption;
    double left;  // mm
    double width; // mm; 0 = to the right edge
    // Horizontal flag only; the vertical one is added where the text is placed.
    int alignment;
};

// Empresa, Data, Chave, Espécie, Documento, Descrição.
const Column columns[] = {
    {QStringLiteral("Empresa"), 0, 15, Qt::AlignRight},
    {QStringLiteral("Data"), 17, 18, Qt::AlignLeft},
    {QStringLiteral("Chave"), 37, 20, Qt::AlignRight},
    {QStringLiteral("Espécie"), 59, 14, Qt::AlignLeft},
    {QStringLiteral("Documento"), 75, 28, Qt::AlignLeft},
    {QStringLiteral("Descrição"), 105, 0, Qt::AlignLeft},
};

class Layout
{
public:
    // Keeps references to the header texts and the printer, so both must outlive the object. `dpi`
    // is declared before `area` because the area is computed with it. Only the area's width and
    // height are used, so item positions count from the corner of the printable area.
    Layout(const CabecalhoInconsistencia& cabecalho, QPrinter& printer)
        : cabecalho(cabecalho), printer(printer), dpi(printer.resolution()),
          area(printer.pageLayout().paintRectPixels(dpi))
    {
    }

    // A page is started before the first row, so an empty list still gives one page with header
    // and footer. The pages are moved out at the end, which makes a Layout good for one build.
    std::vector<ReportPage> build(const std::vector<LinhaInconsistencia>& linhas)
    {
        startPage();
        for (const LinhaInconsistencia& linha : linhas)
            addDetail(linha);
        finishPage();
        return std::move(pages);
    }

private:
    double mm(double value) const { return MmToPixels(value, dpi); }
    double width() const { return area.width(); }
    // On A4 with the report's margins the printable height is 297 - 6.35 - 19.05 = 271.6 mm, so
    // rows end at 263.6 mm.
    double detailBottom() const { return area.height() - mm(footerHeight); }

    QRectF columnRect(const Column& column, double top, double height) const
    {
        // Data, at 17 mm and 18 mm wide, ends at 35 mm; Descrição has width 0 and runs to the edge
        // of the page.
        const double right = column.width > 0 ? mm(column.left + column.width) : width();
        return QRectF(mm(column.left), top, right - mm(column.left), height);
    }

    void text(const QRectF& rect, const QString& value, const QFont& font, int flags)
    {
        // Items go to the last page, so startPage must have run before.
        pages.back().push_back({ReportItem::Kind::Text, rect, value, font, flags});
    }

    void rule(double top)
    {
        pages.back().push_back({ReportItem::Kind::Rule, QRectF(0, top, width(), 0), {}, {}, 0});
    }

    void startPage()
    {
        pages.emplace_back();
        text(QRectF(0, 0, width(), mm(7)), QStringLiteral("Relação Inconsistências Contabilização"),
             arial(14, true), Qt::AlignRight | Qt::AlignVCenter);
        const QFont info = arial(9, false, true);
        text(QRectF(0, mm(8), width(), mm(4.5)), QStringLiteral("Empresa: ") + cabecalho.empresa, info,
             Qt::AlignLeft | Qt::AlignVCenter);
        text(QRectF(0, mm(12.5), width(), mm(4.5)), QStringLiteral("Período: ") + cabecalho.periodo, info,
             Qt::AlignLeft | Qt::AlignVCenter);
        rule(mm(18));
        for (const Column& column : columns)
            text(columnRect(column, mm(18.5), mm(4.5)), column.caption, arial(8, true),
                 column.alignment | Qt::AlignVCenter);
        rule(mm(23.5));
        // The last header rule lies at 23.5 mm; rows begin at 25 mm, leaving a small gap.
        top = mm(headerHeight);
    }

    void finishPage()
    {
        const double footerTop = detailBottom();
        rule(footerTop + mm(1));
        const QFont font = arial(8);
        const QRectF line(0, footerTop + mm(2), width(), mm(4.5));
        text(line, cabecalho.sistema, font, Qt::AlignLeft | Qt::AlignVCenter);
        text(line, QStringLiteral("Emissão: ") + cabecalho.emissao, font,
             Qt::AlignHCenter | Qt::AlignVCenter);
        // The current page is already in the list, so its size is this page's number, 1 for the
        // first. This holds only while the footer is written before the next startPage.
        text(line, QStringLiteral("Pag.: %1").arg(pages.size()), font, Qt::AlignRight | Qt::AlignVCenter);
    }

    void addDetail(const LinhaInconsistencia& linha)
    {
        const QFont font = arial(8);
        // Measured with the printer's resolution; screen metrics could wrap the description at
        // other words and give a wrong row height.
        const QFontMetricsF metrics(font, &printer);
        const Column& descricao = columns[5];
        // The huge height leaves only the column's width to limit the wrapping.
        const QRectF memo = columnRect(descricao, 0, 1e9);
        const double memoHeight =
            metrics.boundingRect(memo, Qt::TextWordWrap | Qt::AlignLeft, linha.descricaoErro).height();
        const double available = detailBottom() - mm(headerHeight);
        // A row is at least one line high, plus a 1 mm gap, and at most the whole detail area of a
        // page, 238.6 mm with the report's margins.
        const double height = std::min(std::max(metrics.height(), memoHeight) + mm(1), available);
        // Decided before anything of the row is placed, so a row is never split between two pages.
        if (top + height > detailBottom()) {
            finishPage();
            startPage();
        }
        const QString values[] = {linha.codigoEmpresa, linha.data, linha.chave, linha.especie,
                                  linha.documento};
        // The first five columns get one line each; Descrição, at index 5, follows with the full
        // row height.
        for (int i = 0; i < 5; ++i)
            text(columnRect(columns[i], top, metrics.height()), values[i], font,
                 columns[i].alignment | Qt::AlignTop);
        text(columnRect(descricao, top, height), linha.descricaoErro, font,
             Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop);
        top += height;
    }

    static constexpr double headerHeight = 25; // mm
    static constexpr double footerHeight = 8;  // mm

    const CabecalhoInconsistencia& cabecalho;
    QPrinter& printer;
    int dpi;
    QRectF area;
    double top = 0;
    std::vector<ReportPage> pages;
};

} // namespace

std::vector<LinhaInconsistencia> LerLinhasInconsistencia(TQuery& query)
{
    std::vector<LinhaInconsistencia> linhas;
    for (query.First(); !query.Eof(); query.Next()) {
        linhas.push_back({query.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsString(),
                          query.FieldByName(QStringLiteral("DATA")).AsString(),
                          query.FieldByName(QStringLiteral("CHAVE")).AsString(),
                          query.FieldByName(QStringLiteral("ESPECIE")).AsString(),
                          query.FieldByName(QStringLiteral("DOCUMENTO")).AsString(),
                          query.FieldByName(QStringLiteral("DESCRICAO_ERRO")).AsString()});
    }
    query.First();
    return linhas;
}

void ConfigurarPaginaInconsistencia(QPrinter& printer)
{
    // Margins are left, top, right and bottom.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(6.35, 6.35, 6.35, 19.05), QPageLayout::Millimeter));
}

std::vector<ReportPage> MontarRelatorioInconsistencia(const std::vector<LinhaInconsistencia>& linhas,
                                                      const CabecalhoInconsistencia& cabecalho,
                                                      QPrinter& printer)
{
    return Layout(cabecalho, printer).build(linhas);
}
