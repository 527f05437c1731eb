#pragma once

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <fcntl.h>
#include <unistd.h>

// A pair of linked pseudo-terminals made by socat: what is written on one end is read on the
// other. lado("A") and lado("B") are the paths of the two ends (symbolic links in a temporary
// folder). socat is ended when the pair is destroyed; Desligar and Religar unplug the pair and plug
// a new one in at the same paths.
class PseudoTerminal
{
public:
    PseudoTerminal() { Religar(); }

    ~PseudoTerminal() { Desligar(); }

    // The pair goes away as an unplugged device does: socat ends, so both ends hang up and their
    // links are gone.
    void Desligar()
    {
        if (descritorB >= 0)
            ::close(descritorB);
        descritorB = -1;
        if (socat.state() != QProcess::NotRunning) {
            socat.terminate();
            if (!socat.waitForFinished(3000)) {
                socat.kill();
                socat.waitForFinished(3000);
            }
        }
        QFile::remove(A());
        QFile::remove(B());
        pronto = false;
    }

    // A new pair at the same paths, as the device plugged back in; true once both links exist.
    bool Religar()
    {
        socat.setStandardOutputFile(QProcess::nullDevice());
        socat.setStandardErrorFile(QProcess::nullDevice());
        socat.start(QStringLiteral("socat"),
                    {QStringLiteral("-d"), QStringLiteral("-d"),
                     QStringLiteral("pty,raw,echo=0,link=") + lado(QStringLiteral("A")),
                     QStringLiteral("pty,raw,echo=0,link=") + lado(QStringLiteral("B"))});
        QDeadlineTimer prazo(5000);
        while (!prazo.hasExpired() && !(QFileInfo::exists(lado(QStringLiteral("A"))) &&
                                        QFileInfo::exists(lado(QStringLiteral("B")))))
            QThread::msleep(10);
        pronto = QFileInfo::exists(lado(QStringLiteral("A"))) && QFileInfo::exists(lado(QStringLiteral("B")));
        return pronto;
    }

    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool Pronto() const { return pronto; }
    QString lado(const QString& nome) const { return pasta.filePath(nome); }
    QString A() const { return lado(QStringLiteral("A")); }
    QString B() const { return lado(QStringLiteral("B")); }

    // Writes on end B (opened once, kept open), to be read on end A.
    bool EscreverEmB(const QByteArray& dados)
    {
        if (descritorB < 0)
            descritorB = ::open(QFile::encodeName(B()).constData(), O_RDWR | O_NOCTTY);
        return descritorB >= 0 && ::write(descritorB, dados.constData(), dados.size()) == dados.size();
    }

private:
    QTemporaryDir pasta;
    QProcess socat;
    bool pronto = false;
    int descritorB = -1;
};
