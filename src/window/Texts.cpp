#include "window/Texts.h"

#include "database/ScheduleDatabase.h"
#include "database/engine/ConnectionString.h"
#include "database/engine/SqlText.h"
#include "settings/EnvSettings.h"
#include "window/Layout.h"

#include <QLibraryInfo>
#include <QTranslator>
#include <cerrno>
#include <sqlite3.h>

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

// Colours a reader names in words, by their red, green and blue. A colour
// is called by the nearest of them when it lies within namedColourReach of
// it; the hex value follows the name in any case.
struct NamedColour {
    int red;
    int green;
    int blue;
    const char *name;
};
constexpr NamedColour namedColours[] = {
    {0x00, 0x00, 0x00, QT_TRANSLATE_NOOP("Texts", "黒")},
    {0x40, 0x40, 0x40, QT_TRANSLATE_NOOP("Texts", "濃い灰色")},
    {0x80, 0x80, 0x80, QT_TRANSLATE_NOOP("Texts", "灰色")},
    {0xC0, 0xC0, 0xC0, QT_TRANSLATE_NOOP("Texts", "薄い灰色")},
    {0xFF, 0xFF, 0xFF, QT_TRANSLATE_NOOP("Texts", "白")},
    {0xFF, 0x00, 0x00, QT_TRANSLATE_NOOP("Texts", "赤")},
    {0x80, 0x00, 0x00, QT_TRANSLATE_NOOP("Texts", "暗い赤")},
    {0xFF, 0x80, 0x00, QT_TRANSLATE_NOOP("Texts", "橙")},
    {0x80, 0x40, 0x00, QT_TRANSLATE_NOOP("Texts", "茶色")},
    {0xFF, 0xFF, 0x00, QT_TRANSLATE_NOOP("Texts", "黄")},
    {0xFF, 0xFF, 0xC0, QT_TRANSLATE_NOOP("Texts", "クリーム色")},
    {0x80, 0x80, 0x00, QT_TRANSLATE_NOOP("Texts", "オリーブ色")},
    {0x00, 0xFF, 0x00, QT_TRANSLATE_NOOP("Texts", "黄緑")},
    {0x00, 0x80, 0x00, QT_TRANSLATE_NOOP("Texts", "緑")},
    {0x00, 0x40, 0x00, QT_TRANSLATE_NOOP("Texts", "深緑")},
    {0x00, 0xFF, 0xFF, QT_TRANSLATE_NOOP("Texts", "水色")},
    {0x00, 0x80, 0x80, QT_TRANSLATE_NOOP("Texts", "青緑")},
    {0x00, 0x00, 0xFF, QT_TRANSLATE_NOOP("Texts", "青")},
    {0x00, 0x00, 0x80, QT_TRANSLATE_NOOP("Texts", "紺")},
    {0xFF, 0x00, 0xFF, QT_TRANSLATE_NOOP("Texts", "赤紫")},
    {0x80, 0x00, 0x80, QT_TRANSLATE_NOOP("Texts", "紫")},
    {0xFF, 0xC0, 0xCB, QT_TRANSLATE_NOOP("Texts", "桃色")},
};
// Far enough to take in a colour picked by eye next to a named one, near
// enough that no colour gets the name of one that looks different.
constexpr int namedColourReach = 40;

// What each colour slot colours in the main program, by slot.
constexpr const char *swatchPurposes[] = {
    QT_TRANSLATE_NOOP("Texts", "メイン画面全体の背景の色です。"),
    QT_TRANSLATE_NOOP("Texts", "スケジュール一覧の見出しの背景の色です。"),
    QT_TRANSLATE_NOOP("Texts", "スケジュール一覧の見出しの文字の色です。"),
    QT_TRANSLATE_NOOP("Texts", "スケジュール一覧の見出しの影の色です。"),
    QT_TRANSLATE_NOOP("Texts", "ほかのユーザーの予定の文字の色です。"),
    QT_TRANSLATE_NOOP("Texts", "スケジュール一覧の罫線の色です。"),
    QT_TRANSLATE_NOOP("Texts", "カレンダーの罫線の色です。"),
    QT_TRANSLATE_NOOP("Texts", "カレンダーの曜日の文字の色です。"),
    QT_TRANSLATE_NOOP("Texts", "カレンダーの日付の文字の色です。"),
    QT_TRANSLATE_NOOP("Texts", "詳細欄の背景の色です。"),
    QT_TRANSLATE_NOOP("Texts", "タイトル行の文字の色です。"),
    QT_TRANSLATE_NOOP("Texts", "自分の予定の文字の色です。"),
    QT_TRANSLATE_NOOP("Texts", "今日の予定の行の背景の色です。"),
    QT_TRANSLATE_NOOP("Texts", "今日の予定の行の文字の色です。"),
};
static_assert(std::size(swatchPurposes) == EnvSettings::ColourSlotCount);

