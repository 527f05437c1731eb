/*
 * Supplies the values for the standard parameters in a layout's SQL. A constant table pairs each
 * name with a field type, the labels it serves and a function that fetches the value from the job
 * record, the job state or the database. ParametrosPadraoLayout walks the table and calls that
 * function only for rows that fit the label and are used by the statement;
 * AtribuirParametrosPadrao writes the results into a query's parameters. Parameters whose names
 * are not in the table stay as they were.
 */
#include "labels/ParametrosLayout.h"

#include "database/DatabaseHelpers.h"
#include "database/TParam.h"
#include "database/TQuery.h"
#include "runtime/DelphiStrings.h"

namespace {

// Where the values come from.
struct Fonte
{
    // Held by reference: a Fonte is built for a single call of a Valor and must not outlive the
    // job record and state.
    const TEtiqueta& e;
    const TEstadoEtiqueta& estado;
    TTipoLayout tipo;
};

using Valor = QVariant (*)(const Fonte&);

// Which labels a row of the table serves.
enum class Uso
{
    Ambos,         // both kinds of layout, every label
    Modelo,        // template layouts only
    Campos,        // field lists only
    ModeloComum,   // template layouts, ordinary labels
    ModeloInterna, // template layouts, internal labels
};

// One row of the table. A name may have several rows when its type or value depends on the label,
// provided that their uses do not overlap; otherwise the name would come out twice and the later
// row would win.
struct Padrao
{
    const char* nome;
    TFieldType tipo;
    Uso uso;
    Valor valor;
};

QVariant data(TDateTime valor)
{
    return DateTimeToQDateTime(valor);
}

// Treats an empty text like Null. A 0 is kept, since its text is "0".
QVariant vazioComoNulo(const QVariant& valor)
{
    return valor.isNull() || valor.toString().isEmpty() ? QVariant() : valor;
}

// The company of the production line; without a line, the record's. Field lists also fall back to
// the record's company when the line has none.
QVariant empresa(const TEtiqueta& e, TTipoLayout tipo)
{
    if (e.idLinhaProducao == 0)
        return e.codigoEmpresa;
    const QVariant daLinha =
        RetornaValorCampo(QStringLiteral("VORMA_PCP.LINHA_PRODUCAO"), QStringLiteral("CODIGO_EMPRESA"),
                          QStringLiteral("ID_LINHA_PRODUCAO"), QString(), e.idLinhaProducao);
    // With a line that has no company and a record with company 3, a field list gets 3 while a
    // template layout gets the line's empty value.
    if (tipo == TTipoLayout::Campos && vazioComoNulo(daLinha).isNull())
        return e.codigoEmpresa;
    return daLinha;
}

QVariant maquina()
{
    // The station name is put in upper case on both sides, so a difference in case does not hide
    // the station's record.
    return RetornaValorCampo(QStringLiteral("VORMA_PCP.PARAMETRO_BALANCA"),
                             QStringLiteral("ID_PARAMETRO_BALANCA"), QStringLiteral("upper(ESTACAO)"),
                             QString(), UpperCase(RetornaNomeEstacao()));
}

const QList<Padrao>& tabela()
{
    // Built once, on the first call; its order is the order of the results. Some names share a
    // value: PESO and PESO_LIQUIDO both carry the net weight, and REPRESENTANTE carries the same
    // count as QUANTIDADE_ETIQUETAS. EMPRESA changes meaning: for a template's internal label it
    // is the product code as text, otherwise the company as a number. The functions capture
    // nothing, so that they convert to the plain pointer Valor and take what they need from Fonte.
    static const QList<Padrao> padroes = {
        {"ID_LOTE_ENTRADA", ftFloat, Uso::Ambos,
         [](const Fonte& f) -> QVariant { return f.e.idLoteEntrada; }},
        {"NUMERO_CAIXA", ftString, Uso::Ambos, [](const Fonte& f) -> QVariant { return f.e.numeroCaixa; }},
        {"ID_IDIOMA", ftFloat, Uso::Ambos, [](const Fonte& f) -> QVariant { return f.e.idIdioma; }},
        {"MAQUINA", ftString, Uso::Ambos, [](const Fonte&) -> QVariant { return maquina(); }},
        {"DATA_IMPRESSA", ftDateTime, Uso::Ambos,
         [](const Fonte& f) -> QVariant { return data(f.e.dataImpressa); }},
        {"DATA_PRODUCAO", ftDateTime, Uso::Ambos,
         [](const Fonte& f) -> QVariant { return data(f.e.dataProducao); }},
        {"DATA", ftDateTime, Uso::Modelo, [](const Fonte& f) -> QVariant { return data(f.e.dataProducao); }},
        {"PESO", ftFloat, Uso::Ambos, [](const Fonte& f) -> QVariant { return f.e.pesoLiquido; }},
        {"NUMERO_LOTE", ftFloat, Uso::Ambos, [](const Fonte& f) -> QVariant { return f.e.numeroLote; }},
        {"DATA_VALIDADE", ftDateTime, Uso::Modelo,
         [](const Fonte& f) -> QVariant { return data(f.e.dataValidade); }},
        {"DATA_VALIDADE", ftDate, Uso::Campos,
         [](const Fonte& f) -> QVariant { return data(f.e.dataValidade); }},
        {"QUANTIDADE", ftFloat, Uso::Ambos, [](const Fonte& f) -> QVariant { return f.e.qtdPC; }},
        {"CODIGO_PRODUTO", ftString, Uso::Ambos,
         [](const Fonte& f) -> QVariant { return f.e.codigoProduto; }},
        {"TARA_CAIXA", ftFloat, Uso::Ambos, [](const Fonte& f) -> QVariant { return f.e.taraCaixa; }},
        {"TARA_EMBALAGEM", ftFloat, Uso::Ambos, [](const Fonte& f) -> QVariant { return f.e.taraEmbalagem; }},
        {"PESO_BRUTO", ftFloat, Uso::Ambos, [](const Fonte& f) -> QVariant { return f.e.pesoBruto; }},
        {"PESO_LIQUIDO", ftFloat, Uso::Ambos, [](const Fonte& f) -> QVariant { return f.e.pesoLiquido; }},
        {"SEQUENCIAL_PRODUTO", ftFloat, Uso::Ambos,
         [](const Fonte& f) -> QVariant { return f.e.sequencialProduto; }},
        {"CODIGO_EMPRESA", ftFloat, Uso::Ambos,
         [](const Fonte& f) -> QVariant { return empresa(f.e, f.tipo); }},
        {"EMPRESA", ftFloat, Uso::Campos, [](const Fonte& f) -> QVariant { return empresa(f.e, f.tipo); }},
        {"EMPRESA", ftFloat, Uso::ModeloComum,
         [](const Fonte& f) -> QVariant { return empresa(f.e, f.tipo); }},
        {"EMPRESA", ftString, Uso::ModeloInterna,
         [](const Fonte& f) -> QVariant { return f.e.codigoProduto; }},
        {"CLIENTE", ftFloat, Uso::Ambos, [](const Fonte& f) -> QVariant { return f.e.codigoCliente; }},
        {"CODIGO_FABRICA", ftString, Uso::Ambos,
         [](const Fonte& f) -> QVariant { return f.e.codigoFabricaCodBar; }},
        {"PRODUTO_SIMILAR", ftString, Uso::Ambos,
         [](const Fonte& f) -> QVariant { return f.e.codigoProdutoSimilar; }},
        {"SEQUENCIAL_PRODUTO_SIMILAR", ftFloat, Uso::Ambos,
         [](const Fonte& f) -> QVariant { return f.e.sequencialProdutoSimilar; }},
        {"ID_CARCACA_PESAGEM", ftFloat, Uso::Ambos,
         [](const Fonte& f) -> QVariant { return f.e.idCarcacaPesagem; }},
        {"CRACHA", ftString, Uso::Ambos, [](const Fonte& f) -> QVariant { return f.e.cracha; }},
        {"DATA_ABATE", ftDateTime, Uso::Ambos, [](const Fonte& f) -> QVariant { return f.e.dataAbate; }},
        {"EMPRESA_CONECTADA", ftFloat, Uso::Ambos, [](const Fonte&) -> QVariant { return RetornaEmpresa(); }},
        {"ID_PALLET", ftFloat, Uso::Ambos, [](const Fonte& f) -> QVariant { return f.e.idPallet; }},
        {"ID_GANCHEIRA", ftFloat, Uso::Ambos, [](const Fonte& f) -> QVariant { return f.e.idGancheira; }},
        {"BANDA", ftInteger, Uso::Ambos, [](const Fonte& f) -> QVariant { return f.e.banda; }},
        {"RASTREABILIDADE", ftString, Uso::Modelo,
         [](const Fonte& f) -> QVariant { return f.e.rastreabilidade; }},
        {"ID_TABELA_PCP", ftFloat, Uso::Modelo, [](const Fonte& f) -> QVariant { return f.e.idTabelaPcp; }},
        {"ID_ITEM_TABELA_PCP", ftFloat, Uso::Modelo,
         [](const Fonte& f) -> QVariant { return f.e.idItemTabelaPcp; }},
        {"REPRESENTANTE", ftInteger, Uso::ModeloInterna,
         [](const Fonte& f) -> QVariant { return f.estado.quantidadeEtiquetasInternas; }},
        {"QUANTIDADE_ETIQUETAS", ftInteger, Uso::ModeloInterna,
         [](const Fonte& f) -> QVariant { return f.estado.quantidadeEtiquetasInternas; }},
        {"CODIGO_BARRA", ftString, Uso::ModeloInterna,
         [](const Fonte& f) -> QVariant { return f.e.codigoBarrasEtiquetaInterna; }},
    };
    return padroes;
}

bool serve(Uso uso, TTipoLayout tipo, bool interna)
{
    switch (uso) {
    case Uso::Ambos:
        return true;
    case Uso::Modelo:
        return tipo == TTipoLayout::Modelo;
    case Uso::Campos:
        return tipo == TTipoLayout::Campos;
    case Uso::ModeloComum:
        return tipo == TTipoLayout::Modelo && !interna;
    // Internal labels differ only in template layouts; a field list gets the same rows whether the
    // label is internal or not.
    case Uso::ModeloInterna:
        return tipo == TTipoLayout::Modelo && interna;
    }
    return false;
}

} // namespace

