// "参照" and "作成" in the window: the file dialog fills the path box, the
// create button makes the database at the box's path and says how it went.

#include "support/Files.h"
#include "support/WindowFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using Files::bytes;
using Files::CurrentFolder;
using Files::entries;

namespace {

CommonDialog::Answer chosen(const QString &fileName)
{
    return {true, QColor(), fileName};
}

CommonDialog::Answer cancelled()
{
    return {false, QColor(), QString()};
}

const QString Created = QStringLiteral("データベースを作成しました。");
const QString Exists = QStringLiteral("指定したファイル名はすでに存在します。");
const QString Failed = QStringLiteral("データベースを作成できませんでした。");
const QString Saved = QStringLiteral("設定内容は正常に保存されました。 次回起動時から反映されます。");
const QString PasswordNotSaved =
    QStringLiteral("接続文字列にパスワードが含まれています。パスワードは env.ini に保存しません。\n"
                   "パスワードは ~/.pgpass かサービスファイル（~/.pg_service.conf）に書き、"
                   "接続文字列からは削除してください。\nどこにもなければ、接続するときに入力を求めます。\n\n"
                   "設定は保存していません。");

} // namespace

class DatabaseFileTest : public QObject
{
    Q_OBJECT

private:
    static QLineEdit *pathBox(frmConfig &window) { return window.Text1[EnvSettings::DBPath]; }

