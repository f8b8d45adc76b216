// The load procedure: what the user finds when the window first shows.

#include "support/WindowFixture.h"
#include "widgets/FlexGrid.h"
#include "window/Controls.h"

#include <QDir>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <pwd.h>
#include <unistd.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

class StartUpTest : public QObject
{
    Q_OBJECT

private slots:
    void withoutEnvFile()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        QCOMPARE(fixture.outcome, frmConfig::LoadOutcome::Shown);
        QVERIFY(window.isVisible());
        QVERIFY(!window.hasEnded());
        // Centred on the screen; the window system's frame is only known once
        // the window shows, so allow for it.
        const QRect screen = window.screen()->geometry();
        const QPoint offset = window.frameGeometry().center() - screen.center();
        const QSize frame = window.frameGeometry().size() - window.size();
        QVERIFY2(qAbs(offset.x()) <= frame.width() / 2 + 1 && qAbs(offset.y()) <= frame.height() / 2 + 1,
                 qPrintable(QStringLiteral("%1, %2").arg(offset.x()).arg(offset.y())));
        QCOMPARE(window.settings().flag(EnvSettings::AutoCount), qint16(1));
        QVERIFY(!window.Text1[EnvSettings::Maxrow]->isEnabled());
        QCOMPARE(window.focusWidget(), window.Check1[EnvSettings::OnlyMyData]);
        QCOMPARE(MessageBox::Seam::takeShown(), QStringList());
        // Starting reads; it never writes.
        QVERIFY(!QFile::exists(fixture.envPath()));
    }

    // A file that says the row count is not automatic enables the row-count
    // box while it is read; start-up then ticks the box again.
    void autoCountFromTheFile_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("enabledWhileReading");
        QTest::newRow("0") << QByteArray("AutoCount=0\r\n") << true;
        QTest::newRow("grey") << QByteArray("AutoCount=2\r\n") << true;
        QTest::newRow("1") << QByteArray("AutoCount=1\r\n") << false;
    }

    void autoCountFromTheFile()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, enabledWhileReading);
        WindowFixture fixture;
        fixture.writeEnv("Maxrow=7\r\n" + line);
        frmConfig &window = fixture.create();
        bool sawEnabled = false;
        QObject::connect(window.Check1[EnvSettings::AutoCount], &OptionBox::valueChanged, &window,
                         [&] { sawEnabled = sawEnabled || window.Text1[EnvSettings::Maxrow]->isEnabled(); });
        QCOMPARE(window.Load(), frmConfig::LoadOutcome::Shown);
        QCOMPARE(sawEnabled, enabledWhileReading);
        QCOMPARE(window.settings().flag(EnvSettings::AutoCount), qint16(1));
        QVERIFY(!window.Text1[EnvSettings::Maxrow]->isEnabled());
        QCOMPARE(window.settings().text(EnvSettings::Maxrow), QStringLiteral("7"));
        QCOMPARE(window.focusWidget(), window.Check1[EnvSettings::OnlyMyData]);
    }

    // env.ini is there but cannot be read: one message, then the window as created.
    void envFileThatDoesNotOpen()
    {
        WindowFixture fixture;
        QVERIFY(QDir(fixture.folder()).mkdir(QStringLiteral("env.ini")));
        MessageBox::Seam::expect(1);
        frmConfig &window = fixture.load();
        QCOMPARE(fixture.outcome, frmConfig::LoadOutcome::Shown);
        QCOMPARE(MessageBox::Seam::takeShown().size(), 1);
        QVERIFY(window.isVisible());
        QCOMPARE(window.settings().flag(EnvSettings::AutoCount), qint16(1));
        QCOMPARE(window.settings().colour(0), OleColor::Value(0));
        // The sample rows are there; nothing was applied after them.
        QCOMPARE(window.Spd->textMatrix(1, 3), QStringLiteral("当日データ"));
        QCOMPARE(window.Spd->row(), qint16(3));
    }

    // Nowhere private for the lock: the user is told, and the window opens
    // all the same.
    void unguardedStartSaysSo()
    {
        QTemporaryDir base;
        const QString file = base.filePath(QStringLiteral("a file"));
        const passwd *user = ::getpwuid(::geteuid());
        QVERIFY(user);
        // A file where the runtime folder, its stand-in under the temporary
        // folder and the cache folder should be: root is refused that too.
        for (const QString &each :
             {file, base.filePath(QStringLiteral("runtime-") + QString::fromLocal8Bit(user->pw_name))}) {
            QFile made(each);
            QVERIFY(made.open(QIODevice::WriteOnly));
        }
        const QByteArray saved[] = {qgetenv("XDG_RUNTIME_DIR"), qgetenv("TMPDIR"), qgetenv("XDG_CACHE_HOME")};
        const auto restore = qScopeGuard([&] {
            qputenv("XDG_RUNTIME_DIR", saved[0]);
            qputenv("TMPDIR", saved[1]);
            qputenv("XDG_CACHE_HOME", saved[2]);
        });
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(file));
        qputenv("TMPDIR", QFile::encodeName(base.path()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(file));

        WindowFixture fixture;
        MessageBox::Seam::expect(1);
        frmConfig &window = fixture.load();
        QCOMPARE(fixture.outcome, frmConfig::LoadOutcome::Shown);
        const QStringList shown = MessageBox::Seam::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(
            shown[0].startsWith(QStringLiteral("同じ設定ウィンドウがすでに開いているか確かめられません。\n")),
            qPrintable(shown[0]));
        QVERIFY2(shown[0].contains(QStringLiteral("「") + file + QStringLiteral("/dravolin-config」")),
                 qPrintable(shown[0]));
        QVERIFY(window.isVisible());
        QCOMPARE(window.focusWidget(), window.Check1[EnvSettings::OnlyMyData]);
    }