QList<TParametroLayout> ParametrosPadraoLayout(const QStringList& nomesUsados, TTipoLayout tipo,
                                               const TEtiqueta& etiqueta, const TEstadoEtiqueta& estado)
{
    QList<TParametroLayout> parametros;
    // The table drives the loop, so a name repeated in nomesUsados still gives one parameter.
    // Names "cracha", "peso" and "X" give PESO, then CRACHA, in the table's spelling, and X is
    // dropped.
    for (const Padrao& padrao : tabela()) {
        const QString nome = QLatin1String(padrao.nome);
        if (!serve(padrao.uso, tipo, etiqueta.etiquetaInterna) ||
            !nomesUsados.contains(nome, Qt::CaseInsensitive))
            continue;
        parametros.append({nome, padrao.tipo, padrao.valor(Fonte{etiqueta, estado, tipo})});
    }
    return parametros;
}

QStringList NomesParametrosSql(const QString& sql)
{
    // Serves only as a parser: the bind names are read from Params once the text is set, and the
    // query is never opened.
    TQuery query;
    query.SQL().SetText(sql);
    return query.Params().Names();
}

void AtribuirParametrosPadrao(TParams& params, TTipoLayout tipo, const TEtiqueta& etiqueta,
                              const TEstadoEtiqueta& estado)
{
    for (const TParametroLayout& padrao : ParametrosPadraoLayout(params.Names(), tipo, etiqueta, estado)) {
        // The names were matched against params, so the parameter exists. It is asked for in the
        // table's spelling, PESO for a bind written peso, which relies on FindParam ignoring case.
        TParam& param = *params.FindParam(padrao.nome);
        param.DataType(padrao.tipo);
        param.Value(padrao.valor);
    }
}
