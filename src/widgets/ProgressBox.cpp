#include "widgets/ProgressBox.h"

#include "widgets/MessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ProgressBox::ProgressBox(QWidget *parent, const QString &cancelCaption)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_text(new QLabel(this)),
      m_cancel(new QPushButton(cancelCaption, this))
{
    setWindowTitle(MessageBox::programTitle());
    setModal(true);
    // Laid out, not placed: the box grows with the font and the screen's
    // scale, and the text is never cut.
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setMinimumWidth(m_text->fontMetrics().averageCharWidth() * 36);
    layout->addWidget(m_text);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // Enter, pressed by habit as the box appears, must not stop the create.
    m_cancel->setAutoDefault(false);
    m_cancel->setDefault(false);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &ProgressBox::reject);
}

void ProgressBox::setText(const QString &text)
{
    m_text->setText(text);
}

QString ProgressBox::text() const
{
    return m_text->text();
}

void ProgressBox::finish()
{
    m_finished = true;
    QDialog::reject();
}

void ProgressBox::reject()
{
    // The box stays until the work has stopped: closing it first would hide
    // work that still runs. QDialog's close event sees it still visible and
    // keeps the window open.
    if (m_finished) {
        QDialog::reject();
        return;
    }
    if (m_cancelRequested)
        return;
    m_cancelRequested = true;
    emit cancelRequested();
}
