// The command line is read before any display is opened: --help, --version
// and a mistake must work in a terminal without one, and end at once.

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void answersWithoutDisplay_data();
    void answersWithoutDisplay();
    void noDisplaySaysWhich_data();
    void noDisplaySaysWhich();
    void coloursNeedNoDisplay();
    void refusesNamesThatAreNotText_data();
    void refusesNamesThatAreNotText();
};

void TestCommandLine::answersWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); ///< a line the standard output holds; empty: prints nothing
    QTest::addColumn<QString>("err"); ///< a line the error output holds; empty: prints nothing

    const QString version = QStringLiteral("dravolin-config " DRAVOLIN_VERSION);
    const QString usage = QStringLiteral("使い方：dravolin-config [--folder フォルダー]");
    const QString hint = QStringLiteral("使えるオプションは「dravolin-config --help」で表示できます。");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << QString();
    QTest::newRow("-h") << QStringList{"-h"} << 0 << usage << QString();
    QTest::newRow("--version") << QStringList{"--version"} << 0 << version << QString();
    QTest::newRow("-v") << QStringList{"-v"} << 0 << version << QString();
    QTest::newRow("help wins over --folder")
        << QStringList{"--folder", "/nowhere", "--help"} << 0 << usage << QString();
    QTest::newRow("unknown option") << QStringList{"--colour"} << 2 << QString()
                                    << QStringLiteral(
                                           "dravolin-config: オプション「--colour」はありません。");
    QTest::newRow("unknown short option")
        << QStringList{"-x"} << 2 << QString()
        << QStringLiteral("dravolin-config: オプション「-x」はありません。");
    // Qt's own options are not the program's; each is named as it was typed.
    QTest::newRow("Qt's -platform") << QStringList{"-platform", "offscreen"} << 2 << QString()
                                    << QStringLiteral(
                                           "dravolin-config: オプション「-platform」はありません。");
    QTest::newRow("an unknown option with its value")
        << QStringList{"--platform=offscreen"} << 2 << QString()
        << QStringLiteral("dravolin-config: オプション「--platform」はありません。");
    QTest::newRow("unknown option beside --help")
        << QStringList{"--help", "--colour"} << 2 << QString() << hint;
    QTest::newRow("--folder without its folder")
        << QStringList{"--folder"} << 2 << QString()
        << QStringLiteral("dravolin-config: オプション「--folder」の後にフォルダーを指定してください。");
    QTest::newRow("--folder with an empty folder")
        << QStringList{"--folder="} << 2 << QString()
        << QStringLiteral("dravolin-config: オプション「--folder」の後にフォルダーを指定してください。");
    QTest::newRow("a folder without --folder")
        << QStringList{"/tmp"} << 2 << QString()
        << QStringLiteral("dravolin-config: 引数「/tmp」は使えません。フォルダーは「--folder "
                          "フォルダー」で指定します。");
    // The colour commands: the defaults fail two pairs; the scheme file
    // must be named; one command at a time.
    QTest::newRow("--check-contrast on the defaults")
        << QStringList{"--folder", "/nonexistent/dravolin", "--check-contrast"} << 1
        << QStringLiteral("2 組が目安に届きません。") << QString();
    for (const char *option : {"--export-colours", "--import-colours"})
        QTest::addRow("%s without its file", option)
            << QStringList{QString::fromLatin1(option)} << 2 << QString()
            << QStringLiteral("dravolin-config: オプション「%1」の後に配色のファイルを指定してください。")
                   .arg(QLatin1String(option));
    QTest::newRow("two commands at once")
        << QStringList{"--check-contrast", "--import-colours", "x.colours"} << 2 << QString()
        << QStringLiteral("dravolin-config: 「--copy-database」「--check-contrast」「--export-colours」"
                          "「--import-colours」は、一度に一つだけ指定できます。");
    QTest::newRow("--check-contrast with an argument")
        << QStringList{"--check-contrast", "env.ini"} << 2 << QString()
        << QStringLiteral("dravolin-config: 引数「env.ini」は使えません。フォルダーは「--folder "
                          "フォルダー」で指定します。");
}

void TestCommandLine::coloursNeedNoDisplay()
{
    // A high-contrast scheme imported where no display can be had, then
    // checked: every pair passes.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const auto run = [&](const QStringList &arguments) {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(DRAVOLIN_CONFIG_BINARY),
                      QStringList{"--folder", folder.path()} + arguments);
        if (!program.waitForFinished(30000) || program.exitStatus() != QProcess::NormalExit)
            return -1;
        return program.exitCode();
    };
    QCOMPARE(run({"--import-colours", QStringLiteral(DRAVOLIN_SCHEMES_DIR "/high-contrast-light.colours")}),
             0);
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("env.ini"))));
    QCOMPARE(run({"--check-contrast"}), 0);
}

