#include "app/CommandLine.h"

#include <QByteArrayView>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

namespace CommandLine {

namespace {

// Exit codes besides the window's own: a command line that is not understood
// ends with 2, as command-line programs do.
constexpr int ExitUsage = 2;

// The texts of the command line, translated like the window's.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(CommandLine)
};

void print(std::FILE *stream, const QString &message)
{
    std::fputs(message.toLocal8Bit().constData(), stream);
}

} // namespace

Request parse(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption folder(QStringLiteral("folder"), QString(), QStringLiteral("folder"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption copyDatabase(QStringLiteral("copy-database"));
    parser.addOptions({folder, help, version, copyDatabase});

    const QString program = QStringLiteral("dravolin-config");
    const QString hint = Text::tr("使えるオプションは「%1 --help」で表示できます。\n").arg(program);
    Request request;
    auto refuse = [&](const QString &problem) {
        print(stderr, program + QStringLiteral(": ") + problem + QLatin1Char('\n') + hint);
        request.exitNow = ExitUsage;
        return request;
    };

    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return refuse(
                Text::tr("オプション「%1」はありません。")
                    .arg((unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) +
                         unknown.first()));
        // The only other failure is an option without its value.
        return refuse(Text::tr("オプション「--folder」の後にフォルダーを指定してください。"));
    }
    const QStringList positional = parser.positionalArguments();
    if (parser.isSet(copyDatabase) && !parser.isSet(help) && !parser.isSet(version)) {
        if (positional.size() != 2)
            return refuse(
                Text::tr("「--copy-database」の後に、予定表のファイルとサーバーの接続文字列を"
                         "指定してください（サーバーからファイルへは、接続文字列、ファイルの順）。"));
        request.copyDatabase = std::pair(positional[0], positional[1]);
        return request;
    }
    if (!positional.isEmpty())
        return refuse(Text::tr("引数「%1」は使えません。フォルダーは「--folder フォルダー」で指定します。")
                          .arg(positional.first()));

    if (parser.isSet(help)) {
        print(
            stdout,
            Text::tr(
                "使い方：%1 [--folder フォルダー]\n"
                "        %1 --copy-database ファイル 接続文字列\n"
                "        %1 --copy-database 接続文字列 ファイル\n"
                "Dravolin の設定ファイル env.ini の色とオプションを編集します。\n"
                "\n"
                "オプション：\n"
                "  --folder フォルダー  env.ini をこのフォルダーから読み込み、このフォルダーに保存します。\n"
                "                       指定しないときは、インストールしたプログラムなら自分の\n"
                "                       $XDG_CONFIG_HOME/dravolin（既定は ~/.config/dravolin）に\n"
                "                       保存し、それまでは管理者の既定の設定（/etc/xdg/dravolin）\n"
                "                       を読みます。管理者はその既定の設定を編集します。\n"
                "                       インストールしていないプログラムは、書き込めれば\n"
                "                       プログラムのフォルダーを使います。\n"
                "  --copy-database ファイル 接続文字列\n"
                "                       予定表のファイル（「作成」で作ったもの）の行をすべて、\n"
                "                       接続文字列のサーバーのデータベースにコピーします。\n"
                "                       テーブルはコピーの中で作ります。画面は使いません。\n"
                "  --copy-database 接続文字列 ファイル\n"
                "                       サーバーの予定表のデータベースを、新しいファイルに\n"
                "                       コピーします。すでにあるファイルには書きません。\n"
                "  -h, --help           この説明を表示して終了します。\n"
                "  -v, --version        バージョンを表示して終了します。\n")
                .arg(program));
        request.exitNow = 0;
        return request;
    }
    if (parser.isSet(version)) {
        print(stdout, program + QLatin1Char(' ') + QStringLiteral(DRAVOLIN_VERSION) + QLatin1Char('\n'));
        request.exitNow = 0;
        return request;
    }
    if (parser.isSet(folder)) {
        const QString value = parser.value(folder);
        if (value.trimmed().isEmpty())
            return refuse(Text::tr("オプション「--folder」の後にフォルダーを指定してください。"));
        request.folder = QDir::cleanPath(QDir::current().absoluteFilePath(value));
    }
    return request;
}

namespace {

constexpr int ExitNoDisplay = 1;
QtMessageHandler previousHandler = nullptr;

// Qt's platform plugin says in English that it could not connect, then stops
// the program with a fatal message: the words are only the plugin's, so the
// fatal message is the one sign, and nothing of the plugin's reaches the user.
void noDisplayHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        if (QByteArrayView(context.category ? context.category : "").startsWith("qt.qpa"))
            return;
        if (previousHandler)
            previousHandler(type, context, message);
        else
            print(stderr, qFormatLogMessage(type, context, message) + QLatin1Char('\n'));
        return;
    }
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    const QString x = qEnvironmentVariable("DISPLAY");
    const QString tried = !x.isEmpty() ? x : wayland;
    print(stderr,
          QStringLiteral("dravolin-config: ") +
              (tried.isEmpty() ? Text::tr("画面（ディスプレイ）がありません。DISPLAY が設定されていないため、"
                                          "ウィンドウを開けません。デスクトップの端末から起動してください。")
                               : Text::tr("ディスプレイ「%1」に接続できないため、ウィンドウを開けません。"
                                          "デスクトップが動いていて、DISPLAY が正しいか確かめてください。")
                                     .arg(tried)) +
              QLatin1Char('\n'));
    std::fflush(stderr);
    std::_Exit(ExitNoDisplay);
}

} // namespace

void watchForNoDisplay()
{
    previousHandler = qInstallMessageHandler(noDisplayHandler);
}

void displayReached()
{
    qInstallMessageHandler(previousHandler);
}

} // namespace CommandLine
