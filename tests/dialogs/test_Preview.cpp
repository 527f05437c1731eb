/*
 * Tests the print preview window with a four-page report, driven as an operator would do it from
 * the page number box. Each test starts from a shown, active window on page 1, and checks the
 * current page together with the scroll position, the number shown or the zoom. Keys go to the
 * number box, which has to pass navigation on to the viewer.
 */
#include "dialogs/NumEdit.h"
#include "dialogs/U_Preview.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A four-page Letter report with the page number on each page.
void FourPages(QPrinter& printer)
{
    // Set before the painter starts, so that it applies from the first page on.
    printer.setPageSize(QPageSize(QPageSize::Letter));
    QPainter painter(&printer);
    for (int page = 1; page <= 4; ++page) {
        // The printer begins with a page already open, so four pages need three page breaks; one
        // more would add an empty sheet.
        if (page > 1)
            printer.newPage();
        painter.drawText(100, 100, QString::number(page));
    }
}

class PreviewTest : public ::testing::Test
{
protected:
    PreviewTest()
    {
        preview.SetReport(FourPages);
        preview.show();
        QApplication::setActiveWindow(&preview);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&preview));
        QApplication::processEvents();
    }

    void key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(preview.NumEdit1, Qt::Key(code), modifiers);
        // Lets the window finish its reaction, such as scrolling or repainting, before the test
        // reads it.
        QApplication::processEvents();
    }

    int page() const { return preview.ppViewer1->currentPage(); }

    TF_Preview preview;
};

TEST_F(PreviewTest, OpensOnFirstPageAtPageWidth)
{
    EXPECT_TRUE(preview.Executed);
    EXPECT_TRUE(preview.NumEdit1->hasFocus());
    EXPECT_EQ(preview.ppViewer1->pageCount(), 4);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(preview.ppViewer1->zoomMode(), QPrintPreviewWidget::FitToWidth);
    EXPECT_EQ(preview.NumEdit1->Value(), 1);
    EXPECT_EQ(preview.AdrockComboBox1->currentIndex(), 0);
}

TEST_F(PreviewTest, TypedPageAndEnterGoesThere)
{
    // The box already holds 1, so without the selection the typed 3 would be added to it instead
    // of replacing it.
    preview.NumEdit1->selectAll();
    key(Qt::Key_3);
    key(Qt::Key_Return);
    EXPECT_EQ(page(), 3);
    preview.SpeedButton5->click();
    QApplication::processEvents();
    EXPECT_EQ(page(), 4);
    EXPECT_EQ(preview.NumEdit1->Value(), 4);
}

TEST_F(PreviewTest, CtrlEndShowsLastPageEndAloneScrolls)
{
    // Without Ctrl the key moves to the bottom of the page in view, so the page number must not
    // change.
    key(Qt::Key_End);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(preview.VerticalBar()->value(), preview.PageBottom(1));
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(page(), 4);
    EXPECT_EQ(preview.NumEdit1->Value(), 4);
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(page(), 1);
}

TEST_F(PreviewTest, PageKeysCrossPagesAtTheEdges)
{
    preview.ppViewer1->setCurrentPage(2);
    // PageDown turns the page only from the bottom edge, so the view is brought there first. It
    // then lands at the top of page 3, and PageUp from that edge returns to the bottom of page 2
    // and not to its top.
    key(Qt::Key_End);
    ASSERT_EQ(page(), 2);
    key(Qt::Key_PageDown);
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(preview.VerticalBar()->value(), preview.PageTop(3));
    key(Qt::Key_PageUp);
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(preview.VerticalBar()->value(), preview.PageBottom(2));
}

TEST_F(PreviewTest, NormalSizeEqualsHundredPercent)
{
    preview.AdrockComboBox1->setCurrentIndex(2);
    const double normal = preview.ppViewer1->zoomFactor();
    // Another zoom is chosen in between, so the last choice has to set the factor again and cannot
    // pass on the one left from before.
    preview.AdrockComboBox1->setCurrentIndex(1);
    preview.AdrockComboBox1->setCurrentIndex(7);
    EXPECT_DOUBLE_EQ(preview.ppViewer1->zoomFactor(), normal);
    EXPECT_TRUE(preview.NumEdit1->hasFocus());
}

} // namespace
