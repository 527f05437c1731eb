/*
 * Records a labelled box in the database and undoes the record when a stage fails.
 * GerarLoteEntrada inserts the box under a new id and keeps that id in idLoteEntradaGerado;
 * AtualizarLoteAbate binds the same id, so it has to run after it. AtualizarPrateleira finds its
 * shelf by product and box number instead. A stage that fails with a standard exception calls
 * CancelarEtiqueta with a numbered reason and then throws EAbortEtiqueta. The SQL comes from
 * ComandosCaixa, and the bind names used here must match it.
 */
#include "labels/RegistroCaixa.h"

#include "database/DatabaseHelpers.h"
#include "database/TQuery.h"
#include "labels/ComandosCaixa.h"
#include "runtime/FloatText.h"
#include "runtime/FormatFloat.h"

#include <exception>
#include <functional>
#include <utility>

namespace {

const QString problemasEtiqueta = QStringLiteral("Problemas ao gerar Etiqueta Testeira! ") + u'\r';

// Binds the variant converted to the type; a Null variant binds Null.
void Atribuir(TParam& param, TFieldType tipo, const QVariant& valor)
{
    // The type is set before the value so that a Null is bound with a type as well.
    param.DataType(tipo);
    param.Value(valor);
}

// Null for 0 (and for a Null variant).
QVariant NuloSeZero(const QVariant& valor)
{
    // For the optional numbers of the record 0 stands for "none": 0 becomes Null and 12.5 stays
    // 12.5. A text that is not a number also reads as 0 and becomes Null.
    if (valor.isNull() || valor.toDouble() == 0)
        return QVariant();
    return valor;
}

// Runs one statement in a query of its own. The binding function is called after the text is set,
// because the parameters come from the text; a statement without parameters, such as the commit,
// leaves it out.
void Executar(const QString& baseDados, const QStringList& linhas,
              const std::function<void(TQuery&)>& atribuir = {})
{
    TQuery query(baseDados);
    query.SQL().Assign(linhas);
    if (atribuir)
        atribuir(query);
    query.ExecSQL();
}

void InserirLoteEntrada(const TEtiqueta& e, double idLoteEntrada, const QString& baseDados)
{
    Executar(baseDados, ComandosCaixa::InsereLoteEntrada(), [&](TQuery& q) {
        const auto p = [&q](const char* nome) -> TParam& { return q.ParamByName(QLatin1String(nome)); };
        p("id_lote_entrada").AsFloat(idLoteEntrada);
        p("numero_caixa").AsString(e.numeroCaixa);
        p("data_producao").AsDateTime(e.dataProducao);
        p("sequencial_produto").AsFloat(e.sequencialProduto);
        p("peso").AsFloat(e.pesoLiquido);
        p("tipo_movimento").AsFloat(e.tipoMovimento);
        p("especie_movimento").AsString(e.especieMovimento);
        p("id_parametro_lote").AsFloat(e.idParametroLote);
        p("data_validade").AsDateTime(e.dataValidade);
        p("quantidade").AsInteger(e.qtdPC);
        // Atribuir is used where the job record holds a variant that may be Null, so that Null is
        // stored instead of a 0 or an empty text.
        Atribuir(p("tipo_embalagem"), ftFloat, e.tipoEmbalagem);
        p("tara_total").AsFloat(e.tara);
        p("reimpressao").AsInteger(e.reimpressao);
        p("producao").AsInteger(e.producao);
        p("reprocessamento").AsInteger(e.reprocessamento);
        p("tara_embalagem").AsFloat(e.taraEmbalagem);
        p("tara_caixa").AsFloat(e.taraCaixa);
        Atribuir(p("id_tabela_pcp"), ftFloat, e.idTabelaPcp);
        p("id_idioma").Value(e.idIdioma);
        Atribuir(p("id_item_tabela_pcp"), ftFloat, e.idItemTabelaPcp);
        p("data_impressa").AsDateTime(e.dataImpressa);
        Atribuir(p("data_abate"), ftDate, e.dataAbate);
        Atribuir(p("id_lote_anterior"), ftFloat, e.idLoteAnteriorRep);
        Atribuir(p("data_congelamento"), ftDate, e.dataCongelamento);
        Atribuir(p("sexo"), ftString, e.sexo);
        p("codigo_sif").AsString(e.codigoSif);
        Atribuir(p("id_local_producao"), ftFloat, e.idLocalProducao);
        p("id_linha_producao").AsFloat(e.idLinhaProducao);
        Atribuir(p("id_ordem_venda"), ftFloat, e.idOrdemVenda);
        Atribuir(p("id_pallet"), ftFloat, e.idPallet);
        p("nome_terminal").AsString(e.nomeTerminal);
        // Here and in the other NuloSeZero lines a 0 would be stored as a real weight or id, so it
        // is turned into Null.
        Atribuir(p("peso_padrao_real"), ftFloat, NuloSeZero(e.pesoPadraoReal));
        Atribuir(p("ID_PROCESSO"), ftFloat, NuloSeZero(e.idProcesso));
        p("AGRUPARPROCESSO").AsString(e.agruparProcesso);
        p("UTILIZA_PROCESSO_PRODUCAO").AsFloat(e.utilizaProcessoProducao ? 1 : 0);
        p("QTDE_VARA").AsFloat(e.qtdeVara);
        Atribuir(p("ID_RECIPIENTE_INDUSTRIAL"), ftFloat, NuloSeZero(e.idRecipienteIndustrial));
        p("TARA_TOTAL_VARA").AsFloat(e.taraTotalVara);
        p("PESO_RECIPIENTE").AsFloat(e.pesoRecipiente);
        Atribuir(p("ID_RECEPCAO_ORIGEM"), ftFloat, NuloSeZero(e.idRecepcaoOrigem));
        Atribuir(p("ID_RASTREIO_ORIGEM"), ftFloat, NuloSeZero(e.idRastreioOrigem));
    });
}

// The replaced box leaves stock and is marked as reprocessed and cancelled.
void MarcarCaixaSubstituida(const TEtiqueta& e, const QString& baseDados)
{
    Executar(baseDados, ComandosCaixa::ReprocessaCaixaAnterior(), [&](TQuery& q) {
        // The bind has the same name as in the insert but takes the id of the replaced box, not of
        // the new one.
        Atribuir(q.ParamByName(QStringLiteral("id_lote_entrada")), ftFloat, e.idLoteAnteriorRep);
    });
}

void VincularEtiquetasInternas(const TEtiqueta& e, double idLoteEntrada, const QString& baseDados)
{
    // The caller has checked the pointer. The dataset is the job's own, so its position and state
    // change for the other users of the job record too.
    TQuery& internas = *e.Q_EtiquetaInterna;
    if (!internas.Active())
        return;
    internas.First();
    while (!internas.Eof()) {
        const double idEtiquetaInterna = internas.FieldByName(QStringLiteral("ID")).AsFloat();
        Executar(baseDados, ComandosCaixa::VinculaEtiquetaInterna(), [&](TQuery& q) {
            q.ParamByName(QStringLiteral("id_lote_entrada")).AsFloat(idLoteEntrada);
            q.ParamByName(QStringLiteral("ID_ETIQUETA_INTERNA")).AsFloat(idEtiquetaInterna);
        });
        internas.Next();
    }
    // Closed and opened again so that the dataset is read anew after the updates, instead of
    // keeping the rows fetched before them.
    internas.Close();
    internas.Open();
}

// The reading as the station logs it: reading%pieces%grams"g".
QString StringPlc(const TEtiqueta& e)
{
    // A reading "ABC" with 3 pieces and a net weight of 1.25 gives "ABC%03%1250g".
    return e.PreEtiquetasLeitura + u'%' + FormatFloat(QStringLiteral("00"), e.PreEtiquetaQtdePecas) + u'%' +
           FloatToStr(e.pesoLiquido * 1000) + u'g';
}

void RegistrarProducaoAutomatica(const TEtiqueta& e, double idLoteEntrada, const QString& baseDados)
{
    // The id is fetched first, through a query of its own, because the insert below needs it as a
    // parameter.
    TQuery sequencia(baseDados);
    sequencia.SQL().Assign(ComandosCaixa::SequenciaProducaoAutomatica());
    sequencia.Open();
    const double idProducaoAutomatica =
        sequencia.FieldByName(QStringLiteral("id_producao_automatica")).AsFloat();
    sequencia.Close();

    Executar(baseDados, ComandosCaixa::InsereProducaoAutomatica(), [&](TQuery& q) {
        const auto p = [&q](const char* nome) -> TParam& { return q.ParamByName(QLatin1String(nome)); };
        p("id_producao_automatica").AsFloat(idProducaoAutomatica);
        p("id_pre_etiqueta").AsFloat(e.PreEtiquetaID);
        p("id_lote_entrada").AsFloat(idLoteEntrada);
        Atribuir(p("id_tabela_pcp"), ftFloat, e.idTabelaPcp);
        p("data_producao").AsDateTime(e.dataProducao);
        p("id_linha_producao").AsFloat(e.idLinhaProducao);
        // The column mensagem_erro receives this fixed note of success, since the row is written
        // only after the box record exists.
        p("mensagem_erro").AsString(QStringLiteral("Gerado Lote Entrada (Saída de Produção)"));
        p("string_plc").AsString(StringPlc(e));
        p("origem_automatica").AsFloat(0);
    });
}

// Tells the operator, cancels the box with the stage's prefix and ends the run.
[[noreturn]] void FalharEtapa(const TEtiqueta& e, const QString& baseDados, TEstadoEtiqueta& estado,
                              const QString& prefixo, const std::exception& falha)
{
    // Reported first, because the reason for the cancel is taken from mensagemSincronizada on the
    // next line.
    ReportarMensagem(estado, problemasEtiqueta + MensagemFalha(falha), 12);
    CancelarEtiqueta(e, baseDados, prefixo + estado.mensagemSincronizada);
    throw EAbortEtiqueta();
}

} // namespace

