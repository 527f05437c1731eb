#pragma once

#include <QTableView>

// The plain data grid of the list windows. The Enter key of the single form treats it apart from
// the other controls (it moves the selected column instead of the focus).
class TDBGrid : public QTableView
{
    Q_OBJECT

public:
    using QTableView::QTableView;
};
