// Where the server would say no to "作成", the program says why in its own
// words, with what to do, before it tries: nothing is made, and the user
// reads our sentence rather than the server's.

#include "database/ScheduleDatabase.h"
#include "support/PgServer.h"
#include "window/Texts.h"

#include <QTest>
#include <memory>

using PgServer::Route;

class ServerWordsTest : public QObject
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

    void refusedBeforeTrying_data()
    {
        QTest::addColumn<QByteArray>(
            "setup"); // as the superuser, in the database; %db its name, %role the user's
        QTest::addColumn<bool>("asOther"); // the user: the role that may not create databases
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<QString>("words");

        // The database made again in another encoding, under the same name.
        QTest::newRow("a database not in UTF8")
            << QByteArray("%maintenance DROP DATABASE %db; CREATE DATABASE %db TEMPLATE template0 "
                          "ENCODING 'LATIN1' LC_COLLATE 'C' LC_CTYPE 'C'")
            << false << QByteArray("22T01") << QStringLiteral("UTF8 でなければなりません");
        // PostgreSQL 15: public belongs to the database's owner, and nobody
        // else may create there.
        QTest::newRow("public of a database the user does not own")
            << QByteArray() << true << QByteArray("42T01") << QStringLiteral("GRANT CREATE ON SCHEMA public");
        // The database's path names the team's schema; the role's own
        // setting names one that is not there, and wins.
        QTest::newRow("the role's search_path over the database's")
            << QByteArray(
                   "CREATE SCHEMA team AUTHORIZATION %role; ALTER DATABASE %db SET search_path = team; "
                   "ALTER ROLE %role IN DATABASE %db SET search_path = elsewhere")
            << true << QByteArray("42T02") << QStringLiteral("RESET search_path");
        QTest::newRow("the role's own search_path over the database's")
            << QByteArray(
                   "CREATE SCHEMA team AUTHORIZATION %role; ALTER DATABASE %db SET search_path = team; "
                   "ALTER ROLE %role IN DATABASE %db SET search_path = public")
            << true << QByteArray("42T02") << QStringLiteral("ALTER ROLE ユーザー IN DATABASE");
    }

    void refusedBeforeTrying()
    {
        QFETCH(QByteArray, setup);
        QFETCH(bool, asOther);
        QFETCH(QByteArray, state);
        QFETCH(QString, words);
        const PgServer::Facts &facts = PgServer::facts();
        const PgServer::Role &user = asOther ? facts.noCreate : facts.admin;
        setup.replace("%db", m_database->name()).replace("%role", user.name);
        if (setup.startsWith("%maintenance ")) {
            PgServer::Connection maintenance = PgServer::admin();
            for (const QByteArray &statement : setup.mid(13).split(';'))
                QVERIFY(PgServer::runAll(maintenance.get(), statement));
        } else if (!setup.isEmpty()) {
            QVERIFY(PgServer::runAll(m_database->connect().get(), setup));
        }
        const QStringList before = PgServer::objects(m_database->name());

        const ScheduleDatabase::Result created =
            ScheduleDatabase::create(PgServer::uri(user, m_database->name(), Route::Socket));
        QCOMPARE(int(created.failure), int(Jet::Failure::Engine));
        QVERIFY(created.cause);
        QVERIFY2(created.cause->sqlstate() == state, qPrintable(created.description()));
        const QString said = Texts::systemFailure(*created.cause);
        QVERIFY2(said.contains(words), qPrintable(said));
        QCOMPARE(PgServer::objects(m_database->name()), before);
        if (asOther) {
            PgServer::Connection maintenance = PgServer::admin();
            QVERIFY(PgServer::runAll(maintenance.get(), "ALTER ROLE " + user.name + " IN DATABASE " +
                                                            m_database->name() + " RESET ALL"));
        }
    }

    // The database records the schema it holds; a later 作成 reads it and
    // tells the user what the tables there are.
    void schemaVersion()
    {
        const QString connection = PgServer::uri(PgServer::facts().admin, m_database->name(), Route::Socket);
        const ScheduleDatabase::Result created = ScheduleDatabase::create(connection);
        QVERIFY2(created.failure == Jet::Failure::None, qPrintable(created.description()));
        PgServer::Connection db = m_database->connect();
        QCOMPARE(PgServer::column(db.get(), "SELECT obj_description('memo_tbl'::regclass, 'pg_class')"),
                 QStringList{QString::fromLatin1(ScheduleDatabase::ServerMark)});

        ScheduleDatabase::Result again = ScheduleDatabase::create(connection);
        QCOMPARE(int(again.failure), int(Jet::Failure::AlreadyExists));
        QCOMPARE(again.mark, QString::fromLatin1(ScheduleDatabase::ServerMark));
        QVERIFY2(
            Texts::tablesMarked(again.mark).contains(QStringLiteral("予定表のデータベースがすでにあります")),
            qPrintable(Texts::tablesMarked(again.mark)));

        QVERIFY(PgServer::runAll(db.get(),
                                 "COMMENT ON TABLE memo_tbl IS 'Dravolin schedule database, schema 2'"));
        again = ScheduleDatabase::create(connection);
        QCOMPARE(int(again.failure), int(Jet::Failure::AlreadyExists));
        QVERIFY2(Texts::tablesMarked(again.mark).contains(QStringLiteral("版が違います")),
                 qPrintable(Texts::tablesMarked(again.mark)));
    }
};

QTEST_GUILESS_MAIN(ServerWordsTest)
#include "tst_serverwords.moc"
