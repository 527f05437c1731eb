#include "database/ConnectionFailure.h"

#include <QRegularExpression>

namespace {

bool mentionsAny(const QString& text, std::initializer_list<const char*> needles)
{
    for (const char* needle : needles)
        if (text.contains(QLatin1String(needle), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

ConnectionFailure ClassifyConnectionFailure(const QString& driverText)
{
    // ORA-01017 invalid username/password, ORA-01005 null password, ORA-28000 account locked,
    // ORA-28001 password expired, ORA-01045 no CREATE SESSION privilege.
    if (mentionsAny(driverText, {"ORA-01017", "ORA-01005", "ORA-28000", "ORA-28001", "ORA-01045"}))
        return ConnectionFailure::LoginRefused;
    // ORA-12154 TNS name not resolved, ORA-12514 / ORA-12505 service or SID unknown to the
    // listener, ORA-12545 host not found; unixODBC's text of IM002.
    if (mentionsAny(driverText,
                    {"ORA-12154", "ORA-12514", "ORA-12505", "ORA-12545", "Data source name not found"}))
        return ConnectionFailure::UnknownName;
    // ORA-03113 end-of-file on communication channel, ORA-03114 not connected, ORA-03135 lost
    // contact, ORA-12537 connection closed, ORA-12541 no listener, ORA-12170 connect timeout,
    // ORA-12543 host unreachable, ORA-02396 idle time; ODBC's 08S01 text.
    if (mentionsAny(driverText, {"ORA-03113", "ORA-03114", "ORA-03135", "ORA-12537", "ORA-12541", "ORA-12170",
                                 "ORA-12543", "ORA-02396", "Communication link failure"}))
        return ConnectionFailure::ConnectionClosed;
    return ConnectionFailure::Other;
}

bool DatabaseUnavailable(const QString& driverText)
{
    return ClassifyConnectionFailure(driverText) == ConnectionFailure::ConnectionClosed ||
           mentionsAny(driverText, {"database is locked", "database or disk is full", "disk I/O error"});
}

QString OneLine(const QString& text)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    return QString(text).replace(spaces, QStringLiteral(" ")).trimmed();
}
