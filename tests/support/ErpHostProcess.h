#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace testsupport {

// Starts erp-host (at hostPath) offscreen on the development database at databaseDir: the demo
// station's screen, modeless, on line `linha`, started. `ambiente` adds to or overrides the
// test's own environment. The caller checks waitForStarted.
inline void IniciarErpHost(QProcess& host, const QString& hostPath, const QString& databaseDir,
                           const QProcessEnvironment& ambiente = {}, int linha = 1)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString& nome : ambiente.keys())
        environment.insert(nome, ambiente.value(nome));
    host.setProcessEnvironment(environment);
    host.setProcessChannelMode(QProcess::ForwardedChannels);
    host.start(hostPath, {QStringLiteral("--database"), databaseDir, QStringLiteral("--station"),
                          QStringLiteral("DEMO-STATION"), QStringLiteral("--line"), QString::number(linha),
                          QStringLiteral("--start"), QStringLiteral("--modeless")});
}

} // namespace testsupport
