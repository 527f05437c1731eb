#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QString>

// The demo plant's tag map, as it ships beside WTClient.DLL in `pastaBiblioteca`, written to
// `caminho` with the PLC on `porta`; false when it cannot be read or written.
inline bool gravarMapaTagsDemo(const QString& pastaBiblioteca, quint16 porta, const QString& caminho)
{
    QFile enviado(pastaBiblioteca + QStringLiteral("/wtclient.ini"));
    if (!enviado.open(QIODevice::ReadOnly))
        return false;
    static const QRegularExpression linhaPorta(QStringLiteral("(?m)^port = \\d+$"));
    QString texto = QString::fromUtf8(enviado.readAll());
    if (!texto.contains(linhaPorta))
        return false;
    texto.replace(linhaPorta, QStringLiteral("port = %1").arg(porta));
    QFile mapa(caminho);
    return mapa.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           mapa.write(texto.toUtf8()) == texto.toUtf8().size();
}
