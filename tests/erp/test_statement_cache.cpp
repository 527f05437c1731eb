// The statements a connection keeps compiled between uses (erp/StatementCache.h).
#include "ErpTestConnection.h"
#include "erp/ErpDatabase.h"
#include "erp/Sequences.h"
#include "erp/Session.h"
#include "erp/StatementCache.h"
#include "erp/StatementObserver.h"
#include "erp/WriteTransaction.h"
#include "tests/support/RepeatedCompiles.h"

#include <QSqlError>
#include <functional>

namespace {

using erptest::ErpConnectionTest;

// Statements that exist on the connection: SQLite's own list of them.
int statementsOn(sqlite3* db)
{
    int count = 0;
    // Passing null asks SQLite for the connection's first statement and passing stmt for the one
    // after it, until null ends the walk. The count takes in statements from whoever prepared them
    // on this connection, so the tests compare it with a baseline or with the cache's own size.
    for (sqlite3_stmt* stmt = sqlite3_next_stmt(db, nullptr); stmt; stmt = sqlite3_next_stmt(db, stmt))
        ++count;
    return count;
}

// Gives the tests a three-row table of their own and a reader that goes through the connection's
// cache.
class StatementCacheTest : public ErpConnectionTest
{
protected:
    void SetUp() override
    {
        exec(QStringLiteral("CREATE TABLE vorma.kept (id INTEGER PRIMARY KEY, texto TEXT);"
                            "INSERT INTO vorma.kept VALUES (1, 'um'), (2, 'dois'), (3, 'tres')"));
    }

    // Reads the first column to the end and joins it with commas. The statement is a local, so it
    // goes back to the cache when the function returns, after the values have been copied out as
    // strings.
    QString column(const QString& sql)
    {
        erp::SqliteStatement statement = erp::keptStatement(db, sql);
        QStringList values;
        while (statement.step())
            values << statement.value(0).toString();
        return values.join(u',');
    }
};

TEST_F(StatementCacheTest, everyPathCompilesATextOnceAndThenRunsItAgain)
{
    // Each closure is run more than once, so it must leave the database in a state where it can
    // run again.
    const struct
    {
        const char* path;
        std::function<void()> run;
    } paths[] = {
        {"a kept statement", [this] { column(QStringLiteral("SELECT texto FROM vorma.kept")); }},
        {"a block: expressions, conditions, DML, SELECT INTO, a cursor loop",
         [this] {
             // With :id = 1, n starts at 2, so the IF branch runs and updates row 2, the SELECT
             // INTO reads 'um', and the loop adds 1 + 2 + 3 to make n 8. Every kind of statement
             // in the block is therefore reached. Setting texto to itself keeps the rows the same
             // for the next run.
             run(QStringLiteral("DECLARE n NUMBER := :id + 1; t VARCHAR2(10); BEGIN "
                                "IF n > 1 THEN UPDATE vorma.kept SET texto = texto WHERE id = n; END IF; "
                                "SELECT texto INTO t FROM vorma.kept WHERE id = :id; "
                                "FOR r IN (SELECT id FROM vorma.kept) LOOP n := n + r.id; END LOOP; END;"),
                 {{QStringLiteral("ID"), 1}});
         }},
        {"a package procedure and its statement",
         [this] { run(QStringLiteral("BEGIN vorma_ven.pkg_layout_exp.setar_data_utilizacao(1); END;")); }},
        {"a package function inside a statement",
         [this] {
             column(QStringLiteral(
                 "SELECT erp_call('vorma_pcp.pkg_historico_horas_tabela_pcp.situacao_tabela_pcp', 1)"));
         }},
        {"a sequence", [this] { erp::nextSequenceValue(db, QStringLiteral("sq_lote_entrada")); }},
        {"a write transaction and its commit",
         [this] {
             // The COMMIT has to follow in the same closure: SQLite refuses a BEGIN inside an open
             // transaction, so the next run would fail.
             erp::beginWriteTransaction(db);
             erp::execKept(db, QStringLiteral("COMMIT"));
         }},
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path.path);
        EXPECT_EQ(testsupport::compilesAfterTheFirstRun(path.run), 0);
    }
}

