#pragma once

#include "StationFixture.h"
#include "tools/plc_simulator/PlcSimulator.h"

#include <QTemporaryDir>

// A tag map file of the test's own, set for the station's OPC client library while it lives.
class MapaTagsDoTeste
{
public:
    explicit MapaTagsDoTeste(TDatabase& database)
    {
        qputenv("WTCLIENT_TAG_MAP", caminho().toUtf8());
        database.SetParams(database.Params() << QStringLiteral("OPC LIBRARY FOLDER=" WTCLIENT_DIR));
    }

    ~MapaTagsDoTeste() { qunsetenv("WTCLIENT_TAG_MAP"); }

    MapaTagsDoTeste(const MapaTagsDoTeste&) = delete;
    MapaTagsDoTeste& operator=(const MapaTagsDoTeste&) = delete;

    QString caminho() const { return pasta.filePath(QStringLiteral("wtclient.ini")); }

private:
    QTemporaryDir pasta;
};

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
        EXPECT_TRUE(plc.writeTagMap(mapa.caminho()));
    }

    ~AsuanStation() override
    {
        if (tela)
            tela->close();
    }

    int prontos() const
    {
        int n = 0;
        for (const PlcSimulator::Write& escrita : plc.writes())
            n += escrita.item == QStringLiteral("Esteira.Pronto") && escrita.value == QStringLiteral("1");
        return n;
    }

    // The values written to the station's write item from write number `desde` on.
    QStringList prontosDesde(qsizetype desde) const
    {
        QStringList valores;
        const QList<PlcSimulator::Write> escritas = plc.writes();
        for (qsizetype i = desde; i < escritas.size(); ++i)
            if (escritas.at(i).item == QStringLiteral("Esteira.Pronto"))
                valores << escritas.at(i).value;
        return valores;
    }

    MapaTagsDoTeste mapa{database};
    PlcSimulator plc;
};
