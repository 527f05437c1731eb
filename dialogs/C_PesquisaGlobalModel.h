#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>
#include <vector>

class TQuery;

// The rows of a search dialog's open query, every column, read whole. A column named "SEL" is a
// tick column: its values are a local copy that the operator may change and that is never
// written to the database.
class TPesquisaTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void Carregar(TQuery& query);
    void Limpar();

    const QStringList& NomesCampos() const { return nomes; }
    int ColunaSel() const { return colunaSel; }
    QVariant Valor(int row, int column) const;
    QString Texto(int row, int column) const;

    bool Marcado(int row) const;
    void Marcar(int row, bool marcado);

    // Rows whose text in this column is not "1" are drawn in red; -1 for none.
    void SetColunaAtivo(int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Linha
    {
        std::vector<QVariant> valores;
        QStringList textos;
    };

    QStringList nomes;
    std::vector<Linha> linhas;
    int colunaSel = -1;
    int colunaAtivo = -1;
};
