/*
 * Builds and prints the reference sheet of the station's error codes, on paper or in a preview. A
 * fixed list supplies the rows; the report first loads the logo, then lays out whole pages in
 * millimetres converted to the printer's resolution, and last hands them to the painter. The
 * preview goes through the same printing path, so both show the same layout. The logo is the only
 * content kept between prints, and it must be loaded before the pages are laid out.
 */
#include "station/TabelaErros.h"

#include "database/DatabaseHelpers.h"
#include "dialogs/U_Preview.h"
#include "station/ErrosEstacao.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPrinter>
#include <memory>

namespace {

// The station's own text without its "ERROR_nnnn: " prefix.
QString SemCodigo(const QString& texto)
{
    // Cuts after the first ": ", so a later one in the message stays. In "ERROR_0001: Text" it is
    // found at index 10 and the result starts at 12. The text must have the prefix: without a
    // separator the search gives -1 and the first character would be lost.
    return texto.mid(texto.indexOf(QStringLiteral(": ")) + 2);
}

// The same sample reading in two notations, shared by the rows whose example does not depend on
// the error: the upper one for LABEL1, the lower one for LABEL2.
const QString etiquetaBalanca = QStringLiteral("CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 12345g");
const QString codigoBalanca = QStringLiteral("CCCCCCCCCSSSSSSSSSSTPP%12345g");

QFont Arial(double pontos, bool negrito = false)
{
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPointSizeF(pontos);
    fonte.setBold(negrito);
    return fonte;
}

// Positions in millimetres from the printable area's top left.
constexpr double larguraUtil = 215.9 - 2 * 6.35;
constexpr double alturaUtil = 279.4 - 2 * 6.35;
constexpr double alturaCabecalho = 25.4;
constexpr double alturaRodape = 8;
// Widths of code, description and samples. Together they take 197.5 mm of the 203.2 available, so
// widening one by more than 5.7 mm needs another to shrink.
constexpr double colunas[] = {25.8, 83.8, 87.9};

} // namespace

// The order here is the order on the sheet. The list is built on the first call and shared
// afterwards, and empty labels leave the sample column of their row blank.
const std::vector<LinhaTabelaErros>& Q_ListError()
{
    using namespace ErrosEstacao;
    // The sheet words four codes its own way: 0010 keeps its code, 0020 to 0022 are the
    // reference wording rather than the cycle's message.
    static const std::vector<LinhaTabelaErros> linhas = {
        {"ERROR_0001", SemCodigo(ERROR_0001), "CB1_Balanza = 0000000000000000000000 Peso = 12345g",
         "0000000000000000000000%12345g"},
        {"ERROR_0002", SemCodigo(ERROR_0002), "CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 00000g",
         "CCCCCCCCCSSSSSSSSSSTPP%00000g"},
        {"ERROR_0003", SemCodigo(ERROR_0003), etiquetaBalanca, codigoBalanca},
        {"ERROR_0004", SemCodigo(ERROR_0004), etiquetaBalanca, codigoBalanca},
        {"ERROR_0005", SemCodigo(ERROR_0005), etiquetaBalanca, codigoBalanca},
        {"ERROR_0006", SemCodigo(ERROR_0006), etiquetaBalanca, "CCCCCCCCCSSSSSSSSSSTPP"},
        {"ERROR_0007", SemCodigo(ERROR_0007), etiquetaBalanca, codigoBalanca},
        {"ERROR_0008", SemCodigo(ERROR_0008), etiquetaBalanca, codigoBalanca},
        {"ERROR_0009", SemCodigo(ERROR_0009), etiquetaBalanca, codigoBalanca},
        {"ERROR_0010", ERROR_0010, etiquetaBalanca, "CCCCCCCCCSSSSSSSSSST00%12345g"},
        {"ERROR_0011", SemCodigo(ERROR_0011), {}, {}},
        {"ERROR_0012", SemCodigo(ERROR_0012), {}, {}},
        {"ERROR_0013", SemCodigo(ERROR_0013), {}, {}},
        {"ERROR_0014", SemCodigo(ERROR_0014), {}, {}},
        {"ERROR_0015", SemCodigo(ERROR_0015), {}, {}},
        {"ERROR_0016", SemCodigo(ERROR_0016), {}, {}},
        {"ERROR_0017", SemCodigo(ERROR_0017), {}, {}},
        {"ERROR_0018", SemCodigo(ERROR_0018), {}, {}},
        {"ERROR_0019", SemCodigo(ERROR_0019), {}, {}},
        {"ERROR_0020", QStringLiteral("Caixa selecionada para Coleta de Amostra."), {}, {}},
        {"ERROR_0021",
         QStringLiteral("O.P já atingiu a quantidade de peso programada para este produto."),
         {},
         {}},
        {"ERROR_0022", QStringLiteral("Falta pesar o restante da O.P"), {}, {}},
        {"ERROR_9992", SemCodigo(ERROR_9992), {}, {}},
        {"ERROR_9993", SemCodigo(ERROR_9993), {}, {}},
        {"ERROR_9994", SemCodigo(ERROR_9994), {}, {}},
        {"ERROR_9995", SemCodigo(ERROR_9995), {}, {}},
        {"ERROR_9996", SemCodigo(ERROR_9996), {}, {}},
        {"ERROR_9997", SemCodigo(ERROR_9997), {}, {}},
        {"ERROR_9998", SemCodigo(ERROR_9998), {}, {}},
        {"ERROR_9999", SemCodigo(ERROR_9999), {}, {}},
    };
    return linhas;
}

