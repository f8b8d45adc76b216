// "保存" and "中止" and the close box: what reaches the disk, what the user
// is told, and whether the window stays.

#include "files/CodePageText.h"
#include "settings/EnvFile.h"
#include "support/EnvTestSupport.h"
#include "support/WindowFixture.h"
#include "widgets/FlexGrid.h"
#include "window/Controls.h"
#include "window/Layout.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <locale.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using Files::entries;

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

// The Japanese locale, for the C library to speak Japanese: the system's
// own, or else generated once into a folder of the test's with localedef
// (from the locales package), which LOCPATH then names. Empty when it is
// there; else why not.
QString japaneseLocale(QByteArray &locpath)
{
    static QTemporaryDir generated;
    static QString why = [] {
        if (locale_t installed = newlocale(LC_ALL_MASK, "ja_JP.UTF-8", locale_t(0))) {
            freelocale(installed);
            return QString();
        }
        QProcess localedef;
        localedef.start(QStringLiteral("localedef"),
                        {QStringLiteral("-i"), QStringLiteral("ja_JP"), QStringLiteral("-f"),
                         QStringLiteral("UTF-8"), generated.filePath(QStringLiteral("ja_JP.UTF-8"))});
        // It warns, and exits 1, about characters of the charmap the locale
        // does not define; what it wrote is usable all the same.
        if (!localedef.waitForFinished(120000) || localedef.exitStatus() != QProcess::NormalExit ||
            localedef.exitCode() > 1)
            return QStringLiteral("localedef could not generate ja_JP.UTF-8: ") +
                   QString::fromLocal8Bit(localedef.readAllStandardError());
        return QString();
    }();
    locpath = QFileInfo::exists(generated.filePath(QStringLiteral("ja_JP.UTF-8")))
                  ? QFile::encodeName(generated.path())
                  : QByteArray();
    return why;
}

