// The real message box, as the user reads it: no test seam here.

#include "desktop/JapaneseFont.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

class TestMessageBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The font the window gives the whole program.
        QApplication::setFont(JapaneseFont::font(QStringLiteral("MS UI Gothic"), 9));
    }

    // Each line of a message stays whole: the box is wide enough for its
    // widest line, so a line breaks only where the text breaks it, never
    // inside a word (「くださ／い。」).
    void linesStayWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("create failed") << QStringLiteral(
            "データベースを作成できませんでした。\n"
            "ファイルまたはフォルダーが見つかりません。 (No such file or directory)\n"
            "フォルダーがあって書き込めることを確かめるか、「参照」で別の場所を指定してください。");
        QTest::newRow("save failed") << QStringLiteral(
            "設定を保存できませんでした。\n/home/taro/.config/dravolin/env.ini\n\n"
            "アクセスが許可されていません。 (Permission denied)\n\n"
            "フォルダー /home/taro/.config/dravolin "
            "に書き込めることを確かめてから、もう一度保存してください。\n\n"
            "env.ini は元のままです。");
        QTest::newRow("changed by another program") << QStringLiteral(
            "設定ファイルは、この画面が読み込んだ後にほかのプログラムによって変更されています。\n"
            "/home/taro/.config/dravolin/env.ini\n\n"
            "保存すると、その変更は画面の設定で上書きされ、元に戻せません。上書きしますか？");
        QTest::newRow("short") << QStringLiteral("データベースを作成しました。");
    }

    void linesStayWhole()
    {
        QFETCH(QString, text);
        int widest = 0;
        int labelWidth = 0;
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(label);
            const QFontMetrics metrics(label->font());
            for (const QString &line : text.split(u'\n'))
                widest = qMax(widest, metrics.horizontalAdvance(line));
            labelWidth = label->contentsRect().width();
            box->accept();
        });
        MessageBox::show(nullptr, text);
        QVERIFY(widest > 0);
        QVERIFY2(labelWidth >= widest,
                 qPrintable(QStringLiteral("%1 px for a line of %2").arg(labelWidth).arg(widest)));
    }
};

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
