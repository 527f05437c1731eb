/*
 * Sends raw bytes and print files to CUPS queues and keeps the current printer's name for the
 * whole process behind one mutex. A job runs in a fixed order: find the queue, create the job,
 * start its document, write, finish. Each step relies on the one before, so callers stop at the
 * first failure to open. The connection object owns the unfinished job and cancels it on
 * destruction, which lets the early returns below skip any cleanup. The same sequence serves
 * ImprimirSpoolRaw, ImprimirArquivoSpool and the output handed out by CriarSaidaFilaCups.
 */
#include "labels/Spool.h"

#include "runtime/DelphiStrings.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <cups/cups.h>
#include <mutex>

Q_LOGGING_CATEGORY(lcImpressao, "labels.print")

namespace {

std::mutex impressoraMutex;
QString impressoraSelecionada;

// One connection to the CUPS server and at most one job on one queue.
class TTrabalhoCups
{
public:
    // Connects in blocking mode and gives up after 30000 ms. On failure http stays null; the queue
    // lookups check for that, so a dead server shows up as no queues or a queue that cannot be
    // opened.
    TTrabalhoCups()
        : http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr))
    {
    }
    ~TTrabalhoCups()
    {
        // A job that was created but not finished would stay on the queue without its document, so
        // it is cancelled here. This must happen before the connection closes, because the cancel
        // request uses it.
        if (idTrabalho > 0 && !escalonado)
            cupsCancelJob2(http, fila.constData(), idTrabalho, 0);
        if (http)
            httpClose(http);
    }
    TTrabalhoCups(const TTrabalhoCups&) = delete;
    TTrabalhoCups& operator=(const TTrabalhoCups&) = delete;

    // Queue names in CUPS's order (sorted by name), instances left out.
    QStringList Filas()
    {
        QStringList nomes;
        if (!http)
            return nomes;
        cups_dest_t* destinos = nullptr;
        const int quantidade = cupsGetDests2(http, &destinos);
        for (int i = 0; i < quantidade; ++i)
            if (!destinos[i].instance)
                nomes.append(QString::fromUtf8(destinos[i].name));
        // The names were copied into QStrings above, so the CUPS list can be released before
        // returning.
        cupsFreeDests(quantidade, destinos);
        return nomes;
    }

    QString FilaPadrao()
    {
        if (!http)
            return {};
        cups_dest_t* destino = cupsGetNamedDest(http, nullptr, nullptr);
        const QString nome = destino ? QString::fromUtf8(destino->name) : QString();
        cupsFreeDests(destino ? 1 : 0, destino);
        return nome;
    }

    // Checks that the queue exists and remembers its name for the later steps, which all address
    // the job through fila. Must succeed before CriarTrabalho.
    bool AbrirImpressora(const QString& nome)
    {
        if (!http || nome.isEmpty())
            return false;
        cups_dest_t* destino = cupsGetNamedDest(http, nome.toUtf8().constData(), nullptr);
        if (!destino)
            return false;
        cupsFreeDests(1, destino);
        fila = nome.toUtf8();
        return true;
    }

    // CUPS returns 0 when it refuses the job, so idTrabalho stays at the value the destructor
    // reads as nothing to cancel.
    bool CriarTrabalho(const QString& titulo)
    {
        idTrabalho = cupsCreateJob(http, fila.constData(), titulo.toUtf8().constData(), 0, nullptr);
        return idTrabalho > 0;
    }

    // The raw format keeps the CUPS filters from converting the bytes, and the final 1 marks this
    // as the job's last document. HTTP_STATUS_CONTINUE means the server is ready for the data.
    bool IniciarDocumento(const QString& titulo)
    {
        return cupsStartDocument(http, fila.constData(), idTrabalho, titulo.toUtf8().constData(),
                                 CUPS_FORMAT_RAW, 1) == HTTP_STATUS_CONTINUE;
    }

    bool Escrever(const QByteArray& dados)
    {
        return cupsWriteRequestData(http, dados.constData(), static_cast<size_t>(dados.size())) ==
               HTTP_STATUS_CONTINUE;
    }

    // Ends the document; the job then prints.
    bool Escalonar()
    {
        // The IPP success codes run from 0 to 2 (IPP_STATUS_OK_CONFLICTING), so a job accepted
        // with a remark still counts. Setting escalonado also stops the destructor from cancelling
        // the job.
        escalonado = cupsFinishDocument(http, fila.constData()) <= IPP_STATUS_OK_CONFLICTING;
        return escalonado;
    }

    // The last CUPS error, never 0 after a failure.
    static int CodigoErro()
    {
        // A step can fail while CUPS still holds a success status, for example when there is no
        // queue name to look up. Status 0 then becomes IPP_STATUS_ERROR_INTERNAL (1280), since
        // callers read 0 as success.
        const ipp_status_t status = cupsLastError();
        return status > IPP_STATUS_OK_CONFLICTING ? static_cast<int>(status)
                                                  : static_cast<int>(IPP_STATUS_ERROR_INTERNAL);
    }

    static QString TextoErro() { return QString::fromUtf8(cupsLastErrorString()); }

