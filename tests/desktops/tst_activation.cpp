// A second start brings the running window forward on a Wayland compositor
// that lets a window take the focus only with an activation token: sway,
// with no screen (its headless back end, drawn in software), told to give
// the focus to a window that shows a valid token. Sway refuses to run as
// root, so under root (as in CI) the compositor and its clients run as the
// user "nobody".

#include "Session.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

const QString kCaption = QStringLiteral("<Dravolin> Configration Window");
constexpr int kStartTimeoutMs = 20000;

// Without a token a window may ask all it likes: the compositor keeps the
// focus where it is.
const QByteArray kSwayConfig = "focus_on_window_activation focus\n"
                               "output HEADLESS-1 resolution 1280x800\n";

} // namespace

class TestActivation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void secondStartTakesTheFocus();

private:
    /// Starts a client of the compositor as its user; what it prints is
    /// kept only where asked for.
    bool startClient(Session &client, const QString &program, const QStringList &arguments = {},
                     bool keepOutput = false) const;
    /// The compositor's window of the title, as its tree describes it
    /// ("focused" says whether it has the focus); empty when there is none.
    QJsonObject window(const QString &title) const;
    QJsonObject tree() const;

    TestUser m_user;
    std::unique_ptr<QTemporaryDir> m_home;
    Session m_sway;
    QString m_ipc;
};

void TestActivation::initTestCase()
{
    const QString missing = missingProgram({QStringLiteral("sway"), QStringLiteral("swaymsg"),
                                            QStringLiteral("weston-flower"), QStringLiteral("setpriv")});
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing +
                         QStringLiteral(" is not installed; scripts/install-deps installs sway and weston")));
    if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                           QStringLiteral("/platforms/libqwayland-generic.so")))
        QSKIP("Qt's Wayland platform is not installed; scripts/install-deps installs qt6-wayland");
    m_user = TestUser::find();
    if (::geteuid() == 0)
        QVERIFY2(m_user.switched, "there is no user nobody to run sway as");

    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    QVERIFY(QDir(m_home->path()).mkpath(QStringLiteral("runtime")));
    QVERIFY(QDir(m_home->path()).mkpath(QStringLiteral("program")));
    QFile config(m_home->filePath(QStringLiteral("sway.conf")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    QCOMPARE(config.write(kSwayConfig), kSwayConfig.size());
    config.close();
    QVERIFY(QFile::copy(QStringLiteral(DRAVOLIN_CONFIG_BINARY),
                        m_home->filePath(QStringLiteral("program/dravolin-config"))));
    for (const char *path : {"", "runtime", "program"})
        QVERIFY(m_user.own(m_home->filePath(QString::fromLatin1(path))));
    for (const char *file : {"sway.conf", "program/dravolin-config"})
        QVERIFY(!m_user.switched ||
                ::chown(m_home->filePath(QString::fromLatin1(file)).toLocal8Bit().constData(), m_user.uid,
                        m_user.gid) == 0);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         {"DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("HOME"), m_home->path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home->filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    m_sway.process().setProcessChannelMode(QProcess::MergedChannels);
    m_sway.process().setStandardOutputFile(m_home->filePath(QStringLiteral("sway.log")));
    QVERIFY(m_sway.start(QStringLiteral("sway"),
                         {QStringLiteral("-c"), m_home->filePath(QStringLiteral("sway.conf"))}, environment,
                         m_user.uid, m_user.gid));
    const QDir runtime(m_home->filePath(QStringLiteral("runtime")));
    QVERIFY2(
        QTest::qWaitFor(
            [&] {
                const QStringList ipc = runtime.entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System);
                m_ipc = ipc.isEmpty() ? QString() : runtime.filePath(ipc.first());
                return !m_ipc.isEmpty() && QFileInfo::exists(runtime.filePath(QStringLiteral("wayland-1")));
            },
            15000),
        "sway made no sockets");
}

void TestActivation::cleanupTestCase()
{
    m_sway.stop();
}

bool TestActivation::startClient(Session &client, const QString &program, const QStringList &arguments,
                                 bool keepOutput) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS", "XDG_ACTIVATION_TOKEN"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("HOME"), m_home->path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home->filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-1"));
    environment.insert(QStringLiteral("SWAYSOCK"), m_ipc);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    client.process().setWorkingDirectory(m_home->filePath(QStringLiteral("program")));
    if (!keepOutput)
        client.process().setStandardOutputFile(QProcess::nullDevice());
    return client.start(program, arguments, environment, m_user.uid, m_user.gid);
}

QJsonObject TestActivation::tree() const
{
    Session ask;
    if (!startClient(ask, QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_tree")},
                     true) ||
        !ask.process().waitForFinished(5000))
        return {};
    return QJsonDocument::fromJson(ask.process().readAllStandardOutput()).object();
}

QJsonObject TestActivation::window(const QString &title) const
{
    QList<QJsonObject> pending = {tree()};
    while (!pending.isEmpty()) {
        const QJsonObject node = pending.takeFirst();
        if (node.value("name").toString() == title && node.contains("pid"))
            return node;
        for (const char *children : {"nodes", "floating_nodes"})
            for (const QJsonValue &child : node.value(QLatin1String(children)).toArray())
                pending.append(child.toObject());
    }
    return {};
}

void TestActivation::secondStartTakesTheFocus()
{
    const QString binary = m_home->filePath(QStringLiteral("program/dravolin-config"));
    Session first;
    QVERIFY(startClient(first, binary));
    QVERIFY2(QTest::qWaitFor([&] { return !window(kCaption).isEmpty(); }, kStartTimeoutMs),
             "the first start showed no window");

    // Another program's window takes the focus, as the user goes on with
    // something else.
    Session other;
    QVERIFY(startClient(other, QStringLiteral("weston-flower")));
    QTRY_VERIFY_WITH_TIMEOUT(window(QStringLiteral("Flower")).value("focused").toBool(), 10000);
    QVERIFY(!window(kCaption).value("focused").toBool());

    // The second start hands off and ends; the first window has the focus.
    Session second;
    QVERIFY(startClient(second, binary));
    QVERIFY(second.process().waitForFinished(15000));
    QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.process().exitCode(), 0);
    QVERIFY(first.running());
    QTRY_VERIFY_WITH_TIMEOUT(window(kCaption).value("focused").toBool(), 15000);
    QVERIFY(!window(QStringLiteral("Flower")).value("focused").toBool());
}

QTEST_GUILESS_MAIN(TestActivation)
#include "tst_activation.moc"
