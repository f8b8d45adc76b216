// Reading env.ini at start, with the messages the user sees about it (the
// save is SaveSettings.cpp).

#include "settings/EnvFile.h"
#include "widgets/MessageBox.h"
#include "window/Texts.h"
#include "window/frmConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <algorithm>

namespace {

// A box taller than the screen helps nobody: past this many lines the
// message only counts the rest.
constexpr int ListedBadLines = 20;
// A line is quoted up to this many characters.
constexpr int QuotedLength = 60;

// A line as the message quotes it: control characters (a stray CR, a tab)
// as their visible pictures, a long line shortened.
QString quoted(const QString &text)
{
    // The limit counts UTF-16 units: 60 pass unchanged, 61 become the first 60 and the ellipsis.
    // Shortening comes first, and the loop below swaps character for character, so the result is
    // never longer than 61.
    QString shown = text.size() <= QuotedLength ? text : text.first(QuotedLength) + QStringLiteral("…");
    for (QChar &c : shown) {
        // The pictures for 0x00 to 0x1F lie in the same order from U+2400 on, so a tab (0x09)
        // becomes U+2409. DEL stands apart from that row at U+2421 and needs its own case.
        if (c.unicode() < 0x20)
            c = QChar(0x2400 + c.unicode());
        else if (c.unicode() == 0x7F)
            c = QChar(0x2421);
    }
    return shown;
}

// Bytes 0x81 and 0x0A give "0x81 0x0A". The prefix is added after toUpper(), so its x stays small;
// an empty array gives an empty string.
QString hexBytes(const QByteArray &bytes)
{
    QStringList parts;
    // The uchar cast matters where char is signed: without it a byte from 0x80 up would be a
    // negative number and print as a minus sign or a long run of digits. The padding keeps two
    // digits for values below 0x10.
    for (const char byte : bytes)
        parts << QStringLiteral("0x") + QString::number(uchar(byte), 16).toUpper().rightJustified(2, u'0');
    return parts.join(QLatin1Char(' '));
}

QString describe(const EnvFile::BadLine &line)
{
    using EnvFile::Problem;
    switch (line.problem) {
    case Problem::NotANumber:
        return QCoreApplication::translate("frmConfig", "値が整数ではありません。");
    case Problem::ColourTooLarge:
        return QCoreApplication::translate("frmConfig",
                                           "色の値が範囲（-2147483648～2147483647）を超えています。");
    case Problem::FlagTooLarge:
        return QCoreApplication::translate(
            "frmConfig", "値が範囲（-32768～32767）を超えています。0、1、2 のいずれかを指定します。");
    case Problem::FlagNotAllowed:
        return QCoreApplication::translate("frmConfig", "値は 0、1、2 のいずれかでなければなりません。");
    case Problem::BadColumn:
        return QCoreApplication::translate("frmConfig",
                                           "キーの「W」に続く 2 文字が列の番号になっていません。");
    case Problem::NotCodePage932:
        return QCoreApplication::translate(
                   "frmConfig", "シフト JIS（コードページ 932）として読めないバイトがあります（%1, %2）。")
            .arg(hexBytes(line.bytes), line.detail);
    case Problem::NulByte:
        return QCoreApplication::translate(
            "frmConfig", "NUL バイト（0x00、␀ と表示）があります。設定の値には使えません。");
    case Problem::LineTooLong:
        return QCoreApplication::translate("frmConfig", "行が長すぎます（1 行 %1 文字まで）。")
            .arg(EnvFile::MaxLineLength);
    case Problem::KeyNotExact:
        return QCoreApplication::translate("frmConfig",
                                           "「%1」の設定のようですが、キーが「%2」と大文字・小文字や空白まで"
                                           "一致しないため読み込んでいません。キーを「%2」に直してください。")
            .arg(Texts::settingCaption(line.setting), line.setting);
    case Problem::LongerThanBox:
        break;
    }
    return QString();
}

// A file that is plainly no code page 932 text is one report, not a line
// for each of its lines: what it looks like, and that a save asks first.
QString notTextMessage(EnvFile::NotText notText)
{
    QString looks;
    switch (notText) {
    case EnvFile::NotText::Utf16ByteOrderMark:
        looks = QCoreApplication::translate("frmConfig", "先頭に UTF-16 のバイト順マークがあり、"
                                                         "UTF-16 で保存されたファイルのようです。");
        break;
    case EnvFile::NotText::Utf8ByteOrderMark:
        looks = QCoreApplication::translate("frmConfig", "先頭に UTF-8 のバイト順マークがあり、"
                                                         "UTF-8 で保存されたファイルのようです。");
        break;
    case EnvFile::NotText::NulBytes:
    case EnvFile::NotText::None:
        looks = QCoreApplication::translate("frmConfig",
                                            "ほとんどの文字の間に NUL バイトがあり、UTF-16 "
                                            "で保存されたファイルか、テキストではないファイルのようです。");
        break;
    }
    return QCoreApplication::translate("frmConfig",
                                       "設定ファイル env.ini は、シフト JIS（コードページ 932）の"
                                       "テキストではありません。\n%1\n\n"
                                       "このファイルからは何も読み込まず、画面は既定の設定で開きます。"
                                       "シフト JIS で保存し直せば読み込めます。保存するときは、"
                                       "このファイルを置き換えてよいか確かめます。")
        .arg(looks);
}

// A value longer than its box is kept, so the line is no failure: it says
// what happened to the value.
QString longerThanBox(const SettingsModel &settings, const EnvFile::BadLine &line)
{
    qsizetype limit = 0;
    for (int i = 0; i < EnvSettings::TextSlotCount; ++i)
        if (EnvSettings::textKey(i) == line.key)
            limit = settings.textLimit(i);
    return QCoreApplication::translate("frmConfig",
                                       "「%1」の欄には %2 文字までしか表示できません。"
                                       "値は読み込んだまま保持し、保存するとそのまま書き戻します。")
        .arg(Texts::settingCaption(line.key))
        .arg(limit);
}

QString badLinesMessage(const SettingsModel &settings, const EnvFile::ReadResult &result)
{
    const QList<EnvFile::BadLine> &lines = result.badLines;
    QStringList text;
    text << QCoreApplication::translate("frmConfig", "設定ファイル env.ini に読み込めない行があります。")
         << QCoreApplication::translate("frmConfig",
                                        "これらの行は読み飛ばし、その設定はそれまでの値のままにしました。")
         << QCoreApplication::translate("frmConfig", "保存すると、画面の設定で env.ini が書き直されます。")
         << QString();
    // Values kept whole although their box is shorter are no lines skipped.
    const bool allKept = result.badLineCount == lines.size() &&
                         std::all_of(lines.begin(), lines.end(), [](const EnvFile::BadLine &line) {
                             return line.problem == EnvFile::Problem::LongerThanBox;
                         });
    if (allKept)
        text = QStringList{
            QCoreApplication::translate("frmConfig",
                                        "設定ファイル env.ini に、画面の欄に入りきらない値があります。"),
            QCoreApplication::translate("frmConfig", "これらの値は読み込んだまま変えずに保持しています。"),
            QString()};
    for (qsizetype i = 0; i < lines.size() && i < ListedBadLines; ++i) {
        const EnvFile::BadLine &line = lines.at(i);
        const QString content = line.key.isEmpty() ? line.value : line.key + QLatin1Char('=') + line.value;
        const QString problem =
            line.problem == EnvFile::Problem::LongerThanBox ? longerThanBox(settings, line) : describe(line);
        text << QCoreApplication::translate("frmConfig", "%1 行目「%2」：%3")
                    .arg(line.number)
                    .arg(quoted(content), problem);
    }
    if (result.badLineCount > ListedBadLines)
        text << QCoreApplication::translate("frmConfig", "ほかに %1 行あります。")
                    .arg(result.badLineCount - ListedBadLines);
    return text.join(QLatin1Char('\n'));
}

} // namespace

