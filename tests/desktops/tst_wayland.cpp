// The window as a Wayland compositor shows it: the real program on Qt's
// Wayland platform under a weston of the test's own, looked at through the
// compositor's screenshots at scale 1 and 2. The settings file gives the
// window's background and one swatch colours that nothing else shows, so
// that the window and the swatch can be found in the picture.
//
// Every step from the window to the picture is exact, so the pixels are
// compared exactly: Qt paints opaque pixels into a shared-memory buffer at
// the output's scale, weston's software renderer copies that buffer onto
// the output one to one (the shell's animations, which would blend it, are
// off: Wayland.h), and the screenshooter writes the output as PNG.

#include "Places.h"
#include "Program.h"
#include "Wayland.h"
#include "desktop/Twips.h"
#include "settings/EnvSettings.h"
#include "window/Layout.h"

#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

const QColor kBackground(0x12, 0x34, 0x56);
const QColor kTodayBackground(0xAB, 0xCD, 0x21);
constexpr int kStartTimeoutMs = 20000;

QByteArray settingsFile()
{
    const auto line = [](int slot, const QColor &colour) {
        const quint32 value =
            quint32(colour.red()) | (quint32(colour.green()) << 8) | (quint32(colour.blue()) << 16);
        return QByteArray(EnvSettings::colourSlots[slot].key) + '=' + QByteArray::number(value) + "\r\n";
    };
    return line(EnvSettings::FormBackColor, kBackground) + line(EnvSettings::CurBackColor, kTodayBackground);
}

// The smallest rectangle that holds every pixel of exactly the colour.
QRect extentOf(const QImage &image, const QColor &colour)
{
    const QRgb wanted = colour.rgb();
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] | 0xFF000000u) == (wanted | 0xFF000000u)) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

class TestWayland : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowAtItsSize_data();
    void windowAtItsSize();
    void secondStartHandsOff();

private:
    std::unique_ptr<Program> start();
    /// Screenshots until the window's background shows, settled; its
    /// extent, or an empty rectangle when it does not show in time.
    QRect waitForWindow(QImage *shot);

    std::unique_ptr<Weston> m_weston;
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_binary;
};

void TestWayland::initTestCase()
{
    const QString missing =
        missingProgram({QStringLiteral("weston"), QStringLiteral("weston-screenshooter")});
    if (!missing.isEmpty())
        QSKIP(
            qPrintable(missing + QStringLiteral(" is not installed; scripts/install-deps installs weston")));
    if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                           QStringLiteral("/platforms/libqwayland-generic.so")))
        QSKIP("Qt's Wayland platform is not installed; scripts/install-deps installs qt6-wayland");
}

