#pragma once

#include <QString>
#include <QStringList>

// The command line of demo-line.
struct DemoOptions
{
    QString database;
    QString lineKind = QStringLiteral("torfresma"); // torfresma, aplipack, asuan, serial
    int line = 1;
    QString station = QStringLiteral("DEMO-STATION");
    int intervalMs = 1500;
    int faultEvery = 6;
    int boxes = 0;
    int seconds = 0;
    quint16 plcPort = 1502;   // the demo plant's tag map (platform/opc/wtclient.ini)
    int plcOutageSeconds = 0; // asuan: the PLC stopped once for this long; 0: never
    QString readyFile;
    QString stationPidFile; // the station to stop before the devices, at the end
    QString screenshot;
    int screenshotAfter = 8;
    bool help = false;

    // Empty on success, else the reason and the usage; with --help or --version, their text and
    // `help` set.
    static QString parse(const QStringList& arguments, DemoOptions& options);
    // True when the arguments ask for a screenshot (a GUI application is needed for it).
    static bool wantsScreenshot(int argc, char** argv);
};
