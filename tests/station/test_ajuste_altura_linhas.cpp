// Rows of the log grid fit their wrapped text where the operator sees them.
#include "harness/AguardarEventos.h"
#include "station/AjusteAlturaLinhas.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QStringListModel>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// Two tests attach AjusteAlturaLinhas to a plain QTableView and compare row heights, using a short
// "OK" row as the one-line measure for a long message beside it. The first covers a model reset
// and a far scroll, the second a change of width in both directions, where the new heights are
// awaited through the event loop.
TEST(AjusteAlturaLinhas, rowsInSightFitTheirWrappedTextAfterReloadAndScroll)
{
    QTableView view;
    QStringListModel model;
    view.setModel(&model);
    view.setWordWrap(true);
    view.horizontalHeader()->setDefaultSectionSize(80);
    new AjusteAlturaLinhas(view);
    view.resize(200, 300);
    view.show();

    const QString longo = QStringLiteral("ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)");
    QStringList linhas;
    for (int i = 0; i < 3000; ++i)
        linhas.append(i % 2 ? longo : QStringLiteral("OK"));
    model.setStringList(linhas); // a reload, as the log grid's

    // No events run between the reset and this check, so the heights must already be right when
    // setStringList returns.
    EXPECT_GT(view.rowHeight(1), 2 * view.rowHeight(0)) << "a long message wraps over several lines";

    QCoreApplication::processEvents(); // the view lays itself out
    view.scrollTo(model.index(2501, 0), QAbstractItemView::PositionAtTop);
    const int visivel = view.rowAt(0);
    // The bound is looser than the 2501 asked for, and also catches rowAt's -1 for no row.
    ASSERT_GE(visivel, 2400);
    // Odd rows hold the long text: a top row of 2500 or 2501 gives 2501 here, and longa + 1 is a
    // short row.
    const int longa = visivel % 2 ? visivel : visivel + 1;
    EXPECT_GT(view.rowHeight(longa), 2 * view.rowHeight(longa + 1));
}

TEST(AjusteAlturaLinhas, rowsFitTheirTextAgainWhenTheViewResizesAStretchedColumn)
{
    QTableView view;
    const QString longo =
        QStringLiteral("ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)");
    QStringListModel model({QStringLiteral("OK"), longo});
    view.setModel(&model);
    view.setWordWrap(true);
    view.horizontalHeader()->setStretchLastSection(true);
    new AjusteAlturaLinhas(view);
    view.resize(200, 300);
    view.show();
    QCoreApplication::processEvents();
    const int estreita = view.rowHeight(1);
    // Without a wrapped start, the equality awaited below would hold from the beginning and prove
    // nothing.
    ASSERT_GT(estreita, view.rowHeight(0));

    view.resize(1000, 300);
    EXPECT_TRUE(aguardarEventos([&] { return view.rowHeight(1) == view.rowHeight(0); }, 2000))
        << "the message fits one line: " << view.rowHeight(1);
    view.resize(200, 300);
    EXPECT_TRUE(aguardarEventos([&] { return view.rowHeight(1) == estreita; }, 2000)) << view.rowHeight(1);
}

} // namespace