// The logo reader is only stored here; it is called at the first print, so creating the report
// reads no image.
TRelatorioTabelaErros::TRelatorioTabelaErros() : LerLogotipo(RetornaLogotipoEmpresa) {}

void TRelatorioTabelaErros::ppRListErrorBeforePrint()
{
    if (logoCarregado)
        return;
    // Set before the attempt, so a missing or failing logo is not asked for again at the next
    // print of the same report.
    logoCarregado = true;
    try {
        const QImage imagem = LerLogotipo();
        if (!imagem.isNull())
            logo = imagem;
    } catch (...) {
        // the sheet prints without a logo
    }
}

// Lays out rows from top to bottom, starting a page when the next row would reach the footer. The
// footers are added in a second pass, because "Página 1 de 2" needs the final number of pages.
std::vector<ReportPage> TRelatorioTabelaErros::MontarPaginas(const QPrinter& printer) const
{
    const int dpi = printer.resolution();
    const auto mm = [dpi](double v) { return MmToPixels(v, dpi); };
    const auto texto = [](ReportPage& pagina, const QRectF& rect, const QString& valor, const QFont& fonte,
                          int flags, const QColor& cor = Qt::black) {
        ReportItem item{ReportItem::Kind::Text, rect, valor, fonte, flags};
        item.color = cor;
        pagina.push_back(item);
    };
    const auto regua = [&](ReportPage& pagina, double topo) {
        pagina.push_back({ReportItem::Kind::Rule, QRectF(0, mm(topo), mm(larguraUtil), 0), {}, {}, 0});
    };
    const QFont fonteCodigo = Arial(10), fonteDescricao = Arial(9), fonteExemplo = Arial(7),
                fonteExemploNegrito = Arial(7, true);
    const double x2 = colunas[0], x3 = colunas[0] + colunas[1];

    std::vector<ReportPage> paginas;
    double topo = 0;
    // Adds a page with its header and sets topo back to just below it. Adding to the vector can
    // move the earlier pages, so a page reference taken before this call must not be used after
    // it.
    const auto novaPagina = [&] {
        paginas.emplace_back();
        ReportPage& pagina = paginas.back();
        if (!logo.isNull()) {
            ReportItem imagem{ReportItem::Kind::Image, QRectF(0, 0, mm(47.9), mm(16.1))};
            imagem.image = logo;
            pagina.push_back(imagem);
        }
        texto(pagina, QRectF(mm(50), 0, mm(larguraUtil - 50), mm(10)),
              QStringLiteral("Tabela de Erros do PLC / ERP"), Arial(18, true), Qt::AlignRight | Qt::AlignTop);
        regua(pagina, 17);
        texto(pagina, QRectF(0, mm(18), mm(colunas[0]), mm(5)), QStringLiteral("Código DataMatrix"),
              Arial(8, true), Qt::AlignCenter);
        texto(pagina, QRectF(mm(x2 + 1), mm(18), mm(colunas[1]), mm(5)), QStringLiteral("Descrição do Erro"),
              Arial(8, true), Qt::AlignLeft | Qt::AlignVCenter);
        regua(pagina, 24);
        topo = alturaCabecalho;
    };

    novaPagina();
    // Measured for the printer, not the screen, so that lines wrap where they will wrap on paper.
    const QFontMetricsF medidaDescricao(fonteDescricao, &printer);
    for (const LinhaTabelaErros& linha : Q_ListError()) {
        const QRectF caixa = medidaDescricao.boundingRect(QRectF(0, 0, mm(colunas[1] - 2), 1e6),
                                                          Qt::TextWordWrap, linha.DESCRICAO);
        // Turns the measured height back into millimetres and adds 2 mm of air, with 9 mm as the
        // least: a text 12 mm high gives a row of 14, one of 4 mm a row of 9. The measuring width
        // must equal the drawing width below, or wrapped text could be cut off.
        const double altura = std::max(caixa.height() / mm(1) + 2, 9.0);
        // Rows must end by 258.7 mm. Starting at 25.4, a page holds at most 25 rows of 9 mm, so
        // the sheet runs to more than one page.
        if (topo + altura > alturaUtil - alturaRodape)
            novaPagina();
        ReportPage& pagina = paginas.back();
        texto(pagina, QRectF(0, mm(topo), mm(colunas[0]), mm(altura)), linha.CODIGO, fonteCodigo,
              Qt::AlignCenter);
        texto(pagina, QRectF(mm(x2 + 1), mm(topo), mm(colunas[1] - 2), mm(altura)), linha.DESCRICAO,
              fonteDescricao, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
        // The two samples share the row's height: the first sits at the bottom of the upper half
        // and the second at the top of the lower half, so they meet in the middle whatever the
        // row's height.
        texto(pagina, QRectF(mm(x3), mm(topo), mm(colunas[2]), mm(altura / 2)), linha.LABEL1, fonteExemplo,
              Qt::AlignHCenter | Qt::AlignBottom);
        texto(pagina, QRectF(mm(x3), mm(topo + altura / 2), mm(colunas[2]), mm(altura / 2)), linha.LABEL2,
              fonteExemploNegrito, Qt::AlignHCenter | Qt::AlignTop, Qt::red);
        topo += altura;
    }

    // Taken once, so that all pages carry the same time.
    const QString impresso = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    const QRectF rodape(0, mm(alturaUtil - alturaRodape + 2), mm(larguraUtil), mm(alturaRodape - 2));
    for (size_t i = 0; i < paginas.size(); ++i) {
        regua(paginas[i], alturaUtil - alturaRodape + 1);
        texto(paginas[i], rodape, QGuiApplication::applicationDisplayName(), Arial(8),
              Qt::AlignLeft | Qt::AlignVCenter);
        texto(paginas[i], rodape, impresso, Arial(8), Qt::AlignHCenter | Qt::AlignVCenter);
        texto(paginas[i], rodape, QStringLiteral("Página %1 de %2").arg(i + 1).arg(paginas.size()), Arial(8),
              Qt::AlignRight | Qt::AlignVCenter);
    }
    return paginas;
}

void TRelatorioTabelaErros::Imprimir(QPrinter& printer)
{
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                      QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter));
    // Has to come before MontarPaginas, which is const and only uses the logo already loaded.
    ppRListErrorBeforePrint();
    PaintReport(printer, MontarPaginas(printer));
}

void TRelatorioTabelaErros::Visualizar(QWidget* owner)
{
    const auto preview = std::make_unique<TF_Preview>(owner);
    // The preview supplies its own printer and Imprimir sets the page layout on it, so the preview
    // does not depend on the printer's earlier settings.
    preview->Execute([this](QPrinter& printer) { Imprimir(printer); });
}
