/*
 * Tests the free helper functions that query "Data_Base" or read the station's environment. The
 * fixture attaches a demo database and sets the session's company, which several helpers take from
 * the session and not from an argument. Tests declared with plain TEST run without any database,
 * to show which calls manage without one. Many tests walk a table of cases, with a trace that
 * names the case that failed.
 */
#include "ScopedEnvironment.h"
#include "database/DatabaseHelpers.h"
#include "database/Exception.h"
#include "database/TDatabase.h"
#include "database/TQuery.h"
#include "harness/TempErpDatabase.h"
#include "runtime/DelphiStrings.h"

#include <QSysInfo>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The demo plant, "Data_Base" on its host connection (user VORMA_DEMO) working for company 1.
class DatabaseHelpersTest : public ::testing::Test
{
protected:
    // The host connection is already open here, as a member initialized before this body runs.
    // Company 1 is set last because that statement goes through the attached database.
    DatabaseHelpersTest()
    {
        database.SetParams({QStringLiteral("QT DRIVER=QSQLITE"), QStringLiteral("SERVER NAME=") + erp.dir()});
        database.AttachHostConnection(QStringLiteral("host"));
        setCompany(1);
    }

    static void exec(const QString& sql)
    {
        TQuery query;
        query.SQL().Add(sql);
        query.ExecSQL();
    }

    static void setCompany(int company)
    {
        exec(QStringLiteral("BEGIN VORMA.PKG_VORMA.SET_EMPRESA(%1); END;").arg(company));
    }

    // A missing logo is stored as null, which differs from a logo whose bytes are no image.
    static void insertCompany(int company, const QString& name, const std::optional<QByteArray>& logo)
    {
        TQuery insert;
        insert.SQL().Add(
            "insert into vorma_fis.empresa (codigo_empresa, razao_social, logotipo) values (:c, :n, :l)");
        insert.ParamByName("c").AsInteger(company);
        insert.ParamByName("n").AsString(name);
        if (logo)
            insert.ParamByName("l").AsBlob(*logo);
        else
            insert.ParamByName("l").Clear();
        insert.ExecSQL();
    }

    static int count(const QString& sql)
    {
        TQuery query;
        query.SQL().Add(sql);
        query.Open();
        return query.Fields(0).AsInteger();
    }

    // Declared in the order of use: host is opened from erp, and database is destroyed first,
    // before the connection it was attached to.
    testsupport::TempErpDatabase erp{testsupport::TempErpDatabase::DemoPlant};
    QSqlDatabase host = erp.open(QStringLiteral("host"), QStringLiteral("VORMA_DEMO"));
    TDatabase database{QStringLiteral("Data_Base")};
};

// --- HexParaUnicode -------------------------------------------------------------------------

struct HexCase
{
    const char* hex;
    QString expected;
};

class HexParaUnicodeTest : public ::testing::TestWithParam<HexCase>
{
};

TEST_P(HexParaUnicodeTest, decodesLowByteFirstCodeUnits)
{
    // Compared as UTF-16 code units, so a surrogate pair has to match in both halves.
    EXPECT_EQ(HexParaUnicode(GetParam().hex).toStdU16String(), GetParam().expected.toStdU16String());
}

// Each group of four digits is one code unit with its low byte first: "4100" is 41 and 00, thus
// 0x0041 or "A", and "3dd800de" gives D83D and DE00, which form one character. A unit counts only
// when both its bytes are there: in "410042zz4300" the 42 is dropped because zz follows, and the
// 4300 behind it is never reached. In "4100 200" the blank ends the decoding after "A".
INSTANTIATE_TEST_SUITE_P(
    Cases, HexParaUnicodeTest,
    ::testing::Values(HexCase{"", ""}, HexCase{"4100", "A"},
                      HexCase{"4100420043", "AB"} /* fifth byte dropped */,
                      HexCase{"41004", "A"} /* odd length */, HexCase{"e900E700", QStringLiteral("éç")},
                      HexCase{"3dd800de", QString::fromUtf16(u"\U0001F600")} /* surrogate pair */,
                      HexCase{"410042zz4300", "A"} /* stops at the first pair that is no hex */,
                      HexCase{"4100 200", "A"}));

// --- RetornaNomeEstacao ---------------------------------------------------------------------

struct StationCase
{
    std::optional<QByteArray> clientName;
    QString expected; // empty: the computer's name
};

class RetornaNomeEstacaoTest : public ::testing::TestWithParam<StationCase>
{
};