private:
    http_t* http;
    QByteArray fila;
    int idTrabalho = 0;
    bool escalonado = false;
};

// Fits the CUPS job steps to the output interface. The job lives as long as this object, so
// dropping it before a successful Fechar cancels the job.
class TSaidaFilaCups : public TSaidaImpressora
{
public:
    TSaidaFilaCups(const QString& fila, const QString& titulo) : fila(fila), titulo(titulo) {}

    bool Abrir() override
    {
        // The && chain stops at the first failing step, so no job is created on an unknown queue
        // and no document is started without a job.
        const bool aberto = trabalho.AbrirImpressora(fila) && trabalho.CriarTrabalho(titulo) &&
                            trabalho.IniciarDocumento(titulo);
        return resultado(aberto);
    }
    bool Escrever(const QByteArray& dados) override { return resultado(trabalho.Escrever(dados)); }
    bool Fechar() override { return resultado(trabalho.Escalonar()); }

private:
    bool resultado(bool ok)
    {
        // Read straight after the failing call, because libcups keeps just the last error and a
        // later call would replace it.
        if (!ok)
            erro = fila + QStringLiteral(": ") + TTrabalhoCups::TextoErro();
        return ok;
    }

    QString fila;
    QString titulo;
    TTrabalhoCups trabalho;
};

QString codigoTecnico(int codigo)
{
    return QStringLiteral("\r\rCódigo Técnico do Erro => ") + QString::number(codigo);
}

} // namespace

QString ImpressoraAtual()
{
    {
        // The inner block releases the mutex before CUPS is asked for its default, so a slow
        // server does not hold up other threads that read or select the printer.
        std::lock_guard lock(impressoraMutex);
        if (!impressoraSelecionada.isEmpty())
            return impressoraSelecionada;
    }
    return TTrabalhoCups().FilaPadrao();
}

void SelecionarImpressoraAtual(const QString& nome)
{
    std::lock_guard lock(impressoraMutex);
    impressoraSelecionada = nome;
}

std::unique_ptr<TSaidaImpressora> CriarSaidaFilaCups(const QString& fila)
{
    return std::make_unique<TSaidaFilaCups>(fila, QStringLiteral("Spooler Document Name"));
}

