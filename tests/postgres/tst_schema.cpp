// The schema the program creates on the server, read back from the server's
// catalogue: tables, columns in order with their types, collations, counters
// and keys, the collation and the fold function they rest on.

#include "database/ScheduleDatabase.h"
#include "support/PgServer.h"

#include <QTest>

using PgServer::Route;

namespace {

// One column as columns() reads it from the catalogue. The helpers below fill it by position, so
// the order of the fields matters to them.
struct Column {
    QString name;
    QString type;      // as format_type() writes it
    QString collation; // "" for the columns that are not text
    bool identity = false;
    bool notNull = false;

    // Compares all five fields, and takes in a field added later; toString() below has to be
    // extended by hand to show it.
    bool operator==(const Column &) const = default;
};

// A column with no collation that is neither a counter nor NOT NULL.
Column column(const char *name, const char *type)
{
    return {QString::fromLatin1(name), QString::fromLatin1(type), QString()};
}

Column text(const char *name, bool notNull = false)
{
    return {QString::fromLatin1(name), QStringLiteral("text"), QStringLiteral("japanese"), false, notNull};
}

// format_type() writes a precision into the name, as in "timestamp(0) without time zone", so this
// text also says that the column has none.
Column date(const char *name)
{
    return column(name, "timestamp without time zone");
}

// An identity column is NOT NULL in PostgreSQL without being declared so, hence both flags.
Column counter(const char *name)
{
    return {QString::fromLatin1(name), QStringLiteral("integer"), QString(), true, true};
}

} // namespace

// Lets a list of columns be a value in a test's data table. It has to stand outside any namespace.
Q_DECLARE_METATYPE(QList<Column>)

namespace QTest {
// QCOMPARE uses this to show the first pair of columns that differ in two lists. QTest frees the
// text with delete[], which is why it must come from qstrdup().
template <> char *toString(const Column &c)
{
    return qstrdup(QStringLiteral("%1 %2 collate=%3 identity=%4 notnull=%5")
                       .arg(c.name, c.type, c.collation)
                       .arg(c.identity)
                       .arg(c.notNull)
                       .toUtf8()
                       .constData());
}
} // namespace QTest

// All tests share one database and one connection, opened in initTestCase(). They only read the
// schema, and the one that makes a database gives it another name, so their order does not matter.
class ServerSchemaTest : public QObject
{
    Q_OBJECT

    PgServer::Database m_database;
    // The deleter is a function pointer and has to be given even while there is no connection.
    // Declared after m_database, the connection is also destroyed before it.
    PgServer::Connection m_db{nullptr, &PQfinish};

private slots:
    // The schema is made before m_db connects, by the same call the program uses. When a check
    // fails here, QTest skips the remaining tests instead of running them on a null connection.
    void initTestCase()
    {
        QVERIFY2(m_database.ok(), qPrintable(m_database.error()));
        const ScheduleDatabase::Result created = ScheduleDatabase::create(
            PgServer::uri(PgServer::facts().admin, m_database.name(), Route::Socket));
        QVERIFY2(created.failure == Jet::Failure::None, qPrintable(created.description()));
        m_db = m_database.connect();
    }

    void cleanupTestCase() { m_db.reset(); }

