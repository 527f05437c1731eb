/*
 * Sends label data to a printer port, either a text held in memory or a finished print file. Both
 * routines resolve the port name first, hand a generic port to the spooler as a RAW job, and
 * otherwise create an output, open it, write once and close it. They differ in how failure is
 * told: ImprimirPorta throws one fixed exception, while ImprimirArquivoPorta reports through the
 * job state and returns its disparaSomErro. Technical details go to the log only.
 */
#include "labels/Porta.h"

#include "labels/MapaPortas.h"
#include "labels/Spool.h"
#include "labels/TSaidaImpressora.h"
#include "runtime/DelphiStrings.h"
#include "runtime/Windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcImpressao)

namespace {

const QByteArray quebraLinha = QByteArrayLiteral("\r\n");

void portaInvalida(const QString& porta, const TPortaImpressora& destino)
{
    qCWarning(lcImpressao).noquote() << "printer port" << porta << "not opened:" << destino.motivo;
}

// Every report of the print-file routine is in font size 20.
void reportar(TEstadoEtiqueta& mensagem, const QString& texto)
{
    qCWarning(lcImpressao).noquote() << texto;
    ReportarMensagem(mensagem, texto, 20);
}

QString textoPortaInacessivel(const QString& porta)
{
    return QStringLiteral("Problemas ao abrir conexão com a porta ") + porta +
           QStringLiteral(" da impressora !");
}

} // namespace

void ImprimirPorta(const QString& texto, const QString& Porta)
{
    if (Trim(texto).isEmpty())
        return;
    // Built before the work starts, so that every failure below leaves with the same type and
    // text, whatever its cause.
    const EPortaImpressora falha(textoPortaInacessivel(Porta));
    try {
        const TPortaImpressora destino = ResolverPortaImpressora(Porta, false);
        if (destino.forma == TFormaPorta::Generica) {
            if (ImprimirSpoolRaw(QStringLiteral("Generic"), texto.toUtf8()) != TEnvioSpool::Enviado)
                throw falha;
            return;
        }
        const auto saida = CriarSaidaImpressora(destino);
        if (!saida) {
            portaInvalida(Porta, destino);
            throw falha;
        }
        if (!saida->Abrir()) {
            qCWarning(lcImpressao).noquote() << saida->erro;
            throw falha;
        }
        // Closed also when the write failed.
        const bool escrito = saida->Escrever(texto.toUtf8() + quebraLinha);
        // Closing comes before the results are tested, and its own failure counts too: data
        // accepted by the write may still be lost at the close.
        const bool fechado = saida->Fechar();
        if (!escrito || !fechado) {
            qCWarning(lcImpressao).noquote() << saida->erro;
            throw falha;
        }
    } catch (...) {
        // Also turns exceptions from the calls above into EPortaImpressora, the type that callers
        // catch to recognise a printer outage.
        throw falha;
    }
}

bool ImprimirArquivoPorta(const QString& arquivo, const QString& Porta, TEstadoEtiqueta& mensagem)
{
    // Cleared first because the flag doubles as the return value; one left from an earlier label
    // would make this one look failed.
    mensagem.disparaSomErro = false;
    if (!QFileInfo(arquivo).isFile()) {
        mensagem.disparaSomErro = true;
        return true;
    }

    const QString nomeCitado = QLatin1Char('"') + arquivo + QStringLiteral("\"!");
    QByteArray texto;
    QFile entrada(arquivo);
    if (!entrada.open(QIODevice::ReadOnly)) {
        reportar(mensagem, QStringLiteral("Problemas ao acessar o arquivo de impressão ") + nomeCitado);
    } else {
        // Lines joined without their breaks; what was read before a failure is still printed.
        while (!entrada.atEnd()) {
            // An empty result alone is no proof of failure, so the file's error is checked as
            // well. A blank line still holds its break here and adds nothing once that is cut.
            QByteArray linha = entrada.readLine();
            if (linha.isEmpty() && entrada.error() != QFileDevice::NoError) {
                reportar(mensagem, QStringLiteral("Problemas ao ler o arquivo de impressão ") + nomeCitado);
                break;
            }
            while (linha.endsWith('\n') || linha.endsWith('\r'))
                linha.chop(1);
            // For example, the lines "^XA" and "^XZ" become "^XA^XZ", and a single CR LF follows
            // when they are written to a port.
            texto.append(linha);
        }
    }
    // Reached with no text after a failed open, which has set the flag, or with an empty file,
    // which returns false and so counts as sent.
    if (texto.isEmpty())
        return mensagem.disparaSomErro;

    const TPortaImpressora destino = ResolverPortaImpressora(Porta, true);
    // The print file's bytes go to the spooler and the ports as they are (Windows-1252, as written).
    if (destino.forma == TFormaPorta::Generica) {
        switch (ImprimirSpoolRaw(Porta, texto)) {
        case TEnvioSpool::Enviado:
            break;
        case TEnvioSpool::NaoAberto:
            reportar(mensagem, QStringLiteral("Problemas ao abrir a porta ") + Porta +
                                   QStringLiteral(" da impressora !"));
            break;
        case TEnvioSpool::NaoEscrito:
            reportar(mensagem, QStringLiteral("Problemas ao enviar dados para a impressora !"));
            break;
        case TEnvioSpool::NaoEncerrado:
            reportar(mensagem, QStringLiteral("Problemas ao fechar a conexão com a impressora !"));
            break;
        }
        return mensagem.disparaSomErro;
    }
    // The canvas draws text, which it takes in UTF-8.
    if (destino.forma == TFormaPorta::Canvas)
        texto = DeWindows1252(texto).toUtf8();
    // The canvas text was converted just above because one Windows-1252 byte can need several in
    // UTF-8: "ç" is E7 there and C3 A7 here.
    const auto saida = CriarSaidaImpressora(destino);
    if (!saida) {
        portaInvalida(Porta, destino);
        qCWarning(lcImpressao).noquote() << textoPortaInacessivel(Porta);
        // Goes through the once-per-outage report instead of reportar, so the log line is written
        // separately above.
        ReportarFalhaImpressora(mensagem, textoPortaInacessivel(Porta), 20);
        return mensagem.disparaSomErro;
    }
    if (!saida->Abrir()) {
        qCWarning(lcImpressao).noquote() << saida->erro;
        reportar(mensagem,
                 QStringLiteral("Problemas ao abrir a porta ") + Porta + QStringLiteral(" da impressora !"));
        return mensagem.disparaSomErro;
    }
    // A failed write does not return early, because the output must still be closed. Fechar stands
    // first in the condition below for the same reason: after "escrito &&" it would be skipped.
    const bool escrito = saida->Escrever(texto + quebraLinha);
    if (!escrito) {
        qCWarning(lcImpressao).noquote() << saida->erro;
        reportar(mensagem, QStringLiteral("Problemas ao enviar dados para a impressora !"));
    }
    // A close that fails after a failed write is the same failure: it is not reported twice.
    if (!saida->Fechar() && escrito) {
        qCWarning(lcImpressao).noquote() << saida->erro;
        reportar(mensagem, QStringLiteral("Problemas ao fechar a conexão com a impressora !"));
    }
    return mensagem.disparaSomErro;
}
