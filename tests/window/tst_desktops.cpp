// The real window on desktops that differ in their one Japanese font and in
// their scale: every caption, check-box text and sample cell shows whole in
// its box, and every frame's border stands where the captions and controls
// leave room for it. The font list is read once per process and the scale
// is fixed at start, so each desktop is a run of this program of its own,
// under a fontconfig configuration of one family (tests/support/fonts) and
// a scale factor.

#include "desktop/JapaneseFont.h"
#include "settings/EnvSettings.h"
#include "support/Desktops.h"
#include "support/Ink.h"
#include "support/WindowFixture.h"
#include "widgets/FlexGrid.h"
#include "widgets/Frame.h"
#include "widgets/MonthCalendar.h"
#include "window/Controls.h"
#include "window/Layout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextCharFormat>
#include <QtTest>

namespace {

// The room a control leaves its caption, as the style lays the control out:
// for an option box, the text's side of the box up to two pixels short of
// the tick box, which its text must not touch.
QRect captionRoom(QWidget *widget, Layout::Kind kind)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->contentsRect();
    QStyleOptionButton option;
    option.initFrom(widget);
    option.text = static_cast<QAbstractButton *>(widget)->text();
    if (kind != Layout::Kind::OptionBox)
        return widget->style()->subElementRect(QStyle::SE_PushButtonContents, &option, widget);
    const QRect contents = widget->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, widget);
    const QRect tick = widget->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, widget);
    if (tick.left() >= contents.right())
        return QRect(QPoint(contents.left(), contents.top()), QPoint(tick.left() - 3, contents.bottom()));
    return QRect(QPoint(tick.right() + 3, contents.top()), contents.bottomRight());
}

// The kind of the layout's control of that name.
Layout::Kind kindOf(const QString &control)
{
    for (const Layout::Control &row : Layout::controls())
        if (Layout::qualifiedName(row.name, row.index) == control)
            return row.kind;
    return Layout::Kind::Label;
}

// Where the control puts its caption in that room: a button centres it.
int captionAlignment(QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        return int(label->alignment());
    if (qobject_cast<QPushButton *>(widget))
        return Qt::AlignCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// Where a control's caption leaves ink, in device pixels of the control's
// container, drawn as the control draws it; null when it draws none.
QRect captionInk(QWidget *widget, Layout::Kind kind, const QString &caption)
{
    const QRect room = captionRoom(widget, kind);
    const qreal ratio = widget->devicePixelRatioF();
    constexpr int margin = 40;
    QImage image((room.size() + QSize(2 * margin, 2 * margin)) * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(widget->font());
        painter.setPen(Qt::black);
        painter.drawText(QRect(QPoint(margin, margin), room.size()),
                         captionAlignment(widget) | Qt::TextSingleLine | Qt::TextDontClip, caption);
    }
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                ink |= QRect(x, y, 1, 1);
    if (ink.isNull())
        return ink;
    const QPoint origin =
        ((QPointF(widget->pos() + room.topLeft()) - QPointF(margin, margin)) * ratio).toPoint();
    return ink.translated(origin);
}

// The dark pixels a text leaves when drawn in font at a size large enough
// that a heavier face shows as more ink, not as a pixel here and there.
int inkOf(QFont font, const QString &text)
{
    font.setPixelSize(48);
    QImage image(QSize(48 * (text.size() + 2), 96), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(image.rect(), Qt::AlignCenter | Qt::TextSingleLine, text);
    }
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 128;
    return ink;
}

} // namespace

// One desktop: runs under the configuration of one font family, at one scale.
class TestOneDesktop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void drawsWithTheInstalledFace();
    void captionShowsWhole_data();
    void captionShowsWhole();
    void captionAtDesignSizeWhereItFits_data();
    void captionAtDesignSizeWhereItFits();
    void swatchNamesInTheFace();
    void sampleCellShowsWhole_data();
    void sampleCellShowsWhole();
    void frameBorderAsDesigned_data();
    void frameBorderAsDesigned();
    void captionsKeepApart();
    void preeditShownAsTheInputMethodAsks();
    void backslashHasOneShape();
    void previewTextAtTheWindowsWeight();

private:
    WindowFixture m_fixture;
    frmConfig *m_window = nullptr;
};

