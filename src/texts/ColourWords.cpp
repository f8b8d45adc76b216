#include "texts/ColourWords.h"

#include "texts/FailureWords.h"

#include <QCoreApplication>
#include <QStringList>
#include <iterator>

namespace ColourWords {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ColourWords", text);
}

// The colour settings as the window's groups and captions name them, by slot.
constexpr const char *slotNames[] = {
    QT_TRANSLATE_NOOP("ColourWords", "全体＞背景"),
    QT_TRANSLATE_NOOP("ColourWords", "スケジュール部＞見出し＞背景"),
    QT_TRANSLATE_NOOP("ColourWords", "スケジュール部＞見出し＞文字"),
    QT_TRANSLATE_NOOP("ColourWords", "スケジュール部＞見出し＞影"),
    QT_TRANSLATE_NOOP("ColourWords", "スケジュール部＞他ユーザデータ＞文字"),
    QT_TRANSLATE_NOOP("ColourWords", "スケジュール部＞グリッド"),
    QT_TRANSLATE_NOOP("ColourWords", "カレンダー部＞グリッド"),
    QT_TRANSLATE_NOOP("ColourWords", "カレンダー部＞曜日文字"),
    QT_TRANSLATE_NOOP("ColourWords", "カレンダー部＞日付文字"),
    QT_TRANSLATE_NOOP("ColourWords", "詳細部＞データ背景"),
    QT_TRANSLATE_NOOP("ColourWords", "全体＞タイトル文字"),
    QT_TRANSLATE_NOOP("ColourWords", "スケジュール部＞自分のデータ＞文字"),
    QT_TRANSLATE_NOOP("ColourWords", "スケジュール部＞当日のデータ＞背景"),
    QT_TRANSLATE_NOOP("ColourWords", "スケジュール部＞当日のデータ＞文字"),
};
static_assert(std::size(slotNames) == EnvSettings::ColourSlotCount);

} // namespace

QString slotName(int slot)
{
    return tr(slotNames[slot]);
}

QString foreName(const Contrast::Pair &pair)
{
    if (pair.foreSlot)
        return slotName(*pair.foreSlot);
    return tr("詳細部の文字（設定ではなく、デスクトップのボタンの文字色）");
}

QString colourName(OleColor::Value value, const QColor &resolved)
{
    const QString hex = resolved.name(QColor::HexRgb).toUpper();
    if (OleColor::isSystemColour(value))
        return tr("システムの色 %1（%2）").arg(OleColor::systemIndex(value)).arg(hex);
    return hex;
}

QString ratioText(double ratio)
{
    return QStringLiteral("%1 : 1").arg(ratio, 0, 'f', 2);
}

QString verdictText(const Contrast::Verdict &verdict)
{
    const bool text = verdict.pair.kind == Contrast::Kind::Text;
    if (verdict.passes())
        return text ? tr("読みやすい") : tr("見分けやすい");
    return (text ? tr("読みにくい、%1 以上が目安") : tr("見分けにくい、%1 以上が目安"))
        .arg(Contrast::threshold(verdict.pair.kind), 0, 'g', 2);
}

QString schemeProblem(const SchemeFile::Problem &problem)
{
    using Kind = SchemeFile::Problem::Kind;
    QString why;
    switch (problem.kind) {
    case Kind::NotUtf8:
        why = tr("UTF-8 として読めないバイトがあります。配色のファイルは UTF-8 で保存します。");
        break;
    case Kind::NotAScheme:
        why = tr("1 行目が「%1」ではないため、配色のファイルではありません。")
                  .arg(QLatin1String(SchemeFile::Header));
        break;
    case Kind::NoEquals:
        why = tr("「キー=値」の形になっていません。");
        break;
    case Kind::UnknownKey:
        why = tr("キー「%1」は配色にはありません。配色に書けるのは 14 の色と MyBold、Grid3D だけです。")
                  .arg(problem.key);
        break;
    case Kind::RepeatedKey:
        why = tr("キー「%1」が 2 度目です。それぞれのキーは 1 度だけ書きます。").arg(problem.key);
        break;
    case Kind::BadColour:
        why = tr("「%1」の色は #RRGGBB（16 進 6 桁）か system:番号（0～255）で書きます。").arg(problem.key);
        break;
    case Kind::BadOption:
        why = tr("「%1」の値は 0、1、2 のいずれかです。").arg(problem.key);
        break;
    case Kind::Missing:
        return tr("ファイルが %1 行目で終わっていて、「%2」の行がありません。"
                  "途中で切れていないか確かめてください。")
            .arg(problem.line - 1)
            .arg(problem.key);
    }
    return tr("%1 行目：%2").arg(problem.line).arg(why);
}

QString fileFailure(const Failure &failure, qint64 maxBytes)
{
    if (failure.is(Failure::Refusal::TooLarge))
        return tr("ファイルが大きすぎます（%1 KB まで）。").arg(maxBytes / 1024);
    if (failure.is(Failure::Refusal::NotRegular))
        return tr("通常のファイルではありません（名前付きパイプやデバイスなど）。");
    if (failure.is(Failure::Refusal::UntrustedLink))
        return tr("ほかのユーザーが作ったシンボリックリンクなので、たどりませんでした。");
    if (failure.is(Failure::Refusal::ReadOnly))
        return tr("ファイルは読み取り専用です。");
    return Texts::systemFailure(failure);
}

} // namespace ColourWords
