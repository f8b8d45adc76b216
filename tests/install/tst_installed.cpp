// The program as installed for the whole system: its folder and the
// system's configuration folder belong to the administrator, and the user
// who starts it cannot write there. It must read the administrator's
// env.ini from the system's configuration folder ($XDG_CONFIG_DIRS), save
// the user's own under $XDG_CONFIG_HOME, and hand off to a copy the same
// user already runs. The administrator edits the system's file, and
// nothing is ever written beside the program.
//
// CI runs as root, whom no folder refuses; there the program runs as the
// user "nobody" (setpriv), so that the folder's permissions are real.
// Started by a normal user, it runs as that user.

#include "Program.h"
#include "StagedInstall.h"
#include "XClick.h"
#include "XSession.h"
#include "desktop/Twips.h"
#include "window/Layout.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>
#include <memory>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

namespace {

const QString kCaption = QStringLiteral("<Dravolin> Configration Window");
const QString kMessageTitle = QStringLiteral("Dravolin 設定");
constexpr int kStartTimeoutMs = 20000;

// The administrator's defaults: a database on a shared folder and a grid colour.
const QByteArray kAdminSettings = "DBPath=/srv/dravolin/schedule.mdb\r\nSpd.GridColor=255\r\n";

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where the save button's middle is, in the window's own pixels.
QPoint saveButtonCentre()
{
    for (const Layout::Control &control : Layout::controls()) {
        if (qstrcmp(control.name, "Command1") == 0 && control.index == 0)
            return Twips::toPixels(control.left, control.top, control.width, control.height).center();
    }
    return {};
}

} // namespace

class TestInstalled : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void secondStartHandsOff_data();
    void secondStartHandsOff();
    void saveWritesTheUsersOwnFile();
    void administratorSavesTheSystemDefaults();
    void relativeConfigHomeIsIgnored();

private:
    /// "@user" among the arguments stands for the user's own settings folder;
    /// configHome: XDG_CONFIG_HOME as given; empty: the home's .config.
    std::unique_ptr<Program> start(bool asAdministrator = false, const QStringList &arguments = {},
                                   const QString &configHome = QString());
    QString saveAndClose(Program &program);
    QString userFile() const { return m_home->filePath(QStringLiteral(".config/dravolin/env.ini")); }
    QString systemConfig() const { return m_staged.path(QStringLiteral("../etc/xdg")); }
    QString adminFolder() const { return systemConfig() + QStringLiteral("/dravolin"); }
    QString adminFile() const { return adminFolder() + QStringLiteral("/env.ini"); }
    bool giveToUser(const QString &path);

    VirtualDisplay m_display;
    std::unique_ptr<XSession> m_x;
    StagedInstall m_staged;
    std::unique_ptr<QTemporaryDir> m_home;
    QTemporaryDir m_adminRuntime;
    QString m_suppressions;
    bool m_switchUser = false;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
};

void TestInstalled::initTestCase()
{
    QString error;
    QVERIFY2(m_display.start(QStringLiteral(XVFB_EXECUTABLE), &error), qPrintable(error));
    m_x = std::make_unique<XSession>(m_display.name());
    QVERIFY2(m_x->isOpen(), qPrintable(m_display.name()));
    QVERIFY2(m_staged.install(&error), qPrintable(error));
    m_suppressions = m_staged.path(QStringLiteral("lsan.supp"));
    QVERIFY(QFile::copy(QStringLiteral(DRAVOLIN_LSAN_SUPPRESSIONS), m_suppressions));

    m_switchUser = ::geteuid() == 0;
    m_uid = ::geteuid();
    m_gid = ::getegid();
    if (m_switchUser) {
        const passwd *nobody = ::getpwnam("nobody");
        QVERIFY2(nobody, "there is no user nobody to run the program as");
        m_uid = nobody->pw_uid;
        m_gid = nobody->pw_gid;
    }

    // The administrator's defaults in the system's configuration folder,
    // then it and the program's folder are closed to writing as system
    // folders are.
    QVERIFY(QDir().mkpath(adminFolder()));
    QFile admin(adminFile());
    QVERIFY(admin.open(QIODevice::WriteOnly));
    QCOMPARE(admin.write(kAdminSettings), kAdminSettings.size());
    admin.close();
    for (const QString &folder : {m_staged.path(QStringLiteral("bin")), adminFolder()}) {
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                  QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        QVERIFY(::access(QFile::encodeName(folder).constData(), W_OK) != 0 || m_switchUser);
    }
}

