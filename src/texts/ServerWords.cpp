#include "texts/ServerWords.h"

#include "database/ScheduleDatabase.h"
#include "database/engine/SqlText.h"
#include "texts/FailureWords.h"

#include <QCoreApplication>

namespace Texts {

namespace {

// Our texts are translated in the context they have always had.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(Texts)
};

} // namespace

QString tablesMarked(const QString &mark)
{
    if (mark.isEmpty())
        return QString();
    if (mark == QLatin1String(ScheduleDatabase::ServerMark))
        return Tr::tr("\nこのデータベースには、予定表のデータベースがすでにあります。");
    return Tr::tr("\nこれらのテーブルは「%1」と記されていて、このプログラムの予定表のデータベース"
                  "（「%2」）とは版が違います。")
        .arg(mark, QLatin1String(ScheduleDatabase::ServerMark));
}

QString tablesExist(const QString &database, const QStringList &tables)
{
    return Tr::tr("指定したデータベース「%1」にはテーブル %2 がすでに存在します。\n"
                  "データベースは変更していません。")
        .arg(database, tables.join(Tr::tr("、")));
}

QString objectsInTheWay(const QString &database, const QStringList &objects)
{
    // The tables would rest on these: they are another user's, or not as
    // this program makes them.
    return Tr::tr("指定したデータベース「%1」には %2 がすでに存在しますが、"
                  "別のユーザーのものか、定義が異なるため使えません。\n"
                  "データベースは変更していません。管理者に確かめてください。")
        .arg(database, objects.join(Tr::tr("、")));
}

QString schemaNotOurs(const QString &database, const QString &schema, const QString &owner)
{
    // The role may be anyone's name; the search path setting is the one way
    // the user can choose the schema without an administrator.
    return Tr::tr("指定したデータベース「%1」で、テーブルを作成するスキーマ「%2」はロール %3 のものです。"
                  "そこに作成すると、ロール %3 "
                  "がテーブルを削除したり置き換えたりできるため、作成しませんでした。\n"
                  "データベースは変更していません。\n"
                  "ロール %3 か管理者にスキーマ「%2」の所有者をこのユーザーに変えてもらうか、"
                  "接続文字列に %4（URI では %5）を加えて public に作成してください。")
        .arg(database, schema, owner, QStringLiteral("options=-csearch_path=public"),
             QStringLiteral("?options=-csearch_path%3Dpublic"));
}

QString databaseAppeared(const QString &database)
{
    return Tr::tr("指定したデータベース「%1」はすでに存在します。ほかのプログラムが同時に作成しました。\n"
                  "データベースは変更していません。")
        .arg(database);
}

QString databaseRemains(const QString &database, const QString &again)
{
    return Tr::tr("この作成で作ったデータベース「%1」は削除できなかったため、空のまま残っています。\n"
                  "%2不要なら、DROP DATABASE %3; で削除してください。")
        .arg(database, again, Jet::SqlText::quoted(database));
}

QString settingTooLong(const QString &keyword)
{
    return Tr::tr("接続文字列の %1 が長すぎるため、サーバーに接続しませんでした。"
                  "サーバーが接続の最初に受け取る設定は、合わせて %2 バイトまでです。\n"
                  "%1 を短くしてください。\n\n"
                  "データベースは作成していません。")
        .arg(keyword)
        .arg(ConnectionString::MaxStartupBytes);
}

QString connectionFileRefused(const ScheduleDatabase::RefusedFile &refused)
{
    const QString &keyword = refused.keyword;
    const bool inFolder = refused.inFolder;
    QString kind;
    if (keyword == u"service")
        kind = Tr::tr("サービスファイル");
    else if (keyword == u"sslrootcert")
        kind = Tr::tr("ルート証明書のファイル");
    else if (keyword == u"sslcrl")
        kind = Tr::tr("証明書失効リストのファイル");
    else if (keyword == u"sslcrldir")
        kind = inFolder ? Tr::tr("証明書失効リストのフォルダーにあるファイル")
                        : Tr::tr("証明書失効リストのフォルダー");
    else if (keyword == u"sslcert")
        kind = Tr::tr("クライアント証明書のファイル");
    else if (keyword == u"sslkey")
        kind = Tr::tr("クライアント証明書の秘密鍵のファイル");
    else if (keyword == u"passfile")
        kind = Tr::tr("パスワードファイル");
    else
        kind = keyword;

    const qint64 bound = keyword == u"service" ? ConnectionString::MaxServiceFileBytes
                         : keyword == u"sslcrl" || keyword == u"sslcrldir"
                             ? ConnectionString::MaxRevocationListBytes
                             : ConnectionString::MaxSmallFileBytes;
    const QString why = connectionFileFailure(refused.failure, keyword == u"sslcrldir" && !inFolder, bound);

    QString instead;
    if (keyword == u"service")
        instead = Tr::tr("このファイルを通常のサービスファイルに置き換えるか、"
                         "環境変数 PGSERVICEFILE で別のファイルを指定してください。");
    else if (refused.from == ConnectionString::From::Environment)
        instead = Tr::tr("このファイルを置き換えるか、環境変数 %1 で別のファイルを指定してください。")
                      .arg(refused.variable);
    else if (refused.from == ConnectionString::From::Service)
        instead = Tr::tr("このファイルを置き換えるか、サービス「%1」の %2 で別のファイルを指定してください。")
                      .arg(refused.service, keyword);
    else if (refused.from == ConnectionString::From::Default)
        instead = Tr::tr("ここは、指定がないときに libpq が読む場所です。このファイルを置き換えるか、"
                         "接続文字列の %1 で別のファイルを指定してください。")
                      .arg(keyword);
    else
        instead = Tr::tr("このファイルを置き換えるか、接続文字列の %1 で別のファイルを指定してください。")
                      .arg(keyword);
    return Tr::tr("%1「%2」を読みませんでした。%3\n%4\n\nデータベースは作成していません。")
        .arg(kind, refused.file, why, instead);
}

QString nameTooLong(const QString &keyword, const QString &name)
{
    const qsizetype bytes = name.toUtf8().size();
    const QString lead =
        keyword == u"user"
            ? Tr::tr(
                  "ユーザー名「%1」は %2 バイトあり、サーバーが受け取る名前の上限 %3 バイトを超えています。"
                  "サーバーは先頭の %3 バイトだけを読み、別のユーザーとして接続するおそれがあるため、"
                  "接続しませんでした。")
            : Tr::tr("データベース名「%1」は %2 バイトあり、サーバーが受け取る名前の上限 %3 "
                     "バイトを超えています。"
                     "サーバーは先頭の %3 バイトだけを読み、別のデータベースに接続するおそれがあるため、"
                     "接続しませんでした。");
    return lead.arg(name).arg(bytes).arg(ConnectionString::MaxNameBytes) +
           Tr::tr("\n%1 バイト以内の名前にしてください（UTF-8 では、日本語は 1 文字 3 バイトです）。\n\n"
                  "データベースは作成していません。")
               .arg(ConnectionString::MaxNameBytes);
}

QString passwordFileIgnored(const QString &file)
{
    return Tr::tr("パスワードファイル「%1」は、ほかのユーザーも読み書きできる設定のため使われませんでした。\n"
                  "使うには、chmod 600 %1 で自分だけが読み書きできるようにしてください（0600 以下）。")
        .arg(file);
}

} // namespace Texts