TEnvioSpool ImprimirSpoolRaw(const QString& fragmento, const QByteArray& dados)
{
    const QString procurado = AnsiUpperCase(fragmento);
    for (const QString& fila : TTrabalhoCups().Filas())
        if (AnsiUpperCase(fila).contains(procurado)) {
            SelecionarImpressoraAtual(fila);
            break;
        }
    // Without a matching queue this is the printer selected earlier, or the CUPS default.
    const QString impressora = ImpressoraAtual();
    TSaidaFilaCups saida(impressora, QStringLiteral("Spooler Document Name"));
    if (!saida.Abrir()) {
        qCWarning(lcImpressao).noquote()
            << "RAW job not started:" << (impressora.isEmpty() ? QStringLiteral("no printer") : saida.erro);
        return TEnvioSpool::NaoAberto;
    }
    // Whatever the write did, the job is ended.
    const bool escrito = saida.Escrever(dados);
    if (!escrito)
        qCWarning(lcImpressao).noquote() << "RAW job not written:" << saida.erro;
    // A write failure outranks a failed ending in the result: written but not ended gives
    // NaoEncerrado, while not written gives NaoEscrito whether or not the end was accepted.
    if (!saida.Fechar()) {
        qCWarning(lcImpressao).noquote() << "RAW job not ended:" << saida.erro;
        return escrito ? TEnvioSpool::NaoEncerrado : TEnvioSpool::NaoEscrito;
    }
    return escrito ? TEnvioSpool::Enviado : TEnvioSpool::NaoEscrito;
}

namespace {

// Logs the text before showing it, so the log has the entry while the message box still waits for
// the operator.
void reportarSpool(TEstadoEtiqueta& estado, const QString& texto, int tamanhoFonte)
{
    qCWarning(lcImpressao).noquote() << texto;
    ReportarMensagem(estado, texto, tamanhoFonte);
}

} // namespace

int ImprimirArquivoSpool(const QString& arquivo, const QString& impressora, TEstadoEtiqueta& mensagem)
{
    const QString nome = impressora.isEmpty() ? ImpressoraAtual() : impressora;
    const QString titulo = QFileInfo(arquivo).fileName();
    TTrabalhoCups trabalho;

    // Each failure is reported once and ends the routine: the later steps cannot succeed then.
    if (!trabalho.AbrirImpressora(nome)) {
        // Taken before the message is shown, so that no later CUPS call can change the code that
        // is returned.
        const int codigo = TTrabalhoCups::CodigoErro();
        reportarSpool(mensagem, 
            QStringLiteral("Impressora Padrão não localizada !\rCaso não exista impressora Padrão "
                           "Instale uma ou use impressão diretamente para porta da Impressora "
                           "selecionando por exemplo a porta \"LPT1\"!"),
            9);
        return codigo;
    }
    if (!trabalho.CriarTrabalho(titulo)) {
        const int codigo = TTrabalhoCups::CodigoErro();
        reportarSpool(mensagem, QStringLiteral("Problemas ao adicionar a impressão na fila de Impressão!") +
                              codigoTecnico(codigo),
                          9);
        return codigo;
    }
    // The job's document is the print file as it is.
    QFile arquivoImpressao(arquivo);
    int codigo = 0;
    // The job already exists here, so a file that cannot be opened also has to end in a return,
    // where the destructor of trabalho cancels it. That case has no CUPS status of its own and
    // gets IPP_STATUS_ERROR_NOT_FOUND (1030). The file is read whole into memory and sent in one
    // write.
    if (!arquivoImpressao.open(QIODevice::ReadOnly))
        codigo = static_cast<int>(IPP_STATUS_ERROR_NOT_FOUND);
    else if (!trabalho.IniciarDocumento(titulo) || !trabalho.Escrever(arquivoImpressao.readAll()))
        codigo = TTrabalhoCups::CodigoErro();
    if (codigo != 0) {
        qCWarning(lcImpressao) << "print file not transferred:" << arquivo << TTrabalhoCups::TextoErro();
        reportarSpool(mensagem, 
            QStringLiteral("Problemas ao transferir dados da impressão para fila de Impressão!") +
                codigoTecnico(codigo),
            9);
        return codigo;
    }
    if (!trabalho.Escalonar()) {
        const int codigo = TTrabalhoCups::CodigoErro();
        reportarSpool(mensagem, QStringLiteral("Problemas ao escalonar impressão na fila de Impressão!") +
                              codigoTecnico(codigo),
                          9);
        return codigo;
    }
    return 0;
}
