// "作成" with a connection string in the path box, against the suite's server:
// what the user is told, what is asked, and what the server holds after.

#include "support/Files.h"
#include "support/PgServer.h"
#include "support/SilentPeers.h"
#include "support/WindowFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using PgServer::Route;

namespace {

enum class Prompt { None, Right, Wrong, Cancel };

const QString Created = QStringLiteral("データベースを作成しました。");
const QString Failed = QStringLiteral("データベースを作成できませんでした。");
const QString NoDatabase = QStringLiteral("接続文字列にデータベース名がありません。\n"
                                          "postgresql://ユーザー名@ホスト名/データベース名 のように、"
                                          "作成するデータベースの名前も指定してください。");
const QString PasswordInText =
    QStringLiteral("接続文字列にパスワードが含まれています。パスワードは env.ini に保存しません。\n"
                   "パスワードは ~/.pgpass かサービスファイル（~/.pg_service.conf）に書き、"
                   "接続文字列からは削除してください。\nどこにもなければ、接続するときに入力を求めます。\n\n"
                   "データベースは作成していません。");

using PgServer::admin;
using PgServer::databaseExists;
using PgServer::objects;
using PgServer::scheduleTables;

const QStringList Tables = PgServer::scheduleTableNames();

// A FIFO nobody writes, watched: should anybody open it to read (libpq
// would, and then wait for ever), it is opened for writing and closed
// again, so that the reader gets an end of file instead of hanging the
// test, and the open is counted.
class WatchedFifo
{
public:
    explicit WatchedFifo(const QString &path) : m_path(QFile::encodeName(path))
    {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        if (m_made)
            m_thread = std::thread([this] { watch(); });
    }
    ~WatchedFifo()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    bool made() const { return m_made; }
    int opened() const { return m_opened.load(); }

private:
    void watch()
    {
        while (!m_stop) {
            // Succeeds only while a reader has it open.
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ++m_opened;
                ::close(fd);
            }
            ::usleep(20000);
        }
    }
    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_opened{0};
    std::thread m_thread;
};

// Sets an environment variable for one test (unsets it without a value),
// and puts it back.
class ScopedVariable
{
public:
    ScopedVariable(const QByteArray &name, const std::optional<QByteArray> &value)
        : m_name(name), m_before(qgetenv(name.constData())),
          m_was(qEnvironmentVariableIsSet(name.constData()))
    {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
    ~ScopedVariable()
    {
        if (m_was)
            qputenv(m_name.constData(), m_before);
        else
            qunsetenv(m_name.constData());
    }

private:
    QByteArray m_name;
    QByteArray m_before;
    bool m_was = false;
};

} // namespace

Q_DECLARE_METATYPE(Prompt)

class ServerDatabaseFileTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PgServer::Database> m_database;
    QTemporaryDir m_nowhere; // a folder where no server has its socket
    QByteArray m_role;       // a role of the test's own, when it made one

    // A name that is no plain identifier: it reaches SQL only quoted.
    QByteArray newName() const { return m_database->name() + "_予定 \"new\""; }

    // The row's text with the suite's server, roles and the test's database
    // put in.
    QString expand(QString text) const
    {
        const PgServer::Facts &facts = PgServer::facts();
        const auto encoded = [](const QByteArray &folder) {
            return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLocal8Bit(folder)));
        };
        const std::pair<const char *, QString> values[] = {
            {"%socket", encoded(facts.socketFolder)},
            {"%nowhere", encoded(m_nowhere.path().toLocal8Bit())},
            {"%host", QString::fromLatin1(facts.host)},
            {"%port", QString::fromLatin1(facts.port)},
            {"%new", QString::fromUtf8(newName())},
            {"%encodedNew", QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(newName())))},
            {"%db", QString::fromUtf8(m_database->name())},
            {"%admin", QString::fromUtf8(facts.admin.name)},
            {"%password", QString::fromUtf8(facts.password.name)},
            {"%secret", QString::fromUtf8(facts.password.password)},
            {"%nocreate", QString::fromUtf8(facts.noCreate.name)},
            {"%role", QString::fromUtf8(m_role)},
            {"%otherRoot", encoded(QFile::encodeName(facts.tlsOtherRoot))},
            {"%root", encoded(QFile::encodeName(facts.tlsRoot))},
        };
        for (const auto &[placeholder, value] : values)
            text.replace(QLatin1String(placeholder), value);
        return text;
    }

