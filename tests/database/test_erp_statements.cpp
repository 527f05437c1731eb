// Every fixed statement the station sends to the ERP database, run through TQuery on the demo
// plant. The texts are written here on their own, line by line as the code builds them, so that
// a statement that the schema, the translator or the PL/SQL subset cannot run fails here under
// the name of what the station does with it.

#include "database/DatabaseError.h"
#include "database/TDatabase.h"
#include "database/TQuery.h"
#include "harness/TempErpDatabase.h"
#include "runtime/TDateTime.h"

#include <QVariant>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Rows of the demo plant the statements are bound to: the plain serial line 4 of company 1, its
// order 104 with the item of product 1001, and pre-label 401 of that line.
namespace plant {
// Bound wherever a statement asks for the company. The session cases switch to company 2, read it
// back and then return to this one, because later statements such as the company logo take the
// company from the session and not from a bind.
constexpr int company = 1;
// The fixture opens the connection as this user, and the "database user" case expects the same
// name back from "select user".
constexpr const char* user = "VORMA_DEMO";
// Bound as text in the lookup of the line's company and as a number in the inserts. The fixture's
// seed of the internal label writes the same line as a literal 4, so the two have to change
// together.
constexpr int line = 4;
// Matched against ESTACAO in the scale, PLC tag and printer resolution queries. One lookup
// compares it with upper(ESTACAO), so it has to stay in capitals to match there.
constexpr const char* station = "DEMO-STATION";
// The default-item query must return this id. The port store case then writes COM7 to it, and the
// given-item query that follows reads COM7 back, so those three cases have to keep their order.
constexpr int scaleItem = 1;
// The product as text. The field-list label pads it to ten places, so "1001" is expected there as
// "1001" followed by six spaces.
constexpr const char* productCode = "1001";
// The same product by its numeric key, which the box record, the separation lot and the order item
// refer to. The literal 1 in the seeded internal label is this key too.
constexpr int productSequence = 1;
// Bound both as a number and as text. In either form the checks expect the numeric column to give
// back 104.
constexpr int order = 104;
// Its state is "A" from the start and turns to "C" in the completion cases near the end of the
// table. A case that needs the item active has to come before them.
constexpr int orderItem = 1007;
// Found first by this serial and then by its conveyor id. The cases bind it as a number and as
// text. The cycle log rows written for it are what the "box already produced" query later finds.
constexpr int preLabel = 401;
// The conveyor id of pre-label 401. The query by this text has to return that same serial, so the
// two constants must name one row.
constexpr const char* preLabelAlpha = "PE00401";
// The layout that the demo product's material points to, and one that passes the NOVO_LAYOUT = 1
// condition. The check after "layout used" has the id as a literal 1, because checks take no
// binds.
constexpr int templateLayout = 1;
// A layout made of records and fields. Sorted by record and then by field, its first row must be
// record 1 with the content ^XA.
constexpr int fieldListLayout = 2;
// The lookup of its species must give "PRD", the same text that the box record insert binds as
// especie_movimento.
constexpr int movementType = 100;
// Looked up as text by Numero_Lote, and bound as a number to id_parametro_lote in the box record.
constexpr int lotNumber = 1;
// Joined into the text of the product description lookup as an extra condition, where the product
// itself is bound. In the box record it is an ordinary bind.
constexpr int language = 14;
// Both slaughter lot bookings use this lot with the same box, so the second one meets the row that
// the first one inserted.
constexpr int slaughterLot = 1;
// The update compares only the first four characters, so "100101" selects by "1001" together with
// the date and the company. The check expects exactly one printed record, and this badge on it.
constexpr const char* badge = "100101"; // slaughter record 1 of yesterday
} // namespace plant

// Rows the table writes or seeds, far above the demo's ids.
constexpr int boxId = 900001;
// The label queries and the second-copy updates find the box by this number, while their checks
// read it by id 900001. The box record insert ties the two together, so it has to run before them.
constexpr const char* boxNumber = "90000001";
// First of three consecutive log ids: the cycle log takes 900101, its error turn 900102 and the
// production log 900103. The checks repeat these as literals, so a new base value has to be
// carried into their SQL.
constexpr int logId = 900101;
// Inserted by the first separation lot case, then updated, closed and referred to by the
// pre-label. The checks name it as the literal 900201.
constexpr int separationLotId = 900201;
// This row is not written by the table: the fixture's constructor inserts it under the same
// number, and the "internal labels of the box" case then links it to the box.
constexpr int internalLabelId = 900401;

// The demo's orders are programmed for the database's today.
const TDateTime productionDate = Date();
// A TDateTime counts in days, so subtracting 1 gives yesterday at midnight. It has to stay a whole
// date, since the slaughter record update compares DATA_ABATE for equality.
const TDateTime slaughterDate = Date() - 1;

// One parameter of a statement: the name to find it by, the type to bind it as, and its value. The
// helpers below build these with a matching kind and value, and bind() passes them on to the
// TParam.
struct Bind
{
    // The order is part of the contract: bind() uses the kind as an index into its table of field
    // types when the value is Null. A new kind has to be added at the same position in both, and
    // needs its own case in the switch.
    enum Kind
    {
        Text,
        Integer,
        Float,
        Date,
        DateTime
    };
    // Without the colon. Case need not match the statement: the layout case binds "ID_LAYOUT_EXP"
    // to :id_layout_exp. Positional names such as "1" for :1 are written the same way.
    const char* name;
    // Chooses which setter of TParam is called. It is independent of the column's type, as several
    // cases send a number or a date as text on purpose.
    Kind kind;
    QVariant value; // invalid: Null
};

// Also used for numeric and date columns, where the database has to convert. The IN-list cases
// send "12,5" and "15/03/2024" this way and expect the number 12.5 and 15 March 2024 back.
Bind text(const char* name, const QString& value)
{
    return {name, Bind::Text, value};
}
// For parameters bound through AsInteger. The same id may be an integer in one case and a real in
// another, as the order item is, so the choice between the two belongs to the statement being
// tested.
Bind integer(const char* name, int value)
{
    return {name, Bind::Integer, value};
}
// Used for most numeric ids as well as for weights, so whole numbers such as 104 also travel as
// floating-point values and must still match their integer keys.
Bind real(const char* name, double value)
{
    return {name, Bind::Float, value};
}
Bind date(const char* name, TDateTime value)
{
    return {name, Bind::Date, value};
}
// For parameters bound through AsDateTime, which may carry a time of day. The box record binds
// productionDate + 0.5, noon, to a parameter inside trunc(), and its check expects midnight of
// that day.
Bind dateTime(const char* name, TDateTime value)
{
    return {name, Bind::DateTime, value};
}
// An empty QVariant is what marks the Null, and the kind still tells bind() which type to declare
// for it. The default suits the many numeric ids left Null in the box record; dates and texts name
// their kind.
Bind null(const char* name, Bind::Kind kind = Bind::Float)
{
    return {name, kind, QVariant()};
}

// A column of the first row and its value: text compared as text, numbers as numbers, a
// QDateTime as a date-time; an invalid value asks for Null.
struct Expect
{
    // Written in capitals even where the statement's alias is in lower case. When a select repeats
    // an alias, the later columns carry a number: the second X1 of the field-list label is asked
    // for as X1_1, and the fifth X4 as X4_4.
    const char* column;
    // Its type selects the comparison in expectColumns, so the way it is written matters: "4"
    // checks the text of the column, 4 its number. Dates have to go through when() to be compared
    // as dates.
    QVariant value;
};

// A select run after the case, with its first row's expected column values.
struct Check
{
    // Run as it stands, with no parameters bound, so ids appear as literals that must agree with
    // the constants above.
    const char* sql;
    // Compared with the first row only, which is why the checks count with count(*) when the
    // number of rows is what matters.
    std::vector<Expect> expect;
};

// One entry of the table, used by run(): the text is set, each parameter is bound, the statement
// is opened or executed, and then the checks look at what it left behind. The last two members may
// be left out, which leaves a case that only has to run without error.
struct StatementCase
{
    // Shown in the trace of every failure inside the case, so it should say what the station does
    // with the statement.
    const char* name;
    // Kept exactly as the station would send it, with its spaces, comments and line breaks, since
    // these pass through the translator too.
    QString text; // lines joined by line breaks
    // One entry for each distinct parameter name, not for each place it is used: ":ITEM_BALANCA =
    // :ITEM_BALANCA" takes a single bind. run() stops the case when the number differs.
    std::vector<Bind> binds;
    // True opens the statement and allows its rows to be compared; false executes it. With false,
    // the expect member is not looked at, so the effect of a write has to be tested through
    // checks.
    bool isQuery;
    // A write that has checks still needs an empty {} here to reach the next member.
    std::vector<Expect> expect = {};
    // These see the state right after this case, before the next one runs. That is how the
    // second-copy mark can be seen as 1 although the following case sets it back to 0.
    std::vector<Check> checks = {};
};

