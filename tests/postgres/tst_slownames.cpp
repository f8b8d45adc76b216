// A host list of names the resolver takes its time over (a name server that
// never answers, three seconds a name): the whole create's bound and
// キャンセル hold however many names there are, and a name that does resolve
// among them is still reached, by its name.

#include "database/ScheduleDatabase.h"
#include "support/PgServer.h"
#include "support/RuntimeFolder.h"
#include "support/WindowFixture.h"
#include "widgets/ProgressBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// The address private-resolver.sh names as the only name server.
constexpr char NameServer[] = "127.0.0.153";

// Names of a domain kept for tests: nothing answers for them here.
QString slowNames(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QStringLiteral("n%1.dravolin.test").arg(i);
    return names.join(u',');
}

} // namespace

class SlowNamesTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_runtime;
    int m_nameServer = -1; // takes the queries and never answers
    std::unique_ptr<PgServer::Database> m_database;

    QByteArray newName() const { return m_database->name() + "_new"; }

    QString keywords(const QString &hosts, const QByteArray &role, const QByteArray &database) const
    {
        return QStringLiteral("host=%1 port=%2 user=%3 dbname=%4 sslmode=disable")
            .arg(hosts, QString::fromLatin1(PgServer::facts().port), QString::fromUtf8(role),
                 QString::fromUtf8(database));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(RuntimeFolder::use(m_runtime));
        QFile conf(QStringLiteral("/etc/resolv.conf"));
        if (!conf.open(QIODevice::ReadOnly) || !conf.readAll().contains(NameServer))
            QSKIP("no name server of the test's own: needs root and unshare (private-resolver.sh)");
        m_nameServer = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(53);
        ::inet_pton(AF_INET, NameServer, &address.sin_addr);
        QVERIFY2(m_nameServer != -1 &&
                     ::bind(m_nameServer, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0,
                 "cannot listen at the name server's address");
    }

    void cleanupTestCase()
    {
        if (m_nameServer != -1)
            ::close(m_nameServer);
    }

    void init()
    {
        m_database = std::make_unique<PgServer::Database>();
        QVERIFY2(m_database->ok(), qPrintable(m_database->error()));
    }

    void cleanup()
    {
        if (PgServer::databaseExists(newName()))
            PgServer::runAll(PgServer::admin().get(), "DROP DATABASE \"" + newName() + "\" WITH (FORCE)");
        m_database.reset();
    }

    // The bound on the whole create ends it while the names are still
    // being looked up, as it ends any other wait.
    void wholeBoundHolds()
    {
        Jet::ServerAttempt attempt;
        attempt.setTotalLimit(1s);
        QElapsedTimer clock;
        clock.start();
        const ScheduleDatabase::Result result = ScheduleDatabase::create(
            keywords(slowNames(30), PgServer::facts().admin.name, newName()), {}, &attempt);
        const qint64 took = clock.elapsed();

        QCOMPARE(int(result.failure), int(Jet::Failure::CannotConnect));
        QVERIFY(result.cause);
        QCOMPARE(result.cause->sqlstate(), QByteArray("08T02"));
        // The bound, and a little for the create to wind up.
        QVERIFY2(took < 2500, qPrintable(QString::number(took)));
        QVERIFY(!PgServer::databaseExists(newName()));
    }

    // キャンセル ends the create while the names are looked up, as soon as
    // it ends any other wait, and nothing is told.
    void cancelHolds()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        window.Text1[EnvSettings::DBPath]->setText(
            keywords(slowNames(150), PgServer::facts().admin.name, newName()));
        QElapsedTimer sinceCancel;
        bool cancelled = false;
        auto *timer = new QTimer(&window);
        timer->setInterval(20);
        connect(timer, &QTimer::timeout, timer, [&] {
            auto *box = qobject_cast<ProgressBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || cancelled)
                return;
            cancelled = true;
            sinceCancel.start();
            QTest::mouseClick(box->cancelButton(), Qt::LeftButton);
        });
        timer->start();
        QTest::mouseClick(window.Command1[3], Qt::LeftButton);
        timer->stop();

        QVERIFY(cancelled);
        QVERIFY2(sinceCancel.elapsed() < 1000, qPrintable(QString::number(sinceCancel.elapsed())));
        QCOMPARE(MessageBox::Seam::takeShown(), QStringList());
        QVERIFY(!PgServer::databaseExists(newName()));
    }

    // A name that resolves, after one that does not: reached by its name
    // (the password box says which host), the database made there.
    void resolvedNameReached()
    {
        const PgServer::Facts &facts = PgServer::facts();
        QStringList asked;
        const ScheduleDatabase::Result result = ScheduleDatabase::create(
            keywords(QStringLiteral("n1.dravolin.test,localhost"), facts.password.name, newName()),
            [&](const Jet::Login &login) {
                asked << login.host;
                return std::optional(facts.password.password);
            });

        QVERIFY2(result.failure == Jet::Failure::None, qPrintable(result.description()));
        QCOMPARE(asked, QStringList{QStringLiteral("localhost")});
        QCOMPARE(PgServer::scheduleTables(newName()), PgServer::scheduleTableNames());
    }
};

QTEST_MAIN(SlowNamesTest)
#include "tst_slownames.moc"