void GerarLoteEntrada(TEtiqueta& etiqueta, const QString& dataBaseNameThread, TEstadoEtiqueta& estado)
{
    // A label that did not pass validation leaves the database and the id of the job record
    // untouched.
    if (!estado.validouEtq)
        return;
    // The id belongs to the label only once its record exists: a cancel after a failed insert must
    // not delete a record that another box already holds under that id.
    etiqueta.idLoteEntradaGerado = QVariant();
    try {
        const double idLoteEntrada = RetornaProximaSequencia(QStringLiteral("vorma_pcp.sq_lote_entrada"));
        InserirLoteEntrada(etiqueta, idLoteEntrada, dataBaseNameThread);
        // From here on, a failure in the steps below cancels the record just inserted.
        etiqueta.idLoteEntradaGerado = idLoteEntrada;
        if (etiqueta.reprocessamento == 1)
            MarcarCaixaSubstituida(etiqueta, dataBaseNameThread);
        if (etiqueta.Q_EtiquetaInterna)
            VincularEtiquetasInternas(etiqueta, idLoteEntrada, dataBaseNameThread);
        if (etiqueta.geraProducaoAutomatica)
            RegistrarProducaoAutomatica(etiqueta, idLoteEntrada, dataBaseNameThread);
    } catch (const std::exception& falha) {
        // The prefix tells the stages apart in the stored reason: "05-" here, "06-" for
        // AtualizarLoteAbate and "01-" for the shelf.
        FalharEtapa(etiqueta, dataBaseNameThread, estado, QStringLiteral("05-"), falha);
    }
}

