// Writing env.ini on save: the bytes on disk, from the defaults, from a file
// read at start, and after the user has ticked and unticked an option.

#include "support/EnvTestSupport.h"
#include "support/WindowFixture.h"
#include "widgets/FlexGrid.h"
#include "window/Controls.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QString savedMessage = QStringLiteral("設定内容は正常に保存されました。 次回起動時から反映されます。");

// Clicks "保存" and answers the message it brings.
QStringList clickSave(frmConfig &window)
{
    MessageBox::Seam::expect(1);
    QTest::mouseClick(window.Command1[0], Qt::LeftButton);
    return MessageBox::Seam::takeShown();
}

// A file as the writer makes it, with every kind of value away from its
// default: system colours, Japanese text with 0x5C trail bytes, blanks that
// belong to the path, an "=" in a carried value, characters of the NEC and
// IBM rows.
QByteArray fullFile(const QByteArray &onlyMyData)
{
    return "frmConfig.BackColor=4210752\r\n"
           "Spd.ShadowColor=-2147483633\r\n"
           "Spd.ShadowText=16777215\r\n"
           "Spd.ShadowDark=4194304\r\n"
           "Spd.ForeColor=32768\r\n"
           "Spd.GridColor=-2147483632\r\n"
           "Calender.GridLinesColor=8421376\r\n"
           "Calender.DayFontColor=255\r\n"
           "Calender.GridFontColor=0\r\n"
           "Label3.BackColor=14745599\r\n"
           "TitleForeColor=65280\r\n"
           "MyData=16711935\r\n"
           "CurBackColor=8388608\r\n"
           "CurTextColor=65535\r\n"
           "DBPath= \\\\server\\\x95\x5c\\\x97\x5c\x92\xe8 \x87\x40.MDB \r\n"
           "Maxrow=12\r\n"
           "MyBold=1\r\n"
           "AutoCount=1\r\n"
           "OnlyMyData=" +
           onlyMyData +
           "\r\n"
           "Grid3D=1\r\n"
           "NoAPI=1\r\n"
           "Xpos=120\r\n"
           "Ypos=-80\r\n"
           "W00=100\r\n"
           "W01=a=b\r\n"
           "W02= 60\r\n"
           "W03=\x95\x5c\x8e\xa6\r\n"
           "W05=\xfa\x40\xfa\x5c\r\n"
           "W09=x \r\n"
           "W10=\x81\x60\r\n";
}

} // namespace

