#include "window/Texts.h"

#include "settings/EnvSettings.h"
#include "window/Layout.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace {

// The desktop's system colours by index, as the colour settings name them.
constexpr const char *systemColourNames[OleColor::LastSystemIndex + 1] = {
    QT_TRANSLATE_NOOP("Texts", "スクロールバー"),
    QT_TRANSLATE_NOOP("Texts", "デスクトップ"),
    QT_TRANSLATE_NOOP("Texts", "アクティブタイトル"),
    QT_TRANSLATE_NOOP("Texts", "非アクティブタイトル"),
    QT_TRANSLATE_NOOP("Texts", "メニュー"),
    QT_TRANSLATE_NOOP("Texts", "ウィンドウ背景"),
    QT_TRANSLATE_NOOP("Texts", "ウィンドウ枠"),
    QT_TRANSLATE_NOOP("Texts", "メニュー文字"),
    QT_TRANSLATE_NOOP("Texts", "ウィンドウ文字"),
    QT_TRANSLATE_NOOP("Texts", "タイトル文字"),
    QT_TRANSLATE_NOOP("Texts", "アクティブ境界"),
    QT_TRANSLATE_NOOP("Texts", "非アクティブ境界"),
    QT_TRANSLATE_NOOP("Texts", "アプリケーション作業域"),
    QT_TRANSLATE_NOOP("Texts", "強調表示"),
    QT_TRANSLATE_NOOP("Texts", "強調表示文字"),
    QT_TRANSLATE_NOOP("Texts", "ボタン表面"),
    QT_TRANSLATE_NOOP("Texts", "ボタン影"),
    QT_TRANSLATE_NOOP("Texts", "淡色文字"),
    QT_TRANSLATE_NOOP("Texts", "ボタン文字"),
    QT_TRANSLATE_NOOP("Texts", "非アクティブタイトル文字"),
    QT_TRANSLATE_NOOP("Texts", "ボタン強調"),
    QT_TRANSLATE_NOOP("Texts", "ボタン濃い影"),
    QT_TRANSLATE_NOOP("Texts", "ボタン明るい面"),
    QT_TRANSLATE_NOOP("Texts", "ヒント文字"),
    QT_TRANSLATE_NOOP("Texts", "ヒント背景"),
};

// The kinds of failure the system and the database engine report, each by
// the words they report it in (the C library's, Qt's and SQLite's English
// texts, which is what they give whatever the desktop's language), first
// match wins: the words of the system come before SQLite's, which often
// carry them in brackets.
struct FailureKind {
    const char *words;
    const char *description;
};
constexpr FailureKind failureKinds[] = {
    {"Permission denied", QT_TRANSLATE_NOOP("Texts", "アクセスが許可されていません。")},
    {"Operation not permitted", QT_TRANSLATE_NOOP("Texts", "アクセスが許可されていません。")},
    {"Read-only file system", QT_TRANSLATE_NOOP("Texts", "読み取り専用のドライブです。")},
    {"No such file or directory", QT_TRANSLATE_NOOP("Texts", "ファイルまたはフォルダーが見つかりません。")},
    {"Not a directory", QT_TRANSLATE_NOOP("Texts", "パスの途中にフォルダーではなくファイルがあります。")},
    {"Is a directory", QT_TRANSLATE_NOOP("Texts", "同じ名前のフォルダーがあります。")},
    {"is a directory", QT_TRANSLATE_NOOP("Texts", "同じ名前のフォルダーがあります。")},
    {"File exists", QT_TRANSLATE_NOOP("Texts", "同じ名前のファイルがすでにあります。")},
    {"No space left on device", QT_TRANSLATE_NOOP("Texts", "ディスクの空き容量が足りません。")},
    {"Disk quota exceeded", QT_TRANSLATE_NOOP("Texts", "ディスクの使用量が上限を超えました。")},
    {"File too large", QT_TRANSLATE_NOOP("Texts", "ファイルが大きすぎます。")},
    {"File name too long", QT_TRANSLATE_NOOP("Texts", "ファイル名またはパスが長すぎます。")},
    {"Input/output error", QT_TRANSLATE_NOOP("Texts", "ディスクの読み書きに失敗しました。")},
    {"Device or resource busy", QT_TRANSLATE_NOOP("Texts", "ほかのプログラムが使用中です。")},
    {"Too many open files", QT_TRANSLATE_NOOP("Texts", "開いているファイルが多すぎます。")},
    {"database is locked", QT_TRANSLATE_NOOP("Texts", "ほかのプログラムが使用中です。")},
    {"disk I/O error", QT_TRANSLATE_NOOP("Texts", "ディスクの読み書きに失敗しました。")},
    {"database or disk is full", QT_TRANSLATE_NOOP("Texts", "ディスクの空き容量が足りません。")},
    {"unable to open database file", QT_TRANSLATE_NOOP("Texts", "データベースファイルを開けません。")},
};

