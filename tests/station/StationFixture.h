#pragma once

#include "database/TDatabase.h"
#include "database/TQuery.h"
#include "dialogs/RecordingMessagePresenter.h"
#include "station/U_ProducaoAutomatizada.h"
#include "tests/support/TempErpDatabase.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// A fresh demo plant attached as "Data_Base", station DEMO-STATION, the Torfresma line moved to
// a free port, and the station screen as the plug-in creates it.
class StationFixture : public ::testing::Test
{
protected:
    StationFixture()
    {
        qputenv("ClientName", "DEMO-STATION");
        database.SetParams({QStringLiteral("QT DRIVER=QSQLITE"), QStringLiteral("SERVER NAME=") + erp.dir(),
                            QStringLiteral("DEFAULT COMPANY=1")});
        database.AttachHostConnection(QStringLiteral("host"));
        SetMessagePresenter(presenter);
        porta = portaLivre();
        exec(QStringLiteral(
                 "update vorma_pcp.linha_producao set port_automatizacao = %1 where id_linha_producao = 1")
                 .arg(porta));
    }

    ~StationFixture() override
    {
        if (tela)
            tela->close();
        SetMessagePresenter(nullptr);
    }

    static quint16 portaLivre()
    {
        QTcpServer livre;
        livre.listen(QHostAddress::LocalHost, 0);
        return livre.serverPort();
    }

    // Through the database layer, so that the Oracle dialect is translated.
    static void exec(const QString& sql)
    {
        TQuery query;
        query.SQL().Add(sql);
        query.ExecSQL();
    }

    // Processes events until the condition holds or ten seconds pass.
    static bool aguardar(const std::function<bool()>& condicao, int msecs = 10000)
    {
        QDeadlineTimer prazo(msecs);
        while (!condicao()) {
            if (prazo.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    void abrirTela(int idLinha)
    {
        tela = TF_ProducaoAutomatizada::Create();
        tela->show();
        ASSERT_TRUE(tela->SelecionarLinha(idLinha));
        ASSERT_TRUE(tela->Iniciar());
    }

    testsupport::TempErpDatabase erp{testsupport::TempErpDatabase::DemoPlant};
    QSqlDatabase host = erp.open(QStringLiteral("host"));
    TDatabase database{QStringLiteral("Data_Base")};
    std::shared_ptr<RecordingMessagePresenter> presenter = std::make_shared<RecordingMessagePresenter>();
    quint16 porta = 0;
    QPointer<TF_ProducaoAutomatizada> tela;
};
