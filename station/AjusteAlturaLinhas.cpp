#include "station/AjusteAlturaLinhas.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

AjusteAlturaLinhas::AjusteAlturaLinhas(QTableView& view) : QObject(&view), view(view), viewport(view.viewport())
{
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view.viewport()->installEventFilter(this);
    if (QAbstractItemModel* model = view.model()) {
        connect(model, &QAbstractItemModel::modelReset, this, &AjusteAlturaLinhas::Ajustar);
        connect(model, &QAbstractItemModel::rowsInserted, this, &AjusteAlturaLinhas::Ajustar);
        connect(model, &QAbstractItemModel::dataChanged, this, &AjusteAlturaLinhas::Ajustar);
    }
    connect(view.verticalScrollBar(), &QScrollBar::valueChanged, this, &AjusteAlturaLinhas::Ajustar);
    // A column resized changes where the text wraps. The header tells it while it is still sizing
    // the others (a stretched column follows), so the rows are measured once it is done.
    connect(view.horizontalHeader(), &QHeaderView::sectionResized, this, &AjusteAlturaLinhas::AjustarDepois);
}

void AjusteAlturaLinhas::AjustarDepois()
{
    if (ajustePendente)
        return;
    ajustePendente = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            ajustePendente = false;
            Ajustar();
        },
        Qt::QueuedConnection);
}

void AjusteAlturaLinhas::Ajustar()
{
    const QAbstractItemModel* model = view.model();
    if (!model)
        return;
    const int linhas = model->rowCount();
    const int altura = view.viewport()->height();
    int linha = view.rowAt(0);
    if (linha < 0)
        linha = 0;
    // Each row measured moves the next one; stop at the first that starts below the view.
    for (; linha < linhas; ++linha) {
        view.resizeRowToContents(linha);
        if (view.rowViewportPosition(linha) + view.rowHeight(linha) >= altura)
            break;
    }
}

bool AjusteAlturaLinhas::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewport && event->type() == QEvent::Resize)
        Ajustar();
    return QObject::eventFilter(watched, event);
}
