// "保存": writing env.ini from the settings, with the messages the user
// sees about it.

#include "window/SaveSettings.h"

#include "database/ScheduleDatabase.h"
#include "files/CodePageText.h"
#include "files/SettingsFolder.h"
#include "settings/EnvSettings.h"
#include "widgets/MessageBox.h"
#include "window/Texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>

namespace SaveSettings {

namespace {

// The window's words, translated where they always were.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(frmConfig)
};

QString characterName(char32_t character)
{
    const QString code = QStringLiteral("U+%1").arg(uint(character), 4, 16, QLatin1Char('0')).toUpper();
    if (character == U'\n')
        return Tr::tr("改行（%1）").arg(code);
    if (character < 0x20 || (character >= 0xD800 && character <= 0xDFFF))
        return code;
    return Tr::tr("「%1」（%2）").arg(QString::fromUcs4(&character, 1), code);
}

bool isBlank(const QString &text)
{
    for (const QChar c : text)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

// Save's check of the path: true, after its message, when it holds a
// connection string with a password in it.
bool refuseStoredPassword(const EnvSlots &settings, QWidget *parent, QLineEdit *pathBox)
{
    if (!ScheduleDatabase::holdsPassword(settings.text(EnvSettings::DBPath)))
        return false;
    MessageBox::show(parent, passwordInConnection(true), MessageBox::Icon::Warning);
    pathBox->setFocus(Qt::OtherFocusReason);
    return true;
}

// Whether a save may replace env.ini in the folder: asks first when
// start-up could not read it or somebody changed it since.
bool mayReplaceEnvFile(const Folder &folder, QWidget *parent)
{
    const GuardedFile::Stamp now = EnvFile::stamp(folder.path);
    // Only a regular file's content can be lost: a file that is gone, or a
    // folder the save will fail on, need no question.
    if (!now.regular)
        return true;
    const QString file = QDir::toNativeSeparators(EnvFile::path(folder.path));
    if (folder.unread)
        return MessageBox::ask(
            parent,
            Tr::tr(
                "起動時に設定ファイルを読み込めなかったため、画面にはその内容が表示されていません。\n%1\n\n"
                "保存すると、このファイルの内容は画面の設定で置き換えられ、元に戻せません。"
                "置き換えますか？\n\n"
                "「いいえ」を選ぶと、ファイルも画面もそのままです。")
                .arg(file));
    if (now.sameContent(folder.stamp))
        return true;
    return MessageBox::ask(
        parent,
        Tr::tr("設定ファイルは、この画面が読み込んだ後にほかのプログラムによって変更されています。\n%1\n\n"
               "保存すると、その変更は画面の設定で上書きされ、元に戻せません。"
               "上書きしますか？\n\n"
               "「いいえ」を選ぶと、ファイルも画面もそのままです。")
            .arg(file));
}

} // namespace

void showSavedForm(EnvSlots &settings)
{
    for (int slot = 0; slot < EnvSettings::TextSlotCount; ++slot) {
        const QString saved = CodePageText::savedForm(settings.text(slot));
        if (saved != settings.text(slot))
            settings.setText(slot, saved);
    }
}

QString passwordInConnection(bool saving)
{
    return Tr::tr("接続文字列にパスワードが含まれています。パスワードは env.ini に保存しません。\n"
                  "パスワードは ~/.pgpass かサービスファイル（~/.pg_service.conf）に書き、"
                  "接続文字列からは削除してください。\n"
                  "どこにもなければ、接続するときに入力を求めます。\n\n%1")
        .arg(saving ? Tr::tr("設定は保存していません。") : Tr::tr("データベースは作成していません。"));
}

bool save(EnvSlots &settings, const Folder &folder, QWidget *parent, QLineEdit *pathBox)
{
    showSavedForm(settings);
    if (isBlank(settings.text(EnvSettings::DBPath))) {
        MessageBox::show(parent,
                         Tr::tr("データベースが指定されていません。\n"
                                "新規の場合はファイル名（～.MDB）を入力し作成ボタンをクリックしてください。"),
                         MessageBox::Icon::Warning);
        pathBox->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (refuseStoredPassword(settings, parent, pathBox))
        return false;

    // The user's own settings folder is made by the first save.
    if (!mayReplaceEnvFile(folder, parent))
        return false;
    const QString file = QDir::toNativeSeparators(EnvFile::path(folder.path));
    // The folder or the file refused: the user can make room or change the
    // rights, and save again.
    const auto refused = [&](const Failure &failure) {
        // Where the user's own folder would have taken the file, that is
        // what to mend: the folder tried was only the one left.
        const QString whatToDo =
            folder.homeUnknown
                ? Tr::tr("ホームフォルダーが分からないため、自分用の設定フォルダー（~/.config/dravolin）に"
                         "保存できません。環境変数 HOME にホームフォルダーをフルパスで設定してから、"
                         "起動し直してください。")
                : Tr::tr("フォルダー %1 に書き込めることを確かめてから、もう一度保存してください。")
                      .arg(QDir::toNativeSeparators(folder.path));
        MessageBox::show(parent,
                         Tr::tr("設定を保存できませんでした。\n%1\n\n%2\n\n%3\n\nenv.ini は元のままです。")
                             .arg(file, Texts::settingsFileFailure(failure), whatToDo),
                         MessageBox::Icon::Critical);
    };
    if (const std::optional<Failure> failure = SettingsFolder::make(folder.path, folder.shared)) {
        refused(*failure);
        return false;
    }
    const EnvFile::WriteResult result = EnvFile::write(folder.path, settings);
    switch (result.status) {
    case EnvFile::WriteResult::Status::Written:
        break;
    case EnvFile::WriteResult::Status::Unencodable:
    case EnvFile::WriteResult::Status::TooLong:
        refuseUnstorable(result, true, parent, pathBox);
        return false;
    case EnvFile::WriteResult::Status::NotWritten:
        refused(*result.failure);
        return false;
    }

    MessageBox::show(parent, Tr::tr("設定内容は正常に保存されました。 次回起動時から反映されます。"),
                     MessageBox::Icon::Information);
    return true;
}

bool refuseUnstorable(const EnvFile::WriteResult &refused, bool saving, QWidget *parent, QLineEdit *pathBox)
{
    const QString nothingDone =
        saving ? Tr::tr("何も保存していません。") : Tr::tr("データベースは作成していません。");
    switch (refused.status) {
    case EnvFile::WriteResult::Status::Written:
    case EnvFile::WriteResult::Status::NotWritten:
        return false;
    case EnvFile::WriteResult::Status::Unencodable:
        MessageBox::show(
            parent,
            Tr::tr("「%1」の %2 は env.ini に保存できない文字です。\n"
                   "この文字を別の文字に置き換えてから、もう一度お試しください。\n\n%3")
                .arg(Texts::settingCaption(refused.key), characterName(refused.character), nothingDone),
            MessageBox::Icon::Critical);
        break;
    case EnvFile::WriteResult::Status::TooLong:
        MessageBox::show(parent,
                         Tr::tr("設定「%1」が長すぎるため、env.ini に保存できません（1 行 %2 文字まで）。"
                                "短くしてから、もう一度お試しください。\n\n%3")
                             .arg(Texts::settingCaption(refused.key))
                             .arg(EnvFile::MaxLineLength)
                             .arg(nothingDone),
                         MessageBox::Icon::Critical);
        break;
    }
    if (refused.key == EnvSettings::textKey(EnvSettings::DBPath))
        pathBox->setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace SaveSettings
