// Typing Japanese into the window as its users do: through the input
// method (fcitx5 with mozc), on an X server and a session bus of the test's
// own. The conversion engine refuses to run as root, so
// under root (as in CI) the session runs as the user "nobody", with a home
// of its own that holds the input method's settings.

#include "Places.h"
#include "Program.h"
#include "Session.h"
#include "XClick.h"
#include "XKeys.h"
#include "XSession.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

const QString kCaption = QStringLiteral("<Dravolin> Configration Window");
constexpr int kStartTimeoutMs = 20000;
// 予定表～ in code page 932, as env.ini holds it: the input method types
// the wave dash U+301C for "~", which the code page holds as 0x8160.
const QByteArray kSavedPath = "DBPath=\x97\x5c\x92\xe8\x95\x5c\x81\x60\r\n";

// Mozc in the group, on from the start, so that the first keys compose.
const QByteArray kProfile = "[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=mozc\n\n"
                            "[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n"
                            "[Groups/0/Items/1]\nName=mozc\nLayout=\n\n"
                            "[GroupOrder]\n0=Default\n";
const QByteArray kConfig = "[Behavior]\nActiveByDefault=True\nShareInputState=All\n";

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Pixels that are not the box's own background: text, pre-edit or caret.
int inked(const QImage &image, QRgb background)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) | 0xFF000000u) != (background | 0xFF000000u);
    return count;
}

QStringList letters(const char *word)
{
    QStringList keys;
    for (const char *c = word; *c; ++c)
        keys << QString(QLatin1Char(*c));
    return keys;
}

} // namespace

class TestInputMethod : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void typedJapaneseIsSaved();

private:
    VirtualDisplay m_display;
    std::unique_ptr<XSession> m_x;
};

void TestInputMethod::initTestCase()
{
    const QString missing = missingProgram(
        {QStringLiteral("fcitx5"), QStringLiteral("dbus-run-session"), QStringLiteral("setpriv")});
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing + QStringLiteral(" is not installed; scripts/install-deps installs it")));
    if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                           QStringLiteral("/platforminputcontexts/libfcitx5platforminputcontextplugin.so")))
        QSKIP("the input method's Qt module is not installed; scripts/install-deps installs "
              "fcitx5-frontend-qt6");
    if (!QFileInfo::exists(QStringLiteral("/usr/lib/mozc/mozc_server")))
        QSKIP("the conversion engine is not installed; scripts/install-deps installs fcitx5-mozc");

    QString error;
    QVERIFY2(m_display.start(QStringLiteral(XVFB_EXECUTABLE), &error), qPrintable(error));
    m_x = std::make_unique<XSession>(m_display.name());
    QVERIFY(m_x->isOpen());
}

void TestInputMethod::typedJapaneseIsSaved()
{
    const TestUser user = TestUser::find();
    if (::geteuid() == 0)
        QVERIFY2(user.switched, "there is no user nobody to run the input method as");

    // The user's home with the input method's settings, and the program
    // folder the save writes env.ini into; both the user's own.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    for (const char *folder : {".config", ".config/fcitx5", "runtime", "program"})
        QVERIFY(QDir(home.path()).mkpath(QString::fromLatin1(folder)));
    QVERIFY(write(home.filePath(QStringLiteral(".config/fcitx5/profile")), kProfile));
    QVERIFY(write(home.filePath(QStringLiteral(".config/fcitx5/config")), kConfig));
    const QString binary = home.filePath(QStringLiteral("program/dravolin-config"));
    QVERIFY(QFile::copy(QStringLiteral(DRAVOLIN_CONFIG_BINARY), binary));
    for (const char *path : {"", ".config", ".config/fcitx5", "runtime", "program"})
        QVERIFY(user.own(home.filePath(QString::fromLatin1(path))));
    for (const char *file : {".config/fcitx5/profile", ".config/fcitx5/config", "program/dravolin-config"}) {
        const QByteArray name = home.filePath(QString::fromLatin1(file)).toLocal8Bit();
        QVERIFY(!user.switched || ::chown(name.constData(), user.uid, user.gid) == 0);
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display.name());
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("fcitx"));
    environment.insert(QStringLiteral("XMODIFIERS"), QStringLiteral("@im=fcitx"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.remove(QStringLiteral("XAUTHORITY"));

    // One session bus for the input method and the program; the input
    // method is up once it holds its name on the bus.
    Session session;
    session.process().setWorkingDirectory(home.path());
    session.process().setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString script = QStringLiteral(
        "fcitx5 --disable=wayland,waylandim,notificationitem,kimpanel >\"$HOME\"/fcitx5.log 2>&1 &\n"
        "for i in $(seq 100); do\n"
        "  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetNameOwner "
        "string:org.fcitx.Fcitx5 >/dev/null 2>&1 && break\n"
        "  sleep 0.1\n"
        "done\n"
        "exec \"$0\"\n");
    QVERIFY(session.start(QStringLiteral("dbus-run-session"),
                          {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"), script, binary},
                          environment, user.uid, user.gid));

    XSession::WindowId window = XSession::NoWindow;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     const QList<XSession::WindowId> found = m_x->windowsTitled(kCaption);
                     window = found.isEmpty() ? XSession::NoWindow : found.first();
                     return window != XSession::NoWindow;
                 },
                 kStartTimeoutMs),
             "the program showed no window");
    // There is no window manager: the test gives the window the keyboard.
    QVERIFY(focusWindow(m_display.name(), window));
    QTRY_VERIFY_WITH_TIMEOUT(m_x->focusIsIn(window), 5000);

    const QRect box = Places::onScreen(*Places::control("Text1", 0));
    QTest::qWait(500); // the window is laid out and painted
    const QImage empty = grabWindow(m_display.name(), window, box.adjusted(3, 3, -3, -3));
    QVERIFY(!empty.isNull());
    const QRgb background = empty.pixel(empty.width() / 2, empty.height() / 2);
    QVERIFY(clickInWindow(m_display.name(), window, box.center().x(), box.center().y()));
    QTest::qWait(300);

    // While composing, the pre-edit text shows in the box.
    QVERIFY(typeKeys(m_display.name(), letters("yoteihyou")));
    QTRY_VERIFY_WITH_TIMEOUT(
        inked(grabWindow(m_display.name(), window, box.adjusted(3, 3, -3, -3)), background) > 60, 5000);
    QVERIFY(typeKeys(m_display.name(), {QStringLiteral("space")}));
    QTest::qWait(500);
    QVERIFY(typeKeys(m_display.name(), {QStringLiteral("Return")}));
    QTest::qWait(500);
    QVERIFY(typeKeys(m_display.name(), {QStringLiteral("Shift+asciitilde")}));
    QTest::qWait(300);
    QVERIFY(typeKeys(m_display.name(), {QStringLiteral("Return")}));
    QTest::qWait(500);

    // 保存, then OK on the message that says it is done; the program ends.
    const QRect save = Places::onScreen(*Places::control("Command1", 0));
    QVERIFY(clickInWindow(m_display.name(), window, save.center().x(), save.center().y()));
    QTest::qWait(1000);
    QVERIFY(typeKeys(m_display.name(), {QStringLiteral("Return")}));
    const QString saved = home.filePath(QStringLiteral("program/env.ini"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(saved), 10000);
    const QByteArray bytes = contents(saved);
    QVERIFY2(bytes.contains(kSavedPath), bytes.constData());
    session.stop();
}

QTEST_GUILESS_MAIN(TestInputMethod)
#include "tst_inputmethod.moc"
