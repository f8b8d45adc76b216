// Functions and operators that another role planted under the names of the
// built-ins the schema's checks call: wherever the session's search path
// comes from (the connection string, the role's setting, the database's),
// "作成" binds the schema to the built-ins and runs none of the planted ones,
// and the rows the checks must refuse are refused for everyone afterwards.

#include "database/ScheduleDatabase.h"
#include "support/PgServer.h"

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

} // namespace

Q_DECLARE_METATYPE(PathFrom)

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
};

QTEST_GUILESS_MAIN(PinnedNamesTest)
#include "tst_pinned.moc"
