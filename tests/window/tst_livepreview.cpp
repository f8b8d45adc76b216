// The preview while the real colour dialog is open: it shows each colour
// the user moves to; OK keeps the last, a cancel puts back the slot's own.

#include "support/ColourDialogHand.h"
#include "support/PreviewColours.h"
#include "support/WindowFixture.h"
#include "window/Controls.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

namespace {

using ColourDialogHand::Close;

struct Seen {
    QList<QColor> preview; ///< the slot's part of the preview after each move
    QList<OleColor::Value> swatch;
};

// The real dialog opens on the swatch; the user moves through the colours,
// then closes it. What the preview and the swatch showed on the way is seen.
Seen pick(frmConfig &window, int slot, const QList<QColor> &moves, Close close)
{
    Seen seen;
    CommonDialog::Answer answer;
    answer.whileOpen = [&](QColorDialog &dialog) {
        for (const QColor &colour : moves) {
            dialog.setCurrentColor(colour);
            seen.preview.append(PreviewColours::shown(window, slot));
            seen.swatch.append(window.Label5[slot]->colour());
        }
        ColourDialogHand::close(dialog, close);
    };
    CommonDialog::Seam::queue(answer);
    QTest::mouseClick(window.Label5[slot], Qt::LeftButton, {}, window.Label5[slot]->rect().center());
    return seen;
}

} // namespace

class LivePreviewTest : public QObject
{
    Q_OBJECT

private slots:
    void previewFollowsTheDialog_data()
    {
        QTest::addColumn<QByteArray>("env");
        QTest::addColumn<int>("slot");
        QTest::addColumn<Close>("close");

        using namespace EnvSettings;
        QTest::newRow("window background, OK") << QByteArray() << int(FormBackColor) << Close::Ok;
        QTest::newRow("window background, キャンセル")
            << QByteArray() << int(FormBackColor) << Close::CancelButton;
        QTest::newRow("today's background, OK") << QByteArray() << int(CurBackColor) << Close::Ok;
        QTest::newRow("today's background, Escape") << QByteArray() << int(CurBackColor) << Close::Escape;
        QTest::newRow("other users' text, Escape") << QByteArray() << int(OtherUserText) << Close::Escape;
        QTest::newRow("calendar dates, キャンセル")
            << QByteArray() << int(CalendarGridFont) << Close::CancelButton;
        QTest::newRow("title text, OK") << QByteArray() << int(TitleForeColor) << Close::Ok;
        // A system colour read from env.ini comes back as itself, not as
        // what the dialog made of it.
        QTest::newRow("system grid colour, Escape")
            << QByteArray("Spd.GridColor=-2147483633\r\n") << int(GridColor) << Close::Escape;
        QTest::newRow("system detail background, キャンセル")
            << QByteArray("Label3.BackColor=-2147483643\r\n") << int(DetailBackColor) << Close::CancelButton;
    }
    void previewFollowsTheDialog()
    {
        QFETCH(QByteArray, env);
        QFETCH(int, slot);
        QFETCH(Close, close);

        WindowFixture fixture;
        if (!env.isEmpty())
            fixture.writeEnv(env);
        frmConfig &window = fixture.load();
        const OleColor::Value before = window.Label5[slot]->colour();
        const QColor shownBefore = PreviewColours::shown(window, slot);
        const QColor first(0x11, 0x22, 0x33);
        const QColor last(0xC8, 0x64, 0x0A);

        const Seen seen = pick(window, slot, {first, last}, close);

        // Each move reached the preview at once; the swatch did not move.
        QCOMPARE(seen.preview, (QList<QColor>{first, last}));
        QCOMPARE(seen.swatch, (QList<OleColor::Value>{before, before}));
        if (close == Close::Ok) {
            QCOMPARE(window.Label5[slot]->colour(), OleColor::fromQColor(last));
            QCOMPARE(PreviewColours::shown(window, slot), last);
        } else {
            QCOMPARE(window.Label5[slot]->colour(), before);
            QCOMPARE(PreviewColours::shown(window, slot), shownBefore);
        }
        // After the dialog, as ever: the rows a colour marks leave the current row at 4.
        if (slot == EnvSettings::OtherUserText || slot >= EnvSettings::MyDataText)
            QCOMPARE(window.Spd->row(), qint16(4));
        QCOMPARE(CommonDialog::Seam::pending(), 0);
    }
};

QTEST_MAIN(LivePreviewTest)
#include "tst_livepreview.moc"
