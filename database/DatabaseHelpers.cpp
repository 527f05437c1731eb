/*
 * Runs short lookups and updates against Oracle through TQuery: the SQL is added in pieces, binds
 * are set by name, and the wanted field of the first row is converted to the return type. Values
 * travel as binds, while table, column and sequence names become part of the text, since a bind
 * can stand only for a value. For the IN-list table, one helper picks the column by the variant's
 * type and another writes the value as text. The station name comes from the environment or the
 * host and needs no database.
 */
#include "database/DatabaseHelpers.h"

#include "database/Exception.h"
#include "database/TQuery.h"
#include "runtime/DateText.h"
#include "runtime/DelphiStrings.h"
#include "runtime/FloatText.h"

#include <QSysInfo>
#include <optional>
#include <utility>

namespace {

// A value as the client's regional settings write it: "12,5", "15/03/2024", "15/03/2024 10:30:00".
QString textOf(const QVariant& value)
{
    // The callers bind this text as a string, so Oracle converts it to the column's type by the
    // session's settings, which have to agree with the separators and date order written here.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return IntToStr(value.toLongLong());
    case QMetaType::Float:
    case QMetaType::Double:
        return FloatToStr(value.toDouble());
    case QMetaType::QDate:
        return DateToStr(DateFromQDate(value.toDate()));
    case QMetaType::QDateTime:
        return DateTimeToStr(DateTimeFromQDateTime(value.toDateTime()));
    case QMetaType::QByteArray:
        return QString::fromLatin1(value.toByteArray());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.isValid() ? value.toString() : QString();
    }
}

// The IN-list column that holds values of this type; none for a type the table cannot take.
std::optional<QString> clausulaInColumn(const QVariant& value)
{
    // The fragment also closes the column list that InsereClausulaIn opens. 64-bit integers and
    // booleans have a text form in textOf but no column here, so they are refused.
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
        return QStringLiteral("NUMERO ) ");
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return QStringLiteral("DATA )");
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return QStringLiteral("CARACTER ) ");
    default:
        return std::nullopt;
    }
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The length counts after trimming, so " ABC " has three characters and is refused, while "ABCD"
// passes. The comparisons with fixed names are case-sensitive.
bool unusableClientName(const QString& value, const QString& trimmed)
{
    return trimmed.isEmpty() || trimmed == QLatin1String("Console") ||
           trimmed == QLatin1String("MS Sans Serif") || trimmed.size() < 4 || value.contains(u'?') ||
           value.contains(QChar(0x00FF));
}

// The longest NetBIOS computer name.
constexpr int computerNameLength = 15;

} // namespace

// Reads hex digits as UTF-16 code units, low byte first: "41004200" gives the bytes 41 00 42 00
// and then "AB". Decoding stops at the first pair that holds a non-hex character and keeps what
// came before; a single digit or byte left over at the end is dropped.
QString HexParaUnicode(const QByteArray& hex)
{
    QByteArray bytes;
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        const int high = hexDigit(hex[i]);
        const int low = hexDigit(hex[i + 1]);
        if (high < 0 || low < 0)
            break;
        bytes.append(static_cast<char>(high * 16 + low));
    }
    QString text;
    // The casts to uchar come before the shift and the OR because char may be signed: E9 would
    // otherwise widen to a negative number and set the high byte too. "E900" has to give U+00E9.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(
            static_cast<char16_t>(static_cast<uchar>(bytes[i]) | static_cast<uchar>(bytes[i + 1]) << 8)));
    return text;
}