// The scale parameter loader's select list and joins; the item condition follows.
const char* const scaleParametersSelect =
    "SELECT /*ROTINASBALANCA*/ NVL(PBI.ARMAZENA_BUFFER, P.ARMAZENA_BUFFER) ARMAZENA_BUFFER,\n"
    "       NVL(PBI.BITS_DADOS, P.BITS_DADOS) BITS_DADOS,\n"
    "       NVL(PBI.BITS_PARADA, P.BITS_PARADA) BITS_PARADA,\n"
    "       NVL(PBI.BITS_SEGUNDOS, P.BITS_SEGUNDOS) BITS_SEGUNDOS,\n"
    "       NVL(PBI.CARACTER_ESTAB, P.CARACTER_ESTAB) CARACTER_ESTAB,\n"
    "       NVL(PBI.CARACTER_ZERADA, P.CARACTER_ZERADA) CARACTER_ZERADA,\n"
    "       NVL(PBI.CASAS_DECIMAIS_ARREDONDA_PESO, P.CASAS_DECIMAIS_ARREDONDA_PESO) "
    "CASAS_DECIMAIS_ARREDONDA_PESO,\n"
    "       NVL(PBI.CONTROLE_FLUXO, P.CONTROLE_FLUXO) CONTROLE_FLUXO,\n"
    "       NVL(PBI.FIM_STRING, P.FIM_STRING) FIM_STRING,\n"
    "       NVL(PBI.INICIO_STRING, P.INICIO_STRING) INICIO_STRING,\n"
    "       NVL(PBI.INTERVALO_PESO, P.INTERVALO_PESO) INTERVALO_PESO,\n"
    "       NVL(PBI.MASCARA_STRING_PESO, P.MASCARA_STRING_PESO) MASCARA_STRING_PESO,\n"
    "       NVL(PBI.NUMERO_DECIMAIS, P.NUMERO_DECIMAIS) NUMERO_DECIMAIS,\n"
    "       NVL(PBI.PARIDADE, P.PARIDADE) PARIDADE,\n"
    "       NVL(PBI.PORTA, P.PORTA) PORTA,\n"
    "       NVL(PBI.POSICOES_ESTAB, P.POSICOES_ESTAB) POSICOES_ESTAB,\n"
    "       NVL(PBI.POSICOES_PESO, P.POSICOES_PESO) POSICOES_PESO,\n"
    "       NVL(PBI.QUANTIDADE_VERIFICACAO_PESO, P.QUANTIDADE_VERIFICACAO_PESO) "
    "QUANTIDADE_VERIFICACAO_PESO,\n"
    "       NVL(PBI.SLEEP, P.SLEEP) SLEEP,\n"
    "       NVL(PBI.TAMANHO_STRING, P.TAMANHO_STRING) TAMANHO_STRING,\n"
    "       NVL(PBI.UTILIZA_ESTABILIZACAO_BALANCA, P.UTILIZA_ESTABILIZACAO_BALANCA) "
    "UTILIZA_ESTABILIZACAO_BALANCA,\n"
    "       NVL(PBI.VARIACAO_VERIFICACAO_PESO, P.VARIACAO_VERIFICACAO_PESO) VARIACAO_VERIFICACAO_PESO,\n"
    "       NVL(B.NOME_MODELO_BALANCA, P.BALANCA) NOME_MODELO_BALANCA,\n"
    "       NVL(B.ROTINA, 'G') ROTINA,\n"
    "       P.UTILIZA_ESTABILIZACAO_BALANCAO, P.PORTA_LEITOR, P.TIPO_LEITOR, P.STRING_INICIO_LEITOR,\n"
    "       P.STRING_FIM_LEITOR, P.BITS_SEGUNDOS_LEITOR, P.BITS_DADOS_LEITOR, P.BITS_PARADA_LEITOR,\n"
    "       P.USA_SPOOL_IMPRESSAO_ETIQUETA, P.TERMINAL_SEM_PORTA_SERIAL, P.PARIDADE_LEITOR,\n"
    "       P.CONTROLE_FLUXO_LEITOR, P.TAMANHO_STRING_LEITOR_PH, P.NUMERO_DECIMAIS_MEDICAO_PH,\n"
    "       P.POSICAO_INICIO_MEDICAO_PH, P.TAMANHO_MEDICAO_PH, P.STRING_FIM_LEITOR_PH,\n"
    "       P.STRING_INICIO_LEITOR_PH, P.CONTROLE_FLUXO_LEITOR_PH, P.BITS_PARADA_LEITOR_PH,\n"
    "       P.PARIDADE_LEITOR_PH, P.BITS_DADOS_LEITOR_PH, P.BITS_SEGUNDOS_LEITOR_PH, P.PORTA_LEITOR_PH,\n"
    "       P.TIPO_LEITOR_PH, P.UTILIZA_RFID, P.UTILIZA_LEITOR_PH, P.EQUIP_CLAS_CONFIRMACAO_AUTO,\n"
    "       P.EQUIP_CLAS_CARC_INI_STR, P.EQUIP_CLAS_CARC_FIM_STR, P.EQUIP_CLAS_UTILIZA, P.EQUIP_CLAS_PORTA,\n"
    "       P.EQUIP_CLAS_BITS_SEGUNDOS, P.EQUIP_CLAS_BITS_DADOS, P.EQUIP_CLAS_PARIDADE,\n"
    "       P.EQUIP_CLAS_BITS_PARADA, P.EQUIP_CLAS_CONTROLE_FLUXO, P.EQUIP_CLAS_INICIO_TOUCINHO,\n"
    "       P.EQUIP_CLAS_TAMANHO_TOUCINHO, P.EQUIP_CLAS_INICIO_LOMBO, P.EQUIP_CLAS_TAMANHO_LOMBO,\n"
    "       P.EQUIP_CLAS_INICIO_PCM, P.EQUIP_CLAS_TAMANHO_PCM,\n"
    "       PBI.COMANDO_LEITURA_BALANCA, PBI.PROTOCOLO_CAPTURA_PESO, P.TROCAR_PROD_BALANCA_ZERADA,\n"
    "       PBI.COMUNICACAO, PBI.id_parametro_balanca_item, PBI.detectar_porta_serial, PBI.IP,\n"
    "       PBI.IP_PORTA, P.PORTA_IMPRESSORA_1, P.PORTA_IMPRESSORA_2, P.TERMINAL_DIF,\n"
    "       PBI.ID_PARAMETRO_BALANCA_ITEM, NVL(PBI.TAMANHO_BUFFER,0) TAMANHO_BUFFER,\n"
    "       P.ENVIAR_FEEDBACK_LEITOR_SERIAL, P.TIPO_LEITOR_2, P.PORTA_LEITOR_2, P.BITS_SEGUNDOS_LEITOR_2,\n"
    "       P.BITS_DADOS_LEITOR_2, P.PARIDADE_LEITOR_2, P.BITS_PARADA_LEITOR_2, P.CONTROLE_FLUXO_LEITOR_2,\n"
    "       P.TAMANHO_STRING_LEITOR_2, P.STRING_INICIO_LEITOR_2, P.STRING_FIM_LEITOR_2,\n"
    "       P.ENV_FEEDBACK_LEITOR_SERIAL_2, P.ATIVA_LEITOR_2, P.ID_PARAMETRO_BALANCA,\n"
    "       NVL(PBI.FORMA_ENVIO_PESO, B.FORMA_ENVIO_PESO) FORMA_ENVIO_PESO,\n"
    "       NVL(PBI.POSICAO_INICIO_SEQ_PESAGEM, B.POSICAO_INICIO_SEQ_PESAGEM) POSICAO_INICIO_SEQ_PESAGEM,\n"
    "       NVL(PBI.TAMANHO_SEQ_PESAGEM, B.TAMANHO_SEQ_PESAGEM) TAMANHO_SEQ_PESAGEM\n"
    "  FROM VORMA_PCP.PARAMETRO_BALANCA P, VORMA_PCP.PARAMETRO_BALANCA_ITEM PBI, VORMA_PCP.BALANCA B\n"
    " WHERE PBI.ID_BALANCA = B.ID_BALANCA(+)\n"
    "   AND P.ID_PARAMETRO_BALANCA = PBI.ID_PARAMETRO_BALANCA(+)\n"
    "   AND P.ESTACAO = :NOME_ESTACAO\n"
    "   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n";