frmConfig::EnvFileRead frmConfig::ReadEnvFile()
{
    m_readingEnvFile = true;
    const EnvFile::ReadResult result = EnvFile::read(m_programFolder, m_settings);
    m_readingEnvFile = false;
    ShowContrastWarnings();
    // What a save will find unchanged, unless somebody else writes the file
    // meanwhile. A save folder of its own held no env.ini when it was chosen.
    const bool savedHere = saveFolder() == m_programFolder;
    m_envStamp = savedHere ? result.stamp : EnvFile::stamp(saveFolder());
    m_envUnread = savedHere && (result.status == EnvFile::ReadResult::Status::NotOpened ||
                                result.notText != EnvFile::NotText::None);
    switch (result.status) {
    case EnvFile::ReadResult::Status::Absent:
        return EnvFileRead::Absent;
    case EnvFile::ReadResult::Status::NotOpened:
        MessageBox::show(this,
                         tr("設定ファイルを読み込めませんでした。\n%1\n\n%2\n\n"
                            "画面は既定の設定で開きます。ファイルのアクセス権と、ほかのプログラムが"
                            "使っていないかを確かめてから、起動し直してください。")
                             .arg(QDir::toNativeSeparators(EnvFile::path(m_programFolder)),
                                  Texts::settingsFileFailure(*result.failure)),
                         MessageBox::Icon::Critical);
        return EnvFileRead::Failed;
    case EnvFile::ReadResult::Status::Read:
        break;
    }
    // The window opens as usual; env.ini is left alone until the user saves.
    if (result.notText != EnvFile::NotText::None)
        MessageBox::show(this, notTextMessage(result.notText), MessageBox::Icon::Warning);
    else if (result.badLineCount > 0)
        MessageBox::show(this, badLinesMessage(m_settings, result), MessageBox::Icon::Warning);
    return EnvFileRead::Read;
}
