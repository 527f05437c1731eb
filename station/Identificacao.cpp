/*
 * Cuts a box's reading string into fields by fixed 1-based positions and fills the turn's record
 * from them and from the database. IdentificarPreEtiqueta comes first, because it sets the line
 * and leaves linhaProducao open on it; DefinirProcesso and DefinirAlmoxarifado then read that row.
 * Failures travel in vERRO, and the steps apart from DefinirAlmoxarifado check Sound before they
 * work.
 */
#include "station/Identificacao.h"

#include "database/TQuery.h"
#include "runtime/DelphiStrings.h"
#include "runtime/FloatText.h"
#include "station/ErrosEstacao.h"
#include "station/TDadosCiclo.h"

namespace Identificacao {

namespace {

// As wide as the serial field, positions 10 to 19; a serial of zeros only counts as not read.
const QString serialVazio = QStringLiteral("0000000000");

double numeroOuZero(const QString& texto)
{
    // Text that is not a number binds 0 as the id instead of raising an error.
    return StrToFloatDef(Trim(texto), 0);
}

// The text converted to a number and back, so that leading zeros go; unchanged when not a number.
QString semZerosEsquerda(const QString& texto)
{
    double valor = 0;
    if (!TryStrToFloat(Trim(texto), valor))
        return Trim(texto);
    // "000001234" gives "1234", and nine zeros give "0", which the caller takes as no product
    // code.
    return FloatToStr(valor);
}

// Leaves the query open for the later steps. Without a row the turn gets an error and
// vImprimiEtiquetaErro keeps its value.
void abrirLinhaProducao(TDadosCiclo& ciclo, TQuery& linhaProducao)
{
    linhaProducao.Close();
    linhaProducao.ParamByName(QStringLiteral("id_linha_producao")).AsInteger(ciclo.vLinhaProducao);
    linhaProducao.Open();
    if (linhaProducao.IsEmpty())
        ciclo.vERRO = ErrosEstacao::ERROR_0014;
    else
        ciclo.vImprimiEtiquetaErro =
            linhaProducao.FieldByName(QStringLiteral("imprime_etiqueta_erro")).AsInteger();
}

} // namespace

// Pads but never cuts: "1234" at width 9 gives "000001234", while a longer text comes back whole
// and would shift the fields placed after it.
QString CompletarZerosEsquerda(const QString& texto, int largura)
{
    if (texto.size() >= largura)
        return texto;
    return QString(largura - texto.size(), QLatin1Char('0')) + texto;
}

void IdentificarPreEtiqueta(TDadosCiclo& ciclo, TQuery& aux, TQuery& linhaProducao)
{
    if (ciclo.Sound()) {
        ciclo.FCodigoProduto = semZerosEsquerda(Copy(ciclo.FRetorno, 1, 9));
        if (ciclo.FCodigoProduto.isEmpty() || ciclo.FCodigoProduto == QStringLiteral("0"))
            ciclo.vERRO = ErrosEstacao::ERROR_0001;
    }
    if (ciclo.Sound()) {
        ciclo.FNumeroCaixa = Copy(ciclo.FRetorno, 10, 10);
        if (ciclo.FNumeroCaixa.isEmpty() || ciclo.FNumeroCaixa == serialVazio)
            ciclo.vERRO = ErrosEstacao::ERROR_0001;
    }
    // A production row that already has an entry lot means this box was produced; rows without one
    // do not block it.
    if (ciclo.Sound()) {
        aux.Close();
        aux.SQL().Assign({QStringLiteral("select id_lote_entrada from vorma_pcp.producao_automatica"),
                          QStringLiteral(" where id_pre_etiqueta = :id_pre_etiqueta"),
                          QStringLiteral("   and id_lote_entrada is not null")});
        aux.ParamByName(QStringLiteral("id_pre_etiqueta")).AsFloat(numeroOuZero(ciclo.FNumeroCaixa));
        aux.Open();
        if (!aux.IsEmpty())
            ciclo.vERRO = ErrosEstacao::ERROR_0005;
        aux.Close();
    }
    if (!ciclo.Sound())
        return;

    // The inner join needs the line as well: a pre-label whose line is not in linha_producao gives
    // no row and ends as ERROR_0004.
    aux.SQL().Assign({QStringLiteral("select pe.id_pre_etiqueta, pe.id_linha_producao, pe.amostra,"),
                      QStringLiteral("       pe.data_coleta_amostra, l.codigo_empresa"),
                      QStringLiteral("  from vorma_pcp.pre_Etiqueta pe, vorma_pcp.linha_producao l"),
                      QStringLiteral(" where pe.id_linha_producao = l.id_linha_producao"),
                      QStringLiteral("   and pe.id_pre_etiqueta = :id_pre_etiqueta")});
    aux.ParamByName(QStringLiteral("id_pre_etiqueta")).AsFloat(numeroOuZero(ciclo.FNumeroCaixa));
    aux.Open();
    if (aux.IsEmpty()) {
        ciclo.vERRO = ErrosEstacao::ERROR_0004;
    } else {
        ciclo.vLinhaProducao = aux.FieldByName(QStringLiteral("id_linha_producao")).AsInteger();
        ciclo.codigoEmpresaPreEtiqueta = aux.FieldByName(QStringLiteral("codigo_empresa")).AsFloat();
        abrirLinhaProducao(ciclo, linhaProducao);
        // A pending sample is reported even over a line that is not the user's.
        if (aux.FieldByName(QStringLiteral("amostra")).AsString() == QStringLiteral("S") &&
            aux.FieldByName(QStringLiteral("data_coleta_amostra")).IsNull())
            ciclo.vERRO = ErrosEstacao::ERROR_0018;
    }
    aux.Close();
}

void LerCamposLeitura(TDadosCiclo& ciclo, TipoEsteira esteira)
{
    if (!ciclo.Sound())
        return;
    ciclo.FTemperatura = Copy(ciclo.FRetorno, 20, 1);
    ciclo.FTipoLinha = Copy(ciclo.FRetorno, 21, 1);
    ciclo.FPeso = Copy(ciclo.FRetorno, 26, ciclo.FRetorno.size());
    // Turns "1250g" into "1250"; only the first g goes, so another one makes the conversion fail.
    const int g = Pos(QStringLiteral("g"), ciclo.FPeso);
    if (g > 0)
        Delete(ciclo.FPeso, g, 1);
    // A garbled weight or piece count is an unread field, not a fault of the station.
    double gramas = 0;
    const bool pesoLido = TryStrToFloat(ciclo.FPeso, gramas);
    // Grams to kilograms, 1250 to 1.25; zero or less is refused like an unread weight.
    ciclo.Peso_Gravar = gramas / 1000;
    if (!pesoLido || ciclo.Peso_Gravar <= 0) {
        ciclo.vERRO = ErrosEstacao::ERROR_0002;
        return;
    }
    ciclo.FPecas = Copy(ciclo.FRetorno, 23, 2);
    // Zero pieces, "00", is refused on the Asuan line only; elsewhere it converts to 0 and passes.
    // The number serves only this test, and FPecas stays text.
    double pecas = 0;
    if ((esteira == TipoEsteira::Asuan && (ciclo.FPecas.isEmpty() || ciclo.FPecas == QStringLiteral("00"))) ||
        !TryStrToFloat(ciclo.FPecas, pecas))
        ciclo.vERRO = ErrosEstacao::ERROR_0010;
}

void DefinirProcesso(TDadosCiclo& ciclo, TQuery& linhaProducao)
{
    if (!ciclo.Sound())
        return;
    ciclo.Operacao = linhaProducao.FieldByName(QStringLiteral("Tipo_Processo")).AsString();
    ciclo.v_origem = ciclo.Operacao;
    static const QList<QPair<QString, QString>> origens = {{QStringLiteral("D"), QStringLiteral("P")},
                                                           {QStringLiteral("E"), QStringLiteral("E")},
                                                           {QStringLiteral("M"), QStringLiteral("M")},
                                                           {QStringLiteral("I"), QStringLiteral("I")},
                                                           {QStringLiteral("T"), QStringLiteral("T")}};
    // Only "D" changes, to "P"; the other listed types keep their letter, and an unlisted type
    // leaves Origem as it was.
    for (const auto& [tipo, origem] : origens) {
        if (ciclo.Operacao == tipo)
            ciclo.Origem = origem;
    }
    ciclo.producao = false;
    ciclo.reprocessa = false;
    ciclo.reimpressao = false;
}

void DefinirAlmoxarifado(TDadosCiclo& ciclo, TQuery& linhaProducao, double almoxarifadoProcesso,
                         TQuery& ordemProducao)
{
    TField& almoxarifadoLinha = linhaProducao.FieldByName(QStringLiteral("codigo_almoxarifado_producao"));
    // A process warehouse of 0 or less means none, whereas for the line only null does, so a
    // stored 0 is used. The order's query is read only when both are missing.
    if (almoxarifadoProcesso > 0)
        ciclo.codigo_almoxarifado = almoxarifadoProcesso;
    else if (!almoxarifadoLinha.IsNull())
        ciclo.codigo_almoxarifado = almoxarifadoLinha.AsFloat();
    else
        ciclo.codigo_almoxarifado =
            ordemProducao.FieldByName(QStringLiteral("codigo_almoxarifado")).AsFloat();
}

} // namespace Identificacao
