/*
 * Turns the command line, and the INI file that --config names, into one checked HostSettings. The
 * option table feeds the parser and later the merge: file values go into a map first, command-line
 * values overwrite them there, and small typed readers copy the map into the settings. Refusals
 * are thrown as std::invalid_argument, while a request for help or the version returns early with
 * only the reply text set.
 */
#include "host/HostSettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <stdexcept>

namespace {

struct Option
{
    const char* name;
    const char* description;
    const char* valueName; // nullptr: a flag
};

// The names are also the keys of the merge map and of the INI file. A new entry is parsed and
// merged by the loops, but reaches HostSettings only through a text, number or flag call in
// ParseHostSettings.
const Option kOptions[] = {
    {"config", "INI file with any of these options as keys.", "FILE"},
    {"database",
     "Development database folder (a missing or empty one is made with the demo plant; default: the demo "
     "database of the user's data folder, when it exists).",
     "DIR"},
    {"driver", "Production database through Qt's QOCI or QODBC driver (default: the development database).",
     "QOCI|QODBC"},
    {"server", "With --driver: TNS name or host:port/service (QOCI), data source name (QODBC).", "NAME"},
    {"password-file",
     "With --driver: file with the password, readable by its owner alone "
     "(default: the environment variable VORMA_DB_PASSWORD).",
     "FILE"},
    {"plugin", "Path of libproducao_automatizada.so (default: beside erp-host).", "PATH"},
    {"user", "Database user (default VORMA_DEMO; required with --driver).", "NAME"},
    {"station", "Station name, set as ClientName.", "NAME"},
    {"company", "Company code (default 1).", "N"},
    {"language", "Language: 1 Portuguese, 2 Spanish, 3 English (default 1).", "N"},
    {"line", "Production line selected when the screen opens.", "ID"},
    {"start", "Press \"Iniciar\" once the screen is shown.", nullptr},
    {"modeless", "Show the screen modeless instead of modal.", nullptr},
};

std::invalid_argument bad(const QString& message)
{
    return std::invalid_argument(message.toStdString());
}

// Blanks around the number are accepted, so " 12 " gives 12. An empty text, "1.5", "-1" and a
// value too large for an int, such as "99999999999", are refused.
int toNumber(const QString& name, const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 0)
        throw bad(QStringLiteral("--%1: not a number: %2").arg(name, text));
    return value;
}

// A flag given on the command line is stored as QVariant(true) and arrives here as the text
// "true"; the other spellings serve the INI file. Case does not matter, and an empty text is
// refused.
bool toFlag(const QString& name, const QString& text)
{
    const QString value = text.trimmed().toLower();
    if (value == u"1" || value == u"true" || value == u"yes")
        return true;
    if (value == u"0" || value == u"false" || value == u"no")
        return false;
    throw bad(QStringLiteral("%1: not a flag: %2").arg(name, text));
}

const QString kPasswordRefused =
    QStringLiteral("a password is not taken on the command line or in the INI file: set the environment "
                   "variable VORMA_DB_PASSWORD or give --password-file FILE");

// Expects the driver already trimmed and in upper case. The map is asked about the user because
// settings.user starts as VORMA_DEMO and would look given when it was not.
void checkProductionOptions(const HostSettings& settings, const QVariantMap& values)
{
    const auto given = [&](const char* name) { return values.contains(QLatin1String(name)); };
    if (!settings.production()) {
        for (const char* name : {"server", "password-file"})
            if (given(name))
                throw bad(QStringLiteral("--%1: only with --driver QOCI or QODBC").arg(QLatin1String(name)));
        return;
    }
    if (settings.driver != u"QOCI" && settings.driver != u"QODBC")
        throw bad(
            QStringLiteral("--driver: QOCI or QODBC, not %1 (without --driver: the development database)")
                .arg(settings.driver));
    if (given("database"))
        throw bad(QStringLiteral("--database: the development database, not with --driver"));
    if (settings.server.trimmed().isEmpty())
        throw bad(QStringLiteral("--server: required with --driver %1").arg(settings.driver));
    if (!given("user"))
        throw bad(QStringLiteral("--user: required with --driver %1").arg(settings.driver));
}

} // namespace

// GenericDataLocation carries no application name, so the path does not change with the program
// that asks. With XDG_DATA_HOME unset, on Linux it lies under ~/.local/share.
QString DefaultDatabaseDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/vorma/demo-db");
}