// The box record as the label job inserts it, one name per line.
const char* const boxRecordInsert =
    " INSERT INTO /*PRG #8214*/ vorma_pcp.lote_entrada \n"
    "( id_lote_entrada\n, numero_caixa\n, data_producao\n, sequencial_produto\n"
    ", peso\n, tipo_movimento\n, especie_movimento\n, id_parametro_lote\n"
    ", data_validade\n, quantidade\n, tipo_embalagem\n, tara_total\n"
    ", reimpressao\n, producao\n, reprocessamento\n, tara_embalagem\n"
    ", tara_caixa\n, id_tabela_pcp\n, id_idioma\n, id_item_tabela_pcp\n"
    ", data_impressa\n, data_abate\n, id_lote_anterior\n, data_congelamento\n"
    ", sexo\n, codigo_sif\n, id_local_producao\n, id_linha_producao\n"
    ", id_ordem_venda\n, id_pallet\n, nome_terminal\n, peso_padrao_real\n"
    ", ID_PROCESSO\n, AGRUPARPROCESSO\n, UTILIZA_PROCESSO_PRODUCAO\n, QTDE_VARA\n"
    ", ID_RECIPIENTE_INDUSTRIAL\n, TARA_TOTAL_VARA\n, PESO_RECIPIENTE\n"
    ", ID_RECEPCAO_ORIGEM\n, ID_RASTREIO_ORIGEM )\n"
    "VALUES\n"
    "( :id_lote_entrada\n, :numero_caixa\n, trunc(:data_producao)\n"
    ", :sequencial_produto\n, :peso\n, :tipo_movimento\n, :especie_movimento\n"
    ", :id_parametro_lote\n, trunc(:data_validade)\n, :quantidade\n"
    ", :tipo_embalagem\n, :tara_total\n, :reimpressao\n, :producao\n"
    ", :reprocessamento\n, :tara_embalagem\n, :tara_caixa\n, :id_tabela_pcp\n"
    ", :id_idioma\n, :id_item_tabela_pcp\n, trunc(:data_impressa )\n"
    ", :data_abate\n, :id_lote_anterior\n, :data_congelamento\n, :sexo\n"
    ", :codigo_sif\n, :id_local_producao\n, :id_linha_producao\n"
    ", :id_ordem_venda\n, :id_pallet\n, :nome_terminal\n, :peso_padrao_real\n"
    ", :ID_PROCESSO\n, :AGRUPARPROCESSO\n, :UTILIZA_PROCESSO_PRODUCAO\n"
    ", :QTDE_VARA\n, :ID_RECIPIENTE_INDUSTRIAL\n, :TARA_TOTAL_VARA\n"
    ", :PESO_RECIPIENTE\n, :ID_RECEPCAO_ORIGEM\n, :ID_RASTREIO_ORIGEM )";

// A label's data query over the box record, as a caller's fixed print SQL.
const char* const boxLabelData =
    "SELECT e.razao_social AS RAZAO_SOCIAL, p.descricao AS DESCRICAO, p.codigo_produto AS CODIGO_PRODUTO, "
    "le.peso AS PESO, le.quantidade AS QUANTIDADE, le.data_producao AS DATA_PRODUCAO FROM "
    "vorma_pcp.lote_entrada "
    "le JOIN vorma_ven.produto p ON p.sequencial_produto = le.sequencial_produto JOIN vorma_fis.empresa e ON "
    "e.codigo_empresa = :CODIGO_EMPRESA WHERE le.numero_caixa = :NUMERO_CAIXA";

// Shared by a normal turn, which binds numbers and a date-time, and an error turn, which binds the
// same parameters as text with Null for the box and the order. The statement does not name
// origem_automatica, yet the check expects 1 in it, so the database has to fill that column
// itself.
const char* const cycleLogInsert =
    "insert into vorma_pcp.producao_automatica (id_producao_automatica, id_linha_producao, id_pre_etiqueta, "
    "id_lote_entrada, data_producao, data_criacao, usuario_criacao, string_plc, mensagem_erro, "
    "id_tabela_pcp) "
    "values (:id_producao_automatica, :id_linha_producao, :id_pre_etiqueta, :id_lote_entrada, "
    ":data_producao, "
    "sysdate, user, :string_plc, :mensagem_erro, :id_tabela_pcp)";

// Run twice with the same item: once while it is active, expecting "A", and once after the
// completion update, expecting "C".
const char* const orderItemStateForProduction =
    " SELECT i.situacao, i.quantidade_produzida, i.id_processo FROM vorma_pcp.item_tabela_pcp i, "
    "vorma_ven.produto p WHERE i.sequencial_produto = p.sequencial_produto AND i.id_item_tabela_pcp = "
    ":id_item_tabela_pcp";

// Run with 2 and then with 1, each followed by a read. Two different values show that the read
// returns what was set and not a fixed company.
const char* const sessionCompanySet = "BEGIN VORMA.PKG_VORMA.SET_EMPRESA(:empresa); END;";
// Reads the company through the package function, so it depends on the set before it having kept
// its value in the session.
const char* const sessionCompanyGet = "select VORMA.PKG_VORMA.Get_Empresa EMPRESA from dual";
// Adds to an existing booking or creates it: the insert runs only when the update touched no row
// (sql%notfound). The first case books 3 pieces and inserts; the second books 2 for the same box
// and lot, so the update makes it 5 and the new id 900302 goes unused. The check expects one row
// with 5. Each of the four names occurs twice in the text and is bound once.
const char* const slaughterLotBooking =
    " begin update/*prg #8214*/ vorma_pcp.lote_entrada_lote_abate set quantidade_peca = quantidade_peca + "
    ":quantidade_peca where id_lote_entrada = :id_lote_entrada and id_lote_abate = :id_lote_abate; if "
    "sql%notfound then insert into vorma_pcp.lote_entrada_lote_abate (quantidade_peca , "
    "id_lote_entrada_lote_abate , id_lote_entrada , id_lote_abate ) values (:quantidade_peca , "
    ":id_lote_entrada_lote_abate , :id_lote_entrada , :id_lote_abate ) ; end if; end;";
// Selects by the box number, not by the record id. The check after it expects segunda_via to be 1
// on box 900001.
const char* const secondCopyMark = " update /*PRG #8214*/ vorma_pcp.lote_entrada \n"
                                   "    set segunda_via = 1 \n"
                                   "  where numero_caixa = :numero_caixa ";
// Runs right after the mark, so the 0 that its check expects is a change from 1 and not merely the
// value the box began with.
const char* const secondCopyUnmark = " update /*PRG #8214*/ vorma_pcp.lote_entrada \n"
                                     "    set segunda_via = 0 \n"
                                     "  where numero_caixa = :numero_caixa ";

// Wraps the date as a QDateTime, the type by which expectColumns recognises a date and compares it
// with a small tolerance.
QVariant when(TDateTime value)
{
    return DateTimeToQDateTime(value);
}

// A date as the station's short date format writes it.
QString shortDate(TDateTime value)
{
    // Drops the time of day; 15 March 2024 gives "15/03/2024". The error turn of the cycle log
    // binds this text to a date column, and the label query must print the production date in the
    // same form.
    return DateTimeToQDate(value).toString(QStringLiteral("dd/MM/yyyy"));
}

