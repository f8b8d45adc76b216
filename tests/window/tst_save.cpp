// "保存" and "中止" and the close box: what reaches the disk, what the user
// is told, and whether the window stays.

#include "settings/EnvFile.h"
#include "support/EnvTestSupport.h"
#include "support/WindowFixture.h"
#include "window/Controls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

const QString savedMessage = QStringLiteral("設定内容は正常に保存されました。 次回起動時から反映されます。");
const QString noDatabaseMessage =
    QStringLiteral("データベースが指定されていません。\n"
                   "新規の場合はファイル名（～.MDB）を入力し作成ボタンをクリックしてください。");

// What was on disk before the test clicked.
const QByteArray oldFile = EnvTest::fileWith({"DBPath=C:\\old.mdb", "MyData=255"}, "W00=a\r\n");

QStringList click(frmConfig &window, int button, int messages)
{
    MessageBox::Seam::expect(messages);
    QTest::mouseClick(window.Command1[button], Qt::LeftButton);
    return MessageBox::Seam::takeShown();
}

#ifdef Q_OS_UNIX
// While it lives, no file of this process grows beyond the limit: a full
// disk that root meets too. Writing past it fails with EFBIG instead of the
// signal that would end the test.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_set = getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        if (!m_set)
            return;
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_old;
        small.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit()
    {
        if (m_set)
            setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool isSet() const { return m_set; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = SIG_DFL;
    bool m_set = false;
};
#endif

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

class SaveTest : public QObject
{
    Q_OBJECT

private slots:
    // A path of nothing but spaces is no path: the two-line message, the
    // caret in the path box, nothing written, the window stays.
    void blankPath_data()
    {
        QTest::addColumn<bool>("fileBefore");
        QTest::addColumn<QString>("path");
        QTest::newRow("empty, no env.ini") << false << QString();
        QTest::newRow("spaces, no env.ini") << false << QStringLiteral("   ");
        QTest::newRow("emptied, env.ini there") << true << QString();
    }

    void blankPath()
    {
        QFETCH(bool, fileBefore);
        QFETCH(QString, path);
        WindowFixture fixture;
        if (fileBefore)
            fixture.writeEnv(oldFile);
        frmConfig &window = fixture.load();
        window.Text1[EnvSettings::DBPath]->setText(path);
        QCOMPARE(click(window, 0, 1), QStringList{noDatabaseMessage});
        QCOMPARE(window.focusWidget(), window.Text1[EnvSettings::DBPath]);
        QVERIFY(window.isVisible());
        QVERIFY(!window.hasEnded());
        QCOMPARE(fixture.readEnv(), fileBefore ? oldFile : QByteArray());
        QCOMPARE(QFile::exists(fixture.envPath()), fileBefore);
        // Put right, the next click saves.
        QTest::keyClicks(window.Text1[EnvSettings::DBPath], QStringLiteral("C:\\db.mdb"));
        QCOMPARE(click(window, 0, 1), QStringList{savedMessage});
        QVERIFY(window.hasEnded());
    }

    // Blanks around the path pass the check and are written with it; the
    // path is not looked up on disk.
    void pathWithBlanks()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        QSignalSpy ended(&window, &frmConfig::ended);
        QTest::keyClicks(window.Text1[EnvSettings::DBPath], QStringLiteral("  Z:\\nowhere\\new.mdb "));
        QCOMPARE(click(window, 0, 1), QStringList{savedMessage});
        QCOMPARE(fixture.readEnv(), EnvTest::defaultFile("  Z:\\nowhere\\new.mdb "));
        QCOMPARE(ended.count(), 1);
        QVERIFY(!window.isVisible());
    }

    // The system refuses the file: its description, the old content kept,
    // no success message, the window open; cancel then ends without writing.
    void systemRefuses_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("a folder named env.ini") << "directory";
        QTest::newRow("program folder inside a file") << "under a file";
#ifdef Q_OS_UNIX
        QTest::newRow("disk full") << "disk full";
        QTest::newRow("read-only env.ini") << "read-only";
#endif
    }

    void systemRefuses()
    {
        QFETCH(QString, failure);
        WindowFixture fixture;
        QString folder = fixture.folder();
        if (failure == QLatin1String("under a file")) {
            QFile plain(fixture.folder() + QStringLiteral("/plain"));
            QVERIFY(plain.open(QIODevice::WriteOnly));
            plain.close();
            folder = plain.fileName() + QStringLiteral("/program");
        } else if (failure != QLatin1String("directory")) {
            fixture.writeEnv(oldFile);
        }
        frmConfig window(folder);
        window.Load();
        window.Text1[EnvSettings::DBPath]->setText(QStringLiteral("C:\\new.mdb"));
        window.setColour(EnvSettings::CurBackColor, 0x00123456);
        const QStringList before = entries(fixture.folder());
        // Made so only now, so that start-up read the file as usual.
        if (failure == QLatin1String("directory"))
            QVERIFY(QDir(fixture.folder()).mkdir(QStringLiteral("env.ini")));

        QStringList shown;
#ifdef Q_OS_UNIX
        if (failure == QLatin1String("read-only")) {
            if (geteuid() == 0)
                QSKIP("root may write any file: a read-only file refuses nobody here");
            QVERIFY(QFile::setPermissions(fixture.envPath(), QFile::ReadOwner));
            shown = click(window, 0, 1);
        } else if (failure == QLatin1String("disk full")) {
            // Files may not grow beyond 100 bytes, for root as well: the new
            // file fills up long before its end.
            const FileSizeLimit limit(100);
            QVERIFY(limit.isSet());
            shown = click(window, 0, 1);
        } else
#endif
        {
            shown = click(window, 0, 1);
        }

        QCOMPARE(shown.size(), 1);
        const QString expectedStart = QStringLiteral("設定を保存できませんでした。\n%1\n\n")
                                          .arg(QDir::toNativeSeparators(EnvFile::path(folder)));
        QVERIFY2(shown.first().startsWith(expectedStart), qPrintable(shown.first()));
        QVERIFY2(shown.first().endsWith(QStringLiteral("\n\nenv.ini は元のままです。")),
                 qPrintable(shown.first()));
        // The system's description sits between the two.
        QVERIFY(shown.first().size() > expectedStart.size() + 20);
        if (failure == QLatin1String("read-only"))
            QVERIFY2(shown.first().contains(QStringLiteral("\n\nファイルは読み取り専用です。\n\n")),
                     qPrintable(shown.first()));
        QVERIFY(!shown.contains(savedMessage));
        QVERIFY(window.isVisible());
        QVERIFY(!window.hasEnded());
        if (failure == QLatin1String("directory"))
            QVERIFY(QFileInfo(fixture.envPath()).isDir());
        else if (failure != QLatin1String("under a file"))
            QCOMPARE(fixture.readEnv(), oldFile);
        // No half-written file is left beside it.
        QStringList after = entries(fixture.folder());
        if (failure == QLatin1String("directory"))
            after.removeOne(QStringLiteral("env.ini"));
        QCOMPARE(after, before);
        // The settings are still there to save again or to cancel.
        QCOMPARE(window.colour(EnvSettings::CurBackColor), OleColor::Value(0x00123456));
        QCOMPARE(click(window, 1, 0), QStringList());
        QVERIFY(window.hasEnded());
        if (failure != QLatin1String("directory") && failure != QLatin1String("under a file"))
            QCOMPARE(fixture.readEnv(), oldFile);
    }

    // A character code page 932 cannot hold stops the save before anything
    // is written, and the message names the setting and the character.
    void characterOutsideTheCodePage_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("named");
        QTest::newRow("wave dash") << QStringLiteral("C:\\予定〜.mdb") << QStringLiteral("「〜」（U+301C）");
        QTest::newRow("yen sign") << QStringLiteral("C:\\¥.mdb") << QStringLiteral("「¥」（U+00A5）");
        QTest::newRow("outside the BMP") << QStringLiteral("C:\\😀.mdb") << QStringLiteral("「😀」（U+1F600）");
        QTest::newRow("Hangul") << QStringLiteral("C:\\한.mdb") << QStringLiteral("「한」（U+D55C）");
        QTest::newRow("line feed") << QStringLiteral("C:\\a\nMyBold=1") << QStringLiteral("改行（U+000A）");
    }

    void characterOutsideTheCodePage()
    {
        QFETCH(QString, path);
        QFETCH(QString, named);
        WindowFixture fixture;
        fixture.writeEnv(oldFile);
        frmConfig &window = fixture.load();
        window.Text1[EnvSettings::DBPath]->clear();
        EnvTest::typeText(window.Text1[EnvSettings::DBPath], path);
        QCOMPARE(window.text(EnvSettings::DBPath), path);
        window.Command1[0]->setFocus();
        QCOMPARE(
            click(window, 0, 1),
            QStringList{QStringLiteral("「接続するデータベースのパス\\ファイル名」の %1 は env.ini "
                                       "に保存できない文字です。\n"
                                       "この文字を別の文字に置き換えてから、もう一度保存してください。\n\n"
                                       "何も保存していません。")
                            .arg(named)});
        QCOMPARE(fixture.readEnv(), oldFile);
        QCOMPARE(window.focusWidget(), window.Text1[EnvSettings::DBPath]);
        QVERIFY(!window.hasEnded());
        QCOMPARE(entries(fixture.folder()), QStringList{QStringLiteral("env.ini")});
    }

    // Cancel and the close box end the program without a word and leave
    // env.ini as it was, whatever was changed.
    void endWithoutSaving_data()
    {
        QTest::addColumn<bool>("fileBefore");
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("cancel") << true << false;
        QTest::newRow("close box") << true << true;
        QTest::newRow("cancel, no env.ini") << false << false;
        QTest::newRow("close box, no env.ini") << false << true;
    }

    void endWithoutSaving()
    {
        QFETCH(bool, fileBefore);
        QFETCH(bool, closeBox);
        WindowFixture fixture;
        if (fileBefore)
            fixture.writeEnv(oldFile);
        frmConfig &window = fixture.load();
        QSignalSpy ended(&window, &frmConfig::ended);
        window.setColour(EnvSettings::CurBackColor, 0x00123456);
        QTest::mouseClick(window.Check1[EnvSettings::MyBold], Qt::LeftButton);
        QTest::keyClicks(window.Text1[EnvSettings::DBPath], QStringLiteral("D:\\changed.mdb"));
        if (closeBox)
            QVERIFY(window.close());
        else
            QCOMPARE(click(window, 1, 0), QStringList());
        QCOMPARE(ended.count(), 1);
        QVERIFY(window.hasEnded());
        QVERIFY(!window.isVisible());
        QCOMPARE(fixture.readEnv(), fileBefore ? oldFile : QByteArray());
        QCOMPARE(entries(fixture.folder()),
                 fileBefore ? QStringList{QStringLiteral("env.ini")} : QStringList());
    }
};

QTEST_MAIN(SaveTest)
#include "tst_save.moc"
