#include "window/Controls.h"

#include "widgets/Accessible.h"
#include "widgets/DevicePixels.h"
#include "window/Texts.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

// ---------------------------------------------------------------- ClickableLabel

void ClickableLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

// ---------------------------------------------------------------- Swatch

Swatch::Swatch(QWidget *parent) : ClickableLabel(parent)
{
    // Screen readers meet a button that opens the colour dialog, named by
    // what it colours and with which colour.
    static const bool presented =
        (Accessible::present("Swatch", QAccessible::Button, nullptr,
                             [](QWidget *swatch) { emit static_cast<Swatch *>(swatch)->clicked(); }),
         true);
    Q_UNUSED(presented);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void Swatch::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        emit copyRequested();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        emit pasteRequested();
        event->accept();
        return;
    }
    // The menu key reaches contextMenuEvent by itself; Shift+F10, which
    // opens the same menu on other desktops, does not.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        emit menuRequested(mapToGlobal(rect().bottomLeft()));
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat())
            emit clicked();
        event->accept();
        return;
    default:
        ClickableLabel::keyPressEvent(event);
    }
}

void Swatch::contextMenuEvent(QContextMenuEvent *event)
{
    // From the keyboard the menu opens under the swatch, not wherever the
    // mouse pointer happens to be.
    emit menuRequested(event->reason() == QContextMenuEvent::Mouse ? event->globalPos()
                                                                   : mapToGlobal(rect().bottomLeft()));
    event->accept();
}

void Swatch::focusInEvent(QFocusEvent *event)
{
    ClickableLabel::focusInEvent(event);
    update();
}

void Swatch::focusOutEvent(QFocusEvent *event)
{
    ClickableLabel::focusOutEvent(event);
    update();
}

void Swatch::setColour(OleColor::Value colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
    // A settings file may set a swatch many times over while it is read; the
    // description follows once, when the program is back in its event loop.
    if (!m_describePending) {
        m_describePending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_describePending = false;
                describe();
            },
            Qt::QueuedConnection);
    }
}

void Swatch::setName(const QString &name, const QString &caption)
{
    m_name = name;
    m_caption = caption;
    describe();
}

void Swatch::setPurpose(const QString &purpose)
{
    m_purpose = purpose;
    describe();
}

void Swatch::setReadColour(OleColor::Value colour)
{
    m_readColour = colour;
    describe();
}

void Swatch::setContrastWarnings(const QStringList &warnings)
{
    if (warnings == m_contrastWarnings)
        return;
    m_contrastWarnings = warnings;
    describe();
}

void Swatch::describe()
{
    // The tooltip and the accessible name say which swatch it is and its
    // colour: the tooltip with the frames around it, which a reader has
    // heard already as the groups it came into.
    const QString colour = Texts::colourName(m_colour);
    QString tip = m_name.isEmpty() ? colour : tr("%1：%2").arg(m_name, colour);
    setAccessibleName(m_caption.isEmpty() ? colour : tr("%1：%2").arg(m_caption, colour));
    // Without a description of its own a widget is described by its tooltip,
    // which repeats the name: a reader would say it twice.
    QString description = m_purpose;
    // A colour changed since start-up says what it was, so the user can tell
    // what a save would change; the swatch keeps its size.
    if (m_readColour && *m_readColour != m_colour) {
        const QString read = tr("読み込み時：%1").arg(Texts::colourName(*m_readColour));
        tip += u'\n' + read;
        description = description.isEmpty() ? read : tr("%1。%2").arg(description, read);
    }
    // A pair hard to read says so after everything else, with the other
    // colour and the ratio.
    for (const QString &warning : m_contrastWarnings) {
        tip += u'\n' + warning;
        if (!description.isEmpty() && !description.endsWith(u'。'))
            description += u'。';
        description += warning;
    }
    setToolTip(tip);
    setAccessibleDescription(description);
}

void Swatch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF box(rect());
    painter.fillRect(box, OleColor::toQColor(m_colour, palette()));
    // Two rings, dark outside and light inside, so the edge stays visible on
    // any colour, black and white included. On whole device pixels, so that
    // at any scale they close round the colour and none of it shows outside.
    const int line = DevicePixels::lineWidth(painter);
    const QColor light(0xF0, 0xF0, 0xF0);
    DevicePixels::fillRing(painter, box, line, QColor(0x40, 0x40, 0x40));
    DevicePixels::fillRing(painter, box, line, light, line);
    if (hasFocus()) {
        // The focus ring in the desktop's highlight, two pixels wide over
        // the edge, with a light line inside it so that it shows on a swatch
        // of the highlight's own colour too.
        DevicePixels::fillRing(painter, box, 2 * line, palette().color(QPalette::Highlight));
        DevicePixels::fillRing(painter, box, line, light, 2 * line);
    }
}

// ---------------------------------------------------------------- PreviewLabel

PreviewLabel::PreviewLabel(QWidget *parent) : ClickableLabel(parent)
{
    // The labels say a click shows the setting behind them; a screen reader
    // gets the same as an action.
    static const bool presented =
        (Accessible::present(
             "PreviewLabel", QAccessible::StaticText, nullptr,
             [](QWidget *label) { emit static_cast<PreviewLabel *>(label)->pressedByReader(); }),
         Accessible::relateToController(
             "PreviewLabel",
             [](const QWidget *label) { return static_cast<const PreviewLabel *>(label)->governedBy(); }),
         true);
    Q_UNUSED(presented);
    setFocusPolicy(Qt::NoFocus);
}

void PreviewLabel::setForeColour(OleColor::Value colour)
{
    m_fore = colour;
    update();
}

void PreviewLabel::setBackColour(OleColor::Value colour)
{
    m_back = colour;
    update();
}

void PreviewLabel::setOpaque(bool opaque)
{
    m_opaque = opaque;
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    update();
}

void PreviewLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_opaque)
        painter.fillRect(rect(), OleColor::toQColor(m_back, palette()));
    painter.setPen(OleColor::toQColor(m_fore, palette()));
    painter.setFont(font());
    // Labels here show their caption as it stands (no access keys), wrapped
    // at word breaks like a multi-line caption label.
    const int flags = int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
    painter.drawText(contentsRect(), flags, text());
}

// ---------------------------------------------------------------- Marker

Marker::Marker(QWidget *parent) : QFrame(parent)
{
    static const bool presented = (Accessible::present("Marker", QAccessible::Graphic), true);
    Q_UNUSED(presented);
}

// ---------------------------------------------------------------- OptionBox

OptionBox::OptionBox(QWidget *parent) : QCheckBox(parent)
{
    setTristate(true);
    connect(this, &QCheckBox::stateChanged, this,
            [this](int state) { emit valueChanged(fromCheckState(Qt::CheckState(state))); });
}

qint16 OptionBox::value() const
{
    return fromCheckState(checkState());
}

void OptionBox::setValue(qint16 value)
{
    setCheckState(toCheckState(value));
}

Qt::CheckState OptionBox::toCheckState(qint16 value)
{
    switch (value) {
    case 1:
        return Qt::Checked;
    case 2:
        return Qt::PartiallyChecked;
    default:
        return Qt::Unchecked;
    }
}

qint16 OptionBox::fromCheckState(Qt::CheckState state)
{
    switch (state) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    case Qt::Unchecked:
        break;
    }
    return 0;
}

void OptionBox::nextCheckState()
{
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}