void TestOneDesktop::initTestCase()
{
    m_window = &m_fixture.load();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestOneDesktop::drawsWithTheInstalledFace()
{
    const QString expected = Desktops::expectedFamily();
    QCOMPARE(QFontInfo(m_window->Label1[0]->font()).family(), expected);
    QCOMPARE(QFontInfo(m_window->Spd->font()).family(), expected);
}

void TestOneDesktop::captionShowsWhole_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    for (const Layout::Control &row : Layout::controls()) {
        using enum Layout::Kind;
        if (!*row.caption || (row.kind != Label && row.kind != PreviewLabel && row.kind != OptionBox &&
                              row.kind != Button && row.kind != Frame))
            continue;
        const QString name = Layout::qualifiedName(row.name, row.index);
        QTest::newRow(qPrintable(name)) << name << Layout::shownCaption(Layout::translatedCaption(row));
    }
}

// Drawn unclipped in the font the control paints it in, the caption leaves
// no stroke outside the room the control gives it.
void TestOneDesktop::captionShowsWhole()
{
    QFETCH(QString, control);
    QFETCH(QString, caption);
    QWidget *widget = m_window->findChild<QWidget *>(control);
    QVERIFY(widget);
    const qreal ratio = widget->devicePixelRatioF();

    QFont font = widget->font();
    QRect room;
    int alignment = captionAlignment(widget);
    if (auto *frame = qobject_cast<Frame *>(widget)) {
        font = frame->captionFont();
        room = frame->captionRect();
        caption = frame->drawnCaption();
        alignment = Qt::AlignLeft | Qt::AlignVCenter;
    } else {
        room = captionRoom(widget, kindOf(control));
    }
    const Ink::Drawn drawn = Ink::draw(font, caption, room.size(), ratio, alignment);
    QVERIFY2(drawn.inside, "nothing was drawn");
    QVERIFY2(drawn.outside.isNull(), qPrintable(Ink::spill(font, drawn)));
}

void TestOneDesktop::captionAtDesignSizeWhereItFits_data()
{
    captionShowsWhole_data();
}

// A caption is drawn smaller only when it does not fit at the window's
// size: where, drawn at that size, it shows whole in the room its control
// gives it, it is drawn at that size. A frame's caption has the frame's
// width, and its line's height unless a control stands under the caption
// itself; a control elsewhere in the frame takes nothing from it.
void TestOneDesktop::captionAtDesignSizeWhereItFits()
{
    QFETCH(QString, control);
    QFETCH(QString, caption);
    if (!qFuzzyCompare(m_window->devicePixelRatioF(), 1.0))
        QSKIP("the design's sizes are those of scale 1");
    QWidget *widget = m_window->findChild<QWidget *>(control);
    QVERIFY(widget);
    const QFont design = JapaneseFont::covering(frmConfig::interfaceFont(), caption);

    QFont drawnIn = widget->font();
    QRect room;
    int alignment = captionAlignment(widget);
    if (auto *frame = qobject_cast<Frame *>(widget)) {
        drawnIn = frame->captionFont();
        alignment = Qt::AlignLeft | Qt::AlignVCenter;
        const int left = 8;
        const int right = left + 2 + QFontMetrics(design).horizontalAdvance(caption) + 2;
        int height = QFontMetrics(design).height();
        for (const QWidget *child : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (child->x() < right && child->x() + child->width() > left)
                height = qMin(height, child->y());
        room = QRect(0, 0, frame->width() - 2 * (8 + 2), height);
    } else {
        room = captionRoom(widget, kindOf(control));
    }
    const Ink::Drawn atDesign = Ink::draw(design, caption, room.size(), 1.0, alignment);
    if (!atDesign.inside || !atDesign.outside.isNull())
        QSKIP(qPrintable(QStringLiteral("does not fit at %1 pt: %2")
                             .arg(design.pointSizeF())
                             .arg(Ink::spill(design, atDesign))));
    QCOMPARE(drawnIn.pointSizeF(), design.pointSizeF());
}

// The swatches' names (their tooltips), separators included, are drawn
// from the desktop's Japanese face: no character of them shows as a box.
// A line break between a tooltip's lines is no character drawn.
void TestOneDesktop::swatchNamesInTheFace()
{
    const QFontMetrics metrics(frmConfig::interfaceFont());
    for (const Swatch *swatch : m_window->Label5)
        for (const char32_t character : swatch->toolTip().toUcs4())
            QVERIFY2(character == U' ' || character == U'\n' || metrics.inFontUcs4(character),
                     qPrintable(QStringLiteral("%1: U+%2 in %3")
                                    .arg(swatch->toolTip())
                                    .arg(uint(character), 4, 16, QLatin1Char('0'))
                                    .arg(swatch->objectName())));
}

void TestOneDesktop::sampleCellShowsWhole_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("bold");
    for (const bool bold : {false, true})
        for (int row = 0; row <= 3; ++row)
            for (int col = 0; col < 6; ++col)
                QTest::addRow("%d,%d%s", row, col, bold ? " bold" : "") << row << col << bold;
}

