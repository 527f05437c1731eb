/*
 * Lends prepared queries by statement text. Taking one removes it from the store, so two
 * overlapping runs of the same text get separate cursors instead of disturbing each other.
 */
#include "database/PreparedQueries.h"

#include "database/DatabaseError.h"

#include <QSqlError>

QString QtErrorText(const QSqlError& error)
{
    const QString database = error.databaseText();
    return database.isEmpty() ? error.text() : database;
}

QSqlQuery PreparedQueries::prepare(const QSqlDatabase& db, const QString& text)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!query.prepare(text))
        throw EDatabaseError(QtErrorText(query.lastError()));
    return query;
}

QSqlQuery PreparedQueries::take(const QSqlDatabase& db, const QString& text)
{
    if (std::optional<QSqlQuery> kept = m_kept.take(text))
        return std::move(*kept);
    return prepare(db, text);
}

void PreparedQueries::giveBack(const QString& text, QSqlQuery query)
{
    // Frees the cursor's rows and locks; the statement stays prepared.
    query.finish();
    // After such overlapping runs the first query returned is kept and the later one is destroyed.
    if (!m_kept.find(text))
        m_kept.insert(text, std::move(query));
}
