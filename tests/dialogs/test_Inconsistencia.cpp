/*
 * Covers the inconsistency window, the Enter and Escape keys in its form base, and the printed
 * report. The window reads its rows when it is built, so SetUp inserts them first; the keyboard
 * tests then make the window active, because focus depends on it. The layout tests build their
 * rows in memory and need no database, while the last test goes from the stored rows through the
 * window to a real PDF file.
 */
#include "dialogs/C_Form5.h"
#include "dialogs/TDBGrid.h"
#include "dialogs/U_ProcessarContabilizacaoInconsistencia.h"
#include "dialogs/U_ProcessarContabilizacaoInconsistenciaRelatorio.h"
#include "tests/dialogs/DialogsFixture.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

class InconsistencyWindow : public DialogsFixture
{
protected:
    void SetUp() override
    {
        // 300 characters, more than the 250 the grid shows, and the later date is inserted first,
        // so both the cut and the sorting are put to the test.
        insertInconsistency(1, QStringLiteral("02/03/2024"), QStringLiteral("NFS"), QString(300, u'x'));
        insertInconsistency(2, QStringLiteral("01/03/2024"), QStringLiteral("NFE"),
                            QStringLiteral("Conta sem rateio"));
    }

    // A failed ASSERT leaves just this helper; the calling test goes on with its next line.
    void showActive(QWidget& window)
    {
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

TEST_F(InconsistencyWindow, listsTheRowsWithTheGridsShortDescriptionAndTheReportTexts)
{
    TF_ProcessarContabilizacaoInconsistencia window;

    QAbstractItemModel* model = window.cxGrid1->model();
    ASSERT_EQ(model->rowCount(), 2);
    // Row 0 is the second row inserted, because its date, 01/03/2024, is the earlier one.
    EXPECT_EQ(model->index(0, 3).data().toString(), QStringLiteral("NFE"));
    EXPECT_EQ(model->index(1, 1).data().toString(), QStringLiteral("02/03/2024"));
    EXPECT_EQ(model->index(1, 5).data().toString(), QString(250, u'x'));
    EXPECT_EQ(model->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    EXPECT_EQ(window.cxGrid1Footer->text(), QStringLiteral("Total:2"));
    EXPECT_EQ(window.sEmpresaContabil, QStringLiteral("FRIGORIFICO DEMONSTRACAO LTDA"));
    // The date itself is left open, but `\\1` demands the same one at both ends, as in "05/03/2024
    // a 05/03/2024".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^(\\d\\d/\\d\\d/\\d{4}) a \\1$"))
                    .match(window.sPeriodoContabil)
                    .hasMatch())
        << window.sPeriodoContabil.toStdString();
}

TEST_F(InconsistencyWindow, escapeClosesTheWindow)
{
    TF_ProcessarContabilizacaoInconsistencia window;
    showActive(window);

    // The key is aimed at the grid, so the form has to act on Escape even when a child widget
    // receives it.
    QTest::keyClick(window.cxGrid1, Qt::Key_Escape);

    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);
}

TEST_F(InconsistencyWindow, enterInItsGridMovesTheFocusOn)
{
    TF_ProcessarContabilizacaoInconsistencia window;
    showActive(window);
    window.cxGrid1->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), window.cxGrid1);

    QTest::keyClick(window.cxGrid1, Qt::Key_Return);

    // Where the focus lands is left open; Enter must leave the grid and must not close the dialog.
    EXPECT_NE(QApplication::focusWidget(), window.cxGrid1);
    EXPECT_TRUE(window.isVisible());
}

// A form of the same base with a standard grid, a line edit and a multi-line text box.
class FormWithGrid : public TF_Single_Form5
{
public:
    FormWithGrid() : model(2, 3)
    {
        // Qt's default tab order is the order of creation: grid, edit, memo. The line edit test
        // relies on the memo coming right after the edit.
        grid = new TDBGrid(this);
        grid->setModel(&model);
        edit = new QLineEdit(this);
        memo = new QPlainTextEdit(this);
        ClientLayout()->addWidget(grid);
        ClientLayout()->addWidget(edit);
        ClientLayout()->addWidget(memo);
    }

    QStandardItemModel model;
    TDBGrid* grid;
    QLineEdit* edit;
    QPlainTextEdit* memo;
};

class SingleFormEnter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    FormWithGrid form;
};

TEST_F(SingleFormEnter, inAStandardGridSelectsTheNextColumnAndWraps)
{
    form.grid->setFocus();
    // The model has three columns. From column 1 the first Enter goes to column 2, the last, and
    // the second wraps to column 0, still on row 1.
    form.grid->setCurrentIndex(form.model.index(1, 1));

    QTest::keyClick(form.grid, Qt::Key_Return);
    EXPECT_EQ(form.grid->currentIndex(), form.model.index(1, 2));
    QTest::keyClick(form.grid, Qt::Key_Return);
    EXPECT_EQ(form.grid->currentIndex(), form.model.index(1, 0));
    EXPECT_EQ(QApplication::focusWidget(), form.grid);
}