void TestWayland::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_binary = m_folder->filePath(QStringLiteral("dravolin-config"));
    QVERIFY(QFile::copy(QStringLiteral(DRAVOLIN_CONFIG_BINARY), m_binary));
    QFile settings(m_folder->filePath(QStringLiteral("env.ini")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    QVERIFY(settings.write(settingsFile()) > 0);
}

void TestWayland::cleanup()
{
    m_weston.reset();
    m_folder.reset();
}

std::unique_ptr<Program> TestWayland::start()
{
    QProcessEnvironment environment = m_weston->clientEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    return std::make_unique<Program>(m_binary, QStringList{}, environment, m_folder->path());
}

QRect TestWayland::waitForWindow(QImage *shot)
{
    // With no animation, each picture shows a frame the program committed.
    // The window is there, painted, once its background shows and two
    // pictures in a row show the same pixels inside it: the program has
    // drawn nothing new between them.
    QRect extent;
    QImage before;
    const bool settled = QTest::qWaitFor(
        [&] {
            const QRect last = extent;
            before = *shot;
            *shot = m_weston->screenshot();
            extent = shot->isNull() ? QRect() : extentOf(*shot, kBackground);
            return !extent.isEmpty() && extent == last && shot->copy(extent) == before.copy(extent);
        },
        kStartTimeoutMs);
    if (!settled)
        qWarning("the last picture showed the background over %dx%d", extent.width(), extent.height());
    return settled ? extent : QRect();
}

void TestWayland::windowAtItsSize_data()
{
    QTest::addColumn<int>("scale");
    QTest::newRow("scale 1") << 1;
    QTest::newRow("scale 2") << 2;
}

void TestWayland::windowAtItsSize()
{
    QFETCH(int, scale);
    m_weston = std::make_unique<Weston>();
    QString error;
    QVERIFY2(m_weston->start(QSize(1024, 768) * scale, scale, &error), qPrintable(error));
    auto program = start();
    QVERIFY(program->started());
    QImage shot;
    const QRect window = waitForWindow(&shot);
    QVERIFY2(!window.isEmpty(), "the window's background never showed");
    QVERIFY(program->running());

    // The inside of the window at its designed size, in the compositor's
    // pixels: the background shows along all four edges.
    QCOMPARE(window.size(), Twips::toPixels(QSize(Layout::innerWidth, Layout::innerHeight)) * scale);

    // The swatch of today's background in its colour, whole pixels at its
    // middle.
    const QRect swatch =
        Places::onScreen(*Places::control("Label5", EnvSettings::CurBackColor), window.topLeft(), scale);
    QCOMPARE(shot.pixelColor(swatch.center()), kTodayBackground);
    QCOMPARE(shot.pixelColor(swatch.center() + QPoint(scale, scale)), kTodayBackground);

    // The frame "全体" draws its etched edge down its left side: a dark and
    // a light line, unbroken, that differ from the panel inside the frame.
    const QRect frame = Places::onScreen(*Places::control("Frame1", 0), window.topLeft(), scale);
    const int middle = frame.top() + frame.height() * 3 / 4;
    const QColor edge = shot.pixelColor(frame.left(), middle);
    const QColor inside = shot.pixelColor(frame.left() + 4 * scale, middle);
    QVERIFY2(edge != inside, qPrintable(edge.name()));
    QCOMPARE(shot.pixelColor(frame.left(), middle - 2 * scale), edge);
    QVERIFY(edge.lightness() < inside.lightness());
    const QColor light = shot.pixelColor(frame.left() + scale, middle);
    QVERIFY2(light.lightness() > inside.lightness() || light.lightness() > edge.lightness(),
             qPrintable(light.name()));
}

// A second start on the same compositor hands off to the first and ends;
// the first goes on, where it was, and the second never asks for a window.
void TestWayland::secondStartHandsOff()
{
    m_weston = std::make_unique<Weston>();
    QString error;
    QVERIFY2(m_weston->start(QSize(1024, 768), 1, &error), qPrintable(error));
    auto first = start();
    QVERIFY(first->started());
    QImage shot;
    const QRect window = waitForWindow(&shot);
    QVERIFY(!window.isEmpty());

    // The second start's own client library writes down every request it
    // sends to the compositor: a window of its own would begin with a
    // toplevel, however short-lived.
    QProcessEnvironment environment = m_weston->clientEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
    QProcess second;
    second.setProcessEnvironment(environment);
    second.setWorkingDirectory(m_folder->path());
    second.setStandardOutputFile(QProcess::nullDevice());
    second.start(m_binary, {});
    QVERIFY(second.waitForStarted(10000));
    const bool ended = second.waitForFinished(15000);
    if (!ended)
        second.kill();
    const QByteArray requests = second.readAllStandardError();
    QVERIFY2(ended, requests.constData());
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY2(!requests.contains("get_toplevel"), requests.constData());
    QVERIFY(first->running());
    shot = m_weston->screenshot();
    QCOMPARE(extentOf(shot, kBackground), window);
}

QTEST_GUILESS_MAIN(TestWayland)
#include "tst_wayland.moc"
