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
#include "desktop/Twips.h"
#include "window/Layout.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

const QString kCaption = QStringLiteral("<Dravolin> Configration Window");
const QString kMessageTitle = QStringLiteral("Dravolin 設定");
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

// The columns in which two pictures of the same part differ. The caret
// blinks on its own, a line one pixel wide: a change in one column is the
// caret, a wider one is what the box was given to show.
int changedColumns(const QImage &before, const QImage &after)
{
    if (before.size() != after.size())
        return qMax(before.width(), after.width());
    int columns = 0;
    for (int x = 0; x < before.width(); ++x)
        for (int y = 0; y < before.height(); ++y)
            if (before.pixel(x, y) != after.pixel(x, y)) {
                ++columns;
                break;
            }
    return columns;
}

// The input method's own account of its input contexts (the program each
// serves and whether it has the focus), asked on the session's bus as the
// session's user.
QString inputContexts(const QString &busFile, const TestUser &user)
{
    QFile file(busFile);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QStringList command = {QStringLiteral("dbus-send"),
                           QStringLiteral("--bus=") + QString::fromLocal8Bit(file.readAll()).trimmed(),
                           QStringLiteral("--print-reply=literal"),
                           QStringLiteral("--dest=org.fcitx.Fcitx5"),
                           QStringLiteral("/controller"),
                           QStringLiteral("org.fcitx.Fcitx.Controller1.DebugInfo")};
    if (user.switched)
        command = QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(user.uid),
                              QStringLiteral("--regid=%1").arg(user.gid), QStringLiteral("--clear-groups"),
                              QStringLiteral("--")} +
                  command;
    QProcess send;
    send.start(command.takeFirst(), command);
    if (!send.waitForFinished(10000))
        send.kill();
    return QString::fromLocal8Bit(send.readAllStandardOutput());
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
    /// Waits for a window of the title and gives it the keyboard, as a
    /// window manager would (there is none); NoWindow when none shows or it
    /// does not take the keyboard.
    XSession::WindowId focusedWindow(const QString &title);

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

XSession::WindowId TestInputMethod::focusedWindow(const QString &title)
{
    XSession::WindowId window = XSession::NoWindow;
    const bool shown = QTest::qWaitFor(
        [&] {
            const QList<XSession::WindowId> found = m_x->windowsTitled(title);
            window = found.isEmpty() ? XSession::NoWindow : found.first();
            return window != XSession::NoWindow;
        },
        kStartTimeoutMs);
    if (!shown || !focusWindow(m_display.name(), window) ||
        !QTest::qWaitFor([&] { return m_x->focusIsIn(window); }, 10000))
        return XSession::NoWindow;
    return window;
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
        "echo \"$DBUS_SESSION_BUS_ADDRESS\" >\"$HOME\"/bus\n"
        "exec \"$0\"\n");
    QVERIFY(session.start(QStringLiteral("dbus-run-session"),
                          {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"), script, binary},
                          environment, user.uid, user.gid));

    const XSession::WindowId window = focusedWindow(kCaption);
    QVERIFY2(window != XSession::NoWindow, "the program showed no window");

    // The window is painted once the server holds more than one colour for
    // it (an unpainted window is one colour, the root's or none) and two
    // reads in a row agree but for the caret.
    const QString display = m_display.name();
    const QRect whole(QPoint(), Twips::toPixels(QSize(Layout::innerWidth, Layout::innerHeight)));
    QImage painted;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     const QImage before = painted;
                     painted = grabWindow(display, window, whole);
                     return !painted.isNull() && inked(painted, painted.pixel(0, 0)) > 0 &&
                            changedColumns(before, painted) <= 1;
                 },
                 kStartTimeoutMs),
             "the window was never painted");
    const QRect box = Places::onScreen(*Places::control("Text1", 0)).adjusted(3, 3, -3, -3);
    const QImage empty = grabWindow(display, window, box);
    QVERIFY(!empty.isNull());
    const QRgb background = empty.pixel(empty.width() / 2, empty.height() / 2);
    // Qt asks the input method for a context of the window a moment after
    // the window takes the keyboard, and tells it what the focused control
    // takes; a click that moves the focus before that is done is lost on
    // the context, and keys then reach the box as plain letters. So: the
    // context, told of the control; the click; the context, focused.
    const QString bus = home.filePath(QStringLiteral("bus"));
    const auto waitForContext = [&](const QString &pattern) {
        const QRegularExpression wanted(QStringLiteral("program:dravolin-config ") + pattern);
        QString contexts;
        const bool there = QTest::qWaitFor(
            [&] {
                contexts = inputContexts(bus, user);
                return wanted.match(contexts).hasMatch();
            },
            10000);
        if (!there)
            qWarning("the input method's contexts: %s", qPrintable(contexts));
        return there;
    };
    QVERIFY2(waitForContext(QStringLiteral("frontend:dbus cap:[1-9]")), "the window has no input context");
    QVERIFY(clickInWindow(display, window, box.center().x(), box.center().y()));
    QVERIFY2(waitForContext(QStringLiteral("[^\n]*focus:1")), "the box's input context is not focused");

    // Each key, then what it changes in the box, settled: a key goes to the
    // input method only once the one before it has shown, as a hand at the
    // keyboard waits for the screen.
    QImage shown = empty;
    const auto press = [&](const QString &key) {
        if (!typeKeys(display, {key}))
            return false;
        const QImage before = shown;
        QImage last;
        return QTest::qWaitFor(
            [&] {
                last = shown;
                shown = grabWindow(display, window, box);
                return !shown.isNull() && changedColumns(before, shown) > 1 &&
                       changedColumns(last, shown) <= 1;
            },
            10000);
    };
    for (const QString &key : letters("yoteihyou"))
        QVERIFY2(press(key), qPrintable(QStringLiteral("the box showed nothing new after ") + key));
    // While composing, the pre-edit text shows in the box.
    QVERIFY(inked(shown, background) > 60);
    // The conversion, then its commit: each redraws the text.
    QVERIFY2(press(QStringLiteral("space")), "the box showed no conversion");
    QVERIFY2(press(QStringLiteral("Return")), "the box showed no commit");
    // "~", which the input method types as the wave dash and commits at
    // once, a symbol with nothing to convert.
    QVERIFY2(press(QStringLiteral("Shift+asciitilde")), "the box showed no wave dash");

    // 保存, then OK on the message that says it is done; the program ends.
    const QRect save = Places::onScreen(*Places::control("Command1", 0));
    QVERIFY(clickInWindow(display, window, save.center().x(), save.center().y()));
    QVERIFY2(focusedWindow(kMessageTitle) != XSession::NoWindow, "the save showed no message");
    QVERIFY(typeKeys(display, {QStringLiteral("Return")}));
    const QString saved = home.filePath(QStringLiteral("program/env.ini"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(saved), 10000);
    const QByteArray bytes = contents(saved);
    QVERIFY2(bytes.contains(kSavedPath), bytes.constData());
    session.stop();
}

QTEST_GUILESS_MAIN(TestInputMethod)
#include "tst_inputmethod.moc"
