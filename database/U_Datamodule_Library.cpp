/*
 * Assembles the connection parameters from the settings file and prepares each session that
 * Database1 opens. The constructor fills the parameters and installs the connect hook before
 * loading the localizer; the hook then sets the role, the NLS parameters and the company, in that
 * order. Statements run through short-lived TQuery objects. One module is held in a static pointer
 * that the create, get and free functions share.
 */
#include "database/U_Datamodule_Library.h"

#include "database/RolePassword.h"
#include "database/TQuery.h"
#include "runtime/FloatText.h"
#include "runtime/InstalledFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <memory>

namespace {

const QString markerBde = QStringLiteral("*BDE*");
const QString settingsGroup = QStringLiteral("Database");
const QString rolePasswordName = QStringLiteral("ROLE PASSWORD");

QString hostExecutableFolder()
{
    // applicationDirPath needs an application object; without one the current directory stands in.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

// The [Database] keys of the settings file as "name=value" lines.
QStringList settingsParams(const QString& path)
{
    if (!QFile::exists(path))
        return {};
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(settingsGroup);
    QStringList params;
    for (const QString& key : settings.childKeys()) {
        const QVariant value = settings.value(key);
        // QSettings splits an unquoted value at its commas.
        const QString text =
            value.typeId() == QMetaType::QStringList ? value.toStringList().join(u',') : value.toString();
        params.append(key + u'=' + text);
    }
    return params;
}

QStringList withParam(QStringList params, const QString& line)
{
    // A line without "=" gives left(-1), which is the whole line, so the entire text counts as its
    // name.
    const QString name = line.left(line.indexOf(u'=')).trimmed();
    // Names compare without regard to case, so adding "server name=B" removes "SERVER NAME=A" and
    // the later line wins.
    params.removeIf([&](const QString& existing) {
        return existing.left(existing.indexOf(u'=')).trimmed().compare(name, Qt::CaseInsensitive) == 0;
    });
    params.append(line);
    return params;
}

void execute(const QString& statement)
{
    TQuery query;
    query.SQL().Add(statement);
    query.ExecSQL();
}

void setCompany(double company)
{
    TQuery query;
    query.SQL().Add(QStringLiteral("BEGIN VORMA.PKG_VORMA.SET_EMPRESA(:empresa); END;"));
    query.ParamByName(QStringLiteral("empresa")).AsFloat(company);
    query.ExecSQL();
}

std::unique_ptr<TDataModule_Library>& instance()
{
    static std::unique_ptr<TDataModule_Library> module;
    return module;
}

} // namespace

TDataModule_Library::TDataModule_Library(QObject* parent)
    : TDataModule_Library(hostExecutableFolder(), parent)
{
}

TDataModule_Library::TDataModule_Library(const QString& hostFolder, QObject* parent)
    : QObject(parent), FHostFolder(hostFolder)
{
    // The default goes in first, so a DEFAULT COMPANY line in the settings file replaces it.
    QStringList params{QStringLiteral("DEFAULT COMPANY=1")};
    for (const QString& line : settingsParams(SettingsFile(FHostFolder)))
        params = withParam(params, line);
    Database1.SetParams(params);
    Database1.AfterConnect = [this](TDatabase& sender) { Database1AfterConnect(sender); };
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library()
{
    // The hook captures this module, so it is cleared before the members start to go.
    Database1.AfterConnect = nullptr;
    Database1.Close();
}

QString TDataModule_Library::SettingsFile(const QString& hostFolder)
{
    return ::SettingsFile(hostFolder, SettingsFileName(), "VORMA_SETTINGS");
}

void TDataModule_Library::DataModuleCreate()
{
    const QString path = QDir(FHostFolder).filePath(LocalizerFileName());
    // A missing or unreadable file leaves the localizer inactive; the module is still created.
    if (!QFile::exists(path) || !cxLocalizer.LoadFromFile(path))
        return;
    cxLocalizer.SetLanguageIndex(1);
    cxLocalizer.SetActive(true);
}

void TDataModule_Library::Database1AfterConnect(TDatabase& sender)
{
    // An empty statement skips only the role; the other two steps still run. A failure in any step
    // leaves through the exception of its query.
    const QString setRole = SetRoleStatement(rolePassword());
    if (!setRole.isEmpty())
        execute(setRole);
    execute(QStringLiteral("BEGIN VORMA.SET_NLS_PARAMETERS; END;"));
    setCompany(defaultCompany());
}

QString TDataModule_Library::rolePassword() const
{
    // Read again at every connect, so parameters replaced after construction count for the next
    // session.
    const QString password = Database1.ParamValue(rolePasswordName);
    return password.isEmpty() ? RolePasswordSetting(SettingsFile(FHostFolder)) : password;
}

double TDataModule_Library::defaultCompany() const
{
    // A missing or non-numeric value gives company 1.
    return StrToFloatDef(Database1.ParamValue(QStringLiteral("DEFAULT COMPANY")), 1);
}

void TDataModule_Library::SetEmpresa(double codigoEmpresa)
{
    setCompany(codigoEmpresa);
}

void TDataModule_Library::RetornaParametrosSessao(QString& parametros)
{
    TQuery query;
    // In LIKE only "%" is a wildcard here; the asterisks are literal. A row named "*BDE*SERVER
    // NAME" with value "X" becomes the line "SERVER NAME=X", and n_value decides the order of the
    // lines.
    query.SQL().Add(
        QStringLiteral("select * from vorma.vorma_session where name like '*BDE*%' order by n_value"));
    query.Open();
    QStringList lines;
    for (; !query.Eof(); query.Next()) {
        const QString name =
            query.FieldByName(QStringLiteral("name")).AsString().remove(markerBde, Qt::CaseSensitive);
        lines.append(name + u'=' + query.FieldByName(QStringLiteral("c_value")).AsString());
    }
    parametros = lines.join(u'\n');
    // The same query object is reused, so the select text must be cleared or the delete would be
    // appended to it. The rows are deleted only after all have been read.
    query.Close();
    query.SQL().Clear();
    query.SQL().Add(QStringLiteral("delete vorma.vorma_session where name like '*BDE*%'"));
    query.ExecSQL();
}

TDataModule_Library* DataModule_Library()
{
    return instance().get();
}

TDataModule_Library* CreateDataModuleLibrary()
{
    if (!instance())
        instance() = std::make_unique<TDataModule_Library>();
    return instance().get();
}

void FreeDataModuleLibrary()
{
    // The pointer is moved out first, so DataModule_Library already returns nullptr while the
    // destructor runs.
    std::unique_ptr<TDataModule_Library> module = std::move(instance());
    module.reset();
}