    // Sorting by oid gives the tables in the order they were made. Only ordinary tables have
    // relkind 'r', so the sequences behind the counters are not listed, while an unexpected fourth
    // table would fail the test.
    void tables()
    {
        QCOMPARE(
            PgServer::rows(m_db.get(),
                           "SELECT relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                           "WHERE nspname = 'public' AND relkind = 'r' ORDER BY c.oid"),
            (QList<QStringList>{{"memo_tbl"}, {"group_mst"}, {"group_tbl"}}));
    }

    // The rows give the columns in the table's own order, not sorted by name: f_no, the counter,
    // stands eleventh of the fifteen in memo_tbl.
    void columns_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QList<Column>>("expected");
        QTest::newRow("memo_tbl") << "memo_tbl"
                                  << QList<Column>{date("f_date"),
                                                   text("f_time"),
                                                   text("f_title"),
                                                   text("f_user"),
                                                   text("f_memo"),
                                                   column("f_public", "smallint"),
                                                   column("f_public_user_flg", "smallint"),
                                                   text("f_public_user"),
                                                   column("f_public_group_flg", "smallint"),
                                                   text("f_public_group"),
                                                   counter("f_no"),
                                                   column("f_popup", "smallint"),
                                                   date("f_popdate"),
                                                   text("f_poptime"),
                                                   column("f_free", "smallint")};
        // The key of group_mst is a unique index, and such an index lets nulls repeat. NOT NULL on
        // gm_group is what keeps out rows with a null name.
        QTest::newRow("group_mst") << "group_mst"
                                   << QList<Column>{counter("gm_no"), text("gm_group", true),
                                                    text("gm_comment")};
        QTest::newRow("group_tbl") << "group_tbl"
                                   << QList<Column>{counter("g_no"), text("g_group"), text("g_user")};
    }

    // Rebuilds the list from pg_attribute. System columns have numbers below zero and dropped ones
    // stay in the catalogue, so both are filtered out. Columns that are not text have no collation
    // to join; the LEFT JOIN keeps them and coalesce() turns the null into "".
    void columns()
    {
        QFETCH(QString, table);
        QFETCH(QList<Column>, expected);
        QList<Column> found;
        for (const QStringList &row : PgServer::rows(
                 m_db.get(),
                 "SELECT a.attname, format_type(a.atttypid, a.atttypmod), coalesce(co.collname, ''), "
                 "a.attidentity, a.attnotnull FROM pg_attribute a "
                 "LEFT JOIN pg_collation co ON co.oid = a.attcollation "
                 "WHERE a.attrelid = $1::regclass AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum",
                 {table.toUtf8()})) {
            // Counters number every row themselves: ALWAYS, never by default.
            QVERIFY2(row[3].isEmpty() || row[3] == u"a", qPrintable(row[0] + QStringLiteral(": ") + row[3]));
            // Values arrive as text: "t" or "f" for a boolean, and for attidentity "a" or an empty
            // string once the check above has passed.
            found << Column{row[0], row[1], row[2], row[3] == u"a", row[4] == u"t"};
        }
        QCOMPARE(found, expected);
    }

    // Index names share one namespace within a schema, so each key carries its table's name.
    // PostgreSQL writes a name with capitals in quotes, and the expected definitions must match
    // its spelling to the letter.
    void keys_data()
    {
        QTest::addColumn<QString>("table");
        // Name, definition and collation of each, primary key first.
        QTest::addColumn<QStringList>("indexes");
        QTest::newRow("memo_tbl") << "memo_tbl"
                                  << QStringList{"memo_tbl_idx_no",
                                                 "CREATE UNIQUE INDEX memo_tbl_idx_no ON "
                                                 "public.memo_tbl USING btree (f_no)",
                                                 ""};
        // The group's name is its key only folded, in the Japanese collation:
        // no key on the raw text, which would refuse pairs the file takes.
        QTest::newRow("group_mst") << "group_mst"
                                   << QStringList{"group_mst_PrimaryKey",
                                                  "CREATE UNIQUE INDEX \"group_mst_PrimaryKey\" ON "
                                                  "public.group_mst USING btree "
                                                  "(japanese_fold(gm_group))",
                                                  "japanese"};
        // The key is an integer, which has no collation: indcollation holds 0, no row of
        // pg_collation matches, and the third entry is "".
        QTest::newRow("group_tbl") << "group_tbl"
                                   << QStringList{"group_tbl_PrimaryKey",
                                                  "CREATE UNIQUE INDEX \"group_tbl_PrimaryKey\" ON "
                                                  "public.group_tbl USING btree (g_no)",
                                                  ""};
    }