QString RetornaNomeEmpresa(double codigo)
{
    // Zero and negative codes stand for all companies and are answered without a query.
    if (codigo <= 0)
        return QStringLiteral("<Todas>");
    TQuery query;
    query.SQL().Add(
        QStringLiteral("select RAZAO_SOCIAL NOME from VORMA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    query.ParamByName(QStringLiteral("empresa")).AsFloat(codigo);
    query.Open();
    const QString nome = UpperCase(query.FieldByName(QStringLiteral("NOME")).AsString());
    query.Close();
    return nome;
}

// The company is the one the session's package reports, so the result depends on the connection
// and takes no code.
QImage RetornaLogotipoEmpresa()
{
    try {
        TQuery query;
        query.SQL().Add(QStringLiteral("SELECT LOGOTIPO FROM VORMA_FIS.EMPRESA"));
        query.SQL().Add(QStringLiteral(" WHERE CODIGO_EMPRESA = VORMA.PKG_VORMA.GET_EMPRESA"));
        query.Open();
        if (query.IsEmpty() || query.FieldByName(QStringLiteral("LOGOTIPO")).IsNull())
            return {};
        // The format is fixed, so data that is not a BMP gives a null image, the same answer as no
        // row or a null column.
        return QImage::fromData(query.FieldByName(QStringLiteral("LOGOTIPO")).AsBytes(), "BMP");
    } catch (...) {
        return {};
    }
}

QString RetornaUsuarioBanco()
{
    TQuery query;
    // USER is a reserved word in Oracle, so it can be a column alias only in quotes.
    query.SQL().Add(QStringLiteral("select user \"USER\" from dual"));
    query.Open();
    return query.FieldByName(QStringLiteral("USER")).AsString();
}

// Only valorChave is bound; the other arguments enter the SQL as they stand and must be valid SQL
// there. Without a matching row the result is an invalid QVariant, and with several the first row
// fetched counts, in no set order.
QVariant RetornaValorCampo(const QString& tabela, const QString& campo, const QString& campoChave,
                           const QString& condicaoExtra, const QVariant& valorChave)
{
    TQuery query;
    query.SQL().Add(QStringLiteral("SELECT ") + campo + QStringLiteral(" FROM ") + tabela +
                    QStringLiteral(" WHERE ") + campoChave + QStringLiteral(" = :1"));
    // The parentheses keep an OR inside the extra condition from widening the search: "A = 1 OR B
    // = 2" must still apply only to rows with the given key.
    if (!condicaoExtra.isEmpty())
        query.SQL().Add(QStringLiteral("AND (") + condicaoExtra + u')');
    query.ParamByName(QStringLiteral("1")).AsString(textOf(valorChave));
    query.Open();
    return query.IsEmpty() ? QVariant() : query.Fields(0).Value();
}

QVariant RetornaConfiguracao(const QString& campo)
{
    TQuery query;
    // The same string selects the column and then finds the field, so it has to be written as the
    // result set names the column.
    query.SQL().Add(QStringLiteral("SELECT ") + campo + QStringLiteral(" FROM VORMA.CONFIG_VORMA"));
    query.Open();
    return query.IsEmpty() ? QVariant() : query.FieldByName(campo).Value();
}

QVariant RetornaEmpresa()
{
    TQuery query;
    query.SQL().Add(QStringLiteral("select VORMA.PKG_VORMA.Get_Empresa EMPRESA from dual"));
    query.Open();
    return QVariant(query.FieldByName(QStringLiteral("EMPRESA")).AsInteger());
}

// Each successful call uses up a number, which a rollback does not give back, so gaps are normal.
// The double holds whole numbers exactly up to 2^53.
double RetornaProximaSequencia(const QString& nomeSequencia)
{
    const QString nome = Trim(nomeSequencia);
    try {
        TQuery query;
        query.SQL().Add(QStringLiteral("SELECT ") + nome + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL"));
        query.Open();
        return query.FieldByName(QStringLiteral("SEQUENCIAL")).AsFloat();
    } catch (const std::exception&) {
        // Callers get an Exception with this operator text whatever std::exception stopped the
        // query.
        throw Exception(QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!"));
    }
}

// Takes the time from the database server's clock, so stations whose own clocks differ get the
// same time base. SYSDATE has whole seconds.
TDateTime RetornaDataServidor()
{
    TQuery query;
    query.SQL().Add(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    query.Open();
    const TDateTime data = query.FieldByName(QStringLiteral("Data")).AsDateTime();
    query.Close();
    return data;
}

// Empties the list stored under the key. Rows left from an earlier use would otherwise count as
// part of the next list built with the same key.
void LimpaClausulaIn(int chave)
{
    TQuery query;
    query.SQL().Add(QStringLiteral("DELETE VORMA.CLAUSULA_IN WHERE CHAVE = :Chave"));
    query.ParamByName(QStringLiteral("Chave")).AsInteger(chave);
    query.ExecSQL();
}

// Adds one value to the list under the key, one row per call. With a comma as decimal separator,
// 12.5 goes into NUMERO as the text "12,5", and a QDate goes into DATA as its regional text.
void InsereClausulaIn(int chave, const QVariant& valor)
{
    // The type is checked before a query exists, so a refused value leaves the table untouched.
    const std::optional<QString> column = clausulaInColumn(valor);
    if (!column)
        throw Exception(QStringLiteral("Tipo de dado inválido!"));
    TQuery query;
    query.SQL().Add(QStringLiteral("INSERT INTO VORMA.CLAUSULA_IN ( CHAVE , "));
    query.SQL().Add(*column);
    query.SQL().Add(QStringLiteral("VALUES ( :CHAVE , :DADOS )"));
    query.ParamByName(QStringLiteral("CHAVE")).AsInteger(chave);
    query.ParamByName(QStringLiteral("DADOS")).AsString(textOf(valor));
    query.ExecSQL();
}

namespace {

// The station's name, and whether ClientName gave it (else the host name did).
std::pair<QString, bool> nomeEstacao()
{
    const QString clientName = qEnvironmentVariable("ClientName");
    const QString nome = Trim(clientName);
    // Only the host name is cut: "estacao-financeiro" becomes "ESTACAO-FINANCE", 15 characters. A
    // usable ClientName keeps its full length.
    if (unusableClientName(clientName, nome))
        return {UpperCase(QSysInfo::machineHostName().left(computerNameLength)), false};
    return {UpperCase(nome), true};
}

} // namespace

QString RetornaNomeEstacao()
{
    return nomeEstacao().first;
}

QString DescreverNomeEstacao()
{
    const auto [nome, doClientName] = nomeEstacao();
    if (doClientName)
        return QStringLiteral("\"%1\" (ClientName)").arg(nome);
    // Read again because nomeEstacao returns only the chosen name. The raw value is shown, spaces
    // included, so the log tells what was refused; an unset or empty variable is not mentioned.
    const QString clientName = qEnvironmentVariable("ClientName");
    return QStringLiteral("\"%1\" (the host name%2)")
        .arg(nome, clientName.isEmpty() ? QString()
                                        : QStringLiteral(", ClientName \"%1\" unusable").arg(clientName));
}

void SetarDataUtilizacaoLayout(const QString& baseDados, double idLayoutExp)
{
    TQuery query(baseDados);
    query.SQL().Add(QStringLiteral(" begin "));
    // The call sits in an anonymous PL/SQL block, whose closing semicolon is part of the
    // statement. The bind is written in lower case and set in upper case, which relies on
    // parameter names matching without regard to case.
    query.SQL().Add(QStringLiteral("   vorma_ven.pkg_layout_exp.setar_data_utilizacao(:id_layout_exp); "));
    query.SQL().Add(QStringLiteral(" end; "));
    query.ParamByName(QStringLiteral("ID_LAYOUT_EXP")).AsFloat(idLayoutExp);
    query.ExecSQL();
}