// Builds the table in the order in which it has to run. The cases share one database, so a case
// may rely on rows, sequences and session settings left by those above it, and moving or removing
// one can break others further down. New cases belong after whatever writes the rows they read,
// and before whatever changes those rows.
std::vector<StatementCase> statementCases()
{
    // Joined into the statement's text, since the password is a literal part of SET ROLE and not a
    // parameter. That case therefore has no binds.
    const QString rolePassword = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012"; // the deployment's setting
    // As a QString, it can be passed straight to text() in the cases that bind it.
    const QString station = plant::station;
    const QString productCode = plant::productCode;
    // The order number as text, "104". It is sent to numeric columns in the IN-list and the cycle
    // log, and the reads that follow expect the number 104.
    const QString numberKey = QString::number(plant::order);

    // The main dependencies: the box record insert comes before the logs, labels, bookings and
    // second-copy cases that use box 900001; the separation lot is inserted before it is weighed,
    // closed and counted; the pre-label gets its sample mark "S" before the samples are counted as
    // 1; the generic order totals expect one box of 20.5 in the order; the port store stands
    // between the two scale queries that expect the old and the new port; and the order item is
    // completed only after the cases that expect it active.
    return {
        // Session set-up and hand-over.
        {"session role", "SET ROLE VORMA_USER IDENTIFIED BY " + rolePassword, {}, false},
        {"session NLS parameters", "BEGIN VORMA.SET_NLS_PARAMETERS; END;", {}, false},
        {"session company, set", sessionCompanySet, {real("empresa", 2)}, false},
        {"session company, read", sessionCompanyGet, {}, true, {{"EMPRESA", 2}}},
        {"session company, set back", sessionCompanySet, {real("empresa", plant::company)}, false},
        {"session company, read back", sessionCompanyGet, {}, true, {{"EMPRESA", plant::company}}},
        {"session parameters, read",
         "select * from vorma.vorma_session where name like '*BDE*%' order by n_value",
         {},
         true,
         {{"NAME", "*BDE*SERVER NAME"}, {"C_VALUE", "ERP"}}},
        {"session parameters, delete",
         "delete vorma.vorma_session where name like '*BDE*%'",
         {},
         false,
         {},
         {{"select count(*) N from vorma.vorma_session where name like '*BDE*%'", {{"N", 0}}}}},

        // Helper routines.
        {"company name",
         "select RAZAO_SOCIAL NOME from VORMA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa",
         {real("empresa", plant::company)},
         true,
         {{"NOME", "Frigorifico Demonstracao Ltda"}}},
        {"company logo",
         "SELECT LOGOTIPO FROM VORMA_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = VORMA.PKG_VORMA.GET_EMPRESA",
         {},
         true},
        {"database user", "select user \"USER\" from dual", {}, true, {{"USER", plant::user}}},
        {"field lookup, company of a line",
         "SELECT CODIGO_EMPRESA FROM VORMA_PCP.LINHA_PRODUCAO WHERE ID_LINHA_PRODUCAO = :1",
         {text("1", QString::number(plant::line))},
         true,
         {{"CODIGO_EMPRESA", plant::company}}},
        {"field lookup, station's scale parameters",
         "SELECT ID_PARAMETRO_BALANCA FROM VORMA_PCP.PARAMETRO_BALANCA WHERE upper(ESTACAO) = :1",
         {text("1", station)},
         true},
        {"field lookup, product validity days",
         "SELECT DIAS_VALIDADE FROM VORMA_VEN.PRODUTO WHERE CODIGO_PRODUTO = :1",
         {text("1", productCode)},
         true,
         {{"DIAS_VALIDADE", 90}}},
        {"field lookup, order exists",
         "SELECT ID_TABELA_PCP FROM VORMA_PCP.TABELA_PCP WHERE ID_TABELA_PCP = :1",
         {text("1", QString::number(plant::order))},
         true,
         {{"ID_TABELA_PCP", plant::order}}},
        {"field lookup, product description in a language",
         "SELECT DESCRICAO FROM VORMA_VEN.PRODUTO_PCP WHERE SEQUENCIAL_PRODUTO = :1\nAND (ID_IDIOMA = " +
             QString::number(plant::language) + ")",
         {text("1", QString::number(plant::productSequence))},
         true,
         {{"DESCRICAO", "PICANHA BOVINA RESFRIADA"}}},
        {"field lookup, movement species",
         "SELECT CODIGO_ESPECIE FROM VORMA_MAT.TIPO_MOVIMENTACAO WHERE CODIGO_TIPO_MOVIMENTACAO = :1",
         {text("1", QString::number(plant::movementType))},
         true,
         {{"CODIGO_ESPECIE", "PRD"}}},
        {"field lookup, lot exists",
         "SELECT Numero_Lote FROM VORMA_PCP.PARAMETRO_LOTE WHERE Numero_Lote = :1",
         {text("1", QString::number(plant::lotNumber))},
         true,
         {{"NUMERO_LOTE", plant::lotNumber}}},
        {"configuration value",
         "SELECT utiliza_rendimento FROM VORMA.CONFIG_VORMA",
         {},
         true,
         {{"UTILIZA_RENDIMENTO", 0}}},
        {"next box number value", "SELECT VORMA_PCP.SQ_NUMERO_CAIXA.NEXTVAL SEQUENCIAL FROM DUAL", {}, true},
        {"next separation lot value",
         "SELECT VORMA_PCP.SQ_LOTE_SEPARACAO.NEXTVAL SEQUENCIAL FROM DUAL",
         {},
         true},
        {"next box record value", "SELECT vorma_pcp.sq_lote_entrada.NEXTVAL SEQUENCIAL FROM DUAL", {}, true},
        {"next slaughter lot booking value",
         "SELECT VORMA_PCP.SQ_LOTE_ENTRADA_LOTE_ABATE.NEXTVAL SEQUENCIAL FROM DUAL",
         {},
         true},
        {"server date", "SELECT SYSDATE \"Data\" FROM DUAL", {}, true},
        {"IN-list clear", "DELETE VORMA.CLAUSULA_IN WHERE CHAVE = :Chave", {integer("Chave", 9)}, false},
        {"IN-list insert, number",
         "INSERT INTO VORMA.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )",
         {integer("CHAVE", 9), text("DADOS", numberKey)},
         false},
        {"IN-list read",
         "select numero from vorma.clausula_in where chave = 9",
         {},
         true,
         {{"NUMERO", plant::order}}},
        {"IN-list insert, decimal number",
         "INSERT INTO VORMA.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )",
         {integer("CHAVE", 7), text("DADOS", "12,5")},
         false,
         {},
         {{"select numero from vorma.clausula_in where chave = 7", {{"NUMERO", 12.5}}}}},
        {"IN-list insert, date",
         "INSERT INTO VORMA.CLAUSULA_IN ( CHAVE , \nDATA )\nVALUES ( :CHAVE , :DADOS )",
         {integer("CHAVE", 8), text("DADOS", "15/03/2024")},
         false,
         {},
         {{"select data from vorma.clausula_in where chave = 8", {{"DATA", when(EncodeDate(2024, 3, 15))}}}}},
        {"IN-list insert, text",
         "INSERT INTO VORMA.CLAUSULA_IN ( CHAVE , \nCARACTER ) \nVALUES ( :CHAVE , :DADOS )",
         {integer("CHAVE", 6), text("DADOS", "ABC")},
         false,
         {},
         {{"select caracter from vorma.clausula_in where chave = 6", {{"CARACTER", "ABC"}}}}},
        {"layout used",
         " begin \n   vorma_ven.pkg_layout_exp.setar_data_utilizacao(:id_layout_exp); \n end; ",
         {real("ID_LAYOUT_EXP", plant::templateLayout)},
         false,
         {},
         {{"select count(*) N from vorma_ven.layout_exp where id_layout_exp = 1 and data_utilizacao is not "
           "null",
           {{"N", 1}}}}},

        // Reading thread: pre-label, order and product.
        {"PLC tag names",
         "select plc_comunicacao, plc_tag_server, plc_tag_identificador, plc_tag_read_item1, "
         "plc_tag_write_item1 "
         "from vorma_pcp.parametro_balanca where codigo_empresa = :codigo_empresa and estacao = :estacao",
         {real("codigo_empresa", plant::company), text("estacao", station)},
         true,
         {{"PLC_TAG_SERVER", "DEMO.OPC.Server"}, {"PLC_TAG_WRITE_ITEM1", "Esteira.Pronto"}}},
        {"pre-label by serial",
         "select pe.id_pre_etiqueta, pe.id_linha_producao, pe.amostra, pe.data_coleta_amostra from "
         "vorma_pcp.pre_Etiqueta pe where pe.id_pre_etiqueta = :id_pre_etiqueta",
         {real("id_pre_etiqueta", plant::preLabel)},
         true,
         {{"ID_LINHA_PRODUCAO", plant::line}, {"AMOSTRA", "N"}, {"DATA_COLETA_AMOSTRA", QVariant()}}},
        {"pre-label by conveyor id",
         "select pe.id_pre_etiqueta, pe.id_linha_producao, pe.amostra, pe.data_coleta_amostra from "
         "vorma_pcp.pre_Etiqueta pe where pe.id_alfa = :vIdAlfanumerico",
         {text("vIdAlfanumerico", plant::preLabelAlpha)},
         true,
         {{"ID_PRE_ETIQUETA", plant::preLabel}}},
        {"order item state for production",
         orderItemStateForProduction,
         {integer("id_item_tabela_pcp", plant::orderItem)},
         true,
         {{"SITUACAO", "A"}}},
        {"internal-market destination options",
         "SELECT /*PRG# 4902*/ UTILIZA_CONTROLE_PECA, DATA_PRODUCAO_DATA_ABATE FROM VORMA_PEC.DESTINO_ABATE "
         "DA "
         "WHERE DA.MERCADO_INTERNO = 1 AND DA.TIPO_DESTINO = 'D'",
         {},
         true},
        {"material layout of a product",
         "SELECT /*PRG# 4902*/ M.ID_LAYOUT_EXP, L.ID_IDIOMA, L.ATIVO FROM VORMA_VEN.PRODUTO P, "
         "VORMA_MAT.MATERIAL M, VORMA_VEN.LAYOUT_EXP L WHERE M.CODIGO_MATERIAL = P.CODIGO_MATERIAL AND "
         "M.ID_LAYOUT_EXP = L.ID_LAYOUT_EXP AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO",
         {text("CODIGO_PRODUTO", productCode)},
         true,
         {{"ID_LAYOUT_EXP", plant::templateLayout}, {"ATIVO", 1}}},
        {"box record id", " select vorma_pcp.sq_lote_entrada.nextval id_lote_entrada from dual", {}, true},
        {"cycle log id",
         " select vorma_pcp.sq_producao_automatica.nextval id_producao_automatica from dual",
         {},
         true},

        // The box record, then what reads or refers to it.
        {"box record insert",
         boxRecordInsert,
         {real("id_lote_entrada", boxId),
          text("numero_caixa", boxNumber),
          dateTime("data_producao", productionDate + 0.5),
          real("sequencial_produto", plant::productSequence),
          real("peso", 20.5),
          real("tipo_movimento", plant::movementType),
          text("especie_movimento", "PRD"),
          real("id_parametro_lote", plant::lotNumber),
          dateTime("data_validade", productionDate + 30),
          integer("quantidade", 4),
          real("tipo_embalagem", 1),
          real("tara_total", 0.75),
          integer("reimpressao", 0),
          integer("producao", 1),
          integer("reprocessamento", 0),
          real("tara_embalagem", 0.25),
          real("tara_caixa", 0.5),
          real("id_tabela_pcp", plant::order),
          real("id_idioma", plant::language),
          real("id_item_tabela_pcp", plant::orderItem),
          dateTime("data_impressa", productionDate),
          date("data_abate", slaughterDate),
          null("id_lote_anterior"),
          null("data_congelamento", Bind::Date),
          text("sexo", "M"),
          text("codigo_sif", "1234"),
          null("id_local_producao"),
          real("id_linha_producao", plant::line),
          null("id_ordem_venda"),
          null("id_pallet"),
          text("nome_terminal", station),
          null("peso_padrao_real"),
          null("ID_PROCESSO"),
          text("AGRUPARPROCESSO", "N"),
          real("UTILIZA_PROCESSO_PRODUCAO", 0),
          real("QTDE_VARA", 0),
          null("ID_RECIPIENTE_INDUSTRIAL"),
          real("TARA_TOTAL_VARA", 0),
          real("PESO_RECIPIENTE", 0),
          null("ID_RECEPCAO_ORIGEM"),
          null("ID_RASTREIO_ORIGEM")},
         false,
         {},
         {{"select data_producao, data_validade, quantidade, peso_padrao_real from vorma_pcp.lote_entrada "
           "where id_lote_entrada = 900001",
           {{"DATA_PRODUCAO", when(productionDate)},
            {"DATA_VALIDADE", when(productionDate + 30)},
            {"QUANTIDADE", 4},
            {"PESO_PADRAO_REAL", QVariant()}}}}},
        {"cycle log insert",
         cycleLogInsert,
         {real("id_producao_automatica", logId), integer("id_linha_producao", plant::line),
          real("id_pre_etiqueta", plant::preLabel), real("id_lote_entrada", boxId),
          dateTime("data_producao", productionDate), text("string_plc", "0000010010000000001R1004%20500g"),
          text("mensagem_erro", "Gerado Lote Entrada"), text("id_tabela_pcp", numberKey)},
         false,
         {},
         {{"select count(*) N, max(origem_automatica) ORIGEM_AUTOMATICA, max(id_tabela_pcp) ID_TABELA_PCP "
           "from vorma_pcp.producao_automatica where id_producao_automatica = 900101",
           {{"N", 1}, {"ORIGEM_AUTOMATICA", 1}, {"ID_TABELA_PCP", plant::order}}}}},
        {"cycle log insert, error turn",
         cycleLogInsert,
         {real("id_producao_automatica", logId + 1), integer("id_linha_producao", plant::line),
          text("id_pre_etiqueta", QString::number(plant::preLabel)), null("id_lote_entrada", Bind::Text),
          text("data_producao", shortDate(productionDate)),
          text("string_plc", "0000010010000000001R1004%20500g"),
          text("mensagem_erro", "ERROR_0008: Peso abaixo do permitido"), null("id_tabela_pcp", Bind::Text)},
         false,
         {},
         {{"select id_pre_etiqueta, data_producao, id_lote_entrada from vorma_pcp.producao_automatica "
           "where id_producao_automatica = 900102",
           {{"ID_PRE_ETIQUETA", plant::preLabel},
            {"DATA_PRODUCAO", when(productionDate)},
            {"ID_LOTE_ENTRADA", QVariant()}}}}},
        {"box already produced",
         "select id_lote_entrada from vorma_pcp.producao_automatica where id_pre_etiqueta = :id_pre_etiqueta "
         "and id_lote_entrada is not null",
         {real("id_pre_etiqueta", plant::preLabel)},
         true,
         {{"ID_LOTE_ENTRADA", boxId}}},

        // Separation lots.
        {"separation lot insert",
         "insert into vorma_pcp.lote_separacao (id_lote_separacao, codigo_empresa, data_lote, "
         "sequencial_produto, "
         "sequencia_lote, peso_limite_lote, peso_produzido, total_amostras, situacao) values "
         "(:id_lote_separacao, "
         ":codigo_empresa, :data_lote, :sequencial_produto, :sequencia_lote, :peso_limite_lote, "
         ":peso_produzido, "
         ":total_amostras, :situacao)",
         {real("id_lote_separacao", separationLotId), real("codigo_empresa", plant::company),
          dateTime("data_lote", productionDate), real("sequencial_produto", plant::productSequence),
          real("sequencia_lote", 1), real("peso_limite_lote", 100), real("peso_produzido", 20.5),
          real("total_amostras", 2), text("situacao", "A")},
         false},
        {"separation lot weight",
         " UPDATE VORMA_PCP.LOTE_SEPARACAO SET PESO_PRODUZIDO = :PESO_PRODUZIDO, SITUACAO = :SITUACAO WHERE "
         "ID_LOTE_SEPARACAO = :ID_LOTE_SEPARACAO",
         {real("PESO_PRODUZIDO", 41), text("SITUACAO", "A"), real("ID_LOTE_SEPARACAO", separationLotId)},
         false,
         {},
         {{"select peso_produzido from vorma_pcp.lote_separacao where id_lote_separacao = 900201",
           {{"PESO_PRODUZIDO", 41}}}}},
        {"separation lot close",
         " UPDATE VORMA_PCP.LOTE_SEPARACAO SET SITUACAO = 'F' WHERE ID_LOTE_SEPARACAO = :ID_LOTE_SEPARACAO",
         {real("ID_LOTE_SEPARACAO", separationLotId)},
         false,
         {},
         {{"select situacao from vorma_pcp.lote_separacao where id_lote_separacao = 900201",
           {{"SITUACAO", "F"}}}}},
        {"separation lot, day's last sequence",
         " select max(l.sequencia_lote) sequencia_lote from vorma_pcp.lote_separacao l where l.data_lote = "
         ":data_lote",
         {dateTime("data_lote", productionDate)},
         true,
         {{"SEQUENCIA_LOTE", 1}}},
        {"pre-label weighing and sample",
         "update vorma_pcp.pre_etiqueta set peso_liquido = :peso_liquido, tara = :tara, pecas = :pecas, "
         "id_lote_separacao = :id_lote_separacao, data_criacao = :data_criacao, sequencia_etiqueta = "
         ":sequencia_etiqueta, amostra = :amostra, amostra_automatica = :amostra_automatica, "
         "user_separacao_amostra = :user_separacao_amostra, data_separacao_amostra = "
         ":data_separacao_amostra, "
         "ultima_etiqueta_lote = :ultima_etiqueta_lote, id_tabela_pcp = :id_tabela_pcp where id_pre_etiqueta "
         "= "
         ":id_pre_etiqueta",
         {real("peso_liquido", 20.5), real("tara", 0.75), real("pecas", 4),
          real("id_lote_separacao", separationLotId), dateTime("data_criacao", productionDate + 0.5),
          real("sequencia_etiqueta", 1), text("amostra", "S"), real("amostra_automatica", 1),
          text("user_separacao_amostra", "OPERADOR"),
          dateTime("data_separacao_amostra", productionDate + 0.5), real("ultima_etiqueta_lote", 0),
          real("id_tabela_pcp", plant::order), text("id_pre_etiqueta", QString::number(plant::preLabel))},
         false},
        {"separation lot samples",
         "select count(p.amostra) qtd_amostras from vorma_pcp.pre_etiqueta p where p.amostra = 'S' and "
         "p.id_lote_separacao = :id_lote_separacao",
         {real("id_lote_separacao", separationLotId)},
         true,
         {{"QTD_AMOSTRAS", 1}}},

        // Scale parameters of the station.
        {"scale parameters, default item",
         QString(scaleParametersSelect) +
             "   AND NVL(PBI.PADRAO,1) = 1\n   AND :ITEM_BALANCA = :ITEM_BALANCA",
         {text("NOME_ESTACAO", station), integer("CODIGO_EMPRESA", plant::company),
          integer("ITEM_BALANCA", 0)},
         true,
         {{"ID_PARAMETRO_BALANCA_ITEM", plant::scaleItem},
          {"PORTA", "/tmp/vorma-demo/balanca"},
          {"NOME_MODELO_BALANCA", "PRIX 3 FIT"},
          {"ROTINA", "G"},
          {"TAMANHO_BUFFER", 8},
          {"BITS_SEGUNDOS", 9600}}},
        {"scale parameters, station without scale items",
         QString(scaleParametersSelect) +
             "   AND NVL(PBI.PADRAO,1) = 1\n   AND :ITEM_BALANCA = :ITEM_BALANCA",
         {text("NOME_ESTACAO", "STATION-WITHOUT-SCALES"), integer("CODIGO_EMPRESA", plant::company),
          integer("ITEM_BALANCA", 0)},
         true,
         {{"PORTA", "COM1"},
          {"BITS_SEGUNDOS", 4800},
          {"ROTINA", "G"},
          {"TAMANHO_BUFFER", 0},
          {"ID_PARAMETRO_BALANCA_ITEM", QVariant()}}},
        {"scale port store",
         " begin  \n"
         "   vorma_pcp.pkg_parametro_balanca_item.setar_porta_serial_balanca(:p_id_parametro_balanca_item, \n"
         ":p_porta); \n"
         " end; ",
         {real("p_id_parametro_balanca_item", plant::scaleItem), text("p_porta", "COM7")},
         false},
        {"scale parameters, given item",
         QString(scaleParametersSelect) + "   AND PBI.ID_PARAMETRO_BALANCA_ITEM = :ITEM_BALANCA",
         {text("NOME_ESTACAO", station), integer("CODIGO_EMPRESA", plant::company),
          integer("ITEM_BALANCA", plant::scaleItem)},
         true,
         {{"PORTA", "COM7"}, {"ROTINA", "G"}}},

        // Label job: template layouts.
        {"printer resolution",
         " select B.RESOLUCAO_IMPRESSORA_ZEBRA \n   from vorma_pcp.parametro_balanca b \n"
         "  where b.codigo_empresa = :codigo_empresa \n    and b.estacao = :estacao ",
         {integer("codigo_empresa", plant::company), text("estacao", station)},
         true,
         {{"RESOLUCAO_IMPRESSORA_ZEBRA", "1"}}},
        {"template layout",
         "SELECT L.SQL, L.LAYOUT_ETIQUETA, L.LAYOUT_ETIQUETA_300dpi, L.LAYOUT_ETIQUETA_600dpi \n"
         "  FROM VORMA_VEN.LAYOUT_EXP L \n WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT_EXP \n   AND L.NOVO_LAYOUT = "
         "1 ",
         {real("ID_LAYOUT_EXP", plant::templateLayout)},
         true},

        // Label job: box validation.
        {"box validation, order item state",
         " SELECT /*PRG #8214*/ i.situacao , i.quantidade_produzida FROM vorma_pcp.item_tabela_pcp i, "
         "vorma_ven.produto p WHERE i.sequencial_produto = p.sequencial_produto AND i.id_item_tabela_pcp = "
         ":id_item_tabela_pcp AND p.codigo_produto = :codigo_produto",
         {real("id_item_tabela_pcp", plant::orderItem), text("codigo_produto", productCode)},
         true,
         {{"SITUACAO", "A"}}},
        {"box validation, generic order totals",
         " SELECT /*PRG #8214*/ COUNT(1) quantidade, SUM(l.peso) peso, i.situacao, i.quantidade_produzir + "
         "((i.quantidade_produzir * nvl(i.tolerancia,0))/100) quantidade_produzir FROM vorma_ven.produto p, "
         "vorma_pcp.lote_entrada l, vorma_pcp.item_tabela_pcp i WHERE l.id_tabela_pcp = i.id_tabela_pcp AND "
         "p.sequencial_produto = l.sequencial_produto AND p.sequencial_produto = i.sequencial_produto AND "
         "l.id_tabela_pcp = :id_tabela_pcp AND p.codigo_produto = :codigo_produto AND l.id_item_tabela_pcp = "
         ":id_item_tabela_pcp AND i.id_item_tabela_pcp = :id_item_tabela_pcp GROUP BY i.situacao, "
         "i.quantidade_produzir, i.tolerancia",
         {real("id_tabela_pcp", plant::order), text("codigo_produto", productCode),
          real("id_item_tabela_pcp", plant::orderItem)},
         true,
         {{"QUANTIDADE", 1}, {"PESO", 20.5}, {"SITUACAO", "A"}, {"QUANTIDADE_PRODUZIR", 210}}},
        {"box validation, stock horizon",
         "SELECT /*PRG #8214*/ NVL(dias_futuros_estoque,0) dias_futuros_estoque FROM vorma_ven.produto pr, "
         "vorma_mat.almoxarifado a, vorma_mat.parametro_materiais p WHERE p.codigo_empresa = "
         "a.codigo_empresa "
         "AND a.codigo_almoxarifado = pr.codigo_almoxarifado AND pr.codigo_produto = :codigo_produto",
         {text("codigo_produto", productCode)},
         true,
         {{"DIAS_FUTUROS_ESTOQUE", 30}}},
        {"box validation, order started",
         "SELECT /*PRG #8214*/ "
         "substr(vorma_pcp.pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(:id_tabela_pcp),1,30) situacao "
         "FROM dual",
         {real("id_tabela_pcp", plant::order)},
         true,
         {{"SITUACAO", "Iniciada"}}},
        {"box validation, yield parameter",
         "SELECT /*PRG #8214*/ 1 FROM vorma_ven.produto p, vorma_pcp.grupo g, vorma_pcp.familia f, "
         "vorma_pcp.familia_materia_prima mp, vorma_mat.material m, vorma_ven.produto pmp WHERE "
         "p.sequencial_produto = :sequencial_produto AND p.id_grupo = g.id_grupo AND g.id_familia = "
         "f.id_familia "
         "AND f.id_familia = mp.id_familia AND mp.codigo_material = m.codigo_material AND m.codigo_material "
         "= "
         "pmp.codigo_material",
         {real("sequencial_produto", plant::productSequence)},
         true},

        // Label job: box record companions and cancellation.
        {"internal labels of the box",
         "Begin UPDATE VORMA_PCP.ETIQUETA_INTERNA SET ID_LOTE_ENTRADA = :id_lote_entrada WHERE "
         "ID_ETIQUETA_INTERNA = :ID_ETIQUETA_INTERNA; END;",
         {real("id_lote_entrada", boxId), real("ID_ETIQUETA_INTERNA", internalLabelId)},
         false,
         {},
         {{"select id_lote_entrada from vorma_pcp.etiqueta_interna where id_etiqueta_interna = 900401",
           {{"ID_LOTE_ENTRADA", boxId}}}}},
        {"production log insert",
         " insert into vorma_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
         "id_pre_etiqueta, id_lote_entrada, data_producao, data_criacao, usuario_criacao, string_plc, "
         "mensagem_erro, id_tabela_pcp, origem_automatica) values (:id_producao_automatica, "
         ":id_linha_producao, "
         ":id_pre_etiqueta, :id_lote_entrada, :data_producao, sysdate, user, :string_plc, :mensagem_erro, "
         ":id_tabela_pcp, :origem_automatica)",
         {real("id_producao_automatica", logId + 2), real("id_linha_producao", plant::line),
          real("id_pre_etiqueta", plant::preLabel), real("id_lote_entrada", boxId),
          dateTime("data_producao", productionDate), text("string_plc", "0000010010000000001R10%04%20500g"),
          text("mensagem_erro", "Gerado Lote Entrada (Saída de Produção)"),
          real("id_tabela_pcp", plant::order), real("origem_automatica", 0)},
         false,
         {},
         {{"select origem_automatica, mensagem_erro from vorma_pcp.producao_automatica "
           "where id_producao_automatica = 900103",
           {{"ORIGEM_AUTOMATICA", 0}, {"MENSAGEM_ERRO", "Gerado Lote Entrada (Saída de Produção)"}}}}},
        {"slaughter lot booking, new",
         slaughterLotBooking,
         {real("QUANTIDADE_PECA", 3), real("ID_LOTE_ENTRADA_LOTE_ABATE", 900301),
          real("ID_LOTE_ENTRADA", boxId), real("ID_LOTE_ABATE", plant::slaughterLot)},
         false},
        {"slaughter lot booking, existing",
         slaughterLotBooking,
         {real("QUANTIDADE_PECA", 2), real("ID_LOTE_ENTRADA_LOTE_ABATE", 900302),
          real("ID_LOTE_ENTRADA", boxId), real("ID_LOTE_ABATE", plant::slaughterLot)},
         false,
         {},
         {{"select count(*) N, sum(quantidade_peca) QUANTIDADE_PECA from vorma_pcp.lote_entrada_lote_abate "
           "where id_lote_entrada = 900001",
           {{"N", 1}, {"QUANTIDADE_PECA", 5}}}}},
        {"second copy, mark",
         secondCopyMark,
         {text("numero_caixa", boxNumber)},
         false,
         {},
         {{"select segunda_via from vorma_pcp.lote_entrada where id_lote_entrada = 900001",
           {{"SEGUNDA_VIA", 1}}}}},
        {"second copy, unmark",
         secondCopyUnmark,
         {text("numero_caixa", boxNumber)},
         false,
         {},
         {{"select segunda_via from vorma_pcp.lote_entrada where id_lote_entrada = 900001",
           {{"SEGUNDA_VIA", 0}}}}},
        {"cancel, shelf slot",
         " UPDATE /*PRG #8214*/ vorma_pcp.item_prateleira \n    SET id_lote_entrada = null \n"
         "  WHERE id_lote_entrada = :id_lote_entrada ",
         {real("id_lote_entrada", boxId)},
         false,
         {},
         {{"select count(*) N from vorma_pcp.item_prateleira where id_lote_entrada = 900001", {{"N", 0}}}}},
        {"cancel, replaced box restored",
         "BEGIN\n"
         " UPDATE VORMA_PCP.LOTE_ENTRADA SET REPROCESSAMENTO = 0, CANCELADO = 0 WHERE ID_LOTE_ENTRADA = "
         ":id_lote_entrada;\n"
         " DELETE vorma_pcp.conta_corrente_lote cc WHERE cc.id_conta_corrente_lote IN (SELECT "
         "max(id_conta_corrente_lote) FROM vorma_pcp.conta_corrente_lote cc2 WHERE cc2.id_lote_entrada = "
         ":id_lote_entrada AND cc2.data_criacao BETWEEN trunc(SYSDATE) AND (trunc(SYSDATE)+0.99999) );\n"
         "END;",
         {real("id_lote_entrada", boxId)},
         false,
         {},
         {{"select reprocessamento, cancelado from vorma_pcp.lote_entrada where id_lote_entrada = 900001",
           {{"REPROCESSAMENTO", 0}, {"CANCELADO", 0}}}}},
        {"cancel, commit", "Begin     \n  commit; \nEnd;      ", {}, false},

        // Label job: field lists, numbering, print step.
        {"field-list layout fields",
         "SELECT /*PRG #8214*/ r.ordem ordem_registro , l.ID_LAYOUT_EXP_CAMPO , l.ID_LAYOUT_EXP_REGISTRO , "
         "l.ORDEM , l.TIPO , l.FORMATO , l.TAMANHO , l.CONTEUDO , l.NOME , l.ELIMINA_ESPACO_VAZIO , r.FIXO "
         "FROM "
         "VORMA_VEN.LAYOUT_EXP_CAMPO l, vorma_ven.layout_exp_registro r WHERE l.id_layout_exp_registro = "
         "r.id_layout_exp_registro AND r.id_layout_exp = :id_layout_exp ORDER BY r.ordem, l.ordem",
         {real("id_layout_exp", plant::fieldListLayout)},
         true,
         {{"ORDEM_REGISTRO", 1}, {"CONTEUDO", "^XA"}, {"FIXO", 0}}},
        {"field-list label query",
         "SELECT '^XA' AS X1, \n"
         "'^CI28^PW812^LL609' AS X1, \n"
         " \"RAZAO_SOCIAL\" AS X2, \n"
         " TRIM(\"DESCRICAO\") AS X3, \n"
         " RPAD('^FO40,170^A0N,28,28^FDProduto:', 30) AS X4, \n"
         " RPAD(TRIM(TO_CHAR(\"CODIGO_PRODUTO\", '999999990', 'NLS_NUMERIC_CHARACTERS='',.''')), 10) AS X4, "
         "\n"
         " RPAD('Pecas:', 7) AS X4, \n"
         " RPAD(TRIM(TO_CHAR(\"QUANTIDADE\", '90', 'NLS_NUMERIC_CHARACTERS='',.''')), 3) AS X4, \n"
         " TRIM('^FS') AS X4, \n"
         " TRIM( TO_CHAR(\"PESO\", '9990D000', 'NLS_NUMERIC_CHARACTERS='',.''')) AS X5, \n"
         " TRIM( TO_CHAR(\"DATA_PRODUCAO\" , 'DD/MM/YYYY')) AS X6, \n"
         "'^XZ' AS X8   FROM (" +
             QString(boxLabelData) + ")",
         {real("CODIGO_EMPRESA", plant::company), text("NUMERO_CAIXA", boxNumber)},
         true,
         {{"X1", "^XA"},
          {"X1_1", "^CI28^PW812^LL609"},
          {"X2", "Frigorifico Demonstracao Ltda"},
          {"X3", "PICANHA BOVINA RESFRIADA"},
          {"X4", "^FO40,170^A0N,28,28^FDProduto:"},
          {"X4_1", "1001      "},
          {"X4_2", "Pecas: "},
          {"X4_3", "4  "},
          {"X4_4", "^FS"},
          {"X5", "20,500"},
          {"X6", shortDate(productionDate)},
          {"X8", "^XZ"}}},
        {"field-list label query without fields",
         "SELECT NULL LINHA FROM (" + QString(boxLabelData) + ")",
         {real("CODIGO_EMPRESA", plant::company), text("NUMERO_CAIXA", boxNumber)},
         true,
         {{"LINHA", QVariant()}}},
        {"box numbering, factory code",
         " select /*PRG #8214*/ lp.codigo_fabrica from vorma_pcp.linha_producao lp where "
         "lp.id_linha_producao = "
         ":id_linha_producao ",
         {real("id_linha_producao", plant::line)},
         true,
         {{"CODIGO_FABRICA", "4"}}},
        {"box numbering, parameters",
         " select /*PRG #8214*/ p.*, e.sif, p.imprime_empresa from vorma_pcp.parametro_numero_etiqueta p, "
         "vorma_fis.empresa e where p.codigo_empresa = e.codigo_empresa and e.codigo_empresa = "
         ":codigo_empresa ",
         {real("codigo_empresa", plant::company)},
         true,
         {{"SIF", "1234"}, {"IMPRIME_EMPRESA", 0}, {"FORMATO_NUMERO_CAIXA", QVariant()}}},
        {"print step layout",
         "SELECT /*PRG #8214*/ L.ID_LAYOUT_EXP, L.DESCRICAO, L.PREFIXO, L.EXTENSAO, L.TIPO, L.ID_IDIOMA, "
         "L.SQL, "
         "L.ATIVO, NVL(L.NOVO_LAYOUT, 0) NOVO_LAYOUT FROM VORMA_VEN.LAYOUT_EXP L WHERE L.ID_LAYOUT_EXP = "
         ":ID_LAYOUT ",
         {real("ID_LAYOUT", plant::templateLayout)},
         true,
         {{"NOVO_LAYOUT", 1}}},
        {"slaughter records printed",
         "UPDATE VORMA_PEC.REGISTRO_ABATE SET IMPRIMIU = 1 WHERE SUBSTR(CRACHA,1,4) = SUBSTR(:CRACHA,1,4) "
         "AND "
         "DATA_ABATE = :DATA_ABATE AND CODIGO_EMPRESA = :CODIGO_EMPRESA",
         {text("CRACHA", plant::badge), date("DATA_ABATE", slaughterDate),
          real("CODIGO_EMPRESA", plant::company)},
         false,
         {},
         {{"select count(*) N, max(cracha) CRACHA from vorma_pec.registro_abate where imprimiu = 1",
           {{"N", 1}, {"CRACHA", plant::badge}}}}},

        // Order item completion, after everything that reads the item as active.
        {"order item completion",
         " update /*PRG# 4902*/ vorma_pcp.item_tabela_pcp set situacao = 'C' where id_item_tabela_pcp = "
         ":id_item_tabela_pcp and sequencial_produto = :sequencial_produto",
         {real("id_item_tabela_pcp", plant::orderItem), real("sequencial_produto", plant::productSequence)},
         false},
        {"order item state for production, completed",
         orderItemStateForProduction,
         {integer("id_item_tabela_pcp", plant::orderItem)},
         true,
         {{"SITUACAO", "C"}}},
        {"box validation, generic item completion",
         " update /*PRG #8214*/ vorma_pcp.item_tabela_pcp set situacao = 'C' where id_item_tabela_pcp = "
         ":id_item_tabela_pcp and sequencial_produto = :sequencial_produto",
         {real("id_item_tabela_pcp", plant::orderItem), real("sequencial_produto", plant::productSequence)},
         false},

        // Error dialog.
        {"error message for the operator",
         "select vorma.pkg_erro.mensagem_erro(:1) mensagem from dual",
         {text("1", "ORA-00001: unique constraint (VORMA_PCP.PK_LOTE_ENTRADA) violated")},
         true,
         {{"MENSAGEM", "ORA-00001: unique constraint (VORMA_PCP.PK_LOTE_ENTRADA) violated"}}},
        {"accounting inconsistencies, record",
         "BEGIN  VORMA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;",
         {},
         false},
        {"accounting inconsistencies, list",
         "select i.*,\n       substr(i.descricao_erro, 1, 250) descricao\n"
         "  from vorma_fis.inconsistencia_contabilizacao i\norder by i.data,\n         i.especie",
         {},
         true},
        {"accounting inconsistencies, clear",
         "BEGIN  VORMA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
         "VORMA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;",
         {},
         false,
         {},
         {{"select count(*) N from vorma_fis.inconsistencia_contabilizacao", {{"N", 0}}}}},
    };
}

