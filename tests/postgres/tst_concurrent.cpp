// "作成" of a new database on the server while something else happens at
// the same moment: another create of the same name, the connection that
// made the database cut off before it could drop it again, the program
// killed while the database was being made. What the user reads, and that a
// later "作成" on the same text takes the empty database that is left.
//
// The moments are made, not waited for: the suite's superuser holds a lock
// on the list of databases, so that every CREATE DATABASE waits at a known
// point until the test lets it go on.

#include "database/ScheduleDatabase.h"
#include "database/engine/ConnectionString.h"
#include "support/PgServer.h"
#include "support/WindowFixture.h"
#include "widgets/ProgressBox.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using PgServer::admin;
using PgServer::databaseExists;
using PgServer::objects;
using PgServer::scheduleTables;

namespace {

const QString Created = QStringLiteral("データベースを作成しました。");
const QString Failed = QStringLiteral("データベースを作成できませんでした。");
const QStringList Tables = PgServer::scheduleTableNames();

// Long enough for a loaded machine; a wait that ends here is the fault.
constexpr int PatienceMs = 60000;

QByteArray quotedName(const QByteArray &name)
{
    return '"' + QByteArray(name).replace('"', "\"\"") + '"';
}

// Waits, off the window's thread, until the condition holds; false when it
// never did.
bool waitUntil(const std::function<bool()> &condition)
{
    const QDeadlineTimer deadline(PatienceMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

// The server processes running CREATE DATABASE of that name that wait for
// the lock.
QStringList creatorsWaiting(PGconn *db, const QByteArray &name)
{
    return PgServer::column(db,
                            "SELECT pid FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
                            "AND query LIKE 'CREATE DATABASE %' AND strpos(query, $1) > 0",
                            {quotedName(name)});
}

// The list of databases locked against new entries: every CREATE DATABASE
// waits until release().
class DatabasesLocked
{
public:
    bool hold()
    {
        return PQstatus(m_db.get()) == CONNECTION_OK &&
               PgServer::runAll(m_db.get(), "BEGIN; LOCK TABLE pg_catalog.pg_database IN SHARE MODE");
    }
    void release() { PgServer::runAll(m_db.get(), "ROLLBACK"); }

private:
    PgServer::Connection m_db = admin();
};

// Presses キャンセル in the progress box of the create that runs, from off
// the window's thread; false when no box came.
bool pressCancel()
{
    return waitUntil([] {
        bool pressed = false;
        QMetaObject::invokeMethod(
            qApp,
            [&pressed] {
                auto *box = qobject_cast<ProgressBox *>(QApplication::activeModalWidget());
                if (box && box->isVisible()) {
                    box->cancelButton()->click();
                    pressed = true;
                }
            },
            Qt::BlockingQueuedConnection);
        return pressed;
    });
}

} // namespace

class ConcurrentCreateTest : public QObject
{
    Q_OBJECT

    QByteArray m_name; // the new database of the test
    QTemporaryDir m_folder;

    QString uri(const QString &host) const
    {
        const PgServer::Facts &facts = PgServer::facts();
        return QStringLiteral("postgresql://%1@%2:%3/%4")
            .arg(QString::fromUtf8(facts.admin.name), host, QString::fromLatin1(facts.port),
                 QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(m_name))));
    }
    QString socketUri() const
    {
        return uri(QString::fromLatin1(
            QUrl::toPercentEncoding(QString::fromLocal8Bit(PgServer::facts().socketFolder))));
    }

    // "作成" in the window with the text, and the boxes it showed.
    static void create(frmConfig &window, const QString &text, QStringList &shown)
    {
        MessageBox::Seam::expect();
        window.Text1[EnvSettings::DBPath]->setText(text);
        QTest::mouseClick(window.Command1[3], Qt::LeftButton);
        shown.clear();
        QTRY_VERIFY_WITH_TIMEOUT(!(shown += MessageBox::Seam::takeShown()).isEmpty(), PatienceMs);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(PgServer::facts().ok(), qPrintable(PgServer::facts().error));
        // libpq is opened once, here, before any create runs beside another.
        QVERIFY(!ConnectionString::read(QStringLiteral("dbname=x")).failure);
    }