// For as long as it lives, the program speaks as under that LANG, as a start
// under it would: the C library's words for errno included.
class Language
{
public:
    Language(const QByteArray &lang, const QByteArray &locpath)
    {
        for (const char *name : {"LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE", "LOCPATH"}) {
            m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            qunsetenv(name);
        }
        qputenv("LANG", lang);
        if (!locpath.isEmpty())
            qputenv("LOCPATH", locpath);
        m_set = std::setlocale(LC_ALL, "") != nullptr;
    }
    ~Language()
    {
        for (const Saved &saved : m_saved) {
            if (saved.set)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
        std::setlocale(LC_ALL, "");
    }
    bool isSet() const { return m_set; }

private:
    struct Saved {
        const char *name;
        QByteArray value;
        bool set;
    };
    QList<Saved> m_saved;
    bool m_set = false;
};

// The folder becomes a file system of its own, mounted read-only once env.ini
// is in it. The mount is seen by this thread alone: it lives in a mount
// namespace of its own, whose mounts never reach the rest of the system.
// Mounting takes root, which CI runs as.
class ReadOnlyMount
{
public:
    ReadOnlyMount(const QString &folder, const QByteArray &env) : m_folder(QFile::encodeName(folder))
    {
        static const bool ownNamespace =
            ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        if (!ownNamespace ||
            ::mount("dravolin-test", m_folder.constData(), "tmpfs", 0, "size=1m,mode=0755") != 0) {
            m_why = QStringLiteral("no file system could be mounted here (%1)").arg(qt_error_string(errno));
            return;
        }
        m_mounted = true;
        QFile file(folder + QStringLiteral("/env.ini"));
        if (!file.open(QIODevice::WriteOnly) || file.write(env) != env.size()) {
            m_why = file.errorString();
            return;
        }
        file.close();
        if (::mount(nullptr, m_folder.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            m_why = QStringLiteral("the file system stayed writable (%1)").arg(qt_error_string(errno));
    }
    ~ReadOnlyMount()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    /// Empty once the folder is read-only; else why not.
    QString why() const { return m_why; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
    QString m_why;
};

// While it lives, files are opened with the rights of the user nobody: root
// passes every permission check, and a folder without permission should
// refuse somebody.
class AsNobody
{
public:
    AsNobody()
    {
        if (const passwd *nobody = ::getpwnam("nobody"))
            m_switched = ::setegid(nobody->pw_gid) == 0 && ::seteuid(nobody->pw_uid) == 0;
    }
    ~AsNobody()
    {
        if (m_switched) {
            QVERIFY(::seteuid(0) == 0);
            QVERIFY(::setegid(0) == 0);
        }
    }
    bool isSwitched() const { return m_switched; }

private:
    bool m_switched = false;
};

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
        window.settings().setColour(EnvSettings::CurBackColor, 0x00123456);
        const QStringList before = entries(fixture.folder());
        const QPoint currentCell(window.Spd->col(), window.Spd->row());
        // Made so only now, so that start-up read the file as usual.
        if (failure == QLatin1String("directory"))
            QVERIFY(QDir(fixture.folder()).mkdir(QStringLiteral("env.ini")));

        QStringList shown;
#ifdef Q_OS_UNIX
        if (failure == QLatin1String("read-only")) {
            // By the file's own mode: root is refused as well.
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
        // The window is as it was, down to the grid's current cell, which
        // writing the carried row read without moving.
        QCOMPARE(QPoint(window.Spd->col(), window.Spd->row()), currentCell);
        // The settings are still there to save again or to cancel.
        QCOMPARE(window.settings().colour(EnvSettings::CurBackColor), OleColor::Value(0x00123456));
        QCOMPARE(click(window, 1, 0), QStringList());
        QVERIFY(window.hasEnded());
        if (failure != QLatin1String("directory") && failure != QLatin1String("under a file"))
            QCOMPARE(fixture.readEnv(), oldFile);
    }

    // Line ends of other systems: the user's values are read and saved
    // back, not the defaults.
    void foreignLineEnds_data()
    {
        QTest::addColumn<QByteArray>("file");
        QByteArray crOnly = oldFile;
        crOnly.replace("\r\n", "\r");
        QByteArray lfOnly = oldFile;
        lfOnly.replace("\r\n", "\n");
        QTest::newRow("CR alone, comment first") << "'edited on another system\r" + crOnly;
        QTest::newRow("CR alone, path first") << crOnly;
        QTest::newRow("LF alone") << lfOnly;
    }

    void foreignLineEnds()
    {
        QFETCH(QByteArray, file);
        WindowFixture fixture;
        fixture.writeEnv(file);
        frmConfig &window = fixture.load();
        QCOMPARE(window.settings().text(EnvSettings::DBPath), QStringLiteral("C:\\old.mdb"));
        QCOMPARE(click(window, 0, 1), QStringList{savedMessage});
        QCOMPARE(fixture.readEnv(), oldFile);
    }

    // A value longer than its box is kept whole and goes back to the file
    // as it came; the row-count box says so, the path box has no limit.
    void valueLongerThanItsBox_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("said");
        QTest::newRow("row count of three digits")
            << QByteArray("Maxrow=100")
            << QStringLiteral("設定ファイル env.ini に、画面の欄に入りきらない値があります。\n"
                              "これらの値は読み込んだまま変えずに保持しています。\n\n"
                              "16 行目「Maxrow=100」：「行数」の欄には 2 文字までしか表示できません。"
                              "値は読み込んだまま保持し、保存するとそのまま書き戻します。");
        QTest::newRow("path past 32767 characters") << "DBPath=C:\\" + QByteArray(40000, 'p') << QString();
    }

    void valueLongerThanItsBox()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, said);
        WindowFixture fixture;
        const QByteArray file = EnvTest::fileWith({line});
        fixture.writeEnv(file);
        MessageBox::Seam::expect(said.isEmpty() ? 0 : 1);
        frmConfig &window = fixture.load();
        const QStringList shown = MessageBox::Seam::takeShown();
        QCOMPARE(shown.size(), said.isEmpty() ? 0 : 1);
        if (!said.isEmpty())
            QCOMPARE(shown.first(), said);
        QCOMPARE(click(window, 0, 1), QStringList{savedMessage});
        QCOMPARE(fixture.readEnv(), file);
        // And typing past the old limit keeps what was typed.
        WindowFixture again;
        frmConfig &typed = again.load();
        const QString path = QStringLiteral("C:\\") + QString(40000, u'表');
        typed.Text1[EnvSettings::DBPath]->setText(path);
        QCOMPARE(typed.settings().text(EnvSettings::DBPath), path);
    }

