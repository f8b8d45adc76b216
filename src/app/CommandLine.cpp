#include "app/CommandLine.h"

#include "files/FileName.h"

#include <QByteArrayView>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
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
    // Gives this plain struct a static tr() with the context CommandLine, without making it a
    // QObject.
    Q_DECLARE_TR_FUNCTIONS(CommandLine)
};

// Adds no line break, so callers end their own messages; the text goes out in the locale's
// encoding.
void print(std::FILE *stream, const QString &message)
{
    std::fputs(message.toLocal8Bit().constData(), stream);
}

// The option as the user typed it, dashes and all ("-platform" is Qt's own
// single-dash spelling, not "--platform"), without a value after "=".
QString asTyped(const QStringList &arguments, const QString &name)
{
    for (const QString &argument : arguments.mid(1)) {
        if (argument == QLatin1String("--"))
            break;
        const QString option = argument.section(QLatin1Char('='), 0, 0);
        qsizetype dashes = 0;
        while (dashes < option.size() && option[dashes] == QLatin1Char('-'))
            ++dashes;
        if (dashes > 0 && option.mid(dashes) == name)
            return option;
    }
    return QStringLiteral("--") + name;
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
    const QCommandLineOption checkContrast(QStringLiteral("check-contrast"));
    const QCommandLineOption exportColours(QStringLiteral("export-colours"), QString(),
                                           QStringLiteral("file"));
    const QCommandLineOption importColours(QStringLiteral("import-colours"), QString(),
                                           QStringLiteral("file"));
    parser.addOptions({folder, help, version, copyDatabase, checkContrast, exportColours, importColours});

    const QString program = QStringLiteral("dravolin-config");
    const QString hint = Text::tr("使えるオプションは「%1 --help」で表示できます。\n").arg(program);
    Request request;
    auto refuse = [&](const QString &problem) {
        print(stderr, program + QStringLiteral(": ") + problem + QLatin1Char('\n') + hint);
        request.exitNow = ExitUsage;
        return request;
    };

    // Every argument is a name the program would keep as text: a folder, a
    // file, a connection string. One whose bytes are not UTF-8 would reach
    // the system as other bytes, a folder of another name.
    for (int i = 1; i < argc; ++i)
        if (!FileName::isText(argv[i]))
            return refuse(Text::tr("引数「%1」に UTF-8 として読めないバイトがあります。名前が UTF-8 "
                                   "でないフォルダーやファイルは扱えません。UTF-8 の名前に変えてから"
                                   "指定してください。")
                              .arg(FileName::shown(argv[i])));

    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return refuse(
                Text::tr("オプション「%1」はありません。").arg(asTyped(arguments, unknown.first())));
        // The only other failure is an option without its value: the last
        // argument, since any argument after it would be taken as the value.
        if (const QString last = arguments.last(); last.endsWith(QLatin1String("-colours")))
            return refuse(Text::tr("オプション「%1」の後に配色のファイルを指定してください。").arg(last));
        return refuse(Text::tr("オプション「--folder」の後にフォルダーを指定してください。"));
    }
    const bool helpOrVersion = parser.isSet(help) || parser.isSet(version);
    const QStringList positional = parser.positionalArguments();
    // One command at a time.
    const int commands = int(parser.isSet(copyDatabase)) + int(parser.isSet(checkContrast)) +
                         int(parser.isSet(exportColours)) + int(parser.isSet(importColours));
    if (commands > 1 && !helpOrVersion)
        return refuse(Text::tr("「--copy-database」「--check-contrast」「--export-colours」"
                               "「--import-colours」は、一度に一つだけ指定できます。"));
    if (parser.isSet(copyDatabase) && !helpOrVersion) {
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
                "        %1 [--folder フォルダー] --check-contrast\n"
                "        %1 [--folder フォルダー] --export-colours ファイル\n"
                "        %1 [--folder フォルダー] --import-colours ファイル\n"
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
                "  --check-contrast     env.ini の文字と線が背景に対して読みやすいか、\n"
                "                       コントラスト比の表を表示します。すべて目安を満たせば\n"
                "                       終了コード 0、満たさない組があれば 1 です。\n"
                "  --export-colours ファイル\n"
                "                       env.ini の配色（14 の色と太字・3D）を配色のファイルに\n"
                "                       書き出します。\n"
                "  --import-colours ファイル\n"
                "                       配色のファイルの配色を env.ini に読み込みます。\n"
                "                       ほかの設定は変えません。画面は使いません。\n"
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
    if (parser.isSet(checkContrast)) {
        request.colours = Request::Colours::CheckContrast;
    } else if (parser.isSet(exportColours) || parser.isSet(importColours)) {
        const bool exporting = parser.isSet(exportColours);
        request.colours = exporting ? Request::Colours::Export : Request::Colours::Import;
        request.coloursFile = parser.value(exporting ? exportColours : importColours);
        if (request.coloursFile.isEmpty())
            return refuse(Text::tr("オプション「%1」の後に配色のファイルを指定してください。")
                              .arg(exporting ? QStringLiteral("--export-colours")
                                             : QStringLiteral("--import-colours")));
    }
    if (parser.isSet(folder)) {
        const QString value = parser.value(folder);
        if (value.trimmed().isEmpty())
            return refuse(Text::tr("オプション「--folder」の後にフォルダーを指定してください。"));
        // Made absolute, not cleaned: ".." is the system's to resolve, after
        // a link as well, as it does for every file opened in the folder.
        request.folder = QDir::current().absoluteFilePath(value);
    }
    return request;
}

