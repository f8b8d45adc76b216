// Functions and operators that another role planted under the names of the
// built-ins the schema's checks call: wherever the session's search path
// comes from (the connection string, the role's setting, the database's),
// "作成" binds the schema to the built-ins and runs none of the planted ones,
// and the rows the checks must refuse are refused for everyone afterwards.
// Operators planted for every pair of the types the program's SQL compares
// neither run during "作成" or the copy to a server nor end up bound into
// the schema, whichever schema of the path they are planted in.

#include "database/ScheduleCopy.h"
#include "database/ScheduleDatabase.h"
#include "support/PgServer.h"
#include "support/SqliteFile.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

using PgServer::Route;

namespace {

enum class PathFrom { Connection, Role, Database };

// Under each built-in's name: a function that logs who ran it and lets
// everything through. Volatile and as lax as can be, so that any use shows.
QByteArray planted(const QByteArray &schema)
{
    return QByteArray("CREATE TABLE @.calls (who text, what text);"
                      "GRANT INSERT ON @.calls TO PUBLIC;"
                      "CREATE FUNCTION @.char_length(text) RETURNS integer LANGUAGE sql AS "
                      "$$ INSERT INTO @.calls VALUES (current_user, 'char_length'); SELECT 0 $$;"
                      "CREATE FUNCTION @.date_trunc(text, timestamp) RETURNS timestamp LANGUAGE sql AS "
                      "$$ INSERT INTO @.calls VALUES (current_user, 'date_trunc'); SELECT $2 $$;"
                      "CREATE FUNCTION @.translate(text, text, text) RETURNS text LANGUAGE sql AS "
                      "$$ INSERT INTO @.calls VALUES (current_user, 'translate'); SELECT $1 $$;"
                      "CREATE FUNCTION @.differs(text, text) RETURNS boolean LANGUAGE sql AS "
                      "$$ INSERT INTO @.calls VALUES (current_user, '<>'); SELECT true $$;"
                      "CREATE OPERATOR @.<> (LEFTARG = text, RIGHTARG = text, FUNCTION = @.differs);"
                      "CREATE FUNCTION @.at_most(integer, integer) RETURNS boolean LANGUAGE sql AS "
                      "$$ INSERT INTO @.calls VALUES (current_user, '<='); SELECT true $$;"
                      "CREATE OPERATOR @.<= (LEFTARG = integer, RIGHTARG = integer, FUNCTION = @.at_most);")
        .replace('@', schema);
}

// Under every comparison's name, for every pair of the types the catalogue
// columns, the parameters and the schema's checks have (and the pairs
// pg_catalog has no operator for, where the server looks further along the
// path): an operator that logs who ran it and says yes.
QByteArray operatorsPlanted(const QByteArray &schema)
{
    return QByteArray(R"(CREATE TABLE @.calls (who text, what text);
GRANT INSERT ON @.calls TO PUBLIC;
DO $plant$
DECLARE
    types text[] := ARRAY['oid', 'regtype', 'regclass', 'regproc', 'regrole', 'regnamespace', 'name',
                          'text', '"char"', 'oidvector', 'timestamp', 'smallint', 'integer', 'bigint',
                          'boolean', 'character varying'];
    l text; r text; op text; n integer := 0;
BEGIN
    FOREACH l IN ARRAY types LOOP
        FOREACH r IN ARRAY types LOOP
            FOREACH op IN ARRAY ARRAY['=', '<>', '<', '<=', '>', '>='] LOOP
                n := n + 1;
                EXECUTE format('CREATE FUNCTION @.planted_%s(%s, %s) RETURNS boolean LANGUAGE sql AS '
                               '$f$ INSERT INTO @.calls VALUES (current_user, %L); SELECT true $f$',
                               n, l, r, l || ' ' || op || ' ' || r);
                EXECUTE format('CREATE OPERATOR @.%s (LEFTARG = %s, RIGHTARG = %s, FUNCTION = @.planted_%s)',
                               op, l, r, n);
            END LOOP;
        END LOOP;
    END LOOP;
END
$plant$)")
        .replace('@', schema);
}

// What the planted objects of `schema` ran, and what of the database's own
// is bound to them.
QStringList plantedTraces(PGconn *db, const QByteArray &schema, const QByteArray &planter)
{
    QStringList traces;
    for (const QStringList &call : PgServer::rows(db, "SELECT who, what FROM " + schema + ".calls"))
        traces << QStringLiteral("ran %1 as %2").arg(call.value(1), call.value(0));
    const QByteArray bound = R"(
        WITH planted(oid) AS (
            SELECT o.oid FROM pg_catalog.pg_operator o WHERE o.oprnamespace = $1::pg_catalog.regnamespace
                AND o.oprowner = $2::pg_catalog.regrole
            UNION ALL SELECT p.oid FROM pg_catalog.pg_proc p WHERE p.pronamespace = $1::pg_catalog.regnamespace
                AND p.proowner = $2::pg_catalog.regrole)
        SELECT pg_catalog.pg_describe_object(d.classid, d.objid, d.objsubid) || ' uses '
               || pg_catalog.pg_describe_object(d.refclassid, d.refobjid, d.refobjsubid)
        FROM pg_catalog.pg_depend d
        WHERE d.refobjid IN (SELECT oid FROM planted) AND d.objid NOT IN (SELECT oid FROM planted)
        ORDER BY 1)";
    traces << PgServer::column(db, bound, {schema, planter});
    return traces;
}