// Copies one table entry into the statement's parameter with the setter of its kind. The type is
// set explicitly, never guessed from the variant, because a number sent as text and a number sent
// as a number are different cases for the database.
void bind(TParam& param, const Bind& b)
{
    if (!b.value.isValid()) {
        // Indexed by Bind::Kind, so the entries follow its order: Text is 0 and gives ftString,
        // Float is 2 and gives ftFloat, DateTime is 4 and gives ftDateTime.
        static const TFieldType types[] = {ftString, ftInteger, ftFloat, ftDate, ftDateTime};
        // A Null has no value to show its type, so the type is declared separately; a Null date
        // and a Null text stay distinct parameters.
        param.DataType(types[b.kind]);
        param.Clear();
        return;
    }
    // There is no default branch, so a kind added without its own case would leave the parameter
    // unset.
    switch (b.kind) {
    case Bind::Text:
        // The text goes over unchanged, also when it holds a number or a date; converting it is
        // left to the database.
        param.AsString(b.value.toString());
        break;
    case Bind::Integer:
        param.AsInteger(b.value.toLongLong());
        break;
    case Bind::Float:
        param.AsFloat(b.value.toDouble());
        break;
    case Bind::Date:
        param.AsDate(b.value.toDouble());
        break;
    case Bind::DateTime:
        // The fraction of the day count is the time of day, for example 0.5 for noon, and it is
        // kept here.
        param.AsDateTime(b.value.toDouble());
        break;
    }
}

