// The colour commands on real settings folders: the contrast check's
// verdicts and exit statuses, a scheme exported, imported and exported
// again byte for byte, and files that change nothing.

#include "colours/Scheme.h"
#include "commands/ColourCommands.h"
#include "support/EnvFiles.h"
#include "support/Files.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

namespace {

SettingsFolder::Folders folder(const QString &path)
{
    return SettingsFolder::Folders{path, path, false, false};
}

QString builtIn(const char *id)
{
    return QStringLiteral(DRAVOLIN_SCHEMES_DIR "/") + QLatin1String(id) + QLatin1String(SchemeFile::Suffix);
}

// An env.ini as the writer makes it, with a system colour, a database
// path, the row count, options that are no look, Xpos and carried values.
const QByteArray envIni =
    EnvTest::fileWith({"Label3.BackColor=-2147483633", "DBPath=/srv/\x97\\\x5c schedule.db", "Maxrow=5",
                       "OnlyMyData=1", "Grid3D=1", "NoAPI=1", "Xpos=120"},
                      "W00=\x93\x96\x93\xfa\r\nW07=x\r\n");

} // namespace

class tst_ColourCommands : public QObject
{
    Q_OBJECT

private slots:
    void checkContrastOnTheDefaults();
    void checkContrastAfterAHighContrastImport();
    void exportImportExportByteForByte();
    void badSchemeChangesNothing_data();
    void badSchemeChangesNothing();
    void settingsFileThatCannotBeReadWhole();
    void exportThatCannotBeWritten();
};

void tst_ColourCommands::checkContrastOnTheDefaults()
{
    QTemporaryDir dir;
    const ColourCommands::Outcome outcome =
        ColourCommands::checkContrast(folder(dir.path()), QGuiApplication::palette());
    QCOMPARE(outcome.exitCode, 1);
    QCOMPARE(outcome.err, QString());
    const QStringList lines = outcome.out.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.first().contains(QStringLiteral("既定の設定")), qPrintable(lines.first()));
    QVERIFY(
        lines.contains(QStringLiteral("スケジュール部＞他ユーザデータ＞文字 #004000 ／ 全体＞背景 #000000："
                                      "1.73 : 1（読みにくい、4.5 以上が目安）")));
    QVERIFY(lines.contains(QStringLiteral("カレンダー部＞グリッド #0000FF ／ 全体＞背景 #000000："
                                          "2.44 : 1（見分けにくい、3 以上が目安）")));
    // Each failing pair says which setting mends it, and with what.
    QCOMPARE(lines.filter(QStringLiteral("→")).size(), 2);
    QVERIFY(lines.contains(QStringLiteral("2 組が目安に届きません。")));
    QVERIFY2(lines.last().contains(QStringLiteral("Qt の既定のパレット")), qPrintable(lines.last()));
}

void tst_ColourCommands::checkContrastAfterAHighContrastImport()
{
    QTemporaryDir dir;
    Files::write(dir.filePath(QStringLiteral("env.ini")), envIni);
    const ColourCommands::Outcome imported =
        ColourCommands::importColours(folder(dir.path()), builtIn("high-contrast-dark"));
    QCOMPARE(imported.err, QString());
    QCOMPARE(imported.exitCode, 0);
    const ColourCommands::Outcome checked =
        ColourCommands::checkContrast(folder(dir.path()), QGuiApplication::palette());
    QCOMPARE(checked.exitCode, 0);
    QVERIFY(checked.out.contains(QStringLiteral("すべての組み合わせが目安を満たしています。")));
    // The detail pane's background is the desktop's button face: a system
    // colour, named as one.
    QVERIFY(checked.out.contains(QStringLiteral("詳細部＞データ背景 システムの色 15（#")));
}

