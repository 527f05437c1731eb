/*
 * Points dialog tests at the SQLite database that erp provides and captures the messages they
 * raise. The constructor gives the connection erp's directory, registers the step that runs after
 * connecting and installs the presenter, and the destructor uninstalls it. The static helpers each
 * create their own query to run SQL, count rows or seed a row.
 */
#pragma once

#include "database/TDatabase.h"
#include "database/TQuery.h"
#include "dialogs/RecordingMessagePresenter.h"
#include "harness/TempErpDatabase.h"

#include <gtest/gtest.h>
#include <memory>

// A fresh demo database as "Data_Base" (company 1 selected on every connection) and a recording
// presenter in place of the Qt one, so that no dialog blocks.
class DialogsFixture : public ::testing::Test
{
protected:
    DialogsFixture()
    {
        database.SetParams({QStringLiteral("QT DRIVER=QSQLITE"), QStringLiteral("SERVER NAME=") + erp.dir()});
        // The lambda captures nothing, so it can call exec only because exec is static.
        database.AfterConnect = [](TDatabase&) {
            exec(QStringLiteral("BEGIN VORMA.PKG_VORMA.SET_EMPRESA(1); END;"));
        };
        SetMessagePresenter(presenter);
    }
    ~DialogsFixture() override { SetMessagePresenter(nullptr); }

    static void exec(const QString& sql)
    {
        TQuery query;
        query.SQL().Add(sql);
        query.ExecSQL();
    }

    static int count(const QString& table)
    {
        TQuery query;
        // The table name is joined into the text because an SQL parameter can stand for a value
        // but not for an identifier.
        query.SQL().Add(QStringLiteral("select count(*) n from ") + table);
        query.Open();
        return query.FieldByName(QStringLiteral("n")).AsInteger();
    }

    // An inconsistency row as the accounting would record it.
    static void insertInconsistency(int id, const QString& data, const QString& especie,
                                    const QString& descricao)
    {
        TQuery query;
        query.SQL().Add(QStringLiteral(
            "insert into vorma_fis.inconsistencia_contabilizacao (id_inconsistencia_contabilizacao, "
            "codigo_empresa, data, chave, especie, documento, descricao_erro) values "
            "(:id, 1, to_date(:data, 'dd/mm/yyyy'), :chave, :especie, :documento, :descricao)"));
        query.ParamByName(QStringLiteral("id")).AsInteger(id);
        query.ParamByName(QStringLiteral("data")).AsString(data);
        // Derived from the id so that rows stay distinguishable: id 7 gives chave 1007 and
        // documento "NF 7".
        query.ParamByName(QStringLiteral("chave")).AsInteger(1000 + id);
        query.ParamByName(QStringLiteral("especie")).AsString(especie);
        query.ParamByName(QStringLiteral("documento")).AsString(QStringLiteral("NF %1").arg(id));
        query.ParamByName(QStringLiteral("descricao")).AsString(descricao);
        query.ExecSQL();
    }

    // Declared before database so that it is destroyed after it, once nothing uses the directory
    // any more.
    testsupport::TempErpDatabase erp{testsupport::TempErpDatabase::DemoPlant};
    TDatabase database{QStringLiteral("Data_Base")};
    std::shared_ptr<RecordingMessagePresenter> presenter = std::make_shared<RecordingMessagePresenter>();
};
