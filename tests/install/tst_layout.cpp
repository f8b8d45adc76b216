// What `cmake --install` lays out, checked with the tools the desktop and
// the distribution check it with: the desktop entry, the AppStream metainfo,
// the icons at their sizes, the man page, the collation extension.

#include "StagedInstall.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QTest>

namespace {

const QString kAppId = QStringLiteral("org.dravolin.Config");

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run run(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment = {})
{
    QProcess process;
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run result;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

} // namespace

class TestLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void installsTheFiles_data();
    void installsTheFiles();
    void collationExtensionInLibraryFolder();
    void desktopEntryValidates();
    void metainfoValidates();
    void iconsHaveTheirSizes_data();
    void iconsHaveTheirSizes();
    void manPageRenders_data();
    void manPageRenders();
    void manFindsTheJapanesePage();

private:
    StagedInstall m_staged;
    QString m_libraryFolder;
};

void TestLayout::initTestCase()
{
    QString error;
    QVERIFY2(m_staged.install(&error), qPrintable(error));
    // lib/ or lib64/ or lib/<multiarch>/, as GNUInstallDirs chose.
    QDirIterator modules(m_staged.prefix(), {QStringLiteral("libdravolin_collation.so")}, QDir::Files,
                         QDirIterator::Subdirectories);
    if (modules.hasNext())
        m_libraryFolder = QFileInfo(modules.next()).dir().path();
}

void TestLayout::installsTheFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("executable");
    QTest::newRow("program") << QStringLiteral("bin/dravolin-config") << true;
    QTest::newRow("desktop entry") << QStringLiteral("share/applications/%1.desktop").arg(kAppId) << false;
    QTest::newRow("metainfo") << QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId) << false;
    QTest::newRow("scalable icon") << QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(kAppId)
                                   << false;
    QTest::newRow("man page") << QStringLiteral("share/man/man1/dravolin-config.1") << false;
    QTest::newRow("Japanese man page") << QStringLiteral("share/man/ja/man1/dravolin-config.1") << false;
    QTest::newRow("licence") << QStringLiteral("share/doc/dravolin-config/LICENSE") << false;
}

void TestLayout::installsTheFiles()
{
    QFETCH(QString, file);
    QFETCH(bool, executable);
    const QFileInfo info(m_staged.path(file));
    QVERIFY2(info.isFile(), qPrintable(info.filePath()));
    QCOMPARE(info.isExecutable(), executable);
}

void TestLayout::collationExtensionInLibraryFolder()
{
    // A folder of its own under the library folder: a module to load by
    // path, not a library for the linker to find.
    QVERIFY2(m_libraryFolder.endsWith(QStringLiteral("/dravolin")), qPrintable(m_libraryFolder));
    QVERIFY2(m_libraryFolder.startsWith(m_staged.path(QStringLiteral("lib"))), qPrintable(m_libraryFolder));
}

void TestLayout::desktopEntryValidates()
{
    const QString entry = m_staged.path(QStringLiteral("share/applications/%1.desktop").arg(kAppId));
    const Run result = run(QStringLiteral(DESKTOP_FILE_VALIDATE), {entry});
    QVERIFY2(result.exitCode == 0 && result.out.isEmpty() && result.err.isEmpty(),
             qPrintable(result.out + result.err));

    QFile file(entry);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // The menu finds the program and its icon by these names.
    QVERIFY(lines.contains(QStringLiteral("Exec=dravolin-config")));
    QVERIFY(lines.contains(QStringLiteral("Icon=") + kAppId));
    QVERIFY(lines.contains(QStringLiteral("Name[ja]=Dravolin 設定")));
}

void TestLayout::metainfoValidates()
{
    const Run result =
        run(QStringLiteral(APPSTREAMCLI),
            {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--no-color"),
             m_staged.path(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId))});
    QVERIFY2(result.exitCode == 0, qPrintable(result.out + result.err));
}

void TestLayout::iconsHaveTheirSizes_data()
{
    QTest::addColumn<int>("size");
    for (const int size : {16, 32, 48, 64, 128, 256})
        QTest::addRow("%d px", size) << size;
}

void TestLayout::iconsHaveTheirSizes()
{
    QFETCH(int, size);
    const QString file =
        m_staged.path(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kAppId));
    QImageReader reader(file);
    QCOMPARE(reader.format(), QByteArray("png"));
    QCOMPARE(reader.size(), QSize(size, size));
    const QImage image = reader.read();
    QVERIFY(!image.isNull());
    // The drawing, not an empty square: a transparent corner, an opaque middle.
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(image.pixelColor(size / 2, size / 2).alpha(), 255);
}

// Each page renders without a warning, says what the program is, where it
// keeps the settings, and that 作成 reaches a server and never stores its
// password.
void TestLayout::manPageRenders_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("says");
    QTest::newRow("English") << QStringLiteral("share/man/man1/dravolin-config.1")
                             << QStringList{QStringLiteral("dravolin-config - settings editor"),
                                            QStringLiteral("/etc/xdg/dravolin/env.ini"),
                                            QStringLiteral("PostgreSQL server"),
                                            QStringLiteral("a password is never stored")};
    // The Japanese page brings its own line breaking (ja.tmac): it renders
    // whole in any UTF-8 locale, not only where a Japanese one is installed.
    QTest::newRow("Japanese") << QStringLiteral("share/man/ja/man1/dravolin-config.1")
                              << QStringList{QStringLiteral("Dravolin の設定エディター"),
                                             QStringLiteral("/etc/xdg/dravolin/env.ini"),
                                             QStringLiteral("PostgreSQL サーバー"),
                                             QStringLiteral("保存することはありません")};
}

void TestLayout::manPageRenders()
{
    QFETCH(QString, page);
    QFETCH(QStringList, says);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    environment.insert(QStringLiteral("MAN_KEEP_FORMATTING"), QString());
    environment.remove(QStringLiteral("MANPAGER"));
    environment.remove(QStringLiteral("PAGER"));
    const Run result = run(QStringLiteral(MAN_EXECUTABLE),
                           {QStringLiteral("--warnings"), QStringLiteral("-P"), QStringLiteral("cat"),
                            QStringLiteral("-l"), m_staged.path(page)},
                           environment);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    // groff's warnings (a bad request, a line it cannot break) go to the error output.
    QVERIFY2(result.err.isEmpty(), qPrintable(result.err));
    // Lines are broken at spaces in English and between characters in
    // Japanese: a phrase counts joined either way.
    const QString text = result.out.simplified();
    const QString joined = QString(result.out).remove(QRegularExpression(QStringLiteral("\\n\\s*")));
    for (const QString &phrase : says)
        QVERIFY2(text.contains(phrase) || joined.contains(phrase), qPrintable(result.out));
    QVERIFY(text.contains(QStringLiteral("--folder")));
    // The page tells other programs where to load the collation from.
    QVERIFY2(text.contains(QStringLiteral("libdravolin_collation")), qPrintable(result.out));
}

// `man -L ja` finds the Japanese page in the install's man folder.
void TestLayout::manFindsTheJapanesePage()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MANPATH"), m_staged.path(QStringLiteral("share/man")));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    const Run result = run(
        QStringLiteral(MAN_EXECUTABLE),
        {QStringLiteral("-L"), QStringLiteral("ja"), QStringLiteral("-w"), QStringLiteral("dravolin-config")},
        environment);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QCOMPARE(result.out.trimmed(), m_staged.path(QStringLiteral("share/man/ja/man1/dravolin-config.1")));
}

QTEST_GUILESS_MAIN(TestLayout)

#include "tst_layout.moc"
