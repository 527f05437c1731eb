#pragma once

#include "StationFixture.h"
#include "tools/plc_simulator/PlcSimulator.h"

#include <QTemporaryDir>

// The station on the "Asuan" line 3, its PLC behind the OPC client library of the build, reached
// through a tag map of its own.
class AsuanStation : public StationFixture
{
protected:
    AsuanStation()
    {
        EXPECT_TRUE(plc.start()) << plc.errorString().toStdString();
        plc.defineStationItems(QStringLiteral("Esteira.Pronto"), QStringLiteral("Esteira.Identificador"),
                               QStringLiteral("Esteira.Dados"));
        const QString mapa = pastaMapa.filePath(QStringLiteral("wtclient.ini"));
        EXPECT_TRUE(plc.writeTagMap(mapa));
        qputenv("WTCLIENT_TAG_MAP", mapa.toUtf8());
        database.SetParams(database.Params() << QStringLiteral("OPC LIBRARY FOLDER=" WTCLIENT_DIR));
    }

    ~AsuanStation() override
    {
        if (tela)
            tela->close();
        qunsetenv("WTCLIENT_TAG_MAP");
    }

    int prontos() const
    {
        int n = 0;
        for (const PlcSimulator::Write& escrita : plc.writes())
            n += escrita.item == QStringLiteral("Esteira.Pronto") && escrita.value == QStringLiteral("1");
        return n;
    }

    QTemporaryDir pastaMapa;
    PlcSimulator plc;
};
