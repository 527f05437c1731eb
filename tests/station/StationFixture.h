#pragma once

#include "station/U_ProducaoAutomatizada.h"
#include "tests/support/DemoPlantFixture.h"
#include "tests/support/PortaLivre.h"
#include "tools/zpl_printer/ZplPrinterSimulator.h"

#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The demo plant with station DEMO-STATION printing to a loopback ZPL printer, the Torfresma line
// moved to a free port, and the station screen as the plug-in creates it.
class StationFixture : public DemoPlantFixture
{
protected:
    StationFixture()
    {
        porta = portaLivre();
        exec(QStringLiteral(
                 "update vorma_pcp.linha_producao set port_automatizacao = %1 where id_linha_producao = 1")
                 .arg(porta));
        EXPECT_TRUE(impressora.start()) << impressora.errorString().toStdString();
        exec(QStringLiteral("update vorma_pcp.parametro_balanca set porta_impressora_1 = 'tcp://127.0.0.1:%1'")
                 .arg(impressora.port()));
    }

    ~StationFixture() override
    {
        if (tela)
            tela->close();
    }

    void abrirTela(int idLinha)
    {
        tela = TF_ProducaoAutomatizada::Create();
        tela->show();
        ASSERT_TRUE(tela->SelecionarLinha(idLinha));
        ASSERT_TRUE(tela->Iniciar());
    }

    quint16 porta = 0;
    ZplPrinterSimulator impressora;
    QPointer<TF_ProducaoAutomatizada> tela;
};
