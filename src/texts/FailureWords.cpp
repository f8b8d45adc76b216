#include "texts/FailureWords.h"

#include "files/CodePageText.h"
#include "settings/EnvFile.h"

#include <QCoreApplication>
#include <cerrno>
#include <iterator>
#include <sqlite3.h>

namespace Texts {

namespace {

// Our texts are translated in the context they have always had.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(Texts)
};

// One kind of failure: the code it is known by, and what it is in words:
// in general, and about the settings file or a file (a folder) the
// connection string names where those have words of their own (nullptr:
// the general ones). The settings file's words are the window's (their
// translation context is frmConfig's).
struct Kind {
    Failure::Source source;
    int code = 0;                   ///< errno, SQLite's primary code, a Refusal
    const char *sqlstate = nullptr; ///< the server's; two characters stand for their class
    const char *words;
    const char *settingsFile = nullptr;
    const char *connectionFile = nullptr;
    const char *connectionFolder = nullptr;
};

// Looked through in order: the first row of the failure's code is its kind.
constexpr Kind kinds[] = {
    {.source = Failure::Source::System,
     .code = EACCES,
     .words = QT_TRANSLATE_NOOP("Texts", "アクセスが許可されていません。")},
    {.source = Failure::Source::System,
     .code = EPERM,
     .words = QT_TRANSLATE_NOOP("Texts", "アクセスが許可されていません。")},
    {.source = Failure::Source::System,
     .code = EROFS,
     .words = QT_TRANSLATE_NOOP("Texts", "読み取り専用のドライブです。")},
    {.source = Failure::Source::System,
     .code = ENOENT,
     .words = QT_TRANSLATE_NOOP("Texts", "ファイルまたはフォルダーが見つかりません。")},
    {.source = Failure::Source::System,
     .code = ENOTDIR,
     .words = QT_TRANSLATE_NOOP("Texts", "パスの途中にフォルダーではなくファイルがあります。"),
     .connectionFile = QT_TRANSLATE_NOOP("Texts", "フォルダーではなくファイルです。")},
    {.source = Failure::Source::System,
     .code = EISDIR,
     .words = QT_TRANSLATE_NOOP("Texts", "同じ名前のフォルダーがあります。"),
     .connectionFile = QT_TRANSLATE_NOOP("Texts", "ファイルではなくフォルダーです。")},
    {.source = Failure::Source::System,
     .code = EEXIST,
     .words = QT_TRANSLATE_NOOP("Texts", "同じ名前のファイルがすでにあります。")},
    {.source = Failure::Source::System,
     .code = ENOSPC,
     .words = QT_TRANSLATE_NOOP("Texts", "ディスクの空き容量が足りません。")},
    {.source = Failure::Source::System,
     .code = EDQUOT,
     .words = QT_TRANSLATE_NOOP("Texts", "ディスクの使用量が上限を超えました。")},
    {.source = Failure::Source::System,
     .code = EFBIG,
     .words = QT_TRANSLATE_NOOP("Texts", "ファイルが大きすぎます。")},
    {.source = Failure::Source::System,
     .code = ENAMETOOLONG,
     .words = QT_TRANSLATE_NOOP("Texts", "ファイル名またはパスが長すぎます。")},
    {.source = Failure::Source::System,
     .code = EIO,
     .words = QT_TRANSLATE_NOOP("Texts", "ディスクの読み書きに失敗しました。")},
    {.source = Failure::Source::System,
     .code = EBUSY,
     .words = QT_TRANSLATE_NOOP("Texts", "ほかのプログラムが使用中です。")},
    {.source = Failure::Source::System,
     .code = EMFILE,
     .words = QT_TRANSLATE_NOOP("Texts", "開いているファイルが多すぎます。")},
    {.source = Failure::Source::System,
     .code = ENFILE,
     .words = QT_TRANSLATE_NOOP("Texts", "開いているファイルが多すぎます。")},
    // SQLite's by the primary code: the extended ones only tell where inside
    // SQLite it happened.
    {.source = Failure::Source::Sqlite,
     .code = SQLITE_BUSY,
     .words = QT_TRANSLATE_NOOP("Texts", "ほかのプログラムが使用中です。")},
    {.source = Failure::Source::Sqlite,
     .code = SQLITE_LOCKED,
     .words = QT_TRANSLATE_NOOP("Texts", "ほかのプログラムが使用中です。")},
    {.source = Failure::Source::Sqlite,
     .code = SQLITE_IOERR,
     .words = QT_TRANSLATE_NOOP("Texts", "ディスクの読み書きに失敗しました。")},
    {.source = Failure::Source::Sqlite,
     .code = SQLITE_FULL,
     .words = QT_TRANSLATE_NOOP("Texts", "ディスクの空き容量が足りません。")},
    {.source = Failure::Source::Sqlite,
     .code = SQLITE_CANTOPEN,
     .words = QT_TRANSLATE_NOOP("Texts", "データベースファイルを開けません。")},
    // The server's by the SQLSTATE, its own or what libpq told of a refused
    // connection; the common ones only, others by the server's words.
    {.source = Failure::Source::Server,
     .sqlstate = "28P01",
     .words = QT_TRANSLATE_NOOP("Texts", "ユーザー名かパスワードが違います。")},
    {.source = Failure::Source::Server,
     .sqlstate = "28000",
     .words = QT_TRANSLATE_NOOP("Texts", "サーバーがこのユーザーの接続を許可していません"
                                         "（ユーザーがないか、接続の設定にありません）。")},
    {.source = Failure::Source::Server,
     .sqlstate = "3D000",
     .words = QT_TRANSLATE_NOOP("Texts", "指定したデータベースがサーバーにありません。")},
    {.source = Failure::Source::Server,
     .sqlstate = "42501",
     .words =
         QT_TRANSLATE_NOOP("Texts", "このユーザーには、データベースかテーブルを作成する権限がありません。")},
    {.source = Failure::Source::Server,
     .sqlstate = "57P03",
     .words = QT_TRANSLATE_NOOP("Texts", "サーバーが起動中か停止中のため、接続できません。")},
    {.source = Failure::Source::Server,
     .sqlstate = "53300",
     .words = QT_TRANSLATE_NOOP("Texts", "サーバーへの接続数が上限に達しています。")},
    // A lock wait that ran out: another session holds what the create needs.
    {.source = Failure::Source::Server,
     .sqlstate = "55P03",
     .words = QT_TRANSLATE_NOOP("Texts", "ほかのプログラムがこのデータベースを変更中のため、"
                                         "その処理が終わるのを待ちきれませんでした。")},
    // The server's own bound on a statement.
    {.source = Failure::Source::Server,
     .sqlstate = "57014",
     .words = QT_TRANSLATE_NOOP("Texts", "サーバーの処理が時間内に終わりませんでした。")},
    // Ours (the engine's, as libpq has none), for what neither gives a code
    // of its own: a server that gave no answer in time,
    {.source = Failure::Source::Server,
     .sqlstate = OwnSqlstate::NoAnswerInTime,
     .words = QT_TRANSLATE_NOOP("Texts", "サーバーが時間内に応答しませんでした。")},
    // a certificate that did not pass the check the string asked for,
    {.source = Failure::Source::Server,
     .sqlstate = OwnSqlstate::CertificateUnverified,
     .words = QT_TRANSLATE_NOOP("Texts", "サーバーの証明書を確認できないため、接続しませんでした。\n"
                                         "サーバーの証明書、sslrootcert で指定したルート証明書の"
                                         "ファイル、ホスト名が正しいか確かめてください。")},
    // servers that let the user in, none of which is what target_session_attrs
    // asks for (libpq says which it found),
    {.source = Failure::Source::Server,
     .sqlstate = OwnSqlstate::NoHostMeetsSessionAttrs,
     .words = QT_TRANSLATE_NOOP("Texts", "サーバーは接続を受け付けましたが、接続文字列の "
                                         "target_session_attrs の条件に合うサーバーがありませんでした。")},
    // what the server would refuse, found before the first statement,
    {.source = Failure::Source::Server,
     .sqlstate = OwnSqlstate::OnStandby,
     .words =
         QT_TRANSLATE_NOOP("Texts", "接続先のサーバーはスタンバイ（読み取り専用）のため、作成できません。\n"
                                    "複数のホストを指定しているなら、接続文字列に "
                                    "target_session_attrs=read-write を加えてください。"
                                    "書き込めるサーバーに接続します。")},
    {.source = Failure::Source::Server,
     .sqlstate = OwnSqlstate::NotUtf8,
     .words =
         QT_TRANSLATE_NOOP("Texts", "データベースの文字コードが UTF8 ではありません。"
                                    "予定表のデータベースは UTF8 でなければなりません。\n"
                                    "CREATE DATABASE 名前 TEMPLATE template0 ENCODING 'UTF8'; で作った"
                                    "データベースを指定するか、まだないデータベースの名前を指定してください"
                                    "（UTF8 で作成します）。")},
    {.source = Failure::Source::Server,
     .sqlstate = OwnSqlstate::CannotCreateInSchema,
     .words = QT_TRANSLATE_NOOP("Texts", "このユーザーには、データベースのスキーマにテーブルを作成する権限が"
                                         "ありません（PostgreSQL 15 からは、public に作成できるのは"
                                         "データベースの所有者だけです）。\n"
                                         "データベースの所有者に GRANT CREATE ON SCHEMA public TO ユーザー; "
                                         "を実行してもらうか、ユーザーが所有するスキーマを作り、"
                                         "search_path の先頭にしてください。")},
    {.source = Failure::Source::Server,
     .sqlstate = OwnSqlstate::RoleSearchPathOverrides,
     .words = QT_TRANSLATE_NOOP("Texts",
                                "ロールの search_path の設定（ALTER ROLE … SET search_path）が、"
                                "データベースの設定（ALTER DATABASE … SET search_path）より"
                                "優先されています。\n"
                                "ALTER ROLE ユーザー IN DATABASE データベース SET search_path = "
                                "スキーマ; でこのデータベースでのロールの設定を直すか、"
                                "ALTER ROLE ユーザー RESET search_path; でロールの設定を外してください。")},
    // and what a connection pooler in front of the server cannot do: reach a
    // database made just now, take the connection string's options.
    {.source = Failure::Source::Server,
     .sqlstate = OwnSqlstate::PoolerCannotReachNew,
     .words =
         QT_TRANSLATE_NOOP("Texts", "接続プーラーを通した接続では、新しいデータベースを作成できません"
                                    "（プーラーは、作ったばかりのデータベースにしばらく接続しません）。\n"
                                    "データベースをサーバーで先に作成してから「作成」するか、"
                                    "プーラーを通さずにサーバーへ直接接続してください。")},
    {.source = Failure::Source::Server,
     .sqlstate = OwnSqlstate::OptionsRefusedByPooler,
     .words =
         QT_TRANSLATE_NOOP("Texts", "接続先が接続文字列の options を受け付けませんでした。"
                                    "接続プーラー（pgbouncer など）は options を受け付けません。\n"
                                    "options を外すか、プーラーを通さずにサーバーへ直接接続してください。"
                                    "ロールを指定するなら、そのロールで接続してください。")},
    // Any other of the connection class, after our own codes in it.
    {.source = Failure::Source::Server,
     .sqlstate = "08",
     .words = QT_TRANSLATE_NOOP("Texts", "サーバーに接続できません。サーバーが動いていないか、"
                                         "ホスト名かポート番号が違います。")},
    // Our files layer's own refusals, which the system would have allowed.
    {.source = Failure::Source::Files,
     .code = int(Failure::Refusal::NotRegular),
     .words = QT_TRANSLATE_NOOP("Texts", "通常のファイルではありません（名前付きパイプやデバイスなど）。"),
     .settingsFile = QT_TRANSLATE_NOOP(
         "frmConfig",
         "env.ini が通常のファイルではありません（名前付きパイプやデバイスなど）。開かずにおきました。\n"
         "env.ini という名前のものを削除するか、通常のファイルに置き換えてください。"),
     .connectionFolder =
         QT_TRANSLATE_NOOP("Texts", "フォルダーではありません（名前付きパイプやデバイスなど）。")},
    {.source = Failure::Source::Files,
     .code = int(Failure::Refusal::TooLarge),
     .words = QT_TRANSLATE_NOOP("Texts", "ファイルが大きすぎます。"),
     .settingsFile = QT_TRANSLATE_NOOP(
         "frmConfig",
         "env.ini が大きすぎます（%1 KB を超えています）。この画面が保存する env.ini は数 KB です。\n"
         "別のファイルが置かれていないか確かめ、正しい env.ini に置き換えるか削除してください。"),
     .connectionFile = QT_TRANSLATE_NOOP("Texts", "大きすぎます（%1 KB を超えています）。")},
    {.source = Failure::Source::Files,
     .code = int(Failure::Refusal::UntrustedLink),
     .words = QT_TRANSLATE_NOOP("Texts", "ほかのユーザーが作ったシンボリックリンクです。"),
     .settingsFile = QT_TRANSLATE_NOOP(
         "frmConfig", "env.ini はほかのユーザーが作ったシンボリックリンクなので、たどりませんでした。"
                      "リンクを削除してから、もう一度お試しください。")},
    {.source = Failure::Source::Files,
     .code = int(Failure::Refusal::ReadOnly),
     .words = QT_TRANSLATE_NOOP("Texts", "ファイルは読み取り専用です。")},
};

bool matches(const Kind &kind, const Failure &failure)
{
    if (kind.source != failure.source())
        return false;
    switch (failure.source()) {
    case Failure::Source::Server: {
        const QByteArray state = failure.sqlstate();
        return qstrlen(kind.sqlstate) == 2 ? state.startsWith(kind.sqlstate) : state == kind.sqlstate;
    }
    case Failure::Source::Sqlite:
        return kind.code == (failure.code() & 0xFF);
    case Failure::Source::System:
    case Failure::Source::Files:
        return kind.code == failure.code();
    case Failure::Source::Words:
    case Failure::Source::Icu:
        break;
    }
    return false;
}

// The kind of the failure, or nullptr for a code of no kind known here,
// whose words are then shown as they stand.
const Kind *kindOf(const Failure &failure)
{
    for (const Kind &kind : kinds)
        if (matches(kind, failure))
            return &kind;
    return nullptr;
}

} // namespace

