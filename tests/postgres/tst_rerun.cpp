// "作成" on a database that holds part of what it makes: the collation and
// the fold function left after the tables were dropped are reused when the
// connecting role made them exactly so; anything else under their names is
// refused by name, with the database left as it was.

#include "database/ScheduleDatabase.h"
#include "support/PgServer.h"

#include <QTest>
#include <memory>

using PgServer::Route;

namespace {

// Dropping a table takes its indexes with it but leaves the collation and the function those
// indexes rest on, which is the state the first test needs.
const QByteArray DropTables = "DROP TABLE memo_tbl, group_mst, group_tbl";
// This has the locale and the flag the program's own collation has. In a setup that starts from
// it, the definition of the collation is therefore not the reason for a refusal.
const QByteArray SameCollation = "CREATE COLLATION public.japanese (provider = icu, locale = "
                                 "'ja-u-ks-level2-kk-true', deterministic = false)";

// The objects of the schema's names with their owners, and the tables.
QStringList schemaObjects(PGconn *db)
{
    // Each row begins with its kind, so ORDER BY 1 gives the collation, the function and then the
    // tables by name. The oid tells an object that was kept from one dropped and made again under
    // the same name. Tables are listed by name alone.
    return PgServer::column(
        db,
        "SELECT 'collation ' || collname || ' ' || collowner::regrole || ' ' || oid FROM pg_collation "
        "WHERE collname = 'japanese' UNION ALL "
        "SELECT 'function ' || proname || ' ' || proowner::regrole || ' ' || oid FROM pg_proc "
        "WHERE proname = 'japanese_fold' UNION ALL "
        "SELECT 'table ' || relname FROM pg_class WHERE relname IN ('memo_tbl', 'group_mst', 'group_tbl') "
        "ORDER BY 1");
}

} // namespace

// Every test function, and every data row of one, runs between its own init() and cleanup(), so
// what a setup leaves in a database never reaches the next row.
class RerunTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PgServer::Database> m_database;

    QString connection() const
    {
        return PgServer::uri(PgServer::facts().admin, m_database->name(), Route::Socket);
    }

private slots:
    void init()
    {
        m_database = std::make_unique<PgServer::Database>();
        QVERIFY2(m_database->ok(), qPrintable(m_database->error()));
    }

    // The connections the tests open are locals, closed before this runs even when a check returns
    // early.
    void cleanup() { m_database.reset(); }

    void ourCollationAndFunctionAreReused()
    {
        QCOMPARE(int(ScheduleDatabase::create(connection()).failure), int(Jet::Failure::None));
        PgServer::Connection db = m_database->connect();
        QVERIFY(PgServer::runAll(db.get(), DropTables));
        const QStringList left = schemaObjects(db.get());
        // One row for the collation and one for the function: a table still there would make it
        // three or more.
        QCOMPARE(left.size(), 2);

        const ScheduleDatabase::Result again = ScheduleDatabase::create(connection());
        QVERIFY2(again.failure == Jet::Failure::None, qPrintable(again.description()));
        // The same two objects (by oid), and the tables on them.
        const QStringList tables{"table group_mst", "table group_tbl", "table memo_tbl"};
        // The expected list is a plain concatenation because the table rows sort after the other
        // two kinds, and group_mst before group_tbl before memo_tbl.
        QCOMPARE(schemaObjects(db.get()), left + tables);
        // The reused function still folds: two half-width characters become two, カ and the
        // combining voiced mark U+3099, not the single character ガ.
        QCOMPARE(PgServer::column(db.get(), "SELECT japanese_fold('ｶﾞ')"), QStringList{"カ\u3099"});
    }

    void othersAreRefusedByName_data()
    {
        QTest::addColumn<QByteArray>("setup");    // as the superuser, in the test's database
        QTest::addColumn<QStringList>("objects"); // what the refusal names
        const QString collation = QStringLiteral("COLLATION \"public\".\"japanese\"");
        const QString function = QStringLiteral("FUNCTION \"public\".\"japanese_fold\"(text)");

        QTest::newRow("another role's collation")
            << "GRANT CREATE ON SCHEMA public TO " + PgServer::facts().noCreate.name + "; SET ROLE " +
                   PgServer::facts().noCreate.name + "; " + SameCollation + "; RESET ROLE"
            << QStringList{collation};
        // The plain "ja" locale lacks the level2 strength and the kana setting, though name,
        // provider, flag and owner all fit.
        QTest::newRow("a collation of another locale")
            << QByteArray(
                   "CREATE COLLATION public.japanese (provider = icu, locale = 'ja', deterministic = false)")
            << QStringList{collation};
        // Without the deterministic option PostgreSQL makes the collation deterministic, so only
        // that flag differs from SameCollation.
        QTest::newRow("a deterministic collation")
            << QByteArray(
                   "CREATE COLLATION public.japanese (provider = icu, locale = 'ja-u-ks-level2-kk-true')")
            << QStringList{collation};
        // The collation here is one that can be reused, so the refusal has to name the function
        // alone.
        QTest::newRow("a function of another body")
            << SameCollation + "; CREATE FUNCTION public.japanese_fold(text) RETURNS text LANGUAGE sql "
                               "IMMUTABLE STRICT PARALLEL SAFE RETURN lower($1)"
            << QStringList{function};
        // No collation exists in this row, so comparing the objects before and after also shows
        // that the refused run left none behind.
        QTest::newRow("a function that sets its own path")
            << QByteArray("CREATE FUNCTION public.japanese_fold(text) RETURNS text LANGUAGE sql "
                          "IMMUTABLE STRICT PARALLEL SAFE SET search_path = public RETURN $1")
            << QStringList{function};
        // SET ROLE makes the other role the owner of both objects. The refusal must name both at
        // once, collation first, as the lists are compared in order.
        QTest::newRow("both") << "GRANT CREATE ON SCHEMA public TO " + PgServer::facts().noCreate.name +
                                     "; SET ROLE " + PgServer::facts().noCreate.name + "; " + SameCollation +
                                     "; CREATE FUNCTION public.japanese_fold(text) RETURNS text LANGUAGE sql "
                                     "RETURN $1; RESET ROLE"
                              << QStringList{collation, function};
    }

    void othersAreRefusedByName()
    {
        QFETCH(QByteArray, setup);
        QFETCH(QStringList, objects);
        PgServer::Connection db = m_database->connect();
        QVERIFY(PgServer::runAll(db.get(), setup));
        // Taken after the setup, so the last check catches an object that was replaced, by its new
        // oid, as well as a table that was added.
        const QStringList before = schemaObjects(db.get());

        const ScheduleDatabase::Result result = ScheduleDatabase::create(connection());
        QCOMPARE(int(result.failure), int(Jet::Failure::AlreadyExists));
        QCOMPARE(result.database, QString::fromUtf8(m_database->name()));
        QCOMPARE(result.tables, QStringList());
        QCOMPARE(result.objects, objects);
        QCOMPARE(schemaObjects(db.get()), before);
    }
};

QTEST_GUILESS_MAIN(RerunTest)
#include "tst_rerun.moc"