// Our description of a failure's kind, chosen by its code; nullptr for a
// code of no kind known here, whose words are then shown as they stand.
const char *kindOf(const Failure &failure)
{
    switch (failure.source()) {
    case Failure::Source::System:
        switch (failure.code()) {
        case EACCES:
        case EPERM:
            return QT_TRANSLATE_NOOP("Texts", "アクセスが許可されていません。");
        case EROFS:
            return QT_TRANSLATE_NOOP("Texts", "読み取り専用のドライブです。");
        case ENOENT:
            return QT_TRANSLATE_NOOP("Texts", "ファイルまたはフォルダーが見つかりません。");
        case ENOTDIR:
            return QT_TRANSLATE_NOOP("Texts", "パスの途中にフォルダーではなくファイルがあります。");
        case EISDIR:
            return QT_TRANSLATE_NOOP("Texts", "同じ名前のフォルダーがあります。");
        case EEXIST:
            return QT_TRANSLATE_NOOP("Texts", "同じ名前のファイルがすでにあります。");
        case ENOSPC:
            return QT_TRANSLATE_NOOP("Texts", "ディスクの空き容量が足りません。");
        case EDQUOT:
            return QT_TRANSLATE_NOOP("Texts", "ディスクの使用量が上限を超えました。");
        case EFBIG:
            return QT_TRANSLATE_NOOP("Texts", "ファイルが大きすぎます。");
        case ENAMETOOLONG:
            return QT_TRANSLATE_NOOP("Texts", "ファイル名またはパスが長すぎます。");
        case EIO:
            return QT_TRANSLATE_NOOP("Texts", "ディスクの読み書きに失敗しました。");
        case EBUSY:
            return QT_TRANSLATE_NOOP("Texts", "ほかのプログラムが使用中です。");
        case EMFILE:
        case ENFILE:
            return QT_TRANSLATE_NOOP("Texts", "開いているファイルが多すぎます。");
        }
        return nullptr;
    case Failure::Source::Sqlite:
        // By the primary code: the extended ones only tell where inside
        // SQLite it happened.
        switch (failure.code() & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return QT_TRANSLATE_NOOP("Texts", "ほかのプログラムが使用中です。");
        case SQLITE_IOERR:
            return QT_TRANSLATE_NOOP("Texts", "ディスクの読み書きに失敗しました。");
        case SQLITE_FULL:
            return QT_TRANSLATE_NOOP("Texts", "ディスクの空き容量が足りません。");
        case SQLITE_CANTOPEN:
            return QT_TRANSLATE_NOOP("Texts", "データベースファイルを開けません。");
        }
        return nullptr;
    case Failure::Source::Server: {
        // By the SQLSTATE, the server's own or what libpq told of a refused
        // connection; the common ones only, others by the server's words.
        const QByteArray state = failure.sqlstate();
        if (state == "28P01")
            return QT_TRANSLATE_NOOP("Texts", "ユーザー名かパスワードが違います。");
        if (state == "28000")
            return QT_TRANSLATE_NOOP("Texts", "サーバーがこのユーザーの接続を許可していません"
                                              "（ユーザーがないか、接続の設定にありません）。");
        if (state == "3D000")
            return QT_TRANSLATE_NOOP("Texts", "指定したデータベースがサーバーにありません。");
        if (state == "42501")
            return QT_TRANSLATE_NOOP("Texts",
                                     "このユーザーには、データベースかテーブルを作成する権限がありません。");
        if (state == "57P03")
            return QT_TRANSLATE_NOOP("Texts", "サーバーが起動中か停止中のため、接続できません。");
        if (state == "53300")
            return QT_TRANSLATE_NOOP("Texts", "サーバーへの接続数が上限に達しています。");
        // A lock wait that ran out: another session holds what the create needs.
        if (state == "55P03")
            return QT_TRANSLATE_NOOP("Texts", "ほかのプログラムがこのデータベースを変更中のため、"
                                              "その処理が終わるのを待ちきれませんでした。");
        // The server's own bound on a statement.
        if (state == "57014")
            return QT_TRANSLATE_NOOP("Texts", "サーバーの処理が時間内に終わりませんでした。");
        // Our own code for a server that gave no answer in time (the
        // engine's, as libpq has none); before the class it is in.
        if (state == OwnSqlstate::NoAnswerInTime)
            return QT_TRANSLATE_NOOP("Texts", "サーバーが時間内に応答しませんでした。");
        // Our own code for a server whose certificate did not pass the check
        // the connection string asked for (the engine's, as libpq has none).
        if (state == OwnSqlstate::CertificateUnverified)
            return QT_TRANSLATE_NOOP("Texts", "サーバーの証明書を確認できないため、接続しませんでした。\n"
                                              "サーバーの証明書、sslrootcert で指定したルート証明書の"
                                              "ファイル、ホスト名が正しいか確かめてください。");
        // Our own code for servers that let the user in, none of which is
        // what target_session_attrs asks for (libpq says which it found).
        if (state == OwnSqlstate::NoHostMeetsSessionAttrs)
            return QT_TRANSLATE_NOOP("Texts",
                                     "サーバーは接続を受け付けましたが、接続文字列の "
                                     "target_session_attrs の条件に合うサーバーがありませんでした。");
        // Our own codes for what the server would refuse, found before the
        // first statement (the engine's).
        if (state == OwnSqlstate::OnStandby)
            return QT_TRANSLATE_NOOP("Texts",
                                     "接続先のサーバーはスタンバイ（読み取り専用）のため、作成できません。\n"
                                     "複数のホストを指定しているなら、接続文字列に "
                                     "target_session_attrs=read-write を加えてください。"
                                     "書き込めるサーバーに接続します。");
        if (state == OwnSqlstate::NotUtf8)
            return QT_TRANSLATE_NOOP("Texts",
                                     "データベースの文字コードが UTF8 ではありません。"
                                     "予定表のデータベースは UTF8 でなければなりません。\n"
                                     "CREATE DATABASE 名前 TEMPLATE template0 ENCODING 'UTF8'; で作った"
                                     "データベースを指定するか、まだないデータベースの名前を指定してください"
                                     "（UTF8 で作成します）。");
        if (state == OwnSqlstate::CannotCreateInSchema)
            return QT_TRANSLATE_NOOP("Texts",
                                     "このユーザーには、データベースのスキーマにテーブルを作成する権限が"
                                     "ありません（PostgreSQL 15 からは、public に作成できるのは"
                                     "データベースの所有者だけです）。\n"
                                     "データベースの所有者に GRANT CREATE ON SCHEMA public TO ユーザー; "
                                     "を実行してもらうか、ユーザーが所有するスキーマを作り、"
                                     "search_path の先頭にしてください。");
        if (state == OwnSqlstate::RoleSearchPathOverrides)
            return QT_TRANSLATE_NOOP(
                "Texts", "ロールの search_path の設定（ALTER ROLE … SET search_path）が、"
                         "データベースの設定（ALTER DATABASE … SET search_path）より"
                         "優先されています。\n"
                         "ALTER ROLE ユーザー IN DATABASE データベース SET search_path = "
                         "スキーマ; でこのデータベースでのロールの設定を直すか、"
                         "ALTER ROLE ユーザー RESET search_path; でロールの設定を外してください。");
        // Our own codes for what a connection pooler in front of the server
        // cannot do (the engine's): reach a database made just now, take the
        // connection string's options.
        if (state == OwnSqlstate::PoolerCannotReachNew)
            return QT_TRANSLATE_NOOP("Texts",
                                     "接続プーラーを通した接続では、新しいデータベースを作成できません"
                                     "（プーラーは、作ったばかりのデータベースにしばらく接続しません）。\n"
                                     "データベースをサーバーで先に作成してから「作成」するか、"
                                     "プーラーを通さずにサーバーへ直接接続してください。");
        if (state == OwnSqlstate::OptionsRefusedByPooler)
            return QT_TRANSLATE_NOOP("Texts",
                                     "接続先が接続文字列の options を受け付けませんでした。"
                                     "接続プーラー（pgbouncer など）は options を受け付けません。\n"
                                     "options を外すか、プーラーを通さずにサーバーへ直接接続してください。"
                                     "ロールを指定するなら、そのロールで接続してください。");
        if (state.startsWith("08"))
            return QT_TRANSLATE_NOOP("Texts", "サーバーに接続できません。サーバーが動いていないか、"
                                              "ホスト名かポート番号が違います。");
        return nullptr;
    }
    case Failure::Source::Words:
    case Failure::Source::Icu:
    case Failure::Source::Files:
        return nullptr;
    }
    return nullptr;
}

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
        return colourName(QColor(int(value & 0xFFu), int((value >> 8) & 0xFFu), int((value >> 16) & 0xFFu)));
    const quint32 index = OleColor::systemIndex(value);
    const QString name =
        index <= OleColor::LastSystemIndex ? tr(systemColourNames[index]) : QString::number(index);
    return tr("システムカラー：%1").arg(name);
}

