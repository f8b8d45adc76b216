// Scheme files: what is written, what is read back, what is refused and at
// which line, the schemes that come with the program, and where the
// user's own are kept.

#include "colours/Contrast.h"
#include "colours/Scheme.h"
#include "settings/SettingsModel.h"
#include "support/Files.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

using namespace EnvSettings;
using Kind = SchemeFile::Problem::Kind;

Q_DECLARE_METATYPE(SchemeFile::Problem::Kind)

namespace {

// A scheme as a person might write it: the keys in another order, blanks,
// a comment, a blank line, CR LF line ends and a system colour.
const QByteArray handWritten = "Dravolin colour scheme 1\r\n"
                               "# dark, with the desktop's face for the detail pane\r\n"
                               "MyBold = 1\r\n"
                               "Grid3D=2\r\n"
                               "\r\n"
                               "frmConfig.BackColor=#000000\r\n"
                               "Spd.ShadowColor=#800080\r\n"
                               "Spd.ShadowText=#ffffff\r\n"
                               "Spd.ShadowDark=#000000\r\n"
                               "Spd.ForeColor=#00C000\r\n"
                               "Spd.GridColor=#808080\r\n"
                               "Calender.GridLinesColor=#8080FF\r\n"
                               "Calender.DayFontColor=#FFFF00\r\n"
                               "Calender.GridFontColor=#FFFFFF\r\n"
                               "  Label3.BackColor=system:15  \r\n"
                               "TitleForeColor=#00FFFF\r\n"
                               "MyData=#00FFFF\r\n"
                               "CurBackColor=#0000FF\r\n"
                               "CurTextColor=#00FFFF\r\n";

// The same scheme as the program writes it.
const QByteArray written = "Dravolin colour scheme 1\n"
                           "frmConfig.BackColor=#000000\n"
                           "Spd.ShadowColor=#800080\n"
                           "Spd.ShadowText=#FFFFFF\n"
                           "Spd.ShadowDark=#000000\n"
                           "Spd.ForeColor=#00C000\n"
                           "Spd.GridColor=#808080\n"
                           "Calender.GridLinesColor=#8080FF\n"
                           "Calender.DayFontColor=#FFFF00\n"
                           "Calender.GridFontColor=#FFFFFF\n"
                           "Label3.BackColor=system:15\n"
                           "TitleForeColor=#00FFFF\n"
                           "MyData=#00FFFF\n"
                           "CurBackColor=#0000FF\n"
                           "CurTextColor=#00FFFF\n"
                           "MyBold=1\n"
                           "Grid3D=2\n";

// The written scheme with its line for `key` replaced (or dropped, for an
// empty line) and other lines added at the end.
QByteArray withLine(const QByteArray &key, const QByteArray &line, const QByteArray &added = {})
{
    QByteArray bytes;
    for (const QByteArray &each : written.split('\n')) {
        if (each.isEmpty())
            continue;
        if (each.startsWith(key + '='))
            bytes += line.isEmpty() ? QByteArray() : line + '\n';
        else
            bytes += each + '\n';
    }
    return bytes + added;
}

} // namespace

class tst_Scheme : public QObject
{
    Q_OBJECT

private slots:
    void readsWhatAPersonWrites();
    void roundTripsByteForByte();
    void refusesWhatIsNoScheme_data();
    void refusesWhatIsNoScheme();
    void fileThatCannotBeRead();
    void holdsOnlyTheLook();
    void builtInsAreTheInstalledFiles();
    void builtInsPassEveryPair_data();
    void builtInsPassEveryPair();
    void userFolder_data();
    void userFolder();
    void userSchemesAreTheFilesOfTheFolder();
};

void tst_Scheme::readsWhatAPersonWrites()
{
    const SchemeFile::Parsed parsed = SchemeFile::parse(handWritten);
    QVERIFY(!parsed.problem);
    QCOMPARE(parsed.scheme.colours[DetailBackColor], OleColor::systemColour(15));
    QCOMPARE(parsed.scheme.colours[ShadowText], OleColor::Value(0x00FFFFFF));
    QCOMPARE(parsed.scheme.colours[CalendarGridLines], OleColor::Value(0x00FF8080)); // #8080FF, blue high
    QCOMPARE(parsed.scheme.bold, qint16(1));
    QCOMPARE(parsed.scheme.grid3D, qint16(2));
    QCOMPARE(SchemeFile::toBytes(parsed.scheme), written);
    // Some editors start UTF-8 with a byte-order mark.
    QCOMPARE(SchemeFile::parse("\xEF\xBB\xBF" + handWritten).scheme, parsed.scheme);
}

void tst_Scheme::roundTripsByteForByte()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mine.colours"));
    Scheme scheme = SchemeFile::parse(written).scheme;
    scheme.colours[FormBackColor] = OleColor::systemColour(0xFF); // the highest index a value holds
    QVERIFY(!SchemeFile::save(path, scheme));
    const QByteArray bytes = Files::bytes(path);
    QVERIFY(bytes.contains("\nfrmConfig.BackColor=system:255\n"));
    const SchemeFile::Loaded loaded = SchemeFile::load(path);
    QVERIFY(!loaded.failure && !loaded.problem);
    QCOMPARE(loaded.scheme, scheme);
    QVERIFY(!SchemeFile::save(path, loaded.scheme));
    QCOMPARE(Files::bytes(path), bytes);
    QCOMPARE(Files::entries(dir.path()), QStringList{"mine.colours"});
}