    static void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

private slots:
    void browseShowsTheSaveDialog()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        CommonDialog::Seam::queue(cancelled());
        click(window.Command1[2]);
        const QList<CommonDialog::Shown> shown = CommonDialog::Seam::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].action, qint16(CommonDialog::ShowSave));
        QCOMPARE(shown[0].title, QStringLiteral("スケジュールデータベースを指定"));
        QCOMPARE(shown[0].nameFilters,
                 (QStringList{QStringLiteral("MDB Files (*.mdb)"), QStringLiteral("All Files (*)")}));
        QCOMPARE(shown[0].selectedFilter, QStringLiteral("MDB Files (*.mdb)"));
        QCOMPARE(shown[0].defaultSuffix, QStringLiteral("MDB"));
    }

    // The dialog opens in the folder of the path in the box, proposing its
    // name, and where the box names no folder that exists, in the home
    // folder: never in the folder the program happened to be started from.
    void browseStartsAtThePath_data()
    {
        QTest::addColumn<QString>("box"); // %1: a folder that exists
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        const QString home = QDir::homePath();
        QTest::newRow("a file in a folder that exists") << "%1/schedule.mdb"
                                                        << "%1"
                                                        << "schedule.mdb";
        QTest::newRow("a file not there yet, in a folder that exists") << "%1/new.mdb"
                                                                       << "%1"
                                                                       << "new.mdb";
        QTest::newRow("empty box") << "" << home << "";
        QTest::newRow("a folder that is not there") << "%1/gone/schedule.mdb" << home << "schedule.mdb";
        QTest::newRow("a bare name") << "schedule.mdb" << home << "schedule.mdb";
    }

    void browseStartsAtThePath()
    {
        QFETCH(QString, box);
        QFETCH(QString, folder);
        QFETCH(QString, name);
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        const auto filled = [&](const QString &text) {
            return text.contains(u"%1") ? text.arg(fixture.folder()) : text;
        };
        QFile existing(fixture.folder() + QStringLiteral("/schedule.mdb"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        pathBox(window)->setText(filled(box));
        CommonDialog::Seam::queue(cancelled());
        click(window.Command1[2]);
        const QList<CommonDialog::Shown> shown = CommonDialog::Seam::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].folder, filled(folder));
        QCOMPARE(shown[0].fileName, name);
    }

    // Each row: what the box holds before, the dialogs answered in turn
    // (a name chosen, "" for a cancel, "type:" for typing into the box in
    // between), and what the box shows at the end.
    void browse_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("after"); // %1: the program folder

        QTest::newRow("cancel at first use, empty box") << "" << QStringList{""} << "";
        QTest::newRow("cancel at first use keeps a typed path")
            << "D:\\data\\memo.mdb" << QStringList{""} << "D:\\data\\memo.mdb";
        QTest::newRow("cancel after a choice") << "" << QStringList{"%1/a.mdb", ""} << "%1/a.mdb";
        QTest::newRow("cancel after a choice and typing")
            << "" << QStringList{"%1/a.mdb", "type:%1/typed.mdb", ""} << "%1/typed.mdb";
        QTest::newRow("the same file chosen again after typing")
            << "" << QStringList{"%1/a.mdb", "type:%1/typed.mdb", "%1/a.mdb"} << "%1/a.mdb";
        QTest::newRow("a name without extension") << "" << QStringList{"%1/schedule"} << "%1/schedule.MDB";
        QTest::newRow("a name with its extension")
            << "" << QStringList{"%1/schedule.mdb"} << "%1/schedule.mdb";
        QTest::newRow("another extension") << "" << QStringList{"%1/schedule.db"} << "%1/schedule.db";
        QTest::newRow("a dot in a folder only")
            << "" << QStringList{"%1/v1.2/schedule"} << "%1/v1.2/schedule.MDB";
    }

    void browse()
    {
        QFETCH(QString, before);
        QFETCH(QStringList, steps);
        QFETCH(QString, after);
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        const QString folder = fixture.folder();
        const QStringList listing = entries(folder);
        pathBox(window)->setText(before);

        for (const QString &step : steps) {
            if (step.startsWith(u"type:")) {
                pathBox(window)->setText(step.mid(5).arg(folder));
                continue;
            }
            CommonDialog::Seam::queue(step.isEmpty() ? cancelled() : chosen(step.arg(folder)));
            click(window.Command1[2]);
            QCOMPARE(CommonDialog::Seam::pending(), 0);
        }
        QCOMPARE(pathBox(window)->text(), after.contains(u"%1") ? after.arg(folder) : after);
        // Browsing makes nothing and writes no setting.
        QCOMPARE(entries(folder), listing);
    }

    void createFromTheButton()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        const QString path = fixture.folder() + QStringLiteral("/schedule.mdb");
        pathBox(window)->setText(path);
        MessageBox::Seam::expect();
        click(window.Command1[3]);
        QCOMPARE(MessageBox::Seam::takeShown(), QStringList{Created});
        QVERIFY(bytes(path).startsWith("SQLite format 3"));
        QCOMPARE(pathBox(window)->text(), path);
        QVERIFY(window.isVisible());
        QVERIFY(!QFile::exists(fixture.envPath())); // the path is saved by "保存" only
    }

    void createWithAnEmptyBoxDoesNothing()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        const QStringList listing = entries(fixture.folder());
        pathBox(window)->clear();
        click(window.Command1[3]); // a message box here would stop the test
        QCOMPARE(MessageBox::Seam::takeShown(), QStringList());
        QCOMPARE(entries(fixture.folder()), listing);
    }

    void createTwiceAndOverAnExistingFile()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        const QString path = fixture.folder() + QStringLiteral("/schedule.mdb");
        pathBox(window)->setText(path);
        MessageBox::Seam::expect(2);
        click(window.Command1[3]);
        const QByteArray first = bytes(path);
        click(window.Command1[3]);
        QCOMPARE(MessageBox::Seam::takeShown(), (QStringList{Created, Exists}));
        QCOMPARE(bytes(path), first);

        const QString other = fixture.folder() + QStringLiteral("/notes.MDB");
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a database");
        file.close();
        pathBox(window)->setText(other);
        MessageBox::Seam::expect();
        click(window.Command1[3]);
        QCOMPARE(MessageBox::Seam::takeShown(), QStringList{Exists});
        QCOMPARE(bytes(other), QByteArray("not a database"));
    }

    void createFailureSaysWhy_data()
    {
        QTest::addColumn<QString>("name"); // under the program folder
        QTest::addColumn<QString>("kind"); // the reason, in Japanese, before the system's words
        QTest::newRow("folder that does not exist")
            << "missing/schedule.mdb" << QStringLiteral("ファイルまたはフォルダーが見つかりません。 (");
        QTest::newRow("path under a regular file")
            << "notes.txt/schedule.mdb"
            << QStringLiteral("パスの途中にフォルダーではなくファイルがあります。 (");
        QTest::newRow("name too long")
            << QString(200, u'予') + ".mdb" << QStringLiteral("ファイル名またはパスが長すぎます。 (");
        // ".." is the system's to resolve, not text to clean away: the
        // folder before it is looked at as it stands.
        QTest::newRow("a folder that does not exist, then ..")
            << "missing/../schedule.mdb" << QStringLiteral("ファイルまたはフォルダーが見つかりません。 (");
        QTest::newRow("a regular file, then ..")
            << "notes.txt/../schedule.mdb"
            << QStringLiteral("パスの途中にフォルダーではなくファイルがあります。 (");
    }

    void createFailureSaysWhy()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        QFile notes(fixture.folder() + QStringLiteral("/notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.close();
        const QStringList listing = entries(fixture.folder());
        const QString path = fixture.folder() + u'/' + name;
        pathBox(window)->setText(path);
        MessageBox::Seam::expect();
        click(window.Command1[3]);
        const QStringList shown = MessageBox::Seam::takeShown();
        QCOMPARE(shown.size(), 1);
        const QStringList lines = shown[0].split(u'\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], Failed);
        QVERIFY2(lines[1].startsWith(kind), qPrintable(lines[1]));
        QVERIFY2(lines[2].contains(QStringLiteral("「参照」で別の場所を指定してください")), "and what to do");
        QCOMPARE(entries(fixture.folder()), listing);
        QCOMPARE(pathBox(window)->text(), path);
        QVERIFY(window.isVisible());
    }

    // "link/.." is the folder above the link's target, as the system (and
    // so the main program, which opens the path as it stands) resolves it.
    void createResolvesDotDotAfterALink()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        QVERIFY(QDir(fixture.folder()).mkpath(QStringLiteral("a/b")));
        QVERIFY(QFile::link(fixture.folder() + QStringLiteral("/a/b"),
                            fixture.folder() + QStringLiteral("/link")));
        const QString path = fixture.folder() + QStringLiteral("/link/../z.db");
        pathBox(window)->setText(path);
        MessageBox::Seam::expect();
        click(window.Command1[3]);
        QCOMPARE(MessageBox::Seam::takeShown(), QStringList{Created});
        QVERIFY(bytes(fixture.folder() + QStringLiteral("/a/z.db")).startsWith("SQLite format 3"));
        QVERIFY(!QFileInfo::exists(fixture.folder() + QStringLiteral("/z.db")));
        QCOMPARE(pathBox(window)->text(), path);
    }

    void createKeepsTheBlanks()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        pathBox(window)->setText(fixture.folder() + QStringLiteral("/  schedule.mdb  "));
        MessageBox::Seam::expect();
        click(window.Command1[3]);
        QCOMPARE(MessageBox::Seam::takeShown(), QStringList{Created});
        QCOMPARE(entries(fixture.folder()), QStringList{QStringLiteral("  schedule.mdb  ")});
    }

    // A path that names no file of its own: the message says what is wrong
    // with it and what to do, and nothing is made, in the working folder
    // either.
    void createRefusesPathsThatNameNoFile_data()
    {
        QTest::addColumn<QString>("path"); // "@" stands for the program folder
        QTest::addColumn<QString>("shown");
        const QString control =
            QStringLiteral("パスに制御文字 (%1) が含まれています。\n"
                           "パスの欄を消してから、入力し直すか「参照」で選んでください。");
        const QString relative = QStringLiteral("「%1」はフルパスではないため、作成する場所が決まりません。\n"
                                                "「参照」でファイルを選ぶか、フルパスを入力してください。");
        // A NUL reaches the box from env.ini.
        QTest::newRow("NUL") << QStringLiteral("@/sched") + QChar(0) + QStringLiteral("ule.mdb")
                             << control.arg(u"U+0000");
        QTest::newRow("tab") << "@/sched\tule.mdb" << control.arg(u"U+0009");
        QTest::newRow("drive letter") << "C:\\data\\schedule.mdb" << relative.arg(u"C:\\data\\schedule.mdb");
        QTest::newRow("server share")
            << "\\\\server\\share\\schedule.mdb" << relative.arg(u"\\\\server\\share\\schedule.mdb");
        QTest::newRow("plain name") << "schedule.mdb" << relative.arg(u"schedule.mdb");
        QTest::newRow("a lone blank") << " " << relative.arg(u" ");
        QTest::newRow("in-memory database") << ":memory:" << relative.arg(u":memory:");
    }

    void createRefusesPathsThatNameNoFile()
    {
        QFETCH(QString, path);
        QFETCH(QString, shown);
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        QTemporaryDir working;
        const CurrentFolder current(working.path());
        const QStringList listing = entries(fixture.folder());
        path.replace(u'@', fixture.folder());
        pathBox(window)->setText(path);
        MessageBox::Seam::expect();
        click(window.Command1[3]);
        QCOMPARE(MessageBox::Seam::takeShown(), QStringList{shown});
        QCOMPARE(entries(fixture.folder()), listing);
        QCOMPARE(entries(working.path()), QStringList());
        QCOMPARE(pathBox(window)->text(), path);
    }

    // "保存" keeps passwords out of env.ini: a connection string holding one
    // is refused, with the caret back in the path box; anything else is saved.
    void saveRefusesAPassword_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("saved");
        QTest::newRow("a URI with a password") << "postgresql://taro:secret@db.example/schedule" << false;
        QTest::newRow("keywords with a password")
            << "host=db.example dbname=schedule password=secret" << false;
        QTest::newRow("a URI libpq cannot read, with a password")
            << "postgresql://taro:secret@db.example/schedule?colour=red" << false;
        QTest::newRow("a URI without a password") << "postgresql://taro@db.example/schedule" << true;
        QTest::newRow("a service") << "service=team" << true;
        QTest::newRow("a file whose name says password") << "D:\\data\\password=1.mdb" << true;
    }

    void saveRefusesAPassword()
    {
        QFETCH(QString, path);
        QFETCH(bool, saved);
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        pathBox(window)->setText(path);
        window.Command1[0]->setFocus();
        MessageBox::Seam::expect();
        click(window.Command1[0]);
        QCOMPARE(MessageBox::Seam::takeShown(), QStringList{saved ? Saved : PasswordNotSaved});
        QCOMPARE(QFile::exists(fixture.envPath()), saved);
        QCOMPARE(window.hasEnded(), saved);
        if (!saved)
            QVERIFY(pathBox(window)->hasFocus());
    }

    // A services file that is a FIFO nobody writes: "作成" says which file
    // is in the way and does not wait for it; "保存" saves as usual.
    void servicesFileIsAFifo()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("pg_service.conf"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QByteArray saved = qgetenv("PGSERVICEFILE");
        qputenv("PGSERVICEFILE", QFile::encodeName(fifo));
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        pathBox(window)->setText(QStringLiteral("service=team"));
        MessageBox::Seam::expect();
        click(window.Command1[3]);
        const QStringList created = MessageBox::Seam::takeShown();
        MessageBox::Seam::expect();
        click(window.Command1[0]);
        const QStringList save = MessageBox::Seam::takeShown();
        if (saved.isNull())
            qunsetenv("PGSERVICEFILE");
        else
            qputenv("PGSERVICEFILE", saved);
        QCOMPARE(created.size(), 1);
        QVERIFY2(
            created[0].startsWith(QStringLiteral("サービスファイル「%1」を読みませんでした。").arg(fifo)),
            qPrintable(created[0]));
        QVERIFY(created[0].endsWith(QStringLiteral("データベースは作成していません。")));
        QCOMPARE(save, QStringList{Saved});
    }

    void browseThenCreate()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        CommonDialog::Seam::queue(chosen(fixture.folder() + QStringLiteral("/予定")));
        click(window.Command1[2]);
        QVERIFY(entries(fixture.folder()).isEmpty());
        MessageBox::Seam::expect();
        click(window.Command1[3]);
        QCOMPARE(MessageBox::Seam::takeShown(), QStringList{Created});
        QCOMPARE(entries(fixture.folder()), QStringList{QStringLiteral("予定.MDB")});
    }
};

QTEST_MAIN(DatabaseFileTest)
#include "tst_databasefile.moc"
