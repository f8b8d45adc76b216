#include "widgets/VisibleEdges.h"

#include <QPainter>
#include <QStyleOption>

namespace {

// x to the power 2.4, for x in (0, 1]: x squared times the square of its
// fifth root, the root found by Newton's method from 1 (it falls to the root
// and stops when it no longer falls). Not std::pow: this runs at the first
// paint, and pow alone brings about a tenth of a megabyte of the maths library's
// code and tables into memory, for a ratio compared with 1.5.
qreal power2_4(qreal x)
{
    qreal root = 1;
    for (;;) {
        const qreal next = (4 * root + x / (root * root * root * root)) / 5;
        if (next >= root)
            return x * x * root * root;
        root = next;
    }
}

// Relative luminance and contrast ratio as the accessibility guidelines
// define them: 1 for equal colours, 21 for black on white.
qreal luminance(const QColor &colour)
{
    const auto channel = [](qreal c) { return c <= 0.03928 ? c / 12.92 : power2_4((c + 0.055) / 1.055); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

qreal contrast(const QColor &a, const QColor &b)
{
    const qreal la = luminance(a);
    const qreal lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// Below this an edge one pixel wide is lost to the eye.
constexpr qreal visibleContrast = 1.5;

QColor halfway(const QColor &a, const QColor &b)
{
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

} // namespace

VisibleEdges::VisibleEdges() = default;

bool VisibleEdges::edgeLost(const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Window);
    const QColor edge = window.darker(140);
    return contrast(edge, palette.color(QPalette::Base)) < visibleContrast &&
           contrast(edge, window) < visibleContrast;
}

void VisibleEdges::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if ((element != PE_IndicatorCheckBox && element != PE_FrameLineEdit) || !edgeLost(option->palette))
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(
        halfway(option->palette.color(QPalette::WindowText), option->palette.color(QPalette::Window)), 0));
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}