class EnvWriterTest : public QObject
{
    Q_OBJECT

private slots:
    // No env.ini: the save writes the 23 lines of the defaults, with the
    // path the user typed.
    void defaultsWithoutFile()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        QTest::keyClicks(window.Text1[EnvSettings::DBPath], QStringLiteral("C:\\db.mdb"));
        QCOMPARE(clickSave(window), QStringList{savedMessage});
        QCOMPARE(fixture.readEnv(), EnvTest::defaultFile("C:\\db.mdb"));
        QVERIFY(window.hasEnded());
    }

    // Japanese typed into the path box is written in code page 932.
    void japanesePath()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        EnvTest::typeText(window.Text1[EnvSettings::DBPath], QStringLiteral("D:\\表示\\予定～.MDB"));
        QCOMPARE(clickSave(window), QStringList{savedMessage});
        QCOMPARE(fixture.readEnv(),
                 EnvTest::defaultFile("D:\\\x95\x5c\x8e\xa6\\\x97\x5c\x92\xe8\x81\x60.MDB"));
    }

    // A file the writer made, read at start and saved without a change,
    // comes back byte for byte, also when an option was ticked and unticked
    // again in between (which moves the carried row and back).
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("clicksOnOnlyMyData");
        QTest::newRow("all data") << fullFile("0") << 0;
        QTest::newRow("own data only") << fullFile("1") << 0;
        QTest::newRow("all data, ticked and unticked") << fullFile("0") << 2;
        QTest::newRow("own data only, unticked and ticked") << fullFile("1") << 2;
        QTest::newRow("grey boxes") << EnvTest::fileWith({"MyBold=2", "OnlyMyData=2", "Grid3D=2", "NoAPI=2"},
                                                         "W00=a\r\nW10=b\r\n")
                                    << 0;
        QTest::newRow("empty texts") << EnvTest::fileWith({"Maxrow="}) << 0;
    }

    void roundTrip()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, clicksOnOnlyMyData);
        WindowFixture fixture;
        fixture.writeEnv(file);
        frmConfig &window = fixture.load();
        const qint16 read = window.settings().flag(EnvSettings::OnlyMyData);
        const int rows = window.Spd->rows();
        for (int i = 0; i < clicksOnOnlyMyData; ++i) {
            QTest::mouseClick(window.Check1[EnvSettings::OnlyMyData], Qt::LeftButton);
            // Each click really moves the carried row.
            QCOMPARE(window.settings().flag(EnvSettings::OnlyMyData) == read, i % 2 == 1);
            QCOMPARE(window.Spd->rows() == rows, i % 2 == 1);
        }
        QCOMPARE(clickSave(window), QStringList{savedMessage});
        QCOMPARE(fixture.readEnv(), file);
    }

    // What a save puts right: each row is a file as read and the file the
    // save writes.
    void normalised_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<int>("messagesAtStart");
        using EnvTest::fileWith;
        QTest::newRow("Xpos and Ypos trimmed")
            << fileWith({"Xpos=  120 ", "Ypos= 80"}) << fileWith({"Xpos=120", "Ypos=80"}) << 0;
        QTest::newRow("blank carried value gives no line")
            << fileWith({}, "W03=   \r\nW04=x\r\nW05=\r\n") << fileWith({}, "W04=x\r\n") << 0;
        QTest::newRow("carried values in column order")
            << fileWith({}, "W10=k\r\nW 5=c\r\nW1 =d\r\nW0 =e\r\n")
            << fileWith({}, "W00=e\r\nW01=d\r\nW05=c\r\nW10=k\r\n") << 0;
        QTest::newRow("comments, blank lines and other keys are dropped")
            << "' Dravolin\r\n\r\nUnknown=1\r\nW11=z\r\n" + fileWith({}) << fileWith({}) << 0;
        // Told at start, so the user can mend the key before a save drops it.
        QTest::newRow("look-alikes of carried keys are dropped")
            << " W00=x\r\nw01=y\r\n" + fileWith({}) << fileWith({}) << 1;
        QTest::newRow("a key given twice is written once")
            << fileWith({}) + "DBPath=D:\\other.mdb\r\nMyData=255\r\n"
            << fileWith({"DBPath=D:\\other.mdb", "MyData=255"}) << 0;
        QTest::newRow("numbers are written plain")
            << fileWith({"MyData= 000255 ", "MyBold= 1", "Label3.BackColor=-0"})
            << fileWith({"MyData=255", "MyBold=1", "Label3.BackColor=0"}) << 0;
        QTest::newRow("line feeds alone become CR LF")
            << fileWith({"Maxrow=4"}, "W02=q\r\n").replace("\r\n", "\n")
            << fileWith({"Maxrow=4"}, "W02=q\r\n") << 0;
        QTest::newRow("lines that did not convert leave the values before them")
            << fileWith({"MyData=255"}) + "MyData=abc\r\nMyBold=5\r\n"
            << fileWith({"MyData=255"}) << 1;
        QTest::newRow("AutoCount is 1 once the window opens")
            << fileWith({"AutoCount=0"}) << fileWith({}) << 0;
    }

    void normalised()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, written);
        QFETCH(int, messagesAtStart);
        WindowFixture fixture;
        fixture.writeEnv(file);
        MessageBox::Seam::expect(messagesAtStart);
        frmConfig &window = fixture.load();
        QCOMPARE(MessageBox::Seam::takeShown().size(), messagesAtStart);
        QCOMPARE(clickSave(window), QStringList{savedMessage});
        QCOMPARE(fixture.readEnv(), written);
    }

    // Nothing but the file: no byte-order mark, no temporary file left over.
    void nothingElseOnDisk()
    {
        WindowFixture fixture;
        fixture.writeEnv(EnvTest::fileWith({}));
        frmConfig &window = fixture.load();
        window.settings().setColour(EnvSettings::CurBackColor, 0x00123456);
        QCOMPARE(clickSave(window), QStringList{savedMessage});
        const QByteArray written = fixture.readEnv();
        QVERIFY(written.startsWith("frmConfig.BackColor=0\r\n"));
        QVERIFY(written.contains("\r\nCurBackColor=1193046\r\n"));
        QCOMPARE(Files::entries(fixture.folder()), QStringList{QStringLiteral("env.ini")});
    }
};

QTEST_MAIN(EnvWriterTest)
#include "tst_envwriter.moc"
