#include "erp/PackageRoutines.h"

#include "erp/ErpError.h"
#include "erp/Sequences.h"
#include "erp/Session.h"
#include "erp/SqliteStatement.h"
#include "erp/StatementCache.h"
#include "runtime/TDateTime.h"

#include <QRegularExpression>
#include <cmath>

// Bodies of the ERP's packages for development. The real ones belong to the ERP; these keep the
// behaviour the station relies on and nothing more.

namespace erp {
namespace {

QVariant number(const QVariant& value)
{
    if (!value.isValid() || value.isNull() || value.toString().trimmed().isEmpty())
        return QVariant();
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok)
        throw ErpError(QStringLiteral("ORA-06502: PL/SQL: numeric or value error: %1").arg(value.toString()));
    if (std::floor(d) == d && std::fabs(d) < 9e15)
        return QVariant(qlonglong(d));
    return QVariant(d);
}

SqliteStatement bound(sqlite3* db, const QString& sql, const QVariantList& args)
{
    SqliteStatement statement = keptStatement(db, sql);
    for (int i = 0; i < args.size(); ++i)
        statement.bind(i + 1, args.at(i));
    return statement;
}

QVariant firstValue(sqlite3* db, const QString& sql, const QVariantList& args)
{
    SqliteStatement statement = bound(db, sql, args);
    return statement.step() ? statement.value(0) : QVariant();
}

void execute(sqlite3* db, const QString& sql, const QVariantList& args)
{
    bound(db, sql, args).execute();
}

// VORMA.SET_NLS_PARAMETERS: the ERP's national-language settings (Brazil).
QVariant setNlsParameters(sqlite3* db, const QVariantList&)
{
    Session& session = sessionOf(db);
    session.nlsSet = true;
    session.decimalSeparator = u',';
    session.groupSeparator = u'.';
    session.dateFormat = QStringLiteral("DD/MM/YYYY");
    return {};
}

// PKG_VORMA: the session's company, Null until set.
QVariant setEmpresa(sqlite3* db, const QVariantList& args)
{
    sessionOf(db).company = number(args.value(0));
    return {};
}

QVariant getEmpresa(sqlite3* db, const QVariantList&)
{
    return sessionOf(db).company;
}

// PKG_ERRO.MENSAGEM_ERRO: the operator text of vorma.erro_mensagem for the first constraint or
// trigger named in the error; otherwise the raw text, without the "ORA-20nnn: " of an application
// error raised by the ERP's own code.
QVariant mensagemErro(sqlite3* db, const QVariantList& args)
{
    const QVariant text = args.value(0);
    if (!text.isValid() || text.isNull())
        return {};
    const QVariant known =
        firstValue(db,
                   QStringLiteral("SELECT mensagem FROM vorma.erro_mensagem WHERE instr(upper(?1), "
                                  "upper(nome_objeto)) > 0 ORDER BY length(nome_objeto) DESC"),
                   {text});
    if (known.isValid())
        return known;
    static const QRegularExpression applicationError(QStringLiteral("^\\s*ORA-20\\d{3}:\\s?"));
    return QString(text.toString()).remove(applicationError);
}

// PKG_INCONSISTENCIA_CONTABIL: accounting runs no checks here, so there is never an inconsistency
// to record or clear.
QVariant noOperation(sqlite3*, const QVariantList&)
{
    return {};
}

// pkg_layout_exp.setar_data_utilizacao(id): stamps the layout as used now.
QVariant setarDataUtilizacao(sqlite3* db, const QVariantList& args)
{
    execute(db,
            QStringLiteral(
                "UPDATE vorma_ven.layout_exp SET data_utilizacao = erp_sysdate() WHERE id_layout_exp = ?1"),
            {number(args.value(0))});
    return {};
}

// pkg_parametro_balanca_item.setar_porta_serial_balanca(id, porta): the scale item's serial port.
QVariant setarPortaSerialBalanca(sqlite3* db, const QVariantList& args)
{
    execute(
        db,
        QStringLiteral(
            "UPDATE vorma_pcp.parametro_balanca_item SET porta = ?2 WHERE id_parametro_balanca_item = ?1"),
        {number(args.value(0)), args.value(1)});
    return {};
}

// pkg_conta_corrente_lote.incluir: books one stock movement of a box. The 17 arguments are, in
// order, the columns of vorma_pcp.conta_corrente_lote after its id (box id, pallet, invoice, invoice
// item, shipment, sale order, product, warehouse, box number, production date, weight, document,
// movement type, movement kind, remark, 'E'ntry/'S'exit, quantity); the id comes from
// vorma_pcp.sq_conta_corrente_lote.
QVariant incluirContaCorrenteLote(sqlite3* db, const QVariantList& args)
{
    QVariantList values{nextSequenceValue(db, QStringLiteral("vorma_pcp.sq_conta_corrente_lote"))};
    values.append(args);
    execute(db,
            QStringLiteral(
                "INSERT INTO vorma_pcp.conta_corrente_lote (id_conta_corrente_lote, id_lote_entrada, "
                "id_pallet, id_nota_fiscal, id_item_nota_fiscal, id_romaneio, id_ordem_venda, "
                "sequencial_produto, codigo_almoxarifado, numero_caixa, data_producao, peso, id_documento, "
                "tipo_movimento, especie_movimento, observacao, entrada_saida, quantidade, data_criacao, "
                "usuario_criacao) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, "
                "erp_sysdate(), erp_user())"),
            values);
    return {};
}

// PKG_LOTE_SEPARACAO.ETIQUETA_LOTE(data_lote, codigo_produto, sequencia_lote, formatacao_lote): the
// lot's printed code. formatacao_lote is a mask: DD, MM, AAAA, AA are the lot date's parts, P the
// trimmed product code, a run of S the lot sequence zero-padded to the run's length; anything else
// is copied. No mask: "DDMMAA-SSS".
QVariant etiquetaLote(sqlite3*, const QVariantList& args)
{
    if (args.value(0).isNull() || args.value(2).isNull())
        return {};
    const QDate date = DateTimeToQDate(args.value(0).toDouble());
    const QString product = args.value(1).toString().trimmed();
    const qlonglong sequence = args.value(2).toLongLong();
    const QString mask =
        args.value(3).toString().isEmpty() ? QStringLiteral("DDMMAA-SSS") : args.value(3).toString();
    QString out;
    for (int i = 0; i < mask.size();) {
        const QString rest = mask.mid(i).toUpper();
        if (rest.startsWith(QLatin1String("AAAA"))) {
            out += QString::number(date.year()).rightJustified(4, u'0');
            i += 4;
        } else if (rest.startsWith(QLatin1String("AA"))) {
            out += QString::number(date.year() % 100).rightJustified(2, u'0');
            i += 2;
        } else if (rest.startsWith(QLatin1String("DD"))) {
            out += QString::number(date.day()).rightJustified(2, u'0');
            i += 2;
        } else if (rest.startsWith(QLatin1String("MM"))) {
            out += QString::number(date.month()).rightJustified(2, u'0');
            i += 2;
        } else if (rest.startsWith(u'P')) {
            out += product;
            ++i;
        } else if (rest.startsWith(u'S')) {
            int run = 0;
            while (run < rest.size() && rest.at(run) == u'S')
                ++run;
            out += QString::number(sequence).rightJustified(run, u'0');
            i += run;
        } else {
            out += mask.at(i);
            ++i;
        }
    }
    return out;
}

// pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(id_tabela_pcp): the order's state from its
// latest start/stop record: 'I' "Iniciada", 'P' "Pausada", 'F' "Finalizada"; "Não Iniciada" without
// any record; Null for an unknown order.
QVariant situacaoTabelaPcp(sqlite3* db, const QVariantList& args)
{
    const QVariant order = number(args.value(0));
    if (!firstValue(db, QStringLiteral("SELECT 1 FROM vorma_pcp.tabela_pcp WHERE id_tabela_pcp = ?1"),
                    {order})
             .isValid())
        return {};
    const QString situacao =
        firstValue(db,
                   QStringLiteral("SELECT situacao FROM vorma_pcp.historico_horas_tabela_pcp "
                                  "WHERE id_tabela_pcp = ?1 "
                                  "ORDER BY data_hora DESC, id_historico_horas_tabela_pcp DESC"),
                   {order})
            .toString();
    if (situacao == QLatin1String("I"))
        return QStringLiteral("Iniciada");
    if (situacao == QLatin1String("P"))
        return QStringLiteral("Pausada");
    if (situacao == QLatin1String("F"))
        return QStringLiteral("Finalizada");
    return QStringLiteral("Não Iniciada");
}

// pkg_linha_producao.visualizaOpTurno(id_tabela_pcp, id_linha_producao, tipo): whether the order is
// shown in the current shift. The development plant runs one shift that sees every order: 1.
QVariant visualizaOpTurno(sqlite3*, const QVariantList&)
{
    return QVariant(qlonglong(1));
}

// vorma_ven.peso_bruto_produto(sequencial_produto, peso_liquido, quantidade_pecas, quantidade_volumes,
// tara_ordem_producao): the gross weight of a box: the net weight, plus per volume the order's tare
// when above 0 or else the weight of the product's packaging, plus per piece the plastic packaging
// weight when the product uses one.
QVariant pesoBrutoProduto(sqlite3* db, const QVariantList& args)
{
    SqliteStatement product =
        bound(db,
              QStringLiteral("SELECT coalesce(e.peso, 0), coalesce(p.utiliza_embalagem_plastica, 0), "
                             "coalesce(p.peso_embalagem_plastica, 0) "
                             "FROM vorma_ven.produto p LEFT JOIN vorma_ven.embalagem e "
                             "ON e.id_embalagem = p.id_embalagem WHERE p.sequencial_produto = ?1"),
              {number(args.value(0))});
    if (!product.step())
        return {};
    const double packaging = product.value(0).toDouble();
    const bool plastic = product.value(1).toLongLong() == 1;
    const double plasticWeight = product.value(2).toDouble();
    const double orderTare = args.value(4).toDouble();
    const double volumes = args.value(3).isNull() ? 1.0 : args.value(3).toDouble();
    const double pieces = args.value(2).toDouble();
    return args.value(1).toDouble() + volumes * (orderTare > 0 ? orderTare : packaging) +
           (plastic ? pieces * plasticWeight : 0.0);
}

} // namespace