void AtualizarLoteAbate(TEtiqueta& etiqueta, const QString& dataBaseNameThread, TEstadoEtiqueta& estado)
{
    if (!estado.validouEtq)
        return;
    try {
        // as_const keeps the loop from detaching the shared Qt list, which would copy it.
        for (const TLoteAbate& lote : std::as_const(etiqueta.listaLoteAbate)) {
            // Each lot of the list becomes a row with its own id from the sequence, while all rows
            // of the box share idLoteEntradaGerado.
            const double idLinha =
                RetornaProximaSequencia(QStringLiteral("VORMA_PCP.SQ_LOTE_ENTRADA_LOTE_ABATE"));
            Executar(dataBaseNameThread, ComandosCaixa::AtualizaLoteAbate(), [&](TQuery& q) {
                Atribuir(q.ParamByName(QStringLiteral("QUANTIDADE_PECA")), ftFloat, lote.quantidadePeca);
                q.ParamByName(QStringLiteral("ID_LOTE_ENTRADA_LOTE_ABATE")).AsFloat(idLinha);
                Atribuir(q.ParamByName(QStringLiteral("ID_LOTE_ENTRADA")), ftFloat,
                         etiqueta.idLoteEntradaGerado);
                Atribuir(q.ParamByName(QStringLiteral("ID_LOTE_ABATE")), ftFloat, lote.idLoteAbate);
            });
        }
    } catch (const std::exception& falha) {
        // Cleared before FalharEtapa, which never returns; the lots of this box must not be left
        // for the next one.
        etiqueta.listaLoteAbate.clear();
        FalharEtapa(etiqueta, dataBaseNameThread, estado, QStringLiteral("06-"), falha);
    }
    etiqueta.listaLoteAbate.clear();
}

