// The window's own dialogs on a Wayland compositor that offers no input
// seat (weston's headless back end, as the other Wayland tests run it): the
// window, the file dialog of 参照 and the message of 作成 open and close
// without taking the program down. The window runs in this process, on Qt's
// Wayland platform, so that the test can press its buttons where the
// compositor has no pointer or keyboard to press them with.

#include "Wayland.h"
#include "desktop/WaylandSeat.h"
#include "settings/EnvSettings.h"
#include "window/Layout.h"
#include "window/frmConfig.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

QString g_skip; // why the compositor is not there, for every test to say

// Closes the next modal dialog once it shows, and tells what it was.
class DialogCloser
{
public:
    DialogCloser()
    {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            // Shown and given the focus: what the input method is told of
            // happens then.
            if (++m_ticks < 10)
                return;
            m_timer.stop();
            m_seen = modal->metaObject()->className();
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                m_text = box->text();
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
        });
        m_timer.start();
    }
    QString seen() const { return m_seen; }
    QString text() const { return m_text; }

private:
    QTimer m_timer;
    int m_ticks = 0;
    QString m_seen;
    QString m_text;
};

} // namespace

class TestWaylandDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!g_skip.isEmpty())
            QSKIP(qPrintable(g_skip));
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
        // The compositor the test runs is one without a seat.
        QCOMPARE(WaylandSeat::compositorHasSeat(), std::optional<bool>(false));
    }

    void browseAndCreate()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        frmConfig window(folder.path());
        window.Load();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QLineEdit *const path = window.Text1[EnvSettings::DBPath];
        path->setFocus();
        QTest::qWait(200);

        {
            DialogCloser closer;
            window.Command1[Layout::BrowseButton]->click();
            QCOMPARE(closer.seen(), QStringLiteral("QFileDialog"));
        }
        // A cancel as the first use leaves the box empty.
        QCOMPARE(path->text(), QString());

        path->setText(folder.filePath(QStringLiteral("予定表.mdb")));
        {
            DialogCloser closer;
            window.Command1[Layout::CreateButton]->click();
            QCOMPARE(closer.seen(), QStringLiteral("QMessageBox"));
            QCOMPARE(closer.text(), QStringLiteral("データベースを作成しました。"));
        }
        QVERIFY(QFileInfo(folder.filePath(QStringLiteral("予定表.mdb"))).isFile());
        QVERIFY(window.isVisible());
    }
};

int main(int argc, char *argv[])
{
    // The compositor first: the application object connects to it.
    Weston weston;
    if (!missingProgram({QStringLiteral("weston")}).isEmpty()) {
        g_skip = QStringLiteral("weston is not installed; scripts/install-deps installs it");
    } else if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                                  QStringLiteral("/platforms/libqwayland-generic.so"))) {
        g_skip = QStringLiteral(
            "Qt's Wayland platform is not installed; scripts/install-deps installs qt6-wayland");
    } else {
        QString error;
        if (!weston.start(QSize(1024, 768), 1, &error)) {
            std::fprintf(stderr, "weston did not start: %s\n", qPrintable(error));
            return 1;
        }
        const QProcessEnvironment environment = weston.clientEnvironment();
        for (const char *name : {"XDG_RUNTIME_DIR", "WAYLAND_DISPLAY"})
            qputenv(name, environment.value(QString::fromLatin1(name)).toLocal8Bit());
        qunsetenv("DISPLAY");
        qputenv("QT_QPA_PLATFORM", "wayland");
        qunsetenv("QT_IM_MODULE");
        // As the program does before it connects.
        WaylandSeat::chooseInputMethod();
    }
    if (!g_skip.isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestWaylandDialogs test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_waylanddialogs.moc"