private slots:
    void init()
    {
        m_database = std::make_unique<PgServer::Database>();
        QVERIFY2(m_database->ok(), qPrintable(m_database->error()));
    }

    void cleanup()
    {
        PgServer::Connection db = admin();
        if (databaseExists(newName()))
            PgServer::runAll(db.get(),
                             "DROP DATABASE \"" + newName().replace('"', "\"\"") + "\" WITH (FORCE)");
        if (!m_role.isEmpty())
            PgServer::runAll(db.get(), "DROP ROLE " + m_role);
        m_role.clear();
        m_database.reset();
    }

    void create_data()
    {
        QTest::addColumn<QString>("text");     // the path box
        QTest::addColumn<QByteArray>("setup"); // run in the test's database first
        QTest::addColumn<bool>("ownRole");     // %role: a role whose search_path finds no schema
        QTest::addColumn<Prompt>("prompt");    // the answer to the password box, if one is shown
        QTest::addColumn<QString>("message");  // the whole message, or its first line for a failure
        QTest::addColumn<QString>("detail");   // a failure: what the reason says
        QTest::addColumn<QString>("tablesIn"); // "%db" or "%new": where the schema is after; "" nowhere

        const QString socket = QStringLiteral("postgresql://%1@%socket:%port/%2");
        const QString loopback = QStringLiteral("postgresql://%1@%host:%port/%2");
        QTest::newRow("a new database") << socket.arg("%admin", "%encodedNew") << QByteArray() << false
                                        << Prompt::None << Created << QString() << "%new";
        QTest::newRow("an existing empty database") << socket.arg("%admin", "%db") << QByteArray() << false
                                                    << Prompt::None << Created << QString() << "%db";
        QTest::newRow("a service and a database") << "service=dravolin_admin dbname=%db" << QByteArray()
                                                  << false << Prompt::None << Created << QString() << "%db";
        QTest::newRow("the password asked for") << loopback.arg("%password", "%encodedNew") << QByteArray()
                                                << false << Prompt::Right << Created << QString() << "%new";

        QTest::newRow("tables already there")
            << socket.arg("%admin", "%db")
            << QByteArray("CREATE TABLE memo_tbl (x int); CREATE TABLE group_tbl (x int)") << false
            << Prompt::None
            << QStringLiteral(
                   "指定したデータベース「%db」にはテーブル memo_tbl、group_tbl がすでに存在します。\n"
                   "データベースは変更していません。")
            << QString() << "";
        // Another role's object under the name of one the tables rest on.
        QTest::newRow("another role's collation")
            << socket.arg("%admin", "%db")
            << QByteArray("GRANT CREATE ON SCHEMA public TO dravolin_nocreate; SET ROLE dravolin_nocreate; "
                          "CREATE COLLATION japanese (provider = icu, locale = 'ja-u-ks-level2-kk-true', "
                          "deterministic = false); RESET ROLE")
            << false << Prompt::None
            << QStringLiteral("指定したデータベース「%db」には COLLATION \"public\".\"japanese\" がすでに"
                              "存在しますが、別のユーザーのものか、定義が異なるため使えません。\n"
                              "データベースは変更していません。管理者に確かめてください。")
            << QString() << "";
        // Something the check for tables does not see stops the third table:
        // the two before it go as well.
        // The schema the tables would go in, the first of the search path
        // ("$user", public): only the user's own, or public as every
        // database has it, which is the database owner's.
        const QString notOurs = QStringLiteral(
            "指定したデータベース「%db」で、テーブルを作成するスキーマ「%1」はロール %nocreate のものです。"
            "そこに作成すると、ロール %nocreate がテーブルを削除したり置き換えたりできるため、"
            "作成しませんでした。\nデータベースは変更していません。\n"
            "ロール %nocreate か管理者にスキーマ「%1」の所有者をこのユーザーに変えてもらうか、"
            "接続文字列に options=-csearch_path=public（URI では ?options=-csearch_path%3Dpublic）"
            "を加えて public に作成してください。");
        QTest::newRow("a schema named after the user, another role's")
            << socket.arg("%admin", "%db") << QByteArray("CREATE SCHEMA %admin AUTHORIZATION %nocreate")
            << false << Prompt::None << QString(notOurs).replace(QLatin1String("%1"), QLatin1String("%admin"))
            << QString() << "";
        QTest::newRow("public given to another role")
            << socket.arg("%admin", "%db") << QByteArray("ALTER SCHEMA public OWNER TO %nocreate") << false
            << Prompt::None << QString(notOurs).replace(QLatin1String("%1"), QLatin1String("public"))
            << QString() << "";
        QTest::newRow("a schema named after the user, the user's own")
            << socket.arg("%admin", "%db") << QByteArray("CREATE SCHEMA %admin") << false << Prompt::None
            << Created << QString() << "%db";
        QTest::newRow("a failure part-way")
            << socket.arg("%admin", "%db") << QByteArray("CREATE TYPE group_tbl AS ENUM ('x')") << false
            << Prompt::None << Failed << "already exists"
            << "";
        QTest::newRow("a failure in a new database drops it")
            << socket.arg("%role", "%encodedNew") << QByteArray() << true << Prompt::None << Failed
            << "no schema has been selected"
            << "";

        // The common refusals in Japanese first, the server's or libpq's own
        // words once after them.
        QTest::newRow("a server that is down")
            << "postgresql:///%db?host=%nowhere&port=%port" << QByteArray() << false << Prompt::None << Failed
            << "サーバーに接続できません。サーバーが動いていないか、ホスト名かポート番号が違います。 "
               "(|%nowhere"
            << "";
        QTest::newRow("a wrong password")
            << loopback.arg("%password", "%encodedNew") << QByteArray() << false << Prompt::Wrong << Failed
            << "ユーザー名かパスワードが違います。 (|password authentication failed"
            << "";
        QTest::newRow("no such user")
            << socket.arg("dravolin_nobody", "%encodedNew") << QByteArray() << false << Prompt::None << Failed
            << "サーバーがこのユーザーの接続を許可していません（ユーザーがないか、"
               "接続の設定にありません）。 (|dravolin_nobody"
            << "";
        // Refusals at the login that are not about the user: named by the
        // server's code, or, where libpq turned the session down, by what
        // the string asked for.
        const QString setting = QStringLiteral("サーバーが、このユーザーに接続の設定を許可していません"
                                               "（options で指定したロールやパラメーター、データベースへの"
                                               "接続の権限など）。 (|");
        QTest::newRow("a role the user may not take")
            << socket.arg("%nocreate", "%encodedNew") + "?options=-crole%3D%admin" << QByteArray() << false
            << Prompt::None << Failed << setting + "permission denied to set role"
            << "";
        QTest::newRow("a setting the user may not set")
            << socket.arg("%nocreate", "%encodedNew") + "?options=-clog_statement%3Dall" << QByteArray()
            << false << Prompt::None << Failed << setting + "permission denied to set parameter"
            << "";
        QTest::newRow("target_session_attrs that no host meets")
            << socket.arg("%admin", "%encodedNew") + "?target_session_attrs=standby" << QByteArray() << false
            << Prompt::None << Failed
            << "サーバーは接続を受け付けましたが、接続文字列の target_session_attrs の条件に合うサーバーが"
               "ありませんでした。 (|hot standby"
            << "";
        QTest::newRow("the password box cancelled")
            << loopback.arg("%password", "%encodedNew") << QByteArray() << false << Prompt::Cancel
            << QString() << QString() << "";
        QTest::newRow("no right to create databases")
            << socket.arg("%nocreate", "%encodedNew") << QByteArray() << false << Prompt::None << Failed
            << "このユーザーには、データベースかテーブルを作成する権限がありません。 (|permission denied to "
               "create "
               "database"
            << "";

        // The server's certificate, made for 127.0.0.1 and signed by the
        // suite's root, checked as the string asks: libpq names no code for
        // a check that failed, but the user reads what to look at.
        const QString verified = QStringLiteral("postgresql://%1@%2:%port/%encodedNew?%3sslmode=verify-full"
                                                "&sslrootcert=%4");
        const QString unverified = QStringLiteral("サーバーの証明書を確認できないため、接続しませんでした。\n"
                                                  "サーバーの証明書、sslrootcert で指定したルート証明書の"
                                                  "ファイル、ホスト名が正しいか確かめてください。 (|");
        QTest::newRow("a certificate that verifies")
            << verified.arg("%password", "%host", "", "%root") << QByteArray() << false << Prompt::Right
            << Created << QString() << "%new";
        QTest::newRow("a certificate of another root")
            << verified.arg("%password", "%host", "", "%otherRoot") << QByteArray() << false << Prompt::None
            << Failed << unverified + "certificate verify failed"
            << "";
        QTest::newRow("a certificate for another host name")
            << verified.arg("%password", "localhost", "hostaddr=%host&", "%root") << QByteArray() << false
            << Prompt::None << Failed << unverified + "does not match host name"
            << "";

        // The server takes a first message of 10,000 bytes at most and cuts
        // a longer one off without a reason: the setting to shorten is named
        // before anything is sent.
        const QString tooLong =
            QStringLiteral("接続文字列の %1 が長すぎるため、サーバーに接続しませんでした。"
                           "サーバーが接続の最初に受け取る設定は、合わせて 10000 バイトまでです。\n"
                           "%1 を短くしてください。\n\nデータベースは作成していません。");
        QTest::newRow("a long application name")
            << socket.arg("%admin", "%encodedNew") + "?application_name=" + QString(60000, u'x')
            << QByteArray() << false << Prompt::None << tooLong.arg("application_name") << QString() << "";
        // Each fits alone; together they do not, and the longer is named.
        QTest::newRow("two settings too long together")
            << socket.arg("%admin", "%encodedNew") + "?application_name=" + QString(4000, u'x') +
                   "&options=-cdravolin.note%3D" + QString(6000, u'y')
            << QByteArray() << false << Prompt::None << tooLong.arg("options") << QString() << "";
        QTest::newRow("a long application name that fits")
            << socket.arg("%admin", "%encodedNew") + "?application_name=" + QString(9000, u'x')
            << QByteArray() << false << Prompt::None << Created << QString() << "%new";

        QTest::newRow("a password in the string")
            << "postgresql://%password:%secret@%host:%port/%encodedNew" << QByteArray() << false
            << Prompt::None << PasswordInText << QString() << "";
        QTest::newRow("no database name") << "postgresql://%admin@%socket:%port" << QByteArray() << false
                                          << Prompt::None << NoDatabase << QString() << "";
        QTest::newRow("a service without a database") << "service=dravolin_admin" << QByteArray() << false
                                                      << Prompt::None << NoDatabase << QString() << "";
    }

    void create()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, setup);
        QFETCH(bool, ownRole);
        QFETCH(Prompt, prompt);
        QFETCH(QString, message);
        QFETCH(QString, detail);
        QFETCH(QString, tablesIn);

        if (!setup.isEmpty())
            QVERIFY(PgServer::runAll(m_database->connect().get(), expand(QString::fromUtf8(setup)).toUtf8()));
        if (ownRole) {
            m_role = "dravolin_test_role_" + QByteArray::number(QCoreApplication::applicationPid());
            QVERIFY(PgServer::runAll(admin().get(), "CREATE ROLE " + m_role + " LOGIN CREATEDB; ALTER ROLE " +
                                                        m_role + " SET search_path = nowhere"));
        }
        const QStringList before = objects(m_database->name());

        WindowFixture fixture;
        frmConfig &window = fixture.load();
        const PgServer::Facts &facts = PgServer::facts();
        if (prompt != Prompt::None)
            PasswordPrompt::Seam::queue(
                prompt == Prompt::Right   ? std::optional(QString::fromUtf8(facts.password.password))
                : prompt == Prompt::Wrong ? std::optional(QStringLiteral("not-the-password"))
                                          : std::nullopt);
        if (!message.isEmpty())
            MessageBox::Seam::expect();
        QLineEdit *pathBox = window.Text1[EnvSettings::DBPath];
        pathBox->setText(expand(text));
        QTest::mouseClick(window.Command1[3], Qt::LeftButton);

        // The password box, only where the server asked, naming who logs in where.
        const QStringList asked = PasswordPrompt::Seam::takeShown();
        if (prompt == Prompt::None) {
            QCOMPARE(asked, QStringList());
        } else {
            QCOMPARE(asked,
                     QStringList{expand(QStringLiteral(
                         "サーバー %host のデータベース「%new」に、ユーザー %password として接続します。\n"
                         "パスワードを入力してください。入力したパスワードは保存しません。"))});
        }

        const QStringList shown = MessageBox::Seam::takeShown();
        if (message.isEmpty()) {
            QCOMPARE(shown, QStringList());
        } else if (message == Failed) {
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].section(u'\n', 0, 0), Failed);
            const QString reason = shown[0].section(u'\n', 1);
            // "lead|words": the reason begins with the lead, and the words
            // stand in it once.
            const QString lead = detail.contains(u'|') ? detail.section(u'|', 0, 0) : QString();
            const QString words = expand(detail.section(u'|', -1));
            QVERIFY2(reason.startsWith(lead), qPrintable(reason));
            const QString decoded = QUrl::fromPercentEncoding(words.toLatin1());
            QVERIFY2(reason.contains(words) || reason.contains(decoded), qPrintable(reason));
            if (!lead.isEmpty())
                QVERIFY2(reason.count(words) + (decoded != words ? reason.count(decoded) : 0) == 1,
                         qPrintable(reason));
        } else {
            QCOMPARE(shown, QStringList{expand(message)});
        }

        // The schema where it was made, complete; everywhere else nothing new.
        if (tablesIn == u"%db")
            QCOMPARE(scheduleTables(m_database->name()), Tables);
        else
            QCOMPARE(objects(m_database->name()), before);
        QCOMPARE(databaseExists(newName()), tablesIn == u"%new");
        if (tablesIn == u"%new")
            QCOMPARE(scheduleTables(newName()), Tables);
        QCOMPARE(pathBox->text(), expand(text));
        QVERIFY(!QFile::exists(fixture.envPath()));
    }

    // A server that answers and then breaks off, or refuses in words too
    // long to read: nothing tells why, so the message says so after libpq's
    // own words, and blames neither the host and port nor the user.
    void serverThatBreaksOff_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("closed mid-message") << int(SilentPeers::BrokenServer::Answer::CutShort);
        QTest::newRow("an error too long to read") << int(SilentPeers::BrokenServer::Answer::LongError);
    }

    void serverThatBreaksOff()
    {
        QFETCH(int, answer);
        SilentPeers::BrokenServer server{SilentPeers::BrokenServer::Answer(answer)};
        QVERIFY(server.ok());
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        MessageBox::Seam::expect();
        window.Text1[EnvSettings::DBPath]->setText(
            QStringLiteral("postgresql://someone@127.0.0.1:%1/schedule")
                .arg(QString::fromLatin1(server.portText())));
        QTest::mouseClick(window.Command1[3], Qt::LeftButton);

        const QStringList shown = MessageBox::Seam::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(server.answered() > 0);
        const QStringList lines = shown[0].split(u'\n');
        QCOMPARE(lines.value(0), Failed);
        // libpq's words first, for the server it reached.
        QVERIFY2(
            lines.value(1).startsWith(QStringLiteral("connection to server at \"127.0.0.1\", port %1 failed")
                                          .arg(QString::fromLatin1(server.portText()))),
            qPrintable(shown[0]));
        QVERIFY2(shown[0].contains(
                     QStringLiteral("（サーバーは応答しましたが、接続できなかった原因はこのプログラムには"
                                    "分かりません。上はサーバーか libpq のメッセージのままです。）\n"
                                    "サーバーの管理者に、上のメッセージを伝えて確かめてください。")),
                 qPrintable(shown[0]));
        QVERIFY2(!shown[0].contains(QStringLiteral("ホスト名かポート番号")), qPrintable(shown[0]));
        QVERIFY2(!shown[0].contains(QStringLiteral("ユーザーがないか")), qPrintable(shown[0]));
    }

    // The server keeps 63 bytes of a database's or a user's name in the
    // first message and goes on with whatever has the shorter name: a name
    // it would cut is refused before anything is sent, and the database or
    // role of the first 63 bytes is left alone.
    void nameTheServerWouldCut_data()
    {
        QTest::addColumn<QByteArray>("database"); // the name given
        QTest::addColumn<QByteArray>("user");     // "" for the suite's superuser
        QTest::addColumn<QString>("message");     // "" for one that fits and is created

        const QString cut = QStringLiteral(
            "%1「%2」は %3 バイトあり、サーバーが受け取る名前の上限 63 バイトを超えています。"
            "サーバーは先頭の 63 バイトだけを読み、%4するおそれがあるため、接続しませんでした。\n"
            "63 バイト以内の名前にしてください（UTF-8 では、日本語は 1 文字 3 バイトです）。\n\n"
            "データベースは作成していません。");
        const QByteArray ascii = "dravolin_" + QByteArray(54, 'n') + "_and_more";
        QTest::newRow("a database of 72 bytes")
            << ascii << QByteArray()
            << cut.arg(QStringLiteral("データベース名"), QString::fromUtf8(ascii))
                   .arg(72)
                   .arg(QStringLiteral("別のデータベースに接続"));
        // 22 characters of three bytes: the server keeps 21 of them.
        const QByteArray japanese = QStringLiteral("予定表").repeated(7).toUtf8() + "\xe8\xa1\xa8";
        QTest::newRow("a Japanese database of 66 bytes")
            << japanese << QByteArray()
            << cut.arg(QStringLiteral("データベース名"), QString::fromUtf8(japanese))
                   .arg(66)
                   .arg(QStringLiteral("別のデータベースに接続"));
        const QByteArray role = "dravolin_" + QByteArray(54, 'r') + "x";
        QTest::newRow("a user of 64 bytes") << QByteArray("dravolin_cut_user") << role
                                            << cut.arg(QStringLiteral("ユーザー名"), QString::fromUtf8(role))
                                                   .arg(64)
                                                   .arg(QStringLiteral("別のユーザーとして接続"));
        QTest::newRow("a database of 63 bytes")
            << "dravolin_" + QByteArray(54, 'f') << QByteArray() << QString();
    }

    void nameTheServerWouldCut()
    {
        QFETCH(QByteArray, database);
        QFETCH(QByteArray, user);
        QFETCH(QString, message);
        const PgServer::Facts &facts = PgServer::facts();
        PgServer::Connection db = admin();
        // What the server would go on with: the database, or a role that may
        // create one, of the first 63 bytes.
        const QByteArray kept = (user.isEmpty() ? database : user).left(63);
        const auto dropAll = [&] {
            for (const QByteArray &name : {database, kept})
                if (databaseExists(name))
                    PgServer::runAll(db.get(), "DROP DATABASE \"" + name + "\" WITH (FORCE)");
            if (!user.isEmpty())
                PgServer::runAll(db.get(), "DROP ROLE IF EXISTS \"" + kept + "\"");
        };
        dropAll();
        const auto cleanUp = qScopeGuard(dropAll);
        if (!message.isEmpty()) {
            QVERIFY(PgServer::runAll(db.get(), user.isEmpty()
                                                   ? "CREATE DATABASE \"" + kept + "\""
                                                   : "CREATE ROLE \"" + kept + "\" LOGIN CREATEDB"));
        }
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        MessageBox::Seam::expect();
        window.Text1[EnvSettings::DBPath]->setText(
            QStringLiteral("postgresql://%1@%2:%3/%4")
                .arg(QString::fromUtf8(user.isEmpty() ? facts.admin.name : user),
                     QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLocal8Bit(facts.socketFolder))),
                     QString::fromLatin1(facts.port),
                     QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(database)))));
        QTest::mouseClick(window.Command1[3], Qt::LeftButton);

        QCOMPARE(MessageBox::Seam::takeShown(), QStringList{message.isEmpty() ? Created : message});
        if (message.isEmpty()) {
            QCOMPARE(scheduleTables(database), Tables);
            return;
        }
        // The server compares names cut as well: the database of the first
        // 63 bytes is there, as it was, without tables.
        if (user.isEmpty())
            QCOMPARE(scheduleTables(kept), QStringList());
        else
            QVERIFY(!databaseExists("dravolin_cut_user"));
    }

    // A file that libpq would open for the connection and that would block
    // it (a FIFO nobody writes), never end (a device), or is no file at all
    // is named before anything is sent, wherever its name comes from: the
    // string, the environment, or libpq's own place in the home folder. The
    // server takes TLS on loopback, so a connection there would open them.
    void fileThatWouldBlock_data()
    {
        QTest::addColumn<QString>("keyword"); // the setting that names the file
        QTest::addColumn<QString>("named");   // "text", a variable's name, or "home" for libpq's own place
        QTest::addColumn<QString>("kind");    // "fifo", "folder", "device", "large", or "fifo in folder"
        QTest::addColumn<QString>("sslmode"); // of the connection
        QTest::addColumn<QString>("message"); // "" when it is created

        const QString text =
            QStringLiteral("このファイルを置き換えるか、接続文字列の %1 で別のファイルを指定してください。");
        const QString fifo = QStringLiteral("通常のファイルではありません（名前付きパイプやデバイスなど）。");
        const QString lead =
            QStringLiteral("%1「%file」を読みませんでした。%2\n%3\n\nデータベースは作成していません。");
        QTest::newRow("sslrootcert, a FIFO")
            << "sslrootcert"
            << "text"
            << "fifo"
            << "require" << lead.arg(QStringLiteral("ルート証明書のファイル"), fifo, text.arg("sslrootcert"));
        QTest::newRow("sslcert, a FIFO")
            << "sslcert"
            << "text"
            << "fifo"
            << "require"
            << lead.arg(QStringLiteral("クライアント証明書のファイル"), fifo, text.arg("sslcert"));
        QTest::newRow("sslkey, a FIFO")
            << "sslkey"
            << "text"
            << "fifo"
            << "require"
            << lead.arg(QStringLiteral("クライアント証明書の秘密鍵のファイル"), fifo, text.arg("sslkey"));
        QTest::newRow("sslcrl, a FIFO")
            << "sslcrl"
            << "text"
            << "fifo"
            << "require" << lead.arg(QStringLiteral("証明書失効リストのファイル"), fifo, text.arg("sslcrl"));
        QTest::newRow("sslcrldir, a FIFO among the lists")
            << "sslcrldir"
            << "text"
            << "fifo in folder"
            << "require"
            << lead.arg(QStringLiteral("証明書失効リストのフォルダーにあるファイル"), fifo,
                        text.arg("sslcrldir"));
        QTest::newRow("passfile, a FIFO")
            << "passfile"
            << "text"
            << "fifo"
            << "require" << lead.arg(QStringLiteral("パスワードファイル"), fifo, text.arg("passfile"));
        QTest::newRow("sslrootcert, a folder")
            << "sslrootcert"
            << "text"
            << "folder"
            << "require"
            << lead.arg(QStringLiteral("ルート証明書のファイル"),
                        QStringLiteral("ファイルではなくフォルダーです。"), text.arg("sslrootcert"));
        QTest::newRow("sslrootcert, past the bound")
            << "sslrootcert"
            << "text"
            << "large"
            << "require"
            << lead.arg(QStringLiteral("ルート証明書のファイル"),
                        QStringLiteral("大きすぎます（1024 KB を超えています）。"), text.arg("sslrootcert"));
        QTest::newRow("PGSSLCERT, a device")
            << "sslcert"
            << "PGSSLCERT"
            << "device"
            << "require"
            << lead.arg(
                   QStringLiteral("クライアント証明書のファイル"), fifo,
                   QStringLiteral(
                       "このファイルを置き換えるか、環境変数 PGSSLCERT で別のファイルを指定してください。"));
        QTest::newRow("PGSSLROOTCERT, a FIFO")
            << "sslrootcert"
            << "PGSSLROOTCERT"
            << "fifo"
            << "require"
            << lead.arg(QStringLiteral("ルート証明書のファイル"), fifo,
                        QStringLiteral("このファイルを置き換えるか、環境変数 PGSSLROOTCERT "
                                       "で別のファイルを指定してください。"));
        const QString home =
            QStringLiteral("ここは、指定がないときに libpq が読む場所です。このファイルを置き換えるか、"
                           "接続文字列の %1 で別のファイルを指定してください。");
        QTest::newRow("~/.postgresql/root.crt, a FIFO")
            << "sslrootcert"
            << "home"
            << "fifo"
            << "require" << lead.arg(QStringLiteral("ルート証明書のファイル"), fifo, home.arg("sslrootcert"));
        QTest::newRow("~/.postgresql/postgresql.crt, a FIFO")
            << "sslcert"
            << "home"
            << "fifo"
            << "prefer"
            << lead.arg(QStringLiteral("クライアント証明書のファイル"), fifo, home.arg("sslcert"));
        QTest::newRow("~/.pgpass, a FIFO")
            << "passfile"
            << "home"
            << "fifo"
            << "disable" << lead.arg(QStringLiteral("パスワードファイル"), fifo, home.arg("passfile"));
        // Without TLS the certificates are never opened: nothing to refuse.
        QTest::newRow("~/.postgresql/root.crt, a FIFO, TLS off") << "sslrootcert"
                                                                 << "home"
                                                                 << "fifo"
                                                                 << "disable" << QString();
    }

    void fileThatWouldBlock()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, named);
        QFETCH(QString, kind);
        QFETCH(QString, sslmode);
        QFETCH(QString, message);
        const PgServer::Facts &facts = PgServer::facts();
        const QTemporaryDir dir;
        const QString homeFiles[][2] = {{"sslrootcert", ".postgresql/root.crt"},
                                        {"sslcert", ".postgresql/postgresql.crt"},
                                        {"passfile", ".pgpass"}};
        QString file = dir.filePath(QStringLiteral("named"));
        if (named == u"home") {
            for (const auto &[setting, place] : homeFiles)
                if (keyword == setting)
                    file = dir.filePath(place);
            QVERIFY(QDir(dir.path()).mkpath(QStringLiteral(".postgresql")));
        }
        QString named_ = file; // what the setting names
        std::unique_ptr<WatchedFifo> watched;
        if (kind == u"fifo" || kind == u"fifo in folder") {
            if (kind == u"fifo in folder") {
                QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("named")));
                file = dir.filePath(QStringLiteral("named/0123abcd.r0"));
            }
            watched = std::make_unique<WatchedFifo>(file);
            QVERIFY(watched->made());
        } else if (kind == u"folder") {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("named")));
        } else if (kind == u"large") {
            QFile large(file);
            QVERIFY(large.open(QIODevice::WriteOnly));
            QVERIFY(large.resize(2 * 1024 * 1024));
        } else if (kind == u"device") {
            file = named_ = QStringLiteral("/dev/zero");
        }
        std::vector<std::unique_ptr<ScopedVariable>> variables;
        variables.push_back(std::make_unique<ScopedVariable>("HOME", QFile::encodeName(dir.path())));
        // The suite names a password file of its own.
        if (named == u"home")
            variables.push_back(std::make_unique<ScopedVariable>("PGPASSFILE", std::nullopt));
        if (named != u"text" && named != u"home")
            variables.push_back(
                std::make_unique<ScopedVariable>(named.toLatin1(), QFile::encodeName(named_)));

        // Over loopback, where the server takes TLS, unless it is off; over
        // the socket without it, where the superuser needs no password.
        QString where =
            sslmode == u"disable"
                ? expand(QStringLiteral("postgresql://%admin@%socket:%port/%encodedNew?sslmode=disable"))
                : expand(QStringLiteral("postgresql://%password@%host:%port/%encodedNew?sslmode=")) + sslmode;
        if (named == u"text")
            where += u'&' + keyword + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(named_));

        WindowFixture fixture;
        frmConfig &window = fixture.load();
        MessageBox::Seam::expect();
        window.Text1[EnvSettings::DBPath]->setText(where);
        QTest::mouseClick(window.Command1[3], Qt::LeftButton);

        QCOMPARE(MessageBox::Seam::takeShown(),
                 QStringList{message.isEmpty() ? Created
                                               : QString(message).replace(QLatin1String("%file"), file)});
        if (watched)
            QCOMPARE(watched->opened(), 0);
        QCOMPARE(databaseExists(newName()), message.isEmpty());
        Q_UNUSED(facts);
    }

    // A password file that others may read is passed over by libpq, which
    // says so on stderr only: the password box says it, and how to mend it.
    void passwordFileOthersMayRead_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("asked");

        QTest::newRow("the owner's alone: used") << 0600 << false;
        QTest::newRow("readable by the group") << 0640 << true;
        QTest::newRow("readable by all") << 0644 << true;
    }

    void passwordFileOthersMayRead()
    {
        QFETCH(int, mode);
        QFETCH(bool, asked);
        const PgServer::Facts &facts = PgServer::facts();
        const QTemporaryDir home;
        const QString file = home.filePath(QStringLiteral("pgpass"));
        Files::write(file, "*:*:*:" + facts.password.name + ':' + facts.password.password + '\n');
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner |
                                                (mode & 040 ? QFile::ReadGroup : QFile::Permissions()) |
                                                (mode & 004 ? QFile::ReadOther : QFile::Permissions())));
        const QByteArray before = qgetenv("PGPASSFILE");
        qputenv("PGPASSFILE", QFile::encodeName(file));
        const auto restore = qScopeGuard([&] { qputenv("PGPASSFILE", before); });

        WindowFixture fixture;
        frmConfig &window = fixture.load();
        if (asked)
            PasswordPrompt::Seam::queue(QString::fromUtf8(facts.password.password));
        MessageBox::Seam::expect();
        window.Text1[EnvSettings::DBPath]->setText(
            expand(QStringLiteral("postgresql://%password@%host:%port/%encodedNew")));
        QTest::mouseClick(window.Command1[3], Qt::LeftButton);

        const QString question = expand(QStringLiteral(
            "サーバー %host のデータベース「%new」に、ユーザー %password として接続します。\n"
            "パスワードを入力してください。入力したパスワードは保存しません。\n\n"
            "パスワードファイル「%1」は、ほかのユーザーも読み書きできる設定のため使われませんでした。\n"
            "使うには、chmod 600 %1 で自分だけが読み書きできるようにしてください（0600 以下）。"));
        QCOMPARE(PasswordPrompt::Seam::takeShown(), asked ? QStringList{question.arg(file)} : QStringList());
        QCOMPARE(MessageBox::Seam::takeShown(), QStringList{Created});
        QCOMPARE(scheduleTables(newName()), Tables);
    }
};

QTEST_MAIN(ServerDatabaseFileTest)
#include "tst_databasefile.moc"
