/*
 * Builds the print job records for a box label and for an error label. MontarEtiqueta combines the
 * turn's data, the open queries and the station values, and leaves the movement, the dates, the
 * tare and the layout to separate helpers. Choosing the layout closes and reopens the two layout
 * queries, while the product, parameter and line queries are read as the caller left them.
 * MontarEtiquetaErro needs neither turn data nor queries passed to it. Nothing is printed here;
 * both return a filled TEtiqueta.
 */
#include "station/EtiquetaCaixa.h"

#include "database/DatabaseHelpers.h"
#include "database/TQuery.h"
#include "runtime/DelphiStrings.h"
#include "runtime/FloatText.h"
#include "station/TDadosCiclo.h"

#include <cmath>

namespace EtiquetaCaixa {

namespace {

// Three decimals, halves away from zero.
double r3(double valor)
{
    // For example 0.0625 becomes 62.5, rounds to 63 and gives 0.063; -0.0625 gives -0.063.
    return std::round(valor * 1000) / 1000;
}

// An unset QVariant is invalid while a database Null may be valid but null, so both forms are
// tested.
bool nulo(const QVariant& valor)
{
    return !valor.isValid() || valor.isNull();
}

// For columns that the opened statement may lack: FindField's null pointer is turned into an empty
// QVariant instead of being followed.
QVariant campoSeHouver(TQuery& query, const char* nome)
{
    TField* campo = query.FindField(QString::fromLatin1(nome));
    return campo ? campo->Value() : QVariant();
}

// Goes through text, so a number held as a string is accepted too. Null and unreadable text both
// give 0, which the caller cannot tell from a real 0.
double numeroOuZero(const QVariant& valor)
{
    double numero = 0;
    return !nulo(valor) && TryStrToFloat(valor.toString(), numero) ? numero : 0;
}

// Reprocessing is tested before reclassification, so it wins when both apply. Either the turn's
// flag or the lot operation is enough to select a case.
void DefinirMovimento(TEtiqueta& etq, const TDadosCiclo& ciclo, TQuery& parametros)
{
    // Set first as the fallback: the company parameter replaces it below only when it is filled,
    // so a Null parameter keeps the turn's own movement type.
    etq.tipoMovimento = ciclo.tipo_movimento;
    const auto parametro = [&parametros](const char* nome) {
        return parametros.FieldByName(QString::fromLatin1(nome));
    };
    if (ciclo.reprocessa || ciclo.operacao_lote == QStringLiteral("RP")) {
        etq.especieMovimento = QStringLiteral("REP");
        if (!parametro("REPROCESSAMENTO").IsNull())
            etq.tipoMovimento = parametro("REPROCESSAMENTO").AsFloat();
    } else if (ciclo.reclassifica || ciclo.operacao_lote == QStringLiteral("RC")) {
        etq.especieMovimento = QStringLiteral("RCL");
        if (!parametro("RECLASSIFICACAO").IsNull())
            etq.tipoMovimento = parametro("RECLASSIFICACAO").AsFloat();
    } else {
        etq.especieMovimento = ciclo.v_especieMovimento;
    }
}

// Dates are handled as day numbers, so adding days is plain addition: a p_data of 45000 with 2
// freezing days gives 45002. Slaughter date, freezing date and sex stay empty for operation "RE"
// or origin "T"; the validity date does not depend on that test.
void DefinirDatas(TEtiqueta& etq, const TDadosCiclo& ciclo, TQuery& detalhes)
{
    const double pData = ciclo.p_data.toDouble();
    const bool comum = ciclo.Operacao != QStringLiteral("RE") && ciclo.Origem != QStringLiteral("T");
    // The box record's validity, by the same rule; a box without one carries none (0).
    etq.dataValidade = nulo(ciclo.data_Validade) ? 0 : ciclo.data_Validade.toDouble();
    etq.dataAbate = comum && !detalhes.FieldByName(QStringLiteral("data_abate")).IsNull()
                        ? QVariant(detalhes.FieldByName(QStringLiteral("data_abate")).AsDateTime())
                        : QVariant();
    const double congelamento = detalhes.FieldByName(QStringLiteral("dias_congelamento")).AsFloat();
    // Zero freezing days means no freezing date, not a freezing date equal to p_data.
    etq.dataCongelamento = comum && congelamento > 0 ? QVariant(pData + congelamento) : QVariant();
    etq.sexo = comum ? detalhes.FieldByName(QStringLiteral("sexo")).Value() : QVariant();
}

} // namespace

double TaraEtiqueta(const TDadosCiclo& ciclo)
{
    return r3(r3(r3(r3(ciclo.p_tara) - r3(ciclo.p_pesoCarretilha)) - r3(ciclo.p_pesoGancheira)) -
              r3(ciclo.peso_embalagem_agregado)) +
           r3(ciclo.taraAgregada);
}

double RetornarLayoutImpressao(const TDadosCiclo& ciclo, TConsultasEtiqueta& q)
{
    // Both are closed first so that the Active test further down tells whether the order query was
    // opened in this call, not left open by the previous box.
    q.Q_Layout_Ordem.Close();
    q.Q_Layout.Close();
    TQuery& detalhes = q.Q_DetalhesProduto;
    const bool comProduto = detalhes.Active();
    // Operation "RE" skips the order's layout, so the closed query sends it straight to the
    // product's layout.
    if (ciclo.Operacao != QStringLiteral("RE")) {
        // The reprocessing layout needs both the company parameter at 1 and operation "RP";
        // otherwise "N" asks for the normal one.
        const bool reprocesso = q.Q_Parametros.FieldByName(QStringLiteral("informar_layout_reprocesso")).AsFloat() == 1 &&
                                ciclo.Operacao == QStringLiteral("RP");
        q.Q_Layout_Ordem.ParamByName(QStringLiteral("layout_reprocesso"))
            .AsString(reprocesso ? QStringLiteral("S") : QStringLiteral("N"));
        if (comProduto) {
            q.Q_Layout_Ordem.ParamByName(QStringLiteral("codigo_produto"))
                .AsString(detalhes.FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsString());
            q.Q_Layout_Ordem.ParamByName(QStringLiteral("id_tabela_pcp"))
                .Value(detalhes.FieldByName(QStringLiteral("id_tabela_pcp")).Value());
        } else {
            // Without an open product query the parameters are cleared, or the values bound for an
            // earlier box would select its layout.
            q.Q_Layout_Ordem.ParamByName(QStringLiteral("codigo_produto")).Clear();
            q.Q_Layout_Ordem.ParamByName(QStringLiteral("id_tabela_pcp")).Clear();
        }
        q.Q_Layout_Ordem.Open();
    }
    // Active is tested first because the order query is still closed for "RE"; IsEmpty is asked
    // only of an open query.
    if (!q.Q_Layout_Ordem.Active() || q.Q_Layout_Ordem.IsEmpty()) {
        if (comProduto)
            q.Q_Layout.ParamByName(QStringLiteral("CODIGO_PRODUTO"))
                .AsString(detalhes.FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsString());
        else
            q.Q_Layout.ParamByName(QStringLiteral("CODIGO_PRODUTO")).Clear();
        q.Q_Layout.Open();
        // Only this fallback checks Ativo; a layout found through the order is returned without
        // that check.
        if (q.Q_Layout.FieldByName(QStringLiteral("Ativo")).AsFloat() == 0)
            return 0;
        return q.Q_Layout.FieldByName(QStringLiteral("ID_LAYOUT_EXP")).AsFloat();
    }
    return q.Q_Layout_Ordem.FieldByName(QStringLiteral("ID_LAYOUT_EXP")).AsFloat();
}

// The product query must be open on this box's item, since its fields are read here without the
// Active check that RetornarLayoutImpressao makes. The turn is only read, but the layout queries
// in q are left changed.
TEtiqueta MontarEtiqueta(const TDadosCiclo& ciclo, TConsultasEtiqueta& q, const TEstacaoEtiqueta& estacao,
                         int quantidade, const QString& numeroCaixa)
{
    TQuery& detalhes = q.Q_DetalhesProduto;
    TQuery& parametros = q.Q_Parametros;
    TEtiqueta etq;
    etq.geraLoteEntrada = false;
    etq.validaTesteira = false;
    etq.imprimeTesteira = true;
    etq.qtdEtiquetas = quantidade;
    etq.numeroCaixa = numeroCaixa;
    etq.usaSpoolImpressora = false;
    etq.atualizaPrateleira = false;
    etq.imprimeCodigoFabricaCodBar = parametros.FieldByName(QStringLiteral("imprime_empresa")).AsFloat() == 1;
    etq.codigoFabricaCodBar = q.Q_LinhaProducao.FieldByName(QStringLiteral("codigo_fabrica")).AsString();
    etq.dataProducao = ciclo.data_producao.toDouble();
    etq.dataImpressa = ciclo.p_data.toDouble();
    etq.OrdemProducaoGenerica = ciclo.generica == 0;
    etq.utilizaRendimento = ciclo.utiliza_rendimento.toString() == QStringLiteral("1");
    etq.origemProcessoLinha = ciclo.v_origem;
    etq.operacaoProcessoTela = ciclo.Operacao;
    etq.numeroLote = numeroOuZero(ciclo.numero_lote);
    // The weight check is off for this job, though the limits are still copied below.
    etq.validaPeso = false;
    etq.pesoLiquido = ciclo.Peso_Gravar;
    etq.pesoPadraoReal = ciclo.vPesoPadraoReal;
    // Only the aggregated tare is added to the net weight, not the whole label tare: 10.000 net
    // with 0.030 gives 10.030.
    etq.pesoBruto = ciclo.Peso_Gravar + ciclo.taraAgregada;
    etq.qtdPcMinima = detalhes.FieldByName(QStringLiteral("qtd_minima_pecas")).AsInteger();
    etq.qtdPcMaxima = detalhes.FieldByName(QStringLiteral("qtd_maxima_pecas")).AsInteger();
    etq.unidadeMedidaProduto = detalhes.FieldByName(QStringLiteral("tipo_unidade_medida")).AsString();
    // Language 0 means none was chosen for the box, so the default takes over.
    etq.idIdioma = ciclo.idioma != 0 ? ciclo.idioma : ciclo.idioma_padrao;
    etq.idLayoutImpressao = RetornarLayoutImpressao(ciclo, q);
    etq.portaImpressora = estacao.portaImpressora;
    etq.pesoMinimo = ciclo.peso_minimo;
    etq.pesoMaximo = ciclo.peso_maximo;
    etq.codigoSif = parametros.FieldByName(QStringLiteral("sif")).AsString();
    etq.idParametroLote = numeroOuZero(ciclo.parametro_lote);
    etq.tipoEmbalagem = 1;
    DefinirMovimento(etq, ciclo, parametros);
    etq.tara = TaraEtiqueta(ciclo);
    etq.taraEmbalagem = ciclo.tara_embalagem;
    etq.taraCaixa = ciclo.peso_embalagem_externa;
    etq.idLinhaProducao = ciclo.vLinhaProducao;
    etq.producao = ciclo.producao ? 1 : 0;
    etq.reimpressao = ciclo.reimpressao ? 1 : 0;
    etq.reprocessamento = ciclo.reprocessa ? 1 : 0;
    etq.reclassificacao = ciclo.reclassifica ? 1 : 0;
    DefinirDatas(etq, ciclo, detalhes);
    // These three columns are read by campoSeHouver, so a product statement without them leaves
    // the values empty.
    etq.idOrdemVenda = campoSeHouver(detalhes, "ID_ORDEM_VENDA");
    etq.idTabelaPcp = campoSeHouver(detalhes, "ID_TABELA_PCP");
    etq.idItemTabelaPcp = campoSeHouver(detalhes, "ID_ITEM_TABELA_PCP");
    etq.sequencialProduto = detalhes.FieldByName(QStringLiteral("sequencial_produto")).AsFloat();
    etq.codigoProduto = detalhes.FieldByName(QStringLiteral("codigo_produto")).AsString();
    // The label shows the box's pieces (QUANTIDADE); the job does not validate them here.
    etq.qtdPC = static_cast<int>(numeroOuZero(ciclo.FPecas));
    etq.validaPcPrdRastreabilidade = ciclo.utilizaControlePC;
    etq.nomeTerminal = estacao.nomeTerminal;
    etq.idProcesso = estacao.idProcesso;
    etq.agruparProcesso = estacao.agruparProcesso;
    etq.utilizaProcessoProducao = estacao.utilizaProcessoProducao;
    return etq;
}

// Sets its switches explicitly, and unlike the box label it goes through the spooler and trims the
// printer port. The layout comes from the caller, with no query behind it.
TEtiqueta MontarEtiquetaErro(const TEstacaoEtiqueta& estacao, double idLayoutErro, int quantidade, double idioma,
                             const QString& numeroCaixa)
{
    TEtiqueta etq;
    etq.imprimeTesteira = true;
    etq.usaSpoolImpressora = true;
    etq.geraLoteEntrada = false;
    etq.validaTesteira = false;
    etq.atualizaPrateleira = false;
    etq.validaPeso = false;
    etq.validaPcPrdRastreabilidade = false;
    etq.atualizaLoteAbate = 0;
    etq.pnlConfirmaPesagem = nullptr;
    etq.portaImpressora = Trim(estacao.portaImpressora);
    etq.idLayoutImpressao = idLayoutErro;
    etq.idLayoutImpressaoSecundaria = 0;
    etq.codigoEmpresa = RetornaEmpresa();
    // A language of 0 counts as not given and is replaced by 14.
    etq.idIdioma = idioma != 0 ? idioma : 14;
    etq.qtdEtiquetas = quantidade;
    etq.numeroCaixa = numeroCaixa;
    etq.dataBaseName = QStringLiteral("data_base");
    etq.nomeTerminal = estacao.nomeTerminal;
    return etq;
}

} // namespace EtiquetaCaixa
