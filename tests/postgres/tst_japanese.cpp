// Japanese equality and order on both engines, from one table of pairs: the
// SQLite file's collation and the server's collation with its fold must
// find the same pairs equal, the same pairs different, and put them in the
// same order; the key of group_mst refuses the second text of an equal pair.

#include "database/ScheduleDatabase.h"
#include "support/JapaneseOrder.h"
#include "support/PgServer.h"
#include "support/SqliteFile.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

using PgServer::Route;

class JapaneseEqualityTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<SqliteFile> m_file;
    PgServer::Database m_database;
    PgServer::Connection m_server{nullptr, &PQfinish};

    // The same on the server: both texts folded, in the column's collation.
    int compareOnServer(const QString &a, const QString &b)
    {
        PgServer::Result result =
            PgServer::exec(m_server.get(),
                           "SELECT CASE WHEN x = y THEN 0 WHEN x < y THEN -1 ELSE 1 END FROM (SELECT "
                           "japanese_fold($1::text) COLLATE japanese AS x, japanese_fold($2::text) COLLATE "
                           "japanese AS y) AS t",
                           {a.toUtf8(), b.toUtf8()});
        if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) {
            qWarning("%s", PQresultErrorMessage(result.get()));
            return 2;
        }
        return QByteArray(PQgetvalue(result.get(), 0, 0)).toInt();
    }

    bool serverKeyTakes(const QString &a, const QString &b)
    {
        PgServer::exec(m_server.get(), "DELETE FROM group_mst");
        const QByteArray insert = "INSERT INTO group_mst(gm_group) VALUES($1)";
        PgServer::Result first = PgServer::exec(m_server.get(), insert, {a.toUtf8()});
        if (PQresultStatus(first.get()) != PGRES_COMMAND_OK)
            qWarning("the server refused %s: %s", qPrintable(a), PQresultErrorMessage(first.get()));
        PgServer::Result second = PgServer::exec(m_server.get(), insert, {b.toUtf8()});
        if (PQresultStatus(second.get()) == PGRES_COMMAND_OK)
            return true;
        if (PgServer::sqlState(second.get()) != "23505") // unique_violation
            qWarning("%s", PQresultErrorMessage(second.get()));
        return false;
    }

private slots:
    void initTestCase()
    {
        const QString path = m_dir.filePath(QStringLiteral("schedule.mdb"));
        QCOMPARE(int(ScheduleDatabase::create(path).failure), int(Jet::Failure::None));
        m_file = std::make_unique<SqliteFile>(path);

        QVERIFY2(m_database.ok(), qPrintable(m_database.error()));
        const ScheduleDatabase::Result created = ScheduleDatabase::create(
            PgServer::uri(PgServer::facts().admin, m_database.name(), Route::Socket));
        QVERIFY2(created.failure == Jet::Failure::None, qPrintable(created.description()));
        m_server = m_database.connect();
    }

    void cleanupTestCase()
    {
        m_file.reset();
        m_server.reset();
    }

    void pairs_data() { JapaneseOrder::addPairs(); }

    void pairs()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);

        QCOMPARE(JapaneseOrder::compareInFile(*m_file, a, b), order);
        QCOMPARE(JapaneseOrder::compareInFile(*m_file, b, a), -order);
        QCOMPARE(compareOnServer(a, b), order);
        QCOMPARE(compareOnServer(b, a), -order);
        QCOMPARE(JapaneseOrder::fileKeyTakes(*m_file, a, b), order != 0);
        QCOMPARE(serverKeyTakes(a, b), order != 0);
    }

    // The titles sorted as the file sorts them: the server gives the same
    // order through the fold. Inserted the other way round, so that no
    // engine can keep the order of insertion.
    void orderOfTitles()
    {
        const QStringList titles = JapaneseOrder::titles();
        QCOMPARE(JapaneseOrder::sortedInFile(*m_file), titles);
        PgServer::exec(m_server.get(), "DELETE FROM memo_tbl");
        for (auto title = titles.crbegin(); title != titles.crend(); ++title) {
            PgServer::Result inserted =
                PgServer::exec(m_server.get(), "INSERT INTO memo_tbl(f_title) VALUES($1)", {title->toUtf8()});
            QCOMPARE(PQresultStatus(inserted.get()), PGRES_COMMAND_OK);
        }
        QCOMPARE(
            PgServer::column(m_server.get(), "SELECT f_title FROM memo_tbl ORDER BY japanese_fold(f_title)"),
            titles);
    }
};

QTEST_GUILESS_MAIN(JapaneseEqualityTest)
#include "tst_japanese.moc"
