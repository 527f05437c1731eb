/*
 * Loads the device parameters of one station, and of one of its scale items, from the ERP into a
 * single record. CarregarParametrizacaoPeriferico builds the SELECT from the column lists, binds
 * its three parameters, opens it and hands a found row to lerLinha. The lists and lerLinha depend
 * on each other through column names: a field can be filled only when the SELECT delivers its
 * column under that name. Small helpers convert the columns to text, numbers, port names and enum
 * values on the way.
 */
#include "devices/RotinasParametrizacao.h"

#include "database/TQuery.h"
#include "devices/RotinasDispositivos.h"
#include "runtime/DelphiStrings.h"

#include <iterator>

namespace {

// Item value, station value as fall-back.
const char* const colunasDoItemOuEstacao[] = {
    "ARMAZENA_BUFFER",
    "BITS_DADOS",
    "BITS_PARADA",
    "BITS_SEGUNDOS",
    "CARACTER_ESTAB",
    "CARACTER_ZERADA",
    "CASAS_DECIMAIS_ARREDONDA_PESO",
    "CONTROLE_FLUXO",
    "FIM_STRING",
    "INICIO_STRING",
    "INTERVALO_PESO",
    "MASCARA_STRING_PESO",
    "NUMERO_DECIMAIS",
    "PARIDADE",
    "PORTA",
    "POSICOES_ESTAB",
    "POSICOES_PESO",
    "QUANTIDADE_VERIFICACAO_PESO",
    "SLEEP",
    "TAMANHO_STRING",
    "UTILIZA_ESTABILIZACAO_BALANCA",
    "VARIACAO_VERIFICACAO_PESO",
};

// Read from the station row alone: these settings have no counterpart per scale item, so no NVL is
// applied.
const char* const colunasDaEstacao[] = {
    "UTILIZA_ESTABILIZACAO_BALANCAO",
    "PORTA_LEITOR",
    "TIPO_LEITOR",
    "STRING_INICIO_LEITOR",
    "STRING_FIM_LEITOR",
    "BITS_SEGUNDOS_LEITOR",
    "BITS_DADOS_LEITOR",
    "BITS_PARADA_LEITOR",
    "USA_SPOOL_IMPRESSAO_ETIQUETA",
    "TERMINAL_SEM_PORTA_SERIAL",
    "PARIDADE_LEITOR",
    "CONTROLE_FLUXO_LEITOR",
    "TAMANHO_STRING_LEITOR_PH",
    "NUMERO_DECIMAIS_MEDICAO_PH",
    "POSICAO_INICIO_MEDICAO_PH",
    "TAMANHO_MEDICAO_PH",
    "STRING_FIM_LEITOR_PH",
    "STRING_INICIO_LEITOR_PH",
    "CONTROLE_FLUXO_LEITOR_PH",
    "BITS_PARADA_LEITOR_PH",
    "PARIDADE_LEITOR_PH",
    "BITS_DADOS_LEITOR_PH",
    "BITS_SEGUNDOS_LEITOR_PH",
    "PORTA_LEITOR_PH",
    "TIPO_LEITOR_PH",
    "UTILIZA_RFID",
    "UTILIZA_LEITOR_PH",
    "EQUIP_CLAS_CONFIRMACAO_AUTO",
    "EQUIP_CLAS_CARC_INI_STR",
    "EQUIP_CLAS_CARC_FIM_STR",
    "EQUIP_CLAS_UTILIZA",
    "EQUIP_CLAS_PORTA",
    "EQUIP_CLAS_BITS_SEGUNDOS",
    "EQUIP_CLAS_BITS_DADOS",
    "EQUIP_CLAS_PARIDADE",
    "EQUIP_CLAS_BITS_PARADA",
    "EQUIP_CLAS_CONTROLE_FLUXO",
    "EQUIP_CLAS_INICIO_TOUCINHO",
    "EQUIP_CLAS_TAMANHO_TOUCINHO",
    "EQUIP_CLAS_INICIO_LOMBO",
    "EQUIP_CLAS_TAMANHO_LOMBO",
    "EQUIP_CLAS_INICIO_PCM",
    "EQUIP_CLAS_TAMANHO_PCM",
};

// More station columns, placed further down the SELECT. The station's own key is among them and
// ends up in id_parametro_balanca.
const char* const colunasDaEstacaoLeitor2[] = {
    "ENVIAR_FEEDBACK_LEITOR_SERIAL",
    "TIPO_LEITOR_2",
    "PORTA_LEITOR_2",
    "BITS_SEGUNDOS_LEITOR_2",
    "BITS_DADOS_LEITOR_2",
    "PARIDADE_LEITOR_2",
    "BITS_PARADA_LEITOR_2",
    "CONTROLE_FLUXO_LEITOR_2",
    "TAMANHO_STRING_LEITOR_2",
    "STRING_INICIO_LEITOR_2",
    "STRING_FIM_LEITOR_2",
    "ENV_FEEDBACK_LEITOR_SERIAL_2",
    "ATIVA_LEITOR_2",
    "ID_PARAMETRO_BALANCA",
};

// Item value, scale model value as fall-back.
const char* const colunasDoItemOuModelo[] = {
    "FORMA_ENVIO_PESO",
    "POSICAO_INICIO_SEQ_PESAGEM",
    "TAMANHO_SEQ_PESAGEM",
};

// Builds one SELECT with two possible endings: itemInformado changes only the last condition, so
// the columns and the three parameters are the same either way.
void montarComando(TQuery& query, bool itemInformado)
{
    auto& sql = query.SQL();
    sql.Add(QStringLiteral("SELECT /*ROTINASBALANCA*/"));
    // The marker %1 is replaced at each place, so PORTA becomes "NVL(PBI.PORTA, P.PORTA) PORTA,".
    // The alias keeps the plain name for FieldByName. NVL falls back only on NULL, so a 0 stored
    // for the item wins over the station's value. A name added to this list must exist in both
    // tables.
    for (const char* coluna : colunasDoItemOuEstacao)
        sql.Add(QStringLiteral("       NVL(PBI.%1, P.%1) %1,").arg(QLatin1String(coluna)));
    // The model's name when the item points to a scale, otherwise the text kept on the station.
    sql.Add(QStringLiteral("       NVL(B.NOME_MODELO_BALANCA, P.BALANCA) NOME_MODELO_BALANCA,"));
    // 'G' stands in when the item has no scale or its scale has no routine, so ROTINA is not NULL.
    sql.Add(QStringLiteral("       NVL(B.ROTINA, 'G') ROTINA,"));
    for (const char* coluna : colunasDaEstacao)
        sql.Add(QStringLiteral("       P.%1,").arg(QLatin1String(coluna)));
    sql.Add(QStringLiteral("       PBI.COMANDO_LEITURA_BALANCA,"));
    sql.Add(QStringLiteral("       PBI.PROTOCOLO_CAPTURA_PESO,"));
    sql.Add(QStringLiteral("       P.TROCAR_PROD_BALANCA_ZERADA,"));
    sql.Add(QStringLiteral("       PBI.COMUNICACAO,"));
    sql.Add(QStringLiteral("       PBI.id_parametro_balanca_item,"));
    sql.Add(QStringLiteral("       PBI.detectar_porta_serial,"));
    sql.Add(QStringLiteral("       PBI.IP,"));
    sql.Add(QStringLiteral("       PBI.IP_PORTA,"));
    sql.Add(QStringLiteral("       P.PORTA_IMPRESSORA_1,"));
    sql.Add(QStringLiteral("       P.PORTA_IMPRESSORA_2,"));
    sql.Add(QStringLiteral("       P.TERMINAL_DIF,"));
    sql.Add(QStringLiteral("       PBI.ID_PARAMETRO_BALANCA_ITEM,"));
    // A NULL size is delivered as 0.
    sql.Add(QStringLiteral("       NVL(PBI.TAMANHO_BUFFER,0) TAMANHO_BUFFER,"));
    for (const char* coluna : colunasDaEstacaoLeitor2)
        sql.Add(QStringLiteral("       P.%1,").arg(QLatin1String(coluna)));
    // The last column must go without a comma because FROM follows. With three names ultima is 2,
    // so the rows for 0 and 1 get the comma and the row for 2 gets empty text.
    const int ultima = static_cast<int>(std::size(colunasDoItemOuModelo)) - 1;
    for (int i = 0; i <= ultima; ++i)
        sql.Add(
            QStringLiteral("       NVL(PBI.%1, B.%1) %1%2")
                .arg(QLatin1String(colunasDoItemOuModelo[i]), i == ultima ? QString() : QStringLiteral(",")));
    sql.Add(QStringLiteral("  FROM VORMA_PCP.PARAMETRO_BALANCA P,"));
    sql.Add(QStringLiteral("       VORMA_PCP.PARAMETRO_BALANCA_ITEM PBI,"));
    sql.Add(QStringLiteral("       VORMA_PCP.BALANCA B"));
    // The (+) marks are Oracle outer joins: a station without items, or an item without a scale,
    // still gives a row. The columns of the absent side are then NULL, and the NVL calls above
    // supply the fall-back.
    sql.Add(QStringLiteral(" WHERE PBI.ID_BALANCA = B.ID_BALANCA(+)"));
    sql.Add(QStringLiteral("   AND P.ID_PARAMETRO_BALANCA = PBI.ID_PARAMETRO_BALANCA(+)"));
    sql.Add(QStringLiteral("   AND P.ESTACAO = :NOME_ESTACAO"));
    sql.Add(QStringLiteral("   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    // Naming an item undoes the outer join for it: a station that does not have this item gives no
    // row at all, rather than its own values.
    if (itemInformado) {
        sql.Add(QStringLiteral("   AND PBI.ID_PARAMETRO_BALANCA_ITEM = :ITEM_BALANCA"));
    } else {
        // Takes the item marked as default. A NULL mark counts as default too, which also lets
        // through the row of a station that has no items.
        sql.Add(QStringLiteral("   AND NVL(PBI.PADRAO,1) = 1"));
        // True for a value that is not NULL, so it filters nothing; it keeps the parameter in the
        // statement, and the caller can bind ITEM_BALANCA in both cases.
        sql.Add(QStringLiteral("   AND :ITEM_BALANCA = :ITEM_BALANCA"));
    }
}

QString maiusculo(TQuery& query, const char* coluna)
{
    return AnsiUpperCase(query.FieldByName(QLatin1String(coluna)).AsString());
}

// COM names are upper-cased; any other name keeps its case: it names a Linux device ("ttyUSB0"),
// a path or an entry of the port map, whose keys match in any case.
QString porta(TQuery& query, const char* coluna)
{
    // "com3" becomes "COM3", while "ttyUSB0" must stay as it is because Linux file names depend on
    // case.
    const QString nome = query.FieldByName(QLatin1String(coluna)).AsString();
    return NomePortaCom(nome) ? AnsiUpperCase(nome) : nome;
}

QString texto(TQuery& query, const char* coluna)
{
    return query.FieldByName(QLatin1String(coluna)).AsString();
}

int inteiro(TQuery& query, const char* coluna)
{
    return query.FieldByName(QLatin1String(coluna)).AsInteger();
}

// For columns kept as 16-bit numbers; the stored value has to lie within -32768 to 32767 to
// survive the cast.
qint16 curto(TQuery& query, const char* coluna)
{
    return static_cast<qint16>(inteiro(query, coluna));
}

// Needed where a fraction counts, as with 1.5 stop bits. The record ids are read this way as well;
// a double holds whole numbers exactly up to 2 to the power of 53.
double fracionario(TQuery& query, const char* coluna)
{
    return query.FieldByName(QLatin1String(coluna)).AsFloat();
}

TParidadePeriferico paridade(TQuery& query, const char* coluna)
{
    return ParidadeDoTexto(texto(query, coluna));
}

TControleFluxo fluxo(TQuery& query, const char* coluna)
{
    return ControleFluxoDoTexto(texto(query, coluna));
}

// Copies the current row and does not move the query. Each name used here must be a column or
// alias of montarComando, so a new field needs a change in both places.
void lerLinha(TQuery& q, TParametrizacaoPeriferico& p)
{
    // Tells a loaded record from the default one, which the caller receives when no row matched.
    p.Parametrizado = true;
    // Only 1 switches a flag on; other numbers count as off. Settings kept as int, such as
    // UtilizaEstabilizacaoBalanca, pass their number on unchanged.
    p.ArmazenaBuffer = inteiro(q, "ARMAZENA_BUFFER") == 1;
    p.Balanca = maiusculo(q, "NOME_MODELO_BALANCA");
    p.TipoRotinaBalanca = maiusculo(q, "ROTINA");
    p.PortaComunicacao = porta(q, "PORTA");
    p.TempoEspera = inteiro(q, "SLEEP");
    // At most one character is kept; an empty column stays empty instead of failing.
    p.CaracterEstab = texto(q, "CARACTER_ESTAB").left(1);
    p.CaracterOsc = texto(q, "CARACTER_ZERADA").left(1);
    p.MascaraStringPeso = texto(q, "MASCARA_STRING_PESO");
    p.UtilizaEstabilizacaoBalanca = inteiro(q, "UTILIZA_ESTABILIZACAO_BALANCA");
    p.UtilizaEstabilizacaoBalancao = inteiro(q, "UTILIZA_ESTABILIZACAO_BALANCAO");
    p.TamanhoBuffer = inteiro(q, "TAMANHO_BUFFER");
    p.TamanhoString = inteiro(q, "TAMANHO_STRING");
    p.NumeroDecimais = inteiro(q, "NUMERO_DECIMAIS");
    // The scale's start and end marks are read as numbers, whereas those of the readers below are
    // read as text.
    p.CaracterInicio = inteiro(q, "INICIO_STRING");
    p.CaracterFim = inteiro(q, "FIM_STRING");
    p.PosicoesInicioPeso = inteiro(q, "POSICOES_PESO");
    p.PosicoesInicioEstab = inteiro(q, "POSICOES_ESTAB");
    p.QuantidadeVerificacaoPeso = inteiro(q, "QUANTIDADE_VERIFICACAO_PESO");
    p.VariacaoVerificacaoPeso = inteiro(q, "VARIACAO_VERIFICACAO_PESO");
    p.BitsSegundos = inteiro(q, "BITS_SEGUNDOS");
    p.BitsDados = inteiro(q, "BITS_DADOS");
    // Read as a fraction because 1.5 is a valid setting; an integer read could not carry it.
    p.BitsParada = fracionario(q, "BITS_PARADA");
    p.Paridade = paridade(q, "PARIDADE");
    p.ControleFluxo = fluxo(q, "CONTROLE_FLUXO");
    p.IntervaloPeso = inteiro(q, "INTERVALO_PESO");

    // The station's first reader. Unlike the scale's port settings above, these have no value per
    // item, so changing the item leaves them the same.
    p.PortaComunicacaoLeitor = porta(q, "PORTA_LEITOR");
    p.TipoLeitor = texto(q, "TIPO_LEITOR");
    p.StringInicioLeitor = texto(q, "STRING_INICIO_LEITOR");
    p.StringFimLeitor = texto(q, "STRING_FIM_LEITOR");
    p.BitsSegundosLeitor = inteiro(q, "BITS_SEGUNDOS_LEITOR");
    p.BitsDadosLeitor = inteiro(q, "BITS_DADOS_LEITOR");
    p.BitsParadaLeitor = fracionario(q, "BITS_PARADA_LEITOR");
    p.ParidadeLeitor = paridade(q, "PARIDADE_LEITOR");
    p.ControleFluxoLeitor = fluxo(q, "CONTROLE_FLUXO_LEITOR");
    p.EnviarFeedBackLeitorSerial = inteiro(q, "ENVIAR_FEEDBACK_LEITOR_SERIAL");

    // These three come from the item, with the scale model as fall-back instead of the station.
    p.FormaEnvioPeso = inteiro(q, "FORMA_ENVIO_PESO");
    p.PosicaoInicioIndicadorPesagem = inteiro(q, "POSICAO_INICIO_SEQ_PESAGEM");
    p.TamanhoIndicadorPesagem = inteiro(q, "TAMANHO_SEQ_PESAGEM");

    // The second reader has the same kinds of settings as the first, in columns of its own, plus a
    // number that says whether it is active.
    p.AtivaLeitor2 = inteiro(q, "ATIVA_LEITOR_2");
    p.PortaComunicacaoLeitor2 = porta(q, "PORTA_LEITOR_2");
    p.TipoLeitor2 = texto(q, "TIPO_LEITOR_2");
    p.StringInicioLeitor2 = texto(q, "STRING_INICIO_LEITOR_2");
    p.StringFimLeitor2 = texto(q, "STRING_FIM_LEITOR_2");
    p.BitsSegundosLeitor2 = inteiro(q, "BITS_SEGUNDOS_LEITOR_2");
    p.BitsDadosLeitor2 = inteiro(q, "BITS_DADOS_LEITOR_2");
    p.BitsParadaLeitor2 = fracionario(q, "BITS_PARADA_LEITOR_2");
    p.ParidadeLeitor2 = paridade(q, "PARIDADE_LEITOR_2");
    p.ControleFluxoLeitor2 = fluxo(q, "CONTROLE_FLUXO_LEITOR_2");
    p.EnviarFeedBackLeitorSerial2 = inteiro(q, "ENV_FEEDBACK_LEITOR_SERIAL_2");

    // The port name goes through the same normalising as the others, and parity and flow control
    // through the same text conversion, so the ERP may hold these words in any case.
    p.PortaComunicacaoLeitorPH = porta(q, "PORTA_LEITOR_PH");
    p.TipoLeitorPH = texto(q, "TIPO_LEITOR_PH");
    p.BitsSegundosLeitorPH = inteiro(q, "BITS_SEGUNDOS_LEITOR_PH");
    p.BitsDadosLeitorPH = inteiro(q, "BITS_DADOS_LEITOR_PH");
    p.BitsParadaLeitorPH = fracionario(q, "BITS_PARADA_LEITOR_PH");
    p.ParidadeLeitorPH = paridade(q, "PARIDADE_LEITOR_PH");
    p.ControleFluxoLeitorPH = fluxo(q, "CONTROLE_FLUXO_LEITOR_PH");
    p.TerminalPossuiLeitorPH = inteiro(q, "UTILIZA_LEITOR_PH");
    p.StringInicioLeitorPH = texto(q, "STRING_INICIO_LEITOR_PH");
    p.StringFimLeitorPH = texto(q, "STRING_FIM_LEITOR_PH");
    p.TamanhoMedicaoPH = inteiro(q, "TAMANHO_MEDICAO_PH");
    p.PosicaoInicioMedicaoPH = inteiro(q, "POSICAO_INICIO_MEDICAO_PH");
    p.NumeroDecimaisMedicaoPH = inteiro(q, "NUMERO_DECIMAIS_MEDICAO_PH");

    p.UsaSpoolImpressaoEtiqueta = inteiro(q, "USA_SPOOL_IMPRESSAO_ETIQUETA") == 1;
    p.TerminalSemPortaSerial = inteiro(q, "TERMINAL_SEM_PORTA_SERIAL");
    p.utilizaRFID = inteiro(q, "UTILIZA_RFID");

    p.EquipClasConfirmacaoAuto = inteiro(q, "EQUIP_CLAS_CONFIRMACAO_AUTO") == 1;
    p.EquipClasCarcIniStr = texto(q, "EQUIP_CLAS_CARC_INI_STR");
    p.EquipClasCarcFimStr = texto(q, "EQUIP_CLAS_CARC_FIM_STR");
    p.EquipClasPortaComunicacao = porta(q, "EQUIP_CLAS_PORTA");
    p.EquipClasBitsSegundos = inteiro(q, "EQUIP_CLAS_BITS_SEGUNDOS");
    p.EquipClasBitsDados = inteiro(q, "EQUIP_CLAS_BITS_DADOS");
    p.EquipClasBitsParada = inteiro(q, "EQUIP_CLAS_BITS_PARADA");
    p.EquipClasParidade = paridade(q, "EQUIP_CLAS_PARIDADE");
    p.EquipClasControleFluxo = fluxo(q, "EQUIP_CLAS_CONTROLE_FLUXO");
    p.PosicaoInicialToucinho = curto(q, "EQUIP_CLAS_INICIO_TOUCINHO");
    p.TamanhoToucinho = curto(q, "EQUIP_CLAS_TAMANHO_TOUCINHO");
    p.PosicaoInicialLombo = curto(q, "EQUIP_CLAS_INICIO_LOMBO");
    p.TamanhoLombo = curto(q, "EQUIP_CLAS_TAMANHO_LOMBO");
    p.PosicaoCarneMagra = curto(q, "EQUIP_CLAS_INICIO_PCM");
    p.TamanhoCarneMagra = curto(q, "EQUIP_CLAS_TAMANHO_PCM");

    p.ComandoLeituraPrix = curto(q, "COMANDO_LEITURA_BALANCA");
    // Comes from the same column as protocoloCapturaPeso two lines down, so both fields hold the
    // same value after loading.
    p.protocoloBalancaPrix = curto(q, "PROTOCOLO_CAPTURA_PESO");
    p.trocarProdBalancaZerada = curto(q, "TROCAR_PROD_BALANCA_ZERADA");
    p.protocoloCapturaPeso = curto(q, "PROTOCOLO_CAPTURA_PESO");
    // Printer ports are taken literally, without the upper-casing that porta gives to COM names:
    // "com3" stays "com3" here.
    p.portaImpressora1 = texto(q, "PORTA_IMPRESSORA_1");
    p.portaImpressora2 = texto(q, "PORTA_IMPRESSORA_2");
    p.balancaComunicacao = texto(q, "COMUNICACAO");
    // The address and port that AbrirPortaBalanca uses when the scale is reached through a
    // TClientSocket.
    p.balancaIP = texto(q, "IP");
    p.balancaIpPorta = inteiro(q, "IP_PORTA");
    p.terminalDIF = curto(q, "TERMINAL_DIF");
    p.detectar_porta_serial = curto(q, "detectar_porta_serial");
    // Identifies the item row these values came from; GravarPortaSerialBalanca stores a port for
    // that item.
    p.id_parametro_balanca_item = fracionario(q, "id_parametro_balanca_item");
    p.id_parametro_balanca = fracionario(q, "id_parametro_balanca");
}

} // namespace

// Compares without regard to case, so "Par" and "PAR" both give ppPar. Text that matches none of
// the four words, the empty one included, falls through to ppEspaco.
TParidadePeriferico ParidadeDoTexto(const QString& texto)
{
    const QString valor = AnsiUpperCase(texto);
    if (valor == QStringLiteral("NENHUM"))
        return ppNenhum;
    if (valor == QStringLiteral("PAR"))
        return ppPar;
    // The accented letter is part of the comparison, so AnsiUpperCase has to turn a lower-case "í"
    // into "Í" for "ímpar" to match.
    if (valor == QStringLiteral("ÍMPAR"))
        return ppImpar;
    if (valor == QStringLiteral("MARCA"))
        return ppMarca;
    return ppEspaco;
}

// Case is ignored here too. Only the two named methods switch flow control on; unknown or empty
// text gives cfNenhum.
TControleFluxo ControleFluxoDoTexto(const QString& texto)
{
    const QString valor = AnsiUpperCase(texto);
    if (valor == QStringLiteral("HARDWARE"))
        return cfHardware;
    if (valor == QStringLiteral("SOFTWARE"))
        return cfSoftware;
    return cfNenhum;
}

// ItemBalanca 0 asks for the station's default item; another number asks for exactly that item.
// When nothing matches, the record comes back with its initial values and no error is raised here,
// so callers should look at Parametrizado before using the rest.
TParametrizacaoPeriferico CarregarParametrizacaoPeriferico(int CodigoEmpresa, const QString& NomeEstacao,
                                                           int ItemBalanca)
{
    TParametrizacaoPeriferico parametros;
    TQuery query;
    montarComando(query, ItemBalanca != 0);
    // The statement text must be complete before the parameters are looked up by name, and all
    // three must be bound before Open runs it.
    query.ParamByName(QStringLiteral("NOME_ESTACAO")).AsString(NomeEstacao);
    query.ParamByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger(CodigoEmpresa);
    query.ParamByName(QStringLiteral("ITEM_BALANCA")).AsInteger(ItemBalanca);
    query.Open();
    // Only the row the query stands on after Open is read. An empty result skips the reading,
    // since there are no field values to take.
    if (!query.IsEmpty())
        lerLinha(query, parametros);
    return parametros;
}
