// "作成" against servers that take their time or say nothing: a listener that
// never answers, a proxy that stops forwarding after the login, another
// session holding a lock the create needs. The window keeps answering a
// later start, its progress box says what is going on, キャンセル ends the
// create at once, and nothing of it is left on the server.

#include "database/ScheduleDatabase.h"
#include "database/engine/PostgresWaits.h"
#include "desktop/SingleInstance.h"
#include "support/PgServer.h"
#include "support/RuntimeFolder.h"
#include "support/SilentPeers.h"
#include "support/WindowFixture.h"
#include "widgets/ProgressBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <future>

using PgServer::Route;
using namespace std::chrono_literals;

namespace {

const QString Connecting = QStringLiteral("サーバーに接続しています…");
const QString MakingTables = QStringLiteral("テーブルを作成しています…");
const QString Failed = QStringLiteral("データベースを作成できませんでした。");

// The bound the user waits at most: for a later start's answer, and from
// キャンセル to the end of the create.

enum class Setting { Listener, ProxyNewDatabase, ProxyExistingDatabase, HeldLock, HeldTemplate };
enum class Closing { Button, Escape, CloseButton };

using PgServer::admin;
using PgServer::databaseExists;
using PgServer::objects;

// Sessions of the database that wait for a lock.
int lockWaits(const QByteArray &database)
{
    PgServer::Connection db = admin();
    return PgServer::column(
               db.get(),
               "SELECT count(*) FROM pg_stat_activity WHERE datname = $1 AND wait_event_type = 'Lock'",
               {database})
        .value(0)
        .toInt();
}

// The progress box, when one is open.
ProgressBox *progressBox()
{
    auto *box = qobject_cast<ProgressBox *>(QApplication::activeModalWidget());
    return box && box->isVisible() ? box : nullptr;
}

// Runs the step every few milliseconds, from the event loop the create
// keeps running, until it returns true.
void whileCreating(std::function<bool()> step)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step] {
        if (step()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

// A later start, on a thread of its own as in a process of its own: how
// long the running copy took to answer its hand-off, or -1 when it did not.
std::future<qint64> laterStart(const QString &folder)
{
    return std::async(std::launch::async, [folder] {
        SingleInstance later(folder);
        if (!later.anotherCopyRuns())
            return qint64(-1);
        QElapsedTimer clock;
        clock.start();
        return later.handOff() ? qint64(-1) : clock.elapsed();
    });
}

} // namespace

Q_DECLARE_METATYPE(Setting)
Q_DECLARE_METATYPE(Closing)

class CreateWaitsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_runtime;
    std::unique_ptr<PgServer::Database> m_database;
    PgServer::Connection m_other{nullptr, &PQfinish}; // another program's session

    QByteArray newName() const { return m_database->name() + "_new"; }

    // A connection string through 127.0.0.1 at the port, as the role that
    // logs in with a password; TLS off, so that the proxy reads the login.
    static QString loopback(const QByteArray &port, const QByteArray &database)
    {
        return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3?sslmode=disable&gssencmode=disable")
            .arg(QString::fromUtf8(PgServer::facts().password.name), QString::fromLatin1(port),
                 QString::fromUtf8(database));
    }

    // Another program's open transaction with a table of the schema's name.
    void holdLock()
    {
        m_other = m_database->connect();
        QVERIFY(PgServer::runAll(m_other.get(), "BEGIN; CREATE TABLE group_tbl (x integer)"));
    }

private slots:
    void initTestCase() { QVERIFY(RuntimeFolder::use(m_runtime)); }

    void init()
    {
        m_database = std::make_unique<PgServer::Database>();
        QVERIFY2(m_database->ok(), qPrintable(m_database->error()));
    }

    void cleanup()
    {
        m_other.reset();
        if (databaseExists(newName()))
            PgServer::runAll(admin().get(), "DROP DATABASE \"" + newName() + "\" WITH (FORCE)");
        m_database.reset();
    }

    void cancel_data()
    {
        QTest::addColumn<Setting>("setting");
        QTest::addColumn<Closing>("closing");
        QTest::addColumn<QString>("stage"); // what the box says while the create waits

        QTest::newRow("a listener that never answers, キャンセル")
            << Setting::Listener << Closing::Button << Connecting;
        QTest::newRow("a listener that never answers, Escape")
            << Setting::Listener << Closing::Escape << Connecting;
        // The database is made, then its connection goes silent: the drop
        // still gets through on the other connection.
        QTest::newRow("silent after the login to a new database")
            << Setting::ProxyNewDatabase << Closing::CloseButton << MakingTables;
        QTest::newRow("silent after the login to an existing database")
            << Setting::ProxyExistingDatabase << Closing::Button << MakingTables;
        QTest::newRow("a lock held by another program")
            << Setting::HeldLock << Closing::Button << MakingTables;
        // Stopped while the server makes the database: nothing of it stays.
        QTest::newRow("the new database's template held by another program")
            << Setting::HeldTemplate << Closing::Button << MakingTables;
    }

    void cancel()
    {
        QFETCH(Setting, setting);
        QFETCH(Closing, closing);
        QFETCH(QString, stage);

        const PgServer::Facts &facts = PgServer::facts();
        SilentPeers::Listener listener;
        std::unique_ptr<SilentPeers::StallingProxy> proxy;
        QString text;
        bool passwordAsked = true;
        QByteArray lockedIn; // where the create waits for another program's lock
        switch (setting) {
        case Setting::Listener:
            QVERIFY(listener.ok());
            text = loopback(listener.portText(), newName());
            passwordAsked = false;
            break;
        case Setting::ProxyNewDatabase:
        case Setting::ProxyExistingDatabase: {
            const QByteArray database = setting == Setting::ProxyNewDatabase ? newName() : m_database->name();
            proxy = std::make_unique<SilentPeers::StallingProxy>(quint16(facts.port.toUInt()), database);
            QVERIFY(proxy->ok());
            text = loopback(proxy->portText(), database);
            break;
        }
        case Setting::HeldLock:
            holdLock();
            text = PgServer::uri(facts.admin, m_database->name(), Route::Socket);
            passwordAsked = false;
            lockedIn = m_database->name();
            break;
        case Setting::HeldTemplate:
            // What CREATE DATABASE copies from, locked against it.
            m_other = admin();
            QVERIFY(PgServer::runAll(m_other.get(), "BEGIN; COMMENT ON DATABASE template0 IS 'held'"));
            text = PgServer::uri(facts.admin, newName(), Route::Socket);
            passwordAsked = false;
            lockedIn = "postgres";
            break;
        }
        const QStringList before = objects(m_database->name());

        WindowFixture fixture;
        frmConfig &window = fixture.load();
        if (passwordAsked)
            PasswordPrompt::Seam::queue(QString::fromUtf8(facts.password.password));
        window.Text1[EnvSettings::DBPath]->setText(text);

        enum class Step { Box, HandOff, Cancel, Ending };
        Step step = Step::Box;
        QString shownStage;
        bool reached = false; // the create waited where the row says
        std::future<qint64> handOff;
        qint64 answeredInMs = -1;
        bool answeredWhileWaiting = false;
        bool enterPressedNothing = false;
        QElapsedTimer sinceCancel;
        QElapsedTimer clock;
        clock.start();
        whileCreating([&] {
            ProgressBox *box = progressBox();
            // The box, and the create at the point the row is about.
            const auto waiting = [&] {
                return box && box->text() == stage && (lockedIn.isEmpty() || lockWaits(lockedIn) > 0) &&
                       (!proxy || proxy->stalled() > 0);
            };
            if (step == Step::Box) {
                const bool there = waiting();
                if (!there && clock.elapsed() < 20000)
                    return false;
                reached = there;
                shownStage = box ? box->text() : QString();
                handOff = laterStart(fixture.folder());
                step = Step::HandOff;
                return false;
            }
            if (step == Step::HandOff) {
                if (handOff.wait_for(0s) != std::future_status::ready)
                    return false;
                answeredInMs = handOff.get();
                answeredWhileWaiting = waiting();
                if (box) {
                    QTest::keyClick(box, Qt::Key_Return);
                    enterPressedNothing = progressBox() == box && box->text() == stage;
                }
                step = Step::Cancel;
                return false;
            }
            if (step == Step::Cancel) {
                if (!box)
                    return clock.elapsed() > 30000;
                sinceCancel.start();
                switch (closing) {
                case Closing::Button:
                    QTest::mouseClick(box->cancelButton(), Qt::LeftButton);
                    break;
                case Closing::Escape:
                    QTest::keyClick(box, Qt::Key_Escape);
                    break;
                case Closing::CloseButton:
                    box->close();
                    break;
                }
                step = Step::Ending;
            }
            return true;
        });
        QTest::mouseClick(window.Command1[3], Qt::LeftButton);

        QCOMPARE(shownStage, stage);
        QVERIFY(reached);
        // A later start is answered while the create waits: the answer is
        // there while the box still shows the stage and the create is still
        // held where the row holds it. The box takes no Enter.
        QVERIFY(answeredInMs >= 0);
        QVERIFY(answeredWhileWaiting);
        QVERIFY(enterPressedNothing);
        // The create ends on the cancel, with nothing to tell (the box seam
        // would have failed on a message). Without the cancel it would wait
        // for ever (the silent listener and proxy) or until the lock's bound
        // (LockLimitMs, counted from before the cancel): an end within half
        // of that bound is the cancel's on any machine.
        QCOMPARE(step, Step::Ending);
        QVERIFY2(sinceCancel.elapsed() < Jet::PostgresWaits::LockLimitMs / 2,
                 qPrintable(QString::number(sinceCancel.elapsed())));
        QCOMPARE(PasswordPrompt::Seam::takeShown().size(), passwordAsked ? 1 : 0);
        QCOMPARE(MessageBox::Seam::takeShown(), QStringList());
        QVERIFY(!progressBox());

        // Nothing of the create is left: no database, no tables, no open
        // transaction in the way of the other program.
        if (m_other) {
            QVERIFY(PgServer::runAll(m_other.get(), "ROLLBACK"));
            m_other.reset();
        }
        QCOMPARE(objects(m_database->name()), before);
        QVERIFY(!databaseExists(newName()));
    }

    // Without a cancel, a held lock ends the create by the lock's bound, or
    // by the other program's tables once it commits them: in words.
    void heldLock_data()
    {
        QTest::addColumn<bool>("otherCommits");
        QTest::addColumn<QString>("message");
        QTest::newRow("held until the bound") << false
                                              << Failed + "\nほかのプログラムがこのデータベースを変更中のため"
                                                          "、その処理が終わるのを待ちきれませんでした。 (";
        QTest::newRow("the other program commits first")
            << true
            << QStringLiteral("指定したデータベース「%db」にはテーブル group_tbl がすでに存在します。\n"
                              "データベースは変更していません。");
    }

    void heldLock()
    {
        QFETCH(bool, otherCommits);
        QFETCH(QString, message);
        holdLock();
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        window.Text1[EnvSettings::DBPath]->setText(
            PgServer::uri(PgServer::facts().admin, m_database->name(), Route::Socket));
        bool committed = false;
        QElapsedTimer clock;
        clock.start();
        whileCreating([&] {
            if (!otherCommits)
                return true;
            const bool waiting = lockWaits(m_database->name()) > 0;
            if (!waiting && clock.elapsed() < 20000)
                return false;
            // Committed while the create waits for it, not before.
            committed = waiting && PgServer::runAll(m_other.get(), "COMMIT");
            return true;
        });
        MessageBox::Seam::expect();
        QTest::mouseClick(window.Command1[3], Qt::LeftButton);

        QCOMPARE(committed, otherCommits);
        const QStringList shown = MessageBox::Seam::takeShown();
        QCOMPARE(shown.size(), 1);
        const QString expected =
            QString(message).replace(QStringLiteral("%db"), QString::fromUtf8(m_database->name()));
        QVERIFY2(otherCommits ? shown[0] == expected : shown[0].startsWith(expected), qPrintable(shown[0]));
        QVERIFY2(!shown[0].contains(u"pg_type"), qPrintable(shown[0]));
        // Only the other program's table, committed or rolled back.
        m_other.reset();
        QCOMPARE(PgServer::scheduleTables(m_database->name()),
                 otherCommits ? QStringList{QStringLiteral("group_tbl")} : QStringList());
    }

    // The bounds themselves, on the create alone: the whole create's time,
    // and a host that says nothing left for the next one of the list.
    void bounds_data()
    {
        QTest::addColumn<Setting>("setting");
        QTest::newRow("a listener that never answers") << Setting::Listener;
        QTest::newRow("silent after the login to a new database") << Setting::ProxyNewDatabase;
    }

    void bounds()
    {
        QFETCH(Setting, setting);
        const PgServer::Facts &facts = PgServer::facts();
        SilentPeers::Listener listener;
        SilentPeers::StallingProxy proxy(quint16(facts.port.toUInt()), newName());
        QVERIFY(listener.ok() && proxy.ok());
        const QString text =
            loopback(setting == Setting::Listener ? listener.portText() : proxy.portText(), newName());
        Jet::ServerAttempt attempt;
        attempt.setTotalLimit(2s);
        QList<Jet::ServerAttempt::Stage> stages;
        attempt.stageChanged = [&](Jet::ServerAttempt::Stage stage) { stages << stage; };
        const QByteArray password = facts.password.password;
        const ScheduleDatabase::Result result = ScheduleDatabase::create(
            text, [&](const Jet::Login &) { return std::optional(password); }, &attempt);

        QCOMPARE(int(result.failure),
                 int(setting == Setting::Listener ? Jet::Failure::CannotConnect : Jet::Failure::Engine));
        QVERIFY(result.cause);
        QCOMPARE(result.cause->sqlstate(), QByteArray("08T02"));
        QCOMPARE(stages.size(), setting == Setting::Listener ? 1 : 2);
        QVERIFY(!databaseExists(newName()));
    }

    void silentHostLeftForTheNext()
    {
        const PgServer::Facts &facts = PgServer::facts();
        SilentPeers::Listener listener;
        QVERIFY(listener.ok());
        const QString text =
            QStringLiteral("host=127.0.0.1,%1 port=%2,%3 user=%4 dbname=%5 connect_timeout=2 "
                           "sslmode=disable")
                .arg(QString::fromLocal8Bit(facts.socketFolder), QString::fromLatin1(listener.portText()),
                     QString::fromLatin1(facts.port), QString::fromUtf8(facts.admin.name),
                     QString::fromUtf8(m_database->name()));
        const ScheduleDatabase::Result result = ScheduleDatabase::create(text);
        QVERIFY2(result.failure == Jet::Failure::None, qPrintable(result.description()));
        QCOMPARE(PgServer::scheduleTables(m_database->name()), PgServer::scheduleTableNames());
    }
};

QTEST_MAIN(CreateWaitsTest)
#include "tst_createwaits.moc"
