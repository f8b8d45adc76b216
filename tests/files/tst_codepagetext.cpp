// Code page 932 text: the Windows table and nothing else, lines cut at the
// right places whatever ends them, and nothing substituted either way.

#include "files/CodePageText.h"

#include <QTest>

using namespace CodePageText;

namespace {

QStringList linesOf(const QByteArray &bytes)
{
    QStringList lines;
    const auto take = [&](const Line &line) {
        // A bad line with where its first bad sequence is and its bytes.
        lines << (line.valid ? line.text.toString()
                             : QStringLiteral("<bad at %1 (%2): %3>")
                                   .arg(line.failure.offset)
                                   .arg(QString::fromLatin1(line.failure.bytes.toHex()), line.text));
    };
    Converter converter;
    decodeLines(bytes, converter, take);
    return lines;
}

} // namespace

class CodePageTextTest : public QObject
{
    Q_OBJECT

private slots:
    // The characters where tables for "Shift-JIS" disagree: these are the
    // Windows ones, both ways.
    void windowsTable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0x5C is the backslash") << QByteArray("\x5c") << QStringLiteral("\\");
        QTest::newRow("0x7E is the tilde") << QByteArray("\x7e") << QStringLiteral("~");
        QTest::newRow("full-width tilde") << QByteArray("\x81\x60") << QStringLiteral("\uFF5E");
        QTest::newRow("parallel") << QByteArray("\x81\x61") << QStringLiteral("\u2225");
        QTest::newRow("full-width minus") << QByteArray("\x81\x7c") << QStringLiteral("\uFF0D");
        QTest::newRow("full-width cent") << QByteArray("\x81\x91") << QStringLiteral("\uFFE0");
        QTest::newRow("full-width not") << QByteArray("\x81\xca") << QStringLiteral("\uFFE2");
        QTest::newRow("circled one") << QByteArray("\x87\x40") << QStringLiteral("①");
        QTest::newRow("half-width katakana") << QByteArray("\xb1\xdd") << QStringLiteral("ｱﾝ");
        QTest::newRow("trail byte 0x5C") << QByteArray("\x95\x5c\x97\x5c") << QStringLiteral("表予");
        QTest::newRow("IBM row") << QByteArray("\xfa\x40\xfa\x5c") << QStringLiteral("ⅰ纊");
    }

    void windowsTable()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        Converter converter;
        QVERIFY(!converter.openFailure());
        QString decoded;
        QVERIFY(converter.decode(bytes, decoded));
        QCOMPARE(decoded, text);
        QByteArray encoded;
        QVERIFY(converter.encode(text, encoded));
        QCOMPARE(encoded, bytes);
    }

    // Whatever reads can be saved: every byte sequence that decodes encodes
    // again, to bytes that decode to the same text. (Duplicates in the NEC
    // and IBM rows come back in one form.)
    void everythingThatReadsCanBeWritten()
    {
        Converter converter;
        int decodable = 0;
        const auto check = [&](const QByteArray &bytes) {
            QString text;
            if (!converter.decode(bytes, text))
                return;
            ++decodable;
            QByteArray encoded;
            EncodeFailure failure;
            QVERIFY2(converter.encode(text, encoded, &failure), bytes.toHex().constData());
            QString again;
            QVERIFY(converter.decode(encoded, again));
            QCOMPARE(again, text);
        };
        for (int first = 0; first < 0x100; ++first) {
            check(QByteArray(1, char(first)));
            if (first >= 0x80)
                for (int second = 0; second < 0x100; ++second)
                    check(QByteArray{char(first), char(second)});
        }
        // The single bytes, the JIS rows and both extensions.
        QVERIFY2(decodable > 7000, qPrintable(QString::number(decodable)));
    }

    // Bytes that are no character: refused with their place, not replaced.
    void badBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qsizetype>("offset");
        QTest::addColumn<QByteArray>("bad");
        QTest::addColumn<QString>("shown");
        QTest::newRow("lone lead byte")
            << QByteArray("ab\x93") << qsizetype(2) << QByteArray("\x93") << QStringLiteral("ab\uFFFD");
        QTest::newRow("0x80") << QByteArray("\x80z") << qsizetype(0) << QByteArray("\x80")
                              << QStringLiteral("\uFFFDz");
        QTest::newRow("0xFF after Japanese")
            << QByteArray("\x95\x5c\xff") << qsizetype(2) << QByteArray("\xff") << QStringLiteral("表\uFFFD");
        QTest::newRow("unassigned pair")
            << QByteArray("a\x85\x40") << qsizetype(1) << QByteArray("\x85\x40") << QStringLiteral("a\uFFFD");
    }

    void badBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qsizetype, offset);
        QFETCH(QByteArray, bad);
        QFETCH(QString, shown);
        Converter converter;
        QString text;
        DecodeFailure failure;
        QVERIFY(!converter.decode(bytes, text, &failure));
        QCOMPARE(failure.offset, offset);
        QCOMPARE(failure.bytes, bad);
        QVERIFY(!failure.description.isEmpty());
        QCOMPARE(converter.decodeForDisplay(bytes), shown);
        // The converter is good for the next line.
        QVERIFY(converter.decode("ok\x95\x5c", text));
        QCOMPARE(text, QStringLiteral("ok表"));
    }

    // Lines are cut at their line ends and nowhere else, however long they
    // are, and a double-byte character before a line end stays whole.
    void lines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        const QByteArray a(64 * 1024 - 1, 'a');
        QTest::newRow("CR LF") << QByteArray("one\r\ntwo\r\n") << QStringList{"one", "two"};
        QTest::newRow("no line end at the end") << QByteArray("one\r\ntwo") << QStringList{"one", "two"};
        QTest::newRow("empty lines") << QByteArray("\r\n\r\nx\r\n\r\n") << QStringList{"", "", "x", ""};
        QTest::newRow("LF alone") << QByteArray("one\ntwo\r\n") << QStringList{"one", "two"};
        // Files saved by editors of old Macs end their lines in CR alone.
        QTest::newRow("CR alone") << QByteArray("one\rtwo\r") << QStringList{"one", "two"};
        QTest::newRow("CR alone, comment first")
            << QByteArray("'comment\rDBPath=x\rMyBold=1") << QStringList{"'comment", "DBPath=x", "MyBold=1"};
        QTest::newRow("CR CR LF") << QByteArray("one\r\r\n") << QStringList{"one", ""};
        QTest::newRow("LF CR") << QByteArray("one\n\rtwo") << QStringList{"one", "", "two"};
        QTest::newRow("all three mixed") << QByteArray("a\rb\nc\r\nd") << QStringList{"a", "b", "c", "d"};
        QTest::newRow("CR alone after a double-byte character")
            << QByteArray("\x95\x5c\r\x97\x5c") << QStringList{QStringLiteral("表"), QStringLiteral("予")};
        QTest::newRow("CR alone around a bad line")
            << QByteArray("a\r\x93\rb") << QStringList{"a", "<bad at 0 (93): \uFFFD>", "b"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("CR LF after a long line") << a + "\r\nb\r\n"
                                                 << QStringList{QString::fromLatin1(a), "b"};
        QTest::newRow("LF alone after a long line")
            << a + "c\nb" << QStringList{QString::fromLatin1(a + "c"), "b"};
        QTest::newRow("double-byte character ending a long line")
            << a + "\x95\x5c\r\n"
            << QStringList{QString::fromLatin1(a) + QStringLiteral("表")};
        // The bad line's bytes are found again past the long line before it.
        QTest::newRow("bad line after a long line")
            << a + "\r\n\x93\nb" << QStringList{QString::fromLatin1(a), "<bad at 0 (93): \uFFFD>", "b"};
        const QByteArray longLine = QByteArray("\x97\x5c").repeated(150000);
        QTest::newRow("very long line")
            << "x\r\n" + longLine + "\r\ny" << QStringList{"x", QStringLiteral("予").repeated(150000), "y"};
        QTest::newRow("bad line among good ones")
            << QByteArray("one\r\n\x93\r\nthree") << QStringList{"one", "<bad at 0 (93): \uFFFD>", "three"};
        // After a bad line, reading goes on from the next one: the lines
        // keep their order and count wherever the bad ones are.
        QTest::newRow("bad lines first, in a row and last")
            << QByteArray("\x80"
                          "a\r\n\x95\x5c\r\nb\x93\nc\xff\r\n\r\n\x95\x5c\x97")
            << QStringList{"<bad at 0 (80): \uFFFDa>", "表", "<bad at 1 (93): b\uFFFD>",
                           "<bad at 1 (ff): c\uFFFD>", "",   "<bad at 2 (97): 表\uFFFD>"};
        // The first bad sequence is the one named; every one is shown.
        QTest::newRow("two bad sequences in one line")
            << QByteArray("a\x80\x95\x5c\x85\x40\r\nb")
            << QStringList{"<bad at 1 (80): a\uFFFD表\uFFFD>", "b"};
        QTest::newRow("a bad line of one byte between empty ones")
            << QByteArray("\r\n\x80\r\n\r\n") << QStringList{"", "<bad at 0 (80): \uFFFD>", ""};
    }

    void lines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(linesOf(bytes), lines);
    }

    void unencodableCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("index");
        QTest::addColumn<uint>("character");
        QTest::newRow("yen sign") << QStringLiteral("a¥") << qsizetype(1) << 0xA5u;
        QTest::newRow("wave dash") << QStringLiteral("\u301C") << qsizetype(0) << 0x301Cu;
        QTest::newRow("pair of surrogates") << QStringLiteral("ab😀") << qsizetype(2) << 0x1F600u;
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + "x" << qsizetype(0) << 0xD800u;
    }

    void unencodableCharacters()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, index);
        QFETCH(uint, character);
        Converter converter;
        QByteArray bytes("kept");
        EncodeFailure failure;
        QVERIFY(!converter.encode(text, bytes, &failure));
        QCOMPARE(bytes, QByteArray("kept"));
        QCOMPARE(failure.index, index);
        QCOMPARE(uint(failure.character), character);
        // And the converter carries nothing over to the next text.
        QVERIFY(converter.encode(u"表", bytes));
        QCOMPARE(bytes, QByteArray("kept\x95\x5c"));
    }
};

QTEST_GUILESS_MAIN(CodePageTextTest)
#include "tst_codepagetext.moc"
