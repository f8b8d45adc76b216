#include "texts/HandOffWords.h"

#include "texts/FailureWords.h"

#include <QCoreApplication>
#include <cerrno>

namespace Texts {

namespace {

// Our texts are translated in the context they have always had.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(Texts)
};

} // namespace

QString handOffFailure(const SingleInstance::HandOffError &error)
{
    using Failure = SingleInstance::Failure;
    QString reason;
    switch (error.failure) {
    case Failure::None:
        return QString();
    case Failure::NoRunningCopy:
        reason = Tr::tr("起動中のプログラムが見つかりません。");
        break;
    case Failure::NotConnected:
        reason = Tr::tr("起動中のプログラムに接続できませんでした。");
        break;
    case Failure::NotSent:
        reason = Tr::tr("起動中のプログラムに送信できませんでした。");
        break;
    case Failure::NoAnswer:
        reason = Tr::tr("起動中のプログラムから応答がありませんでした。");
        break;
    case Failure::UnexpectedAnswer:
        reason = Tr::tr("起動中のプログラムから予期しない応答がありました。");
        break;
    // Something nobody but the user can clear away: no window to end.
    case Failure::InTheWay:
        return Tr::tr("起動中の設定ウィンドウを前面に表示できませんでした。\n"
                      "起動中のプログラムと連絡するためのソケット「%1」の場所に、ソケットではないもの"
                      "（フォルダーやファイル）があります。\n"
                      "設定ウィンドウをすべて閉じてからそれを削除し、もう一度起動してください。")
            .arg(error.socket);
    case Failure::AnotherUsers:
        return Tr::tr("起動中の設定ウィンドウを前面に表示できませんでした。\n"
                      "起動中のプログラムと連絡するためのソケットの名前「%1」を、ほかのユーザーのプログラムが"
                      "使っています。この名前には接続しませんでした。\n"
                      "設定ウィンドウがすでに開いていれば、それを使ってください。")
            .arg(error.socket);
    }
    // A copy that holds the lock but does not answer is still running: a
    // lock is never left behind by one that has ended.
    return Tr::tr("起動中の設定ウィンドウを前面に表示できませんでした。\n%1")
               .arg(withSystemText(reason, error.cause ? error.cause->detail() : QString())) +
           QLatin1Char('\n') +
           Tr::tr("応答しない設定ウィンドウがあれば終了させてから、もう一度起動してください。");
}

QString guardFailure(const SingleInstance::GuardError &error)
{
    using Failure = SingleInstance::GuardFailure;
    QString what;
    QString next;
    switch (error.failure) {
    case Failure::None:
        return QString();
    case Failure::NoPrivateFolder:
        what = Tr::tr("自分だけが使えるフォルダー「%1」を用意できませんでした。");
        next = Tr::tr(
            "このフォルダーが自分の所有で、ほかのユーザーが使えない設定になっているか確認してください。");
        break;
    case Failure::LockNotMade:
        what = Tr::tr("フォルダー「%1」にロックファイルを作成できませんでした。");
        next = Tr::tr("フォルダーの空き容量とアクセス権を確認してください。");
        break;
    case Failure::NotListening:
        // Guarded, but a later start cannot reach this window: it would
        // wait and then say so, and the user is to know why beforehand.
        return Tr::tr("あとから起動したときにこの設定ウィンドウを前面に表示するためのソケットを用意できません"
                      "でし"
                      "た。\n%1\n"
                      "このまま使えますが、もう一度起動しても、このウィンドウは前面に表示されません。"
                      "この設定ウィンドウを使い終えてから起動し直してください。")
            .arg(withSystemText(
                error.cause && error.cause->is(EADDRINUSE)
                    ? Tr::tr("ソケット「%"
                             "1」の名前が、ほかのユーザーのプログラムやソケットではないもの（フォルダーなど）"
                             "に使われています。")
                          .arg(error.folder)
                    : Tr::tr("ソケット「%1」を作成できませんでした。").arg(error.folder),
                error.cause ? error.cause->detail() : QString()));
    }
    return Tr::tr("同じ設定ウィンドウがすでに開いているか確かめられません。\n%1\n%2\n"
                  "このまま続けられますが、同じ設定ウィンドウを二つ開かないようにしてください。")
        .arg(withSystemText(what.arg(error.folder), error.cause ? error.cause->detail() : QString()), next);
}

} // namespace Texts
