/*
 * Prepares the demo database so that one line can go on producing, and looks up where its devices
 * are. load() picks the line's order and item and keeps them in lineProduct. createPreLabel() and
 * keepItemOpen() work on that product, so load() must have succeeded before them. The device
 * look-ups need only the line id or the station name and do not depend on load().
 */
#include "tools/demo_line/DemoPlant.h"

#include "erp/OracleRows.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Ids of the driver's pre-labels start above the demo plant's (L01..L12 of line L).
constexpr qint64 FirstPreLabel = 1001;
// Boxes the item keeps room for beyond what is produced.
constexpr int HeadroomBoxes = 10;

} // namespace

DemoPlant::DemoPlant(const QSqlDatabase& db, int line, const QString& station)
    : db(db), lineId(line), station(station)
{
}

void DemoPlant::load()
{
    // Newest programmed order first, then the lowest prioridade_producao, with the item id
    // settling ties. Oracle puts nulls first in a descending sort, so without the `is not null`
    // test an order with no date would win.
    const QList<QVariantList> rows = erp::oracleRows(
        db,
        QStringLiteral("select t.id_tabela_pcp, i.id_item_tabela_pcp, i.tipo_unidade_medida, "
                       "       nvl(i.qtd_minima_pecas, 1), nvl(i.qtd_maxima_pecas, 99), "
                       "       nvl(i.limite_minimo_peso, 0), nvl(i.limite_maximo_peso, 0), "
                       "       p.sequencial_produto, p.codigo_produto, nvl(p.temperatura, 'R') "
                       "  from vorma_pcp.tabela_pcp t, vorma_pcp.item_tabela_pcp i, vorma_ven.produto p "
                       " where i.id_tabela_pcp = t.id_tabela_pcp "
                       "   and p.sequencial_produto = i.sequencial_produto "
                       "   and t.id_linha_producao = :linha "
                       "   and t.data_programacao is not null "
                       "   and t.situacao = 'A' "
                       " order by t.data_programacao desc, i.prioridade_producao, i.id_item_tabela_pcp"),
        {{QStringLiteral("linha"), lineId}});
    // Thrown before lineProduct is touched, so a failed load leaves it as it was.
    if (rows.isEmpty())
        throw std::runtime_error(QStringLiteral("line %1 has no programmed order").arg(lineId).toStdString());
    // Only the first row is used. The positions follow the select list, so a column added in the
    // middle shifts the indexes after it.
    const QVariantList& row = rows.first();
    lineProduct.order = row.at(0).toLongLong();
    lineProduct.item = row.at(1).toLongLong();
    lineProduct.unit = row.at(2).toString();
    lineProduct.minPieces = row.at(3).toInt();
    lineProduct.maxPieces = row.at(4).toInt();
    lineProduct.minKg = row.at(5).toDouble();
    lineProduct.maxKg = row.at(6).toDouble();
    lineProduct.productSequence = row.at(7).toLongLong();
    lineProduct.productCode = row.at(8).toInt();
    lineProduct.temperature = row.at(9).toString();

    // Moves an order dated before today to today; one dated today or later keeps its date.
    erp::oracleExec(db,
                    QStringLiteral("update vorma_pcp.tabela_pcp set data_programacao = trunc(sysdate) "
                                   " where id_tabela_pcp = :ordem and data_programacao < trunc(sysdate)"),
                    {{QStringLiteral("ordem"), lineProduct.order}});
}

erp::FreshPreLabel DemoPlant::createPreLabel(int pieces)
{
    // With 112 as the highest id the new one is 1001; with 1001 it is 1002. The maximum is taken
    // over all lines, not just this one.
    const qint64 highest =
        erp::oracleValue(db,
                         QStringLiteral("select nvl(max(id_pre_etiqueta), 0) from vorma_pcp.pre_etiqueta"))
            .toLongLong();
    return erp::createFreshPreLabels(db, lineId, lineProduct.productSequence, pieces,
                                     std::max(highest + 1, FirstPreLabel), 1)
        .constFirst();
}

// Has to be called again as boxes are produced, since each one uses up some of the room the last
// call left.
void DemoPlant::keepItemOpen()
{
    // Unit P is measured in kilograms, any other unit in boxes. The produced amount, the headroom
    // and quantidade_produzir are all compared in that unit.
    const bool byWeight = lineProduct.unit == QStringLiteral("P");
    // Rows whose estorno is not 0 are left out of the produced amount.
    const double produced =
        erp::oracleValue(db,
                         byWeight
                             ? QStringLiteral("select nvl(sum(peso), 0) from vorma_pcp.lote_entrada "
                                              " where id_item_tabela_pcp = :item and nvl(estorno, 0) = 0")
                             : QStringLiteral("select count(*) from vorma_pcp.lote_entrada "
                                              " where id_item_tabela_pcp = :item and nvl(estorno, 0) = 0"),
                         {{QStringLiteral("item"), lineProduct.item}})
            .toDouble();
    // By weight, with maxKg 20 and 150 kg produced: 150 + 10 * 20 = 350. By boxes, with 37
    // produced: 47. The floor of 1 kg keeps some headroom when the item has no weight limit and
    // maxKg is 0.
    const double needed = produced + HeadroomBoxes * (byWeight ? std::max(lineProduct.maxKg, 1.0) : 1.0);
    // greatest() never lowers the quantity, and the last condition skips an item that already has
    // situacao 'A' and enough room. Both quantity parameters carry the same number.
    erp::oracleExec(
        db,
        QStringLiteral(
            "update vorma_pcp.item_tabela_pcp "
            "   set situacao = 'A', quantidade_produzir = greatest(quantidade_produzir, :necessario) "
            " where id_item_tabela_pcp = :item "
            "   and (situacao <> 'A' or quantidade_produzir < :minimo)"),
        {{QStringLiteral("item"), lineProduct.item},
         {QStringLiteral("necessario"), needed},
         {QStringLiteral("minimo"), needed}});
}

int DemoPlant::conveyorPort() const
{
    // A line whose port is null gives 0.
    return erp::oracleValue(db,
                            QStringLiteral("select nvl(port_automatizacao, 0) from vorma_pcp.linha_producao "
                                           " where id_linha_producao = :linha"),
                            {{QStringLiteral("linha"), lineId}})
        .toInt();
}

QString DemoPlant::readerDevice() const
{
    return erp::oracleValue(
               db,
               QStringLiteral(
                   "select porta_leitor from vorma_pcp.parametro_balanca where estacao = :estacao"),
               {{QStringLiteral("estacao"), station}})
        .toString();
}

QString DemoPlant::scaleDevice() const
{
    // Among the station's parametro_balanca_item rows, the one with padrao = 1 gives the device.
    return erp::oracleValue(
               db,
               QStringLiteral(
                   "select i.porta from vorma_pcp.parametro_balanca_item i, vorma_pcp.parametro_balanca b "
                   " where i.id_parametro_balanca = b.id_parametro_balanca "
                   "   and b.estacao = :estacao and i.padrao = 1"),
               {{QStringLiteral("estacao"), station}})
        .toString();
}