// Every cell of the sample, normal and bold (the user's own rows in bold),
// shows whole between the cell's sides.
void TestOneDesktop::sampleCellShowsWhole()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(bool, bold);
    FlexGrid *grid = m_window->Spd;
    if (row > 0) {
        m_window->MarkSampleRow(qint16(row));
        grid->setCellFontBold(bold ? 1 : 0);
    }
    const QString text = grid->textMatrix(row, col);
    QVERIFY(!text.isEmpty());
    const QFont font = grid->cellFont(row, col);
    QCOMPARE(font.bold(), bold && row > 0 ? true : grid->font().bold());
    // A cell's text stands three pixels in from each side.
    const QSize room(grid->columnWidth(col) - 6, grid->rowHeight());
    const Ink::Drawn drawn = Ink::draw(font, text, room, grid->devicePixelRatioF());
    QVERIFY2(drawn.inside, "nothing was drawn");
    QVERIFY2(drawn.outside.isNull(), qPrintable(text + QLatin1Char(' ') + Ink::spill(font, drawn)));
}

void TestOneDesktop::frameBorderAsDesigned_data()
{
    QTest::addColumn<int>("index");
    for (int index : {0, 1, 2, 3, 4, 6, 7, 8, 9, 10})
        QTest::addRow("Frame1(%d)", index) << index;
}

// Seen in the window as shown: the top line runs at half the caption's
// height, the left line shows beside the frame's first control, and no line
// of the border runs through any control of the frame.
void TestOneDesktop::frameBorderAsDesigned()
{
    QFETCH(int, index);
    Frame *frame = m_window->Frame1[index];
    const QImage image = m_window->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const QRgb dark = frame->palette().color(QPalette::Dark).rgb();
    const QPoint origin = frame->mapTo(m_window, QPoint(0, 0));
    // Whether any device pixel of a logical pixel (frame coordinates) shows
    // the border's dark stroke; at a fractional scale a line may fall on
    // either of two device rows.
    const auto darkAt = [&](int x, int y) {
        const QPoint at = origin + QPoint(x, y);
        for (int dy = qFloor(at.y() * ratio); dy < qCeil((at.y() + 1) * ratio); ++dy)
            for (int dx = qFloor(at.x() * ratio); dx < qCeil((at.x() + 1) * ratio); ++dx)
                if (image.pixel(dx, dy) == dark)
                    return true;
        return false;
    };

    const int top = frame->borderTop();
    QCOMPARE(top, frame->captionRect().height() / 2);
    // Right of the caption, near the right end, where nothing stands over the line.
    QVERIFY(darkAt(frame->width() - 4, top));
    QVERIFY(!darkAt(frame->width() - 4, top - 2));

    const QList<QWidget *> children = frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QVERIFY(!children.isEmpty());
    const QWidget *first = *std::min_element(children.cbegin(), children.cend(),
                                             [](auto *a, auto *b) { return a->x() < b->x(); });
    QVERIFY(darkAt(0, first->geometry().center().y()));

    // The caption stands above every control under it; those beside it
    // leave it its whole line.
    const QRect caption = frame->captionRect();
    for (const QWidget *child : children)
        if (child->x() <= caption.right() + 2 && child->geometry().right() >= caption.left() - 2)
            QVERIFY2(caption.bottom() < child->y(), qPrintable(child->objectName()));

    // The border's strokes: two rows at the top, two columns at each side.
    const QRect inside(2, top + 2, frame->width() - 4, frame->height() - top - 2);
    for (const QWidget *child : children)
        QVERIFY2(inside.contains(child->geometry().adjusted(
                     0, 0, 0, -qMax(0, child->geometry().bottom() - inside.bottom()))),
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 meets the border inside %6,%7 %8x%9")
                                .arg(child->objectName())
                                .arg(child->x())
                                .arg(child->y())
                                .arg(child->width())
                                .arg(child->height())
                                .arg(inside.x())
                                .arg(inside.y())
                                .arg(inside.width())
                                .arg(inside.height())));
}