    // Another program changed env.ini while the window was open: the save
    // asks first, "no" leaves file and window as they are. A file that is
    // gone is written without a question.
    void changedBehindOurBack_data()
    {
        QTest::addColumn<bool>("fileBefore");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("answer"); // -1: no question
        QTest::newRow("changed, no") << true << "rewrite" << 0;
        QTest::newRow("changed, yes") << true << "rewrite" << 1;
        QTest::newRow("same size and time, other bytes, no") << true << "same size and time" << 0;
        QTest::newRow("made meanwhile, no") << false << "rewrite" << 0;
        QTest::newRow("made meanwhile, yes") << false << "rewrite" << 1;
        QTest::newRow("removed meanwhile") << true << "remove" << -1;
        QTest::newRow("unchanged") << true << "none" << -1;
        // A touch gives the file a new time but the bytes that were read.
        QTest::newRow("touched, same bytes") << true << "touch" << -1;
    }

    void changedBehindOurBack()
    {
        QFETCH(bool, fileBefore);
        QFETCH(QString, change);
        QFETCH(int, answer);
        WindowFixture fixture;
        if (fileBefore)
            fixture.writeEnv(oldFile);
        frmConfig &window = fixture.load();
        window.Text1[EnvSettings::DBPath]->setText(QStringLiteral("C:\\new.mdb"));
        QByteArray theirs = oldFile;
        theirs.replace("MyData=255", "MyData=256");
        if (change == QLatin1String("rewrite")) {
            fixture.writeEnv(theirs);
        } else if (change == QLatin1String("same size and time")) {
            const QDateTime modified = QFileInfo(fixture.envPath()).lastModified();
            theirs = oldFile;
            theirs.replace("MyData=255", "MyData=254");
            fixture.writeEnv(theirs);
            QFile file(fixture.envPath());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        } else if (change == QLatin1String("remove")) {
            QVERIFY(QFile::remove(fixture.envPath()));
        } else if (change == QLatin1String("touch")) {
            QFile file(fixture.envPath());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QFileInfo(file).lastModified().addSecs(60),
                                     QFileDevice::FileModificationTime));
        }

        if (answer >= 0)
            MessageBox::Seam::answer(answer == 1);
        const QStringList shown = click(window, 0, answer == 0 ? 0 : 1);
        QCOMPARE(MessageBox::Seam::pending(), 0);
        if (answer >= 0)
            QVERIFY2(shown.first().startsWith(
                         QStringLiteral("設定ファイルは、この画面が読み込んだ後にほかのプログラムによって"
                                        "変更されています。\n%1\n\n")
                             .arg(QDir::toNativeSeparators(fixture.envPath()))),
                     qPrintable(shown.first()));
        if (answer == 0) {
            QCOMPARE(shown.size(), 1);
            QCOMPARE(fixture.readEnv(), theirs);
            QVERIFY(window.isVisible());
            QCOMPARE(window.settings().text(EnvSettings::DBPath), QStringLiteral("C:\\new.mdb"));
            return;
        }
        QCOMPARE(shown.last(), savedMessage);
        QVERIFY(fixture.readEnv().contains("\r\nDBPath=C:\\new.mdb\r\n"));
        QVERIFY(window.hasEnded());
    }

    // A file start-up could not read is not replaced by the window's
    // defaults without a question; "no" keeps it.
    void unreadAtStart_data()
    {
        QTest::addColumn<QString>("why");
        QTest::addColumn<bool>("yes");
        QTest::newRow("too large, no") << "too large" << false;
        QTest::newRow("too large, yes") << "too large" << true;
        // Read to its end, but plainly no text of this program's.
        QTest::newRow("UTF-16, no") << "utf-16" << false;
        QTest::newRow("UTF-16, yes") << "utf-16" << true;
        QTest::newRow("UTF-8 with its mark, no") << "utf-8" << false;
        QTest::newRow("UTF-8 with its mark, yes") << "utf-8" << true;
#ifdef Q_OS_UNIX
        QTest::newRow("write-only, no") << "write-only" << false;
        QTest::newRow("write-only, yes") << "write-only" << true;
#endif
    }

    void unreadAtStart()
    {
        QFETCH(QString, why);
        QFETCH(bool, yes);
        WindowFixture fixture;
        QByteArray before = oldFile;
        if (why == QLatin1String("too large")) {
            before += QByteArray(EnvFile::MaxFileBytes, ' ');
        } else if (why == QLatin1String("utf-16")) {
            const QString text = QString::fromLatin1(oldFile);
            before = "\xFF\xFE" + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        } else if (why == QLatin1String("utf-8")) {
            before = "\xEF\xBB\xBF" + oldFile;
        } else {
#ifdef Q_OS_UNIX
            if (geteuid() == 0)
                QSKIP("root reads any file: a write-only file is no failure to read here");
#endif
        }
        fixture.writeEnv(before);
        if (why == QLatin1String("write-only"))
            QVERIFY(QFile::setPermissions(fixture.envPath(), QFile::WriteOwner));
        MessageBox::Seam::expect(1);
        frmConfig &window = fixture.load();
        QCOMPARE(MessageBox::Seam::takeShown().size(), 1);
        window.Text1[EnvSettings::DBPath]->setText(QStringLiteral("C:\\new.mdb"));

        MessageBox::Seam::answer(yes);
        const QStringList shown = click(window, 0, yes ? 1 : 0);
        QVERIFY2(shown.first().startsWith(QStringLiteral("起動時に設定ファイルを読み込めなかったため、"
                                                         "画面にはその内容が表示されていません。\n%1\n\n")
                                              .arg(QDir::toNativeSeparators(fixture.envPath()))),
                 qPrintable(shown.first()));
        QFile::setPermissions(fixture.envPath(), QFile::ReadOwner | QFile::WriteOwner);
        if (yes) {
            QCOMPARE(shown.last(), savedMessage);
            QCOMPARE(fixture.readEnv(), EnvTest::defaultFile("C:\\new.mdb"));
        } else {
            QCOMPARE(shown.size(), 1);
            QCOMPARE(fixture.readEnv(), before);
            QVERIFY(window.isVisible());
        }
    }