namespace {

constexpr int ExitNoDisplay = 1;
QtMessageHandler previousHandler = nullptr;

// The platforms Qt can open here: the keys of the platform plugins in the
// folders Qt looks in, read from the plugins' metadata without loading them.
QStringList installedPlatforms()
{
    QStringList folders;
    for (const QString &folder : qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts))
        folders << folder + QStringLiteral("/platforms");
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    if (const QString own = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !own.isEmpty())
        folders << own;
    QStringList keys;
    for (const QString &folder : folders) {
        for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files)) {
            const QJsonObject metaData = QPluginLoader(file.filePath()).metaData();
            for (const QJsonValue key :
                 metaData.value(QLatin1String("MetaData")).toObject().value(QLatin1String("Keys")).toArray())
                if (!keys.contains(key.toString(), Qt::CaseInsensitive))
                    keys << key.toString();
        }
    }
    keys.sort(Qt::CaseInsensitive);
    return keys;
}

// The platform QT_QPA_PLATFORM names when Qt has
// none of that name (nor of any other the setting offers, "a;b"); empty
// when one is there or none was named, and it is the display that failed.
QString missingPlatform(const QStringList &installed)
{
    // The command line cannot name one: Qt's -platform is refused as an
    // option the program does not have.
    const QString named = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (named.isEmpty())
        return QString();
    const QStringList offered = named.split(u';', Qt::SkipEmptyParts);
    for (const QString &platform : offered)
        // What follows a colon are the platform's own options.
        if (installed.contains(platform.section(u':', 0, 0), Qt::CaseInsensitive))
            return QString();
    return offered.isEmpty() ? named : offered.constFirst().section(u':', 0, 0);
}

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
    const QStringList installed = installedPlatforms();
    if (const QString missing = missingPlatform(installed); !missing.isEmpty()) {
        const QString setting = Text::tr("環境変数 QT_QPA_PLATFORM");
        print(stderr,
              QStringLiteral("dravolin-config: ") +
                  Text::tr("Qt のプラットフォーム「%1」はありません（%2 の値）。%2 をやめて起動し直すか、"
                           "使えるもの（%3）のどれかにしてください。")
                      .arg(missing, setting, installed.join(QStringLiteral("、"))) +
                  QLatin1Char('\n'));
        std::fflush(stderr);
        std::_Exit(ExitNoDisplay);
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

// Call once before displayReached(): a second call would save noDisplayHandler as its own
// predecessor, and forwarding would recurse without end.
void watchForNoDisplay()
{
    previousHandler = qInstallMessageHandler(noDisplayHandler);
}

void displayReached()
{
    // From here on a fatal message no longer counts as a missing display.
    qInstallMessageHandler(previousHandler);
}

} // namespace CommandLine
