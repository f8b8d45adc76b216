// The window under a real window manager (openbox, on an Xvfb of the test's
// own): the hints that take away minimise and maximise reach it, and where
// the window manager still minimises the window, a later start brings it
// back. The window runs in a second run of this program on that display.

#include "desktop/SingleInstance.h"
#include "support/LocalPeer.h"
#include "support/RuntimeFolder.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr char underWindowManager[] = "DRAVOLIN_TEST_UNDER_WINDOW_MANAGER";

// One property of a window, as xprop prints it ("NAME(TYPE) = value").
QString xProperty(WId window, const char *name)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window), QString::fromLatin1(name)});
    xprop.waitForFinished(30000);
    return QString::fromLocal8Bit(xprop.readAllStandardOutput()).trimmed();
}

// The numbers of _MOTIF_WM_HINTS: flags, functions, decorations, ...
QList<uint> motifHints(WId window)
{
    const QString text = xProperty(window, "_MOTIF_WM_HINTS");
    QList<uint> numbers;
    for (const QString &field : text.section(u'=', 1).split(u',', Qt::SkipEmptyParts))
        numbers.append(field.trimmed().toUInt(nullptr, 0));
    return numbers;
}

} // namespace

// The window itself, on the window manager's display.
class TestUnderWindowManager : public QObject
{
    Q_OBJECT

private slots:
    void hintsReachTheWindowManager();
    void frameIsCentred();
    void minimisedWindowComesBackOnALaterStart();

private:
    QTemporaryDir m_runtime;
};

void TestUnderWindowManager::hintsReachTheWindowManager()
{
    WindowFixture fixture;
    frmConfig &window = fixture.load();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const WId id = window.winId();

    // Functions: close and move, no minimise (8), no maximise (16).
    // Decorations: title and menu, no minimise (32), no maximise (64) button.
    const QList<uint> motif = motifHints(id);
    QVERIFY2(motif.size() >= 3, qPrintable(xProperty(id, "_MOTIF_WM_HINTS")));
    QVERIFY(motif[0] & 0x3);
    QVERIFY(!(motif[1] & (0x1 | 0x8 | 0x10)));
    QVERIFY(motif[1] & 0x20);
    QVERIFY(!(motif[2] & (0x1 | 0x20 | 0x40)));
    // A fixed size, which no window manager maximises.
    const QString sizes = xProperty(id, "WM_NORMAL_HINTS");
    QVERIFY2(sizes.contains(QStringLiteral("minimum size: 542 by 269")), qPrintable(sizes));
    QVERIFY2(sizes.contains(QStringLiteral("maximum size: 542 by 269")), qPrintable(sizes));
    // What the window manager made of them: no maximise, and close.
    QTRY_VERIFY_WITH_TIMEOUT(xProperty(id, "_NET_WM_ALLOWED_ACTIONS").contains(u'='), 30000);
    const QString allowed = xProperty(id, "_NET_WM_ALLOWED_ACTIONS");
    QVERIFY2(!allowed.contains(QStringLiteral("MAXIMIZE")), qPrintable(allowed));
    QVERIFY2(allowed.contains(QStringLiteral("_NET_WM_ACTION_CLOSE")), qPrintable(allowed));
}

// The whole window, the window manager's frame included, stands in the
// middle of the screen, as X itself reports it.
void TestUnderWindowManager::frameIsCentred()
{
    WindowFixture fixture;
    frmConfig &window = fixture.load();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const WId id = window.winId();
    QTRY_VERIFY_WITH_TIMEOUT(xProperty(id, "_NET_FRAME_EXTENTS").contains(u'='), 30000);
    const auto outer = [id] {
        // _NET_FRAME_EXTENTS: left, right, top, bottom.
        QList<int> extents;
        for (const QString &field : xProperty(id, "_NET_FRAME_EXTENTS").section(u'=', 1).split(u','))
            extents.append(field.trimmed().toInt());
        QProcess xwininfo;
        xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(id)});
        xwininfo.waitForFinished(10000);
        const QString info = QString::fromLocal8Bit(xwininfo.readAllStandardOutput());
        const auto value = [&info](const char *label) {
            const qsizetype at = info.indexOf(QLatin1String(label));
            return at < 0 ? -1 : info.mid(at + qstrlen(label)).section(u'\n', 0, 0).trimmed().toInt();
        };
        if (extents.size() != 4)
            return QRect();
        return QRect(value("Absolute upper-left X:") - extents[0],
                     value("Absolute upper-left Y:") - extents[2], value("Width:") + extents[0] + extents[1],
                     value("Height:") + extents[2] + extents[3]);
    };
    const auto centred = [&] {
        const QRect frame = outer();
        const QRect screen(0, 0, 1024, 768);
        return qAbs(frame.left() + frame.width() / 2.0 - screen.width() / 2.0) <= 1 &&
               qAbs(frame.top() + frame.height() / 2.0 - screen.height() / 2.0) <= 1;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(centred(),
                              qPrintable(QStringLiteral("the frame stands at %1,%2 %3x%4")
                                             .arg(outer().x())
                                             .arg(outer().y())
                                             .arg(outer().width())
                                             .arg(outer().height())),
                              30000);
}

