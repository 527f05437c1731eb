/*
 * Lets a test define label layouts as database rows and see where the printed bytes end up. A test
 * stores a layout, its records and their fields, and has a box from Caixa() rendered. It then
 * reads the print folder, the file that plays the printer port, or the cancellation log. TMPDIR
 * points to a folder of the test from construction to destruction, which keeps print files apart
 * from those of other runs.
 */
#pragma once

#include "labels/TEstadoEtiqueta.h"
#include "labels/TEtiqueta.h"
#include "tests/labels/CaixaDemo.h"
#include "tests/labels/LabelsFixture.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

// The demo plant with layouts made by the test, print files in a temporary folder of their own,
// a folder for printer ports, and a box record (9001, box 123) whose cancellations are recorded.
class LayoutCamposFixture : public LabelsFixture
{
protected:
    // The SQL in the constructor and in cancelamentos() repeats 9001 as text, so a new value has
    // to be changed there too.
    static constexpr double IdCaixa = 9001;

    LayoutCamposFixture() : tmpdirAnterior(qgetenv("TMPDIR"))
    {
        // Both temporary folders already exist here, made under the former TMPDIR, because members
        // are built before this body runs.
        qputenv("TMPDIR", temporaria.path().toLocal8Bit());
        exec(QStringLiteral(
            "insert into vorma_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto) "
            "values (9001, '123', 1)"));
    }

    ~LayoutCamposFixture() override
    {
        // qgetenv gives an empty array for an unset variable as well as for an empty one, so both
        // end up unset. The members are destroyed after this body, so TMPDIR no longer names the
        // folder when it is removed.
        if (tmpdirAnterior.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmpdirAnterior);
    }

    // Box 123 of the demo plant, whose record 9001 a cancel deletes; printing to `porta`.
    TEtiqueta Caixa() const
    {
        TEtiqueta e = CaixaDemo();
        e.numeroCaixa = QStringLiteral("123");
        e.geraLoteEntrada = true;
        e.idLoteEntradaGerado = IdCaixa;
        e.idLoteEntrada = IdCaixa;
        e.codigoEmpresa = 1.0;
        e.portaImpressora = porta();
        return e;
    }

    // novoLayout and ativo go into the statement as SQL text, so they must be valid SQL such as 0
    // or 1; the other values are bound. Error messages quote the description, TESTE 59 for layout
    // 59.
    static void layout(int id, const QString& sql, const QString& novoLayout = QStringLiteral("0"),
                       const QString& ativo = QStringLiteral("1"))
    {
        TQuery query;
        query.SQL().Add(
            QStringLiteral("insert into vorma_ven.layout_exp (id_layout_exp, descricao, sql, novo_layout, "
                           "ativo, layout_etiqueta) values (:id, :descricao, :sql, %1, %2, :zpl)")
                .arg(novoLayout, ativo));
        query.ParamByName(QStringLiteral("id")).AsInteger(id);
        query.ParamByName(QStringLiteral("descricao")).AsString(QStringLiteral("TESTE %1").arg(id));
        query.ParamByName(QStringLiteral("sql")).AsString(sql);
        query.ParamByName(QStringLiteral("zpl")).AsString(QStringLiteral("^XA^FD<<A>>^XZ"));
        query.ExecSQL();
    }

    // A record of the layout; its id is layout * 100 + ordem.
    static void registro(int idLayout, int ordem, int fixo = 0)
    {
        // Layout 51 with ordem 2 gives 5102. An ordem of 100 would run into the ids of the next
        // layout: 51 * 100 + 100 is 5200.
        exec(QStringLiteral(
                 "insert into vorma_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, "
                 "fixo) values (%1, %2, %3, %4)")
                 .arg(idLayout * 100 + ordem)
                 .arg(idLayout)
                 .arg(ordem)
                 .arg(fixo));
    }

    struct Campo
    {
        QString tipo;
        QString conteudo;
        QString formato = {};
        int tamanho = 0; // 0: Null
        int elimina = 0;
    };

    // The fields of record ordem of the layout, in their order.
    static void campos(int idLayout, int ordem, const std::vector<Campo>& lista)
    {
        // Lives as long as the process, so field ids (1001, 1002 and so on) do not repeat between
        // calls. ordemCampo restarts in each call, so a record's fields belong in one call.
        static int proximo = 1;
        int ordemCampo = 0;
        for (const Campo& campo : lista) {
            TQuery query;
            query.SQL().Add(QStringLiteral("insert into vorma_ven.layout_exp_campo (id_layout_exp_campo, "
                                           "id_layout_exp_registro, ordem, tipo, "
                                           "formato, tamanho, conteudo, elimina_espaco_vazio) values (:id, "
                                           ":registro, :ordem, :tipo, :formato, "
                                           ":tamanho, :conteudo, :elimina)"));
            query.ParamByName(QStringLiteral("id")).AsInteger(1000 + proximo++);
            query.ParamByName(QStringLiteral("registro")).AsInteger(idLayout * 100 + ordem);
            query.ParamByName(QStringLiteral("ordem")).AsInteger(++ordemCampo);
            query.ParamByName(QStringLiteral("tipo")).AsString(campo.tipo);
            query.ParamByName(QStringLiteral("formato")).AsString(campo.formato);
            if (campo.tamanho > 0)
                query.ParamByName(QStringLiteral("tamanho")).AsInteger(campo.tamanho);
            else
                query.ParamByName(QStringLiteral("tamanho")).Value(QVariant());
            query.ParamByName(QStringLiteral("conteudo")).AsString(campo.conteudo);
            query.ParamByName(QStringLiteral("elimina")).AsInteger(campo.elimina);
            query.ExecSQL();
        }
    }

    // The print cancellations recorded for the box record, in order.
    static QString cancelamentos()
    {
        // Several reasons come joined by semicolons, so a match with a single reason also shows
        // that there was just one cancellation.
        return texto(
            QStringLiteral("select group_concat(motivo, ';') from vorma_pcp.log_cancelamento_impressao "
                           "where id_lote_entrada = 9001"));
    }

    static QByteArray ler(const QString& caminho)
    {
        QFile arquivo(caminho);
        return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
    }

    QString pastaImpressao() const { return temporaria.path() + QStringLiteral("/VORMA"); }
    QStringList arquivosImpressao() const { return QDir(pastaImpressao()).entryList(QDir::Files); }
    QString porta() const { return saida.filePath(QStringLiteral("impressora")); }

    QTemporaryDir temporaria;
    QTemporaryDir saida;
    QByteArray tmpdirAnterior;
    TEstadoEtiqueta estado;
};
