#include "window/Texts.h"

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

QString withSystemText(const QString &lead, const QString &systemText)
{
    if (systemText.isEmpty())
        return lead;
    return lead + QStringLiteral(" (") + systemText + QLatin1Char(')');
}

} // namespace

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
