/*
 * Runs the library data module against a temporary database and checks its session parameters, the
 * statements that follow a connect, the localizer file and the process-wide instance. The test
 * thread works on the attached host connection, while a worker thread makes the database open a
 * connection of its own from the parameters. That is how the after-connect steps are brought
 * about, and the captured log shows which statements ran and in what order. The fixture builds the
 * module on the first call of module(), so parameters and host files have to be ready before it.
 */
#include "ScopedEnvironment.h"
#include "database/DatabaseHelpers.h"
#include "database/TQuery.h"
#include "database/U_Datamodule_Library.h"
#include "harness/TempErpDatabase.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// Every message of the process while it lives, with the statement log switched on.
class LogCapture
{
public:
    // The lines are shared by the whole process and emptied here, so only one capture may live at
    // a time.
    LogCapture()
    {
        QMutexLocker lock(&mutex);
        lines.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("database.sql.debug=true"));
        previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        // The empty rule text drops the filter set by the constructor; rules that an earlier
        // setFilterRules call had set don't come back.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
    }

    // Hands out a copy taken under the lock, so a caller can walk it while other threads go on
    // logging.
    static QStringList Lines()
    {
        QMutexLocker lock(&mutex);
        return lines;
    }
    // Index of the first line containing `text`, -1 when none.
    static int Find(const QString& text)
    {
        // Lines are only appended during a capture, so indexes from separate calls can be compared
        // to tell which statement ran first.
        const QStringList all = Lines();
        for (int i = 0; i < all.size(); ++i)
            if (all[i].contains(text))
                return i;
        return -1;
    }

private:
    // Runs on the thread that logs, which may be the worker, hence the lock. The category goes in
    // front of the message, so Find can look for a category such as database.session as well as
    // for statement text.
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        QMutexLocker lock(&mutex);
        lines.append(QString::fromLatin1(context.category) + u' ' + message);
    }

    // Static because a Qt message handler is a plain function and gets no object to write to.
    static inline QMutex mutex;
    static inline QStringList lines;
    QtMessageHandler previous = nullptr;
};

class DataModuleTest : public ::testing::Test
{
protected:
    // Builds the module once and returns the same one afterwards. The parameters are handed over
    // only on that first call, so anything appended to params later has no effect.
    TDataModule_Library& module()
    {
        if (!created) {
            created = std::make_unique<TDataModule_Library>(hostFolder.path());
            created->Database1.SetParams(params);
            created->Database1.AttachHostConnection(QStringLiteral("host"));
        }
        return *created;
    }

