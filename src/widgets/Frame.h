#pragma once

#include <QFont>
#include <QFrame>
#include <QRect>
#include <QString>
#include <QWidget>

/// A frame that groups controls: an etched border whose top line runs through
/// the middle of the caption, the caption standing in a gap of that line.
/// Children keep exactly the positions given to them; the frame has no
/// layout and no margins of its own.
/// A one-pixel line that parts the panel: screen readers meet it as a
/// separator and pass over it.
class Rule : public QFrame
{
    Q_OBJECT

public:
    explicit Rule(QWidget *parent = nullptr);
};

class Frame : public QWidget
{
    Q_OBJECT

public:
    explicit Frame(const QString &caption = QString(), QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    QString caption() const;
    /// The caption as drawn: its backslashes in the shape they have in the
    /// rest of the window, where the face draws them as yen signs.
    QString drawnCaption() const;

    /// The font the caption is drawn in: the frame's font, made smaller where
    /// the caption would not otherwise fit between the frame's sides and
    /// above the highest control in the frame.
    QFont captionFont() const;
    /// Where the caption is drawn, as high as its line or as the room above
    /// the highest control, whichever is less; the top line is left out
    /// across it.
    QRect captionRect() const;
    /// The row of the top line's dark stroke: half the caption's height.
    int borderTop() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    int captionHeight(const QFont &font) const;
    QString m_caption;
    mutable QFont m_captionFont;
    mutable bool m_captionFontValid = false;
};
