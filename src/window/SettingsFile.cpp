// Reading env.ini at start and writing it on save, with the messages the
// user sees about either.

#include "platform/MessageBox.h"
#include "settings/EnvFile.h"
#include "window/frmConfig.h"

#include <QDir>
#include <QLineEdit>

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
    QString shown = text.size() <= QuotedLength ? text : text.first(QuotedLength) + QStringLiteral("…");
    for (QChar &c : shown) {
        if (c.unicode() < 0x20)
            c = QChar(0x2400 + c.unicode());
        else if (c.unicode() == 0x7F)
            c = QChar(0x2421);
    }
    return shown;
}

QString describe(const EnvFile::BadLine &line)
{
    using EnvFile::Problem;
    switch (line.problem) {
    case Problem::NotANumber:
        return QStringLiteral("値が整数ではありません。");
    case Problem::ColourTooLarge:
        return QStringLiteral("色の値が範囲（-2147483648～2147483647）を超えています。");
    case Problem::FlagTooLarge:
        return QStringLiteral("値が範囲（-32768～32767）を超えています。0、1、2 のいずれかを指定します。");
    case Problem::FlagNotAllowed:
        return QStringLiteral("値は 0、1、2 のいずれかでなければなりません。");
    case Problem::BadColumn:
        return QStringLiteral("キーの「W」に続く 2 文字が列の番号になっていません。");
    case Problem::NotCodePage932:
        return QStringLiteral("シフト JIS（コードページ 932）として読めないバイトがあります（%1）。")
            .arg(line.detail);
    }
    return QString();
}

QString badLinesMessage(const EnvFile::ReadResult &result)
{
    const QList<EnvFile::BadLine> &lines = result.badLines;
    QStringList text;
    text << QStringLiteral("設定ファイル env.ini に読み込めない行があります。")
         << QStringLiteral("これらの行は読み飛ばし、その設定はそれまでの値のままにしました。")
         << QStringLiteral("保存すると、画面の設定で env.ini が書き直されます。") << QString();
    for (qsizetype i = 0; i < lines.size() && i < ListedBadLines; ++i) {
        const EnvFile::BadLine &line = lines.at(i);
        const QString content = line.problem == EnvFile::Problem::NotCodePage932
                                    ? line.value
                                    : line.key + QLatin1Char('=') + line.value;
        text << QStringLiteral("%1 行目「%2」: %3").arg(line.number).arg(quoted(content), describe(line));
    }
    if (result.badLineCount > ListedBadLines)
        text << QStringLiteral("ほかに %1 行あります。").arg(result.badLineCount - ListedBadLines);
    return text.join(QLatin1Char('\n'));
}

QString characterName(char32_t character)
{
    const QString code = QStringLiteral("U+%1").arg(uint(character), 4, 16, QLatin1Char('0')).toUpper();
    if (character == U'\n')
        return QStringLiteral("改行（%1）").arg(code);
    if (character < 0x20 || (character >= 0xD800 && character <= 0xDFFF))
        return code;
    return QStringLiteral("「%1」（%2）").arg(QString::fromUcs4(&character, 1), code);
}

bool isBlank(const QString &text)
{
    for (const QChar c : text)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

} // namespace

bool frmConfig::ReadEnvFile()
{
    const EnvFile::ReadResult result = EnvFile::read(m_programFolder, *this);
    switch (result.status) {
    case EnvFile::ReadResult::Status::Absent:
        return true;
    case EnvFile::ReadResult::Status::NotOpened:
        MessageBox::show(this,
                         QStringLiteral("設定ファイルを読み込めませんでした。\n%1\n\n%2")
                             .arg(QDir::toNativeSeparators(EnvFile::path(m_programFolder)), result.error),
                         MessageBox::Icon::Critical);
        return false;
    case EnvFile::ReadResult::Status::Read:
        break;
    }
    // The window opens as usual; env.ini is left alone until the user saves.
    if (result.badLineCount > 0)
        MessageBox::show(this, badLinesMessage(result), MessageBox::Icon::Warning);
    return true;
}

void frmConfig::Save()
{
    QLineEdit *const pathBox = Text1[EnvSettings::DBPath];
    if (isBlank(pathBox->text())) {
        MessageBox::show(
            this,
            QStringLiteral("データベースが指定されていません。\n"
                           "新規の場合はファイル名（～.MDB）を入力し作成ボタンをクリックしてください。"),
            MessageBox::Icon::Warning);
        pathBox->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (RefuseStoredPassword())
        return;

    const EnvFile::WriteResult result = EnvFile::write(m_programFolder, *this);
    const QString file = QDir::toNativeSeparators(EnvFile::path(m_programFolder));
    switch (result.status) {
    case EnvFile::WriteResult::Status::Written:
        break;
    case EnvFile::WriteResult::Status::Unencodable:
        MessageBox::show(this,
                         QStringLiteral("設定「%1」に env.ini に保存できない文字 %2 があります。\n"
                                        "シフト JIS（コードページ 932）にない文字は保存できません。"
                                        "別の文字に置き換えてから保存してください。\n\n"
                                        "何も保存していません。")
                             .arg(result.key, characterName(result.character)),
                         MessageBox::Icon::Critical);
        if (result.key == textKey(EnvSettings::DBPath))
            pathBox->setFocus(Qt::OtherFocusReason);
        return;
    case EnvFile::WriteResult::Status::NotWritten:
        MessageBox::show(this,
                         QStringLiteral("設定を保存できませんでした。\n%1\n\n%2\n\nenv.ini は元のままです。")
                             .arg(file, result.error),
                         MessageBox::Icon::Critical);
        return;
    }

    MessageBox::show(this, QStringLiteral("設定内容は正常に保存されました。 次回起動時から反映されます。"),
                     MessageBox::Icon::Information);
    End();
}
