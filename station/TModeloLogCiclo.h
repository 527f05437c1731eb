#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <QVector>

class QTableView;
class TQuery;

// The cycle log of the day as the grid shows it: read-only, whole rows coloured by the code in
// their message.
class TModeloLogCiclo final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Coluna
    {
        Registro,
        Serial,
        Produto,
        Descricao,
        PesoBruto,
        Tara,
        PesoLiquido,
        Qtd,
        OP,
        Numero,
        Mensagem
    };

    explicit TModeloLogCiclo(QObject* parent = nullptr);

    // Reads every row of the open query.
    void Carregar(TQuery& query);
    // Puts the rows of the open query, newer than every row shown and newest first, at the top.
    void Acrescentar(TQuery& query);
    // The highest log id shown; 0 when none.
    qint64 MaiorId() const;
    void Limpar();
    void SetCores(const QColor& errosGerais, const QColor& caixaUtilizada);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Linha
    {
        QStringList textos;
        int codigo = 0;
        qint64 id = 0;
    };

    static QVector<Linha> lerLinhas(TQuery& query);

    // Oldest first, so that a turn's rows are appended: the view shows them in reverse.
    QVector<Linha> linhas;
    qint64 maiorId = 0;
    QColor corErrosGerais;
    QColor corCaixaUtilizada;
};

// A colour given as a 24-bit value in blue-green-red order.
QColor CorBGR(int valor);

// Sets up a grid already showing a TModeloLogCiclo: read-only whole rows, no scroll bars, rows in
// sight fitting their wrapped text, narrow columns and the message column taking what is left.
void ConfigurarGradeLogCiclo(QTableView& grade);
