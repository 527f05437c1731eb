/*
 * Decides whether one box may be labelled by running a fixed chain of checks over its record and
 * the database. A temporary object holds references to the record and the shared state for a
 * single run, and its steps talk to each other through the verdict flag in that state: a step that
 * rejects clears it, and the loops test it before going on. One group of steps forms a nested
 * chain that works on two lookups made just before it. Most steps only read, but accepting an item
 * of a generic order may also update that item. The last step uses the tracked-item lookup, which
 * can also be called on its own.
 */
#include "labels/ValidarCaixa.h"

#include "database/DatabaseHelpers.h"
#include "database/TQuery.h"
#include "labels/ConsultasValidacao.h"
#include "runtime/DateText.h"
#include "runtime/DelphiStrings.h"
#include "runtime/FloatText.h"
#include "runtime/FormatFloat.h"

#include <exception>
#include <initializer_list>

namespace {

// A QChar joins directly with QString in the message expressions; two in a row leave a blank line
// between sentences.
const QChar CR = u'\r';

// Null for a lookup that fails.
QVariant ValorCampo(const QString& tabela, const QString& campo, const QString& campoChave,
                    const QString& condicaoExtra, const QVariant& valorChave)
{
    // Callers only test the result for null, so a lookup that throws ends in the same rejection as
    // a row that is not there.
    try {
        return RetornaValorCampo(tabela, campo, campoChave, condicaoExtra, valorChave);
    } catch (const std::exception&) {
        return QVariant();
    }
}

// Turns a variant id into text by way of a double, so what is joined to a message or an SQL
// condition is always a number. A null variant gives 0.
QString Numero(const QVariant& valor)
{
    return FloatToStr(valor.toDouble());
}

// The checks of one box, in order; the first failing one rejects the box.
class Validacao
{
public:
    // Keeps references, so the record, the database name and the state must outlive the object.
    // The server's date is read once here, and the date checks of the run all compare against that
    // same moment.
    Validacao(const TEtiqueta& e, const QString& baseDados, TEstadoEtiqueta& estado)
        : e(e), baseDados(baseDados), estado(estado), agora(RetornaDataServidor())
    {
    }

    void Executar()
    {
        // Runs ahead of the loop and so without a look at the flag: it is carried out even when
        // the caller hands over a state that is already rejected, while the steps below are then
        // skipped.
        RastreabilidadePecas();
        using Passo = void (Validacao::*)();
        // The order of this list decides which message the operator sees when a box has several
        // faults. A new check belongs in the list at the place where its message should take
        // precedence.
        for (Passo passo : {&Validacao::CodigoFabrica, &Validacao::DadosOrdem, &Validacao::HorizonteEstoque,
                            &Validacao::Validade, &Validacao::OrdemIniciada, &Validacao::ParametroRendimento,
                            &Validacao::SaldoRastreio}) {
            if (!estado.validouEtq)
                return;
            (this->*passo)();
        }
    }

private:
    // Clears the flag before the message is reported, so the state already counts as rejected at
    // that point. The number is the font size for the message, and longer texts are given smaller
    // ones.
    void Rejeitar(const QString& texto, int tamanhoFonte)
    {
        estado.validouEtq = false;
        ReportarMensagem(estado, texto, tamanhoFonte);
    }

    // Origin "T" has two effects: it makes the factory code check apply, and it exempts the box
    // from the whole order data group.
    bool LinhaTesteira() const { return e.origemProcessoLinha == QStringLiteral("T"); }

    void RastreabilidadePecas()
    {
        if (!e.validaPcPrdRastreabilidade)
            return;
        // The balance is read twice from the same column: as text to be quoted in the message as
        // the database gives it, and as a number for the comparison.
        QString restante;
        double quantidadeRestante = 0;
        try {
            TQuery query(baseDados);
            query.SQL().Assign(ConsultasValidacao::SaldoRastreabilidadePecas());
            Atribuir(query.ParamByName(QStringLiteral("ID_ITEM_TABELA_PCP")), e.idItemTabelaPcp);
            query.ParamByName(QStringLiteral("CODIGO_PRODUTO")).AsString(e.codigoProduto);
            query.Open();
            restante = query.FieldByName(QStringLiteral("QUANTIDADE_PC_RESTANTE")).AsString();
            quantidadeRestante = query.FieldByName(QStringLiteral("QUANTIDADE_PC_RESTANTE")).AsFloat();
        } catch (const std::exception&) {
            // Without a balance the box cannot be accepted, so a failed query rejects it; no
            // message is reported in this case.
            estado.validouEtq = false;
            return;
        }
        // Using up the balance exactly is allowed: with 10 pieces left, a box of 10 passes and a
        // box of 12 is rejected.
        if (e.qtdPC > quantidadeRestante)
            Rejeitar(QStringLiteral("Rastreabilidade Ativada para esta OP!") + CR + CR +
                         QStringLiteral("Quantidade de Peças informada (") + QString::number(e.qtdPC) +
                         QStringLiteral(") ultrapassou a quantidade restante possível(") + restante +
                         QStringLiteral(") em Relação a Matéria Prima que Entrou na Produção!"),
                     18);
    }

