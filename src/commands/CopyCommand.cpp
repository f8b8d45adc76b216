#include "commands/CopyCommand.h"

#include "database/ScheduleCopy.h"
#include "database/engine/ConnectionString.h"
#include "texts/FailureWords.h"
#include "texts/ServerWords.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <csignal>
#include <cstdio>

namespace CopyCommand {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(CopyCommand)
};

void print(std::FILE *stream, const QString &message)
{
    std::fputs((message + u'\n').toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// A line now and then, never more than two a second: a terminal that
// scrolls by says nothing.
constexpr qint64 ProgressIntervalMs = 500;

QString unchanged()
{
    return Text::tr("サーバーのデータベースは変更していません。");
}

QString serverFailure(const ScheduleDatabase::Result &server)
{
    switch (server.failure) {
    case Jet::Failure::PasswordInText:
        return Text::tr("接続文字列にパスワードが含まれています。パスワードは ~/.pgpass か"
                        "サービスファイルに書いてください。サーバーには接続していません。");
    case Jet::Failure::NoDatabaseName:
        return Text::tr("接続文字列にデータベース名がありません。\n"
                        "postgresql://ユーザ名@ホスト名/データベース名 のように、"
                        "コピー先のデータベースの名前も指定してください。");
    case Jet::Failure::Cancelled:
        return Text::tr("サーバーがパスワードを求めましたが、~/.pgpass にもサービスファイルにも"
                        "見つかりません。どちらかに書いてから、もう一度実行してください。\n") +
               unchanged();
    case Jet::Failure::AlreadyExists:
        if (!server.tables.isEmpty())
            return Texts::tablesExist(server.database, server.tables) + Texts::tablesMarked(server.mark) +
                   Text::tr("\nコピーできるのは、予定表のテーブルがまだないデータベースだけです。");
        if (!server.objects.isEmpty())
            return Texts::objectsInTheWay(server.database, server.objects);
        return Texts::databaseAppeared(server.database);
    case Jet::Failure::ForeignSchema:
        return Texts::schemaNotOurs(server.database, server.schema, server.owner);
    case Jet::Failure::TooLongForServer:
        return Texts::settingTooLong(server.description());
    case Jet::Failure::NameTooLong:
        return Texts::nameTooLong(server.description(), server.database);
    default:
        return Text::tr("サーバーのデータベースにコピーできませんでした。\n%1\n")
                   .arg(server.failure == Jet::Failure::CannotConnect
                            ? Texts::connectionFailure(server.cause.value_or(Failure::words(QString())))
                            : Texts::systemFailure(server.cause.value_or(Failure::words(QString())))) +
               (server.remains.isEmpty()
                    ? unchanged()
                    : Texts::databaseRemains(
                          server.remains,
                          Text::tr("同じコマンドをもう一度実行すると、このデータベースにコピーします。")));
    }
}

// Ctrl+C and SIGTERM during the copy stop it the way it stops on any
// failure: the server is told to cancel, the transaction rolls back, and a
// database made for the copy is dropped again; then the command says so
// and ends. The handler only cancels the attempt (an atomic flag and a byte
// written to a pipe), which is safe in a signal handler.
class StopOnSignals
{
public:
    explicit StopOnSignals(Jet::ServerAttempt &attempt)
    {
        s_attempt = &attempt;
        struct sigaction action = {};
        action.sa_handler = &StopOnSignals::handle;
        sigemptyset(&action.sa_mask);
        for (int i = 0; i < 2; ++i)
            sigaction(Signals[i], &action, &m_previous[i]);
    }
    ~StopOnSignals()
    {
        for (int i = 0; i < 2; ++i)
            sigaction(Signals[i], &m_previous[i], nullptr);
        s_attempt = nullptr;
    }
    StopOnSignals(const StopOnSignals &) = delete;
    StopOnSignals &operator=(const StopOnSignals &) = delete;

    /// The signal that stopped the copy, or 0.
    static int received() { return s_received.load(); }

private:
    static void handle(int signal)
    {
        s_received.store(signal);
        if (Jet::ServerAttempt *attempt = s_attempt)
            attempt->cancel();
    }
    static constexpr int Signals[2] = {SIGINT, SIGTERM};
    static inline std::atomic<Jet::ServerAttempt *> s_attempt{nullptr};
    static inline std::atomic<int> s_received{0};
    struct sigaction m_previous[2] = {};
};

QString interrupted(const ScheduleCopy::Result &result)
{
    const QString stopped = Text::tr("コピーを中断しました。サーバーでの処理を取り消して元に戻し、"
                                     "このコピーで作ったデータベースがあれば削除しました。");
    if (result.server.remains.isEmpty())
        return stopped + u'\n' + unchanged();
    return Text::tr("コピーを中断しました。サーバーでの処理は取り消しましたが、"
                    "このコピーで作ったデータベースを削除できませんでした。\n") +
           Texts::databaseRemains(
               result.server.remains,
               Text::tr("同じコマンドをもう一度実行すると、このデータベースにコピーします。"));
}

QString failure(const QString &file, const QString &connection, const ScheduleCopy::Result &result)
{
    switch (result.outcome) {
    case ScheduleCopy::Outcome::Copied:
        break;
    case ScheduleCopy::Outcome::Unreadable:
        return Text::tr("予定表のファイル「%1」を読めません。\n%2\n")
                   .arg(file, Texts::systemFailure(*result.cause)) +
               unchanged();
    case ScheduleCopy::Outcome::NotSchedule:
        return Text::tr("「%1」は予定表のデータベースではありません（%2）。\n"
                        "「作成」で作ったファイルを指定してください。")
            .arg(file, result.cause->detail());
    case ScheduleCopy::Outcome::BrokenRow:
        return Text::tr("ファイルのテーブル %1 の行（%2）が、サーバーの規則 %3 に反します"
                        "（%4、SQLSTATE %5）。\n"
                        "ファイルのこの行を直してから、もう一度実行してください。")
                   .arg(result.table, result.key, result.rule, result.cause->detail(),
                        QString::fromLatin1(result.cause->sqlstate())) +
               u'\n' + unchanged();
    case ScheduleCopy::Outcome::NotServer:
        return Text::tr("「%1」はサーバーの接続文字列ではありません。\n"
                        "postgresql://ユーザ名@ホスト名/データベース名 のように指定してください。")
            .arg(connection);
    case ScheduleCopy::Outcome::Server:
        return serverFailure(result.server);
    case ScheduleCopy::Outcome::Interrupted:
        return interrupted(result);
    case ScheduleCopy::Outcome::FileExists:
    case ScheduleCopy::Outcome::CannotWrite:
        break; // only the way back writes a file
    }
    return QString();
}

QString noFile()
{
    return Text::tr("ファイルは作成していません。");
}

// The way back, from the server into a new file.
QString failureBack(const QString &connection, const QString &file, const ScheduleCopy::Result &result)
{
    switch (result.outcome) {
    case ScheduleCopy::Outcome::Copied:
        break;
    case ScheduleCopy::Outcome::FileExists:
        return Text::tr("「%1」はすでにあります。コピー先には、まだないファイルの名前を指定してください。\n")
                   .arg(file) +
               noFile();
    case ScheduleCopy::Outcome::CannotWrite:
        return Text::tr("ファイル「%1」を作成できません。\n%2\n")
                   .arg(file, Texts::systemFailure(result.cause.value_or(Failure::words(QString())))) +
               Text::tr("フォルダーがあって書き込めることを確かめてください。");
    case ScheduleCopy::Outcome::NotSchedule:
        return Text::tr("サーバーのデータベースに、予定表のデータベースがありません（%1）。\n"
                        "「作成」か --copy-database で作ったデータベースを指定してください。")
                   .arg(result.cause->detail()) +
               u'\n' + noFile();
    case ScheduleCopy::Outcome::BrokenRow:
        return Text::tr("サーバーのテーブル %1 の行（%2）が、ファイルの規則に反します（%3）。\n"
                        "サーバーのこの行を直してから、もう一度実行してください。\n")
                   .arg(result.table, result.key, result.rule) +
               noFile();
    case ScheduleCopy::Outcome::NotServer:
        return Text::tr("「%1」はサーバーの接続文字列ではありません。\n"
                        "postgresql://ユーザ名@ホスト名/データベース名 のように指定してください。")
            .arg(connection);
    case ScheduleCopy::Outcome::Interrupted:
        return Text::tr("コピーを中断しました。") + noFile();
    case ScheduleCopy::Outcome::Unreadable:
    case ScheduleCopy::Outcome::Server:
        if (result.server.failure == Jet::Failure::AlreadyExists ||
            result.server.failure == Jet::Failure::None)
            break;
        return serverFailure(result.server)
            .replace(unchanged(), noFile())
            .replace(Text::tr("サーバーのデータベースにコピーできませんでした。"),
                     Text::tr("サーバーのデータベースをファイルにコピーできませんでした。"));
    }
    return QString();
}

} // namespace

int run(const QString &first, const QString &second)
{
    // A server first and a file second: the way back, into a new file.
    const bool back = ConnectionString::namesServer(first) && !ConnectionString::namesServer(second);
    const QString &file = back ? second : first;
    const QString &connection = back ? first : second;
    QElapsedTimer sinceLine;
    sinceLine.start();
    const auto progress = [&](qint64 copied, qint64 total) {
        if (sinceLine.elapsed() < ProgressIntervalMs || copied == total)
            return;
        sinceLine.restart();
        print(stderr, Text::tr("%1 / %2 行をコピーしました…").arg(copied).arg(total));
    };
    Jet::ServerAttempt attempt;
    ScheduleCopy::Result result;
    {
        const StopOnSignals stopping(attempt);
        result = back ? ScheduleCopy::copyToFile(connection, file, {}, progress, &attempt)
                      : ScheduleCopy::copy(file, connection, {}, progress, &attempt);
    }
    if (result.outcome != ScheduleCopy::Outcome::Copied) {
        print(stderr, QStringLiteral("dravolin-config: ") +
                          (back ? failureBack(connection, file, result) : failure(file, connection, result)));
        // As a shell tells a command a signal ended.
        return result.outcome == ScheduleCopy::Outcome::Interrupted && StopOnSignals::received()
                   ? 128 + StopOnSignals::received()
                   : 1;
    }
    print(
        stdout,
        back ? Text::tr("サーバーのデータベースの %1 行を「%2」にコピーしました。").arg(result.rows).arg(file)
             : Text::tr("「%1」の %2 行をサーバーのデータベースにコピーしました。")
                   .arg(file)
                   .arg(result.rows));
    return 0;
}

} // namespace CopyCommand
