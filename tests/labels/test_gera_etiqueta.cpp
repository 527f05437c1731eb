#include "GeraEtiquetaFixture.h"

namespace {

using GeraEtiqueta = GeraEtiquetaFixture;

TEST_F(GeraEtiqueta, firstLabelKeepsTheGivenNumberAndTheOthersDrawNewOnes)
{
    struct Caso
    {
        QString numeroCaixa;
        int quantidade;
        QStringList impressos;
    };
    // The box-number sequence of a fresh plant starts at 1.
    const std::vector<Caso> casos = {
        {QStringLiteral("X1"), 3, {QStringLiteral("X1"), QStringLiteral("00000001"), QStringLiteral("00000002")}},
        {QStringLiteral("isento"), 2, {QStringLiteral("isento"), QStringLiteral("isento")}},
        {QString(), 0, {QStringLiteral("00000003")}},
    };
    int total = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.numeroCaixa.toStdString());
        const auto conclusao = iniciar(etiquetaImpressao(caso.quantidade, caso.numeroCaixa));
        ASSERT_TRUE(aguardar([&] { return conclusao->Terminado(); }));
        EXPECT_FALSE(conclusao->Falhou());
        total += int(caso.impressos.size());
        ASSERT_TRUE(impressora.waitForJobs(total, 5000));
        EXPECT_EQ(numerosImpressos().mid(total - int(caso.impressos.size())), caso.impressos);
    }
    EXPECT_TRUE(mensagens().empty());
}

// A missing layout ends the run with its message; the end is still signalled and the print lock
// released, so the next port job prints.
TEST_F(GeraEtiqueta, missingLayoutEndsTheRunAndReleasesTheLock)
{
    TEtiqueta semLayout = etiquetaImpressao(3, QStringLiteral("X1"));
    semLayout.idLayoutImpressao = 99;
    const auto primeira = iniciar(semLayout);
    ASSERT_TRUE(aguardar([&] { return primeira->Terminado(); }));
    EXPECT_TRUE(primeira->Falhou());
    ASSERT_EQ(mensagens(), std::vector<QString>{QStringLiteral("Verifique a existência do Layout Informado(99)!")});
    EXPECT_EQ(texto("select max(value) from erp_sequence where name = 'vorma_pcp.sq_numero_caixa'"),
              QStringLiteral("0"))
        << "the labels after the failing one were not made";

    const auto segunda = iniciar(etiquetaImpressao(1, QStringLiteral("X2")));
    ASSERT_TRUE(aguardar([&] { return segunda->Terminado(); }));
    ASSERT_TRUE(impressora.waitForJobs(1, 5000));
    EXPECT_EQ(numerosImpressos(), QStringList{QStringLiteral("X2")});
}

// Port jobs take turns on the process's print lock; a spooler job does not wait for it. The first
// job holds the lock until the test reads its pipe; the others start once it holds it.
TEST_F(GeraEtiqueta, portJobsTakeTurnsWhileASpoolJobRunsAtOnce)
{
    const auto primeira = iniciarBloqueada(1, QStringLiteral("P1"));
    const auto segunda = iniciar(etiquetaImpressao(1, QStringLiteral("P2")));
    TEtiqueta spool = etiquetaImpressao(1, QStringLiteral("S1"));
    spool.usaSpoolImpressora = true;
    const auto terceira = iniciar(spool);

    ASSERT_TRUE(aguardar([&] { return terceira->Terminado(); }));
    ASSERT_TRUE(impressora.waitForJobs(1, 5000));
    EXPECT_EQ(numerosImpressos(), QStringList{QStringLiteral("S1")});
    aguardar([] { return false; }, 300);
    EXPECT_FALSE(primeira->Terminado());
    EXPECT_FALSE(segunda->Terminado()) << "the second port job ran while the first held the lock";

    QFile leitor(pipe());
    ASSERT_TRUE(leitor.open(QIODevice::ReadOnly));
    ASSERT_TRUE(aguardar([&] { return primeira->Terminado() && segunda->Terminado(); }));
    EXPECT_TRUE(leitor.readAll().contains("^FDP1^FS"));
    ASSERT_TRUE(impressora.waitForJobs(2, 5000));
    EXPECT_EQ(numerosImpressos(), (QStringList{QStringLiteral("S1"), QStringLiteral("P2")}));
    EXPECT_TRUE(mensagens().empty());
}

} // namespace
