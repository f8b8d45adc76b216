// What a schedule database on the server accepts and refuses, row by row:
// the same rows as the file's, and the server's counters.

#include "database/ScheduleDatabase.h"
#include "support/PgServer.h"
#include "support/ScheduleRows.h"

#include <QTest>

using PgServer::Route;

namespace {

PgServer::Connection admin(const QByteArray &database = "postgres")
{
    return PgServer::connect(PgServer::facts().admin, database, Route::Socket);
}

// Refused by the schema: a value out of the column's range or form (class
// 22), a constraint (class 23), or a value of another type (a number for a
// date) - not a mistake in the statement.
bool refusedByTheSchema(const QByteArray &state)
{
    return state.startsWith("22") || state.startsWith("23") || state == "42804";
}

} // namespace

class ServerConstraintsTest : public QObject
{
    Q_OBJECT

    PgServer::Database m_template;
    QByteArray m_copy;
    int m_copies = 0;
    PgServer::Connection m_db{nullptr, &PQfinish};

    PgServer::Result exec(const QString &sql) { return PgServer::exec(m_db.get(), sql.toUtf8()); }

    bool ok(const QString &sql)
    {
        PgServer::Result result = exec(sql);
        const ExecStatusType status = PQresultStatus(result.get());
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            return true;
        qWarning("%s: %s", qPrintable(sql), PQresultErrorMessage(result.get()));
        return false;
    }

    QStringList numbers(const QString &table, const QString &counter)
    {
        return PgServer::column(m_db.get(),
                                QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(counter, table).toUtf8());
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_template.ok(), qPrintable(m_template.error()));
        const ScheduleDatabase::Result created = ScheduleDatabase::create(
            PgServer::uri(PgServer::facts().admin, m_template.name(), Route::Socket));
        QVERIFY2(created.failure == Jet::Failure::None, qPrintable(created.description()));
    }

    // Each case on a fresh copy of the created database.
    void init()
    {
        m_copy = m_template.name() + "_case" + QByteArray::number(++m_copies);
        PgServer::Result copied =
            PgServer::exec(admin().get(), "CREATE DATABASE " + m_copy + " TEMPLATE " + m_template.name());
        QVERIFY2(PQresultStatus(copied.get()) == PGRES_COMMAND_OK, PQresultErrorMessage(copied.get()));
        m_db = admin(m_copy);
        QCOMPARE(PQstatus(m_db.get()), CONNECTION_OK);
    }

    void cleanup()
    {
        m_db.reset();
        PgServer::exec(admin().get(), "DROP DATABASE IF EXISTS " + m_copy + " WITH (FORCE)");
    }

    void rows_data() { ScheduleRows::add(ScheduleRows::Engine::Server); }

    void rows()
    {
        QFETCH(QString, setup);
        QFETCH(QString, statement);
        QFETCH(bool, accepted);
        if (!setup.isEmpty())
            QVERIFY(ok(setup));
        PgServer::Result result = exec(statement);
        if (accepted) {
            QVERIFY2(PQresultStatus(result.get()) == PGRES_COMMAND_OK, PQresultErrorMessage(result.get()));
        } else {
            QCOMPARE(PQresultStatus(result.get()), PGRES_FATAL_ERROR);
            QVERIFY2(refusedByTheSchema(PgServer::sqlState(result.get())),
                     PQresultErrorMessage(result.get()));
        }
    }

    void textSizes_data() { ScheduleRows::addTextSizes(); }

    // Sizes count characters, not bytes: a full-width text of the size fits.
    void textSizes()
    {
        QFETCH(QString, insert);
        QFETCH(int, size);
        QVERIFY(ok(insert.arg(QStringLiteral("予").repeated(size))));
        for (const QString &unit : {QStringLiteral("a"), QStringLiteral("予")}) {
            PgServer::Result result = exec(insert.arg(unit.repeated(size + 1)));
            QCOMPARE(PgServer::sqlState(result.get()), QByteArray("23514")); // check_violation
        }
    }

    void countersNeverRepeat_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("insert"); // %1: a number for a key that must differ
        QTest::newRow("memo_tbl.f_no") << "memo_tbl"
                                       << "f_no"
                                       << "INSERT INTO memo_tbl(f_title) VALUES('memo %1')";
        QTest::newRow("group_mst.gm_no") << "group_mst"
                                         << "gm_no"
                                         << "INSERT INTO group_mst(gm_group) VALUES('group %1')";
        QTest::newRow("group_tbl.g_no") << "group_tbl"
                                        << "g_no"
                                        << "INSERT INTO group_tbl(g_user) VALUES('user %1')";
    }

    void countersNeverRepeat()
    {
        QFETCH(QString, table);
        QFETCH(QString, counter);
        QFETCH(QString, insert);
        int serial = 0;
        const auto add = [&] { QVERIFY(ok(insert.arg(++serial))); };

        add();
        add();
        add();
        QCOMPARE(numbers(table, counter), (QStringList{"1", "2", "3"}));

        // The highest and the lowest go; their numbers are not given again.
        QVERIFY(ok(QStringLiteral("DELETE FROM %1 WHERE %2 IN (1, 3)").arg(table, counter)));
        add();
        QCOMPARE(numbers(table, counter), (QStringList{"2", "4"}));

        // An emptied table goes on counting.
        QVERIFY(ok(QStringLiteral("DELETE FROM %1").arg(table)));
        add();
        QCOMPARE(numbers(table, counter), (QStringList{"5"}));

        // A number given by the program is refused: the server hands them all out.
        PgServer::Result numbered =
            exec(QStringLiteral("INSERT INTO %1(%2) VALUES(100)").arg(table, counter));
        QCOMPARE(PgServer::sqlState(numbered.get()), QByteArray("428C9")); // generated_always
        add();
        QCOMPARE(numbers(table, counter), (QStringList{"5", "6"}));
    }
};

QTEST_GUILESS_MAIN(ServerConstraintsTest)
#include "tst_constraints.moc"
