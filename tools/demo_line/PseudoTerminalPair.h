#pragma once

#include <QProcess>
#include <QString>

// Two linked pseudo-terminals made by socat: the station opens `stationEnd`, the simulator writes
// on `stationEnd + ".sim"`. socat is ended with the object.
class PseudoTerminalPair
{
public:
    explicit PseudoTerminalPair(const QString& stationEnd);
    ~PseudoTerminalPair();

    PseudoTerminalPair(const PseudoTerminalPair&) = delete;
    PseudoTerminalPair& operator=(const PseudoTerminalPair&) = delete;

    // False (see errorString) when socat cannot make the pair within a few seconds.
    bool start();
    QString stationEnd() const { return station; }
    QString simulatorEnd() const { return station + QStringLiteral(".sim"); }
    // True when a process other than socat and this one holds the station's end open.
    bool stationHoldsIt() const;
    QString errorString() const { return error; }

private:
    QString station;
    QProcess socat;
    QString error;
};