TEST_F(StatementCacheTest, aTextInUseGetsAStatementOfItsOwnAndBothReadTheirRows)
{
    const QString sql = QStringLiteral("SELECT texto FROM vorma.kept ORDER BY id");
    // Puts the text in the cache first, so that the count taken next does not include its first
    // compile.
    column(sql);
    const qint64 compiled = erp::compiledStatements();
    {
        // outer takes the kept statement and stands on 'um'. The nested read of the same text must
        // then compile one more, because stepping a shared statement would move outer's cursor.
        // That outer goes on to 'dois' shows it was left alone.
        erp::SqliteStatement outer = erp::keptStatement(db, sql);
        ASSERT_TRUE(outer.step());
        EXPECT_EQ(column(sql), QStringLiteral("um,dois,tres"));
        EXPECT_EQ(erp::compiledStatements(), compiled + 1);
        ASSERT_TRUE(outer.step());
        EXPECT_EQ(outer.value(0).toString(), QStringLiteral("dois"));
    }
    // Both statements have been given back by now. If the extra one were still alive, the
    // connection would hold one statement more than the cache counts.
    EXPECT_EQ(statementsOn(db), int(erp::sessionOf(db).statements->size()))
        << "one kept, the other finalized";

    // In a block: a cursor loop whose body runs the loop's own query.
    exec(QStringLiteral("CREATE TABLE vorma.pairs (a TEXT, b TEXT)"));
    // The inner loop runs the outer loop's text three times while the outer one stands on a row.
    // Separate cursors give 3 x 3 = 9 pairs, and ordering by rowid shows them as they were
    // inserted.
    run(QStringLiteral("BEGIN FOR r IN (SELECT texto FROM vorma.kept ORDER BY id) LOOP "
                       "FOR s IN (SELECT texto FROM vorma.kept ORDER BY id) LOOP "
                       "INSERT INTO vorma.pairs VALUES (r.texto, s.texto); END LOOP; END LOOP; END;"));
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT group_concat(a || '-' || b, ' ') FROM "
                              "(SELECT * FROM vorma.pairs ORDER BY rowid)"))
            .toString(),
        QStringLiteral("um-um um-dois um-tres dois-um dois-dois dois-tres tres-um tres-dois tres-tres"));
}

TEST_F(StatementCacheTest, aValueBoundInOneUseIsGoneInTheNext)
{
    // The first column tells an unbound parameter (1) from a bound one (0). SQLite keeps bindings
    // through a reset, so the 5 would come back in the second use unless the bindings were cleared
    // too. The inner scope ends first so that the second use can get the same statement, not one
    // of its own.
    const QString sql = QStringLiteral("SELECT ?1 IS NULL, ?1");
    {
        erp::SqliteStatement first = erp::keptStatement(db, sql);
        first.bind(1, QVariant(qlonglong(5)));
        ASSERT_TRUE(first.step());
        EXPECT_EQ(first.value(0).toInt(), 0);
    }
    erp::SqliteStatement second = erp::keptStatement(db, sql);
    ASSERT_TRUE(second.step());
    EXPECT_EQ(second.value(0).toInt(), 1);
    EXPECT_FALSE(second.value(1).isValid());

    // Through a block: the same text with a Null where a value was.
    const QString block = QStringLiteral("BEGIN UPDATE vorma.kept SET texto = :t WHERE id = 1; END;");
    run(block, {{QStringLiteral("T"), QStringLiteral("novo")}});
    run(block, {{QStringLiteral("T"), QVariant()}});
    EXPECT_FALSE(scalar(QStringLiteral("SELECT texto FROM vorma.kept WHERE id = 1")).isValid());
}

