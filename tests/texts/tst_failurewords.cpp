// Each kind of failure in its words, by a representative code, wherever it
// is shown: in general, about env.ini, about a file the connection names.

#include "files/Failure.h"
#include "texts/FailureWords.h"

#include <QTest>
#include <cerrno>
#include <optional>
#include <sqlite3.h>

using MaybeFailure = std::optional<Failure>;
Q_DECLARE_METATYPE(MaybeFailure)

namespace {

enum class About { Anything, SettingsFile, ConnectionFile, ConnectionFolder };

QString said(const Failure &failure, About about)
{
    switch (about) {
    case About::Anything:
        return Texts::systemFailure(failure);
    case About::SettingsFile:
        return Texts::settingsFileFailure(failure);
    case About::ConnectionFile:
        return Texts::connectionFileFailure(failure, false, 1024 * 1024);
    case About::ConnectionFolder:
        return Texts::connectionFileFailure(failure, true, 1024 * 1024);
    }
    return QString();
}

} // namespace

Q_DECLARE_METATYPE(About)

class FailureWordsTest : public QObject
{
    Q_OBJECT

private slots:
    void eachKind_data()
    {
        QTest::addColumn<MaybeFailure>("failure");
        QTest::addColumn<About>("about");
        QTest::addColumn<QString>("shown");
        const auto system = [](int code) { return MaybeFailure(Failure::system(code)); };
        const QString noSpace = qt_error_string(ENOSPC);

        QTest::newRow("system, by errno")
            << system(ENOSPC) << About::Anything
            << QStringLiteral("ディスクの空き容量が足りません。 (%1)").arg(noSpace);
        QTest::newRow("SQLite, by the primary code")
            << MaybeFailure(Failure::sqlite(SQLITE_BUSY_SNAPSHOT, QStringLiteral("database is locked")))
            << About::Anything << QStringLiteral("ほかのプログラムが使用中です。 (database is locked)");
        QTest::newRow("server, by its SQLSTATE")
            << MaybeFailure(Failure::server("3D000", QStringLiteral("database \"x\" does not exist")))
            << About::Anything
            << QStringLiteral("指定したデータベースがサーバーにありません。 (database \"x\" does not exist)");
        // Ours are in the connection class, and come before the class.
        QTest::newRow("our own SQLSTATE")
            << MaybeFailure(Failure::server(OwnSqlstate::NoAnswerInTime, QStringLiteral("timeout")))
            << About::Anything << QStringLiteral("サーバーが時間内に応答しませんでした。 (timeout)");
        QTest::newRow("the connection class")
            << MaybeFailure(Failure::server("08006", QStringLiteral("gone"))) << About::Anything
            << QStringLiteral("サーバーに接続できません。サーバーが動いていないか、"
                              "ホスト名かポート番号が違います。 (gone)");
        QTest::newRow("a code of no kind: the words alone")
            << MaybeFailure(Failure::server("XX000", QStringLiteral("internal error"))) << About::Anything
            << QStringLiteral("internal error");
        // The files layer's refusals have no words of the system's: they
        // were shown as nothing at all.
        QTest::newRow("files layer, in general")
            << MaybeFailure(Failure::refused(Failure::Refusal::NotRegular)) << About::Anything
            << QStringLiteral("通常のファイルではありません（名前付きパイプやデバイスなど）。");
        QTest::newRow("files layer, a link")
            << MaybeFailure(Failure::refused(Failure::Refusal::UntrustedLink)) << About::Anything
            << QStringLiteral("ほかのユーザーが作ったシンボリックリンクです。");

        QTest::newRow("env.ini, its own words")
            << MaybeFailure(Failure::refused(Failure::Refusal::TooLarge)) << About::SettingsFile
            << QStringLiteral(
                   "env.ini が大きすぎます（4096 KB を超えています）。この画面が保存する env.ini は"
                   "数 KB です。\n別のファイルが置かれていないか確かめ、正しい env.ini に置き換えるか"
                   "削除してください。");
        QTest::newRow("env.ini, read-only")
            << MaybeFailure(Failure::refused(Failure::Refusal::ReadOnly)) << About::SettingsFile
            << QStringLiteral("ファイルは読み取り専用です。");
        QTest::newRow("env.ini, the general words")
            << system(ENOSPC) << About::SettingsFile
            << QStringLiteral("ディスクの空き容量が足りません。 (%1)").arg(noSpace);
        QTest::newRow("env.ini, no converter")
            << MaybeFailure(Failure::icu(2, QStringLiteral("U_FILE_ACCESS_ERROR"))) << About::SettingsFile
            << QStringLiteral("文字コードの変換表（ICU の windows-31j）が使えません。(U_FILE_ACCESS_ERROR)");

        QTest::newRow("connection file, a folder")
            << system(EISDIR) << About::ConnectionFile << QStringLiteral("ファイルではなくフォルダーです。");
        QTest::newRow("connection file, too large")
            << MaybeFailure(Failure::refused(Failure::Refusal::TooLarge)) << About::ConnectionFile
            << QStringLiteral("大きすぎます（1024 KB を超えています）。");
        QTest::newRow("connection folder, no folder")
            << MaybeFailure(Failure::refused(Failure::Refusal::NotRegular)) << About::ConnectionFolder
            << QStringLiteral("フォルダーではありません（名前付きパイプやデバイスなど）。");
        QTest::newRow("connection file, the general words")
            << system(EACCES) << About::ConnectionFile
            << QStringLiteral("アクセスが許可されていません。 (%1)").arg(qt_error_string(EACCES));
    }

    void eachKind()
    {
        QFETCH(MaybeFailure, failure);
        QFETCH(About, about);
        QFETCH(QString, shown);
        QCOMPARE(said(*failure, about), shown);
    }
};

QTEST_GUILESS_MAIN(FailureWordsTest)
#include "tst_failurewords.moc"
