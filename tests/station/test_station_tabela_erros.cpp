/*
 * Checks the PLC/ERP error table at three levels: the list that Q_ListError returns, the sheet
 * built from it, and the preview that opens from the station screen. The first two tests compare
 * the codes they collect with one expected list, so a missing, added or reordered code fails both.
 * The sheet is printed to a PDF and also laid out as pages in memory, where its texts can be read.
 * The screen tests click the real button and inspect the modal preview from a timer, because the
 * click does not return while the preview is open.
 */
#include "StationFixture.h"
#include "database/DatabaseHelpers.h"
#include "dialogs/NumEdit.h"
#include "dialogs/U_Preview.h"
#include "station/TabelaErros.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

namespace {

// Two runs make up the thirty codes: 22 from ERROR_0001 to ERROR_0022, padded to four digits, and
// 8 from ERROR_9992 to ERROR_9999. Nothing lies between them.
QStringList CodigosEsperados()
{
    QStringList codigos;
    for (int i = 1; i <= 22; ++i)
        codigos << QStringLiteral("ERROR_%1").arg(i, 4, 10, QLatin1Char('0'));
    for (int i = 9992; i <= 9999; ++i)
        codigos << QStringLiteral("ERROR_%1").arg(i);
    return codigos;
}

// The texts of the sheet's pages, page by page, in drawing order.
QStringList Textos(const ReportPage& pagina)
{
    QStringList textos;
    for (const ReportItem& item : pagina)
        if (item.kind == ReportItem::Kind::Text)
            textos << item.text;
    return textos;
}

TEST(TabelaErros, ListsTheThirtyCodesInOrder)
{
    QStringList codigos;
    for (const LinhaTabelaErros& linha : Q_ListError()) {
        codigos << linha.CODIGO;
        EXPECT_FALSE(linha.DESCRICAO.isEmpty()) << linha.CODIGO.toStdString();
        // ERROR_0010 is the one row whose description may repeat the prefix; its full text is
        // checked below.
        EXPECT_FALSE(linha.DESCRICAO.startsWith(QStringLiteral("ERROR_")) && linha.CODIGO != "ERROR_0010");
    }
    EXPECT_EQ(codigos, CodigosEsperados());
    EXPECT_EQ(Q_ListError()[0].DESCRICAO, QStringLiteral("Não leitura de pré-etiqueta na balança"));
    EXPECT_EQ(Q_ListError()[9].DESCRICAO, QStringLiteral("ERROR_0010: Não leitura de quantidade de peças"));
    EXPECT_EQ(Q_ListError()[5].LABEL2, QStringLiteral("CCCCCCCCCSSSSSSSSSSTPP"));
    EXPECT_EQ(Q_ListError()[19].DESCRICAO, QStringLiteral("Caixa selecionada para Coleta de Amostra."));
    EXPECT_TRUE(Q_ListError()[29].LABEL1.isEmpty());
}

TEST(TabelaErros, SheetPrintsToPdfWithTitleAndCodes)
{
    QDir().mkpath(QStringLiteral(STATION_SCREENSHOT_DIR));
    const QString arquivo = QStringLiteral(STATION_SCREENSHOT_DIR "/tabela_erros.pdf");
    // Removing the PDF of an earlier run keeps the size check from passing on an old file; a
    // missing file has size 0.
    QFile::remove(arquivo);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(arquivo);
    TRelatorioTabelaErros relatorio;
    relatorio.LerLogotipo = [] { return QImage(); };
    relatorio.Imprimir(printer);
    EXPECT_GT(QFileInfo(arquivo).size(), 1000);

    const std::vector<ReportPage> paginas = relatorio.MontarPaginas(printer);
    ASSERT_FALSE(paginas.empty());
    QStringList codigos;
    for (const ReportPage& pagina : paginas) {
        const QStringList textos = Textos(pagina);
        EXPECT_EQ(textos.front(), QStringLiteral("Tabela de Erros do PLC / ERP"));
        EXPECT_TRUE(textos.contains(QStringLiteral("Código DataMatrix")));
        // A code is exactly 10 characters, "ERROR_" plus four digits. The length test leaves out
        // the description of ERROR_0010, which starts the same way but is longer.
        for (const QString& texto : textos)
            if (texto.startsWith(QStringLiteral("ERROR_")) && texto.size() == 10)
                codigos << texto;
    }
    EXPECT_EQ(codigos, CodigosEsperados());
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Letter);
}

class TabelaErrosTela : public StationFixture
{
protected:
    // Clicks the button; while the preview is up, waits for its pages and runs the check.
    void abrirTabela(const std::function<void(TF_Preview&)>& verificar)
    {
        bool visto = false;
        // The timer is queued before the click and fires inside the preview's own event loop. If
        // no preview is active it returns at once, and visto stays false for the check after the
        // click.
        QTimer::singleShot(0, [&] {
            auto* preview = qobject_cast<TF_Preview*>(QApplication::activeModalWidget());
            if (!preview)
                return;
            visto = aguardar([&] { return preview->Executed && preview->ppViewer1->pageCount() > 0; });
            verificar(*preview);
            preview->close();
        });
        tela->btnTabelaErros->click();
        EXPECT_TRUE(visto);
    }
};

TEST_F(TabelaErrosTela, OpensThePreviewAndReadsTheLogoOnce)
{
    tela = TF_ProducaoAutomatizada::Create();
    tela->show();
    int leituras = 0;
    tela->ppRListError.LerLogotipo = [&] {
        ++leituras;
        return RetornaLogotipoEmpresa();
    };
    abrirTabela([](TF_Preview& preview) {
        EXPECT_EQ(preview.ppViewer1->currentPage(), 1);
        EXPECT_EQ(preview.NumEdit1->Value(), 1);
        QDir().mkpath(QStringLiteral(STATION_SCREENSHOT_DIR));
        EXPECT_TRUE(preview.grab().save(QStringLiteral(STATION_SCREENSHOT_DIR "/tabela_erros.png")));
    });
    abrirTabela([](TF_Preview&) {});
    // Two openings and one read: the second preview reuses the logo that the first one loaded.
    EXPECT_EQ(leituras, 1);
}

} // namespace