QString Texts::colourName(const QColor &colour)
{
    const QString hex = OleColor::hexName(OleColor::fromQColor(colour));
    const NamedColour *nearest = nullptr;
    int nearestDistance = namedColourReach * namedColourReach + 1;
    for (const NamedColour &named : namedColours) {
        const int red = colour.red() - named.red;
        const int green = colour.green() - named.green;
        const int blue = colour.blue() - named.blue;
        const int distance = red * red + green * green + blue * blue;
        if (distance < nearestDistance) {
            nearest = &named;
            nearestDistance = distance;
        }
    }
    return nearest ? tr("%1 (%2)").arg(tr(nearest->name), hex) : hex;
}

QString Texts::swatchPurpose(int slot)
{
    return slot >= 0 && slot < EnvSettings::ColourSlotCount ? tr(swatchPurposes[slot]) : QString();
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
    // Something nobody but the user can clear away: no window to end.
    case Failure::InTheWay:
        return tr("起動中の設定ウィンドウを前面に表示できませんでした。\n"
                  "起動中のプログラムと連絡するためのソケット「%1」の場所に、ソケットではないもの"
                  "（フォルダーやファイル）があります。\n"
                  "設定ウィンドウをすべて閉じてからそれを削除し、もう一度起動してください。")
            .arg(error.socket);
    case Failure::AnotherUsers:
        return tr("起動中の設定ウィンドウを前面に表示できませんでした。\n"
                  "起動中のプログラムと連絡するためのソケットの名前「%1」を、ほかのユーザーのプログラムが"
                  "使っています。この名前には接続しませんでした。\n"
                  "設定ウィンドウがすでに開いていれば、それを使ってください。")
            .arg(error.socket);
    }
    // A copy that holds the lock but does not answer is still running: a
    // lock is never left behind by one that has ended.
    return tr("起動中の設定ウィンドウを前面に表示できませんでした。\n%1")
               .arg(withSystemText(reason, error.cause ? error.cause->detail() : QString())) +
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
    case Failure::NotListening:
        // Guarded, but a later start cannot reach this window: it would
        // wait and then say so, and the user is to know why beforehand.
        return tr("あとから起動したときにこの設定ウィンドウを前面に表示するためのソケットを用意できませんでし"
                  "た。\n%1\n"
                  "このまま使えますが、もう一度起動しても、このウィンドウは前面に表示されません。"
                  "この設定ウィンドウを使い終えてから起動し直してください。")
            .arg(withSystemText(
                error.cause && error.cause->is(EADDRINUSE)
                    ? tr("ソケット「%"
                         "1」の名前が、ほかのユーザーのプログラムやソケットではないもの（フォルダーなど）"
                         "に使われています。")
                          .arg(error.folder)
                    : tr("ソケット「%1」を作成できませんでした。").arg(error.folder),
                error.cause ? error.cause->detail() : QString()));
    }
    return tr("同じ設定ウィンドウがすでに開いているか確かめられません。\n%1\n%2\n"
              "このまま続けられますが、同じ設定ウィンドウを二つ開かないようにしてください。")
        .arg(withSystemText(what.arg(error.folder), error.cause ? error.cause->detail() : QString()), next);
}