// Compares the current row, the first one after Open, with the expected columns. It returns void
// because the fatal assertion needs that. Such a failure leaves only this function: the caller
// goes on, so the checks of a case still run after its own select came back empty.
void expectColumns(TQuery& query, const std::vector<Expect>& expected)
{
    // With nothing expected, a row is not required either. A select without expectations passes
    // even on an empty result, as long as it opens without error.
    if (expected.empty())
        return;
    // Tested before any field is read, so an empty result is reported once as "no row" and not as
    // a series of wrong values.
    ASSERT_FALSE(query.IsEmpty()) << "no row";
    // A wrong column does not end the loop, so one run shows all the columns of the row that
    // differ.
    for (const Expect& e : expected) {
        // Adds the column name to the failure message, since the comparisons below print only the
        // values.
        SCOPED_TRACE(e.column);
        // A column can be read by this name only if the select really returns it, so the lookup
        // also tests the aliases of the statement.
        const TField& field = query.FieldByName(e.column);
        // The Null test comes first because an invalid variant has no type to choose by. The rest
        // is chosen by type: date-times may differ by 1e-6 of a day, about 0.09 seconds, which
        // allows for rounding in the day count; texts must be equal with their trailing spaces;
        // all other values are compared as doubles, so an expected 4 matches a column holding 4.0.
        if (!e.value.isValid())
            EXPECT_TRUE(field.IsNull()) << field.AsString().toStdString();
        else if (e.value.typeId() == QMetaType::QDateTime)
            EXPECT_NEAR(field.AsDateTime(), DateTimeFromQDateTime(e.value.toDateTime()), 1e-6);
        else if (e.value.typeId() == QMetaType::QString)
            EXPECT_EQ(field.AsString().toStdString(), e.value.toString().toStdString());
        else
            EXPECT_DOUBLE_EQ(field.AsFloat(), e.value.toDouble());
    }
}

