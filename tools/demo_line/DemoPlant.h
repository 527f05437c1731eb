#pragma once

#include "erp/development/DemoPreLabels.h"

#include <QSqlDatabase>
#include <QString>

// The product a demo line boxes: the first item of the line's programmed order, with its limits.
struct LineProduct
{
    qint64 order = 0;
    qint64 item = 0;
    QString unit; // 'P' kg, 'U' units
    int minPieces = 0;
    int maxPieces = 0;
    double minKg = 0;
    double maxKg = 0;
    qint64 productSequence = 0;
    int productCode = 0;
    QString temperature;
};

// The demo plant as the driver needs it, on its own connection to the development database: the
// line's product, fresh pre-labels, an item that stays open, and the devices the station uses.
class DemoPlant
{
public:
    DemoPlant(const QSqlDatabase& db, int line, const QString& station);

    // Reads the line's product and moves its order to today when it was programmed on an earlier
    // day (a database made before today). Throws when the line has no programmed order.
    void load();
    const LineProduct& product() const { return lineProduct; }
    int line() const { return lineId; }

    // A new pre-label of the line's product, not produced; its id is above every existing one.
    erp::FreshPreLabel createPreLabel(int pieces);
    // Raises the item's quantity (and reopens it) so that the next boxes do not close it.
    void keepItemOpen();

    // The line's conveyor port (the station listens on it or connects to it).
    int conveyorPort() const;
    // The serial devices of the station: its bar-code reader and its default scale.
    QString readerDevice() const;
    QString scaleDevice() const;

private:
    QSqlDatabase db;
    int lineId;
    QString station;
    LineProduct lineProduct;
};
