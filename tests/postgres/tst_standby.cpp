// A team's server with a streaming standby, named standby first in a
// multi-host string that asks for the read-write server: "作成" of a missing
// database creates it on the primary and goes on there, even while the
// standby has not replayed it yet (here: replay paused).

#include "database/ScheduleDatabase.h"
#include "support/PgServer.h"
#include "window/Texts.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <memory>

namespace {

// The suite's script, with a command for the standby.
bool standby(const char *command, QString *output = nullptr)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(qEnvironmentVariable("DRAVOLIN_PGSERVER_SCRIPT"),
                 {QString::fromLatin1(command), qEnvironmentVariable("DRAVOLIN_PGSERVER_STATE")});
    // False when the script cannot be started or still runs after 60 seconds; the exit status and
    // code are then not looked at.
    const bool ran = script.waitForFinished(60000);
    if (output)
        *output = QString::fromLocal8Bit(script.readAll());
    return ran && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

// The value of the first line starting with key and '=' in the state folder's standby.env. An
// unreadable file, an absent key and an empty value all come back as an empty array.
QByteArray standbyFact(const QByteArray &key)
{
    QFile file(qEnvironmentVariable("DRAVOLIN_PGSERVER_STATE") + QStringLiteral("/standby.env"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        // The '=' belongs to the match, so a key that only begins a longer one is passed over.
        // PGSTANDBY_PORT is 14 characters, so its value starts at index 15.
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1);
    }
    return QByteArray();
}

// The superuser's connection to the standby's maintenance database.
PgServer::Connection standbyConnection()
{
    const QByteArray socket = standbyFact("PGSTANDBY_SOCKET");
    const QByteArray port = standbyFact("PGSTANDBY_PORT");
    const char *const keys[] = {"host", "port", "user", "dbname", nullptr};
    const char *const values[] = {socket.constData(), port.constData(),
                                  PgServer::facts().admin.name.constData(), "postgres", nullptr};
    return PgServer::Connection(PQconnectdbParams(keys, values, 0), &PQfinish);
}

} // namespace

class StandbyTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PgServer::Database> m_database; // only for its name
    bool m_started = false;

private slots:
    void initTestCase()
    {
        QVERIFY2(PgServer::facts().ok(), qPrintable(PgServer::facts().error));
        QString output;
        // Kept in the member before the check, since a failing QVERIFY2 returns at once and
        // cleanupTestCase still has to know.
        m_started = standby("standby-start", &output);
        QVERIFY2(m_started, qPrintable(output));
    }

    // Stopped also when a test failed.
    void cleanupTestCase()
    {
        if (m_started)
            standby("standby-stop");
    }

    // Standby first, and no target_session_attrs: libpq stays on the first
    // host that answers, where nothing can be made. Said before trying,
    // with what to add; nothing is made on either server.
    void standbyFirstWithoutSessionAttributes_data()
    {
        QTest::addColumn<bool>("newDatabase");
        QTest::newRow("an existing database") << false;
        QTest::newRow("a new database") << true;
    }

    void standbyFirstWithoutSessionAttributes()
    {
        QFETCH(bool, newDatabase);
        const PgServer::Facts &facts = PgServer::facts();
        const QByteArray socket = standbyFact("PGSTANDBY_SOCKET");
        const QByteArray port = standbyFact("PGSTANDBY_PORT");
        QVERIFY(!port.isEmpty());
        PgServer::Connection onStandby = standbyConnection();
        QCOMPARE(PQstatus(onStandby.get()), CONNECTION_OK);
        // The earlier test may have paused the replay; the existing database
        // must reach the standby.
        PgServer::exec(onStandby.get(), "SELECT pg_wal_replay_resume()");

        const PgServer::Database database;
        QVERIFY2(database.ok(), qPrintable(database.error()));
        const QByteArray name = newDatabase ? database.name() + "_new" : database.name();
        if (!newDatabase)
            QTRY_VERIFY_WITH_TIMEOUT(
                !PgServer::column(onStandby.get(), "SELECT 1 FROM pg_database WHERE datname = $1", {name})
                     .isEmpty(),
                30000);
        const QString connection =
            QStringLiteral("host=%1,%2 port=%3,%4 user=%5 dbname=%6")
                .arg(QString::fromLocal8Bit(socket), QString::fromLocal8Bit(facts.socketFolder),
                     QString::fromLatin1(port), QString::fromLatin1(facts.port),
                     QString::fromUtf8(facts.admin.name), QString::fromUtf8(name));
        const ScheduleDatabase::Result created = ScheduleDatabase::create(connection);
        QCOMPARE(int(created.failure), int(Jet::Failure::Engine));
        QVERIFY(created.cause);
        QVERIFY2(created.cause->sqlstate() == "25T01", qPrintable(created.description()));
        const QString said = Texts::systemFailure(*created.cause);
        QVERIFY2(said.contains(QStringLiteral("target_session_attrs=read-write")), qPrintable(said));
        QCOMPARE(PgServer::databaseExists(database.name() + "_new"), false);
        QCOMPARE(PgServer::scheduleTables(database.name()), QStringList());
    }

    void createdOnThePrimaryWhileTheStandbyLags()
    {
        const PgServer::Facts &facts = PgServer::facts();
        const QByteArray socket = standbyFact("PGSTANDBY_SOCKET");
        const QByteArray port = standbyFact("PGSTANDBY_PORT");
        QVERIFY(!port.isEmpty());

        PgServer::Connection onStandby = standbyConnection();
        QCOMPARE(PQstatus(onStandby.get()), CONNECTION_OK);
        QCOMPARE(PgServer::column(onStandby.get(), "SELECT pg_is_in_recovery()"), QStringList{"t"});
        PgServer::Result paused = PgServer::exec(onStandby.get(), "SELECT pg_wal_replay_pause()");
        QCOMPARE(PQresultStatus(paused.get()), PGRES_TUPLES_OK);

        m_database = std::make_unique<PgServer::Database>();
        QVERIFY2(m_database->ok(), qPrintable(m_database->error()));
        const QByteArray name = m_database->name() + "_new";
        const QString connection =
            QStringLiteral("host=%1,%1 port=%2,%3 user=%4 dbname=%5 target_session_attrs=read-write")
                .arg(QString::fromLatin1(facts.host), QString::fromLatin1(port),
                     QString::fromLatin1(facts.port), QString::fromUtf8(facts.password.name),
                     QString::fromUtf8(name));
        const QByteArray password = facts.password.password;
        const ScheduleDatabase::Result created =
            ScheduleDatabase::create(connection, [&](const Jet::Login &) { return std::optional(password); });

        PgServer::Connection primary = PgServer::connect(facts.admin, "postgres", PgServer::Route::Socket);
        const QStringList there =
            PgServer::column(primary.get(), "SELECT datname FROM pg_database WHERE datname = $1", {name});
        if (!there.isEmpty())
            PgServer::exec(primary.get(), "DROP DATABASE " + name + " WITH (FORCE)");
        QVERIFY2(created.failure == Jet::Failure::None, qPrintable(created.description()));
        QCOMPARE(there, QStringList{QString::fromUtf8(name)});
        // Not yet on the standby: the create did not depend on it.
        QCOMPARE(
            PgServer::column(onStandby.get(), "SELECT datname FROM pg_database WHERE datname = $1", {name}),
            QStringList());
    }
};

QTEST_GUILESS_MAIN(StandbyTest)
#include "tst_standby.moc"
