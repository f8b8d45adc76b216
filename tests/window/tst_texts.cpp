// The sentences the window makes of what the core reports: failures by
// their codes, a failed hand-off and colour values, as the user reads them.

#include "window/Texts.h"

#include <QTest>
#include <cerrno>
#include <optional>
#include <sqlite3.h>

using MaybeFailure = std::optional<Failure>;
// Qt Test's columns keep their values as meta types, so the optional needs this before addColumn
// and QFETCH can carry it. The macro has to stand at global scope. An empty optional stands for a
// failure with no cause to report.
Q_DECLARE_METATYPE(MaybeFailure)

class TextsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt's own dialogs speak Japanese, whatever the locale the program runs in.
    void qtDialogsInJapanese()
    {
        // The default locale is changed for the whole process and not put back, so the later tests
        // run under English as well.
        QLocale::setDefault(QLocale::English);
        // With no translator that knows the text, translate() returns its source. This baseline
        // shows that the Japanese below comes from the install call. It needs a process where
        // nothing has installed the translations yet; Qt Test runs the slots in order of
        // declaration, so this one belongs first.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
        QVERIFY(Texts::installQtTranslations());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
        // A lookup needs both the context and the exact source text, colon included. This second
        // context shows that more than the button texts is translated.
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("アドレス:"));
        // Once is enough.
        QVERIFY(Texts::installQtTranslations());
    }

    // Qt Test runs a slot with the suffix _data before the test of the same name, then runs that
    // test once for each row. The column names must match the QFETCH names there. The expected
    // text here stops before the closing advice, which the test appends.
    void handOffFailure_data()
    {
        QTest::addColumn<SingleInstance::Failure>("failure");
        QTest::addColumn<MaybeFailure>("cause");
        QTest::addColumn<QString>("shown");
        const QString lead = QStringLiteral("起動中の設定ウィンドウを前面に表示できませんでした。\n");
        // The bracketed words are built with qt_error_string from the same code, so the row holds
        // in whatever language the system words its errors.
        QTest::newRow("the system's words after the kind")
            << SingleInstance::Failure::NotConnected << MaybeFailure(Failure::system(ECONNREFUSED))
            << lead + QStringLiteral("起動中のプログラムに接続できませんでした。 (%1)")
                          .arg(qt_error_string(ECONNREFUSED));
        // No words of the system's: no empty brackets either.
        QTest::newRow("unexpected answer")
            << SingleInstance::Failure::UnexpectedAnswer << MaybeFailure()
            << lead + QStringLiteral("起動中のプログラムから予期しない応答がありました。");
        // Words that look like placeholders are shown as they stand.
        QTest::newRow("words with a percent sign")
            << SingleInstance::Failure::NotConnected << MaybeFailure(Failure::words(QStringLiteral("%1 %2")))
            << lead + QStringLiteral("起動中のプログラムに接続できませんでした。 (%1 %2)");
    }

    void handOffFailure()
    {
        QFETCH(SingleInstance::Failure, failure);
        QFETCH(MaybeFailure, cause);
        QFETCH(QString, shown);
        // What the user can do comes last, whatever the failure.
        const QString next =
            QStringLiteral("\n応答しない設定ウィンドウがあれば終了させてから、もう一度起動してください。");
        // The two values leave the socket member at its default; the kinds of failure that name a
        // socket are tested in handOffBlocked().
        QCOMPARE(Texts::handOffFailure({failure, cause}), shown + next);
    }

    // What is in the socket's way is named, and what to do about it comes
    // instead of ending a window that does not answer: there is none.
    void handOffBlocked_data()
    {
        QTest::addColumn<SingleInstance::Failure>("failure");
        QTest::addColumn<QString>("socket");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("next");
        // Here the socket is given as a full path, in the next row as a bare name. The sentence
        // must quote either one as it was passed in.
        QTest::newRow("something in the way")
            << SingleInstance::Failure::InTheWay << QStringLiteral("/run/user/1000/dravolin-config-0a.sock")
            << QStringLiteral(
                   "ソケット「/run/user/1000/dravolin-config-0a.sock」の場所に、ソケットではないもの")
            << QStringLiteral("設定ウィンドウをすべて閉じてからそれを削除し、もう一度起動してください。");
        QTest::newRow("another user's name")
            << SingleInstance::Failure::AnotherUsers << QStringLiteral("dravolin-config-0a")
            << QStringLiteral("ソケットの名前「dravolin-config-0a」を、ほかのユーザー")
            << QStringLiteral("設定ウィンドウがすでに開いていれば、それを使ってください。");
    }

    // Compares fragments instead of the whole text: the words that name the obstacle and the
    // closing advice. The text between them can change without breaking the rows. A failed check
    // prints the full text.
    void handOffBlocked()
    {
        QFETCH(SingleInstance::Failure, failure);
        QFETCH(QString, socket);
        QFETCH(QString, named);
        QFETCH(QString, next);
        const QString shown = Texts::handOffFailure({failure, Failure::system(ENOTSOCK), socket});
        QVERIFY2(shown.contains(named), qPrintable(shown));
        // The line break in front of the advice is part of the check, so the advice must be a line
        // of its own as well as the end of the text.
        QVERIFY2(shown.endsWith(QLatin1Char('\n') + next), qPrintable(shown));
        // These words occur in the usual advice that handOffFailure() expects. Their absence shows
        // that the advice was replaced and not just added to.
        QVERIFY(!shown.contains(QStringLiteral("応答しない")));
    }

    void guardFailure_data()
    {
        QTest::addColumn<SingleInstance::GuardFailure>("failure");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<MaybeFailure>("cause");
        QTest::addColumn<QString>("shown");
        // The lead and the last sentence frame the rows for the private folder and the lock file.
        // The row for the socket's name uses neither and spells out its whole text.
        const QString lead = QStringLiteral("同じ設定ウィンドウがすでに開いているか確かめられません。\n");
        const QString last =
            QStringLiteral("\nこのまま続けられますが、同じ設定ウィンドウを二つ開かないようにしてください。");
        // The order is fixed: what failed, the system's words in brackets, then on a new line what
        // to check, then the last sentence.
        QTest::newRow("no private folder")
            << SingleInstance::GuardFailure::NoPrivateFolder
            << QStringLiteral("/home/太郎/.cache/dravolin-config") << MaybeFailure(Failure::system(ENOTDIR))
            << lead +
                   QStringLiteral("自分だけが使えるフォルダー「/home/太郎/.cache/"
                                  "dravolin-config」を用意できませんでした。 (") +
                   qt_error_string(ENOTDIR) +
                   QStringLiteral(")\n"
                                  "このフォルダーが自分の所有で、ほかのユーザーが使えない設定になっているか確"
                                  "認してください。") +
                   last;
        // Without a cause the line break follows the full stop directly, with no space or brackets
        // left over.
        QTest::newRow("lock file not made, no words of the system's")
            << SingleInstance::GuardFailure::LockNotMade << QStringLiteral("/run/user/1000") << MaybeFailure()
            << lead +
                   QStringLiteral("フォルダー「/run/user/1000」にロックファイルを作成できませんでした。\n"
                                  "フォルダーの空き容量とアクセス権を確認してください。") +
                   last;
        // Both the folder and the words hold placeholders. If they were filled in one after the
        // other with arg(), the %1 inside the folder would be replaced by a later value. The
        // expected text is therefore written out literally.
        QTest::newRow("folder with a percent sign")
            << SingleInstance::GuardFailure::LockNotMade << QStringLiteral("/tmp/%1%2")
            << MaybeFailure(Failure::words(QStringLiteral("%1")))
            << lead +
                   QStringLiteral("フォルダー「/tmp/%1%2」にロックファイルを作成できませんでした。 (%1)\n"
                                  "フォルダーの空き容量とアクセス権を確認してください。") +
                   last;
        // For this kind of failure the folder column carries the socket's name, with its leading @
        // shown unchanged.
        QTest::newRow("socket's name taken")
            << SingleInstance::GuardFailure::NotListening << QStringLiteral("@dravolin-config-0a")
            << MaybeFailure(Failure::system(EADDRINUSE))
            << QStringLiteral(
                   "あとから起動したときにこの設定ウィンドウを前面に表示するためのソケットを"
                   "用意できませんでした。\n"
                   "ソケット「@dravolin-config-0a」の名前が、ほかのユーザーのプログラムやソケットでは"
                   "ないもの（フォルダーなど）に使われています。 (") +
                   qt_error_string(EADDRINUSE) +
                   QStringLiteral(
                       ")\nこのまま使えますが、もう一度起動しても、このウィンドウは前面に表示されません。"
                       "この設定ウィンドウを使い終えてから起動し直してください。");
        // No failure gives an empty text. QCOMPARE treats a null and an empty QString as equal, so
        // either passes.
        QTest::newRow("none") << SingleInstance::GuardFailure::None << QString() << MaybeFailure()
                              << QString();
    }

    void guardFailure()
    {
        QFETCH(SingleInstance::GuardFailure, failure);
        QFETCH(QString, folder);
        QFETCH(MaybeFailure, cause);
        QFETCH(QString, shown);
        // The order of the members differs from the hand-off's: here the folder comes second and
        // the cause third.
        QCOMPARE(Texts::guardFailure({failure, folder, cause}), shown);
    }

    // Our description of the kind comes from the code, whatever the words
    // say; the words follow it in brackets.
    void systemFailure_data()
    {
        QTest::addColumn<MaybeFailure>("failure");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the system's code")
            << MaybeFailure(Failure::system(ENOSPC))
            << QStringLiteral("ディスクの空き容量が足りません。 (%1)").arg(qt_error_string(ENOSPC));
        // An extended SQLite code keeps its primary code in the low byte: SQLITE_IOERR_WRITE is
        // 778, and 778 & 0xFF is 10, SQLITE_IOERR. The description belongs to that primary code.
        QTest::newRow("SQLite's extended code, by its primary one")
            << MaybeFailure(Failure::sqlite(SQLITE_IOERR_WRITE, QStringLiteral("disk I/O error")))
            << QStringLiteral("ディスクの読み書きに失敗しました。 (disk I/O error)");
        // Words are never searched: English ones of no code are shown as
        // they stand, like any others.
        QTest::newRow("words without a code")
            << MaybeFailure(Failure::words(QStringLiteral("Permission denied")))
            << QStringLiteral("Permission denied");
        QTest::newRow("a server's refusal by its code")
            << MaybeFailure(Failure::server("42501", QStringLiteral("permission denied for database")))
            << QStringLiteral("このユーザーには、データベースかテーブルを作成する権限がありません。 "
                              "(permission denied for database)");
        // This code and 08T02 below share the class 08 but get different sentences, so the first
        // two characters are not enough to choose one.
        QTest::newRow("a connection libpq could not make")
            << MaybeFailure(Failure::server("08001", QStringLiteral("could not connect")))
            << QStringLiteral(
                   "サーバーに接続できません。サーバーが動いていないか、ホスト名かポート番号が違います。 "
                   "(could not connect)");
        // The engine's own code of that class: not read as a refused connection.
        QTest::newRow("a server that did not answer in time")
            << MaybeFailure(Failure::server("08T02", QStringLiteral("timeout expired")))
            << QStringLiteral("サーバーが時間内に応答しませんでした。 (timeout expired)");
        // With no description of its own to put first, the text is the server's words alone,
        // without brackets.
        QTest::newRow("the server's words for a code of no kind known here")
            << MaybeFailure(Failure::server("XX000", QStringLiteral("internal error")))
            << QStringLiteral("internal error");
        QTest::newRow("no words") << MaybeFailure(Failure::words(QString())) << QString();
    }

    void systemFailure()
    {
        QFETCH(MaybeFailure, failure);
        QFETCH(QString, shown);
        // The optional is dereferenced unchecked, so each row must hold a Failure. An empty
        // MaybeFailure(), valid in the other tables, would be undefined behaviour here.
        QCOMPARE(Texts::systemFailure(*failure), shown);
    }

    // Settings are named as the screen shows them, never by their keys.
    void settingCaption_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("caption");
        // Qt Test turns the plain literal into a QString to fit the column. The doubled backslash
        // is one character in the caption.
        QTest::newRow("path box") << "DBPath" << QStringLiteral("接続するデータベースのパス\\ファイル名");
        QTest::newRow("row count") << "Maxrow" << QStringLiteral("行数");
        // The caption of a colour carries its place on the screen, joined by full-width signs,
        // since "background" alone would not tell which one is meant.
        QTest::newRow("swatch") << "CurBackColor" << QStringLiteral("スケジュール部＞当日のデータ＞背景");
        QTest::newRow("option box") << "OnlyMyData" << QStringLiteral("自分のデータだけ表");
        // A key without a caption comes back as it is, so the text is not left empty.
        QTest::newRow("carried value") << "W03" << QStringLiteral("W03");
    }

    void settingCaption()
    {
        QFETCH(QString, key);
        QFETCH(QString, caption);
        QCOMPARE(Texts::settingCaption(key), caption);
    }

    void colourName_data()
    {
        QTest::addColumn<OleColor::Value>("value");
        QTest::addColumn<QString>("shown");
        // The bytes run blue, green, red from high to low: 0x123456 has red 0x56, green 0x34 and
        // blue 0x12, and is shown in the usual order as #563412. The casts keep the values at the
        // column's exact type, which Qt Test checks.
        QTest::newRow("RGB, red in the low byte, no named colour near")
            << OleColor::Value(0x00123456) << QStringLiteral("#563412");
        QTest::newRow("named colour") << OleColor::Value(0x00FFFF00) << QStringLiteral("水色 (#00FFFF)");
        QTest::newRow("black") << OleColor::Value(0) << QStringLiteral("黒 (#000000)");
        // Each channel is 15 below white, near enough for the name. The brackets still give the
        // colour's own value, not that of white.
        QTest::newRow("near a named colour") << OleColor::Value(0x00F0F0F0) << QStringLiteral("白 (#F0F0F0)");
        // Red is 0x80, green and blue are 0x10. Black is just 16 away in green and blue but 128
        // away in red, so it must not win.
        QTest::newRow("between two, the nearer")
            << OleColor::Value(0x00101080) << QStringLiteral("暗い赤 (#801010)");
        // Red is 0x57, which is 41 below the 0x80 of the other two. The row pins the limit of
        // nearness: past it the hex value stands alone, without name or brackets.
        QTest::newRow("just beyond reach of gray")
            << OleColor::Value(0x00808057) << QStringLiteral("#578080");
        // The high bit marks a system colour and the low bits are its index, here 0. Without that
        // bit the same value would be black, as in the row above.
        QTest::newRow("first system colour")
            << OleColor::Value(0x80000000) << QStringLiteral("システムカラー：スクロールバー");
        QTest::newRow("button face") << OleColor::Value(0x8000000F)
                                     << QStringLiteral("システムカラー：ボタン表面");
        QTest::newRow("last system colour")
            << OleColor::Value(0x80000018) << QStringLiteral("システムカラー：ヒント背景");
        // The index is shown in decimal: 0x63 is 99.
        QTest::newRow("index the desktop does not know")
            << OleColor::Value(0x80000063) << QStringLiteral("システムカラー：99");
    }

    void colourName()
    {
        QFETCH(OleColor::Value, value);
        QFETCH(QString, shown);
        QCOMPARE(Texts::colourName(value), shown);
    }
};

// Creates a QCoreApplication and no GUI application, so the tests need no display. The application
// object must exist before a translator can be installed.
QTEST_GUILESS_MAIN(TextsTest)
#include "tst_texts.moc"
