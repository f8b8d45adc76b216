// Reading env.ini at start: bytes on disk in, the window's settings out, and
// the one message about the lines that could not be taken.

#include "settings/EnvFile.h"
#include "support/EnvTestSupport.h"
#include "support/GridColumns.h"
#include "support/WindowFixture.h"
#include "widgets/FlexGrid.h"
#include "window/Controls.h"

#include <QDir>
#include <QTest>

using EnvTest::settingValue;

class EnvReaderTest : public QObject
{
    Q_OBJECT

    // Starts the window on the file and checks the settings it then holds,
    // each as "Key=value".
    static void startWith(WindowFixture &fixture, const QByteArray &file, const QStringList &expected)
    {
        fixture.writeEnv(file);
        frmConfig &window = fixture.load();
        QCOMPARE(fixture.outcome, frmConfig::LoadOutcome::Shown);
        for (const QString &setting : expected) {
            const qsizetype equals = setting.indexOf(QLatin1Char('='));
            QCOMPARE(settingValue(window, setting.first(equals)), setting.sliced(equals + 1));
        }
    }

private slots:
    // Each row: env.ini's bytes, then settings as the window holds them once
    // it has started ("Key=value"). Nothing in these files is wrong, so no
    // message may appear.
    void lines_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("expected");

        // The line grammar.
        QTest::newRow("blanks after the = are kept")
            << QByteArray("DBPath= C:\\a.mdb \r\n") << QStringList{"DBPath= C:\\a.mdb "};
        QTest::newRow("= in the value") << QByteArray("DBPath=a=b==c\r\n") << QStringList{"DBPath=a=b==c"};
        QTest::newRow("line starting with =") << QByteArray("=DBPath=x\r\n=\r\n") << QStringList{"DBPath="};
        QTest::newRow("comments") << QByteArray("'DBPath=x\r\n'MyBold=1\r\n'W00=a\r\n")
                                  << QStringList{"DBPath=", "MyBold=0", "W00="};
        QTest::newRow("no =") << QByteArray("DBPath\r\nMyBold 1\r\n") << QStringList{"DBPath=", "MyBold=0"};
        QTest::newRow("blank lines") << QByteArray("\r\n   \r\n\r\nMaxrow=5\r\n") << QStringList{"Maxrow=5"};
        QTest::newRow("empty file") << QByteArray() << QStringList{"DBPath=", "Maxrow=3", "MyData=16776960"};
        QTest::newRow("empty value") << QByteArray("DBPath=x\r\nDBPath=\r\n") << QStringList{"DBPath="};
        QTest::newRow("later line wins")
            << QByteArray("Spd.ShadowColor=1\r\nDBPath=a\r\nSpd.ShadowColor=2\r\nDBPath=b\r\n")
            << QStringList{"Spd.ShadowColor=2", "DBPath=b"};

        // Line ends.
        QTest::newRow("last line without a line end")
            << QByteArray("Maxrow=5\r\nDBPath=x") << QStringList{"Maxrow=5", "DBPath=x"};
        QTest::newRow("line feeds alone")
            << QByteArray("Maxrow=5\nDBPath=x\n") << QStringList{"Maxrow=5", "DBPath=x"};
        QTest::newRow("a lone CR ends the line")
            << QByteArray("DBPath=a\rb\r\nMaxrow=5\r\n") << QStringList{"DBPath=a", "Maxrow=5"};

        // Values.
        QTest::newRow("system colour")
            << QByteArray("Label3.BackColor=-2147483633\r\n") << QStringList{"Label3.BackColor=-2147483633"};
        QTest::newRow("colour limits") << QByteArray("MyData=-2147483648\r\nCurBackColor=2147483647\r\n")
                                       << QStringList{"MyData=-2147483648", "CurBackColor=2147483647"};
        QTest::newRow("blanks around numbers")
            << QByteArray("MyData= 255 \r\nMyBold=  1\r\n") << QStringList{"MyData=255", "MyBold=1"};
        QTest::newRow("leading zeros") << QByteArray("MyData=000000000000000000000255\r\nGrid3D=-0\r\n")
                                       << QStringList{"MyData=255", "Grid3D=0"};
        QTest::newRow("flags") << QByteArray("MyBold=1\r\nGrid3D=1\r\nNoAPI=2\r\n")
                               << QStringList{"MyBold=1", "Grid3D=1", "NoAPI=2"};
        QTest::newRow("Xpos and Ypos as they stand")
            << QByteArray("Xpos= 120 \r\nYpos=80\r\n") << QStringList{"Xpos= 120 ", "Ypos=80"};

