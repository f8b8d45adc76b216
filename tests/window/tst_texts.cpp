// The sentences the window makes of what the platform layer reports: a
// failed hand-off and colour values, as the user reads them.

#include "window/Texts.h"

#include <QTest>

class TextsTest : public QObject
{
    Q_OBJECT

private slots:
    void handOffFailure_data()
    {
        QTest::addColumn<SingleInstance::Failure>("failure");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("shown");
        const QString lead = QStringLiteral("起動中の設定ウィンドウを前面に表示できませんでした。\n");
        QTest::newRow("not connected, with the system's words")
            << SingleInstance::Failure::NotConnected << QStringLiteral("QLocalSocket: Connection refused")
            << lead + QStringLiteral(
                          "起動中のプログラムに接続できませんでした。 (QLocalSocket: Connection refused)");
        QTest::newRow("not sent") << SingleInstance::Failure::NotSent << QStringLiteral("Broken pipe")
                                  << lead + QStringLiteral(
                                                "起動中のプログラムに送信できませんでした。 (Broken pipe)");
        QTest::newRow("no answer") << SingleInstance::Failure::NoAnswer
                                   << QStringLiteral("Socket operation timed out")
                                   << lead + QStringLiteral(
                                                 "起動中のプログラムから応答がありませんでした。 (Socket "
                                                 "operation timed out)");
        // No words of the system's: no empty brackets either.
        QTest::newRow("unexpected answer")
            << SingleInstance::Failure::UnexpectedAnswer << QString()
            << lead + QStringLiteral("起動中のプログラムから予期しない応答がありました。");
        QTest::newRow("no running copy") << SingleInstance::Failure::NoRunningCopy << QString()
                                         << lead + QStringLiteral("起動中のプログラムが見つかりません。");
        // A detail that looks like a placeholder is shown as it stands.
        QTest::newRow("detail with a percent sign")
            << SingleInstance::Failure::NotConnected << QStringLiteral("%1 %2")
            << lead + QStringLiteral("起動中のプログラムに接続できませんでした。 (%1 %2)");
    }

    void handOffFailure()
    {
        QFETCH(SingleInstance::Failure, failure);
        QFETCH(QString, detail);
        QFETCH(QString, shown);
        QCOMPARE(Texts::handOffFailure({failure, detail}), shown);
    }

    void colourName_data()
    {
        QTest::addColumn<OleColor::Value>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("RGB, red in the low byte") << OleColor::Value(0x00123456) << QStringLiteral("#563412");
        QTest::newRow("first system colour")
            << OleColor::Value(0x80000000) << QStringLiteral("システムカラー: スクロールバー");
        QTest::newRow("button face") << OleColor::Value(0x8000000F)
                                     << QStringLiteral("システムカラー: ボタン表面");
        QTest::newRow("last system colour")
            << OleColor::Value(0x80000018) << QStringLiteral("システムカラー: ヒント背景");
        QTest::newRow("index the desktop does not know")
            << OleColor::Value(0x80000063) << QStringLiteral("システムカラー: 99");
    }

    void colourName()
    {
        QFETCH(OleColor::Value, value);
        QFETCH(QString, shown);
        QCOMPARE(Texts::colourName(value), shown);
    }
};

QTEST_GUILESS_MAIN(TextsTest)
#include "tst_texts.moc"