// Runs one case from start to end: text, parameters, statement, expectations, checks. Database
// errors are not caught here but pass to the loop of the test, which ends this case and goes on
// with the next. The checks are then skipped, as the write they look at has failed.
void run(const StatementCase& c)
{
    // A new query for each case, so that no text, parameter or open result of an earlier case is
    // carried over.
    TQuery query;
    // Setting the text comes before everything else, as the parameters counted and bound below are
    // the ones found in it.
    query.SQL().SetText(c.text);
    // Guards in both directions: a parameter in the text that has no bind, and a bind too many. It
    // also notices when a colon inside a literal, such as the one in "^FDProduto:", is wrongly
    // taken for a parameter. The message lists the names found, and the statement is not run.
    ASSERT_EQ(query.ParamCount(), static_cast<int>(c.binds.size()))
        << query.Params().Names().join(", ").toStdString();
    // Bound by name, so the order of the binds in the table does not matter.
    for (const Bind& b : c.binds)
        bind(query.ParamByName(b.name), b);
    // A select has to be opened to have rows to compare, while updates, inserts and PL/SQL blocks
    // return none and are executed.
    if (c.isQuery) {
        query.Open();
        expectColumns(query, c.expect);
    } else {
        query.ExecSQL();
    }
    // Reached for selects and writes alike, and also after an expectation above has failed,
    // because a failed comparison does not leave this function.
    for (const Check& check : c.checks) {
        // Several checks may follow one case, so the trace shows which select a failure belongs
        // to.
        SCOPED_TRACE(check.sql);
        // A separate query, so that the one under test keeps its text and its result while the
        // check reads the database.
        TQuery select;
        select.SQL().SetText(check.sql);
        select.Open();
        expectColumns(select, check.expect);
    }
}

