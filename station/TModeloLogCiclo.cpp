/*
 * Feeds the grid with log rows turned into text once, when they are read, so that painting does
 * not go back to the query. Rows are stored oldest first and served newest first: data() mirrors
 * the row number, while Carregar and Acrescentar turn round queries that deliver the newest row
 * first. The number found in a row's message picks its background colour. The highest id is kept
 * along with the rows and returns to 0 when they are cleared.
 */
#include "station/TModeloLogCiclo.h"

#include "database/TQuery.h"
#include "runtime/FormatFloat.h"
#include "station/AjusteAlturaLinhas.h"
#include "station/ErrosEstacao.h"

#include <QHeaderView>
#include <QTableView>
#include <algorithm>

namespace {

struct DefinicaoColuna
{
    const char* titulo;
    const char* campo;
    bool peso;
};

// The order must match the enum Coluna, because the grid setup addresses columns by its values
// while the texts and titles are taken by position here. Moving or adding an entry means changing
// both.
const DefinicaoColuna colunas[] = {
    {"Registro", "data_criacao", false},
    {"Serial", "id_pre_etiqueta", false},
    {"Produto", "codigo_produto", false},
    {"Descrição", "descproduto", false},
    {"Peso Bruto", "peso", true},
    {"Tara", "tara", true},
    {"Peso Liquido", "peso_liquido", true},
    {"Qtd", "qtd_pecas", false},
    {"OP", "op", false},
    {"Número", "numero_caixa", false},
    {"Mensagem", "mensagem", false},
};
constexpr int totalColunas = static_cast<int>(std::size(colunas));

} // namespace

// The lowest byte is red and the third is blue: 0x0000FF gives pure red, 0xFF0000 pure blue. Bits
// above the 24th are masked away.
QColor CorBGR(int valor)
{
    return QColor(valor & 0xFF, (valor >> 8) & 0xFF, (valor >> 16) & 0xFF);
}

TModeloLogCiclo::TModeloLogCiclo(QObject* parent) : QAbstractTableModel(parent) {}

// Each row gets one text per entry of colunas, in that order, so a column number is also the index
// into textos. The rows keep the order of the query.
QVector<TModeloLogCiclo::Linha> TModeloLogCiclo::lerLinhas(TQuery& query)
{
    QVector<Linha> lidas;
    for (query.First(); !query.Eof(); query.Next()) {
        Linha linha;
        for (const DefinicaoColuna& coluna : colunas) {
            TField& campo = query.FieldByName(QString::fromLatin1(coluna.campo));
            // Weights take thousands separators and three decimals, with a second section for
            // negatives; a null weight goes through AsString instead, so it is not formatted as a
            // zero weight.
            if (coluna.peso && !campo.IsNull())
                linha.textos.append(FormatFloat(QStringLiteral(",0.000;-,0.000"), campo.AsFloat()));
            else
                linha.textos.append(campo.AsString());
        }
        const TField& mensagem = query.FieldByName(QStringLiteral("mensagem"));
        // Code 0 stands for a row without a message and leaves it uncoloured in data().
        linha.codigo = mensagem.IsNull() ? 0 : ErrosEstacao::CodigoDaMensagem(mensagem.AsString());
        linha.id = static_cast<qint64>(query.FieldByName(QStringLiteral("id_producao_automatica")).AsFloat());
        lidas.append(linha);
    }
    return lidas;
}

void TModeloLogCiclo::Carregar(TQuery& query)
{
    beginResetModel();
    linhas = lerLinhas(query);
    // Reversing the newest-first rows gives the stored order, on which the mirrored index in
    // data() depends.
    std::reverse(linhas.begin(), linhas.end());
    maiorId = 0;
    for (const Linha& linha : linhas)
        maiorId = std::max(maiorId, linha.id);
    endResetModel();
}

