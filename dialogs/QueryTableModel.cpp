/*
 * Copies the text of chosen query fields into memory and serves it to a view. Carregar fills rows
 * with one string per column, in column order, so data can index rows and columns directly and
 * needs the query no more.
 */
#include "dialogs/QueryTableModel.h"

#include "database/TQuery.h"

QueryTableModel::QueryTableModel(std::vector<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), columns(std::move(columns))
{
}

void QueryTableModel::Carregar(TQuery& query)
{
    // The reset pair makes attached views drop their old indexes; rows may change only between the
    // two calls.
    beginResetModel();
    rows.clear();
    for (query.First(); !query.Eof(); query.Next()) {
        QStringList row;
        for (const Column& column : columns)
            row << query.FieldByName(column.field).AsString();
        rows.push_back(row);
    }
    query.First();
    endResetModel();
}

int QueryTableModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

int QueryTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns.size());
}

QVariant QueryTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return rows.at(index.row()).at(index.column());
    if (role == Qt::TextAlignmentRole)
        return static_cast<int>(columns.at(index.column()).alignment);
    return {};
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columns.at(section).caption;
    if (role == Qt::TextAlignmentRole)
        return static_cast<int>(Qt::AlignCenter);
    return {};
}