    void CodigoFabrica()
    {
        // An empty factory code matters only when the bar code is to contain it; other boxes pass
        // without one.
        if (LinhaTesteira() && e.imprimeCodigoFabricaCodBar && e.codigoFabricaCodBar.isEmpty())
            Rejeitar(QStringLiteral("É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de "
                                    "Produção! Linha código => ") +
                         FloatToStr(e.idLinhaProducao),
                     20);
    }

    // Checks that only a line of another origin asks for, outside reprocessing screens.
    void DadosOrdem()
    {
        if (LinhaTesteira() || e.operacaoProcessoTela == QStringLiteral("RE") ||
            e.operacaoProcessoTela == QStringLiteral("RP"))
            return;
        // Both lookups must come before the loop, because the order and lot steps only test these
        // members for null. Each asks for the key column itself, so a non-null result means that
        // the row exists.
        ordem = ValorCampo(QStringLiteral("VORMA_PCP.TABELA_PCP"), QStringLiteral("ID_TABELA_PCP"),
                           QStringLiteral("ID_TABELA_PCP"), QString(), e.idTabelaPcp);
        lote = ValorCampo(QStringLiteral("VORMA_PCP.PARAMETRO_LOTE"), QStringLiteral("Numero_Lote"),
                          QStringLiteral("Numero_Lote"), QString(), e.numeroLote);
        using Passo = void (Validacao::*)();
        // Nested chain with the same stop rule as the outer one. The plain field tests come before
        // the steps that query the item and the language, so an incomplete record is turned away
        // without those queries.
        for (Passo passo : {&Validacao::Ordem, &Validacao::Lote, &Validacao::Produto, &Validacao::Pecas,
                            &Validacao::Tara, &Validacao::Peso, &Validacao::PecasPorCaixa,
                            &Validacao::SituacaoItem, &Validacao::Idioma, &Validacao::FaixaPeso}) {
            if (!estado.validouEtq)
                return;
            (this->*passo)();
        }
    }

    void Ordem()
    {
        if (ordem.isNull())
            Rejeitar(QStringLiteral("Ordem de Produção não informada!") + CR +
                         QStringLiteral("É necessário Informar!"),
                     24);
    }

    void Lote()
    {
        if (lote.isNull())
            Rejeitar(QStringLiteral("Informe o Lote!"), 35);
    }

    void Produto()
    {
        // Trimmed first, so a code made up of blanks counts as missing.
        if (Trim(e.codigoProduto).isEmpty())
            Rejeitar(QStringLiteral("Informe o Produto!"), 35);
    }

    void Pecas()
    {
        if (e.qtdPC == 0)
            Rejeitar(QStringLiteral("Informe a Quantidade de Peças!"), 35);
    }

    void Tara()
    {
        // A tare of 0 is accepted; only values below it are refused.
        if (e.validaTara && e.tara < 0)
            Rejeitar(QStringLiteral("Tara inválida, não pode ser negativa!"), 30);
    }

    void Peso()
    {
        // Comes before the weight range step, so an empty scale gets its own message instead of
        // the one about the limits.
        if (e.validaPeso && e.pesoLiquido == 0)
            Rejeitar(QStringLiteral("Peso inválido!") + CR + QStringLiteral("Peso 0(zerado)!"), 30);
    }

