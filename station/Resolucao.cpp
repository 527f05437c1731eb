/*
 * Turns a product code into what a box needs: order and item, dates, expiry, weight limits, tare
 * and the piece-control option, all stored in TDadosCiclo. BuscarDadosProduto drives the sequence,
 * and its steps read query rows that earlier ones left open, so the order of calls matters. A
 * refused box is reported through vERRO, not through a return value. AplicarRegraPeso is a
 * separate step that needs the tare and limits already worked out.
 */
#include "station/Resolucao.h"

#include "database/DatabaseHelpers.h"
#include "database/TQuery.h"
#include "runtime/DelphiStrings.h"
#include "runtime/FloatText.h"
#include "station/ErrosEstacao.h"
#include "station/TDadosCiclo.h"

#include <cmath>
#include <exception>

namespace Resolucao {

namespace {

const int chaveCandidatas = 9;

QString campoTexto(TQuery& query, const char* nome)
{
    return query.FieldByName(QString::fromLatin1(nome)).AsString();
}

double campoNumero(TQuery& query, const char* nome)
{
    return query.FieldByName(QString::fromLatin1(nome)).AsFloat();
}

bool campoNulo(TQuery& query, const char* nome)
{
    return query.FieldByName(QString::fromLatin1(nome)).IsNull();
}

// The production day: the server's date, the day before while the hour is before the start of
// the company's day ("HH:MM" texts compared as texts).
TDateTime DiaProducao(TQuery& parametros)
{
    // Closing and opening runs the query again, so hora_transacao is read afresh; the parameters
    // stay open for later reads.
    parametros.Close();
    parametros.Open();
    const TDateTime hoje = DateOf(RetornaDataServidor());
    const QString inicioDia = parametros.FieldByName(QStringLiteral("hora_inicio_dia")).AsString();
    if (inicioDia.isEmpty())
        return hoje;
    // With a day starting at "06:00", a transaction at "05:30" belongs to the day before and one
    // at "06:00" to today. The text comparison needs hours padded to two digits: "9:00" would sort
    // after "10:00".
    if (parametros.FieldByName(QStringLiteral("hora_transacao")).AsString() < inicioDia)
        return hoje - 1;
    return hoje;
}

void SubstituirCandidatas(TQuery& origem)
{
    // Emptied before the loop, so a source without rows leaves no ids from an earlier product in
    // the list.
    LimpaClausulaIn(chaveCandidatas);
    for (origem.First(); !origem.Eof(); origem.Next())
        InsereClausulaIn(chaveCandidatas, StrToFloat(campoTexto(origem, "id_tabela_pcp")));
    origem.First();
}

void AbrirPrioridade(TQuery& prioridade, const QString& codigoProduto, double idLinha, double idProcesso)
{
    prioridade.Close();
    prioridade.ParamByName(QStringLiteral("codigo_produto")).AsString(codigoProduto);
    prioridade.ParamByName(QStringLiteral("id_linha_producao")).AsFloat(idLinha);
    prioridade.ParamByName(QStringLiteral("id_processo")).AsFloat(idProcesso);
    prioridade.Open();
}

bool TemOrdem(TQuery& query)
{
    return !query.IsEmpty() && !campoNulo(query, "id_tabela_pcp");
}

void AbrirDetalhes(TQuery& detalhes, const QVariant& ordem, const QVariant& item,
                   const QString& codigoProduto, const QString& origem)
{
    detalhes.Close();
    detalhes.ParamByName(QStringLiteral("ORDEM_PRODUCAO")).Value(ordem);
    detalhes.ParamByName(QStringLiteral("ID_ITEM_TABELA_PCP")).Value(item);
    detalhes.ParamByName(QStringLiteral("CODIGO_PRODUTO")).AsString(codigoProduto);
    detalhes.ParamByName(QStringLiteral("ORIGEM")).AsString(origem);
    detalhes.Open();
}

// Needs p_data, so DefinirDatas has to run first. For RE operations and origin T the expiry is
// p_data plus the row's days, even if the row carries a fixed date. Otherwise the fixed date wins,
// then positive row days, then the days in the product table; without these the expiry becomes
// null.
void DefinirValidade(TDadosCiclo& ciclo, TQuery& detalhes)
{
    const double pData = ciclo.p_data.toDouble();
    const double dias = campoNumero(detalhes, "dias_validade");
    if (ciclo.Operacao == QStringLiteral("RE") || ciclo.Origem == QStringLiteral("T")) {
        ciclo.data_Validade = pData + dias;
        return;
    }
    if (!campoNulo(detalhes, "data_validade")) {
        ciclo.data_Validade = detalhes.FieldByName(QStringLiteral("data_validade")).AsDateTime();
    } else if (dias > 0) {
        ciclo.data_Validade = pData + dias;
    } else {
        const QVariant diasProduto =
            RetornaValorCampo(QStringLiteral("VORMA_VEN.PRODUTO"), QStringLiteral("DIAS_VALIDADE"),
                              QStringLiteral("CODIGO_PRODUTO"), QString(), ciclo.FCodigoProduto);
        ciclo.data_Validade = diasProduto.isNull() || diasProduto.toString().isEmpty()
                                  ? QVariant()
                                  : QVariant(pData + diasProduto.toDouble());
    }
}

// Only operation P can switch the piece control on. Unlike in the other steps, a std::exception
// from this lookup is caught, which leaves the option off and lets the cycle go on.
void DefinirOpcoesDestino(TDadosCiclo& ciclo, TConsultasProduto& q)
{
    ciclo.utilizaControlePC = false;
    TQuery& detalhes = q.Q_DetalhesProduto;
    if (campoTexto(detalhes, "OPERACAO") != QStringLiteral("P"))
        return;
    try {
        q.Q_Aux.Close();
        if (campoNulo(detalhes, "ID_ORDEM_VENDA")) {
            q.Q_Aux.SQL().Assign(
                {QStringLiteral("SELECT /*PRG# 4902*/ UTILIZA_CONTROLE_PECA, DATA_PRODUCAO_DATA_ABATE"),
                 QStringLiteral("  FROM VORMA_PEC.DESTINO_ABATE DA"),
                 QStringLiteral(" WHERE DA.MERCADO_INTERNO = 1 AND DA.TIPO_DESTINO = 'D'")});
        } else {
            q.Q_Aux.SQL().Assign(
                {QStringLiteral("SELECT /*PRG# 4902*/ DA.UTILIZA_CONTROLE_PECA, DA.DATA_PRODUCAO_DATA_ABATE"),
                 QStringLiteral("  FROM VORMA_PEC.DESTINO_ABATE DA, VORMA_VEN.ORDEM_VENDA OV"),
                 QStringLiteral(" WHERE DA.ID_DESTINO_ABATE = OV.ID_DESTINO_ABATE"),
                 QStringLiteral("   AND OV.ID_ORDEM_VENDA = :ID_ORDEM_VENDA")});
            q.Q_Aux.ParamByName(QStringLiteral("ID_ORDEM_VENDA"))
                .AsFloat(campoNumero(detalhes, "ID_ORDEM_VENDA"));
        }
        q.Q_Aux.Open();
        // Both must agree: the destination asks for piece control (1) and the line does not
        // disable it (0). A lookup without rows keeps the false set at the start.
        if (!q.Q_Aux.IsEmpty())
            ciclo.utilizaControlePC = campoNumero(q.Q_Aux, "UTILIZA_CONTROLE_PECA") == 1 &&
                                      campoNumero(q.Q_LinhaProducao, "DESATIVAR_CONTROLE_PC_PRODUZ") == 0;
        q.Q_Aux.Close();
    } catch (const std::exception&) {
        ciclo.utilizaControlePC = false;
    }
}

} // namespace

// Tries the day's default order first and falls back to the priority query when there is none or
// the line's process type is I. The chosen query fills the candidate list before Q_OrdemProducao
// is opened. An RE operation returns at once and keeps the order row already in place.
void BuscarOrdemProducao(TDadosCiclo& ciclo, TConsultasProduto& q, const TContextoLinha& contexto)
{
    if (ciclo.Operacao == QStringLiteral("RE"))
        return;
    const QString codigo = ciclo.FCodigoProduto.isEmpty() ? QStringLiteral("0") : ciclo.FCodigoProduto;
    TQuery& padrao = q.Q_OrdemProducaoDefault;
    padrao.Close();
    padrao.ParamByName(QStringLiteral("codigo_empresa")).AsFloat(contexto.codigoEmpresa);
    padrao.ParamByName(QStringLiteral("codigo_produto")).AsString(codigo);
    padrao.ParamByName(QStringLiteral("id_linha_producao")).AsFloat(ciclo.vLinhaProducao);
    padrao.ParamByName(QStringLiteral("id_processo")).AsFloat(contexto.idProcesso);
    padrao.ParamByName(QStringLiteral("data")).AsDate(DiaProducao(q.Q_Parametros));
    padrao.Open();

    if (TemOrdem(padrao) && campoTexto(q.Q_LinhaProducao, "tipo_processo") != QStringLiteral("I")) {
        ciclo.generica = campoNumero(padrao, "generica");
        SubstituirCandidatas(padrao);
    } else {
        // This also leaves the line and process binds that BuscarOrdemPrioridade reads back when
        // the first try finds no order.
        AbrirPrioridade(q.Q_Prioridade_OP, ciclo.FCodigoProduto, ciclo.vLinhaProducao, contexto.idProcesso);
        if (TemOrdem(q.Q_Prioridade_OP))
            ciclo.generica = campoNumero(q.Q_Prioridade_OP, "generica");
        else
            BuscarOrdemPrioridade(ciclo, q);
        SubstituirCandidatas(q.Q_Prioridade_OP);
    }

    TQuery& ordem = q.Q_OrdemProducao;
    ordem.Close();
    ordem.ParamByName(QStringLiteral("CODIGO_PRODUTO")).AsString(ciclo.FCodigoProduto);
    ordem.Open();
    ordem.First();
    if (campoNumero(ordem, "ID_TABELA_PCP") == 0)
        ciclo.vERRO = ErrosEstacao::ERROR_0006;
}

// Second attempt, with the trimmed code. Line and process come from the binds of the previous
// opening, so AbrirPrioridade must have run before. Finding nothing leaves vERRO alone;
// BuscarOrdemProducao decides that from Q_OrdemProducao.
void BuscarOrdemPrioridade(TDadosCiclo& ciclo, TConsultasProduto& q)
{
    const QString codigo = Trim(ciclo.FCodigoProduto);
    TQuery& prioridade = q.Q_Prioridade_OP;
    AbrirPrioridade(prioridade, codigo, prioridade.ParamByName(QStringLiteral("id_linha_producao")).AsFloat(),
                    prioridade.ParamByName(QStringLiteral("id_processo")).AsFloat());
    if (!TemOrdem(prioridade))
        return;
    ciclo.generica = campoNumero(prioridade, "generica");
    // Q_OrdemProducao is not opened here, so this is the row it still holds. BuscarDadosProduto
    // opens the details again with the order it settles on.
    QVariant ordem;
    try {
        ordem = q.Q_OrdemProducao.FieldByName(QStringLiteral("ID_TABELA_PCP")).Value();
    } catch (const std::exception&) {
        // No order row yet: the bind stays empty.
    }
    AbrirDetalhes(q.Q_DetalhesProduto, ordem,
                  prioridade.FieldByName(QStringLiteral("id_item_tabela_pcp")).Value(), codigo, ciclo.Origem);
}

// The production day is the default, and a filled date of the item replaces it. The slaughter date
// falls back to the server's date instead, without the shift for the start of the company's day.
void DefinirDatas(TDadosCiclo& ciclo, TConsultasProduto& q)
{
    TQuery& detalhes = q.Q_DetalhesProduto;
    const bool comItem = detalhes.Active() && !detalhes.IsEmpty();
    // Read before DiaProducao closes and reopens the same query, so Q_Parametros must already be
    // open on entry.
    ciclo.tipo_movimento = q.Q_Parametros.FieldByName(QStringLiteral("producao")).AsFloat();
    ciclo.data_producao = DiaProducao(q.Q_Parametros);
    if (comItem && !campoNulo(detalhes, "data_producao"))
        ciclo.data_producao = detalhes.FieldByName(QStringLiteral("data_producao")).AsDateTime();
    if (comItem && !campoNulo(detalhes, "DATA_ABATE"))
        ciclo.data_abate = detalhes.FieldByName(QStringLiteral("DATA_ABATE")).AsDateTime();
    else
        ciclo.data_abate = RetornaDataServidor();
    if (comItem && !campoNulo(detalhes, "data_etiqueta"))
        ciclo.data_impressa = detalhes.FieldByName(QStringLiteral("data_etiqueta")).AsDateTime();
    else if (comItem && !campoNulo(detalhes, "data_producao"))
        ciclo.data_impressa = detalhes.FieldByName(QStringLiteral("data_producao")).AsDateTime();
    else
        ciclo.data_impressa = ciclo.data_producao;
    ciclo.p_data = ciclo.data_producao;
}

// Everything is zeroed before the first exit, so a box without open details carries no tare over
// from the previous one. The total is the packaging tare, less a deduction when plastic packaging
// is used, plus carretilha and gancheira.
void CalcularTara(TDadosCiclo& ciclo, TConsultasProduto& q)
{
    ciclo.p_pesoCarretilha = 0;
    ciclo.p_pesoGancheira = 0;
    ciclo.peso_embalagem_externa = 0;
    ciclo.tara_embalagem = 0;
    ciclo.taraAgregada = 0;
    ciclo.peso_embalagem_agregado = 0;
    ciclo.p_tara = 0;
    TQuery& detalhes = q.Q_DetalhesProduto;
    if (!detalhes.Active())
        return;

    TQuery& tara = q.Q_Tara;
    tara.Close();
    if (!ciclo.FPecas.isEmpty() && ciclo.FPecas != QStringLiteral("0"))
        tara.ParamByName(QStringLiteral("p_qtd_pc")).AsFloat(StrToFloat(ciclo.FPecas));
    tara.ParamByName(QStringLiteral("codigo_produto")).AsString(campoTexto(detalhes, "codigo_produto"));
    tara.ParamByName(QStringLiteral("ID_ITEM_TABELA_PCP"))
        .Value(q.Q_OrdemProducao.FieldByName(QStringLiteral("id_item_tabela_pcp")).Value());
    tara.Open();

    ciclo.vUtilizaEmbalagemPlastica =
        tara.FieldByName(QStringLiteral("utiliza_embalagem_plastica")).AsInteger();
    ciclo.peso_embalagem_externa = campoNumero(tara, "PESO_EMBALAGEM");
    ciclo.tara_embalagem = campoNumero(tara, "tara_embalagem");
    double deducao = 0;
    if (ciclo.vUtilizaEmbalagemPlastica == 1) {
        // With an outer packaging of 1.2 and a plastic one of 0.3, the deduction is 0.9, so a
        // TARA_TOTAL of 2.0 becomes 1.1; taraAgregada keeps the full 1.2. A positive
        // tara_embalagem_prg takes the place of TARA_TOTAL and is reduced in the same way.
        ciclo.peso_embalagem_agregado = campoNumero(tara, "peso_embalagem_plastica");
        ciclo.taraAgregada = ciclo.peso_embalagem_externa;
        deducao = ciclo.peso_embalagem_externa - ciclo.peso_embalagem_agregado;
    }
    const double taraPrograma = campoNumero(tara, "tara_embalagem_prg");
    ciclo.p_tara = (taraPrograma > 0 ? taraPrograma : campoNumero(tara, "TARA_TOTAL")) - deducao;

    // Only CCO items add these weights. A positive value on the item wins over the company
    // parameter, and the gancheira counts only when the item uses it. A packaging tare of 1.1 with
    // 5 and 2 ends as 8.1.
    if (campoTexto(detalhes, "tipo_classificacao") == QStringLiteral("CCO")) {
        const double carretilha = campoNumero(detalhes, "tara_carretilha");
        ciclo.p_pesoCarretilha = carretilha > 0 ? carretilha : campoNumero(q.Q_Parametros, "tara_carretilha");
        if (campoNumero(detalhes, "utiliza_gancheira") == 1) {
            const double gancheira = campoNumero(detalhes, "tara_gancheira");
            ciclo.p_pesoGancheira = gancheira > 0 ? gancheira : campoNumero(q.Q_Parametros, "tara_gancheira");
        }
    }
    ciclo.p_tara = ciclo.p_tara + ciclo.p_pesoCarretilha + ciclo.p_pesoGancheira;
}

// An empty or "0" code returns with no error set and nothing changed. The later exits set vERRO
// and leave the remaining fields unfilled, so check it before using the results.
void BuscarDadosProduto(TDadosCiclo& ciclo, TConsultasProduto& q, const TContextoLinha& contexto)
{
    if (ciclo.FCodigoProduto.isEmpty() || ciclo.FCodigoProduto == QStringLiteral("0"))
        return;
    BuscarOrdemProducao(ciclo, q, contexto);
    TQuery& ordem = q.Q_OrdemProducao;
    TQuery& detalhes = q.Q_DetalhesProduto;
    // The priority route may already have opened the details, so they are closed and bound to
    // order 0, leaving no row of a rejected order behind.
    if (!ordem.Active() || campoNumero(ordem, "ID_TABELA_PCP") == 0) {
        detalhes.Close();
        detalhes.ParamByName(QStringLiteral("ORDEM_PRODUCAO")).AsFloat(0);
        ciclo.vERRO = ErrosEstacao::ERROR_0006;
        return;
    }
    ciclo.numero_op = campoTexto(ordem, "ID_TABELA_PCP");
    AbrirDetalhes(detalhes, ordem.FieldByName(QStringLiteral("ID_TABELA_PCP")).Value(),
                  ordem.FieldByName(QStringLiteral("ID_ITEM_TABELA_PCP")).Value(), ciclo.FCodigoProduto,
                  ciclo.Origem);

    q.Q_Aux.Close();
    q.Q_Aux.SQL().Assign({QStringLiteral("SELECT i.situacao, i.quantidade_produzida, i.id_processo"),
                          QStringLiteral("  FROM vorma_pcp.item_tabela_pcp i, vorma_ven.produto p"),
                          QStringLiteral(" WHERE i.sequencial_produto = p.sequencial_produto"),
                          QStringLiteral("   AND i.id_item_tabela_pcp = :id_item_tabela_pcp")});
    q.Q_Aux.ParamByName(QStringLiteral("id_item_tabela_pcp"))
        .AsInteger(detalhes.FieldByName(QStringLiteral("id_item_tabela_pcp")).AsInteger());
    q.Q_Aux.Open();
    // An item in situation C ends the resolution before lot, limits, dates and tare are set,
    // though numero_op already names its order.
    if (campoTexto(q.Q_Aux, "situacao") == QStringLiteral("C")) {
        ciclo.vERRO = ErrosEstacao::ERROR_0016;
        q.Q_Aux.Close();
        return;
    }
    ciclo.vIdProcesso = campoNumero(q.Q_Aux, "id_processo");
    q.Q_Aux.Close();
    ciclo.idioma_padrao = campoNumero(detalhes, "id_idioma");
    ciclo.FSequencialProduto = campoTexto(detalhes, "sequencial_produto");

    if (!detalhes.IsEmpty()) {
        if (ciclo.Operacao != QStringLiteral("RE") && ciclo.v_origem != QStringLiteral("T") &&
            !campoNulo(detalhes, "id_parametro_lote")) {
            ciclo.parametro_lote = detalhes.FieldByName(QStringLiteral("id_parametro_lote")).Value();
            ciclo.operacao_lote = campoTexto(detalhes, "operacao_lote");
            ciclo.numero_lote = detalhes.FieldByName(QStringLiteral("numero_lote")).Value();
        }
        const double pesoBruto = campoNumero(detalhes, "peso_bruto");
        const double limiteMaximo = campoNumero(detalhes, "limite_maximo_peso");
        const double limiteMinimo = campoNumero(detalhes, "limite_minimo_peso");
        // Each limit missing from the row is derived from the gross weight: 10 gives a maximum of
        // 17 and a minimum of 7.
        ciclo.peso_maximo = limiteMaximo > 0 ? limiteMaximo : pesoBruto * 1.7;
        ciclo.peso_minimo = limiteMinimo > 0 ? limiteMinimo : pesoBruto * 0.7;
        ciclo.peca_minima = campoNumero(detalhes, "qtd_minima_pecas");
        ciclo.peca_maxima = campoNumero(detalhes, "qtd_maxima_pecas");
        DefinirDatas(ciclo, q);
        DefinirValidade(ciclo, detalhes);
        ciclo.sexo = campoTexto(detalhes, "sexo");
    }
    CalcularTara(ciclo, q);
    DefinirOpcoesDestino(ciclo, q);
}

// Peso_Gravar comes in gross and leaves net, so a second call for the same reading would deduct
// the tare again. A violation sets vERRO and leaves the net weight in place.
void AplicarRegraPeso(TDadosCiclo& ciclo, TQuery& detalhesProduto)
{
    // Kept to the gram, so that a limit is not missed by the binary fraction of a subtraction.
    ciclo.Peso_Gravar = std::round((ciclo.Peso_Gravar - ciclo.p_tara) * 1000) / 1000;
    // The plain limits apply unless the product both permits a standard weight and has type V; in
    // that case peso_minimo and peso_maximo are not checked. A weight equal to a limit passes.
    if (campoNumero(detalhesProduto, "permite_peso_padrao") != 1 ||
        campoTexto(detalhesProduto, "tipo_peso_padrao") != QStringLiteral("V")) {
        if (ciclo.Peso_Gravar < ciclo.peso_minimo)
            ciclo.vERRO = ErrosEstacao::ERROR_0008;
        else if (ciclo.Peso_Gravar > ciclo.peso_maximo)
            ciclo.vERRO = ErrosEstacao::ERROR_0009;
        return;
    }
    // The measured net weight is kept here because Peso_Gravar may be replaced below. With a
    // peso_liquido of 10 and variations of 0.2 and 0.3 the window is 9.8 to 10.3: 10.12 is
    // recorded as 10, while 10.4 stays as it is and sets ERROR_0015.
    ciclo.vPesoPadraoReal = ciclo.Peso_Gravar;
    const double pesoLiquido = campoNumero(detalhesProduto, "peso_liquido");
    ciclo.pesopadraoMinimo = pesoLiquido - campoNumero(detalhesProduto, "variacao_peso_padrao_minimo");
    ciclo.pesopadraoMaximo = pesoLiquido + campoNumero(detalhesProduto, "variacao_peso_padrao_maximo");
    if (ciclo.Peso_Gravar >= ciclo.pesopadraoMinimo && ciclo.Peso_Gravar <= ciclo.pesopadraoMaximo)
        ciclo.Peso_Gravar = pesoLiquido;
    else
        ciclo.vERRO = ErrosEstacao::ERROR_0015;
}

} // namespace Resolucao
