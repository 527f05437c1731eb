#include "CaixaDemo.h"
#include "LabelsFixture.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "tools/zpl_printer/ZplPrinterSimulator.h"

#include <QFile>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace {

// Label jobs on the demo plant, printing template layout 1 to a loopback ZPL printer.
class GeraEtiqueta : public LabelsFixture
{
protected:
    GeraEtiqueta() { EXPECT_TRUE(impressora.start()) << impressora.errorString().toStdString(); }

    // A print-only job for the demo box.
    TEtiqueta etiquetaImpressao(int quantidade, const QString& numeroCaixa) const
    {
        TEtiqueta etq = CaixaDemo();
        etq.imprimeTesteira = true;
        etq.qtdEtiquetas = quantidade;
        etq.numeroCaixa = numeroCaixa;
        etq.idLayoutImpressao = 1;
        etq.portaImpressora = QStringLiteral("tcp://127.0.0.1:%1").arg(impressora.port());
        return etq;
    }

    static std::shared_ptr<TConclusaoEtiqueta> iniciar(const TEtiqueta& etq)
    {
        auto conclusao = std::make_shared<TConclusaoEtiqueta>();
        TGeraEtiquetaTesteira::CriarEtq(etq, false, conclusao);
        return conclusao;
    }

    // The box number printed under the bar code of each label received.
    QStringList numerosImpressos() const
    {
        QStringList numeros;
        static const QRegularExpression codigoBarras(QStringLiteral("\\^BCN[^\\^]*\\^FD([^\\^]*)\\^FS"));
        for (const QByteArray& job : impressora.jobs())
            numeros << codigoBarras.match(QString::fromUtf8(job)).captured(1);
        return numeros;
    }

    ZplPrinterSimulator impressora;
};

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
// job prints to a named pipe nobody reads yet, so it holds the lock until the test reads it; the
// others start once its status shows that it holds the lock.
TEST_F(GeraEtiqueta, portJobsTakeTurnsWhileASpoolJobRunsAtOnce)
{
    QTemporaryDir pasta;
    const QString fifo = pasta.filePath(QStringLiteral("impressora"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    TEtiqueta bloqueada = etiquetaImpressao(1, QStringLiteral("P1"));
    bloqueada.portaImpressora = fifo;
    // The job shows its first status once it holds the lock.
    QStatusBar status;
    bloqueada.BarraStatus = &status;
    const auto primeira = iniciar(bloqueada);
    ASSERT_TRUE(aguardar([&] { return status.currentMessage() == QStringLiteral("Etiquetas : 1 de 1"); }));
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

    QFile leitor(fifo);
    ASSERT_TRUE(leitor.open(QIODevice::ReadOnly));
    ASSERT_TRUE(aguardar([&] { return primeira->Terminado() && segunda->Terminado(); }));
    EXPECT_TRUE(leitor.readAll().contains("^FDP1^FS"));
    ASSERT_TRUE(impressora.waitForJobs(2, 5000));
    EXPECT_EQ(numerosImpressos(), (QStringList{QStringLiteral("S1"), QStringLiteral("P2")}));
    EXPECT_TRUE(mensagens().empty());
}

} // namespace