#ifdef Q_OS_UNIX
    // What is no small regular file of the user's is not opened or not
    // read: start-up neither hangs on a FIFO nor reads a device without
    // end. One message says what it found and what to do; the window opens
    // as created.
    void envFileRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("FIFO") << "fifo" << QStringLiteral("通常のファイルではありません");
        QTest::newRow("link to an endless device")
            << "device" << QStringLiteral("通常のファイルではありません");
        QTest::newRow("too large") << "large" << QStringLiteral("（4096 KB を超えています）");
        QTest::newRow("another user's link")
            << "link" << QStringLiteral("ほかのユーザーが作ったシンボリックリンク");
    }

    void envFileRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        WindowFixture fixture;
        const QByteArray env = QFile::encodeName(fixture.envPath());
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(env.constData(), 0600), 0);
        } else if (kind == QLatin1String("device")) {
            QCOMPARE(::symlink("/dev/zero", env.constData()), 0);
        } else if (kind == QLatin1String("large")) {
            QFile file(fixture.envPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(64 * 1024 * 1024));
        } else {
            if (geteuid() != 0)
                QSKIP("only root can make a link that belongs to another user");
            fixture.writeEnv("Maxrow=7\r\n");
            QVERIFY(QFile::rename(fixture.envPath(), fixture.folder() + QStringLiteral("/theirs.ini")));
            QCOMPARE(::symlink("theirs.ini", env.constData()), 0);
            QCOMPARE(::lchown(env.constData(), 65534, 65534), 0);
        }
        MessageBox::Seam::expect(1);
        frmConfig &window = fixture.load();
        QCOMPARE(fixture.outcome, frmConfig::LoadOutcome::Shown);
        const QStringList shown = MessageBox::Seam::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().startsWith(QStringLiteral("設定ファイルを読み込めませんでした。")),
                 qPrintable(shown.first()));
        QVERIFY2(shown.first().contains(said), qPrintable(shown.first()));
        QVERIFY(window.isVisible());
        QCOMPARE(window.settings().text(EnvSettings::Maxrow), QStringLiteral("3"));
    }
#endif
};

QTEST_MAIN(StartUpTest)
#include "tst_startup.moc"