    void PecasPorCaixa()
    {
        // Both limits are inclusive and each has its own switch. With a minimum of 10 and a
        // maximum of 20, boxes of 10 and 20 pass while 9 and 21 are rejected. The else keeps it to
        // one message.
        if (e.validaQtdMinima && e.qtdPC < e.qtdPcMinima)
            Rejeitar(QStringLiteral("Quantidade inferior à quantidade mínima exigida para cada caixa!") + CR +
                         QStringLiteral("( Mínimo: ") + QString::number(e.qtdPcMinima) + QStringLiteral(" )"),
                     20);
        else if (e.validaQtdMaxima && e.qtdPC > e.qtdPcMaxima)
            Rejeitar(QStringLiteral(
                         "Quantidade superior à quantidade máxima permitida para cada caixa! ( Máximo: ") +
                         QString::number(e.qtdPcMaxima) + QStringLiteral(" )"),
                     20);
    }

    // Rejects an item that is paused ("P"), concluded ("C") or already has a produced quantity,
    // tested in that order so that the state is named before the quantity. An item without a row
    // passes.
    void SituacaoItem()
    {
        try {
            TQuery query(baseDados);
            query.SQL().Assign(ConsultasValidacao::SituacaoItem());
            Atribuir(query.ParamByName(QStringLiteral("id_item_tabela_pcp")), e.idItemTabelaPcp);
            query.ParamByName(QStringLiteral("codigo_produto")).AsString(e.codigoProduto);
            query.Open();
            if (!query.IsEmpty()) {
                const QString situacao = query.FieldByName(QStringLiteral("situacao")).AsString();
                if (situacao == QStringLiteral("P"))
                    Rejeitar(QStringLiteral("Item em Pausa!"), 35);
                else if (situacao == QStringLiteral("C"))
                    Rejeitar(QStringLiteral("Item já concluído!"), 35);
                else if (query.FieldByName(QStringLiteral("quantidade_produzida")).AsFloat() > 0)
                    Rejeitar(
                        QStringLiteral("Operação não permitida! Já existe lançamento de produção manual para "
                                       "este produto ") +
                            e.codigoProduto + QStringLiteral(" e OP ") + Numero(e.idTabelaPcp) +
                            QStringLiteral(" !"),
                        18);
            }
        } catch (const std::exception& falha) {
            // Here a database failure rejects the box and shows the failure's own text, whereas
            // several later checks let the box through when their query fails.
            Rejeitar(MensagemFalha(falha), 12);
        }
        // Stands after the try block so that it runs only for a box the item check has accepted,
        // and with the first query already released.
        if (estado.validouEtq && e.OrdemProducaoGenerica)
            ConcluirItemGenerico();
    }

    // A generic order has no plan of its own: its item is closed once this box fills it up.
    void ConcluirItemGenerico()
    {
        try {
            TQuery query(baseDados);
            query.SQL().Assign(ConsultasValidacao::TotalItemGenerico());
            Atribuir(query.ParamByName(QStringLiteral("id_tabela_pcp")), e.idTabelaPcp);
            query.ParamByName(QStringLiteral("codigo_produto")).AsString(e.codigoProduto);
            Atribuir(query.ParamByName(QStringLiteral("id_item_tabela_pcp")), e.idItemTabelaPcp);
            query.Open();
            // Only an item in state "A" is a candidate for closing; any other state, or no row, is
            // left untouched.
            if (query.IsEmpty() ||
                query.FieldByName(QStringLiteral("situacao")).AsString() != QStringLiteral("A"))
                return;
            // The query gives the totals so far, and this box is added in the product's own
            // measure: for unit "U" the box counts as 1, otherwise its net weight is added. With
            // 480 already recorded and a box of 25, the total by weight is 505.
            const double total = e.unidadeMedidaProduto == QStringLiteral("U")
                                     ? query.FieldByName(QStringLiteral("quantidade")).AsFloat() + 1
                                     : query.FieldByName(QStringLiteral("peso")).AsFloat() + e.pesoLiquido;
            if (total <= query.FieldByName(QStringLiteral("quantidade_produzir")).AsFloat())
                return;
            TQuery concluir(baseDados);
            concluir.SQL().Assign(ConsultasValidacao::ConcluirItemGenerico());
            Atribuir(concluir.ParamByName(QStringLiteral("id_item_tabela_pcp")), e.idItemTabelaPcp);
            concluir.ParamByName(QStringLiteral("sequencial_produto")).AsFloat(e.sequencialProduto);
            concluir.ExecSQL();
        } catch (const std::exception&) {
            // The box passes all the same.
        }
    }

