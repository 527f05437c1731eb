/*
 * Builds the SQL statements, in Oracle's dialect, that the station's queries run. The public
 * functions that return a list give the statement as lines with named parameters and touch no
 * database; NovaConsulta or DefinirSql puts such a list into a TQuery, and binding the parameters
 * and opening it is left to the caller. The line columns, the filter on the user's lines and the
 * day's log come from shared helpers, so statements that must agree are made from one text. The
 * pieces are joined by appending, so their order is the order of the SQL clauses.
 */
#include "station/ConsultasEstacao.h"

#include "database/TQuery.h"

namespace ConsultasEstacao {

namespace {

// The line columns shared by the line list and the pre-label's line.
QStringList colunasLinha()
{
    // Number and order of the columns must match the first select of Q_Empresa, because a union
    // pairs them by position. A column added here needs its counterpart there.
    return {
        "select l.id_linha_producao, l.codigo_empresa, l.descricao, l.codigo_almoxarifado_producao,",
        "       l.FORNECEDOR_ESTEIRA_AUTOMAT, l.UTILIZA_ESTEIRA_AUTOMATIZADA, l.ID_LAYOUT_PRE_ETQ_PRODUTO,",
        "       l.ID_LAYOUT_PRE_ETQ_QUANTIDADE LAYOUT_PRE_ETQ_QUANTIDADE, l.TIPO_PROCESSO, l.CODIGO_FABRICA,",
        "       l.DESATIVAR_CONTROLE_PC_PRODUZ, l.PERMITE_SELECIONAR_OP, l.LOTE_ABATE_ETIQUETA_OP_DESTINO,",
        "       l.INFORMAR_QTDE_PECAS, l.POSSUI_ETAPAS_PRODUCAO, l.LOCALIZA_OP_SAID_PROD_CODBARRA,",
        "       l.IDENTIFICA_PRODUTO_PRODUZIR, l.PERMITE_ALT_DT_IMPRES_SD_PRD, "
        "l.ID_LAYOUT_ETQ_ENTRADA_DESOSSA,",
        "       l.ID_LAYOUT_PRE_ETQ_ERRO, l.IMPRIME_ETIQUETA_ERRO, l.timeout_pesagem, l.host_automatizacao,",
        "       l.port_automatizacao",
    };
}

// The user's active automated lines of an allowed company.
QStringList linhasDoUsuario()
{
    // Ends inside the where clause, so that callers can append further "and" conditions or an
    // "order by". USER is the database login: the same statement gives different lines for
    // different users, and a line without a row in usuario_linha_producao for that login does not
    // appear.
    return {
        "  from vorma_pcp.linha_producao l, vorma_fis.empresa e, vorma_pcp.usuario_linha_producao u",
        " where l.codigo_empresa = e.codigo_empresa",
        "   and l.Id_Linha_Producao = u.Id_Linha_Producao",
        "   and e.codigo_empresa in (select codigo_empresa from vorma.empresas_permitidas)",
        "   and l.ativa = 1",
        "   and l.UTILIZA_ESTEIRA_AUTOMATIZADA = 1",
        "   and u.usuario = TRIM(USER)",
    };
}

} // namespace

QStringList Q_Empresa()
{
    QStringList linhas = {
        "select 0 id_linha_producao, 1 codigo_empresa, 'TODAS' descricao, null codigo_almoxarifado_producao,",
        "       null FORNECEDOR_ESTEIRA_AUTOMAT, 1 UTILIZA_ESTEIRA_AUTOMATIZADA, null "
        "ID_LAYOUT_PRE_ETQ_PRODUTO,",
        "       null LAYOUT_PRE_ETQ_QUANTIDADE, null TIPO_PROCESSO, null CODIGO_FABRICA,",
        "       null DESATIVAR_CONTROLE_PC_PRODUZ, null PERMITE_SELECIONAR_OP, null "
        "LOTE_ABATE_ETIQUETA_OP_DESTINO,",
        "       null INFORMAR_QTDE_PECAS, null POSSUI_ETAPAS_PRODUCAO, null LOCALIZA_OP_SAID_PROD_CODBARRA,",
        "       null IDENTIFICA_PRODUTO_PRODUZIR, null PERMITE_ALT_DT_IMPRES_SD_PRD, null "
        "ID_LAYOUT_ETQ_ENTRADA_DESOSSA,",
        "       null ID_LAYOUT_PRE_ETQ_ERRO, 1 IMPRIME_ETIQUETA_ERRO, 7000 timeout_pesagem, null "
        "host_automatizacao,",
        "       null port_automatizacao",
        "  from dual",
        "union",
    };
    linhas += colunasLinha();
    linhas += linhasDoUsuario();
    // After a union the sort applies to the whole result and names a result column, hence no table
    // prefix. "TODAS" therefore takes its alphabetical place among the lines and is not
    // necessarily first.
    linhas += " order by descricao";
    return linhas;
}

QStringList Q_Processo()
{
    // POSSUI_PROCESSO_IRMAO is a count that includes the row itself: 1 means that no other process
    // of the line has the same AGRUPAR, 2 that one other has. A null AGRUPAR gives 0, since null
    // equals nothing in SQL. The DECODE texts show "Manual" for every value other than 'A'.
    return {
        "SELECT LP.ID_LINHA_PRODUCAO_PROCESSO, LP.ID_LINHA_PRODUCAO, P.ID_PROCESSO, P.DESCRICAO "
        "DESCRICAO_PROCESSO,",
        "       LP.SEQUENCIA, LP.PESAGEM_ENTRADA, DECODE(LP.PESAGEM_ENTRADA,'A','Automática','Manual') "
        "DESCRICAO_ENTRADA,",
        "       LP.PESAGEM_SAIDA, DECODE(LP.PESAGEM_SAIDA,'A','Automática','Manual') DESCRICAO_SAIDA, "
        "LP.AGRUPAR,",
        "       LP.IMPRIMIR_ETIQUETA, LP.CODIGO_ALMOXARIFADO,",
        "       (SELECT COUNT(*) FROM VORMA_PCP.LINHA_PRODUCAO_PROCESSO L2",
        "         WHERE L2.ID_LINHA_PRODUCAO = LP.ID_LINHA_PRODUCAO AND L2.AGRUPAR = LP.AGRUPAR) "
        "POSSUI_PROCESSO_IRMAO",
        "  FROM VORMA_PCP.PROCESSO P, VORMA_PCP.LINHA_PRODUCAO_PROCESSO LP",
        " WHERE P.ID_PROCESSO = LP.ID_PROCESSO",
        "   AND LP.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO",
        "   AND LP.PESAGEM_SAIDA = 'M'",
        " ORDER BY LP.SEQUENCIA",
    };
}

// The joins are inner ones, so a company lacking its row in parametros or in
// parametro_numero_etiqueta gives no row at all. hora_transacao is the database's clock, not the
// station's. The subselect for habilitado_ue must find at most one row per company, or the whole
// statement fails.
QStringList Q_Parametros()
{
    return {
        "select nvl(t.PRODUCAO,'') PRODUCAO, nvl(t.REPROCESSAMENTO,'') REPROCESSAMENTO,",
        "       nvl(t.RECLASSIFICACAO,'') RECLASSIFICACAO, t.miudos, t.desossa,",
        "       to_char(t.hora_inicio_dia,'HH24:MI') hora_inicio_dia, to_char(sysdate,'HH24:MI') "
        "hora_transacao,",
        "       t.atualiza_tara_embalagem, t.informar_layout_reprocesso, t.impressao_automatica_producao,",
        "       t.impressao_automatica_miudos, t.impressao_automatica_tendal, t.sql_carne_com_osso,",
        "       t.utiliza_estocagem_producao, t.utiliza_estocagem_miudos, t.tipo_mov_industrializado,",
        "       t.tara_carretilha, t.tara_gancheira, t.desmontar_pallet_ler_etq_exp,",
        "       (select nvl(pp.habilitado_ue,0) from vorma_pec.parametros pp",
        "         where pp.codigo_empresa = e.codigo_empresa) habilitado_ue,",
        "       t.imprime_lote_abate_testeira, t.utiliza_controle_paradas, t.id_motivo_estorno,",
        "       p.imprime_empresa, e.sif",
        "  from vorma_pcp.parametros t, vorma_pcp.parametro_numero_etiqueta p, vorma_fis.empresa e",
        " where t.codigo_empresa = p.codigo_empresa",
        "   and t.codigo_empresa = e.codigo_empresa",
        "   and e.codigo_empresa = :codigo_empresa",
    };
}

QStringList Q_ParametrosProducao()
{
    return {
        "select P.ID_PARAMETRO_BALANCA, P.PORTA_IMPRESSORA_1, P.PORTA_IMPRESSORA_2, P.TERMINAL_DIF",
        "  from VORMA_PCP.PARAMETRO_BALANCA P",
        " where P.ESTACAO = :NOME_ESTACAO",
        "   and P.CODIGO_EMPRESA = :CODIGO_EMPRESA",
    };
}

namespace {

// The day's log rows of the line (0: every line), both kinds: rows of a pre-label with their box,
// and rows without one. The day is a range on the creation time, so the index on it serves.
// Rows after a known id are read through the key instead: the time is then only checked.
QStringList linhasLogDoDia(bool aposId)
{
    // :data_criacao must be midnight of the day wanted. The range then runs up to, but not
    // including, the next midnight, and the trunc comparison, which drops the time from the stored
    // value, matches only a parameter without a time. Either text is one list entry of two SQL
    // lines and goes into both halves of the union.
    const QString filtro = aposId ? QStringLiteral("   and pa.id_producao_automatica > :id_producao_automatica\n"
                                                   "   and trunc(pa.data_criacao) = :data_criacao")
                                  : QStringLiteral("   and pa.data_criacao >= :data_criacao\n"
                                                   "   and pa.data_criacao < :data_criacao + 1");
    return {
        "select pa.id_producao_automatica, to_char(pa.id_pre_etiqueta) id_pre_etiqueta, "
        "pa.id_linha_producao,",
        "       pa.data_criacao, pa.mensagem_erro mensagem, le.data_etiqueta,",
        "       nvl(le.id_tabela_pcp, pa.id_tabela_pcp) op, le.numero_caixa,",
        "       le.peso + decode(pr.tara_producao, 0, le.tara_total, pr.tara_producao) peso,",
        "       decode(pr.tara_producao, 0, le.tara_total, pr.tara_producao) tara,",
        "       nvl(le.peso, pe.peso_liquido) peso_liquido, pr.codigo_produto, pr.descricao descproduto,",
        "       le.quantidade qtd_pecas",
        "  from vorma_pcp.producao_automatica pa, vorma_pcp.lote_entrada le, vorma_pcp.pre_etiqueta pe,",
        "       vorma_ven.produto pr",
        " where pa.id_lote_entrada = le.id_lote_entrada(+)",
        "   and pa.id_pre_etiqueta = pe.id_pre_etiqueta(+)",
        "   and pe.sequencial_produto = pr.sequencial_produto(+)",
        "   and pa.id_producao_automatica is not null",
        "   and pa.id_pre_etiqueta is not null",
        filtro,
        "   and nvl(pa.id_linha_producao,0) = decode(:id_linha_producao, 0, nvl(pa.id_linha_producao,0), "
        ":id_linha_producao)",
        "   and pa.origem_automatica = 1",
        "union all",
        "select pa.id_producao_automatica, to_char(pa.id_pre_etiqueta) id_pre_etiqueta, "
        "pa.id_linha_producao,",
        "       pa.data_criacao, pa.mensagem_erro mensagem, null data_etiqueta, null op, null numero_caixa,",
        "       null peso, null tara, null peso_liquido, null codigo_produto, null descproduto, null "
        "qtd_pecas",
        "  from vorma_pcp.producao_automatica pa",
        " where pa.id_pre_etiqueta is null",
        filtro,
        "   and nvl(pa.id_linha_producao,0) = decode(:id_linha_producao, 0, nvl(pa.id_linha_producao,0), "
        ":id_linha_producao)",
        " order by 1 desc",
    };
}

} // namespace

QStringList MainTable()
{
    return linhasLogDoDia(false);
}

// Has the columns and order of MainTable, since both come from the same builder, but needs
// :id_producao_automatica bound as well. With 500 as the last known id, it gives the day's rows
// from 501 on.
QStringList Q_LogNovasLinhas()
{
    return linhasLogDoDia(true);
}

// The nvl around max gives one row holding 0 on a day without rows, a value that Q_LogNovasLinhas
// can take as its starting id. There is no filter on the line, so the id may belong to a line
// other than the one shown.
QStringList Q_UltimoIdLog()
{
    return {
        "select nvl(max(pa.id_producao_automatica), 0) id_producao_automatica",
        "  from vorma_pcp.producao_automatica pa",
        " where pa.data_criacao >= :data_criacao",
        "   and pa.data_criacao < :data_criacao + 1",
    };
}

// Compares the supplier's text exactly, upper and lower case included.
QStringList Q_ValidaTodasLinhasAplipack()
{
    QStringList linhas = {
        "select l.id_linha_producao, l.codigo_empresa, l.descricao, l.timeout_pesagem, l.host_automatizacao,",
        "       l.port_automatizacao",
    };
    linhas += linhasDoUsuario();
    linhas += "   and l.fornecedor_esteira_automat = 'Aplipack'";
    return linhas;
}

// Reads the same table as Q_ParametrosProducao, but the station's parameter is :estacao here and
// :NOME_ESTACAO there.
QStringList Q_ParametrosPLC()
{
    return {
        "select plc_comunicacao, plc_tag_server, plc_tag_identificador, plc_tag_read_item1, "
        "plc_tag_write_item1",
        "  from vorma_pcp.parametro_balanca",
        " where codigo_empresa = :codigo_empresa",
        "   and estacao = :estacao",
    };
}

// Keeps the user's filter, so a line that is inactive, not automated or not assigned to the user
// gives no row, just like an unknown id; MontarLeitura reports that as ERROR_0014.
QStringList Q_LinhaProducao()
{
    QStringList linhas = colunasLinha();
    linhas += linhasDoUsuario();
    linhas += "   and l.id_linha_producao = :id_linha_producao";
    return linhas;
}

// The creation time and user are filled in by the database, which leaves eight parameters to bind.
QStringList Q_InsereProducao_Automatica()
{
    return {
        "insert into vorma_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
        "id_pre_etiqueta, "
        "id_lote_entrada, data_producao, data_criacao, usuario_criacao, string_plc, mensagem_erro, "
        "id_tabela_pcp) "
        "values (:id_producao_automatica, :id_linha_producao, :id_pre_etiqueta, :id_lote_entrada, "
        ":data_producao, "
        "sysdate, user, :string_plc, :mensagem_erro, :id_tabela_pcp)",
    };
}

// The caller owns the query, which has its text but has not been opened.
std::unique_ptr<TQuery> NovaConsulta(const QStringList& linhas)
{
    auto query = std::make_unique<TQuery>();
    DefinirSql(*query, linhas);
    return query;
}

void DefinirSql(TQuery& query, const QStringList& linhas)
{
    // Assign replaces the former text, so a query can be given another statement.
    query.SQL().Assign(linhas);
}

} // namespace ConsultasEstacao