QString Texts::systemFailure(const Failure &failure)
{
    // Our own code for a server that answered and then broke off, or refused
    // in a way libpq could not read: the words are all there is, so they
    // come first, and no cause is guessed.
    if (failure.source() == Failure::Source::Server && failure.sqlstate() == OwnSqlstate::BrokeOff)
        return failure.detail() + u'\n' +
               tr("（サーバーは応答しましたが、接続できなかった原因はこのプログラムには分かりません。"
                  "上はサーバーか libpq のメッセージのままです。）");
    const char *kind = kindOf(failure);
    return kind ? withSystemText(tr(kind), failure.detail()) : failure.detail();
}

QString Texts::noJapaneseFont()
{
    return tr("日本語を表示できるフォントがないため、この画面の文字は四角などで表示され、読めません。\n"
              "日本語のフォントをインストールしてから、起動し直してください。"
              "Debian や Ubuntu ではパッケージ fonts-ipafont-gothic "
              "です（ほかの日本語フォントでもかまいません）。") +
           QStringLiteral("\n\n") +
           tr("No font that can show Japanese is installed, so the captions of this window are drawn as "
              "boxes. Install a Japanese font, then start the program again: on Debian and Ubuntu the "
              "package fonts-ipafont-gothic (any other Japanese font will do as well).");
}