// For the seeds of the fixture: fixed SQL without parameters. It goes through TQuery like the
// cases, so the connection must already be attached. An error is not caught here; thrown from the
// constructor, it fails the test before the table starts.
void exec(const QString& sql)
{
    TQuery query;
    query.SQL().SetText(sql);
    query.ExecSQL();
}

// One demo plant for the whole table: the cases run in order, and later ones read what earlier
// ones wrote. The host's connection is attached on this (the application's) thread, as DBSync
// attaches it.
class ErpStatements : public ::testing::Test
{
protected:
    // Opens the demo plant, attaches its connection and then seeds. The order is fixed: the
    // attachment needs the open connection, and the seeds need the attachment.
    ErpStatements()
    {
        // The name given here is the one attached on the next line, so the two literals must stay
        // equal.
        erp.open(QStringLiteral("host"), plant::user);
        // From here on, the queries of the seeds and of the cases have a connection to run on.
        database.AttachHostConnection(QStringLiteral("host"));
        // What the host and other programs leave in the database before the station runs.
        exec("insert into vorma.vorma_session (name, c_value, n_value) values ('*BDE*DEFAULT COMPANY', '1', "
             "2)");
        // Has the lower n_value, 1 against 2, but is inserted second. The session parameters query
        // sorts by n_value and must return this row first, so its expectation fails if the sorting
        // is lost.
        exec(
            "insert into vorma.vorma_session (name, c_value, n_value) values ('*BDE*SERVER NAME', 'ERP', 1)");
        // The id is internalLabelId written as a literal. No box is set here, so the 900001 that
        // the check finds later can only come from the case's own update.
        exec(
            "insert into vorma_pcp.etiqueta_interna (id_etiqueta_interna, codigo_barras, sequencial_produto, "
            "id_linha_producao) values (900401, 'INT900401', 1, 4)");
        // Has no rows in PARAMETRO_BALANCA_ITEM, which exercises the outer joins of the scale
        // query. The values must then come from the station's own row (COM1, 4800) or from the
        // defaults in the select: "G" for the routine and 0 for the buffer size, with the item id
        // Null.
        exec("insert into vorma_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, porta, "
             "bits_segundos) values (900501, 1, 'STATION-WITHOUT-SCALES', 'COM1', 4800)");
        // Puts the box into a shelf slot before the table inserts the box record itself. This
        // gives the "cancel, shelf slot" case a row to clear; its check then expects no slot left
        // with box 900001.
        exec("update vorma_pcp.item_prateleira set id_lote_entrada = 900001 where id_item_prateleira = 101");
    }

    // Declared before the TDatabase, so it is built first and destroyed last: the database files
    // outlive the object that uses their connection.
    testsupport::TempErpDatabase erp{testsupport::TempErpDatabase::DemoPlant};
    // The TDatabase through which the queries reach the plant. The constructor's body attaches the
    // host connection to it once both members exist.
    TDatabase database{QStringLiteral("Data_Base")};
};

// A single test for the whole table, since googletest builds a new fixture for every test and
// separate tests would each start from a fresh plant, without the rows of the earlier cases. One
// broken write can therefore make later cases fail too, so the first failure reported is the one
// to look at first.
TEST_F(ErpStatements, everyFixedStatementRunsOnTheDemoPlant)
{
    // The table is a temporary that lives until the loop ends, so the reference to each case stays
    // valid throughout its run.
    for (const StatementCase& c : statementCases()) {
        // Puts the case's name on every failure below, including those reported from the catch
        // blocks, which are in the same scope.
        SCOPED_TRACE(c.name);
        // The try is inside the loop, so an exception ends only the case that threw it and the
        // statements after it are still run.
        try {
            // A fatal assertion in the case returns from this call only, so the loop continues
            // after it just as it does after an exception.
            run(c);
        } catch (const EDatabaseError& e) {
            // Records the database's message as a failure without leaving the loop, so one run
            // lists every statement that could not be executed.
            ADD_FAILURE() << e.what();
        } catch (const std::exception& e) {
            // Covers errors that do not come from the database layer; they too are counted against
            // the case at hand instead of ending the test.
            ADD_FAILURE() << e.what();
        }
    }
}

} // namespace
