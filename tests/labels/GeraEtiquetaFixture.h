#pragma once

#include "CaixaDemo.h"
#include "LabelsFixture.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "tools/zpl_printer/ZplPrinterSimulator.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <sys/stat.h>

// Label jobs on the demo plant, printing template layout 1 to a loopback ZPL printer.
class GeraEtiquetaFixture : public LabelsFixture
{
protected:
    GeraEtiquetaFixture() { EXPECT_TRUE(impressora.start()) << impressora.errorString().toStdString(); }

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

    // The job's status texts on a status bar, as a screen would show them.
    static std::function<void(const QString&)> mostrarEm(QStatusBar& barra)
    {
        return [&barra](const QString& texto) {
            if (texto.isEmpty())
                barra.clearMessage();
            else
                barra.showMessage(texto);
        };
    }

    static std::shared_ptr<TConclusaoEtiqueta> iniciar(const TEtiqueta& etq)
    {
        auto conclusao = std::make_shared<TConclusaoEtiqueta>();
        TGeraEtiquetaTesteira::CriarEtq(etq, false, conclusao);
        return conclusao;
    }

    // Starts the job and waits for its end.
    static bool executar(const TEtiqueta& etq)
    {
        const auto conclusao = iniciar(etq);
        return aguardar([&] { return conclusao->Terminado(); });
    }

    // Starts a port job printing to a named pipe nobody reads yet, so that it holds the print lock
    // until the test opens the pipe (pipe()); returns once it holds the lock and waits for the pipe.
    std::shared_ptr<TConclusaoEtiqueta> iniciarBloqueada(int quantidade, const QString& numeroCaixa)
    {
        const QString fifo = pipe();
        EXPECT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        TEtiqueta bloqueada = etiquetaImpressao(quantidade, numeroCaixa);
        bloqueada.portaImpressora = fifo;
        bloqueada.showStatus = mostrarEm(status);
        auto conclusao = iniciar(bloqueada);
        const QString primeiroStatus = QStringLiteral("Etiquetas : 1 de %1").arg(quantidade);
        EXPECT_TRUE(
            aguardar([&] { return status.currentMessage() == primeiroStatus && aguardaLeitorPipe(); }));
        return conclusao;
    }

    // Whether a thread of this process waits in the open of a pipe for its reader (the kernel
    // names that wait "wait_for_partner"): the job is past its start, printing its first label.
    static bool aguardaLeitorPipe()
    {
        const QDir tarefas(QStringLiteral("/proc/self/task"));
        for (const QString& tarefa : tarefas.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile espera(tarefas.filePath(tarefa + QStringLiteral("/wchan")));
            if (espera.open(QIODevice::ReadOnly) && espera.readAll().trimmed() == "wait_for_partner")
                return true;
        }
        return false;
    }

    QString pipe() const { return pasta.filePath(QStringLiteral("impressora")); }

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
    QTemporaryDir pasta;
    QStatusBar status;
};
