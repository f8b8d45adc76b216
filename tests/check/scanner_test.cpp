// The literal check itself: what it counts as a Japanese literal, and which
// files it holds to that.

#include "JapaneseLiterals.h"

#include <QTest>

using JapaneseLiterals::Finding;

class ScannerTest : public QObject
{
    Q_OBJECT

private slots:
    void find_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QList<Finding>>("expected");
        const QList<Finding> none;
        QTest::newRow("plain literal") << QStringLiteral("auto s = QStringLiteral(\"保存\");")
                                       << QList<Finding>{{1, QStringLiteral("\"保存\"")}};
        QTest::newRow("ASCII literal") << QStringLiteral("auto s = \"Permission denied\";") << none;
        QTest::newRow("line comment") << QStringLiteral("int x; // 保存する\nint y;") << none;
        QTest::newRow("block comment over lines")
            << QStringLiteral("/* 設定\n ファイル */ auto s = \"ok\";\nauto t = \"名\";")
            << QList<Finding>{{3, QStringLiteral("\"名\"")}};
        QTest::newRow("comment marks inside a literal")
            << QStringLiteral("auto s = \"a // b\"; auto t = \"/* 日 */\";")
            << QList<Finding>{{1, QStringLiteral("\"/* 日 */\"")}};
        QTest::newRow("escaped quote") << QStringLiteral("auto s = \"say \\\"はい\\\"\";")
                                       << QList<Finding>{{1, QStringLiteral("\"say \\\"はい\\\"\"")}};
        QTest::newRow("prefix kept") << QStringLiteral("auto s = u8\"日本\";")
                                     << QList<Finding>{{1, QStringLiteral("u8\"日本\"")}};
        QTest::newRow("character literal")
            << QStringLiteral("auto c = u'：';") << QList<Finding>{{1, QStringLiteral("u'：'")}};
        QTest::newRow("raw literal over lines")
            << QStringLiteral("int a;\nauto s = R\"x(line \"one\"\n二)x\"; // 三")
            << QList<Finding>{{2, QStringLiteral("R\"x(line \"one\"\n二)x\"")}};
        QTest::newRow("full-width letters")
            << QStringLiteral("auto s = \"ＭＳ\";") << QList<Finding>{{1, QStringLiteral("\"ＭＳ\"")}};
        QTest::newRow("other non-ASCII is not Japanese") << QStringLiteral("auto s = \"a › b…\";") << none;
        QTest::newRow("code page 932 as escapes") << QStringLiteral("auto b = \"\\x93\\x96\";") << none;
    }

    void find()
    {
        QFETCH(QString, source);
        QFETCH(QList<Finding>, expected);
        const QList<Finding> found = JapaneseLiterals::find(source);
        QCOMPARE(found.size(), expected.size());
        for (qsizetype i = 0; i < found.size(); ++i) {
            QCOMPARE(found[i].line, expected[i].line);
            QCOMPARE(found[i].literal, expected[i].literal);
        }
    }

    void coreFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("core");
        QTest::newRow("settings") << "settings/EnvFile.cpp" << true;
        QTest::newRow("database, nested") << "database/extension/CollationExtension.cpp" << true;
        QTest::newRow("text files") << "files/CodePageText.cpp" << true;
        QTest::newRow("desktop header") << "desktop/SingleInstance.h" << true;
        QTest::newRow("grid widget") << "widgets/FlexGrid.cpp" << false;
        QTest::newRow("calendar widget") << "widgets/MonthCalendar.cpp" << false;
        QTest::newRow("font choice") << "desktop/JapaneseFont.h" << false;
        QTest::newRow("window") << "window/Texts.cpp" << false;
        // The sentences a user reads, and the commands that print them.
        QTest::newRow("texts") << "texts/FailureWords.cpp" << false;
        QTest::newRow("commands") << "commands/CopyCommand.cpp" << false;
        QTest::newRow("program") << "app/main.cpp" << false;
    }

    void coreFiles()
    {
        QFETCH(QString, path);
        QFETCH(bool, core);
        QCOMPARE(JapaneseLiterals::isCoreFile(path), core);
    }
};

QTEST_GUILESS_MAIN(ScannerTest)
#include "scanner_test.moc"