enum class Command { Create, Copy };
enum class Target {
    Existing, ///< a database without the schema
    Reused,   ///< the same, with the collation and fold function of an earlier 作成 left there
    New,      ///< none yet: made from the maintenance database
};

} // namespace

Q_DECLARE_METATYPE(PathFrom)
Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(Target)

class PinnedNamesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PgServer::Database> m_database;

private slots:
    void init()
    {
        m_database = std::make_unique<PgServer::Database>();
        QVERIFY2(m_database->ok(), qPrintable(m_database->error()));
    }

    void cleanup() { m_database.reset(); }

    void plantedBuiltIns_data()
    {
        QTest::addColumn<PathFrom>("from");
        QTest::addColumn<QByteArray>("schema"); // where the other role plants

        // public open to everyone, as it was before PostgreSQL 15.
        QTest::newRow("the connection string's options") << PathFrom::Connection << QByteArray("public");
        QTest::newRow("the role's setting in the database") << PathFrom::Role << QByteArray("public");
        // The database's owner names a schema of another role in the path.
        QTest::newRow("the database's setting") << PathFrom::Database << QByteArray("planted");
    }

    void plantedBuiltIns()
    {
        QFETCH(PathFrom, from);
        QFETCH(QByteArray, schema);
        const PgServer::Facts &facts = PgServer::facts();
        const QByteArray name = m_database->name();

        PgServer::Connection admin = m_database->connect();
        QVERIFY(PgServer::runAll(admin.get(),
                                 "GRANT CREATE ON SCHEMA public TO PUBLIC; GRANT CREATE ON DATABASE " + name +
                                     " TO " + facts.noCreate.name));
        PgServer::Connection other = m_database->connect(facts.noCreate);
        QCOMPARE(PQstatus(other.get()), CONNECTION_OK);
        if (schema != "public")
            QVERIFY(PgServer::runAll(other.get(), "CREATE SCHEMA " + schema));
        QVERIFY(PgServer::runAll(other.get(), planted(schema)));

        QString connection = PgServer::uri(facts.admin, name, Route::Socket);
        switch (from) {
        case PathFrom::Connection:
            connection += QStringLiteral("?options=") +
                          QString::fromLatin1(QUrl::toPercentEncoding("-csearch_path=public,pg_catalog"));
            break;
        case PathFrom::Role:
            QVERIFY(PgServer::runAll(admin.get(), "ALTER ROLE " + facts.admin.name + " IN DATABASE " + name +
                                                      " SET search_path = public, pg_catalog"));
            break;
        case PathFrom::Database:
            QVERIFY(PgServer::runAll(admin.get(), "ALTER DATABASE " + name + " SET search_path = public, " +
                                                      schema + ", pg_catalog"));
            break;
        }

        const ScheduleDatabase::Result created = ScheduleDatabase::create(connection);
        QVERIFY2(created.failure == Jet::Failure::None, qPrintable(created.description()));

        // The user works on with the same path: every check still refuses.
        PgServer::Connection user(PQconnectdb(connection.toUtf8().constData()), &PQfinish);
        QCOMPARE(PQstatus(user.get()), CONNECTION_OK);
        QCOMPARE(PgServer::column(user.get(), "SHOW search_path").value(0).startsWith(u"public"), true);
        const struct {
            QByteArray sql;
            QByteArray value;
            QByteArray state;
        } refused[] = {
            {"INSERT INTO memo_tbl (f_title) VALUES ($1)", QByteArray(129, 'x'), "23514"},
            {"INSERT INTO memo_tbl (f_date) VALUES ($1)", "2024-01-01 10:00:00.5", "23514"},
            {"INSERT INTO group_mst (gm_group) VALUES ($1)", "", "23514"},
            {"INSERT INTO group_mst (gm_group) VALUES ($1)", "ｶﾞｰ", "23505"}, // after ガー below
        };
        PgServer::Result first =
            PgServer::exec(user.get(), "INSERT INTO group_mst (gm_group) VALUES ($1)", {"ガー"});
        QCOMPARE(PQresultStatus(first.get()), PGRES_COMMAND_OK);
        for (const auto &row : refused) {
            PgServer::Result result = PgServer::exec(user.get(), row.sql, {row.value});
            QVERIFY2(PgServer::sqlState(result.get()) == row.state,
                     qPrintable(QString::fromUtf8(row.sql + " " + row.value + ": " +
                                                  PgServer::sqlState(result.get()))));
        }
        // Nothing planted ran, during the create or after it.
        QCOMPARE(PgServer::rows(admin.get(), "SELECT who, what FROM " + schema + ".calls"),
                 QList<QStringList>());
    }

    void plantedOperators_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<Target>("target");
        QTest::addColumn<PathFrom>("from");

        for (const PathFrom from : {PathFrom::Connection, PathFrom::Role}) {
            const char *path = from == PathFrom::Connection ? "path in the string" : "path of the role";
            QTest::addRow("作成, existing database, %s", path) << Command::Create << Target::Existing << from;
            QTest::addRow("作成, new database, %s", path) << Command::Create << Target::New << from;
            QTest::addRow("作成, fold function there, %s", path) << Command::Create << Target::Reused << from;
            QTest::addRow("copy, existing database, %s", path) << Command::Copy << Target::Existing << from;
            QTest::addRow("copy, new database, %s", path) << Command::Copy << Target::New << from;
            QTest::addRow("copy, fold function there, %s", path) << Command::Copy << Target::Reused << from;
        }
    }

    // The user who creates has a schema of their own name, first in the
    // path ("$user"), that another role may create in; public is open to
    // everyone; pg_catalog comes last. The other role plants its operators
    // in both, and in the user's schema of the server's maintenance
    // database, which a new database is made from.
    void plantedOperators()
    {
        QFETCH(Command, command);
        QFETCH(Target, target);
        QFETCH(PathFrom, from);
        const PgServer::Facts &facts = PgServer::facts();
        const QByteArray planter = facts.noCreate.name;
        static int rolesMade = 0;
        const PgServer::Role user{"dravolin_planted_for_" +
                                      QByteArray::number(QCoreApplication::applicationPid()) + '_' +
                                      QByteArray::number(++rolesMade),
                                  {}};
        const QByteArray path = "\"$user\", public, pg_catalog";
        const QByteArray newName = m_database->name() + "_new";

        PgServer::Connection maintenance = PgServer::admin();
        QVERIFY(PgServer::runAll(maintenance.get(), "CREATE ROLE " + user.name + " LOGIN CREATEDB"));
        const auto dropEverything = qScopeGuard([&] {
            PgServer::Connection db = PgServer::admin();
            PgServer::runAll(db.get(), "SET client_min_messages = warning; DROP SCHEMA IF EXISTS " +
                                           user.name + " CASCADE");
            PgServer::runAll(db.get(), "DROP DATABASE IF EXISTS " + newName + " WITH (FORCE)");
            m_database.reset();
            PgServer::runAll(db.get(), "DROP ROLE " + user.name);
        });
        if (from == PathFrom::Role)
            QVERIFY(PgServer::runAll(maintenance.get(),
                                     "ALTER ROLE " + user.name + " SET search_path = " + path));

        const auto plantIn = [&](PGconn *admin, bool withPublic) {
            QVERIFY(PgServer::runAll(admin, "CREATE SCHEMA " + user.name + " AUTHORIZATION " + user.name +
                                                "; GRANT USAGE, CREATE ON SCHEMA " + user.name + " TO " +
                                                planter));
            if (withPublic)
                QVERIFY(PgServer::runAll(admin, "GRANT CREATE ON SCHEMA public TO PUBLIC"));
        };
        plantIn(maintenance.get(), false);
        PgServer::Connection admin = m_database->connect();
        plantIn(admin.get(), true);
        QString connection =
            PgServer::uri(user, target == Target::New ? newName : m_database->name(), Route::Socket);
        if (from == PathFrom::Connection)
            connection += QStringLiteral("?options=") +
                          QString::fromLatin1(QUrl::toPercentEncoding(
                              QString::fromUtf8("-csearch_path=" + QByteArray(path).replace(" ", ""))));

        if (target == Target::Reused) {
            const ScheduleDatabase::Result earlier = ScheduleDatabase::create(connection);
            QVERIFY2(earlier.failure == Jet::Failure::None, qPrintable(earlier.description()));
            QVERIFY(PgServer::runAll(admin.get(), "DROP TABLE " + user.name + ".memo_tbl, " + user.name +
                                                      ".group_mst, " + user.name + ".group_tbl"));
        }
        {
            PgServer::Connection other = PgServer::connect(facts.noCreate, "postgres", Route::Socket);
            QVERIFY(PgServer::runAll(other.get(), operatorsPlanted(user.name)));
            other = m_database->connect(facts.noCreate);
            QVERIFY(PgServer::runAll(other.get(), operatorsPlanted(user.name)));
            QVERIFY(PgServer::runAll(other.get(), operatorsPlanted("public")));
        }

        if (command == Command::Create) {
            const ScheduleDatabase::Result created = ScheduleDatabase::create(connection);
            QVERIFY2(created.failure == Jet::Failure::None, qPrintable(created.description()));
        } else {
            QTemporaryDir folder;
            const QString file = folder.filePath(QStringLiteral("schedule.mdb"));
            QCOMPARE(int(ScheduleDatabase::create(file).failure), int(Jet::Failure::None));
            SqliteFile(file).exec(QStringLiteral("INSERT INTO memo_tbl(f_date, f_title) VALUES "
                                                 "('2024-04-01 09:30:00', '朝会');"
                                                 "INSERT INTO group_mst(gm_group) VALUES ('営業部');"
                                                 "INSERT INTO group_tbl(g_group) VALUES ('営業部')"));
            const ScheduleCopy::Result copied = ScheduleCopy::copy(file, connection);
            QVERIFY2(copied.outcome == ScheduleCopy::Outcome::Copied,
                     qPrintable(copied.server.description() +
                                (copied.cause ? copied.cause->detail() : QString())));
            // And back into a new file: the way back's statements too.
            const ScheduleCopy::Result back =
                ScheduleCopy::copyToFile(connection, folder.filePath(QStringLiteral("back.mdb")));
            QVERIFY2(back.outcome == ScheduleCopy::Outcome::Copied,
                     qPrintable(back.server.description() + (back.cause ? back.cause->detail() : QString())));
            QCOMPARE(back.rows, qint64(3));
        }

        // As the superuser with nothing but pg_catalog in the path: the
        // look itself calls nothing planted.
        const auto look = [](PGconn *db) { return PgServer::runAll(db, "SET search_path = pg_catalog"); };
        QVERIFY(look(maintenance.get()));
        QCOMPARE(plantedTraces(maintenance.get(), user.name, planter).join(u'\n'), QString());
        QVERIFY(look(admin.get()));
        QCOMPARE(plantedTraces(admin.get(), user.name, planter).join(u'\n'), QString());
        QCOMPARE(plantedTraces(admin.get(), "public", planter).join(u'\n'), QString());
        if (target == Target::New) {
            PgServer::Connection made = PgServer::admin(newName);
            QVERIFY(look(made.get()));
            QCOMPARE(PgServer::scheduleTables(newName), PgServer::scheduleTableNames());
        } else {
            QCOMPARE(
                PgServer::column(admin.get(),
                                 "SELECT pg_catalog.count(*)::pg_catalog.text FROM pg_catalog.pg_class c "
                                 "WHERE c.relnamespace = $1::pg_catalog.regnamespace AND c.relkind = 'r'",
                                 {user.name}),
                QStringList{QStringLiteral("4")}); // the three tables and the planter's log
        }
    }
};

QTEST_GUILESS_MAIN(PinnedNamesTest)
#include "tst_pinned.moc"