// A caption leaves at least one device pixel clear before whatever is drawn
// to its right on its line: the next option box's tick box, a swatch, the
// next caption.
void TestOneDesktop::captionsKeepApart()
{
    struct Drawn {
        QString name;
        QWidget *widget;
        QRect ink; // device pixels of the container
        bool captioned;
    };
    QList<Drawn> drawn;
    for (const Layout::Control &row : Layout::controls()) {
        using enum Layout::Kind;
        const QString name = Layout::qualifiedName(row.name, row.index);
        QWidget *widget = m_window->findChild<QWidget *>(name);
        QVERIFY(widget);
        const qreal ratio = widget->devicePixelRatioF();
        const QRect device =
            QRectF(QRectF(widget->geometry()).topLeft() * ratio, QSizeF(widget->size()) * ratio)
                .toAlignedRect();
        const QString caption = Layout::shownCaption(Layout::translatedCaption(row));
        if ((row.kind == Label || row.kind == OptionBox) && !caption.isEmpty()) {
            const QRect ink = captionInk(widget, row.kind, caption);
            QVERIFY2(!ink.isNull(), qPrintable(name));
            drawn.append({name, widget, ink, true});
        }
        if (row.kind == Swatch)
            drawn.append({name, widget, device, false});
        if (row.kind == OptionBox) {
            QStyleOptionButton option;
            option.initFrom(widget);
            const QRect tick = widget->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, widget);
            drawn.append({name + QStringLiteral(" tick box"), widget,
                          QRectF(QPointF(widget->pos() + tick.topLeft()) * ratio, QSizeF(tick.size()) * ratio)
                              .toAlignedRect(),
                          false});
        }
    }
    for (const Drawn &caption : drawn) {
        if (!caption.captioned)
            continue;
        for (const Drawn &other : drawn) {
            if (other.widget->parentWidget() != caption.widget->parentWidget() ||
                other.ink.left() <= caption.ink.left() || other.ink.top() > caption.ink.bottom() ||
                other.ink.bottom() < caption.ink.top() || &other == &caption)
                continue;
            QVERIFY2(other.ink.left() - caption.ink.right() >= 2,
                     qPrintable(QStringLiteral("%1 ends at device pixel %2, %3 begins at %4")
                                    .arg(caption.name)
                                    .arg(caption.ink.right())
                                    .arg(other.name)
                                    .arg(other.ink.left())));
        }
    }
}

// The text being composed in the path box shows as the input method asks
// for it: under the pre-edit text, a line the committed text does not have.
// (A face whose line is taller than the box's inside has it cut away.)
void TestOneDesktop::preeditShownAsTheInputMethodAsks()
{
    QLineEdit *path = m_window->Text1[EnvSettings::DBPath];
    const QString before = path->text();
    path->clear();
    path->setFocus();
    const qreal ratio = path->devicePixelRatioF();
    // How many pixels of each row of the box are strokes, top to bottom,
    // between the frame's sides.
    const auto inkedRows = [&] {
        QPixmap picture(path->size() * ratio);
        picture.setDevicePixelRatio(ratio);
        path->render(&picture);
        const QImage image = picture.toImage();
        QList<int> counts;
        for (int y = 0; y < image.height(); ++y) {
            int count = 0;
            for (int x = qCeil(6 * ratio); x < image.width() - qCeil(6 * ratio); ++x)
                count += qGray(image.pixel(x, y)) < 128;
            counts << count;
        }
        return counts;
    };
    // As fcitx5 asks for the text it composes: a dashed underline.
    const QString composing = QStringLiteral("よていひょう");
    QTextCharFormat underlined;
    underlined.setUnderlineStyle(QTextCharFormat::DashUnderline);
    QInputMethodEvent preedit(composing,
                              {{QInputMethodEvent::TextFormat, 0, int(composing.size()), underlined},
                               {QInputMethodEvent::Cursor, int(composing.size()), 1, QVariant()}});
    QApplication::sendEvent(path, &preedit);
    const QList<int> composed = inkedRows();
    QInputMethodEvent commit;
    commit.setCommitString(composing);
    QApplication::sendEvent(path, &commit);
    QCOMPARE(path->text(), composing);
    const QList<int> committed = inkedRows();
    path->setText(before);

    const int textWidth = qRound(QFontMetrics(path->font()).horizontalAdvance(composing) * ratio);
    bool line = false;
    for (int y = 0; y < composed.size(); ++y)
        line |= composed.at(y) > textWidth / 3 && committed.at(y) < textWidth / 8;
    QVERIFY2(line, qPrintable(QStringLiteral("composed %1, committed %2")
                                  .arg(QDebug::toString(composed), QDebug::toString(committed))));
}