    void init()
    {
        static int counter = 0;
        m_name = "dravolin_concurrent_" + QByteArray::number(QCoreApplication::applicationPid()) + '_' +
                 QByteArray::number(++counter) + " \"新\"";
    }

    void cleanup()
    {
        PgServer::Connection db = admin();
        PgServer::runAll(db.get(), "DROP DATABASE IF EXISTS " + quotedName(m_name) + " WITH (FORCE)");
    }

    // Two editors press "作成" for the same new database at once: one makes
    // it, the other is told that it is there, whichever of the two wins.
    void twoAtOnce()
    {
        DatabasesLocked locked;
        QVERIFY(locked.hold());
        const QString text = socketUri();

        ScheduleDatabase::Result other;
        std::thread otherEditor([&] { other = ScheduleDatabase::create(text); });
        bool bothWaited = false;
        std::thread letGo([&] {
            PgServer::Connection db = admin();
            bothWaited = waitUntil([&] { return creatorsWaiting(db.get(), m_name).size() == 2; });
            locked.release();
        });

        WindowFixture fixture;
        QStringList shown;
        create(fixture.load(), text, shown);
        letGo.join();
        otherEditor.join();
        QVERIFY(bothWaited);

        const QString appeared = QStringLiteral("指定したデータベース「%1」はすでに存在します。"
                                                "ほかのプログラムが同時に作成しました。\n"
                                                "データベースは変更していません。")
                                     .arg(QString::fromUtf8(m_name));
        const bool otherMadeIt = other.failure == Jet::Failure::None;
        QCOMPARE(shown, QStringList{otherMadeIt ? appeared : Created});
        if (!otherMadeIt) {
            QCOMPARE(other.failure, Jet::Failure::AlreadyExists);
            QCOMPARE(other.database, QString::fromUtf8(m_name));
            QCOMPARE(other.tables, QStringList());
        }
        QCOMPARE(scheduleTables(m_name), Tables);
    }

    // The database is made, then the connection that made it is cut off
    // and the connection to the new database fails: nothing can drop it.
    // The user reads that it is there and what to do; the next "作成"
    // takes it.
    void cutOffAfterMaking_data()
    {
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QString>("firstLine");
        // The connection to the new database ends and the create fails on
        // its own, or the user cancels it while that connection hangs: the
        // database is left either way, and the user reads so.
        QTest::newRow("the create fails") << false << Failed;
        QTest::newRow("the user cancels") << true << QStringLiteral("作成を取り消しました。");
    }

