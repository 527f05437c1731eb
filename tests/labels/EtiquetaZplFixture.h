#pragma once

#include "harness/PortaLivre.h"
#include "tests/support/DemoPlantFixture.h"

#include <QFile>
#include <QSqlDatabase>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

// The demo plant (station DEMO-STATION, 203 dpi printer) and a folder for printer files.
class EtiquetaZplFixture : public DemoPlantFixture
{
protected:
    static QByteArray lerArquivo(const QString& caminho)
    {
        QFile arquivo(caminho);
        return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
    }

    QString caminho(const QString& nome) const { return saida.filePath(nome); }

    QTemporaryDir saida;
};
