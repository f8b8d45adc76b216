// A colour as clipboard text: what a paste takes and why it refuses, and
// that a copy's text pastes back as the same value.

#include "settings/ColourText.h"

#include <QTest>

using ColourText::Refusal;

Q_DECLARE_METATYPE(std::optional<OleColor::Value>)

namespace {

// Names as the window gives them: the full form a copy writes, and the
// short one a user may type.
const QList<ColourText::Name> names = {
    {QStringLiteral("システムカラー：ボタン表面"), OleColor::systemColour(OleColor::ButtonFace)},
    {QStringLiteral("ボタン表面"), OleColor::systemColour(OleColor::ButtonFace)},
    {QStringLiteral("システムカラー：ウィンドウ文字"), OleColor::systemColour(OleColor::WindowText)},
};

} // namespace

class tst_ColourText : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void writeReadsBack_data();
    void writeReadsBack();
};

void tst_ColourText::read_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<OleColor::Value>>("colour");
    QTest::addColumn<Refusal>("refusal");
    const auto colour = [](OleColor::Value value) { return std::optional<OleColor::Value>(value); };
    const std::optional<OleColor::Value> none;

    // Red is the low byte of the value, the first pair of #RRGGBB.
    QTest::newRow("#RRGGBB") << "#FF8000" << colour(0x000080FF) << Refusal{};
    QTest::newRow("#rrggbb") << "#ff8000" << colour(0x000080FF) << Refusal{};
    QTest::newRow("RRGGBB") << "C0FFFF" << colour(0x00FFFFC0) << Refusal{};
    QTest::newRow("six decimal digits are hex") << "123456" << colour(0x00563412) << Refusal{};
    QTest::newRow("blanks around") << " \t#000080\r\n" << colour(0x00800000) << Refusal{};
    QTest::newRow("full-width") << "＃ＦＦ００００" << colour(0x000000FF) << Refusal{};
    QTest::newRow("decimal") << "16711680" << colour(0x00FF0000) << Refusal{};
    QTest::newRow("decimal 0") << "0" << colour(0) << Refusal{};
    QTest::newRow("system colour decimal") << "-2147483633" << colour(0x8000000F) << Refusal{};
    QTest::newRow("system colour unsigned") << "2147483663" << colour(0x8000000F) << Refusal{};
    QTest::newRow("system colour name") << "システムカラー：ボタン表面" << colour(0x8000000F) << Refusal{};
    QTest::newRow("short name") << " ボタン表面 " << colour(0x8000000F) << Refusal{};

    QTest::newRow("empty") << "" << none << Refusal::Empty;
    QTest::newRow("blanks") << "  \n" << none << Refusal::Empty;
    QTest::newRow("word") << "赤" << none << Refusal::NotAColour;
    QTest::newRow("#RGB") << "#F80" << none << Refusal::NotAColour;
    QTest::newRow("#RRGGBBAA") << "#FF800080" << none << Refusal::NotAColour;
    QTest::newRow("0x prefix") << "0x1234" << none << Refusal::NotAColour;
    QTest::newRow("hex and text") << "#FF8000 赤" << none << Refusal::NotAColour;
    QTest::newRow("sign alone") << "-" << none << Refusal::NotAColour;
    QTest::newRow("decimal point") << "12.5" << none << Refusal::NotAColour;
    QTest::newRow("top byte neither RGB nor system") << "16777216" << none << Refusal::NotAColourValue;
    QTest::newRow("-1") << "-1" << none << Refusal::NotAColourValue;
    QTest::newRow("beyond 32 bits") << "4294967296" << none << Refusal::NotAColourValue;
    QTest::newRow("beyond 64 bits") << "99999999999999999999" << none << Refusal::NotAColourValue;
}

void tst_ColourText::read()
{
    QFETCH(QString, text);
    QFETCH(std::optional<OleColor::Value>, colour);
    QFETCH(Refusal, refusal);

    const ColourText::Reading reading = ColourText::read(text, names);
    QCOMPARE(reading.colour, colour);
    if (!colour)
        QCOMPARE(reading.refusal, refusal);
}

void tst_ColourText::writeReadsBack_data()
{
    QTest::addColumn<OleColor::Value>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("RGB") << OleColor::Value(0x00C0FFFF) << "#FFFFC0";
    QTest::newRow("black") << OleColor::Value(0) << "#000000";
    QTest::newRow("system colour by its first name")
        << OleColor::Value(0x8000000F) << "システムカラー：ボタン表面";
    // A system colour the window has no name for still pastes back.
    QTest::newRow("unnamed system colour") << OleColor::Value(0x80000030) << "-2147483600";
}

void tst_ColourText::writeReadsBack()
{
    QFETCH(OleColor::Value, value);
    QFETCH(QString, text);

    QCOMPARE(ColourText::write(value, names), text);
    QCOMPARE(ColourText::read(ColourText::write(value, names), names).colour, std::optional(value));
}

QTEST_APPLESS_MAIN(tst_ColourText)
#include "tst_colourtext.moc"