    void cutOffAfterMaking()
    {
        QFETCH(bool, cancelled);
        QFETCH(QString, firstLine);

        // The server's socket under a folder of the test's own, so that the
        // connection after the database is made can be led elsewhere.
        const QByteArray socketName = ".s.PGSQL." + PgServer::facts().port;
        const QByteArray serverSocket = PgServer::facts().socketFolder + '/' + socketName;
        const QByteArray ownSocket = QFile::encodeName(m_folder.path()) + '/' + socketName;
        // The folder is the test's: a row before may have left its link.
        QFile::remove(QFile::decodeName(ownSocket));
        QVERIFY(QFile::link(QFile::decodeName(serverSocket), QFile::decodeName(ownSocket)));
        const QString text = uri(QString::fromLatin1(QUrl::toPercentEncoding(m_folder.path())));

        DatabasesLocked locked;
        QVERIFY(locked.hold());
        QString failedStep;
        std::thread cutOff([&] {
            PgServer::Connection db = admin();
            QStringList creator;
            if (!waitUntil([&] { return !(creator = creatorsWaiting(db.get(), m_name)).isEmpty(); })) {
                failedStep = QStringLiteral("the create never came to CREATE DATABASE");
                locked.release();
                return;
            }
            // In the socket's place a listener that takes connections and
            // never answers, until it is closed.
            ::unlink(ownSocket.constData());
            const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            qstrncpy(address.sun_path, ownSocket.constData(), sizeof address.sun_path);
            if (::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
                ::listen(listener, 4) != 0)
                failedStep = QStringLiteral("no listener: %1").arg(qt_error_string(errno));
            locked.release();
            pollfd waiting{listener, POLLIN, 0};
            if (failedStep.isEmpty() && ::poll(&waiting, 1, PatienceMs) != 1)
                failedStep = QStringLiteral("the create never connected to the new database");
            const int connection = ::accept(listener, nullptr, nullptr);
            // Now the connection that made the database goes, and with it
            // the way to drop it.
            PgServer::column(db.get(), "SELECT pg_terminate_backend($1::integer)",
                             {creator.value(0).toLatin1()});
            if (!waitUntil([&] {
                    return PgServer::column(db.get(), "SELECT 1 FROM pg_stat_activity WHERE pid = $1",
                                            {creator.value(0).toLatin1()})
                        .isEmpty();
                }))
                failedStep = QStringLiteral("the connection that made the database was not ended");
            // キャンセル while the new database's connection still hangs.
            if (cancelled && failedStep.isEmpty() && !pressCancel())
                failedStep = QStringLiteral("no progress box to cancel");
            ::close(connection);
            ::close(listener);
            ::unlink(ownSocket.constData());
        });

        WindowFixture fixture;
        frmConfig &window = fixture.load();
        QStringList shown;
        create(window, text, shown);
        cutOff.join();
        QVERIFY2(failedStep.isEmpty(), qPrintable(failedStep));

        const QString name = QString::fromUtf8(m_name);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].section(u'\n', 0, 0), firstLine);
        const QString remains =
            QStringLiteral(
                "この作成で作ったデータベース「%1」は削除できなかったため、空のまま残っています。\n"
                "もう一度「作成」を押すと、このデータベースにテーブルを作成します。"
                "不要なら、DROP DATABASE \"%2\"; で削除してください。")
                .arg(name, QString(name).replace(u'"', QStringLiteral("\"\"")));
        QVERIFY2(shown[0].endsWith(u'\n' + remains), qPrintable(shown[0]));
        QVERIFY(databaseExists(m_name));
        QCOMPARE(objects(m_name), QStringList());

        // The same text, with the server back in its place.
        QVERIFY(QFile::link(QFile::decodeName(serverSocket), QFile::decodeName(ownSocket)));
        create(window, text, shown);
        QCOMPARE(shown, QStringList{Created});
        QCOMPARE(scheduleTables(m_name), Tables);
    }

    // The program is killed while the server makes the database: the server
    // finishes it all the same, and nobody is left to drop it. The next
    // "作成" on the same text takes the empty database.
    void killedWhileMaking()
    {
        DatabasesLocked locked;
        QVERIFY(locked.hold());
        const QString text = socketUri();
        QProcess creator;
        creator.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--create-only"), text});
        QVERIFY2(creator.waitForStarted(), qPrintable(creator.errorString()));
        PgServer::Connection db = admin();
        QStringList waiting;
        const bool reached =
            waitUntil([&] { return !(waiting = creatorsWaiting(db.get(), m_name)).isEmpty(); });
        creator.kill();
        creator.waitForFinished();
        locked.release();
        QVERIFY(reached);
        QVERIFY(waitUntil([&] {
            return PgServer::column(db.get(), "SELECT 1 FROM pg_stat_activity WHERE pid = $1",
                                    {waiting.value(0).toLatin1()})
                .isEmpty();
        }));
        QVERIFY(databaseExists(m_name));
        QCOMPARE(objects(m_name), QStringList());

        WindowFixture fixture;
        QStringList shown;
        create(fixture.load(), text, shown);
        QCOMPARE(shown, QStringList{Created});
        QCOMPARE(scheduleTables(m_name), Tables);
    }
};

int main(int argc, char **argv)
{
    // The create that killedWhileMaking() kills, as a program of its own.
    if (argc == 3 && qstrcmp(argv[1], "--create-only") == 0) {
        QCoreApplication app(argc, argv);
        return int(ScheduleDatabase::create(QString::fromUtf8(argv[2])).failure);
    }
    QApplication app(argc, argv);
    ConcurrentCreateTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_concurrent.moc"
