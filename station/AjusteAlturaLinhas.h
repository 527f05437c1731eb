#pragma once

#include <QObject>

class QTableView;
class QWidget;

// Fits the height of the rows a table view shows to their wrapped text. Only the rows in sight
// are measured (after a reload, a resize or a scroll), so a reload costs the same with the
// first rows of the day as with thousands: the view's own fit-to-contents mode lays out every
// row's text again on each reload.
class AjusteAlturaLinhas final : public QObject
{
public:
    explicit AjusteAlturaLinhas(QTableView& view);

    // Measures the rows in sight now.
    void Ajustar();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Measures them once the events now pending have been handled.
    void AjustarDepois();

    QTableView& view;
    // Compared, never called: events still arrive while the view is destroyed.
    const QWidget* const viewport;
    bool ajustePendente = false;
};