    void Idioma()
    {
        if (!e.validaIdiomaProduto)
            return;
        // The language narrows the lookup through the extra condition, while the product is the
        // key. A product known only in other languages therefore gives null and is rejected.
        const QVariant descricao =
            ValorCampo(QStringLiteral("VORMA_VEN.PRODUTO_PCP"), QStringLiteral("DESCRICAO"),
                       QStringLiteral("SEQUENCIAL_PRODUTO"),
                       QStringLiteral("ID_IDIOMA = ") + Numero(e.idIdioma), e.sequencialProduto);
        if (descricao.isNull())
            Rejeitar(QStringLiteral("Idioma não cadastrado para o produto selecionado!"), 20);
    }

    void FaixaPeso()
    {
        // The limits themselves are valid weights: with a range of 9.5 to 10.5, both 9.5 and 10.5
        // pass and 10.6 is rejected.
        if (e.validaPesoMinimoMaximo && (e.pesoLiquido > e.pesoMaximo || e.pesoLiquido < e.pesoMinimo))
            Rejeitar(QStringLiteral("Peso inválido!") + CR + QStringLiteral("Deve estar entre ") +
                         FormatFloat(QStringLiteral("0.000 Kg"), e.pesoMinimo) + QStringLiteral(" e ") +
                         FormatFloat(QStringLiteral("0.000 Kg"), e.pesoMaximo),
                     23);
    }

    void HorizonteEstoque()
    {
        if (!e.validarDataValidade)
            return;
        try {
            TQuery query(baseDados);
            query.SQL().Assign(ConsultasValidacao::DiasFuturosEstoque());
            query.ParamByName(QStringLiteral("codigo_produto")).AsString(e.codigoProduto);
            query.Open();
            if (query.IsEmpty())
                return;
            // A TDateTime counts days, with the time of day as the fraction, so adding the
            // parameter moves the date forward by that many days.
            const TDateTime limite =
                agora + query.FieldByName(QStringLiteral("dias_futuros_estoque")).AsFloat();
            // Only the calendar days are compared. On the 10th at 15:00 with 5 days allowed, the
            // limit is the 15th at 15:00; a production date of the 15th at 18:00 still passes, and
            // one on the 16th is rejected.
            if (DateOf(limite) < DateOf(e.dataProducao))
                Rejeitar(
                    QStringLiteral("Data de Produção(") + DateToStr(e.dataProducao) +
                        QStringLiteral(") inválida!!") + CR +
                        QStringLiteral("A maior data possível setada nos parâmetros de Materiais (parâmetro "
                                       "\"Dias Futuro Estoque\") é ") +
                        DateToStr(limite) + u'.' + CR +
                        QStringLiteral(
                            "Altere o parâmetro ou modifique a data de produção na Ordem de Produção."),
                    20);
        } catch (const std::exception&) {
        }
    }

    void Validade()
    {
        // Compares full date-times, so the time of day counts here, unlike in the stock horizon
        // check.
        if (e.dataValidade < agora)
            Rejeitar(QStringLiteral("Data de Validade(") + DateToStr(e.dataValidade) +
                         QStringLiteral(") inválida!!"),
                     20);
    }

    // Shared condition of the two yield checks: the yield option is on and the line's origin is
    // "D". Lines of origin "T" therefore never reach their queries.
    bool Rendimento() const { return e.utilizaRendimento && e.origemProcessoLinha == QStringLiteral("D"); }

    void OrdemIniciada()
    {
        // Screen "RE" is exempt here, but "RP" is not, which differs from the order data group
        // where both are.
        if (!Rendimento() || e.operacaoProcessoTela == QStringLiteral("RE"))
            return;
        try {
            TQuery query(baseDados);
            query.SQL().Assign(ConsultasValidacao::SituacaoOrdem());
            Atribuir(query.ParamByName(QStringLiteral("id_tabela_pcp")), e.idTabelaPcp);
            query.Open();
            if (query.FieldByName(QStringLiteral("situacao")).AsString() != QStringLiteral("Iniciada"))
                Rejeitar(QStringLiteral("Ordem de Produção não Iniciada pelo Controle de Produção!"), 25);
        } catch (const std::exception&) {
        }
    }