TEST_F(SingleFormEnter, inALineEditWorksAsTab)
{
    form.edit->setFocus();

    QTest::keyClick(form.edit, Qt::Key_Return);

    EXPECT_EQ(QApplication::focusWidget(), form.memo);
}

TEST_F(SingleFormEnter, inAMultiLineBoxIsLeftAlone)
{
    form.memo->setFocus();

    QTest::keyClick(form.memo, Qt::Key_Return);

    EXPECT_EQ(QApplication::focusWidget(), form.memo);
    // The key reached the box as ordinary input: one line break, with the focus unmoved.
    EXPECT_EQ(form.memo->toPlainText(), QStringLiteral("\n"));
}

// The report laid out on a PDF printer.
class InconsistencyReport : public ::testing::Test
{
protected:
    InconsistencyReport()
    {
        // A PDF printer gives the layout its page size and resolution without needing an installed
        // printer.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("layout.pdf")));
        ConfigurarPaginaInconsistencia(printer);
    }

    static std::vector<LinhaInconsistencia> rows(int count)
    {
        std::vector<LinhaInconsistencia> linhas;
        // Each description starts with its own number, so a lost, repeated or misplaced row can be
        // told from the others.
        for (int i = 1; i <= count; ++i)
            linhas.push_back(
                {QStringLiteral("1"), QStringLiteral("01/03/2024"), QString::number(i), QStringLiteral("NFE"),
                 QStringLiteral("NF %1").arg(i),
                 QStringLiteral("Linha %1: ").arg(i) + QString(400, u'y')}); // several lines each
        return linhas;
    }

    static QStringList texts(const ReportPage& page)
    {
        QStringList list;
        for (const ReportItem& item : page)
            if (item.kind == ReportItem::Kind::Text)
                list << item.text;
        return list;
    }

    const CabecalhoInconsistencia cabecalho{QStringLiteral("FRIGORIFICO DEMONSTRACAO LTDA"),
                                            QStringLiteral("05/03/2024 a 05/03/2024"),
                                            QStringLiteral("06/03/2024"), QStringLiteral("Vorma ERP")};
    // Declared before the printer, so the folder outlives the object that may write into it.
    QTemporaryDir dir;
    QPrinter printer{QPrinter::HighResolution};
};

TEST_F(InconsistencyReport, everyPageHasHeaderAndNumberedFooterAndEveryRowItsFullDescriptionOnce)
{
    const std::vector<LinhaInconsistencia> linhas = rows(60);

    const std::vector<ReportPage> pages = MontarRelatorioInconsistencia(linhas, cabecalho, printer);

    // With a single page the loop below would say nothing about page breaks; 60 rows of more than
    // 400 characters are there to force several.
    ASSERT_GT(pages.size(), 1u);
    // The printable height in printer pixels, to be compared with the items' rectangles.
    const double pageHeight = printer.pageLayout().paintRectPixels(printer.resolution()).height();
    QStringList descriptions;
    for (size_t i = 0; i < pages.size(); ++i) {
        const QStringList pageTexts = texts(pages[i]);
        for (const QString& expected :
             {QStringLiteral("Relação Inconsistências Contabilização"),
              QStringLiteral("Empresa: FRIGORIFICO DEMONSTRACAO LTDA"),
              QStringLiteral("Período: 05/03/2024 a 05/03/2024"), QStringLiteral("Descrição"),
              QStringLiteral("Vorma ERP"), QStringLiteral("Emissão: 06/03/2024"),
              QStringLiteral("Pag.: %1").arg(i + 1)})
            EXPECT_TRUE(pageTexts.contains(expected)) << "page " << i + 1 << ": " << expected.toStdString();
        for (const ReportItem& item : pages[i]) {
            EXPECT_LE(item.rect.bottom(), pageHeight);
            // Gathers the descriptions across the pages in reading order. A row cut at a page end
            // would leave a shortened text here and fail the comparison with the full ones.
            if (item.text.startsWith(QStringLiteral("Linha ")))
                descriptions << item.text;
        }
    }
    QStringList expected;
    for (const LinhaInconsistencia& linha : linhas)
        expected << linha.descricaoErro;
    EXPECT_EQ(descriptions, expected);
}

TEST_F(InconsistencyReport, anEmptyListIsOnePageWithHeaderAndFooter)
{
    // Without rows there must still be one page, not an empty list.
    const std::vector<ReportPage> pages = MontarRelatorioInconsistencia({}, cabecalho, printer);

    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(texts(pages[0]).contains(QStringLiteral("Pag.: 1")));
}

TEST_F(InconsistencyWindow, rendersItsReportToAPdfOfTheLaidOutPages)
{
    TF_ProcessarContabilizacaoInconsistencia window;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("inconsistencias.pdf"));

    const int pages = window.ExportarRelatorioPdf(file);

    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray content = pdf.readAll();
    EXPECT_TRUE(content.startsWith("%PDF"));
    EXPECT_EQ(pages, 1);
    // Counts the page objects in the file. The line break in the search text keeps the "/Type
    // /Pages" node, the parent of the pages, out of the count.
    EXPECT_EQ(content.count("/Type /Page\n"), pages);
}

} // namespace