void TestCommandLine::answersWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    // No display to be had: a program that opened its window, or even
    // connected to the display, would fail to start here.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(DRAVOLIN_CONFIG_BINARY), arguments);
    QVERIFY(program.waitForFinished(30000));
    const QString output = QString::fromUtf8(program.readAllStandardOutput());
    const QString errors = QString::fromUtf8(program.readAllStandardError());

    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    if (out.isEmpty())
        QCOMPARE(output, QString());
    else
        QVERIFY2(output.split(QLatin1Char('\n')).contains(out), qPrintable(output));
    if (err.isEmpty())
        QCOMPARE(errors, QString());
    else {
        QVERIFY2(errors.split(QLatin1Char('\n')).contains(err), qPrintable(errors));
        // Every mistake says how to find the right way.
        QVERIFY2(errors.contains(QStringLiteral("dravolin-config --help")), qPrintable(errors));
    }
}

// Started where no display can be reached: one Japanese line that says
// which display was tried, none of the windowing system's English, and the
// exit code the man page gives, not an abort.
void TestCommandLine::noDisplaySaysWhich_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("platform"); ///< QT_QPA_PLATFORM; empty: not set
    QTest::addColumn<QString>("line");
    QTest::newRow("no DISPLAY") << QString() << QString()
                                << QStringLiteral(
                                       "dravolin-config: 画面（ディスプレイ）がありません。DISPLAY "
                                       "が設定されていないため、ウィンドウを開けません。"
                                       "デスクトップの端末から起動してください。\n");
    const QString unreachable = QStringLiteral("dravolin-config: ディスプレイ「:4242」に接続できないため、"
                                               "ウィンドウを開けません。デスクトップが動いていて、"
                                               "DISPLAY が正しいか確かめてください。\n");
    QTest::newRow("an unreachable one") << QStringLiteral(":4242") << QString() << unreachable;
    QTest::newRow("an unreachable one, its platform named")
        << QStringLiteral(":4242") << QStringLiteral("xcb") << unreachable;
    // A platform Qt does not have is no display that cannot be reached: the
    // setting that names it is what to mend, whatever the display.
    const QString noSuch = QStringLiteral("dravolin-config: Qt のプラットフォーム「nosuch」はありません"
                                          "（環境変数 QT_QPA_PLATFORM の値）。環境変数 QT_QPA_PLATFORM "
                                          "をやめて起動し直すか、使えるもの（");
    QTest::newRow("a platform Qt does not have")
        << QStringLiteral(":4242") << QStringLiteral("nosuch") << noSuch;
    QTest::newRow("nor any it offers")
        << QStringLiteral(":4242") << QStringLiteral("nosuch;nosuch2:option=1") << noSuch;
}

void TestCommandLine::noDisplaySaysWhich()
{
    QFETCH(QString, display);
    QFETCH(QString, platform);
    QFETCH(QString, line);
    QTemporaryDir folder;
    QTemporaryDir runtime;
    QVERIFY(folder.isValid() && runtime.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A user's session has its runtime folder; only the display is missing.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    if (!platform.isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(DRAVOLIN_CONFIG_BINARY), {QStringLiteral("--folder"), folder.path()});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    const QString said = QString::fromUtf8(program.readAllStandardError());
    if (line.endsWith(u'\n'))
        QCOMPARE(said, line);
    else {
        // The platforms there are follow, then what to do with them.
        QVERIFY2(said.startsWith(line), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("xcb")), qPrintable(said));
        QVERIFY2(said.endsWith(QStringLiteral("）のどれかにしてください。\n")), qPrintable(said));
        QCOMPARE(said.count(u'\n'), 1);
    }
    QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()), QString());
}

// A name whose bytes are not UTF-8 would reach the system as other bytes,
// another folder or file: refused before anything is opened, and said
// with its bad bytes shown.
void TestCommandLine::refusesNamesThatAreNotText_data()
{
    QTest::addColumn<QString>("arguments"); ///< for the shell, %1 the test's folder
    QTest::addColumn<QString>("shown");
    QTest::newRow("--folder") << QStringLiteral("--folder \"%1/a$(printf '\\377')b/予\"")
                              << QStringLiteral("%1/a\\xFFb/予");
    QTest::newRow("--folder=") << QStringLiteral("\"--folder=%1/$(printf '\\202\\240')\"")
                               << QStringLiteral("--folder=%1/\\x82\\xA0");
    QTest::newRow("--copy-database") << QStringLiteral(
                                            "--copy-database \"%1/$(printf '\\351\\200').db\" service=team")
                                     << QStringLiteral("%1/\\xE9\\x80.db");
}

void TestCommandLine::refusesNamesThatAreNotText()
{
    QFETCH(QString, arguments);
    QFETCH(QString, shown);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // Refused before any window: none could open here.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral("sh"),
                  {QStringLiteral("-c"), QStringLiteral("exec \"$0\" ") + arguments.arg(folder.path()),
                   QStringLiteral(DRAVOLIN_CONFIG_BINARY)});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(errors.startsWith(
                 QStringLiteral("dravolin-config: 引数「%1」に UTF-8 として読めないバイトがあります。")
                     .arg(shown.arg(folder.path()))),
             qPrintable(errors));
    QCOMPARE(program.exitCode(), 2);
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

QTEST_GUILESS_MAIN(TestCommandLine)

#include "tst_commandline.moc"