const QList<PackageRoutine>& packageRoutines()
{
    static const QList<PackageRoutine> routines = {
        {"vorma.set_nls_parameters", false, 0, 0, setNlsParameters},
        {"vorma.pkg_vorma.set_empresa", false, 1, 1, setEmpresa},
        {"vorma.pkg_vorma.get_empresa", true, 0, 0, getEmpresa},
        {"vorma.pkg_erro.mensagem_erro", true, 1, 1, mensagemErro},
        {"vorma_fis.pkg_inconsistencia_contabil.grava_inconsistencia", false, 0, 0, noOperation},
        {"vorma_fis.pkg_inconsistencia_contabil.zera_inconsistencia", false, 0, 0, noOperation},
        {"vorma_ven.pkg_layout_exp.setar_data_utilizacao", false, 1, 1, setarDataUtilizacao},
        {"vorma_pcp.pkg_parametro_balanca_item.setar_porta_serial_balanca", false, 2, 2,
         setarPortaSerialBalanca},
        {"vorma_pcp.pkg_conta_corrente_lote.incluir", false, 17, 17, incluirContaCorrenteLote},
        {"vorma_pcp.pkg_lote_separacao.etiqueta_lote", true, 4, 4, etiquetaLote},
        {"vorma_pcp.pkg_historico_horas_tabela_pcp.situacao_tabela_pcp", true, 1, 1, situacaoTabelaPcp},
        {"vorma_pcp.pkg_linha_producao.visualizaopturno", true, 3, 3, visualizaOpTurno},
        {"vorma_ven.peso_bruto_produto", true, 5, 5, pesoBrutoProduto},
    };
    return routines;
}

const QList<PackageVariableDef>& packageVariableDefs()
{
    // pkg_lote_entrada: read by the database side when a box record is deleted, to tell a print
    // cancellation (and its reason) from any other deletion.
    static const QList<PackageVariableDef> variables = {
        {"vorma_pcp.pkg_lote_entrada.v_cancelando_impressao", QVariant(qlonglong(0))},
        {"vorma_pcp.pkg_lote_entrada.v_motivo_nao_impressao", QVariant()},
    };
    return variables;
}

} // namespace erp