QString withSystemText(const QString &lead, const QString &systemText)
{
    if (systemText.isEmpty())
        return lead;
    return lead + QStringLiteral(" (") + systemText + QLatin1Char(')');
}

QString systemFailure(const Failure &failure)
{
    // Our own code for a server that answered and then broke off, or refused
    // in a way libpq could not read: the words are all there is, so they
    // come first, and no cause is guessed.
    if (failure.source() == Failure::Source::Server && failure.sqlstate() == OwnSqlstate::BrokeOff)
        return failure.detail() + u'\n' +
               Tr::tr("（サーバーは応答しましたが、接続できなかった原因はこのプログラムには分かりません。"
                      "上はサーバーか libpq のメッセージのままです。）");
    const Kind *kind = kindOf(failure);
    return kind ? withSystemText(Tr::tr(kind->words), failure.detail()) : failure.detail();
}

QString connectionFailure(const Failure &failure)
{
    // At the login, no right is asked for but the settings of the first
    // message and the database's own: a role or a parameter in options, or
    // the right to connect to that database.
    if (failure.source() == Failure::Source::Server && failure.sqlstate() == "42501")
        return withSystemText(
            Tr::tr("サーバーが、このユーザーに接続の設定を許可していません"
                   "（options で指定したロールやパラメーター、データベースへの接続の権限など）。"),
            failure.detail());
    return systemFailure(failure);
}