    // Each index adds three strings to one flat list. A second index on a table would make six, so
    // the comparison also proves that there is no other. The constraint of a primary key has the
    // name of its index, which is why indexes[0] serves for both.
    void keys()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, indexes);
        QStringList found;
        for (const QStringList &row :
             PgServer::rows(m_db.get(),
                            "SELECT c.relname, pg_get_indexdef(i.indexrelid), "
                            "coalesce((SELECT collname FROM pg_collation WHERE oid = i.indcollation[0]), '') "
                            "FROM pg_index i "
                            "JOIN pg_class c ON c.oid = i.indexrelid WHERE i.indrelid = $1::regclass "
                            "ORDER BY i.indisprimary DESC, i.indexrelid",
                            {table.toUtf8()}))
            found << row;
        QCOMPARE(found, indexes);
        // A numbered key is the table's primary key constraint; a text key,
        // an expression, can only be a unique index.
        QCOMPARE(PgServer::rows(
                     m_db.get(),
                     "SELECT conname FROM pg_constraint WHERE conrelid = $1::regclass AND contype = 'p'",
                     {table.toUtf8()}),
                 table == u"group_mst" ? QList<QStringList>() : QList<QStringList>{{indexes[0]}});
    }

    // The catalogue answers in one-letter codes: provider "i" is ICU, and volatility "i" is
    // immutable. colliculocale is the column's name in PostgreSQL 15, so another server version
    // may need a different query. In the fold, voiced marks become combining ones, ﾊﾟ giving ハ and
    // U+309A, while ABC and the blanks stay as they are.
    void collationAndFold()
    {
        QCOMPARE(PgServer::rows(m_db.get(),
                                "SELECT collprovider, collisdeterministic, colliculocale FROM pg_collation "
                                "WHERE collname = 'japanese'"),
                 (QList<QStringList>{{"i", "f", "ja-u-ks-level2-kk-true"}}));
        // Immutable, as an index on it needs; strict and safe in parallel.
        QCOMPARE(PgServer::rows(m_db.get(),
                                "SELECT provolatile, proisstrict, proparallel, pg_get_function_result(oid) "
                                "FROM pg_proc WHERE proname = 'japanese_fold'"),
                 (QList<QStringList>{{"i", "t", "s", "text"}}));
        // Every half-width character has its full-width form, and nothing else changes.
        QCOMPARE(
            PgServer::rows(m_db.get(), "SELECT japanese_fold($1)", {"ｶﾞｲﾄﾞﾌﾞｯｸ｡ﾊﾟｰﾃｨｰ｢ABC｣ ｧｨｩｪｫｬｭｮｯ･ﾜｦﾝ"}),
            (QList<QStringList>{{QStringLiteral("カ\u3099イト\u3099フ\u3099ック。ハ\u309Aーティー「ABC」"
                                                " ァィゥェォャュョッ・ワヲン")}}));
    }

    // Here the database in the connection string does not exist yet, so create() has to make it,
    // whereas initTestCase() points it at one already there.
    void aNewDatabaseIsUtf8()
    {
        // Built on the test database's own name, so that it does not meet one left by another
        // test.
        const QByteArray name = m_database.name() + "_new";
        const ScheduleDatabase::Result created =
            ScheduleDatabase::create(PgServer::uri(PgServer::facts().admin, name, Route::Socket));
        QVERIFY2(created.failure == Jet::Failure::None, qPrintable(created.description()));
        QCOMPARE(PgServer::rows(m_db.get(),
                                "SELECT pg_encoding_to_char(encoding) FROM pg_database WHERE datname = $1",
                                {name}),
                 QList<QStringList>{{"UTF8"}});
        // Runs on m_db because a session cannot drop the database it is connected to. An
        // identifier cannot be a bound parameter, so the name is joined into the SQL here, unlike
        // in the query above.
        PgServer::exec(m_db.get(), "DROP DATABASE " + name);
    }
};

QTEST_GUILESS_MAIN(ServerSchemaTest)
#include "tst_schema.moc"
