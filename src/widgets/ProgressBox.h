#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

/// A small modal box under the program's title that says what a long
/// operation is doing, with one button that stops it. Every way of closing
/// the box (the button, Escape, the title bar's close button) asks to stop
/// (cancelRequested) and leaves the box open until its owner ends it with
/// finish(), once the operation has really stopped. Enter presses nothing.
class ProgressBox : public QDialog
{
    Q_OBJECT

public:
    /// cancelCaption: the button's caption, as the window words it.
    ProgressBox(QWidget *parent, const QString &cancelCaption);

    void setText(const QString &text);
    QString text() const;
    QPushButton *cancelButton() const { return m_cancel; }

    /// Closes the box for good: the operation has ended.
    void finish();

signals:
    /// The user asked to stop, in any of the ways above; once per box.
    void cancelRequested();

protected:
    void reject() override;

private:
    QLabel *m_text;
    QPushButton *m_cancel;
    bool m_finished = false;
    bool m_cancelRequested = false;
};