void AtualizarPrateleira(const TEtiqueta& etiqueta, const QString& dataBaseNameThread)
{
    try {
        Executar(dataBaseNameThread, ComandosCaixa::AtualizaPrateleira(), [&](TQuery& q) {
            q.ParamByName(QStringLiteral("tipo_prateleira")).AsString(etiqueta.tipoPrateleira);
            q.ParamByName(QStringLiteral("sequencial_produto")).AsFloat(etiqueta.sequencialProduto);
            q.ParamByName(QStringLiteral("numero_caixa")).AsString(etiqueta.numeroCaixa);
        });
    } catch (const std::exception& falha) {
        // No job state is passed in, so the reason is built straight from the exception and no
        // message is reported to the operator from here.
        CancelarEtiqueta(etiqueta, dataBaseNameThread, QStringLiteral("01-") + MensagemFalha(falha));
        throw EAbortEtiqueta();
    }
}

void CancelarEtiqueta(const TEtiqueta& etiqueta, const QString& dataBaseNameThread, const QString& motivo)
{
    bool executou = false;
    // Each undo step depends on the flag of the stage it reverses, not on how far the run got.
    // After a failed insert the id is Null, and an SQL comparison with Null matches no row. The
    // shelf is freed before the box record is removed, as both steps go by the same id.
    if (etiqueta.atualizaPrateleira) {
        Executar(dataBaseNameThread, ComandosCaixa::LiberaPrateleira(), [&](TQuery& q) {
            Atribuir(q.ParamByName(QStringLiteral("id_lote_entrada")), ftFloat, etiqueta.idLoteEntradaGerado);
        });
        executou = true;
    }
    if (etiqueta.geraLoteEntrada) {
        Executar(dataBaseNameThread, ComandosCaixa::ExcluiLoteEntrada(), [&](TQuery& q) {
            Atribuir(q.ParamByName(QStringLiteral("id_lote_entrada")), ftFloat, etiqueta.idLoteEntradaGerado);
            q.ParamByName(QStringLiteral("motivo")).AsString(motivo);
        });
        executou = true;
    }
    if (etiqueta.reprocessamento == 1) {
        Executar(dataBaseNameThread, ComandosCaixa::RestauraCaixaAnterior(), [&](TQuery& q) {
            // Reverses MarcarCaixaSubstituida, so it takes the id of the replaced box.
            Atribuir(q.ParamByName(QStringLiteral("id_lote_entrada")), ftFloat, etiqueta.idLoteAnteriorRep);
        });
        executou = true;
    }
    // Commits only when one of the steps ran. The commit comes before the callers throw
    // EAbortEtiqueta, so the cancel is already permanent when the run ends.
    if (executou)
        Executar(dataBaseNameThread, ComandosCaixa::Commit());
}
