#include "widgets/Frame.h"

#include "desktop/JapaneseFont.h"
#include "widgets/Accessible.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace {

// Where the top line's gap for the caption starts, from the frame's left
// edge, and the blank between each end of the gap and the caption; in
// logical pixels.
constexpr int captionIndent = 8;
constexpr int captionGap = 2;

// Screen readers announce a frame as a group named by its caption, as they
// do the system's own group boxes.
QAccessibleInterface *accessibleFrame(const QString &className, QObject *object)
{
    if (className == QLatin1String("Frame") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Grouping);
    return nullptr;
}

} // namespace

Rule::Rule(QWidget *parent) : QFrame(parent)
{
    static const bool presented = (Accessible::present("Rule", QAccessible::Separator), true);
    Q_UNUSED(presented);
}

// The frame paints no background: it stands on the panel of the same colour,
// and a caption label that reaches into its caption band above the top line
// stays seen.
Frame::Frame(const QString &caption, QWidget *parent) : QWidget(parent), m_caption(caption)
{
    static const bool accessibleInstalled = (QAccessible::installFactory(accessibleFrame), true);
    Q_UNUSED(accessibleInstalled);
    setAccessibleName(caption);
}

void Frame::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    setAccessibleName(caption);
    m_captionFontValid = false;
    updateGeometry();
    update();
}

QString Frame::caption() const
{
    return m_caption;
}

QString Frame::drawnCaption() const
{
    return JapaneseFont::shownBackslashes(font(), m_caption);
}

QFont Frame::captionFont() const
{
    if (!m_captionFontValid) {
        const QSize room(width() - 2 * (captionIndent + captionGap), captionHeight(font()));
        const QString drawn = drawnCaption();
        m_captionFont = drawn.isEmpty() ? font()
                                        : JapaneseFont::fitted(JapaneseFont::covering(font(), drawn), drawn,
                                                               room, devicePixelRatioF());
        m_captionFontValid = true;
    }
    return m_captionFont;
}

int Frame::captionHeight(const QFont &font) const
{
    // The caption's line, but no lower than the top of a control that stands
    // under the caption itself: a face with a tall line would otherwise run
    // into it. A control beside the caption, or further along the frame,
    // leaves the caption its whole line.
    const QFontMetrics metrics(font);
    const int left = captionIndent;
    const int right = captionIndent + 2 * captionGap + metrics.horizontalAdvance(drawnCaption());
    int height = metrics.height();
    for (const QObject *child : children()) {
        if (!child->isWidgetType())
            continue;
        const QRect control = static_cast<const QWidget *>(child)->geometry();
        if (control.left() < right && control.right() >= left)
            height = qMin(height, qMax(0, control.top()));
    }
    return height;
}

QRect Frame::captionRect() const
{
    const QFont font = captionFont();
    const QFontMetrics metrics(font);
    const int room = qMax(0, width() - 2 * (captionIndent + captionGap));
    return QRect(captionIndent + captionGap, 0, qMin(metrics.horizontalAdvance(drawnCaption()), room),
                 captionHeight(font));
}

int Frame::borderTop() const
{
    return captionRect().height() / 2;
}

QSize Frame::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(2 * (captionIndent + captionGap) + metrics.horizontalAdvance(drawnCaption()),
                 2 * metrics.height());
}

QSize Frame::minimumSizeHint() const
{
    return sizeHint();
}

void Frame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int top = borderTop();
    const int right = width() - 1;
    const int bottom = height() - 1;
    const QRect caption = captionRect();
    // The columns of the top line the caption interrupts; none without a caption.
    const int gapLeft = m_caption.isEmpty() ? right + 1 : caption.left() - captionGap;
    const int gapRight = m_caption.isEmpty() ? right + 1 : caption.right() + captionGap;

    // An etched border: a dark stroke with a light one a pixel to its lower
    // right, as if cut into the panel. Whole pixels only, so the lines stay
    // sharp at any scale.
    const auto outline = [&](int left, int y, int r, int b, const QColor &colour) {
        painter.fillRect(QRect(QPoint(left, y), QPoint(qMin(gapLeft - 1, r), y)), colour);
        if (gapRight + 1 <= r)
            painter.fillRect(QRect(QPoint(gapRight + 1, y), QPoint(r, y)), colour);
        painter.fillRect(QRect(QPoint(left, y), QPoint(left, b)), colour);
        painter.fillRect(QRect(QPoint(r, y), QPoint(r, b)), colour);
        painter.fillRect(QRect(QPoint(left, b), QPoint(r, b)), colour);
    };
    outline(1, top + 1, right, bottom, palette().color(QPalette::Light));
    outline(0, top, right - 1, bottom - 1, palette().color(QPalette::Dark));

    if (!m_caption.isEmpty()) {
        painter.setFont(captionFont());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, drawnCaption());
    }
}

void Frame::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        m_captionFontValid = false;
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void Frame::childEvent(QChildEvent *event)
{
    // The caption's room depends on where the controls stand; they are put
    // in place before the frame is first shown.
    m_captionFontValid = false;
    QWidget::childEvent(event);
}

void Frame::resizeEvent(QResizeEvent *event)
{
    m_captionFontValid = false;
    QWidget::resizeEvent(event);
}
