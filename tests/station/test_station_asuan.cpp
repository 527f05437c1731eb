#include "StationFixture.h"
#include "station/U_ProducaoAutomatizada_ErrorTable.h"
#include "tools/plc_simulator/PlcSimulator.h"

namespace {

// The station on the "Asuan" line 3, its PLC behind the OPC client library of the build.
class AsuanStation : public StationFixture
{
protected:
    AsuanStation()
    {
        EXPECT_TRUE(plc.start()) << plc.errorString().toStdString();
        plc.defineStationItems(QStringLiteral("Esteira.Pronto"), QStringLiteral("Esteira.Identificador"),
                               QStringLiteral("Esteira.Dados"));
        qputenv("WTCLIENT_PLC_ADDRESS", plc.address().toUtf8());
        database.SetParams(database.Params() << QStringLiteral("OPC LIBRARY FOLDER=" WTCLIENT_DIR));
    }

    ~AsuanStation() override
    {
        if (tela)
            tela->close();
        qunsetenv("WTCLIENT_PLC_ADDRESS");
    }

    int prontos() const
    {
        int n = 0;
        for (const PlcSimulator::Write& escrita : plc.writes())
            n += escrita.item == QStringLiteral("Esteira.Pronto") && escrita.value == QStringLiteral("1");
        return n;
    }

    PlcSimulator plc;
};

// A box presented by the PLC is produced and labelled; the handshake takes it ("0") and waits for
// the next one ("1"); the item is not closed by an "Asuan" station; a box without pieces is refused.
TEST_F(AsuanStation, boxFromThePlcIsProducedAndTheHandshakeGoesOn)
{
    abrirTela(3);
    // The writes of the waiting state run on the user-interface thread: it keeps turning.
    ASSERT_TRUE(aguardar([&] { return prontos() > 0; }));
    const int antes = prontos();

    // Pre-label 301 of product 1004: 8 pieces, 16.2 kg gross, 15 kg net.
    ASSERT_TRUE(plc.presentBox(QStringLiteral("0000010040000000301R1008%16200g")));
    ASSERT_TRUE(aguardar([&] { return prontos() > antes; }));
    EXPECT_EQ(plc.value(QStringLiteral("Esteira.Identificador")), QStringLiteral("0")) << "the box was taken";
    EXPECT_EQ(texto("select peso from vorma_pcp.lote_entrada where id_item_tabela_pcp = 1005"), QStringLiteral("15"));
    EXPECT_EQ(texto("select mensagem_erro from vorma_pcp.producao_automatica where id_pre_etiqueta = 301"),
              QStringLiteral("Gerado Lote Entrada"));
    ASSERT_TRUE(impressora.waitForJobs(1, 5000));

    const int depois = prontos();
    ASSERT_TRUE(plc.presentBox(QStringLiteral("0000010040000000302R1000%16200g")));
    ASSERT_TRUE(aguardar([&] { return prontos() > depois; }));
    EXPECT_EQ(texto("select mensagem_erro from vorma_pcp.producao_automatica where id_pre_etiqueta = 302"),
              ErrosEstacao::ERROR_0010);
    EXPECT_EQ(texto("select count(*) from vorma_pcp.lote_entrada"), QStringLiteral("1"));
}

// An unknown OPC server: the warning and the thread's configuration error, no box read.
TEST_F(AsuanStation, unknownServerIsAConfigurationError)
{
    exec("update vorma_pcp.parametro_balanca set plc_tag_server = 'OUTRO.SERVIDOR'");
    abrirTela(3);
    ASSERT_TRUE(aguardar([&] { return !presenter->messages().empty(); }));
    EXPECT_EQ(presenter->messages().front().request.text, ErrosEstacao::ERROR_9995);
    EXPECT_TRUE(plc.addedItems().isEmpty());
}

} // namespace
