#include "TorfresmaFixture.h"
#include "runtime/Windows1252.h"
#include "station/TThreadLeitura.h"

#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace {

using EsperaEtiqueta = TThreadLeitura::EsperaEtiqueta;

class TorfresmaEsperaEtiqueta : public TorfresmaStation, public ::testing::WithParamInterface<EsperaEtiqueta>
{
protected:
    ~TorfresmaEsperaEtiqueta() override { TThreadLeitura::SetEsperaEtiqueta(EsperaEtiqueta::Conclusao); }
};

// Either wait answers the conveyor only once the box's label went to the printer: the printer is a
// named pipe that nobody reads at first, so the label job cannot hand its label over; no reply
// comes until the pipe is read, and then the label is there.
TEST_P(TorfresmaEsperaEtiqueta, producedBox_isAnsweredOnlyOnceItsLabelWentToThePrinter)
{
    TThreadLeitura::SetEsperaEtiqueta(GetParam());
    QTemporaryDir pasta;
    const QString fifo = pasta.filePath(QStringLiteral("impressora"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    exec(QStringLiteral("update vorma_pcp.parametro_balanca set porta_impressora_1 = '%1'").arg(fifo));
    abrirTela(1);
    conectarEsteira();

    enviar(caixa(103, 1001, 20800));
    aguardar([] { return false; }, 500);
    EXPECT_TRUE(esteira.readAll().isEmpty()) << "answered before the label went to the printer";

    QFile leitor(fifo);
    ASSERT_TRUE(leitor.open(QIODevice::ReadOnly));
    const QByteArray ok = ParaWindows1252(QStringLiteral("200: Transação OK"));
    EXPECT_EQ(aguardarResposta(ok), ok);
    const QByteArray etiqueta = leitor.readAll();
    EXPECT_TRUE(etiqueta.contains("^XA") && etiqueta.contains("^XZ")) << etiqueta.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Esperas, TorfresmaEsperaEtiqueta,
                         ::testing::Values(EsperaEtiqueta::Conclusao, EsperaEtiqueta::Sondagem100ms));

} // namespace
