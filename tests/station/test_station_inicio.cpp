// A configuration error of the station's start leaves the screen stopped, with its log row.
#include "AsuanFixture.h"
#include "station/ErrosEstacao.h"
#include "station/TModeloLogCiclo.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Declared ahead because the two types need each other: FalhaDeInicio stores a function that takes
// the fixture, and the fixture is parameterised with FalhaDeInicio.
class InicioComFalha;

// One faulty configuration and what the operator and the log must show for it. preparar breaks a
// single thing on a database and a PLC that are otherwise good, so the message can be traced to
// that one cause.
struct FalhaDeInicio
{
    const char* nome;
    int linha;
    std::function<void(InicioComFalha&)> preparar;
    QString mensagem; // the log row's text
    bool advertencia; // the operator is warned too
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case's name when it
// reports a parameter, where it would otherwise dump the bytes of the struct.
void PrintTo(const FalhaDeInicio& falha, std::ostream* saida)
{
    *saida << falha.nome;
}

const QString PortaNaoParametrizada =
    QStringLiteral("Porta de comunicação da esteira automatizada (port_automatizacao) não parametrizada na "
                   "linha de produção.");

// The helpers are public because the lambdas of the case table call them from outside the class.
class InicioComFalha : public AsuanStation, public ::testing::WithParamInterface<FalhaDeInicio>
{
public:
    void sql(const char* texto) { exec(QString::fromUtf8(texto)); }
    // Only the parameters that contain the client library's directory change; the other ones keep
    // their values, so the start fails on the library and not on the rest of the connection.
    void semBiblioteca()
    {
        QStringList params = database.Params();
        params.replaceInStrings(QStringLiteral(WTCLIENT_DIR), QStringLiteral("/nonexistent"));
        database.SetParams(params);
    }
    void pararPlc() { plc.stop(); }
};

TEST_P(InicioComFalha, leavesTheScreenStoppedWithItsLogRow)
{
    const FalhaDeInicio& falha = GetParam();
    // Runs before the screen exists, so that the start already meets the broken configuration.
    falha.preparar(*this);
    tela = TF_ProducaoAutomatizada::Create();
    tela->show();
    ASSERT_TRUE(tela->SelecionarLinha(falha.linha));

    EXPECT_FALSE(tela->Iniciar());
    EXPECT_FALSE(tela->Executando());
    EXPECT_EQ(tela->btnInicio->text(), QStringLiteral("Iniciar"));
    EXPECT_TRUE(tela->btnInicio->isEnabled());
    EXPECT_EQ(tela->edtprogresso->text(), QStringLiteral("Parado"));
    EXPECT_EQ(tela->ThreadAtual(), nullptr);
    // The whole table is counted first: a row written twice, or under another line, would escape
    // the query by line that follows.
    EXPECT_EQ(texto("select count(*) from vorma_pcp.producao_automatica"), QStringLiteral("1"));
    EXPECT_EQ(
        texto(QStringLiteral(
                  "select mensagem_erro from vorma_pcp.producao_automatica where id_linha_producao = %1")
                  .arg(falha.linha)),
        falha.mensagem);
    EXPECT_EQ(tela->modeloGrid->rowCount(), 1) << "the row is on the screen's grid";
    // The operator's messages are compared as a whole list, so a warning that appears twice, or
    // one in a case that should only log, fails too.
    EXPECT_EQ(mensagens(), falha.advertencia ? std::vector<QString>{falha.mensagem} : std::vector<QString>{});
    // Polled, since the PLC's side may notice a closed link only after Iniciar has returned. The
    // condition also holds for the cases that never reach the PLC.
    EXPECT_TRUE(aguardar([&] { return plc.connections() == 0; })) << "the PLC link was left open";
}

INSTANTIATE_TEST_SUITE_P(
    Configuracao, InicioComFalha,
    ::testing::Values(
        FalhaDeInicio{"opcLibraryMissing", 3, [](InicioComFalha& t) { t.semBiblioteca(); },
                      ErrosEstacao::ERROR_9994, false},
        FalhaDeInicio{"unknownOpcServer", 3,
                      [](InicioComFalha& t) {
                          t.sql("update vorma_pcp.parametro_balanca set plc_tag_server = 'OUTRO.SERVIDOR'");
                      },
                      ErrosEstacao::ERROR_9995, true},
        FalhaDeInicio{"plcDown", 3, [](InicioComFalha& t) { t.pararPlc(); }, ErrosEstacao::ERROR_9995, true},
        FalhaDeInicio{"unknownDataItems", 3,
                      [](InicioComFalha& t) {
                          t.sql("update vorma_pcp.parametro_balanca set plc_tag_read_item1 = 'Outro.Dados'");
                      },
                      ErrosEstacao::ERROR_9993, false},
        FalhaDeInicio{
            "conveyorPortZero", 1,
            [](InicioComFalha& t) {
                t.sql(
                    "update vorma_pcp.linha_producao set port_automatizacao = 0 where id_linha_producao = 1");
            },
            PortaNaoParametrizada, true},
        FalhaDeInicio{"conveyorPortNull", 1,
                      [](InicioComFalha& t) {
                          t.sql("update vorma_pcp.linha_producao set port_automatizacao = null where "
                                "id_linha_producao = 1");
                      },
                      PortaNaoParametrizada, true}),
    [](const ::testing::TestParamInfo<FalhaDeInicio>& info) { return std::string(info.param.nome); });

} // namespace
