/*
 * Assigns a weighed box to a separation lot, decides whether it is a sample and writes the result
 * to its pre-label. SepararLote loads the destination, the current lot and the order's totals,
 * then passes one TEstadoLote through the steps, which read the open queries and update it. The
 * optional order control runs before the first write, so a refusal leaves the database untouched.
 * Choosing the lot comes before sampling, because a new lot resets the sequence and sample counts.
 * The parameters of Q_AlteraPreEtiqueta are filled across several steps and executed once at the
 * end.
 */
#include "station/LoteSeparacao.h"

#include "database/DatabaseHelpers.h"
#include "database/TQuery.h"
#include "database/TTransacao.h"
#include "runtime/FloatText.h"
#include "station/ErrosEstacao.h"
#include "station/TDadosCiclo.h"

#include <QtGlobal>
#include <cmath>

namespace LoteSeparacao {

namespace {

// Null and missing rows read as 0.
double numero(TQuery& query, const char* nome)
{
    return query.FieldByName(QString::fromLatin1(nome)).AsFloat();
}

// Weights are kept to the gram; comparing grams keeps sums of floats from tipping a limit.
qint64 gramas(double kg)
{
    // For example, 0.1 + 0.2 kg and 0.3 kg both become 300, while the raw doubles differ.
    return qRound64(kg * 1000.0);
}

// Nearest integer, halves to the even neighbour.
double arredondar(double valor)
{
    // Halving a tie turns it into a quarter, which rounds without a tie: 2.5 gives 2 * round(1.25)
    // = 2 and 3.5 gives 2 * round(1.75) = 4.
    const double inteiro = std::trunc(valor);
    if (std::fabs(valor - inteiro) == 0.5)
        return 2.0 * std::round(valor / 2.0);
    return std::round(valor);
}

// What the step works with for one box.
struct TEstadoLote
{
    double ordem = 0;
    double sequencialProduto = 0;
    TDateTime dataProducao = 0;
    // 0 while no current lot was found; abrirNovoLote then replaces it with the drawn id.
    double idLote = 0;
    double amostrasTomadas = 0; // samples of the current lot before this box
    // MEDIA_PESO_LIQUIDO, used as the expected weight of the next box; copied here because
    // Q_PreEtiqueta is later reopened for a single label.
    double media = 0;
    double sequencia = 0;
    double amostrasAutomaticas = 0;
};

void abrirDestino(TQuery& destino, const TEstadoLote& estado)
{
    destino.Close();
    destino.ParamByName(QStringLiteral("id_tabela_pcp")).AsFloat(estado.ordem);
    destino.ParamByName(QStringLiteral("sequencial_produto")).AsFloat(estado.sequencialProduto);
    destino.Open();
}

// Called with id 0 to look up the current lot and with a real id to load the row abrirNovoLote has
// just inserted.
void abrirLote(TQuery& lote, const TEstadoLote& estado, double idLote)
{
    lote.Close();
    lote.ParamByName(QStringLiteral("data_producao")).AsDate(estado.dataProducao);
    lote.ParamByName(QStringLiteral("sequencial_produto")).AsFloat(estado.sequencialProduto);
    lote.ParamByName(QStringLiteral("id_lote_separacao")).AsFloat(idLote);
    lote.Open();
}

double contarAmostras(TQuery& qtdAmostra, double idLote)
{
    qtdAmostra.Close();
    qtdAmostra.ParamByName(QStringLiteral("id_lote_separacao")).AsFloat(idLote);
    qtdAmostra.Open();
    return numero(qtdAmostra, "QTD_AMOSTRAS");
}

// Serves two readings: label 0 with the order gives the totals and the average, a label number
// with order 0 gives that label's own marks. Each call discards the rows of the one before.
void abrirPreEtiquetas(TQuery& preEtiqueta, const TEstadoLote& estado, double idPreEtiqueta, double ordem)
{
    preEtiqueta.Close();
    preEtiqueta.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat(estado.sequencialProduto);
    preEtiqueta.ParamByName(QStringLiteral("ID_PRE_ETIQUETA")).AsFloat(idPreEtiqueta);
    preEtiqueta.ParamByName(QStringLiteral("ID_TABELA_PCP")).AsFloat(ordem);
    preEtiqueta.ParamByName(QStringLiteral("DATA_PRODUCAO")).AsDate(estado.dataProducao);
    preEtiqueta.Open();
    preEtiqueta.First();
}

// Lot control by order: the order's quantity is not exceeded and the earlier orders of the day
// are finished first.
void controlarOrdem(TDadosCiclo& ciclo, TConsultasLote& q, const TEstadoLote& estado)
{
    TQuery& destino = q.Q_DestinoOP;
    // Checked only with a current lot. With 1000 kg ordered, 990 kg already weighed and a box of
    // 12 kg, 1000000 < 1002000 grams refuses the box.
    if (estado.idLote != 0 && gramas(numero(destino, "QUANTIDADE_PRODUZIR")) <
                                  gramas(numero(q.Q_PreEtiqueta, "TOTAL_PESO_LIQUIDO") + ciclo.Peso_Gravar)) {
        ciclo.vERRO = ErrosEstacao::ERROR_0021;
        return;
    }
    TQuery& ativas = q.Q_BuscaOPAtiva;
    ativas.Close();
    ativas.ParamByName(QStringLiteral("sequencial_produto")).AsFloat(estado.sequencialProduto);
    ativas.ParamByName(QStringLiteral("id_linha_producao")).AsFloat(ciclo.vLinhaProducao);
    ativas.ParamByName(QStringLiteral("id_destino_abate")).AsFloat(numero(destino, "ID_DESTINO_ABATE"));
    ativas.ParamByName(QStringLiteral("data_producao")).AsDate(estado.dataProducao);
    ativas.Open();
    for (ativas.First(); !ativas.Eof(); ativas.Next()) {
        if (numero(ativas, "ID_TABELA_PCP") == estado.ordem &&
            gramas(numero(ativas, "RESTANTE") - ciclo.Peso_Gravar) < 0) {
            ciclo.vERRO = ErrosEstacao::ERROR_0021;
            return;
        }
    }
    // Every row is visited: the last unfinished earlier order names the error.
    for (ativas.First(); !ativas.Eof(); ativas.Next()) {
        // Another order blocks the box when more than one average box is still missing and it
        // already has weight: with an average of 20 kg, 30 kg left blocks and 15 kg left does not.
        const double restante = numero(ativas, "RESTANTE");
        if (gramas(restante - estado.media) > 0 && gramas(numero(ativas, "PESO_LIQUIDO")) > 0 &&
            numero(ativas, "ID_TABELA_PCP") != estado.ordem)
            ciclo.vERRO = ErrosEstacao::ERROR_0022(
                ativas.FieldByName(QStringLiteral("ID_TABELA_PCP")).AsString(), restante);
    }
}

// Every write of the step goes through here, so that the turn's transaction begins before the
// first one.
void gravar(TConsultasLote& q, TQuery& comando)
{
    // Runs ahead of each write of the step, so Iniciar has to accept a transaction that is already
    // running.
    if (q.transacao)
        q.transacao->Iniciar();
    comando.ExecSQL();
}

void trocarTexto(TQuery& aux, const QStringList& texto)
{
    aux.Close();
    aux.SQL().Assign(texto);
}

// Adds the box's weight to the current lot's row and keeps the lot open or closes it.
// Q_LoteSeparacao is not reopened, so the later steps still read PESO_PRODUZIDO without this box.
void continuarLote(TDadosCiclo& ciclo, TConsultasLote& q, TEstadoLote& estado, double total)
{
    TQuery& lote = q.Q_LoteSeparacao;
    estado.sequencia = numero(q.Q_PreEtiqueta, "ULTIMA_SEQUENCIA") + 1;
    estado.amostrasAutomaticas = numero(q.Q_PreEtiqueta, "TOTAL_AMOSTRA_AUTOMATICA");
    // Closed when another average box would not fit.
    const bool cheio = gramas(numero(lote, "PESO_LIMITE_LOTE")) < gramas(total + estado.media);
    trocarTexto(q.Q_Aux,
                {QStringLiteral(" UPDATE VORMA_PCP.LOTE_SEPARACAO SET PESO_PRODUZIDO = :PESO_PRODUZIDO, "
                                "SITUACAO = :SITUACAO WHERE ID_LOTE_SEPARACAO = :ID_LOTE_SEPARACAO")});
    q.Q_Aux.ParamByName(QStringLiteral("PESO_PRODUZIDO"))
        .AsFloat(numero(lote, "PESO_PRODUZIDO") + ciclo.Peso_Gravar);
    // With a limit of 500 kg and a total of 480 kg including this box, an average of 25 kg gives
    // 505 and stores F; an average of 20 kg gives 500 and stores A.
    q.Q_Aux.ParamByName(QStringLiteral("SITUACAO"))
        .AsString(cheio ? QStringLiteral("F") : QStringLiteral("A"));
    q.Q_Aux.ParamByName(QStringLiteral("ID_LOTE_SEPARACAO")).AsFloat(estado.idLote);
    gravar(q, q.Q_Aux);
}

// max over no rows is Null, which numero reads as 0, so the first lot of a day gets sequence 1.
double proximaSequenciaLote(TQuery& aux, TDateTime dataLote)
{
    trocarTexto(
        aux, {QStringLiteral(" select max(l.sequencia_lote) sequencia_lote from vorma_pcp.lote_separacao l "
                             "where l.data_lote = :data_lote")});
    aux.ParamByName(QStringLiteral("data_lote")).AsDate(dataLote);
    aux.Open();
    const double sequencia = numero(aux, "sequencia_lote") + 1;
    aux.Close();
    return sequencia;
}

// Closes the current lot, if there is one, inserts the next with this box's weight as its start
// and makes it the current lot in estado and in Q_LoteSeparacao.
void abrirNovoLote(TDadosCiclo& ciclo, TConsultasLote& q, TEstadoLote& estado)
{
    TQuery& destino = q.Q_DestinoOP;
    if (estado.idLote != 0) {
        trocarTexto(q.Q_Aux, {QStringLiteral(" UPDATE VORMA_PCP.LOTE_SEPARACAO SET SITUACAO = 'F' WHERE "
                                             "ID_LOTE_SEPARACAO = :ID_LOTE_SEPARACAO")});
        q.Q_Aux.ParamByName(QStringLiteral("ID_LOTE_SEPARACAO")).AsFloat(estado.idLote);
        gravar(q, q.Q_Aux);
    }
    const double sequenciaLote = proximaSequenciaLote(q.Q_Aux, estado.dataProducao);
    const double idNovo = RetornaProximaSequencia(QStringLiteral("VORMA_PCP.SQ_LOTE_SEPARACAO"));
    const bool porOrdem = numero(destino, "CONTROLE_LOTE_POR_OP") == 1;

    TQuery& insere = q.Q_InsereLoteSeparacao;
    insere.Close();
    insere.ParamByName(QStringLiteral("id_lote_separacao")).AsFloat(idNovo);
    insere.ParamByName(QStringLiteral("codigo_empresa")).AsFloat(ciclo.codigoEmpresaPreEtiqueta);
    insere.ParamByName(QStringLiteral("data_lote")).AsDate(estado.dataProducao);
    insere.ParamByName(QStringLiteral("sequencial_produto")).AsFloat(estado.sequencialProduto);
    insere.ParamByName(QStringLiteral("sequencia_lote")).AsFloat(sequenciaLote);
    // Under control by order the lot may grow to the order's quantity; otherwise the destination's
    // own maximum applies.
    insere.ParamByName(QStringLiteral("peso_limite_lote"))
        .AsFloat(numero(destino, porOrdem ? "QUANTIDADE_PRODUZIR" : "QTDE_MAXIMA_KG_LOTE"));
    insere.ParamByName(QStringLiteral("peso_produzido")).AsFloat(ciclo.Peso_Gravar);
    // The first and last box flags count as one sample each: 1 + 1 + 3 spread samples give 5.
    insere.ParamByName(QStringLiteral("total_amostras"))
        .AsFloat(numero(destino, "COLETA_PRIMEIRA_CAIXA_LOTE") + numero(destino, "COLETA_ULTIMA_CAIXA_LOTE") +
                 numero(destino, "QTDE_CAIXA_COLETA_LOTE"));
    insere.ParamByName(QStringLiteral("situacao")).AsString(QStringLiteral("A"));
    gravar(q, insere);

    // The counts belonged to the lot left behind; without the reset ultimaEtiqueta and
    // amostraEspalhada would judge the new lot by the old one's samples.
    estado.sequencia = 1;
    estado.amostrasAutomaticas = 0;
    estado.amostrasTomadas = 0;
    estado.idLote = idNovo;
    abrirLote(q.Q_LoteSeparacao, estado, idNovo);
}

// Continues the current lot, or closes it and opens the next one of the day.
void escolherLote(TDadosCiclo& ciclo, TConsultasLote& q, TEstadoLote& estado)
{
    TQuery& lote = q.Q_LoteSeparacao;
    TQuery& destino = q.Q_DestinoOP;
    const double total = numero(q.Q_PreEtiqueta, "TOTAL_PESO_LIQUIDO") + ciclo.Peso_Gravar;
    // The time since DATA_CRIACAO, compared with TEMPO_PARADA_LOTE without conversion, so both
    // must use the unit of a TDateTime difference. A longer pause ends the lot even when the box
    // would fit.
    const double parado =
        RetornaDataServidor() - q.Q_PreEtiqueta.FieldByName(QStringLiteral("DATA_CRIACAO")).AsDateTime();
    const bool cabe = gramas(total) <= gramas(numero(lote, "PESO_LIMITE_LOTE"));
    // A box over the limit still joins the lot while samples are missing: at a limit of 500 kg and
    // a total of 510 kg, 4 samples taken of 5 let it in, 5 of 5 start a new lot.
    const bool faltaAmostra = estado.amostrasTomadas != numero(lote, "TOTAL_AMOSTRAS");
    // Without a lot (id 0) there is nothing to continue.
    if (estado.idLote != 0 && (cabe || faltaAmostra) && parado <= numero(destino, "TEMPO_PARADA_LOTE"))
        continuarLote(ciclo, q, estado, total);
    else
        abrirNovoLote(ciclo, q, estado);
}

// Fills Q_AlteraPreEtiqueta without executing it; tomarAmostra may still overwrite the sample
// parameters.
void prepararPreEtiqueta(TDadosCiclo& ciclo, TConsultasLote& q, const TEstadoLote& estado)
{
    TQuery& altera = q.Q_AlteraPreEtiqueta;
    altera.Close();
    altera.ParamByName(QStringLiteral("peso_liquido")).AsFloat(ciclo.Peso_Gravar);
    altera.ParamByName(QStringLiteral("tara")).AsFloat(ciclo.p_tara);
    altera.ParamByName(QStringLiteral("pecas")).AsFloat(StrToFloat(ciclo.FPecas));
    altera.ParamByName(QStringLiteral("id_lote_separacao")).AsFloat(estado.idLote);
    altera.ParamByName(QStringLiteral("data_criacao")).AsDateTime(RetornaDataServidor());
    altera.ParamByName(QStringLiteral("sequencia_etiqueta")).AsFloat(estado.sequencia);
    altera.ParamByName(QStringLiteral("id_tabela_pcp")).AsFloat(estado.ordem);

    // A pre-label weighed again keeps its sample marks.
    TQuery& atual = q.Q_PreEtiqueta;
    // From here on Q_PreEtiqueta holds the row of this label; the order's totals must have been
    // read before.
    abrirPreEtiquetas(atual, estado, StrToFloat(ciclo.FNumeroCaixa), 0);
    altera.ParamByName(QStringLiteral("amostra_automatica")).AsFloat(numero(atual, "AMOSTRA_AUTOMATICA"));
    const TField& dataSeparacao = atual.FieldByName(QStringLiteral("DATA_SEPARACAO_AMOSTRA"));
    if (dataSeparacao.IsNull())
        altera.ParamByName(QStringLiteral("data_separacao_amostra")).Clear();
    else
        altera.ParamByName(QStringLiteral("data_separacao_amostra")).AsDateTime(dataSeparacao.AsDateTime());
    altera.ParamByName(QStringLiteral("user_separacao_amostra"))
        .AsString(atual.FieldByName(QStringLiteral("USER_SEPARACAO_AMOSTRA")).AsString());
    altera.ParamByName(QStringLiteral("amostra")).AsString(QStringLiteral("N"));
}

// Foretells the end of the lot by adding an average box to its weight. 480 kg and an average of 20
// kg meet a limit of 500 kg exactly, in grams; for the order's quantity, reaching or passing it is
// enough.
bool ultimaCaixa(TQuery& destino, double pesoLote, double limite, double media)
{
    return numero(destino, "COLETA_ULTIMA_CAIXA_LOTE") == 1 &&
           (gramas(pesoLote + media) == gramas(limite) ||
            gramas(pesoLote + media) >= gramas(numero(destino, "QUANTIDADE_PRODUZIR")));
}

// Spread samples: one each time the lot's weight passes the next step of its limit.
bool amostraEspalhada(TQuery& destino, const TEstadoLote& estado, double pesoLote, double limite)
{
    const double primeira = numero(destino, "COLETA_PRIMEIRA_CAIXA_LOTE");
    // With both flags at 1 and 3 spread samples, n is 4, so a limit of 1000 kg gives steps of 250
    // kg.
    const double n = primeira + numero(destino, "COLETA_ULTIMA_CAIXA_LOTE") +
                     numero(destino, "QTDE_CAIXA_COLETA_LOTE") - 1;
    if (n <= 0)
        return false;
    const double passo = arredondar(limite / n);
    // Leaves the first box's sample out of the count: in that example the thresholds are 250, 500
    // and 750 kg after 1, 2 and 3 automatic samples. A k below 1 still waits for one full step.
    const double k = estado.amostrasAutomaticas - primeira + 1;
    const double limiar = k > 1 ? k * passo : passo;
    return arredondar(pesoLote) >= limiar;
}

// The rules are tried in order: first box, last box, then spread samples. Neither error stops the
// step: SepararLote still writes the label, and ERROR_0020 reports that the box was taken as a
// sample.
void tomarAmostra(TDadosCiclo& ciclo, TConsultasLote& q, const TEstadoLote& estado)
{
    TQuery& destino = q.Q_DestinoOP;
    // The lot row now current: before this box for a continued lot, with it for a new one.
    const double pesoLote = numero(q.Q_LoteSeparacao, "PESO_PRODUZIDO");
    const double limite = numero(q.Q_LoteSeparacao, "PESO_LIMITE_LOTE");
    bool amostra = false;
    if (numero(destino, "COLETA_PRIMEIRA_CAIXA_LOTE") == 1 && estado.sequencia == 1) {
        amostra = true;
    } else if (ultimaCaixa(destino, pesoLote, limite, estado.media)) {
        amostra = true;
    } else if (numero(destino, "COLETA_ALEATORIA_CAIXA_LOTE") != 1) {
        ciclo.vERRO = ErrosEstacao::ERROR_0018;
    } else {
        amostra = amostraEspalhada(destino, estado, pesoLote, limite);
    }
    if (!amostra)
        return;
    TQuery& altera = q.Q_AlteraPreEtiqueta;
    altera.ParamByName(QStringLiteral("amostra")).AsString(QStringLiteral("S"));
    altera.ParamByName(QStringLiteral("amostra_automatica")).AsFloat(1);
    altera.ParamByName(QStringLiteral("data_separacao_amostra")).AsDateTime(RetornaDataServidor());
    altera.ParamByName(QStringLiteral("user_separacao_amostra")).AsString(RetornaUsuarioBanco());
    ciclo.vERRO = ErrosEstacao::ERROR_0020;
}

// The lot's last label: its samples are all taken (only for a lot that takes samples), or the
// lot reaches the order's quantity.
double ultimaEtiqueta(TConsultasLote& q, const TEstadoLote& estado)
{
    const double totalAmostras = numero(q.Q_LoteSeparacao, "TOTAL_AMOSTRAS");
    const double pesoLote = numero(q.Q_LoteSeparacao, "PESO_PRODUZIDO");
    const bool amostrasCompletas = totalAmostras > 0 && estado.amostrasTomadas == totalAmostras;
    const bool ordemCompleta =
        gramas(pesoLote + estado.media) >= gramas(numero(q.Q_DestinoOP, "QUANTIDADE_PRODUZIR"));
    return amostrasCompletas || ordemCompleta ? 1 : 0;
}

} // namespace

void SepararLote(TDadosCiclo& ciclo, TConsultasLote& q, double ordemProducao)
{
    TEstadoLote estado;
    estado.ordem = ordemProducao;
    estado.sequencialProduto = StrToFloat(ciclo.FSequencialProduto);
    estado.dataProducao = ciclo.data_producao.toDouble();

    abrirDestino(q.Q_DestinoOP, estado);
    if (q.Q_DestinoOP.IsEmpty() || numero(q.Q_DestinoOP, "UTILIZA_SEPARACAO_LOTE") != 1)
        return;

    abrirLote(q.Q_LoteSeparacao, estado, 0);
    estado.idLote = numero(q.Q_LoteSeparacao, "ID_LOTE_SEPARACAO");
    estado.amostrasTomadas = contarAmostras(q.Q_PreEtiquetaQtdAmostra, estado.idLote);
    abrirPreEtiquetas(q.Q_PreEtiqueta, estado, 0, estado.ordem);
    estado.media = numero(q.Q_PreEtiqueta, "MEDIA_PESO_LIQUIDO");

    if (numero(q.Q_DestinoOP, "CONTROLE_LOTE_POR_OP") == 1) {
        controlarOrdem(ciclo, q, estado);
        // Has to stop here, because escolherLote is the first step that writes.
        if (!ciclo.Sound())
            return;
    }

    escolherLote(ciclo, q, estado);
    prepararPreEtiqueta(ciclo, q, estado);
    if (numero(q.Q_DestinoOP, "UTILIZA_COLETA_LOTE") == 1)
        tomarAmostra(ciclo, q, estado);
    q.Q_AlteraPreEtiqueta.ParamByName(QStringLiteral("ultima_etiqueta_lote"))
        .AsFloat(ultimaEtiqueta(q, estado));
    q.Q_AlteraPreEtiqueta.ParamByName(QStringLiteral("id_pre_etiqueta"))
        .AsFloat(StrToFloat(ciclo.FNumeroCaixa));
    gravar(q, q.Q_AlteraPreEtiqueta);
}

} // namespace LoteSeparacao