// How far a character's ink leans from its top to its bottom, drawn large
// in the font, as a share of its width: a backslash leans right by half or
// more, a yen sign stands upright.
qreal lean(const QFont &font, QChar character)
{
    QFont large(font);
    large.setPixelSize(64);
    const QFontMetrics metrics(large);
    QImage image(metrics.horizontalAdvance(character) + 8, metrics.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(large);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(4, metrics.ascent()), QString(character));
    }
    QList<qreal> rows; // the ink's mean column on each inked row
    for (int y = 0; y < image.height(); ++y) {
        qreal sum = 0;
        int count = 0;
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                sum += x;
                ++count;
            }
        if (count)
            rows << sum / count;
    }
    if (rows.size() < 8)
        return 0;
    const qsizetype quarter = rows.size() / 4;
    const auto mean = [&](qsizetype from) {
        qreal sum = 0;
        for (qsizetype i = from; i < from + quarter; ++i)
            sum += rows.at(i);
        return sum / quarter;
    };
    return (mean(rows.size() - quarter) - mean(0)) / metrics.horizontalAdvance(character);
}

// The backslash of the path frame's caption has the shape it has in the
// window's messages, which are drawn in the desktop's font: a reverse
// solidus in both, or the yen sign in both where the desktop's own font is
// one made for Japanese systems.
void TestOneDesktop::backslashHasOneShape()
{
    const Frame *frame = m_window->Frame1[4];
    const QString drawn = frame->drawnCaption();
    const qsizetype at = frame->caption().indexOf(u'\\');
    QVERIFY(at >= 0);
    QCOMPARE(drawn.size(), frame->caption().size());
    const QFont captionFont = JapaneseFont::covering(frame->captionFont(), drawn);
    const qreal inCaption = lean(captionFont, drawn.at(at));
    const qreal inMessages = lean(QApplication::font(), u'\\');
    QVERIFY2((inCaption > 0.3) == (inMessages > 0.3),
             qPrintable(QStringLiteral("%1 leans %2 in the caption (%3), %4 in messages (%5)")
                            .arg(drawn.at(at))
                            .arg(inCaption)
                            .arg(captionFont.family())
                            .arg(inMessages)
                            .arg(QApplication::font().family())));
}

// The grid and the calendar of the preview stand in for the main program's
// controls, whose text has the normal weight, as the window's captions do:
// whatever face stands in for their font on this desktop keeps that weight,
// and draws no more ink than the captions' face (a bold face draws about half
// as much again).
void TestOneDesktop::previewTextAtTheWindowsWeight()
{
    const QFont caption = m_window->Label1[0]->font();
    const QString sample = QStringLiteral("予定表の会議 19 火");
    const int captionInk = inkOf(caption, sample);
    QVERIFY(captionInk > 0);
    for (QWidget *preview :
         {static_cast<QWidget *>(m_window->Spd), static_cast<QWidget *>(m_window->Calender)}) {
        const QFont font = preview->font();
        QCOMPARE(QFontInfo(font).weight(), QFontInfo(caption).weight());
        QCOMPARE(QFontInfo(font).bold(), false);
        const int ink = inkOf(font, sample);
        QVERIFY2(qAbs(ink - captionInk) <= captionInk / 20,
                 qPrintable(QStringLiteral("%1: %2 dark pixels, the captions' face %3")
                                .arg(preview->objectName())
                                .arg(ink)
                                .arg(captionInk)));
    }
}

// Runs the window on a desktop of each Japanese font family the tests
// install, at each scale a desktop commonly has.
class TestDesktops : public QObject
{
    Q_OBJECT

private slots:
    void eachDesktop_data();
    void eachDesktop();
};

void TestDesktops::eachDesktop_data()
{
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("scale");

    for (const Desktops::Desktop &desktop : Desktops::all)
        for (const char *scale : {"1", "1.5", "2"})
            QTest::addRow("%s at %s", desktop.name, scale)
                << desktop.configuration << desktop.folder << desktop.family << scale;
}

void TestDesktops::eachDesktop()
{
    QFETCH(QString, configuration);
    QFETCH(QString, folder);
    QFETCH(QString, family);
    QFETCH(QString, scale);
    Desktops::runAs(configuration, folder, family, scale);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (Desktops::inOneDesktop()) {
        TestOneDesktop desktop;
        return QTest::qExec(&desktop, argc, argv);
    }
    TestDesktops test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktops.moc"