    void ParametroRendimento()
    {
        if (!Rendimento() || e.producao != 1)
            return;
        try {
            TQuery query(baseDados);
            query.SQL().Assign(ConsultasValidacao::ParametroRendimento());
            query.ParamByName(QStringLiteral("sequencial_produto")).AsFloat(e.sequencialProduto);
            query.Open();
            // The presence of a row is all that counts; none of its values are read.
            if (query.IsEmpty())
                Rejeitar(QStringLiteral("Rendimento ativado!!!") + CR + QStringLiteral("Produto ") +
                             Trim(e.codigoProduto) +
                             QStringLiteral(" não possui \"parâmetro de rendimento\" cadastrado.") + CR +
                             QStringLiteral("Processo abortado!"),
                         25);
        } catch (const std::exception&) {
        }
    }

    void SaldoRastreio()
    {
        if (e.idRastreioOrigem.isNull())
            return;
        // Not wrapped in a try block, so a database failure here leaves the validation as an
        // exception instead of becoming a verdict.
        const TRastreioOrigem rastreio = BuscarRastreioOrigem(e.idRastreioOrigem.toDouble(), baseDados);
        const QString mascara = QStringLiteral("#####0.00");
        // The balance is enforced only for items measured in KG, in either letter case. An item
        // without a row has balance 0 and an empty unit, so a box of 12.5 exceeds the balance but
        // still passes. With 100 left in KG, 100 passes and 100.5 is rejected.
        if (e.pesoLiquido > rastreio.saldoProduzir &&
            rastreio.unidadeMedida.toUpper() == QStringLiteral("KG"))
            Rejeitar(QStringLiteral("Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: ") +
                         FormatFloat(mascara, rastreio.pesoRecepcionado) +
                         QStringLiteral(" Kg, Quantidade Produzida ") +
                         FormatFloat(mascara, rastreio.pesoProduzido) +
                         QStringLiteral(" Kg. Ordem de Recebimento ") +
                         FloatToStr(rastreio.idOrdemRecebimento) + QStringLiteral(" de ") +
                         DateToStr(rastreio.dataRecebimento) + QStringLiteral(" ID. Rastreio: ") +
                         FloatToStr(rastreio.idRastreioOrigem),
                     18);
    }

    // For ids held as variants, which may be null. A null carries no number to draw a type from,
    // so the parameter is declared as a float before the value is set.
    static void Atribuir(TParam& param, const QVariant& valor)
    {
        param.DataType(ftFloat);
        param.Value(valor);
    }

    // References to the caller's objects; only the state is written to.
    const TEtiqueta& e;
    const QString& baseDados;
    TEstadoEtiqueta& estado;
    const TDateTime agora;
    // Filled by the order data group just before its steps run, and meaningless outside it.
    QVariant ordem;
    QVariant lote;
};

} // namespace

void ValidarCaixa(const TEtiqueta& etiqueta, const QString& dataBaseNameThread, TEstadoEtiqueta& estado)
{
    // The object lives for this one statement, so no result of an earlier box can carry over into
    // the next.
    Validacao(etiqueta, dataBaseNameThread, estado).Executar();
}

TRastreioOrigem BuscarRastreioOrigem(double idRastreioOrigem, const QString& dataBaseNameThread)
{
    TQuery query(dataBaseNameThread);
    query.SQL().Assign(ConsultasValidacao::RastreioOrigem());
    query.ParamByName(QStringLiteral("id_recepcao_item_rastreado")).AsFloat(idRastreioOrigem);
    query.Open();
    // Starts from the struct's zero defaults, which are returned as they are when no row is found;
    // callers can tell that case by the empty unit.
    TRastreioOrigem rastreio;
    if (query.IsEmpty())
        return rastreio;
    rastreio.idOrdemRecebimento = query.FieldByName(QStringLiteral("id_ordemRecebimento")).AsFloat();
    rastreio.idRastreioOrigem = query.FieldByName(QStringLiteral("id_recepcao_item_rastreado")).AsFloat();
    rastreio.dataRecebimento = query.FieldByName(QStringLiteral("data_recepcao")).AsDateTime();
    rastreio.pesoRecepcionado = query.FieldByName(QStringLiteral("Recepcionado")).AsFloat();
    rastreio.pesoProduzido = query.FieldByName(QStringLiteral("Produzido")).AsFloat();
    rastreio.saldoProduzir = query.FieldByName(QStringLiteral("Saldo")).AsFloat();
    rastreio.unidadeMedida = query.FieldByName(QStringLiteral("codigo_unidade_medida")).AsString();
    return rastreio;
}
