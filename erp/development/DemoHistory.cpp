/*
 * Fills a development database with made-up production: a run of past days and a part of today.
 * fillDemoHistory reads the programmed orders as templates, has planDay lay out each day's boxes,
 * lots and error count, reserves ids, and hands the plans to Writer, which stores everything in
 * one transaction. Planning touches no database and is repeatable by seed, so a past day is
 * planned once to count its lots and again to write it. Ids is the shared state: Writer advances
 * it in place from day to day. For each day Writer::orders must run before Writer::turns, which
 * needs the new order and item ids.
 */
#include "erp/development/DemoHistory.h"

#include "erp/ErpDatabase.h"
#include "erp/ErpError.h"
#include "erp/Packages.h"
#include "erp/SqliteStatement.h"
#include "erp/WriteTransaction.h"
#include "erp/development/DemoPreLabels.h"

#include <QByteArray>
#include <QDir>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <random>
#include <sqlite3.h>
#include <vector>

namespace erp {
namespace {

// Floor for new pre-label ids. It already has eight digits, the width writeBox pads the number in
// id_alfa to.
constexpr qint64 kFirstPreLabel = 10000001;
// On a past day the errors come on top of the boxes: 400 boxes give 400 / 20 = 20 errors, so 420
// log rows.
constexpr int kBoxesPerErrorPast = 20;
// For today the errors are taken out of the requested rows: 100 rows become 10 errors and 90
// boxes.
constexpr int kRowsPerErrorToday = 10;
// Together with the span this puts a past day's turns between 05:00 and 23:00, the hour at which
// fillDemoHistory closes that day's orders.
constexpr int kDayStartSeconds = 5 * 3600;
constexpr int kDaySpanSeconds = 18 * 3600;
constexpr double kSecondsPerDay = 86400.0;

// Stored in mensagem_erro like the error texts, so a log row for a produced box has a message
// there too.
const char* const kProduced = "Gerado Lote Entrada";
const char* const kErrors[] = {
    "ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)",
    "ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)",
    "ERROR_0009: Peso acima do permitido",
    "ERROR_0012: Quantidade de peças acima do permitido",
};
// The values index kErrors and are also what errorTurn gets from k % 4, so the order here and the
// order of the texts must stay the same.
enum ErrorKind
{
    UnknownPreLabel,
    PreLabelUsed,
    WeightAbove,
    PiecesAbove
};

// A prepared statement bound by position in the order of its parameters, run once per row.
class Row
{
public:
    // The SQL is prepared once and kept for the life of the object. Values are then streamed in
    // with <<, and run() or single() executes them and makes the statement ready for the next row.
    Row(sqlite3* db, const char* sql) : m_db(db)
    {
        checkSqlite(db, sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr));
    }
    ~Row() { sqlite3_finalize(m_stmt); }
    Row(const Row&) = delete;
    Row& operator=(const Row&) = delete;

    // SQLite numbers parameters from 1, so the index is raised before each bind. Every << fills
    // the next parameter, which makes the order of the operands at the call site part of the
    // statement's meaning.
    Row& operator<<(qint64 v) { return bound(sqlite3_bind_int64(m_stmt, ++m_index, v)); }
    Row& operator<<(int v) { return bound(sqlite3_bind_int64(m_stmt, ++m_index, v)); }
    Row& operator<<(double v) { return bound(sqlite3_bind_double(m_stmt, ++m_index, v)); }
    Row& operator<<(std::nullptr_t) { return bound(sqlite3_bind_null(m_stmt, ++m_index)); }
    Row& operator<<(const char* v)
    {
        // SQLITE_STATIC makes no copy, so the characters must live until run() or single() has
        // stepped the statement; literals and the buffers of Plant do. A null pointer binds NULL,
        // which writeBox uses for boxes that are no sample.
        return bound(sqlite3_bind_text(m_stmt, ++m_index, v, -1, SQLITE_STATIC));
    }
    Row& operator<<(const QByteArray& v)
    {
        // SQLITE_TRANSIENT has SQLite copy the bytes at once, because callers pass temporaries
        // that are gone before the statement runs.
        return bound(sqlite3_bind_text(m_stmt, ++m_index, v.constData(), int(v.size()), SQLITE_TRANSIENT));
    }
    // Lets a nullable column read from a template be written back as it came: null stays NULL,
    // doubles and strings keep their type, and other types go in as whole numbers.
    Row& operator<<(const QVariant& v)
    {
        if (v.isNull())
            return *this << nullptr;
        if (v.typeId() == QMetaType::Double)
            return *this << v.toDouble();
        if (v.typeId() == QMetaType::QString)
            return *this << v.toString().toUtf8();
        return *this << qint64(v.toLongLong());
    }