void tst_Scheme::refusesWhatIsNoScheme_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("key");

    QTest::newRow("empty") << QByteArray() << Kind::NotAScheme << 1 << QString();
    QTest::newRow("env.ini") << QByteArray("frmConfig.BackColor=0\r\nSpd.ShadowColor=8388736\r\n")
                             << Kind::NotAScheme << 1 << QString();
    QTest::newRow("a later version") << QByteArray("Dravolin colour scheme 2\n") << Kind::NotAScheme << 1
                                     << QString();
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << Kind::NotUtf8 << 1
                               << QString();
    QTest::newRow("cut short") << written.first(written.indexOf("MyData=")) << Kind::Missing << 13
                               << "MyData";
    QTest::newRow("header only") << QByteArray("Dravolin colour scheme 1\n") << Kind::Missing << 2
                                 << "frmConfig.BackColor";
    QTest::newRow("a colour in env.ini's form")
        << withLine("MyData", "MyData=16776960") << Kind::BadColour << 13 << "MyData";
    QTest::newRow("five hex digits") << withLine("MyData", "MyData=#FFFF0") << Kind::BadColour << 13
                                     << "MyData";
    QTest::newRow("not hex") << withLine("MyData", "MyData=#GGFF00") << Kind::BadColour << 13 << "MyData";
    QTest::newRow("system colour past 255")
        << withLine("MyData", "MyData=system:256") << Kind::BadColour << 13 << "MyData";
    QTest::newRow("system colour without its index")
        << withLine("MyData", "MyData=system:") << Kind::BadColour << 13 << "MyData";
    QTest::newRow("an option of 3") << withLine("Grid3D", "Grid3D=3") << Kind::BadOption << 17 << "Grid3D";
    QTest::newRow("an option in words")
        << withLine("MyBold", "MyBold=yes") << Kind::BadOption << 16 << "MyBold";
    QTest::newRow("the database path")
        << withLine("", "", "DBPath=/srv/schedule.db\n") << Kind::UnknownKey << 18 << "DBPath";
    QTest::newRow("the row count") << withLine("", "", "Maxrow=3\n") << Kind::UnknownKey << 18 << "Maxrow";
    QTest::newRow("a carried value") << withLine("", "", "W00=x\n") << Kind::UnknownKey << 18 << "W00";
    QTest::newRow("a key in other case")
        << withLine("MyData", "mydata=#FFFFFF") << Kind::UnknownKey << 13 << "mydata";
    QTest::newRow("a key twice") << withLine("", "", "MyData=#FFFFFF\n") << Kind::RepeatedKey << 18
                                 << "MyData";
    QTest::newRow("no equals") << withLine("MyData", "MyData #FFFFFF") << Kind::NoEquals << 13 << QString();
    QTest::newRow("bytes not UTF-8 in a comment")
        << withLine("", "", "# \x82\xa0\n") << Kind::NotUtf8 << 18 << QString();
}

void tst_Scheme::refusesWhatIsNoScheme()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Kind, kind);
    QFETCH(int, line);
    QFETCH(QString, key);
    const SchemeFile::Parsed parsed = SchemeFile::parse(bytes);
    QVERIFY(parsed.problem);
    QCOMPARE(parsed.problem->kind, kind);
    QCOMPARE(parsed.problem->line, line);
    QCOMPARE(parsed.problem->key, key);
}

void tst_Scheme::fileThatCannotBeRead()
{
    QTemporaryDir dir;
    SchemeFile::Loaded loaded = SchemeFile::load(dir.filePath(QStringLiteral("none.colours")));
    QVERIFY(loaded.failure && loaded.failure->is(ENOENT));
    loaded = SchemeFile::load(dir.path());
    QVERIFY(loaded.failure && loaded.failure->is(EISDIR));
    const QString large = dir.filePath(QStringLiteral("large.colours"));
    Files::write(large, written + QByteArray(SchemeFile::MaxBytes, '#'));
    loaded = SchemeFile::load(large);
    QVERIFY(loaded.failure && loaded.failure->is(Failure::Refusal::TooLarge));
    // A path through a regular file fails for root too.
    Files::write(dir.filePath(QStringLiteral("file")), "x");
    QVERIFY(SchemeFile::save(dir.filePath(QStringLiteral("file/mine.colours")), Scheme::defaults()));
}

