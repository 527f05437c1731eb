/*
 * Adds pre-label rows for one product: its code and temperature class are read once, then a single
 * prepared insert is run for each id with a bar code and id_alfa computed from it. The same
 * computed texts go into the returned list, so rows and result agree. Errors of preparing and
 * executing become ErpError through prepared() and run().
 */
#include "erp/development/DemoPreLabels.h"

#include "erp/ErpError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace erp {
namespace {

QString zeroPadded(qint64 value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

void run(QSqlQuery& query)
{
    if (!query.exec())
        throw ErpError(query.lastQuery() + QStringLiteral(": ") + query.lastError().text());
}

QSqlQuery prepared(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    if (!query.prepare(sql))
        throw ErpError(sql + QStringLiteral(": ") + query.lastError().text());
    return query;
}

} // namespace

QString preLabelBarcode(int productCode, qint64 preLabel, const QString& temperature, int pieces)
{
    // Product 1234, pre-label 10000001, class R and 5 pieces give 0000012340010000001R1005%. The
    // widths are minimums: a longer number is not cut but makes the code longer than 25
    // characters.
    return zeroPadded(productCode, 9) + zeroPadded(preLabel, 10) + temperature + QStringLiteral("10") +
           zeroPadded(pieces, 2) + QStringLiteral("%");
}

QString demoPreLabelIdAlfa(qint64 preLabel)
{
    // 99999 gives PE99999 and 100000 gives D00255S; base 36 keeps ids up to 2176782335 within six
    // characters.
    return preLabel < 100000
               ? QStringLiteral("PE") + zeroPadded(preLabel, 5)
               : QStringLiteral("D%1").arg(QString::number(preLabel, 36).toUpper(), 6, QLatin1Char('0'));
}

QList<FreshPreLabel> createFreshPreLabels(const QSqlDatabase& db, int line, qint64 productSequence,
                                          int pieces, qint64 firstId, int count)
{
    QSqlQuery product = prepared(db, QStringLiteral("SELECT codigo_produto, coalesce(temperatura, 'R') "
                                                    "FROM vorma_ven.produto WHERE sequencial_produto = ?"));
    product.bindValue(0, productSequence);
    run(product);
    // Checked before any insert, so an unknown product leaves no rows behind.
    if (!product.next())
        throw ErpError(QStringLiteral("No product %1").arg(productSequence));
    const int productCode = product.value(0).toInt();
    const QString temperature = product.value(1).toString();
    // Done before the inserts: a statement left on its row keeps its snapshot.
    product.finish();

    QSqlQuery insert =
        prepared(db, QStringLiteral(
                         "INSERT INTO vorma_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, "
                         "sequencial_produto, codigo_barras, data_criacao, usuario_criacao, pecas, amostra, "
                         "amostra_automatica, ultima_etiqueta_lote) "
                         "VALUES (?, ?, ?, ?, ?, erp_sysdate(), 'VORMA_DEMO', ?, 'N', 0, 0)"));
    QList<FreshPreLabel> preLabels;
    preLabels.reserve(count);
    // No transaction is opened here: when one insert fails, the earlier rows stay unless the
    // caller rolls back.
    for (qint64 id = firstId; id < firstId + count; ++id) {
        const FreshPreLabel preLabel{id, demoPreLabelIdAlfa(id),
                                     preLabelBarcode(productCode, id, temperature, pieces)};
        insert.bindValue(0, preLabel.id);
        insert.bindValue(1, preLabel.idAlfa);
        insert.bindValue(2, line);
        insert.bindValue(3, productSequence);
        insert.bindValue(4, preLabel.barcode);
        insert.bindValue(5, pieces);
        run(insert);
        preLabels.append(preLabel);
    }
    return preLabels;
}

} // namespace erp