TEST_P(RetornaNomeEstacaoTest, usesAUsableClientNameElseTheComputerName)
{
    const ScopedEnvironment clientName("ClientName", GetParam().clientName);
    // The expected fallback is cut to 15 characters before it is upper-cased.
    const QString computer = UpperCase(QSysInfo::machineHostName().left(15));
    const QString expected = GetParam().expected.isEmpty() ? computer : GetParam().expected;
    EXPECT_EQ(RetornaNomeEstacao().toStdString(), expected.toStdString());
}

// Blanks are trimmed before the checks, so "  Console  " is still the console and "  ab  " counts
// as two characters. Three characters are too few and four are enough, as "abc" and "est4" show. A
// question mark or the letter ÿ makes the name unusable. Only ASCII letters are raised, which
// leaves ç and ã small in the last case.
INSTANTIATE_TEST_SUITE_P(
    Cases, RetornaNomeEstacaoTest,
    ::testing::Values(StationCase{std::nullopt, {}}, StationCase{"", {}}, StationCase{"Console", {}},
                      StationCase{"  Console  ", {}}, StationCase{"MS Sans Serif", {}},
                      StationCase{"abc", {}}, StationCase{"  ab  ", {}}, StationCase{"cli?nte", {}},
                      StationCase{"cliente\xc3\xbf", {}}, StationCase{"estacao01", "ESTACAO01"},
                      StationCase{"  est4  ", "EST4"},
                      StationCase{"console", "CONSOLE"} /* only the exact case is the console */,
                      StationCase{"esta\xc3\xa7\xc3\xa3o-2", QStringLiteral("ESTAçãO-2")}));

// --- RetornaNomeEmpresa ---------------------------------------------------------------------

TEST(RetornaNomeEmpresaWithoutDatabase, allCompaniesForZeroOrNegativeCodes)
{
    // Makes sure that no database is registered, so the two answers below can't come from a query.
    ASSERT_EQ(TDatabase::Find(QStringLiteral("Data_Base")), nullptr);
    EXPECT_EQ(RetornaNomeEmpresa(0).toStdString(), "<Todas>");
    EXPECT_EQ(RetornaNomeEmpresa(-3).toStdString(), "<Todas>");
}

TEST_F(DatabaseHelpersTest, RetornaNomeEmpresaUpperCasesAsciiLettersOnly)
{
    insertCompany(2, QStringLiteral("Frigorífico São João"), std::nullopt);
    EXPECT_EQ(RetornaNomeEmpresa(1).toStdString(), "FRIGORIFICO DEMONSTRACAO LTDA");
    EXPECT_EQ(RetornaNomeEmpresa(2), QStringLiteral("FRIGORíFICO SãO JOãO"));
    EXPECT_EQ(RetornaNomeEmpresa(0).toStdString(), "<Todas>");
    // A positive code without a company gives an empty text, not the text for all companies.
    EXPECT_EQ(RetornaNomeEmpresa(99).toStdString(), "");
}

// --- RetornaValorCampo ----------------------------------------------------------------------