    // A failed ASSERT leaves only this helper, not the test that called it. The file is closed on
    // return, so the module can read the whole text.
    void writeHostFile(const QString& name, const QByteArray& text)
    {
        QFile file(QDir(hostFolder.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Runs the work on a new thread and waits up to 30 seconds, so what it wrote through
    // references can be read afterwards. Exceptions are turned into test failures here, because
    // one that left the thread's function would end the process.
    static void onWorker(const std::function<void()>& work)
    {
        std::unique_ptr<QThread> thread(QThread::create([&] {
            try {
                work();
            } catch (const std::exception& e) {
                ADD_FAILURE() << "worker: " << e.what();
            }
        }));
        thread->start();
        ASSERT_TRUE(thread->wait(30000));
    }

    // The order lands in n_value, by which the parameters are expected to come back. An invalid
    // value stands for a parameter without a value.
    static void insertSessionRow(const QString& name, const QVariant& value, double order)
    {
        TQuery insert;
        insert.SQL().Add("insert into vorma.vorma_session (name, c_value, n_value) values (:n, :c, :o)");
        insert.ParamByName("n").AsString(name);
        insert.ParamByName("c").Value(value);
        insert.ParamByName("o").AsFloat(order);
        insert.ExecSQL();
    }

    static int count(const QString& sql)
    {
        TQuery query;
        query.SQL().Add(sql);
        query.Open();
        return query.Fields(0).AsInteger();
    }

    // The order of these members matters: host and params are initialized from erp, and created
    // comes last so that the module is destroyed before the host connection and the database
    // folder it works on.
    QTemporaryDir hostFolder;
    testsupport::TempErpDatabase erp;
    QSqlDatabase host = erp.open(QStringLiteral("host"));
    QStringList params{QStringLiteral("QT DRIVER=QSQLITE"), QStringLiteral("SERVER NAME=") + erp.dir()};
    std::unique_ptr<TDataModule_Library> created;
};

// --- RetornaParametrosSessao ----------------------------------------------------------------

TEST_F(DataModuleTest, sessionParametersComeOrderedWithoutTheMarkerAndAreDeleted)
{
    // The module has to exist before the rows are inserted, as the queries run on its database.
    module();
    insertSessionRow("*BDE*SERVER NAME", "ERP_PROD", 3);
    insertSessionRow("*BDE*LANGUAGE", "2", 1);
    // The marker is removed wherever it occurs in the name, not just at the start, so this row
    // comes back as AB=v.
    insertSessionRow("*BDE*A*BDE*B", "v", 2);
    insertSessionRow("*BDE*DEFAULT COMPANY", QVariant(), 4);
    // Without the marker this row is neither returned, though its order 0 would put it first, nor
    // deleted.
    insertSessionRow("HOST ONLY", "x", 0);

    QString text;
    module().RetornaParametrosSessao(text);
    // The rows were inserted with orders 3, 1, 2, 4 and come back as 1, 2, 3, 4. A null value
    // leaves nothing after the equals sign, and no line break follows the last entry.
    EXPECT_EQ(text.toStdString(), "LANGUAGE=2\nAB=v\nSERVER NAME=ERP_PROD\nDEFAULT COMPANY=");
    EXPECT_EQ(count("select count(*) from vorma.vorma_session"), 1);
    EXPECT_EQ(count("select count(*) from vorma.vorma_session where name = 'HOST ONLY'"), 1);
}

TEST_F(DataModuleTest, noSessionRowsGiveAnEmptyTextAndStillRunTheDelete)
{
    module();
    const LogCapture log;
    // The old content shows that the text is replaced even when there is nothing to return.
    QString text = QStringLiteral("old");
    module().RetornaParametrosSessao(text);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_GE(LogCapture::Find("delete vorma.vorma_session where name like '*BDE*%'"), 0);
}

// --- Database1AfterConnect ------------------------------------------------------------------

struct CompanyCase
{
    // No value leaves the parameter out of the list, whereas an empty text adds "DEFAULT COMPANY="
    // with nothing behind it.
    std::optional<QString> defaultCompany;
    int expected;
};

class DefaultCompanyTest : public DataModuleTest, public ::testing::WithParamInterface<CompanyCase>
{
};

TEST_P(DefaultCompanyTest, workerConnectionWorksForTheDefaultCompany)
{
    if (GetParam().defaultCompany)
        params.append(QStringLiteral("DEFAULT COMPANY=") + *GetParam().defaultCompany);
    // 42 is none of the expected companies, so a worker that shared the host's session would be
    // noticed.
    module().SetEmpresa(42); // the host's session keeps its own company
    int workerCompany = 0;
    onWorker([&] { workerCompany = RetornaEmpresa().toInt(); });
    EXPECT_EQ(workerCompany, GetParam().expected);
    EXPECT_EQ(RetornaEmpresa().toInt(), 42);
}

// A decimal comma and surrounding blanks are accepted: "4,0" gives 4 and " 5 " gives 5. A text
// that is no number, an empty one and a missing parameter fall back to company 1.
INSTANTIATE_TEST_SUITE_P(Cases, DefaultCompanyTest,
                         ::testing::Values(CompanyCase{"3", 3}, CompanyCase{"4,0", 4}, CompanyCase{" 5 ", 5},
                                           CompanyCase{"abc", 1}, CompanyCase{"", 1},
                                           CompanyCase{std::nullopt, 1}));

struct RoleCase
{
    // Becomes the suffix of the generated test's name, so it may hold only letters, digits and
    // underscores and must differ between cases.
    const char* name;
    std::optional<QString> param;
    std::optional<QByteArray> environment;
    std::optional<QByteArray> settingsFile;
    bool roleSet;
};

// GoogleTest finds this by its name and uses it to print the parameter, in place of a dump of the
// struct's bytes.
void PrintTo(const RoleCase& c, std::ostream* os)
{
    *os << c.name;
}

class RolePasswordTest : public DataModuleTest, public ::testing::WithParamInterface<RoleCase>
{
};

TEST_P(RolePasswordTest, afterConnectRunsItsStatementsInOrderAndNeverLogsThePassword)
{
    const RoleCase& c = GetParam();
    const ScopedEnvironment environment("VORMA_ROLE_PASSWORD", c.environment);
    if (c.settingsFile)
        writeHostFile(TDataModule_Library::SettingsFileName(),
                      "[Database]\nROLE PASSWORD=" + *c.settingsFile + "\n");
    if (c.param)
        params.append(QStringLiteral("ROLE PASSWORD=") + *c.param);
    params.append(QStringLiteral("DEFAULT COMPANY=9"));
    // Created before the capture starts, so that the log holds what the worker's connection does
    // and not the module's setup.
    module();

    const LogCapture log;
    int workerCompany = 0;
    // The worker's first query opens its connection, and with it the after-connect statements run.
    onWorker([&] { workerCompany = RetornaEmpresa().toInt(); });
    EXPECT_EQ(workerCompany, 9);

    // The log shows asterisks in place of the password, so one search text fits every source.
    const int role = LogCapture::Find("SET ROLE VORMA_USER IDENTIFIED BY ***");
    const int nls = LogCapture::Find("BEGIN VORMA.SET_NLS_PARAMETERS; END;");
    const int company = LogCapture::Find("BEGIN VORMA.PKG_VORMA.SET_EMPRESA(:empresa); END;");
    EXPECT_GE(nls, 0);
    // The wanted order is role, then NLS parameters, then company. An index of -1 for the NLS
    // statement was ruled out just before, so this comparison can't pass by accident.
    EXPECT_GT(company, nls);
    if (c.roleSet) {
        EXPECT_GE(role, 0);
        EXPECT_LT(role, nls);
    } else {
        EXPECT_EQ(role, -1);
        EXPECT_GE(LogCapture::Find("database.session"), 0) << "a warning tells that the role is not set";
    }
    // Each password in the cases contains S3CR3T, so this one search covers them, in warnings as
    // well as in statements.
    for (const QString& line : LogCapture::Lines())
        EXPECT_FALSE(line.contains("S3CR3T")) << line.toStdString();
}

// Parameter, environment and settings file are each tried alone. A password that starts with a
// digit still sets the role, but one with a double quote in it is refused and treated like a
// missing one, since it could end the quoted name early.
INSTANTIATE_TEST_SUITE_P(
    Sources, RolePasswordTest,
    ::testing::Values(RoleCase{"parameter", "S3CR3TPARAM", std::nullopt, std::nullopt, true},
                      RoleCase{"environment", std::nullopt, "S3CR3TENV", std::nullopt, true},
                      RoleCase{"settingsFile", std::nullopt, std::nullopt, "S3CR3TINI", true},
                      RoleCase{"startingWithADigit", "1S3CR3T", std::nullopt, std::nullopt, true},
                      RoleCase{"none", std::nullopt, std::nullopt, std::nullopt, false},
                      RoleCase{"unquotable", "S3CR3T\" OR X", std::nullopt, std::nullopt, false}),
    [](const ::testing::TestParamInfo<RoleCase>& info) { return std::string(info.param.name); });

TEST_F(DataModuleTest, ownConnectionFromTheSettingsFileRunsTheAfterConnectSteps)
{
    writeHostFile(TDataModule_Library::SettingsFileName(), "[Database]\nQT DRIVER=QSQLITE\nSERVER NAME=" +
                                                               erp.dir().toUtf8() + "\nDEFAULT COMPANY=8\n");
    // No parameters are set and no host connection is attached here: the constructor takes what it
    // needs from the settings file. The company query below then runs on this thread's own
    // connection.
    TDataModule_Library own(hostFolder.path());
    EXPECT_EQ(own.Database1.ParamValue("DEFAULT COMPANY").toStdString(), "8");
    EXPECT_EQ(RetornaEmpresa().toInt(), 8);
}

TEST_F(DataModuleTest, SetEmpresaSetsTheCallingThreadsSession)
{
    module().SetEmpresa(6);
    EXPECT_EQ(RetornaEmpresa().toInt(), 6);
    // The worker has a session of its own, so its 11 must not replace the 6 of the test thread.
    onWorker([&] {
        module().SetEmpresa(11);
        EXPECT_EQ(RetornaEmpresa().toInt(), 11);
    });
    EXPECT_EQ(RetornaEmpresa().toInt(), 6);
}

// --- DataModuleCreate -----------------------------------------------------------------------

TEST_F(DataModuleTest, localizerTakesTheSecondSectionOfTheFile)
{
    // The quotes around the second value keep its comma inside one text and don't show up in the
    // translation.
    writeHostFile(TDataModule_Library::LocalizerFileName(),
                  "[Portugues]\nGrupo=Arraste aqui\n\n[Espanol]\nGrupo=Arrastre aqui\nFiltro=\"Si, no\"\n");
    EXPECT_TRUE(module().cxLocalizer.IsActive());
    EXPECT_EQ(module().cxLocalizer.Languages(), QStringList({"Portugues", "Espanol"}));
    EXPECT_EQ(module().cxLocalizer.Translate("Grupo", "Group").toStdString(), "Arrastre aqui");
    EXPECT_EQ(module().cxLocalizer.Translate("Filtro", "Filter").toStdString(), "Si, no");
    // A key the section doesn't hold gives back the default passed as second argument.
    EXPECT_EQ(module().cxLocalizer.Translate("Outro", "Other").toStdString(), "Other");
}

TEST_F(DataModuleTest, withoutTheLocalizerFileTheModuleStartsInPortuguese)
{
    EXPECT_FALSE(module().cxLocalizer.IsActive());
    EXPECT_EQ(module().cxLocalizer.Translate("Grupo", "Group").toStdString(), "Group");
    EXPECT_EQ(module().siLangDispatcher_Main.ActiveLanguage(), TLanguageDispatcher::Portuguese);
}

// --- the process-wide module ----------------------------------------------------------------

TEST(DataModuleLibraryInstance, createdOnceAndClearedBeforeItIsFreed)
{
    // Needs a process in which no earlier test left the instance behind.
    ASSERT_EQ(DataModule_Library(), nullptr);
    TDataModule_Library* module = CreateDataModuleLibrary();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(DataModule_Library(), module);
    // A second call returns the existing module instead of building another.
    EXPECT_EQ(CreateDataModuleLibrary(), module);
    // The database is registered under its name, and the lookup ignores case. After the module is
    // freed, both the pointer and that name must be gone.
    EXPECT_EQ(TDatabase::Find("data_base"), &module->Database1);
    FreeDataModuleLibrary();
    EXPECT_EQ(DataModule_Library(), nullptr);
    EXPECT_EQ(TDatabase::Find("Data_Base"), nullptr);
}

} // namespace
