#pragma once

#include <QMap>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QTextStream>
#include <QTimer>
#include <QVariant>

// One turn of the station, as its cycle log row tells it.
struct Turn
{
    qint64 id = 0;
    QString time;      // HH:MM:SS
    QVariant preLabel; // Null when no pre-label was identified
    QString outcome;   // "OK", the error code ("ERROR_0004"), or "INFO" for a row that is no turn
    QString boxNumber; // produced turns
    QString message;   // the row's text, without its code
};

// Polls the station's cycle log (vorma_pcp.producao_automatica) for rows newer than those there
// when it started, prints one line per row and counts the turns per outcome.
class CycleLogWatcher : public QObject
{
    Q_OBJECT

public:
    CycleLogWatcher(const QSqlDatabase& db, QTextStream& out, QObject* parent = nullptr);

    void start(int intervalMs = 200);
    // Reads the new rows now.
    void poll();
    static QString line(const Turn& turn);
    static Turn turnOf(qint64 id, const QString& time, const QVariant& preLabel, const QString& message,
                       const QString& boxNumber);
    const QMap<QString, int>& counts() const { return outcomes; }
    int turns() const { return total; }
    void printCounts() const;

signals:
    void turnLogged(const Turn& turn);

private:
    QSqlDatabase db;
    QTextStream& out;
    QTimer timer;
    qint64 lastSeen = 0;
    QMap<QString, int> outcomes;
    int total = 0;
};