TEST_F(DatabaseHelpersTest, RetornaValorCampo)
{
    struct Case
    {
        const char* campo;
        const char* campoChave;
        const char* condicaoExtra;
        QVariant chave;
        QVariant expected; // invalid: Null
    };
    // The key may come as an integer, a float or a text, and the key column may be an expression
    // such as upper(NOME_FANTASIA). The extra condition narrows the key and doesn't replace it:
    // company 1 fails "ativa = 0 or codigo_empresa = 2", so nothing is found. A null key finds
    // nothing either. The last case has a row whose field is null, which the caller can't tell
    // from a missing row.
    const Case cases[] = {
        {"RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 1, "Frigorifico Demonstracao Ltda"},
        {"RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 1.0, "Frigorifico Demonstracao Ltda"},
        {"RAZAO_SOCIAL", "CODIGO_EMPRESA", "", QStringLiteral("1"), "Frigorifico Demonstracao Ltda"},
        {"RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 99, {}},
        {"RAZAO_SOCIAL", "CODIGO_EMPRESA", "", QVariant(), {}},
        {"RAZAO_SOCIAL", "CODIGO_EMPRESA", "ativa = 1 or ativa = 0", 1, "Frigorifico Demonstracao Ltda"},
        {"RAZAO_SOCIAL", "CODIGO_EMPRESA", "ativa = 0 or codigo_empresa = 2", 1, {}},
        {"CODIGO_EMPRESA", "upper(NOME_FANTASIA)", "", QStringLiteral("FRIGODEMO"), 1},
        {"INSCRICAO_ESTADUAL", "CODIGO_EMPRESA", "", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.campoChave) + " = " + c.chave.toString().toStdString() + " and " +
                     c.condicaoExtra);
        const QVariant value =
            RetornaValorCampo("VORMA_FIS.EMPRESA", c.campo, c.campoChave, c.condicaoExtra, c.chave);
        // Validity is checked first, because an invalid value would turn into an empty text and
        // look like an empty field. The texts are compared, so the numeric type the driver returns
        // doesn't matter.
        EXPECT_EQ(value.isValid(), c.expected.isValid());
        if (c.expected.isValid()) {
            EXPECT_EQ(value.toString().toStdString(), c.expected.toString().toStdString());
        }
    }
}

// --- RetornaConfiguracao, RetornaEmpresa, RetornaUsuarioBanco -------------------------------

TEST_F(DatabaseHelpersTest, RetornaConfiguracaoReadsTheColumnByNameOrNullWithoutTheRow)
{
    // The column name is accepted in small and in capital letters.
    EXPECT_EQ(RetornaConfiguracao("utiliza_rendimento"), QVariant(0));
    EXPECT_EQ(RetornaConfiguracao("IDIOMA_PADRAO").toInt(), 14);
    // Without its row the table yields an invalid value and no exception.
    exec("delete vorma.config_vorma");
    EXPECT_FALSE(RetornaConfiguracao("idioma_padrao").isValid());
}

TEST_F(DatabaseHelpersTest, RetornaEmpresaIsTheSessionsCompanyAsAnInteger)
{
    setCompany(7);
    const QVariant company = RetornaEmpresa();
    EXPECT_EQ(company.typeId(), QMetaType::Int);
    EXPECT_EQ(company.toInt(), 7);
}

TEST_F(DatabaseHelpersTest, RetornaUsuarioBancoIsTheConnectionsUser)
{
    // This is the user name the fixture passed when it opened the host connection.
    EXPECT_EQ(RetornaUsuarioBanco().toStdString(), "VORMA_DEMO");
}

// --- RetornaProximaSequencia ----------------------------------------------------------------

TEST_F(DatabaseHelpersTest, RetornaProximaSequenciaTrimsTheName)
{
    const double first = RetornaProximaSequencia("  VORMA_PCP.SQ_NUMERO_CAIXA\t");
    // Exactly one more than the first number shows that both spellings reach the same sequence,
    // despite the blanks, the tab and the different case.
    EXPECT_EQ(RetornaProximaSequencia("vorma_pcp.sq_numero_caixa"), first + 1);
}

TEST_F(DatabaseHelpersTest, RetornaProximaSequenciaReportsAnUnknownSequenceByName)
{
    try {
        // The name is misspelled on purpose. The message is expected to quote it without the
        // blanks around it, which is why the exception is caught and not just expected.
        RetornaProximaSequencia(" VORMA_PCP.SQ_NUMERO_CAXA ");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Sequence VORMA_PCP.SQ_NUMERO_CAXA não existe!"));
    }
}

// --- LimpaClausulaIn, InsereClausulaIn ------------------------------------------------------

TEST_F(DatabaseHelpersTest, InsereClausulaInFillsTheColumnOfTheValuesType)
{
    // One value, the column it must land in and what that column must then hold.
    struct Case
    {
        QVariant valor;
        const char* column;
        QVariant stored; // read back as a float, a date-time or a text
    };
    // fromValue keeps the small integer types, which a plain QVariant constructor would widen to
    // int. Dates are stored as a count of days with the time as a fraction: 10:30:05 is 37805 of
    // 86400 seconds, about 0.4376 of a day.
    const Case cases[] = {
        {QVariant(int(7)), "NUMERO", 7.0},
        {QVariant(uint(8)), "NUMERO", 8.0},
        {QVariant::fromValue<short>(-9), "NUMERO", -9.0},
        {QVariant::fromValue<ushort>(10), "NUMERO", 10.0},
        {QVariant::fromValue<uchar>(11), "NUMERO", 11.0},
        {QVariant(12.5), "NUMERO", 12.5},
        {QVariant(1234.25f), "NUMERO", 1234.25},
        {QVariant(QDate(2024, 3, 15)), "DATA", EncodeDate(2024, 3, 15)},
        {QVariant(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 5))), "DATA",
         EncodeDate(2024, 3, 15) + EncodeTime(10, 30, 5, 0)},
        {QVariant(QStringLiteral("abç")), "CARACTER", QStringLiteral("abç")},
        {QVariant(QByteArray("xyz")), "CARACTER", QStringLiteral("xyz")},
    };
    LimpaClausulaIn(4);
    InsereClausulaIn(5, 99); // another key's row stays
    for (const Case& c : cases) {
        SCOPED_TRACE(c.valor.typeName());
        // Emptied on each round, so that the single row found below belongs to this case and not
        // to the one before.
        LimpaClausulaIn(4);
        InsereClausulaIn(4, c.valor);
        TQuery row;
        row.SQL().Add("select numero, data, caracter from vorma.clausula_in where chave = 4");
        row.Open();
        ASSERT_EQ(row.RecordCount(), 1);
        // The comparison is true for the two columns that were not meant, so those must be null
        // and the chosen one must not.
        for (const char* column : {"NUMERO", "DATA", "CARACTER"})
            EXPECT_EQ(row.FieldByName(column).IsNull(), qstrcmp(column, c.column) != 0) << column;
        TField& field = row.FieldByName(c.column);
        if (c.stored.typeId() == QMetaType::QString)
            EXPECT_EQ(field.AsString().toStdString(), c.stored.toString().toStdString());
        else if (qstrcmp(c.column, "DATA") == 0)
            EXPECT_DOUBLE_EQ(field.AsDateTime(), c.stored.toDouble());
        else
            EXPECT_DOUBLE_EQ(field.AsFloat(), c.stored.toDouble());
    }
    EXPECT_EQ(count("select count(*) from vorma.clausula_in where chave = 5"), 1);
    // The earlier calls for key 4 left this row alone; clearing its own key removes it.
    LimpaClausulaIn(5);
    EXPECT_EQ(count("select count(*) from vorma.clausula_in where chave = 5"), 0);
}