void TestInstalled::cleanupTestCase()
{
    // Open again, so that the staged install can be removed.
    for (const QString &folder : {m_staged.path(QStringLiteral("bin")), adminFolder()})
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestInstalled::init()
{
    // The user's home: private, and the user's own.
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    QVERIFY(QDir(m_home->path()).mkdir(QStringLiteral("runtime")));
    QVERIFY(giveToUser(m_home->path()));
    QVERIFY(giveToUser(m_home->filePath(QStringLiteral("runtime"))));
}

void TestInstalled::cleanup()
{
    m_home.reset();
}

bool TestInstalled::giveToUser(const QString &path)
{
    if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return false;
    return !m_switchUser || ::chown(QFile::encodeName(path).constData(), m_uid, m_gid) == 0;
}

std::unique_ptr<Program> TestInstalled::start(bool asAdministrator, const QStringList &arguments,
                                              const QString &configHome)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display.name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("HOME"), m_home->path());
    // Not created yet: the program makes the folders on save.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       configHome.isEmpty() ? m_home->filePath(QStringLiteral(".config")) : configHome);
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home->filePath(QStringLiteral(".cache")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home->filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), systemConfig());
    // The administrator's own private runtime folder, not the user's.
    if (asAdministrator)
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_adminRuntime.path());
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("XAUTHORITY"));
    // A sanitizer build reports leaks in the exit code; those of system
    // libraries are not the program's. The user it runs as reads the
    // suppressions from the staged install, which it can reach.
    QString leakOptions = environment.value(QStringLiteral("LSAN_OPTIONS"));
    if (!leakOptions.isEmpty())
        leakOptions += QLatin1Char(':');
    environment.insert(QStringLiteral("LSAN_OPTIONS"),
                       leakOptions + QStringLiteral("print_suppressions=0:suppressions=") + m_suppressions);
    const QString binary = m_staged.path(QStringLiteral("bin/dravolin-config"));
    QStringList given = arguments;
    given.replaceInStrings(QStringLiteral("@user"), QFileInfo(userFile()).path());
    // The administrator is whoever owns the staged install: root in CI.
    if (!m_switchUser || asAdministrator)
        return std::make_unique<Program>(binary, given, environment, m_home->path());
    return std::make_unique<Program>(
        QStringLiteral("setpriv"),
        QStringList{QStringLiteral("--reuid=%1").arg(m_uid), QStringLiteral("--regid=%1").arg(m_gid),
                    QStringLiteral("--clear-groups"), QStringLiteral("--"), binary} +
            given,
        environment, m_home->path());
}

void TestInstalled::secondStartHandsOff_data()
{
    QTest::addColumn<QStringList>("firstArguments");
    QTest::addColumn<QStringList>("secondArguments");
    const QStringList plain;
    const QStringList userFolder{QStringLiteral("--folder"), QStringLiteral("@user")};
    QTest::newRow("a plain second start") << plain << plain;
    // Before the user's first save, a plain start reads the administrator's
    // file and saves to the user's folder; one given that folder reads and
    // saves there. Both save to one folder: one window.
    QTest::newRow("then one given the user's folder") << plain << userFolder;
    QTest::newRow("the user's folder given first") << userFolder << plain;
}

void TestInstalled::secondStartHandsOff()
{
    QFETCH(QStringList, firstArguments);
    QFETCH(QStringList, secondArguments);
    auto first = start(false, firstArguments);
    QVERIFY(first->started());
    const XSession::WindowId window = first->windowTitled(*m_x, kCaption, kStartTimeoutMs);
    QVERIFY2(window != XSession::NoWindow, "the installed program showed no window");

    // The guard is the folder saved to, the user's own, not the
    // administrator's it reads: a second start of the same user finds the
    // first and ends.
    m_x->watchMapping();
    auto second = start(false, secondArguments);
    QVERIFY(second->started());
    QTRY_VERIFY_WITH_TIMEOUT(!second->running(), 15000);
    QCOMPARE(second->process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->process().exitCode(), 0);
    QCOMPARE(m_x->takeMapped(), QList<XSession::WindowId>{});
    QVERIFY(first->running());
    QTRY_VERIFY_WITH_TIMEOUT(m_x->focusIsIn(window), 10000);
}

