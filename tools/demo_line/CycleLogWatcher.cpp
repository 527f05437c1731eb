/*
 * Follows the cycle log table from a timer and turns each new row into a printed line. start()
 * marks the highest id already there; poll() asks for rows above that mark and moves it forward as
 * it handles them. Turns are also counted and announced through turnLogged, while INFO rows are
 * only printed. The timer needs a running event loop to call poll().
 */
#include "tools/demo_line/CycleLogWatcher.h"

#include "erp/OracleRows.h"

#include <QRegularExpression>
#include <exception>

namespace {

// Compared with the whole message: a row with anything more in it does not count as produced.
const QString ProducedText = QStringLiteral("Gerado Lote Entrada");
const QString Info = QStringLiteral("INFO");

} // namespace

CycleLogWatcher::CycleLogWatcher(const QSqlDatabase& db, QTextStream& out, QObject* parent)
    : QObject(parent), db(db), out(out)
{
    connect(&timer, &QTimer::timeout, this, &CycleLogWatcher::poll);
}

void CycleLogWatcher::start(int intervalMs)
{
    // nvl gives 0 for an empty table, so the first poll then starts from the first row.
    lastSeen =
        erp::oracleValue(
            db,
            QStringLiteral("select nvl(max(id_producao_automatica), 0) from vorma_pcp.producao_automatica"))
            .toLongLong();
    timer.start(intervalMs);
}

void CycleLogWatcher::poll()
{
    // All rows are read before any is handled, so a failed read leaves lastSeen and the counts
    // alone and the next poll asks for the same rows again.
    QList<Turn> fresh;
    try {
        // The outer join keeps rows without a lote_entrada, their box number null. The order by id
        // makes lastSeen end on the highest.
        const QList<QVariantList> rows = erp::oracleRows(
            db,
            QStringLiteral("select pa.id_producao_automatica, to_char(pa.data_criacao, 'HH24:MI:SS'), "
                           "       pa.id_pre_etiqueta, pa.mensagem_erro, le.numero_caixa "
                           "  from vorma_pcp.producao_automatica pa, vorma_pcp.lote_entrada le "
                           " where le.id_lote_entrada(+) = pa.id_lote_entrada "
                           "   and pa.origem_automatica = 1 "
                           "   and pa.id_producao_automatica > :ultimo "
                           " order by pa.id_producao_automatica"),
            {{QStringLiteral("ultimo"), lastSeen}});
        for (const QVariantList& row : rows)
            fresh.append(turnOf(row.at(0).toLongLong(), row.at(1).toString(), row.at(2), row.at(3).toString(),
                                row.at(4).toString()));
    } catch (const std::exception&) {
        // The station may hold the database for a moment: the rows are read on the next poll.
        return;
    }
    for (const Turn& turn : fresh) {
        lastSeen = turn.id;
        if (turn.outcome == Info) {
            out << line(turn) << Qt::endl;
            continue;
        }
        ++total;
        ++outcomes[turn.outcome];
        out << line(turn) << Qt::endl;
        emit turnLogged(turn);
    }
}

Turn CycleLogWatcher::turnOf(qint64 id, const QString& time, const QVariant& preLabel, const QString& message,
                             const QString& boxNumber)
{
    // "ERROR_0004: too heavy" gives outcome ERROR_0004 and message "too heavy". The colon and
    // blanks may be missing, and the text may run over several lines.
    static const QRegularExpression code(QStringLiteral("^(ERROR_\\d+):?\\s*(.*)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    Turn turn;
    turn.id = id;
    turn.time = time;
    // A null has to stay null: toLongLong() would make it 0, and line() would print that instead
    // of "-".
    turn.preLabel = preLabel.isNull() ? QVariant() : QVariant(preLabel.toLongLong());
    turn.boxNumber = boxNumber;
    if (message == ProducedText) {
        turn.outcome = QStringLiteral("OK");
        turn.message = message;
    } else if (const QRegularExpressionMatch match = code.match(message); match.hasMatch()) {
        turn.outcome = match.captured(1);
        turn.message = match.captured(2);
    } else {
        // A row of the line that is no turn of a box, e.g. the end of a PLC outage.
        turn.outcome = Info;
        turn.message = message;
    }
    return turn;
}

QString CycleLogWatcher::line(const Turn& turn)
{
    const QString preLabel = turn.preLabel.isNull() ? QStringLiteral("-") : turn.preLabel.toString();
    const QString detail =
        turn.outcome == QStringLiteral("OK") ? QStringLiteral("box ") + turn.boxNumber : turn.message;
    // One arg() call with all the strings keeps a %1 inside a message from being taken as a
    // placeholder. Padding to 10 fits ERROR_0004 exactly and cuts nothing longer.
    return QStringLiteral("%1  pre-label %2  %3  %4")
        .arg(turn.time, preLabel.leftJustified(10), turn.outcome.leftJustified(10), detail);
}

void CycleLogWatcher::printCounts() const
{
    // QMap iterates in key order, so the ERROR codes come before OK. The counts add up to `total`,
    // as poll() raises both together.
    out << "Turns: " << total << Qt::endl;
    for (auto outcome = outcomes.cbegin(); outcome != outcomes.cend(); ++outcome)
        out << "  " << outcome.key().leftJustified(10) << ' ' << outcome.value() << Qt::endl;
}
