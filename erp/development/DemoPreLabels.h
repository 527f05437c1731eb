#pragma once

#include <QList>
#include <QString>

class QSqlDatabase;

namespace erp {

// The 25-character bar code of a pre-label: product code (9 digits), pre-label id (10),
// temperature class, line type '1', '0', pieces (2), '%'.
QString preLabelBarcode(int productCode, qint64 preLabel, const QString& temperature, int pieces);

// The id_alfa of a pre-label as the demo plant lays it out: "PE" and 5 digits while that fits its
// 7 characters, then "D" and the id in base 36.
QString demoPreLabelIdAlfa(qint64 preLabel);

struct FreshPreLabel
{
    qint64 id = 0;
    QString idAlfa;
    QString barcode;
};

// Writes `count` pre-labels with the ids from `firstId` on, each for `pieces` pieces of product
// `productSequence` on `line`, printed now by VORMA_DEMO and not produced, as the demo plant's.
// `db` is a connection set up on a development database. Throws ErpError.
QList<FreshPreLabel> createFreshPreLabels(const QSqlDatabase& db, int line, qint64 productSequence,
                                          int pieces, qint64 firstId, int count);

} // namespace erp