void TModeloLogCiclo::Acrescentar(TQuery& query)
{
    const QVector<Linha> novas = lerLinhas(query);
    // Without this, the insert below would be announced with a last row of -1, which Qt does not
    // accept.
    if (novas.isEmpty())
        return;
    // The view gains its rows at the top although the vector grows at its end. With three rows
    // stored and two new ones, view rows 0 and 1 are announced; the older goes to index 3 and the
    // newer to 4, and data() maps row 0 to 5 - 1 - 0 = 4.
    beginInsertRows({}, 0, static_cast<int>(novas.size()) - 1);
    for (auto linha = novas.rbegin(); linha != novas.rend(); ++linha) {
        linhas.append(*linha);
        maiorId = std::max(maiorId, linha->id);
    }
    endInsertRows();
}

qint64 TModeloLogCiclo::MaiorId() const
{
    return maiorId;
}

void TModeloLogCiclo::Limpar()
{
    beginResetModel();
    linhas.clear();
    maiorId = 0;
    endResetModel();
}

void TModeloLogCiclo::SetCores(const QColor& errosGerais, const QColor& caixaUtilizada)
{
    corErrosGerais = errosGerais;
    corCaixaUtilizada = caixaUtilizada;
    // With no rows there is no valid index to report. Otherwise only the background is announced,
    // as the texts do not depend on the colours.
    if (!linhas.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, totalColunas - 1), {Qt::BackgroundRole});
}

int TModeloLogCiclo::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so Qt expects 0 for a valid parent.
    return parent.isValid() ? 0 : static_cast<int>(linhas.size());
}

int TModeloLogCiclo::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : totalColunas;
}

QVariant TModeloLogCiclo::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= linhas.size())
        return {};
    const Linha& linha = linhas.at(linhas.size() - 1 - index.row());
    switch (role) {
    case Qt::DisplayRole:
        return linha.textos.value(index.column());
    case Qt::BackgroundRole:
        // Tested before the range below, which also contains 5 and would otherwise give these rows
        // the general error colour.
        if (linha.codigo == 5)
            return corCaixaUtilizada;
        if (linha.codigo >= 1 && linha.codigo <= 9999)
            return corErrosGerais;
        return {};
    case Qt::TextAlignmentRole:
        if (colunas[index.column()].peso)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant TModeloLogCiclo::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= totalColunas)
        return {};
    // The titles hold accented letters and are decoded as UTF-8.
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(colunas[section].titulo);
    if (role == Qt::TextAlignmentRole && colunas[section].peso)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags TModeloLogCiclo::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void ConfigurarGradeLogCiclo(QTableView& grade)
{
    grade.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade.setSelectionBehavior(QAbstractItemView::SelectRows);
    grade.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grade.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grade.setWordWrap(true);
    grade.verticalHeader()->hide();
    // The columns before the message fit their text on one line, but the description, of any
    // length, wraps in a narrow one; the message takes what is left and wraps.
    QHeaderView& colunas = *grade.horizontalHeader();
    colunas.setDefaultSectionSize(90);
    colunas.setSectionResizeMode(QHeaderView::ResizeToContents);
    colunas.setSectionResizeMode(TModeloLogCiclo::Descricao, QHeaderView::Interactive);
    colunas.setSectionResizeMode(TModeloLogCiclo::Mensagem, QHeaderView::Stretch);
    // As for the heights, only the rows in sight are measured.
    colunas.setResizeContentsPrecision(0);
    // The header fits them again when its own sections change, not its rows: a reload or new rows
    // refit them, before the heights are fitted to the new widths.
    const auto medir = [&grade] {
        for (int coluna = 0; coluna < TModeloLogCiclo::Mensagem; ++coluna)
            if (coluna != TModeloLogCiclo::Descricao)
                grade.resizeColumnToContents(coluna);
    };
    // Qt runs slots in the order they were connected, so these connections must precede the
    // creation of AjusteAlturaLinhas for the widths to be settled first. The grid must already
    // have its model here, and a model set later would not be followed.
    QObject::connect(grade.model(), &QAbstractItemModel::modelReset, &colunas, medir);
    QObject::connect(grade.model(), &QAbstractItemModel::rowsInserted, &colunas, medir);
    new AjusteAlturaLinhas(grade);
}