HostSettings ParseHostSettings(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Demo host of the automated production station.\n"
                       "Without --driver it runs on a development database: --database DIR, else the demo "
                       "database of the user's data folder (%1) when it exists.")
            .arg(DefaultDatabaseDir()));
    parser.addHelpOption();
    parser.addVersionOption();
    // Declared only to be refused: undeclared, it would end in the parser's unknown-option error
    // instead of the text that names the accepted ways.
    QCommandLineOption password(QStringLiteral("password"), QString(), QStringLiteral("SECRET"));
    password.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(password);
    for (const Option& option : kOptions)
        parser.addOption(option.valueName ? QCommandLineOption(QString::fromLatin1(option.name),
                                                               QString::fromLatin1(option.description),
                                                               QString::fromLatin1(option.valueName))
                                          : QCommandLineOption(QString::fromLatin1(option.name),
                                                               QString::fromLatin1(option.description)));
    // parse() only reports, where process() would print and end the program itself; errors and
    // help thus stay with the caller.
    if (!parser.parse(arguments))
        throw bad(parser.errorText());
    if (parser.isSet(password))
        throw bad(kPasswordRefused);
    HostSettings settings;
    const bool help = parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"));
    if (help || parser.isSet(QStringLiteral("version"))) {
        // Without an application object Qt does not know the program's file name.
        settings.reply = help ? parser.helpText().replace(QStringLiteral("<executable_name>"),
                                                          QCoreApplication::applicationName())
                              : QCoreApplication::applicationName() + u' ' +
                                    QCoreApplication::applicationVersion() + u'\n';
        return settings;
    }
    if (!parser.positionalArguments().isEmpty())
        throw bad(QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first()));

    // The command line wins over the file.
    QVariantMap values;
    const QString config = parser.value(QStringLiteral("config"));
    if (!config.isEmpty()) {
        // QSettings treats a missing file as an empty one without complaint, so a mistyped path
        // has to be caught here.
        if (!QFileInfo(config).isReadable())
            throw bad(QStringLiteral("--config: cannot read %1").arg(config));
        QSettings file(config, QSettings::IniFormat);
        for (const QString& key : file.allKeys()) {
            if (key.compare(u"password", Qt::CaseInsensitive) == 0)
                throw bad(QStringLiteral("%1: %2").arg(config, kPasswordRefused));
            // Lower-casing lets "Line=3" set the option line. Keys under a section other than
            // [General] come as "section/key" and match no option name.
            values.insert(key.toLower(), file.value(key));
        }
    }
    for (const Option& option : kOptions) {
        const QString name = QString::fromLatin1(option.name);
        if (parser.isSet(name))
            values.insert(name, option.valueName ? QVariant(parser.value(name)) : QVariant(true));
    }

    // A name absent from the map leaves the target untouched, which is how the defaults in
    // HostSettings survive.
    const auto text = [&](const char* name, QString& target) {
        if (values.contains(QLatin1String(name)))
            target = values.value(QLatin1String(name)).toString();
    };
    const auto number = [&](const char* name, int& target) {
        if (values.contains(QLatin1String(name)))
            target = toNumber(QLatin1String(name), values.value(QLatin1String(name)).toString());
    };
    const auto flag = [&](const char* name, bool& target) {
        if (values.contains(QLatin1String(name)))
            target = toFlag(QLatin1String(name), values.value(QLatin1String(name)).toString());
    };
    text("driver", settings.driver);
    // Must come before production() is asked: "qodbc" becomes QODBC, and a blank driver becomes
    // empty, meaning the development database.
    settings.driver = settings.driver.trimmed().toUpper();
    text("server", settings.server);
    text("password-file", settings.passwordFile);
    text("database", settings.databaseDir);
    text("plugin", settings.pluginPath);
    text("user", settings.user);
    text("station", settings.station);
    number("company", settings.company);
    number("language", settings.language);
    number("line", settings.lineId);
    flag("start", settings.start);
    flag("modeless", settings.modeless);
    checkProductionOptions(settings, values);
    // An empty --database counts as not given. databaseDefault makes main refuse the folder unless
    // it already holds a development database.
    if (settings.databaseDir.isEmpty() && !settings.production()) {
        settings.databaseDir = DefaultDatabaseDir();
        settings.databaseDefault = true;
    }
    if (settings.user.trimmed().isEmpty())
        throw bad(QStringLiteral("--user: empty"));
    return settings;
}