QString withSystemText(const QString &lead, const QString &systemText)
{
    if (systemText.isEmpty())
        return lead;
    return lead + QStringLiteral(" (") + systemText + QLatin1Char(')');
}

} // namespace

bool Texts::installQtTranslations()
{
    // Our own texts are Japanese at the source; Qt's are English there, so
    // their Japanese is loaded by name rather than for the system's locale.
    static QTranslator *translator = nullptr;
    if (translator)
        return true;
    auto *candidate = new QTranslator(QCoreApplication::instance());
    if (!candidate->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(candidate)) {
        delete candidate;
        return false;
    }
    translator = candidate;
    return true;
}

QString Texts::programTitle()
{
    return tr("Dravolin 設定");
}

QString Texts::colourName(OleColor::Value value)
{
    if (!OleColor::isSystemColour(value))
        return OleColor::hexName(value);
    const quint32 index = OleColor::systemIndex(value);
    const QString name =
        index <= OleColor::LastSystemIndex ? tr(systemColourNames[index]) : QString::number(index);
    return tr("システムカラー: %1").arg(name);
}

QString Texts::handOffFailure(const SingleInstance::HandOffError &error)
{
    using Failure = SingleInstance::Failure;
    QString reason;
    switch (error.failure) {
    case Failure::None:
        return QString();
    case Failure::NoRunningCopy:
        reason = tr("起動中のプログラムが見つかりません。");
        break;
    case Failure::NotConnected:
        reason = tr("起動中のプログラムに接続できませんでした。");
        break;
    case Failure::NotSent:
        reason = tr("起動中のプログラムに送信できませんでした。");
        break;
    case Failure::NoAnswer:
        reason = tr("起動中のプログラムから応答がありませんでした。");
        break;
    case Failure::UnexpectedAnswer:
        reason = tr("起動中のプログラムから予期しない応答がありました。");
        break;
    }
    // A copy that holds the lock but does not answer is still running: a
    // lock is never left behind by one that has ended.
    return tr("起動中の設定ウィンドウを前面に表示できませんでした。\n%1")
               .arg(withSystemText(reason, error.detail)) +
           QLatin1Char('\n') +
           tr("応答しない設定ウィンドウがあれば終了させてから、もう一度起動してください。");
}

QString Texts::guardFailure(const SingleInstance::GuardError &error)
{
    using Failure = SingleInstance::GuardFailure;
    QString what;
    QString next;
    switch (error.failure) {
    case Failure::None:
        return QString();
    case Failure::NoPrivateFolder:
        what = tr("自分だけが使えるフォルダー「%1」を用意できませんでした。");
        next =
            tr("このフォルダーが自分の所有で、ほかのユーザーが使えない設定になっているか確認してください。");
        break;
    case Failure::LockNotMade:
        what = tr("フォルダー「%1」にロックファイルを作成できませんでした。");
        next = tr("フォルダーの空き容量とアクセス権を確認してください。");
        break;
    }
    return tr("同じ設定ウィンドウがすでに開いているか確かめられません。\n%1\n%2\n"
              "このまま続けられますが、同じ設定ウィンドウを二つ開かないようにしてください。")
        .arg(withSystemText(what.arg(error.folder), error.detail), next);
}

QString Texts::systemFailure(const QString &systemText)
{
    for (const FailureKind &kind : failureKinds)
        if (systemText.contains(QLatin1String(kind.words)))
            return withSystemText(tr(kind.description), systemText);
    return systemText;
}

QString Texts::settingCaption(const QString &key)
{
    const auto caption = [](Layout::Kind kind, int index) {
        for (const Layout::Control &row : Layout::controls())
            if (row.kind == kind && row.index == index)
                return Layout::shownCaption(Layout::translatedCaption(row));
        return QString();
    };
    // The text boxes have no caption of their own: the path box is the one
    // control of its frame, the row-count box has its label beside it.
    if (key == QLatin1String(EnvSettings::textSlots[EnvSettings::DBPath].key))
        return caption(Layout::Kind::Frame, 4);
    if (key == QLatin1String(EnvSettings::textSlots[EnvSettings::Maxrow].key))
        return caption(Layout::Kind::Label, 14);
    for (int slot = 0; slot < EnvSettings::ColourSlotCount; ++slot)
        if (key == QLatin1String(EnvSettings::colourSlots[slot].key))
            return Layout::swatchName(slot);
    for (const Layout::Control &row : Layout::controls())
        if (row.kind == Layout::Kind::OptionBox && key == QLatin1String(EnvSettings::flagSlots[row.slot].key))
            return Layout::shownCaption(Layout::translatedCaption(row));
    return key;
}
