// dravolin-config --copy-database against a server that goes silent in the
// middle of the copy (a proxy that stops forwarding once the copy's data
// flows): the command never waits without end. Asked to stop (Ctrl+C,
// SIGTERM) it cancels on the server, rolls back and drops the database it
// made, and says so; left alone it gives up once the server has taken
// nothing for a while. Either way no session of it stays on the server.

#include "database/ScheduleCopy.h"
#include "database/ScheduleDatabase.h"
#include "support/PgServer.h"
#include "support/SqliteFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A TCP proxy on the loopback address in front of the server's socket. A
// connection that has sent more than `stallAfter` bytes to the server is
// forwarded no further, either way, though it stays open: the server goes
// silent for the client, and the client for the server.
class StallingProxy
{
public:
    explicit StallingProxy(qint64 stallAfter) : m_stallAfter(stallAfter)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            ::listen(m_listener, 16) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_threads.emplace_back([this] { accept(); });
    }
    ~StallingProxy()
    {
        m_stop = true;
        for (std::thread &thread : m_threads)
            thread.join();
        ::close(m_listener);
    }

    int port() const { return m_port; }
    bool stalled() const { return m_stalled; }

private:
    void accept()
    {
        while (!m_stop) {
            pollfd listening{m_listener, POLLIN, 0};
            if (::poll(&listening, 1, 100) <= 0)
                continue;
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un path{};
            path.sun_family = AF_UNIX;
            const QByteArray socketPath =
                PgServer::facts().socketFolder + "/.s.PGSQL." + PgServer::facts().port;
            qstrncpy(path.sun_path, socketPath.constData(), sizeof path.sun_path);
            if (::connect(server, reinterpret_cast<sockaddr *>(&path), sizeof path) != 0) {
                ::close(client);
                ::close(server);
                continue;
            }
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_threads.emplace_back([this, client, server] { forward(client, server); });
        }
    }

    void forward(int client, int server)
    {
        qint64 sent = 0;
        char buffer[65536];
        while (!m_stop) {
            if (sent > m_stallAfter) {
                m_stalled = true;
                QThread::msleep(100);
                continue;
            }
            pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            if (::poll(ends, 2, 100) <= 0)
                continue;
            bool closed = false;
            for (int i = 0; i < 2; ++i) {
                if (!(ends[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t got = ::read(ends[i].fd, buffer, sizeof buffer);
                if (got <= 0) {
                    closed = true;
                    break;
                }
                const int to = i == 0 ? server : client;
                for (ssize_t done = 0; done < got;) {
                    const ssize_t wrote = ::write(to, buffer + done, size_t(got - done));
                    if (wrote <= 0) {
                        closed = true;
                        break;
                    }
                    done += wrote;
                }
                if (i == 0)
                    sent += got;
            }
            if (closed)
                break;
        }
        ::close(client);
        ::close(server);
    }

    qint64 m_stallAfter;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_stalled{false};
    std::mutex m_mutex;
    std::vector<std::thread> m_threads;
};

} // namespace

class CopyHangTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(PgServer::facts().ok());
        // Rows of long memos: far more than every buffer between the
        // command and the server holds.
        QCOMPARE(int(ScheduleDatabase::create(file()).failure), int(Jet::Failure::None));
        SqliteFile schedule(file());
        QString error;
        QVERIFY2(
            schedule.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                         "WHERE i < 300) INSERT INTO memo_tbl(f_title, f_memo) "
                                         "SELECT 'memo ' || i, replace(hex(zeroblob(50000)), '0', '長') "
                                         "FROM n"),
                          &error) == SQLITE_OK,
            qPrintable(error));
    }

    void silentServer_data()
    {
        QTest::addColumn<int>("signal"); // 0: none, the command gives up by itself
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("message");

        QTest::newRow("Ctrl+C") << int(SIGINT) << 128 + SIGINT << QStringList{"中断しました", "削除しました"};
        QTest::newRow("SIGTERM") << int(SIGTERM) << 128 + SIGTERM
                                 << QStringList{"中断しました", "削除しました"};
        QTest::newRow("no signal") << 0 << 1 << QStringList{"コピーできませんでした", "変更していません"};
    }

    void silentServer()
    {
        QFETCH(int, signal);
        QFETCH(int, status);
        QFETCH(QStringList, message);

        StallingProxy proxy(1 << 20);
        QVERIFY(proxy.port() > 0);
        const PgServer::Database scratch; // for a name of the test's own
        QVERIFY2(scratch.ok(), qPrintable(scratch.error()));
        const QByteArray name = scratch.name() + "_copy";
        const auto dropped = qScopeGuard([&] {
            PgServer::Connection db = PgServer::admin();
            PgServer::runAll(db.get(), "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
        });
        const QString connection =
            QStringLiteral("postgresql://%1@127.0.0.1:%2/%3?sslmode=disable&application_name=%3")
                .arg(QString::fromUtf8(PgServer::facts().admin.name))
                .arg(proxy.port())
                .arg(QString::fromUtf8(name));

        QProcess program;
        QElapsedTimer took;
        took.start();
        program.start(QStringLiteral(DRAVOLIN_CONFIG_BINARY), {"--copy-database", file(), connection});
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(proxy.stalled(), 60000);
        if (signal) {
            // Let the command reach the wait that has no end today.
            QTest::qWait(1000);
            QVERIFY(PgServer::databaseExists(name));
            ::kill(pid_t(program.processId()), signal);
        }
        // A signal ends it at once; left alone, within the copy's limit on
        // a wait that makes no progress and the drop after it.
        QVERIFY2(program.waitForFinished(signal ? 20000 : 90000), "the copy hangs");
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == status, qPrintable(err));
        for (const QString &part : message)
            QVERIFY2(err.contains(part), qPrintable(err));
        if (!signal)
            QVERIFY2(took.elapsed() >= ScheduleCopy::ProgressLimit.count(), qPrintable(err));
        QVERIFY(!PgServer::databaseExists(name));
        PgServer::Connection admin = PgServer::admin();
        QCOMPARE(PgServer::column(admin.get(),
                                  "SELECT pid::text FROM pg_stat_activity WHERE application_name = $1",
                                  {name}),
                 QStringList());
    }

private:
    QString file() const { return m_dir.filePath(QStringLiteral("schedule.mdb")); }
};

QTEST_GUILESS_MAIN(CopyHangTest)
#include "tst_copyhang.moc"