// Minimised anyway (openbox still offers it), the window comes back, whole
// and in front, when the program is started once more.
void TestUnderWindowManager::minimisedWindowComesBackOnALaterStart()
{
    QVERIFY(RuntimeFolder::use(m_runtime));
    WindowFixture fixture;
    frmConfig &window = fixture.load();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.showMinimized();
    QTRY_VERIFY_WITH_TIMEOUT(xProperty(window.winId(), "_NET_WM_STATE").contains(u"_NET_WM_STATE_HIDDEN"),
                             30000);

    // A later start, as SingleInstance sends it.
    LocalPeer later(SingleInstance(fixture.folder()).serverName());
    QVERIFY(later.connected());
    QVERIFY(later.send(SingleInstance::handOffMessage()));
    QCOMPARE(later.readToEnd(), SingleInstance::acknowledgement());

    QTRY_VERIFY_WITH_TIMEOUT(!xProperty(window.winId(), "_NET_WM_STATE").contains(u"_NET_WM_STATE_HIDDEN"),
                             30000);
    QVERIFY(window.isVisible());
    QVERIFY(!window.isMinimized());
}

// Starts the display and the window manager, then the window's run on them.
class TestWindowManager : public QObject
{
    Q_OBJECT

private slots:
    void underOpenbox();
};

void TestWindowManager::underOpenbox()
{
    for (const char *tool : {"Xvfb", "openbox", "xprop", "xwininfo"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed; scripts/install-deps installs it")
                                 .arg(QString::fromLatin1(tool))));

    // The server chooses a free display and says which.
    QProcess xvfb;
    xvfb.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    xvfb.start(QStringLiteral("Xvfb"),
               {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp")});
    QVERIFY(xvfb.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(xvfb.canReadLine(), 30000);
    const QString display = QStringLiteral(":") + QString::fromLatin1(xvfb.readLine()).trimmed();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
    QProcess openbox;
    openbox.setProcessEnvironment(environment);
    openbox.setProcessChannelMode(QProcess::MergedChannels);
    openbox.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    QVERIFY(openbox.waitForStarted());
    // Ready once it has named itself on the root window; an openbox that
    // ends before that never will, and says why.
    const auto managed = [&environment] {
        QProcess xprop;
        xprop.setProcessEnvironment(environment);
        xprop.start(QStringLiteral("xprop"),
                    {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        xprop.waitForFinished(30000);
        return xprop.readAllStandardOutput().contains("window id");
    };
    const bool ready =
        QTest::qWaitFor([&] { return openbox.state() == QProcess::NotRunning || managed(); }, 60000) &&
        openbox.state() == QProcess::Running;
    QVERIFY2(ready, qPrintable(QStringLiteral("openbox did not take the display %1: %2")
                                   .arg(display, QString::fromLocal8Bit(openbox.readAll()))));

    QProcess run;
    environment.insert(QString::fromLatin1(underWindowManager), QStringLiteral("1"));
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), {});
    const bool finished = run.waitForFinished(120000);
    const QByteArray output = run.readAll();
    openbox.terminate();
    openbox.waitForFinished(5000);
    xvfb.terminate();
    xvfb.waitForFinished(5000);
    QVERIFY2(finished && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, output.constData());
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(underWindowManager)) {
        TestUnderWindowManager test;
        return QTest::qExec(&test, argc, argv);
    }
    TestWindowManager test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowmanager.moc"