#ifdef Q_OS_UNIX
    // Another user's link named env.ini is not written through: the save
    // says so, and the file it points at stays as it is.
    void anotherUsersLink()
    {
        if (geteuid() != 0)
            QSKIP("only root can make a link that belongs to another user");
        WindowFixture fixture;
        const QString target = fixture.folder() + QStringLiteral("/theirs.ini");
        fixture.writeEnv(oldFile);
        QVERIFY(QFile::rename(fixture.envPath(), target));
        const QByteArray env = QFile::encodeName(fixture.envPath());
        QCOMPARE(::symlink("theirs.ini", env.constData()), 0);
        QCOMPARE(::lchown(env.constData(), 65534, 65534), 0);
        MessageBox::Seam::expect(1);
        frmConfig &window = fixture.load();
        QCOMPARE(MessageBox::Seam::takeShown().size(), 1);
        window.Text1[EnvSettings::DBPath]->setText(QStringLiteral("C:\\new.mdb"));
        const QStringList shown = click(window, 0, 1);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(QStringLiteral("ほかのユーザーが作ったシンボリックリンク")),
                 qPrintable(shown.first()));
        QVERIFY2(shown.first().endsWith(QStringLiteral("env.ini は元のままです。")),
                 qPrintable(shown.first()));
        QCOMPARE(Files::bytes(target), oldFile);
        QVERIFY(QFileInfo(fixture.envPath()).isSymLink());
        QVERIFY(!window.hasEnded());
    }