TEST_F(DatabaseHelpersTest, InsereClausulaInRejectsOtherTypesBeforeAnyDatabaseWork)
{
    // The accepted types are narrow: a 64-bit integer is refused although int and uint pass, and
    // so are a boolean and a time without a date.
    const QVariant rejected[] = {QVariant(), QVariant(true), QVariant(qlonglong(5)), QVariant(QTime(10, 0)),
                                 QVariant(QStringList{"a"})};
    for (const QVariant& valor : rejected) {
        // An invalid QVariant has no type name to print.
        SCOPED_TRACE(valor.isValid() ? valor.typeName() : "invalid");
        try {
            InsereClausulaIn(6, valor);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Tipo de dado inválido!"));
        }
    }
    // Counts rows of any key, so a row written before the type was refused would show up.
    EXPECT_EQ(count("select count(*) from vorma.clausula_in"), 0);
}

// --- RetornaLogotipoEmpresa -----------------------------------------------------------------

TEST_F(DatabaseHelpersTest, RetornaLogotipoEmpresaLoadsTheCurrentCompanysBitmapOrNothing)
{
    insertCompany(2, "Sem Logotipo", std::nullopt);
    // Begins with the letters of a bitmap file but can't be decoded, so it tests the failed load
    // and not the missing logo.
    insertCompany(3, "Logotipo Estragado", QByteArray("BM not a bitmap"));
    struct Case
    {
        int company;
        QSize size; // empty: no image
    };
    // Apart from the demo company's 16 by 16 logo, the cases are a null logo, broken bytes and a
    // company without a row; these three give a null image of size 0 by 0.
    const Case cases[] = {{1, QSize(16, 16)}, {2, QSize(0, 0)}, {3, QSize(0, 0)}, {99, QSize(0, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.company);
        // The logo function takes no company; it goes by the session's, so this has to come first.
        setCompany(c.company);
        const QImage logo = RetornaLogotipoEmpresa();
        EXPECT_EQ(logo.isNull(), c.size.isEmpty());
        EXPECT_EQ(logo.size(), c.size);
    }
}

TEST(RetornaLogotipoEmpresaWithoutDatabase, swallowsTheFailure)
{
    // With no database registered the query can't run, and the caller gets a null image where
    // other helpers would throw.
    EXPECT_TRUE(RetornaLogotipoEmpresa().isNull());
}

// --- SetarDataUtilizacaoLayout --------------------------------------------------------------

TEST_F(DatabaseHelpersTest, SetarDataUtilizacaoLayoutStampsTheLayoutOnTheNamedDatabase)
{
    // Clears the stamps the demo data may hold, so that whatever is counted below was written by
    // the call under test.
    exec("update vorma_ven.layout_exp set data_utilizacao = null");
    SetarDataUtilizacaoLayout("DATA_BASE", 2);
    // This count shows that just one layout was stamped and the next that it is layout 2; neither
    // would prove it alone.
    EXPECT_EQ(count("select count(*) from vorma_ven.layout_exp where data_utilizacao is not null"), 1);
    EXPECT_EQ(count("select count(*) from vorma_ven.layout_exp where id_layout_exp = 2 and data_utilizacao "
                    "is not null"),
              1);
    // An unknown database name is reported by an exception, while "DATA_BASE" above was found
    // despite its capitals.
    EXPECT_THROW(SetarDataUtilizacaoLayout("Outra_Base", 1), std::exception);
}

} // namespace
