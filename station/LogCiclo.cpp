/*
 * Builds the log rows of the automatic production and writes them to the database. Each outcome of
 * a turn has its own builder that fills a TLinhaLogCiclo, several of them starting from
 * FimPorExcecao and changing what differs. Gravar then takes an id from the sequence, binds the
 * row to the caller's insert statement and runs it. An empty value in a row stands for a database
 * Null.
 */
#include "station/LogCiclo.h"

#include "database/TQuery.h"
#include "runtime/DelphiStrings.h"
#include "runtime/FloatText.h"
#include "station/ErrosEstacao.h"
#include "station/TDadosCiclo.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCycle, "station.cycle")

namespace LogCiclo {

// Neither this text nor the next contains "ERROR", so CodigoDaMensagem gives 0 for both.
const QString GeradoLoteEntrada = QStringLiteral("Gerado Lote Entrada");
const QString RetornoComunicacaoPLC = QStringLiteral("Comunicação com o PLC restabelecida");

namespace {

QVariant textoOuNulo(const QString& texto)
{
    return texto.isEmpty() ? QVariant() : QVariant(texto);
}

// The serial as number text; Null when empty.
QVariant serialComoTexto(const QString& serial)
{
    // Leading zeros go through the conversion: "0000000123" is logged as "123". A serial that is
    // not a whole number is kept as read, so the log still shows it.
    const QString texto = Trim(serial);
    if (texto.isEmpty())
        return {};
    bool ok = false;
    const qlonglong numero = texto.toLongLong(&ok);
    return ok ? QVariant(QString::number(numero)) : QVariant(texto);
}

// A lot id of 0 or less means that no lot exists yet, and is logged as Null.
QVariant loteEntrada(const TDadosCiclo& ciclo)
{
    return ciclo.vIdLoteEntrada > 0 ? QVariant(FloatToStr(ciclo.vIdLoteEntrada)) : QVariant();
}

// Clearing matters because the insert query is reused: a skipped parameter would keep the value of
// the previous row.
void atribuir(TQuery& query, const QString& nome, const QVariant& valor)
{
    if (!valor.isValid() || valor.isNull())
        query.ParamByName(nome).Clear();
    else
        query.ParamByName(nome).Value(valor);
}

} // namespace

// Here the serial is stored as a number, with 0 when it cannot be read, unlike the text form of
// the error rows.
TLinhaLogCiclo Produzida(const TDadosCiclo& ciclo)
{
    TLinhaLogCiclo linha;
    linha.idLinhaProducao = ciclo.vLinhaProducao;
    linha.idPreEtiqueta = StrToFloatDef(Trim(ciclo.FNumeroCaixa), 0);
    linha.idLoteEntrada = ciclo.vIdLoteEntrada;
    linha.dataProducao = ciclo.data_producao;
    linha.stringPlc = ciclo.FRetorno;
    linha.mensagemErro = GeradoLoteEntrada;
    linha.idTabelaPcp = textoOuNulo(ciclo.numero_op);
    return linha;
}

TLinhaLogCiclo TurnoComErro(const TDadosCiclo& ciclo)
{
    TLinhaLogCiclo linha = FimPorExcecao(ciclo);
    if (ciclo.vLinhaProducao == 0)
        linha.idLinhaProducao = QVariant();
    if (ciclo.vERRO == ErrosEstacao::ERROR_0004)
        linha.idPreEtiqueta = QVariant();
    linha.idTabelaPcp = textoOuNulo(ciclo.numero_op);
    return linha;
}

// The common base of the error rows. It does not fill the order field; TurnoComErro does that
// itself.
TLinhaLogCiclo FimPorExcecao(const TDadosCiclo& ciclo)
{
    TLinhaLogCiclo linha;
    linha.idLinhaProducao = ciclo.vLinhaProducao;
    linha.idPreEtiqueta = serialComoTexto(ciclo.FNumeroCaixa);
    linha.idLoteEntrada = loteEntrada(ciclo);
    linha.dataProducao = ciclo.data_producao;
    linha.stringPlc = textoOuNulo(ciclo.FRetorno);
    linha.mensagemErro = ciclo.vERRO;
    return linha;
}

TLinhaLogCiclo ErroConfiguracao(int idLinhaProducao, const QString& texto)
{
    TLinhaLogCiclo linha;
    linha.idLinhaProducao = idLinhaProducao;
    linha.mensagemErro = texto;
    return linha;
}

TLinhaLogCiclo RetornoPLC(int idLinhaProducao)
{
    return ErroConfiguracao(idLinhaProducao, RetornoComunicacaoPLC);
}

// ERROR_9992 replaces whatever vERRO holds, while lot, line and serial still identify the box.
TLinhaLogCiclo FalhaEtiqueta(const TDadosCiclo& ciclo)
{
    TLinhaLogCiclo linha = FimPorExcecao(ciclo);
    linha.mensagemErro = ErrosEstacao::ERROR_9992;
    return linha;
}

// The insert statement must already be set in insere; aux loses its own statement. The id is
// fetched first so that it can be both inserted and returned. If the insert fails, the sequence
// number is used up and leaves a gap.
qint64 Gravar(TQuery& aux, TQuery& insere, const TLinhaLogCiclo& linha)
{
    aux.Close();
    aux.SQL().Assign({QStringLiteral(
        " select vorma_pcp.sq_producao_automatica.nextval id_producao_automatica from dual")});
    aux.Open();
    const qint64 id = aux.FieldByName(QStringLiteral("id_producao_automatica")).AsLargeInt();
    aux.Close();

    insere.Close();
    insere.ParamByName(QStringLiteral("id_producao_automatica")).AsInteger(id);
    atribuir(insere, QStringLiteral("id_linha_producao"), linha.idLinhaProducao);
    atribuir(insere, QStringLiteral("id_pre_etiqueta"), linha.idPreEtiqueta);
    atribuir(insere, QStringLiteral("id_lote_entrada"), linha.idLoteEntrada);
    // The date is checked apart from atribuir because it is bound as a date from its day number.
    if (linha.dataProducao.isValid() && !linha.dataProducao.isNull())
        insere.ParamByName(QStringLiteral("data_producao")).AsDateTime(linha.dataProducao.toDouble());
    else
        insere.ParamByName(QStringLiteral("data_producao")).Clear();
    atribuir(insere, QStringLiteral("string_plc"), linha.stringPlc);
    // Bound directly, so an empty message goes in as text and is not cleared like the other
    // fields.
    insere.ParamByName(QStringLiteral("mensagem_erro")).AsString(linha.mensagemErro);
    atribuir(insere, QStringLiteral("id_tabela_pcp"), linha.idTabelaPcp);
    insere.ExecSQL();
    qCInfo(lcCycle).noquote() << "log row" << id << "line" << linha.idLinhaProducao.toString() << "pre-label"
                              << linha.idPreEtiqueta.toString() << ":" << linha.mensagemErro;
    return id;
}

} // namespace LogCiclo