QString Texts::connectionFailure(const Failure &failure)
{
    // At the login, no right is asked for but the settings of the first
    // message and the database's own: a role or a parameter in options, or
    // the right to connect to that database.
    if (failure.source() == Failure::Source::Server && failure.sqlstate() == "42501")
        return withSystemText(
            tr("サーバーが、このユーザーに接続の設定を許可していません"
               "（options で指定したロールやパラメーター、データベースへの接続の権限など）。"),
            failure.detail());
    return systemFailure(failure);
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

QString Texts::tablesMarked(const QString &mark)
{
    if (mark.isEmpty())
        return QString();
    if (mark == QLatin1String(ScheduleDatabase::ServerMark))
        return tr("\nこのデータベースには、予定表のデータベースがすでにあります。");
    return tr("\nこれらのテーブルは「%1」と記されていて、このプログラムの予定表のデータベース"
              "（「%2」）とは版が違います。")
        .arg(mark, QLatin1String(ScheduleDatabase::ServerMark));
}

QString Texts::tablesExist(const QString &database, const QStringList &tables)
{
    return tr("指定したデータベース「%1」にはテーブル %2 がすでに存在します。\n"
              "データベースは変更していません。")
        .arg(database, tables.join(tr("、")));
}

QString Texts::objectsInTheWay(const QString &database, const QStringList &objects)
{
    // The tables would rest on these: they are another user's, or not as
    // this program makes them.
    return tr("指定したデータベース「%1」には %2 がすでに存在しますが、"
              "別のユーザーのものか、定義が異なるため使えません。\n"
              "データベースは変更していません。管理者に確かめてください。")
        .arg(database, objects.join(tr("、")));
}

QString Texts::schemaNotOurs(const QString &database, const QString &schema, const QString &owner)
{
    // The role may be anyone's name; the search path setting is the one way
    // the user can choose the schema without an administrator.
    return tr("指定したデータベース「%1」で、テーブルを作成するスキーマ「%2」はロール %3 のものです。"
              "そこに作成すると、ロール %3 "
              "がテーブルを削除したり置き換えたりできるため、作成しませんでした。\n"
              "データベースは変更していません。\n"
              "ロール %3 か管理者にスキーマ「%2」の所有者をこのユーザーに変えてもらうか、"
              "接続文字列に %4（URI では %5）を加えて public に作成してください。")
        .arg(database, schema, owner, QStringLiteral("options=-csearch_path=public"),
             QStringLiteral("?options=-csearch_path%3Dpublic"));
}

QString Texts::databaseAppeared(const QString &database)
{
    return tr("指定したデータベース「%1」はすでに存在します。ほかのプログラムが同時に作成しました。\n"
              "データベースは変更していません。")
        .arg(database);
}

QString Texts::databaseRemains(const QString &database, const QString &again)
{
    return tr("この作成で作ったデータベース「%1」は削除できなかったため、空のまま残っています。\n"
              "%2不要なら、DROP DATABASE %3; で削除してください。")
        .arg(database, again, Jet::SqlText::quoted(database));
}

QString Texts::settingTooLong(const QString &keyword)
{
    return tr("接続文字列の %1 が長すぎるため、サーバーに接続しませんでした。"
              "サーバーが接続の最初に受け取る設定は、合わせて %2 バイトまでです。\n"
              "%1 を短くしてください。\n\n"
              "データベースは作成していません。")
        .arg(keyword)
        .arg(ConnectionString::MaxStartupBytes);
}

QString Texts::connectionFileRefused(const ConnectionString::Reading &reading)
{
    const QString &keyword = reading.fileKeyword;
    const bool inFolder = keyword == u"sslcrldir" && !reading.file.endsWith(reading.settings.value(keyword));
    QString kind;
    if (keyword == u"service")
        kind = tr("サービスファイル");
    else if (keyword == u"sslrootcert")
        kind = tr("ルート証明書のファイル");
    else if (keyword == u"sslcrl")
        kind = tr("証明書失効リストのファイル");
    else if (keyword == u"sslcrldir")
        kind =
            inFolder ? tr("証明書失効リストのフォルダーにあるファイル") : tr("証明書失効リストのフォルダー");
    else if (keyword == u"sslcert")
        kind = tr("クライアント証明書のファイル");
    else if (keyword == u"sslkey")
        kind = tr("クライアント証明書の秘密鍵のファイル");
    else if (keyword == u"passfile")
        kind = tr("パスワードファイル");
    else
        kind = keyword;

    const Failure &failure = *reading.failure;
    const qint64 bound = keyword == u"service" ? ConnectionString::MaxServiceFileBytes
                         : keyword == u"sslcrl" || keyword == u"sslcrldir"
                             ? ConnectionString::MaxRevocationListBytes
                             : ConnectionString::MaxSmallFileBytes;
    QString why;
    if (failure.is(Failure::Refusal::NotRegular))
        why = keyword == u"sslcrldir" && !inFolder
                  ? tr("フォルダーではありません（名前付きパイプやデバイスなど）。")
                  : tr("通常のファイルではありません（名前付きパイプやデバイスなど）。");
    else if (failure.is(EISDIR))
        why = tr("ファイルではなくフォルダーです。");
    else if (failure.is(ENOTDIR))
        why = tr("フォルダーではなくファイルです。");
    else if (failure.is(Failure::Refusal::TooLarge))
        why = tr("大きすぎます（%1 KB を超えています）。").arg(bound / 1024);
    else if (failure.is(Failure::Refusal::UntrustedLink))
        why = tr("ほかのユーザーが作ったシンボリックリンクです。");
    else
        why = systemFailure(failure);

    QString instead;
    if (keyword == u"service")
        instead = tr("このファイルを通常のサービスファイルに置き換えるか、"
                     "環境変数 PGSERVICEFILE で別のファイルを指定してください。");
    else if (reading.fileFrom == ConnectionString::From::Environment)
        instead = tr("このファイルを置き換えるか、環境変数 %1 で別のファイルを指定してください。")
                      .arg(reading.fileVariable);
    else if (reading.fileFrom == ConnectionString::From::Service)
        instead = tr("このファイルを置き換えるか、サービス「%1」の %2 で別のファイルを指定してください。")
                      .arg(reading.service, keyword);
    else if (reading.fileFrom == ConnectionString::From::Default)
        instead = tr("ここは、指定がないときに libpq が読む場所です。このファイルを置き換えるか、"
                     "接続文字列の %1 で別のファイルを指定してください。")
                      .arg(keyword);
    else
        instead =
            tr("このファイルを置き換えるか、接続文字列の %1 で別のファイルを指定してください。").arg(keyword);
    return tr("%1「%2」を読みませんでした。%3\n%4\n\nデータベースは作成していません。")
        .arg(kind, reading.file, why, instead);
}

QString Texts::nameTooLong(const QString &keyword, const QString &name)
{
    const qsizetype bytes = name.toUtf8().size();
    const QString lead =
        keyword == u"user"
            ? tr("ユーザー名「%1」は %2 バイトあり、サーバーが受け取る名前の上限 %3 バイトを超えています。"
                 "サーバーは先頭の %3 バイトだけを読み、別のユーザーとして接続するおそれがあるため、"
                 "接続しませんでした。")
            : tr("データベース名「%1」は %2 バイトあり、サーバーが受け取る名前の上限 %3 "
                 "バイトを超えています。"
                 "サーバーは先頭の %3 バイトだけを読み、別のデータベースに接続するおそれがあるため、"
                 "接続しませんでした。");
    return lead.arg(name).arg(bytes).arg(ConnectionString::MaxNameBytes) +
           tr("\n%1 バイト以内の名前にしてください（UTF-8 では、日本語は 1 文字 3 バイトです）。\n\n"
              "データベースは作成していません。")
               .arg(ConnectionString::MaxNameBytes);
}

QString Texts::passwordFileIgnored(const QString &file)
{
    return tr("パスワードファイル「%1」は、ほかのユーザーも読み書きできる設定のため使われませんでした。\n"
              "使うには、chmod 600 %1 で自分だけが読み書きできるようにしてください（0600 以下）。")
        .arg(file);
}