#endif

    // A character code page 932 cannot hold stops the save before anything
    // is written, and 作成 before anything is made: a database no env.ini
    // can name would be lost to the user. The message names the setting
    // and the character, and which button did nothing.
    void characterOutsideTheCodePage_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("name"); // in the fixture's folder
        QTest::addColumn<QString>("named");
        const struct {
            const char *row;
            QString name;
            QString named;
        } paths[] = {
            {"wavy dash", QStringLiteral("予定〰.mdb"), QStringLiteral("「〰」（U+3030）")},
            {"yen sign", QStringLiteral("¥.mdb"), QStringLiteral("「¥」（U+00A5）")},
            {"accented letter", QStringLiteral("café.mdb"), QStringLiteral("「é」（U+00E9）")},
            {"outside the BMP", QStringLiteral("😀.mdb"), QStringLiteral("「😀」（U+1F600）")},
            {"Hangul", QStringLiteral("한.mdb"), QStringLiteral("「한」（U+D55C）")},
            {"line feed", QStringLiteral("a\nMyBold=1"), QStringLiteral("改行（U+000A）")},
        };
        for (const auto &path : paths) {
            QTest::addRow("save, %s", path.row) << int(Layout::SaveButton) << path.name << path.named;
            QTest::addRow("create, %s", path.row) << int(Layout::CreateButton) << path.name << path.named;
        }
    }

    void characterOutsideTheCodePage()
    {
        QFETCH(int, button);
        QFETCH(QString, name);
        QFETCH(QString, named);
        WindowFixture fixture;
        fixture.writeEnv(oldFile);
        frmConfig &window = fixture.load();
        const QString path = fixture.folder() + u'/' + name;
        window.Text1[EnvSettings::DBPath]->clear();
        EnvTest::typeText(window.Text1[EnvSettings::DBPath], path);
        QCOMPARE(window.settings().text(EnvSettings::DBPath), path);
        window.Command1[button]->setFocus();
        QCOMPARE(
            click(window, button, 1),
            QStringList{QStringLiteral("「接続するデータベースのパス\\ファイル名」の %1 は env.ini "
                                       "に保存できない文字です。\n"
                                       "この文字を別の文字に置き換えてから、もう一度お試しください。\n\n%2")
                            .arg(named, button == Layout::SaveButton
                                            ? QStringLiteral("何も保存していません。")
                                            : QStringLiteral("データベースは作成していません。"))});
        QCOMPARE(fixture.readEnv(), oldFile);
        QCOMPARE(window.focusWidget(), window.Text1[EnvSettings::DBPath]);
        QVERIFY(!window.hasEnded());
        QCOMPARE(entries(fixture.folder()), QStringList{QStringLiteral("env.ini")});
    }

    // What an input method types for a character code page 932 holds under
    // a look-alike code point (mozc's 〜 for "~") is saved as those bytes;
    // the box shows the text as saved, and 作成 makes the database at the
    // path the saved file names.
    void lookAlikesSavedAsTheCodePageHoldsThem_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("wave dash") << QStringLiteral("\u301C") << QStringLiteral("\uFF5E")
                                   << QByteArray("\x81\x60");
        QTest::newRow("double vertical line")
            << QStringLiteral("\u2016") << QStringLiteral("\u2225") << QByteArray("\x81\x61");
        QTest::newRow("minus sign") << QStringLiteral("\u2212") << QStringLiteral("\uFF0D")
                                    << QByteArray("\x81\x7c");
        QTest::newRow("cent sign") << QStringLiteral("\u00A2") << QStringLiteral("\uFFE0")
                                   << QByteArray("\x81\x91");
        QTest::newRow("pound sign") << QStringLiteral("\u00A3") << QStringLiteral("\uFFE1")
                                    << QByteArray("\x81\x92");
        QTest::newRow("not sign") << QStringLiteral("\u00AC") << QStringLiteral("\uFFE2")
                                  << QByteArray("\x81\xca");
        QTest::newRow("em dash") << QStringLiteral("\u2014") << QStringLiteral("\u2015")
                                 << QByteArray("\x81\x5c");
        QTest::newRow("broken bar") << QStringLiteral("\u00A6") << QStringLiteral("\uFFE4")
                                    << QByteArray("\xfa\x55");
    }

    void lookAlikesSavedAsTheCodePageHoldsThem()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QByteArray, bytes);
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        QLineEdit *const box = window.Text1[EnvSettings::DBPath];
        box->clear();
        EnvTest::typeText(box, fixture.folder() + QStringLiteral("/予定") + typed + QStringLiteral("表.mdb"));
        const QString saved = fixture.folder() + QStringLiteral("/予定") + shown + QStringLiteral("表.mdb");

        QCOMPARE(click(window, Layout::CreateButton, 1),
                 QStringList{QStringLiteral("データベースを作成しました。")});
        QCOMPARE(box->text(), saved);
        QVERIFY(QFileInfo(saved).isFile());
        QCOMPARE(click(window, Layout::SaveButton, 1), QStringList{savedMessage});
        QCOMPARE(box->text(), saved);
        const QByteArray line =
            "\r\nDBPath=" + fixture.folder().toUtf8() + "/\x97\x5c\x92\xe8" + bytes + "\x95\x5c.mdb\r\n";
        QVERIFY2(fixture.readEnv().contains(line), fixture.readEnv().constData());
    }

    // A path env.ini can hold is made by 作成 and saved by 保存 alike.
    void pathBothButtonsTake()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        const QString path = fixture.folder() + QStringLiteral("/予定表①.mdb");
        window.Text1[EnvSettings::DBPath]->setText(path);
        QCOMPARE(click(window, Layout::CreateButton, 1),
                 QStringList{QStringLiteral("データベースを作成しました。")});
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(click(window, Layout::SaveButton, 1), QStringList{savedMessage});
        CodePageText::Converter converter;
        QByteArray line = "\r\nDBPath=";
        QVERIFY(converter.encode(path, line));
        QVERIFY(fixture.readEnv().contains(line + "\r\n"));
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
        window.settings().setColour(EnvSettings::CurBackColor, 0x00123456);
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

    // A save the system refuses says in Japanese what kind of refusal it is,
    // from its code, also where the system's own words are Japanese; they
    // follow in brackets. Nothing is written, the window stays.
    void refusedInEitherLanguage_data()
    {
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<QString>("place");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("kind");
        for (const QByteArray lang : {QByteArray("C"), QByteArray("ja_JP.UTF-8")}) {
            QTest::addRow("read-only file system, LANG=%s", lang.constData())
                << lang << "read-only file system" << EROFS << QStringLiteral("読み取り専用のドライブです。");
            QTest::addRow("folder without permission, LANG=%s", lang.constData())
                << lang << "folder without permission" << EACCES
                << QStringLiteral("アクセスが許可されていません。");
        }
    }

    void refusedInEitherLanguage()
    {
        QFETCH(QByteArray, lang);
        QFETCH(QString, place);
        QFETCH(int, error);
        QFETCH(QString, kind);
        QByteArray locpath;
        if (lang != "C") {
            const QString why = japaneseLocale(locpath);
            QVERIFY2(why.isEmpty(), qPrintable(why));
        }
        const Language language(lang, locpath);
        QVERIFY2(language.isSet(), lang.constData());
        if (lang != "C")
            QVERIFY2(qstrcmp(std::strerror(EROFS), "Read-only file system") != 0,
                     "the C library has no Japanese words (package libc-l10n)");

        WindowFixture fixture;
        std::unique_ptr<ReadOnlyMount> readOnly;
        if (place == QLatin1String("read-only file system")) {
            if (geteuid() != 0)
                QSKIP("mounting a read-only file system takes root");
            readOnly = std::make_unique<ReadOnlyMount>(fixture.folder(), oldFile);
            QVERIFY2(readOnly->why().isEmpty(), qPrintable(readOnly->why()));
        } else {
            fixture.writeEnv(oldFile);
            QVERIFY(QFile::setPermissions(fixture.folder(), QFile::ReadOwner | QFile::ExeOwner |
                                                                QFile::ReadGroup | QFile::ExeGroup |
                                                                QFile::ReadOther | QFile::ExeOther));
        }
        frmConfig &window = fixture.load();
        QCOMPARE(fixture.outcome, frmConfig::LoadOutcome::Shown);
        window.settings().setColour(EnvSettings::CurBackColor, 0x00123456);
        QStringList shown;
        if (place == QLatin1String("folder without permission") && geteuid() == 0) {
            const AsNobody nobody;
            QVERIFY(nobody.isSwitched());
            shown = click(window, 0, 1);
        } else {
            shown = click(window, 0, 1);
        }
        QFile::setPermissions(fixture.folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QCOMPARE(shown.size(), 1);
        const QString detail = QStringLiteral("\n\n%1 (%2)\n\n").arg(kind, qt_error_string(error));
        QVERIFY2(shown.first().startsWith(QStringLiteral("設定を保存できませんでした。\n")),
                 qPrintable(shown.first()));
        QVERIFY2(shown.first().contains(detail), qPrintable(shown.first()));
        QVERIFY(!window.hasEnded());
        QCOMPARE(fixture.readEnv(), oldFile);
        QCOMPARE(entries(fixture.folder()), QStringList{QStringLiteral("env.ini")});
    }
};

QTEST_MAIN(SaveTest)
#include "tst_save.moc"
