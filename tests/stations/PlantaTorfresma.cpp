#include "tests/stations/PlantaTorfresma.h"

#include "erp/development/DemoPreLabels.h"

#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

namespace planta {
namespace {

// Ids of the demo rows that the copies start from; the filters below select by them.
constexpr int linhaModelo = 1;
constexpr int ordemModelo = 101;
constexpr int itemModelo = 1001;
// Line 1's first product (item 1001's), 6 pieces a box.
constexpr int produtoModelo = 1;
constexpr int pecasModelo = 6;
constexpr int estacaoModelo = 1;

// Binds the values by position, so they have to be in the order of the ? marks. A failure in
// prepare or exec throws with the statement and the driver's text.
QSqlQuery executar(QSqlDatabase db, const QString& sql, const QVariantList& valores = {})
{
    QSqlQuery query(db);
    if (!query.prepare(sql))
        throw std::runtime_error((sql + QStringLiteral(": ") + query.lastError().text()).toStdString());
    for (const QVariant& valor : valores)
        query.addBindValue(valor);
    if (!query.exec())
        throw std::runtime_error((sql + QStringLiteral(": ") + query.lastError().text()).toStdString());
    return query;
}

} // namespace

void copiarLinhas(QSqlDatabase db, const QString& tabela, const QString& filtro, const QVariantMap& novos)
{
    // SELECT * into a temporary table and back carries the columns over in their order without
    // naming them, and lets the keys change before the rows reach the real table.
    executar(db, QStringLiteral("CREATE TEMP TABLE copia AS SELECT * FROM %1 WHERE %2").arg(tabela, filtro));
    QStringList atribuicoes;
    // QVariantMap gives keys and values in the same key order, so the n-th ? receives the value of
    // the n-th column.
    for (auto coluna = novos.keyBegin(); coluna != novos.keyEnd(); ++coluna)
        atribuicoes.append(*coluna + QStringLiteral(" = ?"));
    // An UPDATE with an empty SET list would be a syntax error.
    if (!atribuicoes.isEmpty())
        executar(db, QStringLiteral("UPDATE temp.copia SET ") + atribuicoes.join(QStringLiteral(", ")),
                 novos.values());
    executar(db, QStringLiteral("INSERT INTO %1 SELECT * FROM temp.copia").arg(tabela));
    // The next call on this connection creates a table of the same name, which would fail if this
    // one stayed.
    executar(db, QStringLiteral("DROP TABLE temp.copia"));
}

int prepararLinhaTorfresma(QSqlDatabase db, int idLinha, quint16 porta)
{
    const int ordem = idLinha == linhaModelo ? ordemModelo : 100 + idLinha;
    if (idLinha != linhaModelo) {
        copiarLinhas(
            db, QStringLiteral("vorma_pcp.linha_producao"),
            QStringLiteral("id_linha_producao = %1").arg(linhaModelo),
            {{QStringLiteral("id_linha_producao"), idLinha},
             {QStringLiteral("descricao"), QStringLiteral("DESOSSA - ESTEIRA TORFRESMA %1").arg(idLinha)},
             {QStringLiteral("codigo_fabrica"), QString::number(idLinha)}});
        copiarLinhas(db, QStringLiteral("vorma_pcp.usuario_linha_producao"),
                     QStringLiteral("id_linha_producao = %1").arg(linhaModelo),
                     {{QStringLiteral("id_linha_producao"), idLinha}});
        copiarLinhas(db, QStringLiteral("vorma_pcp.tabela_pcp"),
                     QStringLiteral("id_tabela_pcp = %1").arg(ordemModelo),
                     {{QStringLiteral("id_tabela_pcp"), ordem},
                      {QStringLiteral("id_linha_producao"), idLinha},
                      {QStringLiteral("descricao"), QStringLiteral("DESOSSA TORFRESMA %1").arg(idLinha)}});
        copiarLinhas(db, QStringLiteral("vorma_pcp.item_tabela_pcp"),
                     QStringLiteral("id_item_tabela_pcp = %1").arg(itemModelo),
                     {{QStringLiteral("id_item_tabela_pcp"), 2000 + idLinha},
                      {QStringLiteral("id_tabela_pcp"), ordem}});
        copiarLinhas(db, QStringLiteral("vorma_pcp.historico_horas_tabela_pcp"),
                     QStringLiteral("id_tabela_pcp = %1").arg(ordemModelo),
                     {{QStringLiteral("id_historico_horas_tabela_pcp"), ordem},
                      {QStringLiteral("id_tabela_pcp"), ordem},
                      {QStringLiteral("id_linha_producao"), idLinha}});
    }
    executar(db,
             QStringLiteral(
                 "UPDATE vorma_pcp.linha_producao SET port_automatizacao = ? WHERE id_linha_producao = ?"),
             {porta, idLinha});
    return ordem;
}

void prepararEstacao(QSqlDatabase db, int idParametroBalanca, const QString& estacao, quint16 portaImpressora)
{
    copiarLinhas(
        db, QStringLiteral("vorma_pcp.parametro_balanca"),
        QStringLiteral("id_parametro_balanca = %1").arg(estacaoModelo),
        {{QStringLiteral("id_parametro_balanca"), idParametroBalanca},
         {QStringLiteral("estacao"), estacao},
         {QStringLiteral("porta_impressora_1"), QStringLiteral("tcp://127.0.0.1:%1").arg(portaImpressora)}});
    QSqlQuery itens =
        executar(db,
                 QStringLiteral("SELECT id_parametro_balanca_item FROM vorma_pcp.parametro_balanca_item "
                                "WHERE id_parametro_balanca = ?"),
                 {estacaoModelo});
    // The ids are read to the end before the first copy, so no SELECT is still stepping through
    // the table while copiarLinhas writes to it.
    QList<int> modelos;
    while (itens.next())
        modelos.append(itens.value(0).toInt());
    // Each scale is copied on its own because it needs its own id: item 2 under station parameters
    // 15 becomes 1502. Ids of different stations stay apart while the model's item ids are below
    // 100.
    for (int item : modelos)
        copiarLinhas(db, QStringLiteral("vorma_pcp.parametro_balanca_item"),
                     QStringLiteral("id_parametro_balanca_item = %1").arg(item),
                     {{QStringLiteral("id_parametro_balanca_item"), idParametroBalanca * 100 + item},
                      {QStringLiteral("id_parametro_balanca"), idParametroBalanca}});
}

QList<int> criarPreEtiquetas(QSqlDatabase db, int idLinha, int quantidade, int primeiroId)
{
    QList<int> ids;
    for (const erp::FreshPreLabel& preEtiqueta :
         erp::createFreshPreLabels(db, idLinha, produtoModelo, pecasModelo,
                                   primeiroId > 0 ? primeiroId : idLinha * 1000 + 1, quantidade))
        ids.append(int(preEtiqueta.id));
    return ids;
}

QString textoEsteira(QSqlDatabase db, int idPreEtiqueta, int gramas)
{
    QSqlQuery query = executar(
        db, QStringLiteral("SELECT codigo_barras FROM vorma_pcp.pre_etiqueta WHERE id_pre_etiqueta = ?"),
        {idPreEtiqueta});
    // An unknown id throws here; otherwise the text would be a weight without a bar code.
    if (!query.next())
        throw std::runtime_error("no pre-label " + std::to_string(idPreEtiqueta));
    return query.value(0).toString() + QString::number(gramas) + QLatin1Char('g');
}

} // namespace planta
