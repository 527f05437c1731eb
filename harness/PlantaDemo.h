#pragma once

#include "database/TDatabase.h"
#include "database/TQuery.h"
#include "dialogs/RecordingMessagePresenter.h"
#include "harness/AguardarEventos.h"
#include "harness/TempErpDatabase.h"

#include <QSqlDatabase>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

// A fresh demo plant attached as "Data_Base" for station DEMO-STATION, every connection a session
// of company 1 (as the plug-in's session module makes them), and the operator messages recorded.
class PlantaDemo
{
public:
    PlantaDemo()
    {
        qputenv("ClientName", "DEMO-STATION");
        database.SetParams({QStringLiteral("QT DRIVER=QSQLITE"), QStringLiteral("SERVER NAME=") + erp.dir(),
                            QStringLiteral("DEFAULT COMPANY=1")});
        database.AfterConnect = [](TDatabase&) { definirEmpresa(); };
        database.AttachHostConnection(QStringLiteral("host"));
        definirEmpresa();
        SetMessagePresenter(presenter);
    }

    ~PlantaDemo() { SetMessagePresenter(nullptr); }

    PlantaDemo(const PlantaDemo&) = delete;
    PlantaDemo& operator=(const PlantaDemo&) = delete;

    // Through the database layer, so that the Oracle dialect is translated.
    static void exec(const QString& sql)
    {
        TQuery query;
        query.SQL().Add(sql);
        query.ExecSQL();
    }

    // The first column of the first row as text; empty without rows.
    static QString texto(const QString& sql)
    {
        TQuery query;
        query.SQL().Add(sql);
        query.Open();
        return query.Fields(0).AsString();
    }

    // The first column of the first row; Null without rows.
    static QVariant valor(const QString& sql)
    {
        TQuery query;
        query.SQL().Add(sql);
        query.Open();
        return query.IsEmpty() ? QVariant() : query.Fields(0).Value();
    }

    static bool aguardar(const std::function<bool()>& condicao, int msecs = 10000)
    {
        return aguardarEventos(condicao, msecs);
    }

    std::vector<QString> mensagens() const
    {
        std::vector<QString> textos;
        for (const auto& mensagem : presenter->messages())
            textos.push_back(mensagem.request.text);
        return textos;
    }

    testsupport::TempErpDatabase erp{testsupport::TempErpDatabase::DemoPlant};
    QSqlDatabase host = erp.open(QStringLiteral("host"));
    TDatabase database{QStringLiteral("Data_Base")};
    std::shared_ptr<RecordingMessagePresenter> presenter = std::make_shared<RecordingMessagePresenter>();

private:
    static void definirEmpresa() { exec(QStringLiteral("BEGIN VORMA.PKG_VORMA.SET_EMPRESA(1); END;")); }
};