    void run()
    {
        const int rc = sqlite3_step(m_stmt);
        // Reset comes before the result is checked, so the statement is ready again even when an
        // error is thrown. Reset keeps the old bindings, so each row has to bind all its
        // parameters anew.
        sqlite3_reset(m_stmt);
        m_index = 0;
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            checkSqlite(m_db, rc);
    }
    // The first column of the first row, as a whole number.
    qint64 single()
    {
        // The value is read right after the first step, since a further step discards that row.
        // The rest is stepped through so that the statement, such as an UPDATE with RETURNING,
        // runs to its end before the reset.
        const int rc = sqlite3_step(m_stmt);
        const qint64 value = rc == SQLITE_ROW ? sqlite3_column_int64(m_stmt, 0) : 0;
        for (int more = rc; more == SQLITE_ROW;)
            more = sqlite3_step(m_stmt);
        sqlite3_reset(m_stmt);
        m_index = 0;
        // No row is an error and not a zero: an UPDATE on an unknown sequence name matches nothing
        // and ends here.
        if (rc != SQLITE_ROW)
            throw ErpError(QStringLiteral("No row from %1").arg(QString::fromUtf8(sqlite3_sql(m_stmt))));
        return value;
    }

private:
    Row& bound(int rc)
    {
        checkSqlite(m_db, rc);
        return *this;
    }

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    int m_index = 0;
};

// Main file with the schemas attached, and nothing else of a session: no triggers, so each row
// written is one this routine wrote.
class Connection
{
public:
    explicit Connection(const QString& dir)
    {
        // Without SQLITE_OPEN_CREATE a missing main file is an error instead of a new, empty
        // database.
        const int rc =
            sqlite3_open_v2(mainFile(dir).toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK) {
            // The message belongs to the handle, so it is copied before the close. SQLite usually
            // hands out a handle even when opening fails, and that one has to be closed as well.
            const QString message = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_close(db);
            throw ErpError(QStringLiteral("Cannot open %1: %2").arg(mainFile(dir), message));
        }
        waitWhileBusy(db);
        // Each schema is its own file, attached under the schema's name, so the SQL can say
        // vorma_pcp.tabela_pcp. Quotes in the path are doubled for the SQL literal, and both
        // arguments go through one arg() call, so a %2 within the path is left alone.
        for (const QString& schema : schemaNames())
            execSql(db, QStringLiteral("ATTACH DATABASE '%1' AS %2")
                            .arg(QDir(dir).filePath(schema + QStringLiteral(".sqlite")).replace(u'\'', "''"),
                                 schema));
        useCaseSensitiveLike(db);
        registerPackageFunctions(db);
    }
    ~Connection() { sqlite3_close(db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* db = nullptr;
};

// One item of the demo's programmed orders: each day's orders repeat them.
struct Item
{
    qint64 order = 0;
    qint64 item = 0;
    int line = 0;
    int company = 0;
    qint64 product = 0;
    int productCode = 0;
    QString temperature;
    bool byUnits = false;
    double nominalKg = 0;
    double minKg = 0;
    double maxKg = 0;
    double boxTareKg = 0;
    double plasticKgPerPiece = 0;
    int minPieces = 1;
    int maxPieces = 1;
    int validityDays = 0;
    // Kept as QVariant so that a NULL in the template is written as NULL in the copies and boxes
    // instead of turning into 0.
    QVariant salesOrder, language, lotParameter, process, warehouse;
    double lotLimitKg = 0; // 0: the destination takes no separation lots
    int lotSamples = 0;
};

// Reads the active items of active, scheduled orders. The copies made by Writer get other
// situations ('E' or 'C' for orders, 'C' for items), so a second fill does not take them as
// templates. Limits, pieces and validity come from the item first, then from the product, then
// from a default. The sort by order id keeps an order's items adjacent, which ordersOf and
// Writer::orders depend on.
std::vector<Item> programmedItems(sqlite3* db)
{
    SqliteStatement q(
        db, QStringLiteral(
                "SELECT t.id_tabela_pcp, i.id_item_tabela_pcp, t.id_linha_producao, t.codigo_empresa,"
                "       p.sequencial_produto, p.codigo_produto, coalesce(p.temperatura, 'R'),"
                "       coalesce(i.tipo_unidade_medida, p.tipo_unidade_medida) = 'U', p.peso_liquido,"
                "       coalesce(i.limite_minimo_peso, p.limite_minimo_peso, 0),"
                "       coalesce(i.limite_maximo_peso, p.limite_maximo_peso, 0), coalesce(e.peso, 0),"
                "       CASE WHEN p.utiliza_embalagem_plastica = 1 THEN p.peso_embalagem_plastica ELSE 0 END,"
                "       coalesce(i.qtd_minima_pecas, p.qtd_minima_pecas, 1),"
                "       coalesce(i.qtd_maxima_pecas, p.qtd_maxima_pecas, 1),"
                "       coalesce(i.dias_validade, p.dias_validade, 0), i.id_ordem_venda, i.id_idioma,"
                "       i.id_parametro_lote, i.id_processo, coalesce(l.codigo_almoxarifado_producao, "
                "p.codigo_almoxarifado),"
                "       CASE WHEN d.utiliza_separacao_lote = 1 THEN coalesce(d.qtde_maxima_kg_lote, 0) ELSE "
                "0 END,"
                "       coalesce(d.coleta_primeira_caixa_lote + d.coleta_ultima_caixa_lote + "
                "d.qtde_caixa_coleta_lote, 0)"
                "  FROM vorma_pcp.tabela_pcp t"
                "  JOIN vorma_pcp.item_tabela_pcp i ON i.id_tabela_pcp = t.id_tabela_pcp"
                "  JOIN vorma_ven.produto p ON p.sequencial_produto = i.sequencial_produto"
                "  JOIN vorma_pcp.linha_producao l ON l.id_linha_producao = t.id_linha_producao"
                "  LEFT JOIN vorma_ven.embalagem e ON e.id_embalagem = p.id_embalagem"
                "  LEFT JOIN vorma_ven.ordem_venda ov ON ov.id_ordem_venda = i.id_ordem_venda"
                "  LEFT JOIN vorma_pec.destino_abate d ON d.id_destino_abate = ov.id_destino_abate"
                " WHERE t.data_programacao IS NOT NULL AND t.situacao = 'A' AND i.situacao = 'A'"
                " ORDER BY t.id_tabela_pcp, i.prioridade_producao, i.id_item_tabela_pcp"));
    std::vector<Item> items;
    while (q.step()) {
        Item it;
        // Columns are read by position, one per statement, so these lines must follow the SELECT
        // list exactly; a column added in the middle shifts all that come after it.
        int c = 0;
        it.order = q.value(c++).toLongLong();
        it.item = q.value(c++).toLongLong();
        it.line = q.value(c++).toInt();
        it.company = q.value(c++).toInt();
        it.product = q.value(c++).toLongLong();
        it.productCode = q.value(c++).toInt();
        it.temperature = q.value(c++).toString();
        it.byUnits = q.value(c++).toInt() == 1;
        it.nominalKg = q.value(c++).toDouble();
        it.minKg = q.value(c++).toDouble();
        it.maxKg = q.value(c++).toDouble();
        it.boxTareKg = q.value(c++).toDouble();
        it.plasticKgPerPiece = q.value(c++).toDouble();
        it.minPieces = q.value(c++).toInt();
        // Keeps the maximum between the minimum and 99, so planDay's piece distribution gets a
        // valid range: with a minimum of 1, a stored 120 becomes 99 and a stored 0 becomes 1.
        it.maxPieces = std::clamp(q.value(c++).toInt(), it.minPieces, 99);
        it.validityDays = q.value(c++).toInt();
        it.salesOrder = q.value(c++);
        it.language = q.value(c++);
        it.lotParameter = q.value(c++);
        it.process = q.value(c++);
        it.warehouse = q.value(c++);
        it.lotLimitKg = q.value(c++).toDouble();
        // The query adds three columns and wraps the sum in coalesce, so a single NULL among them
        // makes the whole count 0.
        it.lotSamples = q.value(c++).toInt();
        items.push_back(it);
    }
    return items;
}

// Counts the places where the order id changes, so orders 5, 5, 7 give 2. Items of one order must
// be adjacent, or the order is counted twice and more ids are reserved than Writer::orders would
// otherwise need.
qint64 ordersOf(const std::vector<Item>& items)
{
    qint64 count = 0;
    for (std::size_t i = 0; i < items.size(); ++i)
        count += i == 0 || items[i].order != items[i - 1].order;
    return count;
}

// What a day is made of, before any id is given: its boxes in turn order and its lots.
struct PlannedBox
{
    // Boxes and lots point to each other by index, not by id, so a plan can be made and counted
    // before any id exists.
    int item = 0; // index into the day's items
    double netKg = 0;
    int pieces = 0;
    int lot = -1; // index into the day's lots
    int lotSequence = 0;
};
struct PlannedLot
{
    int item = 0;
    double kg = 0;
};
struct DayPlan
{
    std::vector<PlannedBox> boxes;
    std::vector<PlannedLot> lots;
    int errors = 0;
};

// Boxes go round the items; weights scatter around the nominal one within the item's limits.
// Separation lots fill up to the destination's limit. The same seed gives the same day.
DayPlan planDay(const std::vector<Item>& items, int boxes, int errors, bool withLots, unsigned seed)
{
    DayPlan plan;
    plan.errors = errors;
    // Leaves before b % items.size() could divide by zero. The plan then has an error count but no
    // boxes, and Writer::turns writes errors only in front of boxes.
    if (items.empty())
        return plan;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> scatter(0.96, 1.04);
    // The lot each item is filling now, -1 for none yet, and beside it how many boxes that lot
    // holds.
    std::vector<int> openLot(items.size(), -1);
    std::vector<int> inLot(items.size(), 0);
    plan.boxes.reserve(std::size_t(boxes));
    for (int b = 0; b < boxes; ++b) {
        PlannedBox box;
        box.item = b % int(items.size());
        const Item& it = items[std::size_t(box.item)];
        // Items sold by units keep the nominal weight and draw no random number. Every draw moves
        // the generator on, so adding or reordering draws changes all later boxes of the day.
        double kg = it.byUnits ? it.nominalKg : it.nominalKg * scatter(random);
        // A maximum of 0 stands for no limits, and then the minimum is not applied either.
        // Rounding to whole grams comes after the clamp.
        if (it.maxKg > 0)
            kg = std::clamp(kg, it.minKg, it.maxKg);
        box.netKg = std::round(kg * 1000.0) / 1000.0;
        box.pieces = std::uniform_int_distribution<int>(it.minPieces, it.maxPieces)(random);
        if (withLots && it.lotLimitKg > 0) {
            // A reference into openLot, so giving it a new value below also makes the new lot the
            // item's open one.
            int& lot = openLot[std::size_t(box.item)];
            // A new lot starts when the box would take the open one over the limit; reaching it
            // exactly is allowed. With a limit of 100 kg and boxes of 30 kg, three boxes make 90
            // kg and the fourth, at 120, opens the next lot with sequence 1. A box heavier than
            // the limit still gets a lot of its own.
            if (lot < 0 || plan.lots[std::size_t(lot)].kg + box.netKg > it.lotLimitKg) {
                lot = int(plan.lots.size());
                plan.lots.push_back({box.item, 0});
                inLot[std::size_t(box.item)] = 0;
            }
            box.lot = lot;
            box.lotSequence = ++inLot[std::size_t(box.item)];
            plan.lots[std::size_t(lot)].kg += box.netKg;
        }
        plan.boxes.push_back(box);
    }
    return plan;
}

// The box before which error turn k comes: errors spread evenly over the day's boxes.
int boxBeforeError(int k, const DayPlan& plan)
{
    // With 100 boxes and 5 errors the turns come before boxes 16, 33, 50, 66 and 83. As k + 1 is
    // at most the error count, the result stays below the number of boxes. The product is taken in
    // 64 bits so that it cannot overflow an int.
    return int(qint64(k + 1) * qint64(plan.boxes.size()) / (plan.errors + 1));
}

// Block of ids: the next `count` values of a sequence, kept above the table's highest id; the
// sequence is moved past them in one statement, as NEXTVAL does.
qint64 takeFromSequence(sqlite3* db, const char* sequence, const char* table, const char* key, qint64 count)
{
    // key is put into the SQL as text, so it may be an expression: numero_caixa holds zero-padded
    // text and is cast to compare as a number.
    const qint64 highest =
        Row(db, QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2").arg(key, table).toUtf8().constData())
            .single();
    // Starts from the larger of the sequence and the table. With the sequence at 500, a highest id
    // of 620 and a count of 10, the value becomes 630 and the block is 621 to 630, so 621 is
    // returned. With a count of 0 the returned id is not reserved and must not be used.
    Row take(db, "UPDATE erp_sequence SET value = max(value, ?2) + ?3 WHERE name = ?1 RETURNING value");
    take << sequence << highest << count;
    return take.single() - count + 1;
}

// First free id taken from the table alone, with no sequence moved. An empty table counts as
// highest 0 and gives 1, or the floor if that is larger.
qint64 aboveHighest(sqlite3* db, const char* table, const char* key, qint64 floor = 1)
{
    const qint64 highest =
        Row(db, QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2").arg(key, table).toUtf8().constData())
            .single();
    return std::max(highest + 1, floor);
}

// The next id of each kind of row.
struct Ids
{
    // Each field holds the next unused id. Writer counts them up, and those taken from sequences
    // must not run past the block that fillDemoHistory reserved.
    qint64 order = 0, item = 0, hourHistory = 0, preLabel = 0, box = 0, boxNumber = 0, account = 0, log = 0,
           lot = 0;
};

// An item of one day's copy of the programmed orders.
struct DayItem
{
    qint64 order = 0;
    qint64 item = 0;
};

// Values every box of the plant shares.
struct Plant
{
    qint64 movementType = 0;
    QByteArray movementKind;
    QByteArray sif;
    QByteArray station;
    QByteArray user;
};

// Gives a null QVariant when the query has no row, which the callers turn into 0 or an empty text;
// a missing setting therefore does not stop the fill.
QVariant firstValue(sqlite3* db, const QString& sql)
{
    SqliteStatement q(db, sql);
    return q.step() ? q.value(0) : QVariant();
}

Plant plantOf(sqlite3* db, int company)
{
    Plant plant;
    plant.movementType =
        firstValue(db, QStringLiteral("SELECT producao FROM vorma_pcp.parametros WHERE codigo_empresa = %1")
                           .arg(company))
            .toLongLong();
    // Looked up by the movement type just read, so it has to come after it.
    plant.movementKind =
        firstValue(db, QStringLiteral("SELECT codigo_especie FROM vorma_mat.tipo_movimentacao "
                                      "WHERE codigo_tipo_movimentacao = %1")
                           .arg(plant.movementType))
            .toString()
            .toUtf8();
    plant.sif =
        firstValue(db,
                   QStringLiteral("SELECT sif FROM vorma_fis.empresa WHERE codigo_empresa = %1").arg(company))
            .toString()
            .toUtf8();
    // Several scales may match; the sort makes the pick the same on each run.
    plant.station = firstValue(db, QStringLiteral("SELECT estacao FROM vorma_pcp.parametro_balanca WHERE "
                                                  "codigo_empresa = %1 ORDER BY id_parametro_balanca")
                                       .arg(company))
                        .toString()
                        .toUtf8();
    plant.user = defaultUser().toUtf8();
    return plant;
}

// Whole seconds, as Oracle's DATE keeps them.
double at(double day, qint64 seconds)
{
    // A day number plus a fraction of a day: 21600 seconds, or 06:00, add 0.25.
    return day + double(seconds) / kSecondsPerDay;
}

// The prepared inserts, and the writing of one day from its plan.
class Writer
{
public:
    // Holds references to plant and ids, which must outlive the Writer. The changes to ids stay
    // visible to the caller, so one Writer can go on from day to day.
    Writer(sqlite3* db, const Plant& plant, Ids& ids) : plant(plant), ids(ids), db(db) {}

    // Copies of the day's orders and their items, `situation` for the order; the items concluded.
    // Returns the new order and item of each template item.
    std::vector<DayItem> orders(const std::vector<Item>& items, double day, const char* situation,
                                double closedAt)
    {
        std::vector<DayItem> dayItems;
        qint64 template_ = -1, order = 0;
        for (const Item& it : items) {
            // Items of one template order are adjacent, so a change of id marks the next order to
            // copy. The returned list runs parallel to items, one entry each, which lets turns()
            // use the same index for both.
            if (it.order != template_) {
                template_ = it.order;
                order = ids.order++;
                // The copy is dated as created at 16:00 on the day before. The statement sets
                // data_encerramento only when the situation is 'E'; closedAt goes into
                // data_fechamento in either case.
                insertOrder << order << situation << day << at(day - 1, 16 * 3600) << closedAt << template_;
                insertOrder.run();
                // Two history rows per order, 'I' at 04:50 and 'F' at closing time, which is why
                // fillDemoHistory reserves 2 * orders ids.
                for (const auto& [when, state] :
                     {std::pair{at(day, kDayStartSeconds - 600), "I"}, std::pair{closedAt, "F"}}) {
                    insertHour << ids.hourHistory++ << order << it.line << when << state << plant.user;
                    insertHour.run();
                }
            }
            dayItems.push_back({order, ids.item});
            insertItem << ids.item++ << order << it.item;
            insertItem.run();
        }
        return dayItems;
    }

    // The boxes and turns of a day between start and start + span seconds; the items' quantities
    // become what was produced.
    void turns(const std::vector<Item>& items, const std::vector<DayItem>& dayItems, const DayPlan& plan,
               double day, qint64 start, qint64 span)
    {
        // The whole block of pre-labels is set aside first, so box b has the id firstPreLabel + b.
        // An error turn can then name the coming box's pre-label before that box is written.
        const qint64 firstPreLabel = ids.preLabel;
        ids.preLabel += qint64(plan.boxes.size());
        const qint64 firstLot = ids.lot;
        ids.lot += qint64(plan.lots.size());
        std::vector<double> produced(items.size(), 0);
        std::vector<qint64> lastPreLabel(plan.lots.size(), 0);

        const qint64 count = qint64(plan.boxes.size()) + plan.errors;
        qint64 turn = 0;
        int error = 0;
        // Boxes and errors share one row of evenly spaced turns that lie strictly inside the span.
        // With 107 turns in 64800 seconds the step is 64800 / 108 = 600 seconds: from 05:00 the
        // first turn is at 05:10 and the last at 22:50.
        auto timeOf = [&](qint64 t) { return at(day, start + (t + 1) * span / (count + 1)); };
        for (std::size_t b = 0; b < plan.boxes.size(); ++b) {
            const PlannedBox& box = plan.boxes[b];
            const Item& it = items[std::size_t(box.item)];
            const qint64 preLabel = firstPreLabel + qint64(b);
            // Writes all errors due before this box, each using up a turn of its own, so the log's
            // times keep rising.
            for (; error < plan.errors && boxBeforeError(error, plan) == int(b); ++error)
                errorTurn(it, dayItems[std::size_t(box.item)], error, preLabel, b > 0, day, timeOf(turn++));
            const double when = timeOf(turn++);
            const QVariant lot = box.lot < 0 ? QVariant() : QVariant(firstLot + box.lot);
            writeBox(it, dayItems[std::size_t(box.item)], box, preLabel, lot, day, when);
            if (box.lot >= 0)
                lastPreLabel[std::size_t(box.lot)] = preLabel;
            // An item sold by units counts each box as one, whatever its pieces; others add up
            // their net kilograms.
            produced[std::size_t(box.item)] += it.byUnits ? 1.0 : box.netKg;
        }
        for (std::size_t l = 0; l < plan.lots.size(); ++l) {
            const PlannedLot& lot = plan.lots[l];
            const Item& it = items[std::size_t(lot.item)];
            // The lot's weight was totalled in planDay. Its sequence is its place in the day's
            // whole plan, counted from 1 across all items.
            insertLot << firstLot + qint64(l) << it.company << day << it.product << qint64(l + 1)
                      << it.lotLimitKg << std::round(lot.kg * 1000.0) / 1000.0 << it.lotSamples;
            insertLot.run();
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            const double quantity = std::round(produced[i] * 1000.0) / 1000.0;
            // The same quantity is bound twice, as planned and as produced, replacing the zeros
            // that insertItem wrote.
            updateItem << quantity << quantity << dayItems[i].item;
            updateItem.run();
        }
    }

private:
    // One box becomes four rows: the pre-label, the box, its account entry and its log entry. They
    // are tied together by preLabel and boxId, and the same box number goes into the box and the
    // account.
    void writeBox(const Item& it, const DayItem& of, const PlannedBox& box, qint64 preLabel,
                  const QVariant& lot, double day, double when)
    {
        const qint64 boxId = ids.box++;
        // Padded to eight digits, 1234 becoming 00001234; a longer number is kept whole.
        const QByteArray number = QByteArray::number(ids.boxNumber++).rightJustified(8, '0');
        // The plastic is rounded to grams before it is added: 0.012 kg for each of 5 pieces is
        // 0.06 kg, and with a box of 0.8 kg the tare is 0.86 kg.
        const double plastic = std::round(it.plasticKgPerPiece * box.pieces * 1000.0) / 1000.0;
        const double tare = it.boxTareKg + plastic;
        const QByteArray barCode = barCodeOf(it, preLabel, box.pieces);
        // The first box of each lot is the sample.
        const bool sample = box.lot >= 0 && box.lotSequence == 1;

        // The first five values are common to both cases; each branch below has to add exactly
        // thirteen more to fill the statement's eighteen parameters.
        insertPreLabel << preLabel << QByteArray("PE" + QByteArray::number(preLabel).rightJustified(8, '0'))
                       << it.line << it.product << barCode;
        if (box.lot < 0) {
            // A pre-label without a lot is dated two minutes before its box, but not before the
            // day begins: for a box at 00:01 it is 00:00. Weight, tare and order stay NULL.
            insertPreLabel << std::max(day, when - 120.0 / kSecondsPerDay) << plant.user << nullptr << nullptr
                           << box.pieces << nullptr << nullptr << "N" << 0 << nullptr << nullptr << nullptr
                           << nullptr;
        } else {
            // The lot step rewrites the pre-label when its box is weighed.
            insertPreLabel << when << plant.user << box.netKg << tare << box.pieces << lot << box.lotSequence
                           << (sample ? "S" : "N") << (sample ? 1 : 0)
                           << (sample ? plant.user.constData() : nullptr)
                           << (sample ? QVariant(when) : QVariant())
                           << (sample ? QVariant(when + 180.0 / kSecondsPerDay) : QVariant()) << of.order;
        }
        insertPreLabel.run();

        // The order follows the column list of insertBox, where the constants in VALUES take no
        // parameter. A new column therefore needs its value at the matching place here.
        insertBox << boxId << number << day << it.product << box.netKg << plant.movementType
                  << plant.movementKind << day + it.validityDays << box.pieces << tare << it.warehouse
                  << plastic << it.boxTareKg << when << plant.user << it.language << when << plant.station
                  << of.order << of.item << it.lotParameter << it.line << plant.sif << it.salesOrder
                  << it.process;
        insertBox.run();

        // boxId goes in twice, as the box and as the document the entry refers to.
        insertAccount << ids.account++ << boxId << it.product << it.warehouse << number << day << box.netKg
                      << box.pieces << boxId << plant.movementType << plant.movementKind << when
                      << plant.user;
        insertAccount.run();

        insertLog << ids.log++ << it.line << preLabel << boxId << of.order << day << when << plant.user
                  << conveyorText(barCode, box.netKg + tare) << kProduced;
        insertLog.run();
    }

    // Errors in turn: an unknown pre-label, the last box's pre-label again, and this box's pre-label
    // first weighed too heavy or with too many pieces.
    void errorTurn(const Item& it, const DayItem& of, int k, qint64 preLabel, bool afterABox, double day,
                   double when)
    {
        // The error number within the day picks the kind: 0, 1, 2, 3 give the four kinds in turn
        // and 4 starts over.
        ErrorKind kind = ErrorKind(k % 4);
        // Before the day's first box there is no used pre-label to repeat, so the turn becomes an
        // unknown one.
        if (kind == PreLabelUsed && !afterABox)
            kind = UnknownPreLabel;
        // Only the two leading values are common; the branches bind the other eight.
        insertLog << ids.log++ << it.line;
        if (kind == UnknownPreLabel) {
            insertLog << nullptr << nullptr << nullptr << nullptr << when << plant.user
                      << conveyorText(barCodeOf(it, 0, it.minPieces), it.nominalKg) << kErrors[kind];
        } else {
            // Pre-labels are consecutive within the day, so the one before this box's belongs to
            // the last box.
            const qint64 id = kind == PreLabelUsed ? preLabel - 1 : preLabel;
            // One piece over the maximum, so 13 for a maximum of 12. The weight is half as much
            // again plus 1 kg: a maximum of 20 gives 31, and the added kilogram keeps it above
            // zero when no maximum is set.
            const int pieces = kind == PiecesAbove ? it.maxPieces + 1 : it.minPieces;
            const double kg = kind == WeightAbove ? it.maxKg * 1.5 + 1 : it.nominalKg;
            insertLog << id << nullptr << (kind == PreLabelUsed ? QVariant() : QVariant(of.order)) << day
                      << when << plant.user << conveyorText(barCodeOf(it, id, pieces), kg) << kErrors[kind];
        }
        insertLog.run();
    }

    static QByteArray barCodeOf(const Item& it, qint64 preLabel, int pieces)
    {
        return preLabelBarcode(it.productCode, preLabel, it.temperature, pieces).toLatin1();
    }

    // The conveyor's text: the bar code and the gross weight in grams.
    static QByteArray conveyorText(const QByteArray& barCode, double grossKg)
    {
        // A gross weight of 21.36 kg adds 21360g to the bar code. Rounding keeps a floating-point
        // remainder from costing a gram.
        return barCode + QByteArray::number(qRound64(grossKg * 1000.0)) + 'g';
    }

    const Plant& plant;
    Ids& ids;
    // Must stay declared before the statements below: members are initialised in the order of
    // declaration, and each Row prepares its SQL on this handle.
    sqlite3* db;

    // Numbered parameters, because ?2 and ?5 are used more than once. Columns not bound here are
    // copied from the template order, ?6.
    Row insertOrder{db, "INSERT INTO vorma_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, descricao, "
                        "id_linha_producao, situacao, operacao, origem, data_programacao, prioridade, "
                        "id_ordem_venda, data_criacao, usuario_criacao, data_fechamento, usuario_fechamento, "
                        "data_encerramento) "
                        "SELECT ?1, codigo_empresa, descricao, id_linha_producao, ?2, operacao, origem, ?3, "
                        "prioridade, id_ordem_venda, ?4, usuario_criacao, ?5, usuario_criacao, "
                        "CASE WHEN ?2 = 'E' THEN ?5 END FROM vorma_pcp.tabela_pcp WHERE id_tabela_pcp = ?6"};
    Row insertHour{db, "INSERT INTO vorma_pcp.historico_horas_tabela_pcp (id_historico_horas_tabela_pcp, "
                       "id_tabela_pcp, id_linha_producao, data_hora, situacao, situacao_historico, usuario) "
                       "VALUES (?, ?, ?, ?, ?, 'S', ?)"};
    Row insertItem{
        db, "INSERT INTO vorma_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, "
            "sequencial_produto, situacao, prioridade_producao, tipo_unidade_medida, quantidade_produzir, "
            "quantidade_produzida, tolerancia, id_processo, id_ordem_venda, id_parametro_lote, id_idioma, "
            "id_layout_exp, qtd_minima_pecas, qtd_maxima_pecas, limite_minimo_peso, limite_maximo_peso, "
            "fator_rastreabilidade_desossa) "
            "SELECT ?1, ?2, sequencial_produto, 'C', prioridade_producao, tipo_unidade_medida, 0, 0, "
            "tolerancia, id_processo, id_ordem_venda, id_parametro_lote, id_idioma, id_layout_exp, "
            "qtd_minima_pecas, qtd_maxima_pecas, limite_minimo_peso, limite_maximo_peso, "
            "fator_rastreabilidade_desossa FROM vorma_pcp.item_tabela_pcp WHERE id_item_tabela_pcp = ?3"};
    Row updateItem{db,
                   "UPDATE vorma_pcp.item_tabela_pcp SET quantidade_produzir = ?, quantidade_produzida = ? "
                   "WHERE id_item_tabela_pcp = ?"};
    Row insertPreLabel{
        db, "INSERT INTO vorma_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, "
            "sequencial_produto, codigo_barras, data_criacao, usuario_criacao, peso_liquido, tara, "
            "pecas, id_lote_separacao, sequencia_etiqueta, amostra, amostra_automatica, "
            "user_separacao_amostra, data_separacao_amostra, data_coleta_amostra, "
            "ultima_etiqueta_lote, id_tabela_pcp) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)"};
    Row insertBox{
        db, "INSERT INTO vorma_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_producao, "
            "sequencial_produto, peso, tipo_movimento, especie_movimento, data_validade, quantidade, "
            "tipo_embalagem, tara_total, estorno, segunda_via, reprocessamento, reimpressao, producao, "
            "liberado, codigo_almoxarifado, tara_embalagem, tara_caixa, data_etiqueta, usuario_criacao, "
            "id_idioma, data_impressa, sexo, origem, nome_terminal, id_tabela_pcp, id_item_tabela_pcp, "
            "id_parametro_lote, id_linha_producao, codigo_sif, utiliza_processo_producao, "
            "peso_recipiente, qtde_vara, tara_total_vara, id_ordem_venda, data_abate, peso_padrao_real, "
            "id_processo) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, 0, 0, 0, 0, 1, 0, ?, ?, ?, ?, ?, ?, ?, NULL, 'P', "
            "?, ?, ?, ?, ?, ?, 0, 0, 0, 0, ?, NULL, NULL, ?)"};
    Row insertAccount{
        db, "INSERT INTO vorma_pcp.conta_corrente_lote (id_conta_corrente_lote, id_lote_entrada, "
            "sequencial_produto, codigo_almoxarifado, numero_caixa, data_producao, peso, quantidade, "
            "id_documento, tipo_movimento, especie_movimento, entrada_saida, data_criacao, "
            "usuario_criacao) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'E', ?, ?)"};
    Row insertLog{db, "INSERT INTO vorma_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
                      "id_pre_etiqueta, id_lote_entrada, id_tabela_pcp, data_producao, data_criacao, "
                      "usuario_criacao, string_plc, mensagem_erro, origem_automatica) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"};
    Row insertLot{db, "INSERT INTO vorma_pcp.lote_separacao (id_lote_separacao, codigo_empresa, data_lote, "
                      "sequencial_produto, sequencia_lote, peso_limite_lote, peso_produzido, total_amostras, "
                      "situacao) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'F')"};
};

} // namespace

void fillDemoHistory(const QString& databaseDir, const DemoHistory& history)
{
    // Checked before the connection is opened for writing, so nothing is changed in any other
    // directory.
    if (!isDevelopmentDatabase(databaseDir))
        throw ErpError(QStringLiteral("No development database in %1").arg(databaseDir));
    Connection connection(databaseDir);
    sqlite3* db = connection.db;

    const std::vector<Item> items = programmedItems(db);
    if (items.empty())
        throw ErpError(QStringLiteral("The database in %1 has no programmed orders").arg(databaseDir));
    std::vector<Item> lineItems;
    // Keeps the sort of items, so orders stay adjacent here as well.
    std::copy_if(items.begin(), items.end(), std::back_inserter(lineItems),
                 [&](const Item& it) { return it.line == history.line; });
    if (history.logRowsToday > 0 && lineItems.empty())
        throw ErpError(QStringLiteral("Line %1 has no programmed order").arg(history.line));

    // Read once, so that the start of today, the closing time and the span of today's turns agree
    // even if the fill runs past midnight.
    const double now = firstValue(db, QStringLiteral("SELECT erp_sysdate()")).toDouble();
    const double today = std::floor(now);
    const int days = std::max(history.days, 0);
    const int boxesPerDay = std::max(history.boxesPerDay, 0);
    const int pastErrors = boxesPerDay / kBoxesPerErrorPast;
    const int todayErrors = std::max(history.logRowsToday, 0) / kRowsPerErrorToday;
    const int todayBoxes = std::max(history.logRowsToday, 0) - todayErrors;
    // Plans a past day from its number alone. Counting and writing both call it, so a year of
    // plans need not be held in memory, and the fixed seed makes both calls return the same lots.
    auto pastDay = [&](int d) {
        return planDay(items, boxesPerDay, pastErrors, true, unsigned(d) * 7919u + 17u);
    };
    // Planned without separation lots; the lot ids reserved below count past days only and would
    // not cover any made here.
    const DayPlan todayPlan = planDay(lineItems, todayBoxes, todayErrors, false, 1u);

    // Ids first, each sequence moved in one statement of its own, outside the fill's transaction.
    qint64 boxes = todayBoxes, turns = todayBoxes + todayErrors, lots = 0;
    for (int d = 0; d < days; ++d)
        lots += qint64(pastDay(d).lots.size());
    boxes += qint64(days) * boxesPerDay;
    // One log row per turn, box or error: 365 days of 400 boxes and 20 errors take 153300 ids.
    turns += qint64(days) * (boxesPerDay + pastErrors);
    // Past days repeat all programmed orders, today only those of the one line, and none when
    // today has no boxes.
    const qint64 orders = days * ordersOf(items) + (todayPlan.boxes.empty() ? 0 : ordersOf(lineItems));
    Ids ids;
    ids.box =
        takeFromSequence(db, "vorma_pcp.sq_lote_entrada", "vorma_pcp.lote_entrada", "id_lote_entrada", boxes);
    ids.boxNumber = takeFromSequence(db, "vorma_pcp.sq_numero_caixa", "vorma_pcp.lote_entrada",
                                     "cast(numero_caixa AS INTEGER)", boxes);
    ids.account = takeFromSequence(db, "vorma_pcp.sq_conta_corrente_lote", "vorma_pcp.conta_corrente_lote",
                                   "id_conta_corrente_lote", boxes);
    ids.log = takeFromSequence(db, "vorma_pcp.sq_producao_automatica", "vorma_pcp.producao_automatica",
                               "id_producao_automatica", turns);
    ids.lot = takeFromSequence(db, "vorma_pcp.sq_lote_separacao", "vorma_pcp.lote_separacao",
                               "id_lote_separacao", lots);
    ids.hourHistory =
        takeFromSequence(db, "vorma_pcp.sq_historico_horas_tabela_pcp",
                         "vorma_pcp.historico_horas_tabela_pcp", "id_historico_horas_tabela_pcp", 2 * orders);
    ids.order = aboveHighest(db, "vorma_pcp.tabela_pcp", "id_tabela_pcp");
    ids.item = aboveHighest(db, "vorma_pcp.item_tabela_pcp", "id_item_tabela_pcp");
    ids.preLabel = aboveHighest(db, "vorma_pcp.pre_etiqueta", "id_pre_etiqueta", kFirstPreLabel);

    // Pages of a year's rows stay in memory until the commit instead of spilling to the log early.
    execSql(db, QStringLiteral("PRAGMA vorma_pcp.cache_size = -262144"));
    const Plant plant = plantOf(db, items.front().company);
    // Stands outside the try block: if the transaction cannot be started, there is nothing to roll
    // back.
    beginWriteTransaction(db);
    try {
        // Lives inside the try block, so its statements are finalized before the rollback and
        // before the connection closes; sqlite3_close refuses a handle that still has open
        // statements.
        Writer writer(db, plant, ids);
        for (int d = 0; d < days; ++d) {
            // Runs from the oldest day to yesterday: with 3 days, d = 0 is today - 3 and d = 2 is
            // today - 1.
            const double day = today - days + d;
            const std::vector<DayItem> dayItems = writer.orders(items, day, "E", at(day, 23 * 3600));
            writer.turns(items, dayItems, pastDay(d), day, kDayStartSeconds, kDaySpanSeconds);
        }
        if (!todayPlan.boxes.empty()) {
            // Earlier today the line ran an order that is concluded now.
            const std::vector<DayItem> dayItems = writer.orders(lineItems, today, "C", now);
            // Today's turns are spread from midnight to now, so at 14:30 the span is 52200 seconds
            // and no turn lies in the future.
            writer.turns(lineItems, dayItems, todayPlan, today, 0, qRound64((now - today) * kSecondsPerDay));
        }
        // Inside the try block, so a failed commit is rolled back too.
        execSql(db, QStringLiteral("COMMIT"));
    } catch (...) {
        // Called directly and its result ignored, so that a failing rollback cannot replace the
        // error that is thrown on.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    // The write-ahead logs hold the whole fill: back into the files, and emptied.
    for (const QString& schema : schemaNames())
        sqlite3_exec(db,
                     QStringLiteral("PRAGMA %1.wal_checkpoint(TRUNCATE)").arg(schema).toUtf8().constData(),
                     nullptr, nullptr, nullptr);
}

} // namespace erp