QString settingsFileFailure(const Failure &failure)
{
    // The one converter there is, for the settings file's code page.
    if (failure.source() == Failure::Source::Icu)
        return QCoreApplication::translate("frmConfig", "文字コードの変換表（ICU の %1）が使えません。(%2)")
            .arg(QLatin1String(CodePageText::ConverterName), failure.detail());
    const Kind *kind = kindOf(failure);
    if (!kind || !kind->settingsFile)
        return systemFailure(failure);
    const QString words = QCoreApplication::translate("frmConfig", kind->settingsFile);
    return failure.is(Failure::Refusal::TooLarge) ? words.arg(EnvFile::MaxFileBytes / 1024) : words;
}

QString connectionFileFailure(const Failure &failure, bool folder, qint64 bound)
{
    const Kind *kind = kindOf(failure);
    const char *words = !kind                                        ? nullptr
                        : folder && kind->connectionFolder           ? kind->connectionFolder
                        : kind->connectionFile                       ? kind->connectionFile
                        : failure.source() == Failure::Source::Files ? kind->words
                                                                     : nullptr;
    if (!words)
        return systemFailure(failure);
    return failure.is(Failure::Refusal::TooLarge) ? Tr::tr(words).arg(bound / 1024) : Tr::tr(words);
}

} // namespace Texts