        // Code page 932: trail bytes that are "\" and the tilde of Windows.
        QTest::newRow("trail byte 0x5C") << QByteArray("DBPath=C:\\\x95\x5c\\\x97\x5c\x92\xe8.mdb\r\n")
                                         << QStringList{"DBPath=C:\\表\\予定.mdb"};
        QTest::newRow("0x8160 is the full-width tilde")
            << QByteArray("DBPath=\x81\x60.MDB\r\n") << QStringList{QStringLiteral("DBPath=\uFF5E.MDB")};
        QTest::newRow("NEC and IBM extensions")
            << QByteArray("W00=\x87\x40\xed\x40\xfa\x40\r\n") << QStringList{"W00=①纊ⅰ"};

        // The carried values.
        QTest::newRow("W00 to W10") << QByteArray("W00=a\r\nW10=b\r\nW07=c\r\n")
                                    << QStringList{"W00=a", "W10=b", "W07=c", "W01="};
        QTest::newRow("blank and digit")
            << QByteArray("W 5=c\r\nW1 =d\r\nW0 =e\r\n") << QStringList{"W05=c", "W01=d", "W00=e"};
        // A carried key in small letters or with a blank beside it names no
        // column either, but is told (badValues).
        QTest::newRow("keys that name no column")
            << QByteArray("W11=x\r\nW5=x\r\nW005=x\r\nWab=x\r\nW99=x\r\nW-1=x\r\n")
            << QStringList{"W00=", "W01=", "W05=", "W09=", "W10="};
        QTest::newRow("spaces only") << QByteArray("W03=   \r\n") << QStringList{"W03=   "};
        QTest::newRow("OnlyMyData 1, then W lines") << QByteArray("OnlyMyData=1\r\nW00=a\r\nW10=b\r\n")
                                                    << QStringList{"OnlyMyData=1", "W00=a", "W10=b"};
        QTest::newRow("W lines, then OnlyMyData 1") << QByteArray("W00=a\r\nOnlyMyData=1\r\nW10=b\r\n")
                                                    << QStringList{"OnlyMyData=1", "W00=a", "W10=b"};
        QTest::newRow("OnlyMyData grey, then W lines") << QByteArray("W00=a\r\nOnlyMyData=2\r\nW10=b\r\n")
                                                       << QStringList{"OnlyMyData=2", "W00=a", "W10=b"};
    }

    void lines()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, expected);
        WindowFixture fixture;
        startWith(fixture, file, expected);
        // Starting reads and never writes.
        QCOMPARE(fixture.readEnv(), file);
    }

    // Keys that are a setting's but for their case or the blanks around
    // them: the line is not taken, and the message at start lists it with
    // the setting's caption, so that a save does not quietly put the
    // default in place of what the user meant.
    void nearKeys_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("reported"); // how each line is named in the message
        QTest::newRow("blank before the =")
            << QByteArray("Spd.ShadowColor =255\r\n") << QStringList{"Spd.ShadowColor=8388736"}
            << QStringList{"1 行目「Spd.ShadowColor =255」"};
        QTest::newRow("blank at the start") << QByteArray(" DBPath=C:\\a.mdb\r\n") << QStringList{"DBPath="}
                                            << QStringList{"1 行目「 DBPath=C:\\a.mdb」"};
        QTest::newRow("other letter case") << QByteArray("dbpath=x\r\nDBPATH=y\r\nmybold=1\r\nxpos=3\r\n")
                                           << QStringList{"DBPath=", "MyBold=0", "Xpos="}
                                           << QStringList{"1 行目「dbpath=x」", "2 行目「DBPATH=y」",
                                                          "3 行目「mybold=1」", "4 行目「xpos=3」"};
    }

    void nearKeys()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, reported);
        WindowFixture fixture;
        MessageBox::Seam::expect(1);
        startWith(fixture, file, expected);
        const QStringList shown = MessageBox::Seam::takeShown();
        QCOMPARE(shown.size(), 1);
        const QStringList lines = shown.first().split(u'\n');
        QCOMPARE(lines.first(), QStringLiteral("設定ファイル env.ini に読み込めない行があります。"));
        QCOMPARE(lines.size(), 4 + reported.size());
        for (qsizetype i = 0; i < reported.size(); ++i) {
            QVERIFY2(lines[4 + i].startsWith(reported[i] + QStringLiteral("：「")), qPrintable(lines[4 + i]));
            QVERIFY(lines[4 + i].contains(QStringLiteral("と大文字・小文字や空白まで一致しない")));
        }
        QCOMPARE(fixture.readEnv(), file);
    }

    // The carried values stay in the last row of the grid, wherever the
    // option "自分のデータだけ表" has moved it while the file was read.
    void carriedRowWhereItStands_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("carriedRow");
        QTest::newRow("all rows") << QByteArray("W00=a\r\nW10=b\r\n") << 7;
        QTest::newRow("own data only") << QByteArray("W00=a\r\nOnlyMyData=1\r\nW10=b\r\n") << 6;
        QTest::newRow("ticked and unticked")
            << QByteArray("OnlyMyData=1\r\nW00=a\r\nOnlyMyData=0\r\nW10=b\r\n") << 7;
        QTest::newRow("grey") << QByteArray("W00=a\r\nOnlyMyData=2\r\nW10=b\r\n") << 8;
    }

    void carriedRowWhereItStands()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, carriedRow);
        WindowFixture fixture;
        fixture.writeEnv(file);
        frmConfig &window = fixture.load();
        QCOMPARE(window.Spd->rows(), carriedRow + 1);
        QCOMPARE(window.Spd->textMatrix(carriedRow, 0), QStringLiteral("a"));
        QCOMPARE(window.Spd->textMatrix(carriedRow, 10), QStringLiteral("b"));
        // No sample row took a carried value.
        for (int row = 0; row < carriedRow; ++row)
            QVERIFY(window.Spd->textMatrix(row, 10) != QStringLiteral("b"));
    }

    // After a read every column of the grid is exactly as wide as its widest
    // text, whatever the file wrote into the carried row on the way: a long
    // value widens its column, a later shorter one narrows it again, and
    // rows that the options remove or insert meanwhile count as they stand
    // at the end.
    void columnsFitTheirTexts_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("widened"); // a column the file makes wider than its design width
        const QByteArray wide(40, 'M');
        // 表示 twelve times, in code page 932.
        const QByteArray japanese = QByteArray("\x95\x5c\x8e\xa6").repeated(12);
        QTest::newRow("long value") << "W03=" + wide + "\r\n" << 3;
        QTest::newRow("long value, then a short one") << "W03=" + wide + "\r\nW03=x\r\nW04=" + wide + "\r\n"
                                                      << 4;
        QTest::newRow("Japanese beyond the headings") << "W08=" + japanese + "\r\n" << 8;
        QTest::newRow("own data in bold") << "MyBold=1\r\nW05=" + japanese + "\r\n" << 5;
        QTest::newRow("row 3 removed and inserted around the value")
            << "OnlyMyData=1\r\nW03=" + wide + "\r\nOnlyMyData=0\r\n"
            << 3;
        QTest::newRow("long value moved up with its row, then replaced")
            << "W02=" + wide + "\r\nOnlyMyData=1\r\nW02=x\r\nW10=" + japanese + "\r\n"
            << 10;
    }

    void columnsFitTheirTexts()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, widened);
        WindowFixture design;
        design.writeEnv(QByteArray());
        const int designWidth = design.load().Spd->columnWidth(widened);
        WindowFixture fixture;
        fixture.writeEnv(file);
        const FlexGrid &grid = *fixture.load().Spd;
        QCOMPARE(GridColumns::shown(grid), GridColumns::measured(grid));
        QVERIFY(grid.columnWidth(widened) > designWidth);
    }

    // A flag that changes runs its effect while the file is read, between
    // its neighbours: the effect finds every earlier line in the controls and
    // none of the later ones, and "自分のデータだけ表" removes sample row 3
    // there and then.
    void flagTakesEffectBetweenLines()
    {
        WindowFixture fixture;
        fixture.writeEnv("Spd.ForeColor=255\r\nDBPath=first\r\nW00=a\r\n"
                         "OnlyMyData=1\r\n"
                         "Spd.ForeColor=65280\r\nDBPath=second\r\nW00=b\r\n");
        frmConfig &window = fixture.create();
        window.FillSampleRows();
        const int rowsBefore = window.Spd->rows();
        QStringList seen;
        QObject::connect(window.Check1[EnvSettings::OnlyMyData], &OptionBox::valueChanged, &window, [&] {
            seen << QString::number(window.Spd->rows())
                 << EnvSettings::colourText(window.settings().colour(4))
                 << window.settings().text(EnvSettings::DBPath)
                 << window.Spd->textMatrix(window.Spd->rows() - 1, 0);
        });
        const EnvFile::ReadResult result = EnvFile::read(fixture.folder(), window.settings());
        QCOMPARE(result.status, EnvFile::ReadResult::Status::Read);
        QCOMPARE(seen, (QStringList{QString::number(rowsBefore - 1), "255", "first", "a"}));
        QCOMPARE(settingValue(window, "Spd.ForeColor"), QStringLiteral("65280"));
        QCOMPARE(settingValue(window, "DBPath"), QStringLiteral("second"));
        QCOMPARE(settingValue(window, "W00"), QStringLiteral("b"));
    }

    // Reading a flag with the value its box holds runs no effect.
    void unchangedFlagRunsNoEffect()
    {
        WindowFixture fixture;
        fixture.writeEnv("OnlyMyData=0\r\nAutoCount=1\r\n");
        frmConfig &window = fixture.create();
        window.FillSampleRows();
        int changes = 0;
        for (OptionBox *box : window.Check1)
            QObject::connect(box, &OptionBox::valueChanged, &window, [&] { ++changes; });
        EnvFile::read(fixture.folder(), window.settings());
        QCOMPARE(changes, 0);
    }

    // Each kind of value that does not convert: the line is reported, its
    // setting keeps the value an earlier line gave it, the window opens.
    void badValues_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("reported");
        QTest::addColumn<QString>("kept");

        const QString notANumber = QStringLiteral("値が整数ではありません。");
        const auto colour = [&](const char *name, const QByteArray &value, const QString &problem) {
            QTest::newRow(name)
                << "MyData=255\r\nMyData=" + value + "\r\n"
                << QStringLiteral("2 行目「MyData=%1」：%2").arg(QString::fromUtf8(value), problem)
                << QStringLiteral("MyData=255");
        };
        colour("colour: empty", "", notANumber);
        colour("colour: letters", "abc", notANumber);
        colour("colour: plus sign", "+5", notANumber);
        colour("colour: hexadecimal", "&HFF", notANumber);
        colour("colour: fraction", "1.5", notANumber);
        colour("colour: blank after the minus", "- 5", notANumber);
        colour("colour: digit then letter", "12a", notANumber);
        colour("colour: blank inside", "1 2", notANumber);
        colour("colour: minus only", "-", notANumber);
        colour("colour: above 32 bits", "2147483648",
               QStringLiteral("色の値が範囲（-2147483648～2147483647）を超えています。"));
        colour("colour: below 32 bits", "-2147483649",
               QStringLiteral("色の値が範囲（-2147483648～2147483647）を超えています。"));
        colour("colour: far too long", "99999999999999999999999999",
               QStringLiteral("色の値が範囲（-2147483648～2147483647）を超えています。"));
        QTest::newRow("colour: full-width digits")
            << QByteArray("MyData=255\r\nMyData=\x82\x50\x82\x51\r\n")
            << QStringLiteral("2 行目「MyData=１２」：%1").arg(notANumber) << QStringLiteral("MyData=255");

        const auto flag = [&](const char *name, const QByteArray &value, const QString &problem) {
            QTest::newRow(name)
                << "MyBold=1\r\nMyBold=" + value + "\r\n"
                << QStringLiteral("2 行目「MyBold=%1」：%2").arg(QString::fromUtf8(value), problem)
                << QStringLiteral("MyBold=1");
        };
        const QString notAllowed = QStringLiteral("値は 0、1、2 のいずれかでなければなりません。");
        const QString beyond16 =
            QStringLiteral("値が範囲（-32768～32767）を超えています。0、1、2 のいずれかを指定します。");
        flag("flag: 3", "3", notAllowed);
        flag("flag: -1", "-1", notAllowed);
        flag("flag: 32767", "32767", notAllowed);
        flag("flag: 32768", "32768", beyond16);
        flag("flag: -32769", "-32769", beyond16);
        flag("flag: letters", "yes", notANumber);
        flag("flag: empty", "", notANumber);

        const QString badColumn = QStringLiteral("キーの「W」に続く 2 文字が列の番号になっていません。");
        const auto column = [&](const char *name, const QByteArray &key) {
            QTest::newRow(name) << "W00=a\r\n" + key + "=b\r\n"
                                << QStringLiteral("2 行目「%1=b」：%2").arg(QString::fromUtf8(key), badColumn)
                                << QStringLiteral("W00=a");
        };
        column("W/0", "W/0");
        column("W and two blanks", "W  ");
        column("W-", "W--");
        column("W1!", "W1!");
        column("W0A", "W0A");

        const auto bytes = [&](const char *name, const QByteArray &line, const QString &shown,
                               const QString &detail) {
            QTest::newRow(name)
                << "DBPath=x\r\n" + line + "\r\n"
                << QStringLiteral(
                       "2 行目「%1」：シフト JIS（コードページ 932）として読めないバイトがあります（%2）。")
                       .arg(shown, detail)
                << QStringLiteral("DBPath=x");
        };
        bytes("lead byte at the end of the line", "DBPath=\x93", QStringLiteral("DBPath=\uFFFD"),
              QStringLiteral("0x93, U_TRUNCATED_CHAR_FOUND"));
        bytes("byte 0x80", "DBPath=a\x80z", QStringLiteral("DBPath=a\uFFFDz"),
              QStringLiteral("0x80, U_INVALID_CHAR_FOUND"));
        bytes("unassigned pair", "DBPath=\x85\x40", QStringLiteral("DBPath=\uFFFD"),
              QStringLiteral("0x85 0x40, U_INVALID_CHAR_FOUND"));
        // A CR is never a trail byte: it ends the line, and the lead byte
        // before it stands alone.
        bytes("lead byte before a CR", "W00=\x93\r", QStringLiteral("W00=\uFFFD"),
              QStringLiteral("0x93, U_TRUNCATED_CHAR_FOUND"));

        // Almost a setting's key: not taken, and told by the setting's caption.
        const auto nearKey = [&](const char *name, const QByteArray &line, const QString &caption,
                                 const QString &key, const QString &kept) {
            QTest::newRow(name) << line + "\r\n"
                                << QStringLiteral(
                                       "1 行目「%1」：「%2」の設定のようですが、キーが「%3」と大文字・"
                                       "小文字や空白まで一致しないため読み込んでいません。"
                                       "キーを「%3」に直してください。")
                                       .arg(QString::fromLatin1(line), caption, key)
                                << kept;
        };
        nearKey("key in small letters", "maxrow=7", QStringLiteral("行数"), QStringLiteral("Maxrow"),
                QStringLiteral("Maxrow=3"));
        nearKey("key with a blank after it", "OnlyMyData =1", QStringLiteral("自分のデータだけ表"),
                QStringLiteral("OnlyMyData"), QStringLiteral("OnlyMyData=0"));
        nearKey("key in capitals", "CURBACKCOLOR=255", QStringLiteral("スケジュール部＞当日のデータ＞背景"),
                QStringLiteral("CurBackColor"), QStringLiteral("CurBackColor=16711680"));
        // A carried value is named by its key; the value stays out of the
        // carried row, and a save would drop it.
        nearKey("carried key in small letters", "w01=memo", QStringLiteral("W01"), QStringLiteral("W01"),
                QStringLiteral("W01="));
        nearKey("carried key with a blank before it", " W10=memo", QStringLiteral("W10"),
                QStringLiteral("W10"), QStringLiteral("W10="));

        // A NUL is no character of a setting: the line is told like one of
        // bytes that are not code page 932, with the NUL made visible.
        QTest::newRow("NUL in a value")
            << QByteArray("DBPath=x\r\nDBPath=C:\\a") + '\0' + "b.mdb\r\n"
            << QStringLiteral("2 行目「DBPath=C:\\a\u2400b.mdb」：NUL バイト（0x00、␀ と表示）があります。"
                              "設定の値には使えません。")
            << QStringLiteral("DBPath=x");
        QTest::newRow("NUL in a carried value")
            << QByteArray("W03=a") + '\0' + "\r\n"
            << QStringLiteral("1 行目「W03=a\u2400」：NUL バイト（0x00、␀ と表示）があります。"
                              "設定の値には使えません。")
            << QStringLiteral("W03=");
    }

    void badValues()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, reported);
        QFETCH(QString, kept);
        WindowFixture fixture;
        fixture.writeEnv(file);
        MessageBox::Seam::expect(1);
        frmConfig &window = fixture.load();
        QCOMPARE(fixture.outcome, frmConfig::LoadOutcome::Shown);
        QVERIFY(window.isVisible());
        QVERIFY(!window.hasEnded());
        const QStringList shown = MessageBox::Seam::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().split(QLatin1Char('\n')).last(), reported);
        const qsizetype equals = kept.indexOf(QLatin1Char('='));
        QCOMPARE(settingValue(window, kept.first(equals)), kept.sliced(equals + 1));
        // The file is left for the user's save to put right.
        QCOMPARE(fixture.readEnv(), file);
        // Start-up went on to its end.
        QCOMPARE(window.focusWidget(), window.Check1[EnvSettings::OnlyMyData]);
    }

    // A file that is plainly no code page 932 text: one report that says
    // what it looks like, and the window opens with its defaults.
    void fileThatIsNoText_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("looks");
        const QString text = QStringLiteral("MyBold=1\r\nMaxrow=7\r\n");
        const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        QTest::newRow("UTF-16 with its mark")
            << "\xFF\xFE" + utf16
            << QStringLiteral(
                   "先頭に UTF-16 のバイト順マークがあり、UTF-16 で保存されたファイルのようです。");
        // UTF-8's Japanese read as code page 932 would be other characters
        // without a word: the path below would come out as mojibake.
        QTest::newRow("UTF-8 with its mark")
            << QByteArray("\xEF\xBB\xBFMyBold=1\r\nDBPath=C:\\\xE4\xBA\x88\xE5\xAE\x9A.mdb\r\nMaxrow=7\r\n")
            << QStringLiteral("先頭に UTF-8 のバイト順マークがあり、UTF-8 で保存されたファイルのようです。");
        QTest::newRow("UTF-16 without it")
            << utf16
            << QStringLiteral("ほとんどの文字の間に NUL バイトがあり、UTF-16 "
                              "で保存されたファイルか、テキストではないファイル"
                              "のようです。");
    }

    void fileThatIsNoText()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, looks);
        WindowFixture fixture;
        MessageBox::Seam::expect(1);
        // Nothing read: the window's own defaults.
        startWith(fixture, file, {"MyBold=0", "Maxrow=3"});
        const QStringList shown = MessageBox::Seam::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().split(u'\n').mid(0, 2),
                 (QStringList{QStringLiteral("設定ファイル env.ini は、シフト JIS（コードページ 932）の"
                                             "テキストではありません。"),
                              looks}));
        QCOMPARE(fixture.readEnv(), file);
    }

    // Several bad lines: one message that names each, in file order, and the
    // good lines around them are all taken.
    void severalBadLines()
    {
        WindowFixture fixture;
        fixture.writeEnv("' settings\r\n"
                         "MyData=abc\r\n"
                         "CurBackColor=255\r\n"
                         "MyBold=7\r\n"
                         "DBPath=C:\\\x97\x5c\x92\xe8.mdb\r\n"
                         "W/1=x\r\n"
                         "Grid3D=1");
        MessageBox::Seam::expect(1);
        frmConfig &window = fixture.load();
        QCOMPARE(MessageBox::Seam::takeShown(),
                 QStringList{QStringLiteral(
                     "設定ファイル env.ini に読み込めない行があります。\n"
                     "これらの行は読み飛ばし、その設定はそれまでの値のままにしました。\n"
                     "保存すると、画面の設定で env.ini が書き直されます。\n"
                     "\n"
                     "2 行目「MyData=abc」：値が整数ではありません。\n"
                     "4 行目「MyBold=7」：値は 0、1、2 のいずれかでなければなりません。\n"
                     "6 行目「W/1=x」：キーの「W」に続く 2 文字が列の番号になっていません。")});
        QCOMPARE(settingValue(window, "MyData"), QStringLiteral("16776960"));
        QCOMPARE(settingValue(window, "CurBackColor"), QStringLiteral("255"));
        QCOMPARE(settingValue(window, "MyBold"), QStringLiteral("0"));
        QCOMPARE(settingValue(window, "DBPath"), QStringLiteral("C:\\予定.mdb"));
        QCOMPARE(settingValue(window, "Grid3D"), QStringLiteral("1"));
    }

    // A file full of bad lines: the message stays readable and says how
    // many more there are; the reader keeps the first ones only, and of a
    // huge line only its start.
    void manyBadLines()
    {
        WindowFixture fixture;
        QByteArray file;
        for (int i = 0; i < 1500; ++i)
            file += "MyBold=x" + QByteArray::number(i) + "\r\n";
        file += "MyData=" + QByteArray(EnvFile::MaxLineLength, 'y') + "\r\n";
        fixture.writeEnv(file);
        MessageBox::Seam::expect(1);
        frmConfig &window = fixture.load();
        const QStringList lines = MessageBox::Seam::takeShown().value(0).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 4 + 20 + 1);
        QCOMPARE(lines.at(4), QStringLiteral("1 行目「MyBold=x0」：値が整数ではありません。"));
        QCOMPARE(lines.at(23), QStringLiteral("20 行目「MyBold=x19」：値が整数ではありません。"));
        QCOMPARE(lines.last(), QStringLiteral("ほかに 1481 行あります。"));

        const EnvFile::ReadResult result = EnvFile::read(fixture.folder(), window.settings());
        QCOMPARE(result.badLineCount, 1501);
        QCOMPARE(result.badLines.size(), qsizetype(EnvFile::ReadResult::KeptBadLines));
        QCOMPARE(result.badLines.last().number, EnvFile::ReadResult::KeptBadLines);
    }

    // A long value is quoted shortened, not in full.
    void longBadValue()
    {
        WindowFixture fixture;
        fixture.writeEnv("MyData=" + QByteArray(5000, '9') + "\r\n");
        MessageBox::Seam::expect(1);
        fixture.load();
        const QString line = MessageBox::Seam::takeShown().value(0).split(QLatin1Char('\n')).last();
        QCOMPARE(line, QStringLiteral(
                           "1 行目「MyData=%1…」：色の値が範囲（-2147483648～2147483647）を超えています。")
                           .arg(QString(53, QLatin1Char('9'))));
    }

    // env.ini is there but is no file that opens: its path and the system's
    // description, then start-up ends early with the window as created.
    void fileThatDoesNotOpen()
    {
        WindowFixture fixture;
        QVERIFY(QDir(fixture.folder()).mkdir(QStringLiteral("env.ini")));
        MessageBox::Seam::expect(1);
        frmConfig &window = fixture.load();
        QCOMPARE(fixture.outcome, frmConfig::LoadOutcome::Shown);
        QVERIFY(window.isVisible());
        const QString message = MessageBox::Seam::takeShown().value(0);
        QVERIFY2(message.startsWith(QStringLiteral("設定ファイルを読み込めませんでした。\n%1\n\n")
                                        .arg(QDir::toNativeSeparators(fixture.envPath()))),
                 qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("directory")), qPrintable(message));
    }

    // No env.ini: nothing read, nothing said.
    void absentFile()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.create();
        window.FillSampleRows();
        const EnvFile::ReadResult result = EnvFile::read(fixture.folder(), window.settings());
        QCOMPARE(result.status, EnvFile::ReadResult::Status::Absent);
        QVERIFY(result.badLines.isEmpty());
        QCOMPARE(settingValue(window, "Maxrow"), QStringLiteral("3"));
    }

    // The path is the folder, a separator and "env.ini", as they come.
    void path_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("path");
        const QString separator = QDir::separator();
        QTest::newRow("folder") << "/opt/dravolin"
                                << "/opt/dravolin" + separator + "env.ini";
        QTest::newRow("trailing separator")
            << "/opt/dravolin" + separator << "/opt/dravolin" + separator + separator + "env.ini";
    }

    void path()
    {
        QFETCH(QString, folder);
        QFETCH(QString, path);
        QCOMPARE(EnvFile::path(folder), path);
    }
};

QTEST_MAIN(EnvReaderTest)
#include "tst_envreader.moc"
