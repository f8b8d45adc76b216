// "作成" with a connection string in the path box, against the suite's server:
// what the user is told, what is asked, and what the server holds after.

#include "support/Files.h"
#include "support/PgServer.h"
#include "support/WindowFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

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
