#pragma once

#include "desktop/OleColor.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <optional>

/// A label that reports a click: a left button pressed and released on it.
class ClickableLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

/// A colour swatch: a bordered label whose background is its colour slot's
/// raw value (system colours included, painted in the palette's colour).
/// It works like a button: it takes the focus, shows a ring while it has it,
/// and Space or Enter press it as a click does.
class Swatch : public ClickableLabel
{
    Q_OBJECT

public:
    explicit Swatch(QWidget *parent = nullptr);

    OleColor::Value colour() const { return m_colour; }
    void setColour(OleColor::Value colour);

    /// The swatch's name ("全体＞背景") for its tooltip, and its caption
    /// ("背景") for its accessible name: a reader has said the frames
    /// around it already. Both say its colour after them.
    void setName(const QString &name, const QString &caption);
    /// What the colour colours in the main program, as screen readers read
    /// it after the name.
    void setPurpose(const QString &purpose);
    /// The colour start-up read for the slot: while the swatch shows
    /// another, its tooltip and description say what was read.
    void setReadColour(OleColor::Value colour);
    /// The pairs of the preview this colour takes part in that are hard to
    /// read, one sentence each, said after the rest; empty when none is.
    void setContrastWarnings(const QStringList &warnings);

signals:
    /// The swatch's menu is asked for: a right-click, the menu key or
    /// Shift+F10; at is where it opens, on the screen.
    void menuRequested(const QPoint &at);
    /// Ctrl+C and Ctrl+V while the swatch has the focus.
    void copyRequested();
    void pasteRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void describe();
    OleColor::Value m_colour = 0;
    std::optional<OleColor::Value> m_readColour;
    QStringList m_contrastWarnings;
    QString m_name;
    QString m_caption;
    QString m_purpose;
    bool m_describePending = false;
};

/// A caption label of the preview that reports clicks; its text colour and
/// background are raw colour values.
class PreviewLabel : public ClickableLabel
{
    Q_OBJECT

public:
    explicit PreviewLabel(QWidget *parent = nullptr);

signals:
    /// A screen reader pressed the label: what a click does, and the reader
    /// is taken to the swatch the click points at.
    void pressedByReader();

public:
    OleColor::Value foreColour() const { return m_fore; }
    void setForeColour(OleColor::Value colour);
    /// Opaque labels paint their background; transparent ones show their container's.
    OleColor::Value backColour() const { return m_back; }
    void setBackColour(OleColor::Value colour);
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque);
    /// The swatch whose colour the label shows: screen readers hear the
    /// label as governed by it, not as loose text about the window.
    QWidget *governedBy() const { return m_governedBy; }
    void setGovernedBy(QWidget *swatch) { m_governedBy = swatch; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    OleColor::Value m_fore = 0;
    OleColor::Value m_back = 0;
    bool m_opaque = false;
    QPointer<QWidget> m_governedBy;
};

/// The red marker beside the swatch the last click on the preview points at.
/// Screen readers meet it as a picture named for what it is.
class Marker : public QFrame
{
    Q_OBJECT

public:
    explicit Marker(QWidget *parent = nullptr);
};

/// A three-state option box holding a flag value: 0 not ticked, 1 ticked,
/// 2 grey. The one place that maps flag values to Qt's check states (Qt's
/// Checked is 2 and PartiallyChecked is 1, the other way round).
class OptionBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit OptionBox(QWidget *parent = nullptr);

    qint16 value() const;
    /// Setting the value it holds does nothing; a different value emits valueChanged.
    void setValue(qint16 value);

    static Qt::CheckState toCheckState(qint16 value);
    static qint16 fromCheckState(Qt::CheckState state);

signals:
    /// Every change of the value, by the user or by the program.
    void valueChanged(qint16 value);

protected:
    /// A click ticks an unticked or grey box and unticks a ticked one; only
    /// the program sets the grey state.
    void nextCheckState() override;
};
