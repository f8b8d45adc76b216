// The command line is read before any display is opened: --help, --version
// and a mistake must work in a terminal without one, and end at once.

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
    QTest::addColumn<QString>("line");
    QTest::newRow("no DISPLAY") << QString()
                                << QStringLiteral(
                                       "dravolin-config: 画面（ディスプレイ）がありません。DISPLAY "
                                       "が設定されていないため、ウィンドウを開けません。"
                                       "デスクトップの端末から起動してください。\n");
    QTest::newRow("an unreachable one")
        << QStringLiteral(":4242")
        << QStringLiteral("dravolin-config: ディスプレイ「:4242」に接続できないため、"
                          "ウィンドウを開けません。デスクトップが動いていて、"
                          "DISPLAY が正しいか確かめてください。\n");
}

void TestCommandLine::noDisplaySaysWhich()
{
    QFETCH(QString, display);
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
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(DRAVOLIN_CONFIG_BINARY), {QStringLiteral("--folder"), folder.path()});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()), line);
    QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()), QString());
}

QTEST_GUILESS_MAIN(TestCommandLine)

#include "tst_commandline.moc"
