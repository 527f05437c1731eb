/*
 * Loads the settings of a station's scale and reader with CarregarParametrizacaoPeriferico and
 * compares them with rows of the demo database. The arguments are the company, the station and the
 * item, where item 0 asks for the default one. The first tests cover the default item, a listed
 * item, an unknown station, a station without items and two defaults at once. The parameterized
 * test then writes one column of the extra station row at a time, loads the station again and
 * compares the field that the column feeds.
 */
#include "devices/Rotinas.h"
#include "tests/support/DemoPlantFixture.h"

#include <functional>

namespace {

// The demo plant has DEMO-STATION (row 1) with the serial default scale item 1 and the network
// item 2. A second station row without items is added for the text mapping cases.
class ParametrizacaoPerifericoTest : public DemoPlantFixture
{
protected:
    // The values differ from those of DEMO-STATION (4800 against 9600, 1.5 stop bits against 1),
    // so settings taken from the wrong station would show. The tests find the row by its id 7.
    void criarEstacaoSemItens()
    {
        exec(QStringLiteral("INSERT INTO vorma_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, "
                            "estacao, balanca, porta, "
                            "bits_parada, bits_segundos, paridade, controle_fluxo, caracter_estab, sleep, "
                            "inicio_string, fim_string) "
                            "VALUES (7, 1, 'SEM-ITENS', 'Balanca da estacao', 'com4', 1.5, 4800, 'PAR', "
                            "'HARDWARE', 'E', 300, 2, 3)"));
    }
};

TEST_F(ParametrizacaoPerifericoTest, defaultItemOfTheDemoStationIsTheSerialScale)
{
    // Item 0 names no item, so the station's default is taken, here item 1.
    const auto p = CarregarParametrizacaoPeriferico(1, QStringLiteral("DEMO-STATION"), 0);
    EXPECT_TRUE(p.Parametrizado);
    EXPECT_EQ(p.id_parametro_balanca_item.toDouble(), 1.0);
    EXPECT_EQ(p.id_parametro_balanca.toDouble(), 1.0);
    EXPECT_EQ(p.balancaComunicacao, QStringLiteral("S"));
    // a device path keeps its case; the scale model's name wins over the station's text
    EXPECT_EQ(p.PortaComunicacao, QStringLiteral("/tmp/vorma-demo/balanca"));
    EXPECT_EQ(p.Balanca, QStringLiteral("PRIX 3 FIT"));
    EXPECT_EQ(p.TipoRotinaBalanca, QStringLiteral("G"));
    EXPECT_EQ(p.BitsSegundos, 9600);
    EXPECT_EQ(p.BitsDados, 8);
    EXPECT_EQ(p.BitsParada, 1.0);
    EXPECT_EQ(p.Paridade, ppNenhum);
    EXPECT_EQ(p.CaracterInicio, 2);
    EXPECT_EQ(p.CaracterFim, 3);
    EXPECT_EQ(p.TamanhoBuffer, 8);
    EXPECT_EQ(p.StringFimLeitor, QStringLiteral("\r"));
    EXPECT_EQ(p.PortaComunicacaoLeitor, QStringLiteral("/tmp/vorma-demo/leitor"));
}

TEST_F(ParametrizacaoPerifericoTest, listedNetworkItemCarriesItsAddress)
{
    // Item 2 is asked for by its id, so it is loaded although it is not the default.
    const auto p = CarregarParametrizacaoPeriferico(1, QStringLiteral("DEMO-STATION"), 2);
    EXPECT_TRUE(p.Parametrizado);
    EXPECT_EQ(p.id_parametro_balanca_item.toDouble(), 2.0);
    EXPECT_EQ(p.balancaComunicacao, QStringLiteral("I"));
    EXPECT_EQ(p.balancaIP, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(p.balancaIpPorta, 9301);
    EXPECT_EQ(p.Balanca, QStringLiteral("ID-M 150"));
}

TEST_F(ParametrizacaoPerifericoTest, unknownStationComesBackUnparametrizedWithItsInitialValues)
{
    const auto p = CarregarParametrizacaoPeriferico(1, QStringLiteral("OUTRA"), 0);
    // Parametrizado is what tells a caller that nothing was found; the other fields still hold
    // usable starting values.
    EXPECT_FALSE(p.Parametrizado);
    EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 1);
    EXPECT_EQ(p.UtilizaEstabilizacaoBalancao, 1);
    EXPECT_TRUE(p.PortaComunicacao.isEmpty());
    EXPECT_EQ(p.Paridade, ppNenhum);
    EXPECT_EQ(p.id_parametro_balanca_item, QVariant(0));
    // An unknown station is reported through the flag alone, without a message to the user.
    EXPECT_TRUE(mensagens().empty());
}

TEST_F(ParametrizacaoPerifericoTest, stationRowWithoutItemsLoadsTheStationValues)
{
    criarEstacaoSemItens();
    const auto p = CarregarParametrizacaoPeriferico(1, QStringLiteral("SEM-ITENS"), 0);
    EXPECT_TRUE(p.Parametrizado);
    EXPECT_EQ(p.TipoRotinaBalanca, QStringLiteral("G"));
    EXPECT_EQ(p.TamanhoBuffer, 0);
    // Without an item its id is 0, while the station's own id is still filled in.
    EXPECT_EQ(p.id_parametro_balanca_item.toDouble(), 0.0);
    EXPECT_EQ(p.id_parametro_balanca.toDouble(), 7.0);
    // Stored as "com4": a COM name is put in capitals, unlike the device path of the demo station.
    EXPECT_EQ(p.PortaComunicacao, QStringLiteral("COM4"));
    EXPECT_EQ(p.BitsParada, 1.5);
    EXPECT_EQ(p.BitsSegundos, 4800);
    EXPECT_EQ(p.Paridade, ppPar);
    EXPECT_EQ(p.ControleFluxo, cfHardware);
    EXPECT_EQ(p.TempoEspera, 300);
    EXPECT_TRUE(p.balancaComunicacao.isEmpty());
    // a listed item of another station is not found under this one
    EXPECT_FALSE(CarregarParametrizacaoPeriferico(1, QStringLiteral("SEM-ITENS"), 1).Parametrizado);
}

TEST_F(ParametrizacaoPerifericoTest, twoDefaultItemsGiveTheFirstRowOfTheDatabase)
{
    // PADRAO is Null here, which NVL(PBI.PADRAO,1) turns into 1, so item 3 is a default next to
    // item 1.
    exec(QStringLiteral(
        "INSERT INTO vorma_pcp.parametro_balanca_item (id_parametro_balanca_item, "
        "id_parametro_balanca, id_balanca, padrao, comunicacao, porta) VALUES (3, 1, 3, NULL, 'S', 'COM9')"));
    TQuery primeira;
    // The query has no ORDER BY, so which default comes first is up to the database. The test asks
    // it instead of assuming an order, and the joins and conditions have to stay in step with
    // those of the loader for the answer to be the same.
    primeira.SQL().Add(QStringLiteral(
        "SELECT PBI.ID_PARAMETRO_BALANCA_ITEM FROM VORMA_PCP.PARAMETRO_BALANCA P, "
        "VORMA_PCP.PARAMETRO_BALANCA_ITEM PBI, "
        "VORMA_PCP.BALANCA B WHERE PBI.ID_BALANCA = B.ID_BALANCA(+) AND P.ID_PARAMETRO_BALANCA = "
        "PBI.ID_PARAMETRO_BALANCA(+) AND P.ESTACAO = 'DEMO-STATION' AND P.CODIGO_EMPRESA = 1 AND "
        "NVL(PBI.PADRAO,1) = 1"));
    primeira.Open();
    // Items 1 and 3. With a single row the test would prove nothing about the choice.
    ASSERT_EQ(primeira.RecordCount(), 2);
    const double esperado = primeira.Fields(0).AsFloat();

    const auto p = CarregarParametrizacaoPeriferico(1, QStringLiteral("DEMO-STATION"), 0);
    EXPECT_EQ(p.id_parametro_balanca_item.toDouble(), esperado);
    // The port must come from the same item as the id, not from the other default.
    EXPECT_EQ(p.PortaComunicacao,
              esperado == 3.0 ? QStringLiteral("COM9") : QStringLiteral("/tmp/vorma-demo/balanca"));
}

// campo turns the loaded field into text, so that enum and string fields can share one table and
// one comparison.
struct CasoTexto
{
    const char* coluna;
    const char* valor; // nullptr: Null
    std::function<QString(const TParametrizacaoPeriferico&)> campo;
    QString esperado;
};

QString paridade(TParidadePeriferico valor)
{
    // Indexed by the enum's value: the names must follow the order of the enum, and a new value
    // needs a name here or the access runs past the end.
    static const char* const nomes[] = {"ppNenhum", "ppPar", "ppImpar", "ppMarca", "ppEspaco"};
    return QLatin1String(nomes[valor]);
}

QString fluxo(TControleFluxo valor)
{
    // The same rule applies: one name for each value, in the enum's order.
    static const char* const nomes[] = {"cfNenhum", "cfHardware", "cfSoftware"};
    return QLatin1String(nomes[valor]);
}

// WithParamInterface adds GetParam to a fixture that does not take parameters itself.
class TextoDaColunaTest : public ParametrizacaoPerifericoTest, public ::testing::WithParamInterface<CasoTexto>
{
};

TEST_P(TextoDaColunaTest, mapsTheStationColumn)
{
    // Must run before the UPDATE, which would otherwise change no row and leave the station
    // unknown.
    criarEstacaoSemItens();
    const CasoTexto& caso = GetParam();
    TQuery update;
    // A column name cannot be a bound parameter, so it is put into the text; the value is bound,
    // which also allows Null.
    update.SQL().Add(
        QStringLiteral("UPDATE vorma_pcp.parametro_balanca SET %1 = :valor WHERE id_parametro_balanca = 7")
            .arg(QLatin1String(caso.coluna)));
    // The source text is UTF-8, which matters for the accent in "ímpar".
    if (caso.valor)
        update.ParamByName(QStringLiteral("valor")).AsString(QString::fromUtf8(caso.valor));
    else
        update.ParamByName(QStringLiteral("valor")).Clear();
    update.ExecSQL();

    const auto p = CarregarParametrizacaoPeriferico(1, QStringLiteral("SEM-ITENS"), 0);
    ASSERT_TRUE(p.Parametrizado);
    EXPECT_EQ(caso.campo(p), caso.esperado) << caso.coluna << " = " << (caso.valor ? caso.valor : "Null");
}

// Letter case does not matter for parity and flow control, but the accent does: "ímpar" gives
// ppImpar, while "IMPAR" ends up at ppEspaco just like Null. An unmatched flow control such as
// "XONXOFF" gives cfNenhum. Port names change to capitals when COM is followed by a number, so
// "Com12" becomes "COM12", while "ttyUSB0" and "compartilhada", which merely begins with com, stay
// as they are. Of the stability text "ST" the first character is kept.
INSTANTIATE_TEST_SUITE_P(
    Mapeamento, TextoDaColunaTest,
    ::testing::Values(
        CasoTexto{"paridade", "ímpar", [](const auto& p) { return paridade(p.Paridade); }, "ppImpar"},
        CasoTexto{"paridade", "IMPAR", [](const auto& p) { return paridade(p.Paridade); }, "ppEspaco"},
        CasoTexto{"paridade", "marca", [](const auto& p) { return paridade(p.Paridade); }, "ppMarca"},
        CasoTexto{"paridade", nullptr, [](const auto& p) { return paridade(p.Paridade); }, "ppEspaco"},
        CasoTexto{"paridade_leitor", "Nenhum", [](const auto& p) { return paridade(p.ParidadeLeitor); },
                  "ppNenhum"},
        CasoTexto{"controle_fluxo", "XONXOFF", [](const auto& p) { return fluxo(p.ControleFluxo); },
                  "cfNenhum"},
        CasoTexto{"controle_fluxo", "software", [](const auto& p) { return fluxo(p.ControleFluxo); },
                  "cfSoftware"},
        CasoTexto{"controle_fluxo_leitor_ph", "Hardware",
                  [](const auto& p) { return fluxo(p.ControleFluxoLeitorPH); }, "cfHardware"},
        CasoTexto{"caracter_estab", "ST", [](const auto& p) { return p.CaracterEstab; }, "S"},
        CasoTexto{"balanca", "toledo prix", [](const auto& p) { return p.Balanca; }, "TOLEDO PRIX"},
        CasoTexto{"porta_leitor", "com2", [](const auto& p) { return p.PortaComunicacaoLeitor; }, "COM2"},
        CasoTexto{"porta", "Com12", [](const auto& p) { return p.PortaComunicacao; }, "COM12"},
        CasoTexto{"porta", "ttyUSB0", [](const auto& p) { return p.PortaComunicacao; }, "ttyUSB0"},
        CasoTexto{"porta_leitor", "ttyACM1", [](const auto& p) { return p.PortaComunicacaoLeitor; },
                  "ttyACM1"},
        CasoTexto{"equip_clas_porta", "balanca_linha",
                  [](const auto& p) { return p.EquipClasPortaComunicacao; }, "balanca_linha"},
        CasoTexto{"porta_leitor", "compartilhada", [](const auto& p) { return p.PortaComunicacaoLeitor; },
                  "compartilhada"},
        CasoTexto{"string_inicio_leitor", "ab", [](const auto& p) { return p.StringInicioLeitor; }, "ab"}));

} // namespace
