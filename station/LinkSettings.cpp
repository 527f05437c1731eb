/*
 * Reads two link timings from a database's parameters, falling back to the defaults in
 * TLinkSettings when no usable value exists.
 */
#include "station/LinkSettings.h"

#include "database/TDatabase.h"

namespace {

// " 500 " gives 500; "0", "-5", "300 ms" or an unknown database gives the fallback.
int positiveOr(const TDatabase* database, const QString& name, int fallback)
{
    bool ok = false;
    const int value = database ? database->ParamValue(name).trimmed().toInt(&ok) : 0;
    return ok && value > 0 ? value : fallback;
}

} // namespace

TLinkSettings ReadLinkSettings(const QString& databaseName)
{
    const TDatabase* database = TDatabase::Find(databaseName);
    TLinkSettings settings;
    settings.messageQuietMs =
        positiveOr(database, QStringLiteral("MESSAGE QUIET MS"), settings.messageQuietMs);
    settings.scaleSilenceMs =
        positiveOr(database, QStringLiteral("SCALE SILENCE MS"), settings.scaleSilenceMs);
    return settings;
}
