// The reading thread's turn through a link of the test's own: no sockets, only the messages, the
// connections they came from and the replies.
#include "LinkFalso.h"
#include "TorfresmaFixture.h"
#include "station/TThreadLeitura.h"

namespace {

class TurnoComLinkFalso : public TorfresmaStation
{
protected:
    TurnoComLinkFalso()
    {
        TThreadLeitura::SetFabricaLinkEsteira([this](TipoEsteira) {
            auto link = std::make_unique<LinkFalso>();
            falso = link.get();
            return link;
        });
    }
    ~TurnoComLinkFalso() override { TThreadLeitura::SetFabricaLinkEsteira({}); }

    // The replies once there are this many.
    QList<QPair<quint64, QString>> respostas(qsizetype quantas)
    {
        aguardar([&] { return falso->respostas.size() >= quantas; });
        return falso->respostas;
    }

    LinkFalso* falso = nullptr;
};

// Each message is answered once, on the connection it came from; the last message sent again is
// answered again without a turn; a message whose connection sends it after another one is a new
// turn (here refused: its box exists).
TEST_F(TurnoComLinkFalso, everyMessageIsAnsweredOnceOnItsOwnConnection)
{
    abrirTela(1);
    ASSERT_TRUE(falso);
    const QString ok = QStringLiteral("200: Transação OK");
    const QString caixa103 = caixa(103, 1001, 20800);
    const QString caixa104 = caixa(104, 1001, 20800);

    falso->Entregar(caixa103, 7);
    falso->Entregar(caixa103, 7);
    falso->Entregar(caixa104, 8);
    const auto esperadas = QList<QPair<quint64, QString>>{{7, ok}, {7, ok}, {8, ok}};
    EXPECT_EQ(respostas(3), esperadas);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vorma_pcp.lote_entrada")).toInt(), 2);

    falso->Entregar(caixa103, 9);
    const auto todas = respostas(4);
    ASSERT_EQ(todas.size(), 4);
    EXPECT_EQ(todas.back().first, 9u);
    EXPECT_TRUE(todas.back().second.startsWith(QStringLiteral("400: ERROR_0005")))
        << todas.back().second.toStdString();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vorma_pcp.lote_entrada")).toInt(), 2);
}

} // namespace
