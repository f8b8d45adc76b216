#pragma once

#include <QProxyStyle>

/// The desktop's style, with the edges of tick boxes and text boxes kept
/// visible. Fusion draws both edges in the window colour made darker: on a
/// dark or high-contrast palette that is black on a black or nearly black
/// box and panel, and the boxes vanish. Where that edge cannot be told from
/// either side of it, a line halfway between the window's text and its
/// background is drawn over it.
class VisibleEdges : public QProxyStyle
{
    Q_OBJECT

public:
    /// On the application's style, whichever it is.
    VisibleEdges();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

    /// True when the style's own edge (the window colour made darker) is too
    /// close to both the box and the window to be seen.
    static bool edgeLost(const QPalette &palette);
};
