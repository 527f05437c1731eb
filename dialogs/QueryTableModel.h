#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

class TQuery;

// The data source of a list grid: the rows of an open query, read whole, as the text of the
// listed fields. Headers are centred.
class QueryTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString caption;
        QString field;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };

    explicit QueryTableModel(std::vector<Column> columns, QObject* parent = nullptr);

    // Reads every row of the open query and leaves it on its first row.
    void Carregar(TQuery& query);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<Column> columns;
    std::vector<QStringList> rows;
};
