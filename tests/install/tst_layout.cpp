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

// A page as `man` shows it in a terminal 80 columns wide, without a pager.
Run renderManPage(const QString &page)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    environment.insert(QStringLiteral("MAN_KEEP_FORMATTING"), QString());
    environment.remove(QStringLiteral("MANPAGER"));
    environment.remove(QStringLiteral("PAGER"));
    return run(QStringLiteral(MAN_EXECUTABLE),
               {QStringLiteral("--warnings"), QStringLiteral("-P"), QStringLiteral("cat"),
                QStringLiteral("-l"), page},
               environment);
}

// The lines of a rendered page's section: from its heading at the margin to
// the next heading.
QStringList manSection(const QString &rendered, const QString &heading)
{
    QStringList lines;
    bool inside = false;
    for (const QString &line : rendered.split(QLatin1Char('\n'))) {
        if (!line.isEmpty() && !line.front().isSpace()) {
            if (inside)
                break;
            inside = line == heading;
        } else if (inside) {
            lines << line;
        }
    }
    return lines;
}

// The option names of lines that begin, after their indent, with an option:
// "  -h, --help     prints..." gives -h and --help. What follows the first
// gap of two blanks is the description, whatever it names.
QStringList optionNames(const QStringList &lines, int indent)
{
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])--?[a-z][a-z-]*"));
    QStringList names;
    const QString start = QString(indent, QLatin1Char(' ')) + QLatin1Char('-');
    for (const QString &line : lines) {
        if (!line.startsWith(start))
            continue;
        const QString head = line.mid(indent).section(QStringLiteral("  "), 0, 0);
        for (const QRegularExpressionMatch &match : option.globalMatch(head))
            names << match.captured();
    }
    names.sort();
    return names;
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
    void metainfoValidates_data();
    void metainfoValidates();
    void iconsHaveTheirSizes_data();
    void iconsHaveTheirSizes();
    void manPageRenders_data();
    void manPageRenders();
    void manFindsTheJapanesePage();
    void manPageListsWhatHelpPrints_data();
    void manPageListsWhatHelpPrints();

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
    for (const char *scheme : {"standard", "high-contrast-light", "high-contrast-dark", "colour-safe"})
        QTest::addRow("colour scheme %s", scheme)
            << QStringLiteral("share/dravolin/schemes/%1.colours").arg(QLatin1String(scheme)) << false;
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

    // Menus and settings centres file a program by its main category: the
    // editor is a settings tool, so Settings is its one main category
    // (another would show it twice in a menu), and System would send it
    // among the administrator's tools.
    const QStringList categories = lines.filter(QRegularExpression(QStringLiteral("^Categories=")))
                                       .value(0)
                                       .mid(11)
                                       .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    static const QStringList mainCategories{
        QStringLiteral("AudioVideo"),  QStringLiteral("Audio"),     QStringLiteral("Video"),
        QStringLiteral("Development"), QStringLiteral("Education"), QStringLiteral("Game"),
        QStringLiteral("Graphics"),    QStringLiteral("Network"),   QStringLiteral("Office"),
        QStringLiteral("Science"),     QStringLiteral("Settings"),  QStringLiteral("System"),
        QStringLiteral("Utility")};
    QStringList main;
    for (const QString &category : categories)
        if (mainCategories.contains(category))
            main << category;
    QCOMPARE(main, QStringList{QStringLiteral("Settings")});
}

// The metainfo alone, and with the desktop entry it names, as a software
// centre reads the two from the installed tree (it takes the categories
// from the entry).
void TestLayout::metainfoValidates_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("metainfo") << QStringList{
        QStringLiteral("validate"),
        m_staged.path(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId))};
    QTest::newRow("installed tree") << QStringList{QStringLiteral("validate-tree"), m_staged.prefix()};
}

void TestLayout::metainfoValidates()
{
    QFETCH(QStringList, arguments);
    arguments.insert(1, QStringLiteral("--no-net"));
    arguments.insert(1, QStringLiteral("--no-color"));
    const Run result = run(QStringLiteral(APPSTREAMCLI), arguments);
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
    const Run result = renderManPage(m_staged.path(page));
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
    // Japanese sets no blank beside 。 or 、: one there is a source line's
    // end or a font macro's that groff took for a space.
    const QRegularExpression strayBlank(QStringLiteral("[。、][ \\t]+\\S|[ \\t][。、]"));
    const QRegularExpressionMatch stray = strayBlank.match(result.out);
    QVERIFY2(!stray.hasMatch(),
             qPrintable(result.out.mid(std::max<qsizetype>(0, stray.capturedStart() - 20), 40)));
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

// The page and `--help` name the same options, and the page every exit
// status the program ends with, so that neither can drift from the other.
void TestLayout::manPageListsWhatHelpPrints_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("optionsHeading");
    QTest::addColumn<QString>("exitHeading");
    QTest::newRow("English") << QStringLiteral("share/man/man1/dravolin-config.1")
                             << QStringLiteral("OPTIONS") << QStringLiteral("EXIT STATUS");
    QTest::newRow("Japanese") << QStringLiteral("share/man/ja/man1/dravolin-config.1")
                              << QStringLiteral("オプション") << QStringLiteral("終了ステータス");
}

void TestLayout::manPageListsWhatHelpPrints()
{
    QFETCH(QString, page);
    QFETCH(QString, optionsHeading);
    QFETCH(QString, exitHeading);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    const Run help =
        run(m_staged.path(QStringLiteral("bin/dravolin-config")), {QStringLiteral("--help")}, environment);
    QCOMPARE(help.exitCode, 0);
    const QStringList helpOptions = optionNames(help.out.split(QLatin1Char('\n')), 2);
    // Guards the reading of the help itself: an empty list would match a page
    // whose section could not be found.
    QVERIFY2(helpOptions.contains(QStringLiteral("--copy-database")), qPrintable(help.out));

    const Run rendered = renderManPage(m_staged.path(page));
    QVERIFY2(rendered.exitCode == 0, qPrintable(rendered.err));
    QCOMPARE(optionNames(manSection(rendered.out, optionsHeading), 7), helpOptions);

    // 0 ended as asked, 1 could not do it (no display, no hand-off, no
    // copy), 2 a command line not understood: tst_install_commandline and
    // the copy's tests see each of them.
    QStringList statuses;
    static const QRegularExpression status(QStringLiteral("^ {7}(\\d+) "));
    for (const QString &line : manSection(rendered.out, exitHeading))
        if (const QRegularExpressionMatch match = status.match(line); match.hasMatch())
            statuses << match.captured(1);
    QCOMPARE(statuses, (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
}

QTEST_GUILESS_MAIN(TestLayout)

#include "tst_layout.moc"
