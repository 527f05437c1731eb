#pragma once

#include "tests/support/DemoPlantFixture.h"
#include "tests/support/EstacaoDemo.h"

#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The demo plant and the station of EstacaoDemo for a test.
class StationFixture : public DemoPlantFixture, public EstacaoDemo
{
protected:
    StationFixture() { EXPECT_TRUE(impressoraIniciada) << impressora.errorString().toStdString(); }

    void abrirTela(int idLinha) { ASSERT_TRUE(EstacaoDemo::abrirTela(idLinha)); }
};
