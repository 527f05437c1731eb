#include "labels/TSaidaImpressora.h"

#include "labels/PrazoChamadas.h"
#include "labels/Spool.h"
#include "runtime/ThreadInterruption.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTcpSocket>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Bounds every wait on a network printer.
constexpr int prazoRedeMs = 5000;

// A file, or a device or pipe on the printer's port. Opening, writing and closing together take at
// most prazoRedeMs: a pipe that nobody opens for reading, or a serial line that takes nothing, is a
// failed label after it instead of a label job that waits for ever.
class TSaidaArquivo : public TSaidaImpressora
{
public:
    TSaidaArquivo(const QString& caminho, bool dispositivo) : caminho(caminho), dispositivo(dispositivo) {}
    ~TSaidaArquivo() override
    {
        if (descritor >= 0)
            ::close(descritor);
    }

    bool Abrir() override
    {
        prazo = std::make_unique<TPrazoChamadas>(prazoRedeMs);
        // A device is never created, and a terminal (a serial printer) does not become the
        // process's controlling terminal.
        const int modo = O_WRONLY | O_NOCTTY | O_CLOEXEC | (dispositivo ? 0 : O_CREAT | O_TRUNC);
        const QByteArray nome = QFile::encodeName(caminho);
        while ((descritor = ::open(nome.constData(), modo, 0666)) < 0) {
            if (errno != EINTR)
                return falha(sistema());
            if (prazo->Expirado())
                return falha(QStringLiteral("nobody reads it"));
        }
        return true;
    }
    bool Escrever(const QByteArray& dados) override
    {
        qsizetype escritos = 0;
        while (escritos < dados.size()) {
            const ssize_t n =
                ::write(descritor, dados.constData() + escritos, std::size_t(dados.size() - escritos));
            if (n > 0) {
                escritos += n;
            } else if (n < 0 && errno != EINTR) {
                return falha(sistema());
            } else if (prazo->Expirado()) {
                return falha(QStringLiteral("it takes nothing"));
            }
        }
        return true;
    }
    bool Fechar() override
    {
        // A terminal drains its output as it closes; a line that takes nothing is cut at the deadline.
        const bool fechado = ::close(descritor) == 0 || (errno == EINTR && !prazo->Expirado());
        descritor = -1;
        prazo.reset();
        return fechado || falha(QStringLiteral("it takes nothing"));
    }

private:
    static QString sistema() { return QString::fromLocal8Bit(std::strerror(errno)); }
    bool falha(const QString& motivo)
    {
        erro = caminho + QStringLiteral(": ") + motivo;
        return false;
    }

    QString caminho;
    bool dispositivo;
    int descritor = -1;
    std::unique_ptr<TPrazoChamadas> prazo;
};

class TSaidaRede : public TSaidaImpressora
{
public:
    TSaidaRede(const QString& host, quint16 porta) : host(host), porta(porta) {}

    bool Abrir() override
    {
        socket.connectToHost(host, porta);
        return resultado(aguardar([this](int ms) { return socket.waitForConnected(ms); }));
    }
    bool Escrever(const QByteArray& dados) override
    {
        if (socket.write(dados) != dados.size())
            return resultado(false);
        return resultado(aguardar([this](int ms) {
            while (socket.bytesToWrite() > 0)
                if (!socket.waitForBytesWritten(ms))
                    return false;
            return true;
        }));
    }
    bool Fechar() override
    {
        socket.disconnectFromHost();
        const bool fechado = socket.state() == QAbstractSocket::UnconnectedState ||
                             aguardar([this](int ms) { return socket.waitForDisconnected(ms); });
        if (!fechado)
            socket.abort();
        return resultado(fechado);
    }

private:
    // One of Qt's blocking waits, in steps of 100 ms for at most prazoRedeMs, so that a stop
    // request to the thread ends it; a step that failed otherwise than by its time ends it too.
    template <typename Passo> bool aguardar(Passo passo)
    {
        const QDeadlineTimer prazo(prazoRedeMs);
        for (;;) {
            const int passoMs = int(std::clamp<qint64>(prazo.remainingTime(), 0, 100));
            if (passo(passoMs))
                return true;
            if (ThreadInterruption::CurrentRequested()) {
                interrompido = true;
                return false;
            }
            if (prazo.hasExpired() || socket.error() != QAbstractSocket::SocketTimeoutError ||
                socket.state() == QAbstractSocket::UnconnectedState)
                return false;
        }
    }