void TestInstalled::saveWritesTheUsersOwnFile()
{
    auto program = start();
    QVERIFY(program->started());
    const QString saving = saveAndClose(*program);
    QVERIFY2(saving.isEmpty(), qPrintable(saving));

    // The user's own file, with the administrator's defaults in it...
    const QByteArray saved = contents(userFile());
    QVERIFY2(saved.contains("\r\nDBPath=/srv/dravolin/schedule.mdb\r\n"), saved.constData());
    QVERIFY2(saved.contains("\r\nSpd.GridColor=255\r\n"), saved.constData());
    const QFileInfo info(userFile());
    QCOMPARE(info.ownerId(), m_uid);
    // ...and the administrator's file as it was, alone in its folder, and
    // nothing beside the program.
    QCOMPARE(contents(adminFile()), kAdminSettings);
    QCOMPARE(QDir(adminFolder()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("env.ini")});
    QCOMPARE(QDir(m_staged.path(QStringLiteral("bin"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("dravolin-config")});
}

// 保存 by the administrator rewrites the system's defaults, still readable
// by every user, and writes nothing beside the program nor in the
// administrator's own home.
void TestInstalled::administratorSavesTheSystemDefaults()
{
    const QFile::Permissions everyone = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(adminFolder(), everyone | QFile::WriteOwner));
    auto restore = qScopeGuard([&] {
        QFile admin(adminFile());
        if (admin.open(QIODevice::WriteOnly | QIODevice::Truncate))
            admin.write(kAdminSettings);
        admin.close();
        QFile::setPermissions(adminFolder(), everyone);
    });

    auto program = start(true);
    QVERIFY(program->started());
    const QString saving = saveAndClose(*program);
    QVERIFY2(saving.isEmpty(), qPrintable(saving));

    // Written anew in full, the administrator's values kept.
    const QByteArray saved = contents(adminFile());
    QVERIFY2(saved.startsWith("frmConfig.BackColor=0\r\n"), saved.constData());
    QVERIFY2(saved.contains("\r\nDBPath=/srv/dravolin/schedule.mdb\r\n"), saved.constData());
    QVERIFY2(saved.contains("\r\nSpd.GridColor=255\r\n"), saved.constData());
    const QFile::Permissions readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    QCOMPARE(QFile::permissions(adminFile()) & readable, readable);
    QCOMPARE(QDir(m_staged.path(QStringLiteral("bin"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("dravolin-config")});
    QVERIFY(!QFileInfo::exists(userFile()));
}

// A relative XDG_CONFIG_HOME names another folder from each folder the
// program is started in, so a later start from elsewhere would not find
// what was saved: as the XDG rule says, it is ignored, and the save goes
// to the home's .config.
void TestInstalled::relativeConfigHomeIsIgnored()
{
    auto program = start(false, {}, QStringLiteral("relative-config"));
    QVERIFY(program->started());
    const QString saving = saveAndClose(*program);
    QVERIFY2(saving.isEmpty(), qPrintable(saving));
    const QByteArray saved = contents(userFile());
    QVERIFY2(saved.contains("\r\nSpd.GridColor=255\r\n"), saved.constData());
    QVERIFY(!QFileInfo::exists(m_home->filePath(QStringLiteral("relative-config"))));
}

// Clicks 保存 in the program's window, closes its message and sees the
// program end well; what went wrong otherwise.
QString TestInstalled::saveAndClose(Program &program)
{
    const XSession::WindowId window = program.windowTitled(*m_x, kCaption, kStartTimeoutMs);
    if (window == XSession::NoWindow)
        return QStringLiteral("the installed program showed no window");
    const QPoint save = saveButtonCentre();
    if (save.isNull() || !clickInWindow(m_display.name(), window, save.x(), save.y()))
        return QStringLiteral("no XTest on the display");
    const XSession::WindowId message = program.windowTitled(*m_x, kMessageTitle, kStartTimeoutMs);
    if (message == XSession::NoWindow || !m_x->clickCloseBox(message))
        return QStringLiteral("no message after 保存");
    if (!QTest::qWaitFor([&] { return !program.running(); }, 10000))
        return QStringLiteral("the program did not end after the message");
    if (program.process().exitStatus() != QProcess::NormalExit || program.process().exitCode() != 0)
        return QStringLiteral("the program ended with %1").arg(program.process().exitCode());
    return QString();
}

QTEST_GUILESS_MAIN(TestInstalled)

#include "tst_installed.moc"
