#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

// A pseudo-terminal in raw mode: a serial printer's device, whose bytes the test reads on the
// other end.
class TerminalSerial
{
public:
    TerminalSerial()
    {
        mestre = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (mestre < 0 || ::grantpt(mestre) != 0 || ::unlockpt(mestre) != 0)
            return;
        dispositivo = QFile::decodeName(::ptsname(mestre));
        // Held open so that the raw mode stays while the station opens and closes the device.
        escravo = ::open(QFile::encodeName(dispositivo).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios modo{};
        if (escravo >= 0 && ::tcgetattr(escravo, &modo) == 0) {
            ::cfmakeraw(&modo);
            ::tcsetattr(escravo, TCSANOW, &modo);
        }
    }
    ~TerminalSerial()
    {
        if (escravo >= 0)
            ::close(escravo);
        if (mestre >= 0)
            ::close(mestre);
    }
    TerminalSerial(const TerminalSerial&) = delete;
    TerminalSerial& operator=(const TerminalSerial&) = delete;

    bool Aberto() const { return escravo >= 0; }
    QString Dispositivo() const { return dispositivo; }

    // What arrived, once `tamanho` bytes did or after 5 s.
    QByteArray Ler(qsizetype tamanho)
    {
        QByteArray lido;
        const QDeadlineTimer prazo(5000);
        while (lido.size() < tamanho && !prazo.hasExpired()) {
            pollfd espera{mestre, POLLIN, 0};
            if (::poll(&espera, 1, static_cast<int>(prazo.remainingTime())) <= 0)
                break;
            char bloco[256];
            const ssize_t n = ::read(mestre, bloco, sizeof bloco);
            if (n <= 0)
                break;
            lido.append(bloco, n);
        }
        return lido;
    }

private:
    int mestre = -1;
    int escravo = -1;
    QString dispositivo;
};