    bool resultado(bool ok)
    {
        if (!ok)
            erro = host + QLatin1Char(':') + QString::number(porta) + QStringLiteral(": ") +
                   (interrompido ? QStringLiteral("the station stopped") : socket.errorString());
        return ok;
    }

    bool interrompido = false;

    QString host;
    quint16 porta;
    QTcpSocket socket;
};

// The text is kept until closing, then drawn line by line in a fixed-pitch font on as many
// pages as it needs.
class TSaidaCanvas : public TSaidaImpressora
{
public:
    bool Abrir() override
    {
        // The current printer is looked up when the output is opened; selecting another one later
        // does not redirect this output.
        impressora.setPrinterName(ImpressoraAtual());
        if (!impressora.isValid() || impressora.printerName().isEmpty()) {
            erro = QStringLiteral("no current printer");
            return false;
        }
        return true;
    }
    bool Escrever(const QByteArray& dados) override
    {
        texto.append(dados);
        return true;
    }
    bool Fechar() override
    {
        QPainter painter;
        if (!painter.begin(&impressora)) {
            erro = QStringLiteral("cannot print on ") + impressora.printerName();
            return false;
        }
        painter.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        // Taken from the active painter, so the measures are in the printer's units and match the
        // page height below.
        const QFontMetrics medidas = painter.fontMetrics();
        const int altura = painter.viewport().height();
        // drawText places the baseline at y, so the first line starts one ascent down to keep its
        // top on the page.
        int y = medidas.ascent();
        // The pair "\r\n" comes first in the pattern so that it counts as one break: "A\r\nB"
        // gives two lines, not three.
        const QStringList linhas =
            QString::fromUtf8(texto).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
        for (qsizetype i = 0; i < linhas.size(); ++i) {
            // The break after the last line opens no line of its own.
            if (i == linhas.size() - 1 && linhas[i].isEmpty())
                break;
            // With height 250, ascent 80 and spacing 100, the baselines are 80 and 180; the next,
            // 280, is past the page, so that line starts a new one at 80.
            if (y > altura) {
                impressora.newPage();
                y = medidas.ascent();
            }
            painter.drawText(0, y, linhas[i]);
            y += medidas.lineSpacing();
        }
        return painter.end();
    }

private:
    QPrinter impressora{QPrinter::HighResolution};
    QByteArray texto;
};

} // namespace

std::unique_ptr<TSaidaImpressora> CriarSaidaCanvas()
{
    return std::make_unique<TSaidaCanvas>();
}

std::unique_ptr<TSaidaImpressora> CriarSaidaImpressora(const TPortaImpressora& porta)
{
    // Generica and Invalida have no output and leave through the null return, so callers must test
    // the pointer before Abrir.
    switch (porta.forma) {
    case TFormaPorta::Canvas:
        return CriarSaidaCanvas();
    case TFormaPorta::Rede:
        return std::make_unique<TSaidaRede>(porta.host, porta.portaTcp);
    case TFormaPorta::FilaCups:
        return CriarSaidaFilaCups(porta.destino);
    case TFormaPorta::Dispositivo:
        return std::make_unique<TSaidaArquivo>(porta.destino, true);
    case TFormaPorta::Arquivo:
        return std::make_unique<TSaidaArquivo>(porta.destino, false);
    case TFormaPorta::Generica:
    case TFormaPorta::Invalida:
        break;
    }
    return nullptr;
}
