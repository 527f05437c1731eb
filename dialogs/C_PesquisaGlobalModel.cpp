/*
 * Copies a query's result into memory and serves it to Qt views as a flat table. Carregar walks
 * the whole cursor once and keeps every cell both as a value and as text; painting, ticking and
 * lookups then work on that copy without touching the query. The index of the "SEL" column, found
 * while loading, decides which cells act as check boxes. A tick from a view enters through
 * setData, which passes it to Marcar.
 */
#include "dialogs/C_PesquisaGlobalModel.h"

#include "database/TQuery.h"

#include <QBrush>

// Moves the query's own cursor and leaves it on the first row. The red-row column set through
// SetColunaAtivo is kept across reloads.
void TPesquisaTableModel::Carregar(TQuery& query)
{
    beginResetModel();
    nomes.clear();
    linhas.clear();
    // Forget the previous result's tick column, since the new query may have none.
    colunaSel = -1;
    for (int i = 0; i < query.FieldCount(); ++i) {
        nomes << query.Fields(i).FieldName();
        if (nomes.last().compare(QLatin1String("SEL"), Qt::CaseInsensitive) == 0)
            colunaSel = i;
    }
    for (query.First(); !query.Eof(); query.Next()) {
        Linha linha;
        for (int i = 0; i < query.FieldCount(); ++i) {
            linha.valores.push_back(query.Fields(i).Value());
            linha.textos << query.Fields(i).AsString();
        }
        linhas.push_back(std::move(linha));
    }
    query.First();
    endResetModel();
}

// Drops only the rows; names and tick column stay, so the headers remain visible over an empty
// grid.
void TPesquisaTableModel::Limpar()
{
    beginResetModel();
    linhas.clear();
    endResetModel();
}

QVariant TPesquisaTableModel::Valor(int row, int column) const
{
    return linhas.at(row).valores.at(column);
}

QString TPesquisaTableModel::Texto(int row, int column) const
{
    return linhas.at(row).textos.at(column);
}

bool TPesquisaTableModel::Marcado(int row) const
{
    return colunaSel >= 0 && Texto(row, colunaSel) == QLatin1String("1");
}

void TPesquisaTableModel::Marcar(int row, bool marcado)
{
    if (colunaSel < 0)
        return;
    // Value and text change together because Marcado reads the text while Valor hands out the
    // value.
    linhas.at(row).valores.at(colunaSel) = marcado ? 1 : 0;
    linhas.at(row).textos[colunaSel] = marcado ? QStringLiteral("1") : QStringLiteral("0");
    emit dataChanged(index(row, colunaSel), index(row, colunaSel));
}

void TPesquisaTableModel::SetColunaAtivo(int column)
{
    colunaAtivo = column;
}

int TPesquisaTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(linhas.size());
}

int TPesquisaTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(nomes.size());
}

// The tick column gives no display text, only a check state, so its "0" or "1" is not drawn beside
// the box.
QVariant TPesquisaTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const bool sel = index.column() == colunaSel;
    if (role == Qt::DisplayRole && !sel)
        return Texto(index.row(), index.column());
    if (role == Qt::CheckStateRole && sel)
        return Marcado(index.row()) ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::ForegroundRole && colunaAtivo >= 0)
        return QBrush(Texto(index.row(), colunaAtivo) == QLatin1String("1") ? Qt::black : Qt::red);
    return {};
}

bool TPesquisaTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != colunaSel || role != Qt::CheckStateRole)
        return false;
    // Qt::Checked is 2 but the stored mark is 1, hence the comparison instead of storing the
    // number received.
    Marcar(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags TPesquisaTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == colunaSel)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

QVariant TPesquisaTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return section == colunaSel ? QString() : nomes.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
