#pragma once

#include "harness/EstacaoDemo.h"
#include "station/U_ProducaoAutomatizada.h"
#include "tests/support/DemoPlantFixture.h"

#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The demo plant and the station of EstacaoDemo for a test, run through its screen as the plug-in
// creates it.
class StationFixture : public DemoPlantFixture, public EstacaoDemo
{
protected:
    StationFixture() { EXPECT_TRUE(impressoraIniciada) << impressora.errorString().toStdString(); }

    ~StationFixture() override
    {
        if (tela)
            tela->close();
    }

    // Opens the screen on the line and starts the station.
    void abrirTela(int idLinha)
    {
        tela = TF_ProducaoAutomatizada::Create();
        tela->show();
        ASSERT_TRUE(tela->SelecionarLinha(idLinha) && tela->Iniciar());
    }

    QPointer<TF_ProducaoAutomatizada> tela;
};
