#include "commands/ColourCommands.h"

#include "colours/Contrast.h"
#include "colours/Scheme.h"
#include "database/engine/ConnectionString.h"
#include "settings/EnvFile.h"
#include "settings/SettingsModel.h"
#include "texts/ColourWords.h"
#include "texts/FailureWords.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <algorithm>

namespace ColourCommands {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ColourCommands", text);
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// env.ini of the folder, read into the settings as the window reads it.
// Empty when it was read (or is not there, and the settings are the
// defaults); else what stops the command, worded for the error output. A
// line that could not be taken would be lost by a write, and would leave
// a colour at its default in what is shown: the commands take only a file
// read whole.
struct Read {
    std::optional<QString> refusal;
    bool absent = false;
    GuardedFile::Stamp stamp;
};

Read readSettings(const QString &folder, SettingsModel &settings)
{
    Read read;
    const QString file = shown(EnvFile::path(folder));
    const EnvFile::ReadResult result = EnvFile::read(folder, settings);
    read.stamp = result.stamp;
    switch (result.status) {
    case EnvFile::ReadResult::Status::Absent:
        read.absent = true;
        return read;
    case EnvFile::ReadResult::Status::NotOpened:
        read.refusal = tr("設定ファイル %1 を読み込めませんでした。%2")
                           .arg(file, Texts::settingsFileFailure(*result.failure));
        return read;
    case EnvFile::ReadResult::Status::Read:
        break;
    }
    if (result.notText != EnvFile::NotText::None) {
        read.refusal = tr("設定ファイル %1 は、シフト JIS（コードページ 932）のテキストではありません。"
                          "画面で開いて保存し直してから、もう一度実行してください。")
                           .arg(file);
        return read;
    }
    // A text longer than its box is kept whole: no line is lost.
    const auto lost =
        std::find_if(result.badLines.begin(), result.badLines.end(),
                     [](const EnvFile::BadLine &l) { return l.problem != EnvFile::Problem::LongerThanBox; });
    if (lost != result.badLines.end())
        read.refusal = tr("設定ファイル %1 の %2 行目「%3」を読み込めません。"
                          "画面で開いて直すか保存し直してから、もう一度実行してください。")
                           .arg(file)
                           .arg(lost->number)
                           .arg(lost->key.isEmpty() ? lost->value : lost->key + u'=' + lost->value);
    return read;
}

Outcome refused(const QString &why)
{
    return Outcome{1, QString(), QStringLiteral("dravolin-config: ") + why + u'\n'};
}

QString absolute(const QString &file)
{
    return QDir::current().absoluteFilePath(file);
}

} // namespace

Outcome checkContrast(const SettingsFolder::Folders &folders, const QPalette &palette)
{
    SettingsModel settings;
    const Read read = readSettings(folders.read, settings);
    if (read.refusal)
        return refused(*read.refusal);

    QStringList lines;
    const QString file = shown(EnvFile::path(folders.read));
    lines << (read.absent ? tr("設定ファイル %1 はまだないため、既定の設定のコントラスト比です。").arg(file)
                          : tr("設定ファイル %1 のコントラスト比です。").arg(file));
    std::array<OleColor::Value, EnvSettings::ColourSlotCount> colours{};
    for (int slot = 0; slot < EnvSettings::ColourSlotCount; ++slot)
        colours[slot] = settings.colour(slot);
    int failing = 0;
    for (const Contrast::Verdict &verdict : Contrast::judge(colours, palette)) {
        const Contrast::Pair &pair = verdict.pair;
        const OleColor::Value foreValue = pair.foreSlot ? colours[*pair.foreSlot] : Contrast::detailText;
        lines << tr("%1 %2 ／ %3 %4：%5（%6）")
                     .arg(ColourWords::foreName(pair), ColourWords::colourName(foreValue, verdict.fore),
                          ColourWords::slotName(pair.backSlot),
                          ColourWords::colourName(colours[pair.backSlot], verdict.back),
                          ColourWords::ratioText(verdict.ratio), ColourWords::verdictText(verdict));
        if (verdict.passes())
            continue;
        ++failing;
        // The colour that mends it: the foreground's lightness moved, or the
        // background's where the foreground is no setting.
        const bool foreMends = pair.foreSlot.has_value();
        const QColor mended =
            foreMends ? Contrast::adjustLightness(verdict.fore, verdict.back, Contrast::threshold(pair.kind))
                      : Contrast::adjustLightness(verdict.back, verdict.fore, Contrast::threshold(pair.kind));
        const double mendedRatio = Contrast::ratio(mended, foreMends ? verdict.back : verdict.fore);
        lines << tr("    →「%1」の明るさを %2 にすると %3 になります。")
                     .arg(ColourWords::slotName(pair.mendSlot()), mended.name(QColor::HexRgb).toUpper(),
                          ColourWords::ratioText(mendedRatio));
    }
    lines << (failing == 0 ? tr("すべての組み合わせが目安を満たしています。")
                           : tr("%1 組が目安に届きません。").arg(failing));
    lines << tr("システムの色は、画面を使わずに Qt の既定のパレットで調べました。"
                "デスクトップのテーマによって、画面での色は変わります。");
    return Outcome{failing == 0 ? 0 : 1, lines.join(u'\n') + u'\n', QString()};
}

