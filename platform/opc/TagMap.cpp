/*
 * Turns one section of a settings file into a TagServer. TagMap::path picks the file and
 * TagMap::load walks its lines, passing on those inside the wanted section as key and value to a
 * SectionReader. The reader writes straight into the server that load is building, either as a
 * connection setting or as named registers. The first bad line ends the load with a message and no
 * server. TagServer::find then looks the registers up by name.
 */
#include "platform/opc/TagMap.h"

#include "platform/opc/TagTables.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <dlfcn.h>

namespace {

// dladdr is given this function's own address, so it reports the shared object holding this code
// rather than the host program.
QString libraryFolder()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&libraryFolder), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

std::optional<int> numberIn(const QString& text, int lowest, int highest)
{
    bool valid = false;
    const int value = text.toInt(&valid, 10);
    // toInt yields 0 for text that is no number or overflows an int, so only the flag tells that
    // apart from a real 0. Both bounds are allowed values.
    if (!valid || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// Reads one section; each failure names its line.
class SectionReader
{
public:
    explicit SectionReader(TagServer& server) : server(server) {}

    // Empty when the line was taken, else what is wrong with it.
    QString take(const QString& key, const QString& value)
    {
        // Setting names ignore case, but item names keep theirs: "PORT" sets the port, while
        // "Tank" and "tank" are two items.
        const QString setting = key.toLower();
        if (setting == QLatin1String("address")) {
            if (value.isEmpty())
                return QStringLiteral("empty address");
            server.host = value;
            hasAddress = true;
            return {};
        }
        if (setting == QLatin1String("port"))
            return setNumber(value, 1, 65535, [&](int n) { server.port = static_cast<quint16>(n); });
        if (setting == QLatin1String("unit"))
            return setNumber(value, 0, 255, [&](int n) { server.unit = n; });
        if (setting == QLatin1String("timeout"))
            return setNumber(value, 10, 600000, [&](int n) { server.timeoutMs = n; });
        return takeItems(key, value);
    }

    bool complete() const { return hasAddress; }

private:
    template <typename Set> QString setNumber(const QString& value, int lowest, int highest, Set set)
    {
        const std::optional<int> number = numberIn(value, lowest, highest);
        if (!number)
            return QStringLiteral("\"%1\" is not a number from %2 to %3").arg(value).arg(lowest).arg(highest);
        set(*number);
        return {};
    }

    // "name = kind address", or "name[first..last] = kind address" for consecutive addresses.
    QString takeItems(const QString& key, const QString& value)
    {
        // simplified() turns tabs and runs of blanks into one space, so padded columns still split
        // into exactly two parts.
        const QStringList parts = value.simplified().split(QLatin1Char(' '));
        const std::optional<QModbusDataUnit::RegisterType> table =
            parts.size() == 2 ? TagTables::named(parts.at(0)) : std::nullopt;
        const std::optional<int> address = parts.size() == 2 ? numberIn(parts.at(1), 0, 65535) : std::nullopt;
        if (!table || !address)
            return QStringLiteral(
                       "\"%1\" is not holding, input, coil or discrete and an address from 0 to 65535")
                .arg(value);

        // The first group is greedy, so only the last bracket pair is the range: "A[1][0..3]" has
        // the base name "A[1]".
        static const QRegularExpression range(QStringLiteral("^(.*)\\[(\\d+)\\.\\.(\\d+)\\]$"));
        const QRegularExpressionMatch match = range.match(key);
        if (!match.hasMatch())
            return add(key, {*table, static_cast<quint16>(*address)});
        const std::optional<int> first = numberIn(match.captured(2), 0, 65535);
        const std::optional<int> last = numberIn(match.captured(3), 0, 65535);
        // Checked before anything is added, so the cast below cannot wrap: from address 65530,
        // [0..5] ends at 65535 and is taken, [0..6] is refused.
        if (!first || !last || *last < *first || *address + (*last - *first) > 65535)
            return QStringLiteral("the range of \"%1\" is empty or passes address 65535").arg(key);
        // "Level[3..5] = holding 100" gives Level[3] at 100, Level[4] at 101 and Level[5] at 102.
        for (int i = *first; i <= *last; ++i) {
            const QString name = QStringLiteral("%1[%2]").arg(match.captured(1)).arg(i);
            if (QString error = add(name, {*table, static_cast<quint16>(*address + i - *first)});
                !error.isEmpty())
                return error;
        }
        return {};
    }

    QString add(const QString& name, TagRegister where)
    {
        if (name.isEmpty())
            return QStringLiteral("an item without a name");
        // Also catches a single "Level[4]" that a range has already produced.
        if (names.contains(name))
            return QStringLiteral("item \"%1\" named twice").arg(name);
        names.insert(name);
        server.items.append({name, where});
        return {};
    }

    TagServer& server;
    QSet<QString> names;
    // The address is the one required setting; the others keep the values TagServer starts with.
    bool hasAddress = false;
};

} // namespace

// The match is case-sensitive. The pointer refers into items, so it is valid only while that list
// is unchanged.
const TagItem* TagServer::find(const QString& name) const
{
    for (const TagItem& item : items)
        if (item.name == name)
            return &item;
    return nullptr;
}

namespace TagMap {

QString path()
{
    // A path set here wins without a check that the file exists; load reports it if it cannot be
    // opened.
    const QString setting = qEnvironmentVariable("WTCLIENT_TAG_MAP");
    if (!setting.isEmpty())
        return setting;
    // Beside the library as the ERP keeps it, else where a package keeps settings.
    const QString beside = libraryFolder() + QStringLiteral("/wtclient.ini");
    return QFileInfo::exists(beside) ? beside : QStringLiteral("/etc/vorma/wtclient.ini");
}

// error must point to a string: it is written on each failure and left alone on success.
std::optional<TagServer> load(const QString& path, const QString& serverName, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    TagServer server;
    SectionReader reader(server);
    bool found = false;
    bool inSection = false;
    int lineNumber = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Sections repeating the name feed the same reader, so they act as one and share its
            // duplicate check.
            inSection = line.mid(1, line.size() - 2).trimmed().compare(serverName, Qt::CaseInsensitive) == 0;
            found = found || inSection;
            continue;
        }
        // Lines of other sections are skipped unparsed, so a mistake there does not stop this
        // server from loading.
        if (!inSection)
            continue;
        // Splits at the first "=", so an item name cannot contain one.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString problem =
            equals < 0 ? QStringLiteral("no \"=\"")
                       : reader.take(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
        if (!problem.isEmpty()) {
            *error = QStringLiteral("%1:%2: %3").arg(path).arg(lineNumber).arg(problem);
            return std::nullopt;
        }
    }
    if (!found) {
        *error = QStringLiteral("%1: no section [%2]").arg(path, serverName);
        return std::nullopt;
    }
    if (!reader.complete()) {
        *error = QStringLiteral("%1: section [%2] has no address").arg(path, serverName);
        return std::nullopt;
    }
    return server;
}

} // namespace TagMap
