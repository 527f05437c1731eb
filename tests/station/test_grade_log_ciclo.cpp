// The log grid as the station sets it up: the message column takes the width the other columns
// leave, and a long message wraps whole in it.
#include "station/TModeloLogCiclo.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

const QStringList colunasCurtas = {QStringLiteral("15/12/2026 12:54:45"),
                                   QStringLiteral("1010"),
                                   QStringLiteral("1001"),
                                   QStringLiteral("PICANHA"),
                                   QStringLiteral("21,600"),
                                   QStringLiteral("0,800"),
                                   QStringLiteral("20,800"),
                                   QStringLiteral("12"),
                                   QStringLiteral("101"),
                                   QStringLiteral("00000009")};

QList<QStandardItem*> linha(const QString& mensagem)
{
    QList<QStandardItem*> celulas;
    for (const QString& texto : colunasCurtas)
        celulas.append(new QStandardItem(texto));
    celulas.append(new QStandardItem(mensagem));
    return celulas;
}

TEST(GradeLogCiclo, messageColumnTakesTheWidthLeftAndWrapsALongMessageWhole)
{
    const TModeloLogCiclo titulos;
    QStandardItemModel modelo(0, titulos.columnCount());
    for (int coluna = 0; coluna < titulos.columnCount(); ++coluna)
        modelo.setHeaderData(coluna, Qt::Horizontal,
                             titulos.headerData(coluna, Qt::Horizontal, Qt::DisplayRole));
    QTableView grade;
    grade.setModel(&modelo);
    ConfigurarGradeLogCiclo(grade);
    grade.resize(977, 400); // the grid of a screen 1024 pixels wide
    grade.show();
    const QString longa =
        QStringLiteral("ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)");
    modelo.appendRow(linha(QStringLiteral("OK")));
    modelo.appendRow(linha(longa));
    QCoreApplication::processEvents(); // the view lays itself out

    const int mensagem = TModeloLogCiclo::Mensagem;
    EXPECT_EQ(grade.columnViewportPosition(mensagem) + grade.columnWidth(mensagem),
              grade.viewport()->width());
    const int margens = 2 * (grade.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grade) + 1);
    const QFontMetrics metricas = grade.fontMetrics();
    for (int coluna = 0; coluna < mensagem; ++coluna)
        EXPECT_GE(grade.columnWidth(coluna), metricas.horizontalAdvance(colunasCurtas.at(coluna)) + margens)
            << "column " << coluna << " wraps its text";

    // No word of the message is cut and all its lines are in the row.
    const int largura = grade.columnWidth(mensagem) - margens;
    const QRect texto = metricas.boundingRect(QRect(0, 0, largura, 1000), Qt::TextWordWrap, longa);
    EXPECT_LE(texto.width(), largura);
    EXPECT_GE(grade.rowHeight(1), texto.height());
    EXPECT_GT(grade.rowHeight(1), grade.rowHeight(0)) << "a one-line row is as tall as a wrapped message's";
}

} // namespace