Outcome exportColours(const SettingsFolder::Folders &folders, const QString &file)
{
    SettingsModel settings;
    const Read read = readSettings(folders.read, settings);
    if (read.refusal)
        return refused(*read.refusal);
    const QString path = absolute(file);
    if (const std::optional<Failure> failure = SchemeFile::save(path, Scheme::of(settings)))
        return refused(tr("配色を %1 に書き出せませんでした。%2")
                           .arg(shown(path), ColourWords::fileFailure(*failure, SchemeFile::MaxBytes)));
    const QString from = shown(EnvFile::path(folders.read));
    return Outcome{0,
                   (read.absent ? tr("設定ファイル %1 はまだないため、既定の配色を %2 に書き出しました。")
                                : tr("設定ファイル %1 の配色を %2 に書き出しました。"))
                           .arg(from, shown(path)) +
                       u'\n',
                   QString()};
}

Outcome importColours(const SettingsFolder::Folders &folders, const QString &file)
{
    // The scheme first: a file that is no scheme changes nothing.
    const QString path = absolute(file);
    const SchemeFile::Loaded loaded = SchemeFile::load(path);
    if (loaded.failure)
        return refused(
            tr("配色のファイル %1 を読み込めませんでした。%2")
                .arg(shown(path), ColourWords::fileFailure(*loaded.failure, SchemeFile::MaxBytes)));
    if (loaded.problem)
        return refused(tr("%1 は配色のファイルとして読めません。\n%2\n設定ファイルは変えていません。")
                           .arg(shown(path), ColourWords::schemeProblem(*loaded.problem)));

    SettingsModel settings;
    const Read read = readSettings(folders.read, settings);
    if (read.refusal)
        return refused(*read.refusal + tr("設定ファイルは変えていません。"));
    const QString target = shown(EnvFile::path(folders.save));
    // A save's checks: no password written out in the clear, and nothing
    // another program wrote meanwhile overwritten.
    if (ConnectionString::holdsPassword(settings.text(EnvSettings::DBPath)))
        return refused(tr("設定ファイルのデータベースの接続文字列にパスワードが書かれています。"
                          "パスワードは ~/.pgpass などに移し、画面で接続文字列から消して保存してから、"
                          "もう一度実行してください。設定ファイルは変えていません。"));
    const GuardedFile::Stamp before =
        folders.save == folders.read ? read.stamp : EnvFile::stamp(folders.save);
    loaded.scheme.applyTo(settings);
    if (!EnvFile::stamp(folders.save).sameContent(before))
        return refused(tr("設定ファイル %1 は、読み込んだ後にほかのプログラムによって変更されました。"
                          "もう一度実行してください。設定ファイルは変えていません。")
                           .arg(target));
    if (const std::optional<Failure> failure = SettingsFolder::make(folders.save, folders.shared))
        return refused(tr("設定ファイルのフォルダー %1 を作れませんでした。%2")
                           .arg(shown(folders.save), Texts::systemFailure(*failure)));
    const EnvFile::WriteResult written = EnvFile::write(folders.save, settings);
    switch (written.status) {
    case EnvFile::WriteResult::Status::Written:
        break;
    case EnvFile::WriteResult::Status::Unencodable:
    case EnvFile::WriteResult::Status::TooLong:
        return refused(tr("設定「%1」の値が env.ini に保存できない形になっています。"
                          "画面で開いて直してから、もう一度実行してください。設定ファイルは変えていません。")
                           .arg(written.key));
    case EnvFile::WriteResult::Status::NotWritten:
        return refused(tr("設定ファイル %1 に書き込めませんでした。%2 設定ファイルは元のままです。")
                           .arg(target, Texts::settingsFileFailure(*written.failure)));
    }
    return Outcome{0, tr("配色 %1 を設定ファイル %2 に読み込みました。").arg(shown(path), target) + u'\n',
                   QString()};
}

} // namespace ColourCommands