void tst_Scheme::holdsOnlyTheLook()
{
    // A scheme put into settings changes its colours and two options, and
    // nothing that belongs to one machine.
    SettingsModel settings;
    settings.setText(DBPath, QStringLiteral("/srv/schedule.db"));
    settings.setText(Maxrow, QStringLiteral("7"));
    settings.setFlag(OnlyMyData, Ticked);
    settings.setFlag(NoAPI, Ticked);
    settings.setXpos(QStringLiteral("120"));
    settings.setCarriedValue(3, QStringLiteral("kept"));
    const Scheme scheme = SchemeFile::parse(written).scheme;
    scheme.applyTo(settings);
    QCOMPARE(Scheme::of(settings), scheme);
    QCOMPARE(settings.text(DBPath), QStringLiteral("/srv/schedule.db"));
    QCOMPARE(settings.text(Maxrow), QStringLiteral("7"));
    QCOMPARE(settings.flag(OnlyMyData), qint16(Ticked));
    QCOMPARE(settings.flag(NoAPI), qint16(Ticked));
    QCOMPARE(settings.flag(AutoCount), qint16(Ticked));
    QCOMPARE(settings.xpos(), QStringLiteral("120"));
    QCOMPARE(settings.carriedValue(3), QStringLiteral("kept"));
}

void tst_Scheme::builtInsAreTheInstalledFiles()
{
    const QList<SchemeFile::BuiltIn> &builtIns = SchemeFile::builtIns();
    QStringList ids;
    for (const SchemeFile::BuiltIn &builtIn : builtIns) {
        ids << builtIn.id;
        // What the program offers is what an administrator finds installed,
        // and each file is as the program would write it.
        const QByteArray installed = Files::bytes(QStringLiteral(DRAVOLIN_SCHEMES_DIR "/") + builtIn.id +
                                                  QLatin1String(SchemeFile::Suffix));
        QCOMPARE(SchemeFile::toBytes(builtIn.scheme), installed);
    }
    QCOMPARE(ids, (QStringList{"standard", "high-contrast-light", "high-contrast-dark", "colour-safe"}));
    QCOMPARE(builtIns.first().scheme, Scheme::defaults());
}

void tst_Scheme::builtInsPassEveryPair_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("darkDesktop");
    for (const char *id : {"high-contrast-light", "high-contrast-dark", "colour-safe"})
        for (const bool dark : {false, true})
            QTest::addRow("%s, %s desktop", id, dark ? "dark" : "light") << QString::fromLatin1(id) << dark;
}

void tst_Scheme::builtInsPassEveryPair()
{
    // The standard scheme is the catalogue's defaults, two of whose pairs
    // fail; the others pass every pair, on a light desktop and on a dark
    // one, whose text the detail pane shows.
    QFETCH(QString, id);
    QFETCH(bool, darkDesktop);
    QPalette palette = QGuiApplication::palette();
    if (darkDesktop) {
        palette.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
        palette.setColor(QPalette::ButtonText, QColor(0xF0, 0xF0, 0xF0));
    }
    for (const SchemeFile::BuiltIn &builtIn : SchemeFile::builtIns()) {
        if (builtIn.id != id)
            continue;
        for (const Contrast::Verdict &verdict : Contrast::judge(builtIn.scheme.colours, palette))
            QVERIFY2(verdict.passes(), qPrintable(QStringLiteral("%1 on %2: %3")
                                                      .arg(verdict.fore.name(), verdict.back.name())
                                                      .arg(verdict.ratio)));
        return;
    }
    QFAIL("no such built-in scheme");
}

void tst_Scheme::userFolder_data()
{
    QTest::addColumn<QByteArray>("dataHome");
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QString>("folder");
    QTest::newRow("XDG_DATA_HOME") << QByteArray("/data") << QByteArray("/home/u")
                                   << "/data/dravolin/schemes";
    QTest::newRow("unset: in HOME") << QByteArray() << QByteArray("/home/u")
                                    << "/home/u/.local/share/dravolin/schemes";
    QTest::newRow("relative XDG_DATA_HOME is ignored")
        << QByteArray("data") << QByteArray("/home/u") << "/home/u/.local/share/dravolin/schemes";
    QTest::newRow("no home") << QByteArray() << QByteArray() << QString();
}

void tst_Scheme::userFolder()
{
    QFETCH(QByteArray, dataHome);
    QFETCH(QByteArray, home);
    QFETCH(QString, folder);
    const QByteArray oldData = qgetenv("XDG_DATA_HOME"), oldHome = qgetenv("HOME");
    qputenv("XDG_DATA_HOME", dataHome);
    qputenv("HOME", home);
    const QString found = SchemeFile::userFolder();
    qputenv("XDG_DATA_HOME", oldData);
    qputenv("HOME", oldHome);
    QCOMPARE(found, folder);
}

void tst_Scheme::userSchemesAreTheFilesOfTheFolder()
{
    QTemporaryDir dir;
    Files::write(dir.filePath(QStringLiteral("b.colours")), written);
    Files::write(dir.filePath(QStringLiteral("a.colours")), written);
    Files::write(dir.filePath(QStringLiteral("notes.txt")), "x");
    QCOMPARE(SchemeFile::userSchemes(dir.path()), (QStringList{dir.filePath(QStringLiteral("a.colours")),
                                                               dir.filePath(QStringLiteral("b.colours"))}));
}

QTEST_MAIN(tst_Scheme)
#include "tst_scheme.moc"
