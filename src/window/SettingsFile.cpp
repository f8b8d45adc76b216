// Reading env.ini at start and writing it on save, with the messages the
// user sees about either.

#include "platform/CodePageText.h"
#include "platform/MessageBox.h"
#include "platform/SettingsFolder.h"
#include "settings/EnvFile.h"
#include "window/Texts.h"
#include "window/frmConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QStringList>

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

QString hexBytes(const QByteArray &bytes)
{
    QStringList parts;
    for (const char byte : bytes)
        parts << QStringLiteral("0x") + QString::number(uchar(byte), 16).toUpper().rightJustified(2, u'0');
    return parts.join(QLatin1Char(' '));
}

// The system's own description of a failure, or the words that stand for
// it where the core only names its kind.
QString failureDetail(EnvFile::Failure failure, const QString &error)
{
    switch (failure) {
    case EnvFile::Failure::System:
        break;
    case EnvFile::Failure::NoConverter:
        return QCoreApplication::translate("frmConfig", "文字コードの変換表（ICU の %1）が使えません。(%2)")
            .arg(QLatin1String(CodePageText::ConverterName), error);
    case EnvFile::Failure::ReadOnly:
        return QCoreApplication::translate("frmConfig", "ファイルは読み取り専用です。");
    }
    return Texts::systemFailure(error);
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
    }
    return QString();
}

QString badLinesMessage(const EnvFile::ReadResult &result)
{
    const QList<EnvFile::BadLine> &lines = result.badLines;
    QStringList text;
    text << QCoreApplication::translate("frmConfig", "設定ファイル env.ini に読み込めない行があります。")
         << QCoreApplication::translate("frmConfig",
                                        "これらの行は読み飛ばし、その設定はそれまでの値のままにしました。")
         << QCoreApplication::translate("frmConfig", "保存すると、画面の設定で env.ini が書き直されます。")
         << QString();
    for (qsizetype i = 0; i < lines.size() && i < ListedBadLines; ++i) {
        const EnvFile::BadLine &line = lines.at(i);
        const QString content = line.problem == EnvFile::Problem::NotCodePage932
                                    ? line.value
                                    : line.key + QLatin1Char('=') + line.value;
        text << QCoreApplication::translate("frmConfig", "%1 行目「%2」: %3")
                    .arg(line.number)
                    .arg(quoted(content), describe(line));
    }
    if (result.badLineCount > ListedBadLines)
        text << QCoreApplication::translate("frmConfig", "ほかに %1 行あります。")
                    .arg(result.badLineCount - ListedBadLines);
    return text.join(QLatin1Char('\n'));
}

QString characterName(char32_t character)
{
    const QString code = QStringLiteral("U+%1").arg(uint(character), 4, 16, QLatin1Char('0')).toUpper();
    if (character == U'\n')
        return QCoreApplication::translate("frmConfig", "改行（%1）").arg(code);
    if (character < 0x20 || (character >= 0xD800 && character <= 0xDFFF))
        return code;
    return QCoreApplication::translate("frmConfig", "「%1」（%2）")
        .arg(QString::fromUcs4(&character, 1), code);
}

bool isBlank(const QString &text)
{
    for (const QChar c : text)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

} // namespace

frmConfig::EnvFileRead frmConfig::ReadEnvFile()
{
    const EnvFile::ReadResult result = EnvFile::read(m_programFolder, *this);
    switch (result.status) {
    case EnvFile::ReadResult::Status::Absent:
        return EnvFileRead::Absent;
    case EnvFile::ReadResult::Status::NotOpened:
        MessageBox::show(this,
                         tr("設定ファイルを読み込めませんでした。\n%1\n\n%2\n\n"
                            "画面は既定の設定で開きます。ファイルのアクセス権と、ほかのプログラムが"
                            "使っていないかを確かめてから、起動し直してください。")
                             .arg(QDir::toNativeSeparators(EnvFile::path(m_programFolder)),
                                  failureDetail(result.failure, result.error)),
                         MessageBox::Icon::Critical);
        return EnvFileRead::Failed;
    case EnvFile::ReadResult::Status::Read:
        break;
    }
    // The window opens as usual; env.ini is left alone until the user saves.
    if (result.badLineCount > 0)
        MessageBox::show(this, badLinesMessage(result), MessageBox::Icon::Warning);
    return EnvFileRead::Read;
}

void frmConfig::Save()
{
    QLineEdit *const pathBox = Text1[EnvSettings::DBPath];
    if (isBlank(pathBox->text())) {
        MessageBox::show(this,
                         tr("データベースが指定されていません。\n"
                            "新規の場合はファイル名（～.MDB）を入力し作成ボタンをクリックしてください。"),
                         MessageBox::Icon::Warning);
        pathBox->setFocus(Qt::OtherFocusReason);
        return;
    }

    // The user's own settings folder is made by the first save.
    const QString folder = saveFolder();
    SettingsFolder::make(folder);
    const EnvFile::WriteResult result = EnvFile::write(folder, *this);
    const QString file = QDir::toNativeSeparators(EnvFile::path(folder));
    switch (result.status) {
    case EnvFile::WriteResult::Status::Written:
        break;
    case EnvFile::WriteResult::Status::Unencodable:
        MessageBox::show(this,
                         tr("「%1」の %2 は env.ini に保存できない文字です。\n"
                            "この文字を別の文字に置き換えてから、もう一度保存してください。\n\n"
                            "何も保存していません。")
                             .arg(Texts::settingCaption(result.key), characterName(result.character)),
                         MessageBox::Icon::Critical);
        if (result.key == textKey(EnvSettings::DBPath))
            pathBox->setFocus(Qt::OtherFocusReason);
        return;
    case EnvFile::WriteResult::Status::NotWritten:
        MessageBox::show(
            this,
            tr("設定を保存できませんでした。\n%1\n\n%2\n\n"
               "フォルダー %3 に書き込めることを確かめてから、もう一度保存してください。\n\n"
               "env.ini は元のままです。")
                .arg(file, failureDetail(result.failure, result.error), QDir::toNativeSeparators(folder)),
            MessageBox::Icon::Critical);
        return;
    }

    MessageBox::show(this, tr("設定内容は正常に保存されました。 次回起動時から反映されます。"),
                     MessageBox::Icon::Information);
    End();
}