void tst_ColourCommands::exportImportExportByteForByte()
{
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("from"));
    const QString to = dir.filePath(QStringLiteral("to"));
    QVERIFY(QDir().mkpath(from) && QDir().mkpath(to));
    Files::write(from + QStringLiteral("/env.ini"), envIni);
    // The other machine has its own path, options and carried values, and
    // colours of its own.
    QByteArray other = envIni;
    other.replace("DBPath=/srv/\x97\\\x5c schedule.db", "DBPath=C:\\data\\memo.mdb")
        .replace("Label3.BackColor=-2147483633", "Label3.BackColor=255")
        .replace("MyBold=0", "MyBold=1")
        .replace("Grid3D=1", "Grid3D=0")
        .replace("W07=x\r\n", "");
    Files::write(to + QStringLiteral("/env.ini"), other);

    const QString first = dir.filePath(QStringLiteral("first.colours"));
    const QString second = dir.filePath(QStringLiteral("second.colours"));
    QCOMPARE(ColourCommands::exportColours(folder(from), first).exitCode, 0);
    QVERIFY(Files::bytes(first).contains("\nLabel3.BackColor=system:15\n"));
    QCOMPARE(ColourCommands::importColours(folder(to), first).exitCode, 0);
    QCOMPARE(ColourCommands::exportColours(folder(to), second).exitCode, 0);
    QCOMPARE(Files::bytes(second), Files::bytes(first));

    // The colours and the two options came over; every other line is as it was.
    QByteArray expected = other;
    expected.replace("Label3.BackColor=255", "Label3.BackColor=-2147483633")
        .replace("MyBold=1", "MyBold=0")
        .replace("Grid3D=0", "Grid3D=1");
    QCOMPARE(Files::bytes(to + QStringLiteral("/env.ini")), expected);
    // The source was only read.
    QCOMPARE(Files::bytes(from + QStringLiteral("/env.ini")), envIni);
    QCOMPARE(Files::entries(to), QStringList{"env.ini"});
}

void tst_ColourCommands::badSchemeChangesNothing_data()
{
    QTest::addColumn<QByteArray>("scheme");
    QTest::addColumn<QString>("said"); ///< what the error output says
    const QByteArray good = Files::bytes(builtIn("colour-safe"));
    QTest::newRow("env.ini") << envIni << "1 行目：1 行目が「Dravolin colour scheme 1」ではない";
    QTest::newRow("cut short") << good.first(good.indexOf("CurBackColor"))
                               << "「CurBackColor」の行がありません";
    QTest::newRow("a bad colour") << QByteArray(good).replace("MyData=#56B4E9", "MyData=#56B4E")
                                  << "13 行目：「MyData」の色は #RRGGBB";
    QTest::newRow("the database path") << good + "DBPath=/tmp/x.db\n"
                                       << "18 行目：キー「DBPath」は配色にはありません";
    QTest::newRow("missing file") << QByteArray() << "配色のファイル";
}

void tst_ColourCommands::badSchemeChangesNothing()
{
    QFETCH(QByteArray, scheme);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString env = dir.filePath(QStringLiteral("env.ini"));
    Files::write(env, envIni);
    const QString file = dir.filePath(QStringLiteral("bad.colours"));
    if (!scheme.isEmpty())
        Files::write(file, scheme);
    const ColourCommands::Outcome outcome = ColourCommands::importColours(folder(dir.path()), file);
    QCOMPARE(outcome.exitCode, 1);
    QVERIFY2(outcome.err.contains(said), qPrintable(outcome.err));
    QCOMPARE(outcome.out, QString());
    QCOMPARE(Files::bytes(env), envIni);
}

void tst_ColourCommands::settingsFileThatCannotBeReadWhole()
{
    // A line env.ini's reader cannot take would be lost by the write, and a
    // colour it held would be exported as the default: neither is done.
    QTemporaryDir dir;
    const QString env = dir.filePath(QStringLiteral("env.ini"));
    QByteArray broken = envIni;
    broken.replace("Spd.ForeColor=16384", "Spd.ForeColor=dark green");
    Files::write(env, broken);
    const ColourCommands::Outcome imported =
        ColourCommands::importColours(folder(dir.path()), builtIn("high-contrast-light"));
    QCOMPARE(imported.exitCode, 1);
    QVERIFY2(imported.err.contains(QStringLiteral("5 行目「Spd.ForeColor=dark green」")),
             qPrintable(imported.err));
    QCOMPARE(Files::bytes(env), broken);
    const QString out = dir.filePath(QStringLiteral("out.colours"));
    QCOMPARE(ColourCommands::exportColours(folder(dir.path()), out).exitCode, 1);
    QVERIFY(!QFile::exists(out));
}

void tst_ColourCommands::exportThatCannotBeWritten()
{
    // A path through a regular file: refused for root as well.
    QTemporaryDir dir;
    Files::write(dir.filePath(QStringLiteral("file")), "x");
    const ColourCommands::Outcome outcome =
        ColourCommands::exportColours(folder(dir.path()), dir.filePath(QStringLiteral("file/out.colours")));
    QCOMPARE(outcome.exitCode, 1);
    QVERIFY2(outcome.err.contains(QStringLiteral("パスの途中にフォルダーではなくファイルがあります")),
             qPrintable(outcome.err));
}

QTEST_MAIN(tst_ColourCommands)
#include "tst_colourcommands.moc"