TEST_F(StatementCacheTest, keepsAtMostItsCapacityAndFinalizesTheLeastRecentlyUsed)
{
    // The fixture's connection may already hold statements, so the counts below are relative to
    // this one.
    const int before = statementsOn(db);
    erp::StatementCache cache(db, 3);
    // The statement is released when the lambda returns, so no two of these texts are in use at
    // once.
    auto use = [&](int n) {
        erp::SqliteStatement statement = cache.take(QStringLiteral("SELECT %1").arg(n));
        statement.step();
    };
    for (int n : {1, 2, 3, 4})
        use(n);
    EXPECT_EQ(cache.size(), 3);
    EXPECT_EQ(statementsOn(db), before + 3);

    // After 1, 2, 3, 4 the cache holds, latest first, 4 3 2. Using 4 and 3 gives 3 4 2; 1 compiles
    // and pushes out 2, giving 1 3 4; 2 compiles and pushes out 4, giving 2 1 3; the last 1 is
    // found. A hit must count as a use for this order to hold.
    const struct
    {
        int n;
        int compiles; // 1 pushed out by 4; then 2 by the new 1
    } uses[] = {{4, 0}, {3, 0}, {1, 1}, {2, 1}, {1, 0}};
    for (const auto& again : uses) {
        SCOPED_TRACE(again.n);
        const qint64 compiled = erp::compiledStatements();
        use(again.n);
        EXPECT_EQ(erp::compiledStatements() - compiled, again.compiles);
        // Holding steady at three shows that a statement pushed out is finalized and not merely
        // forgotten.
        EXPECT_EQ(statementsOn(db), before + 3);
    }
    cache.clear();
    EXPECT_EQ(statementsOn(db), before);
}

TEST_F(StatementCacheTest, aSchemaChangeBetweenUsesIsSeenAndDropsAreNotLocked)
{
    const QString sql = QStringLiteral("SELECT * FROM vorma.kept WHERE id = 1");
    // The step comes before columnCount because SQLite recompiles a statement after a schema
    // change when it is stepped. The lambda returns with the statement still on its row, so giving
    // it back must reset it, or the DROP below would find the table locked.
    auto columns = [&] {
        erp::SqliteStatement statement = erp::keptStatement(db, sql);
        statement.step();
        return statement.columnCount();
    };
    EXPECT_EQ(columns(), 2);
    exec(QStringLiteral("ALTER TABLE vorma.kept ADD COLUMN extra TEXT"));
    EXPECT_EQ(columns(), 3);
    exec(QStringLiteral("DROP TABLE vorma.kept"));
    // The text no longer compiles without its table, and the failure must not stick: once the
    // table exists again, with four columns, the same text works.
    EXPECT_THROW(columns(), erp::SqliteError);
    exec(QStringLiteral(
        "CREATE TABLE vorma.kept (id INTEGER, a, b, c); INSERT INTO vorma.kept VALUES (1, 2, 3, 4)"));
    EXPECT_EQ(columns(), 4);
}

// SQLite refuses to close a connection that still has statements; Qt's driver then forgets the
// handle, and the connection, its session and its files stay open for good.
TEST(StatementCacheClose, aClosedConnectionKeepsNoStatementAndItsSessionGoes)
{
    testsupport::TempErpDatabase database;
    QSqlDatabase connection = erp::openConnection(database.dir(), QStringLiteral("closing"));
    sqlite3* handle = erptest::handleOf(connection);
    erp::executeBlock(handle, QStringLiteral("BEGIN vorma_ven.pkg_layout_exp.setar_data_utilizacao(1); END;"),
                      {});
    erp::nextSequenceValue(handle, QStringLiteral("sq_lote_entrada"));
    // Without a statement alive here, the close below would prove nothing.
    ASSERT_GT(statementsOn(handle), 0);

    connection.close();
    EXPECT_FALSE(connection.lastError().isValid()) << connection.lastError().text().toStdString();
    EXPECT_EQ(erp::findSession(handle), nullptr);
    // Qt warns that a connection is still in use if a QSqlDatabase copy of it exists at
    // removeDatabase, so this copy is emptied first.
    connection = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("closing"));

    // A connection of SQLite's own API, as the tools open one.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(erp::mainFile(database.dir()).toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE,
                              nullptr),
              SQLITE_OK);
    erp::execKept(raw, QStringLiteral("CREATE TABLE kept_here (id)"));
    // Unlike sqlite3_close_v2, sqlite3_close returns SQLITE_BUSY while a statement is not
    // finalized, so SQLITE_OK shows that the CREATE was not left behind.
    EXPECT_EQ(sqlite3_close(raw), SQLITE_OK);
}

} // namespace
