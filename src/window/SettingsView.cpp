// The controls as the view of the settings model. The model is the one
// store of every value: a control shows its slot, and what the user does in
// it goes to the model. What a value does beyond its control (the preview,
// the option effects) follows the model's change, never the click, so that
// it runs the same whether the user, env.ini or the history made it.

#include "widgets/FlexGrid.h"
#include "window/Controls.h"
#include "window/frmConfig.h"

#include <QEvent>
#include <QLineEdit>
#include <functional>

using namespace EnvSettings;

namespace {

// Leaving a text box commits what was typed there, also where the box
// itself would not say so (a text put in by the program while it had the focus).
class CommitOnLeaving : public QObject
{
public:
    CommitOnLeaving(QObject *parent, std::function<void()> commit)
        : QObject(parent), m_commit(std::move(commit))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_commit();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_commit;
};

} // namespace

void frmConfig::connectSettings()
{
    for (int i = 0; i < TextSlotCount; ++i)
        m_settings.setTextLimit(i, Text1[i]->maxLength());

    connect(&m_settings, &SettingsModel::colourChanged, this, &frmConfig::ShowColour);
    connect(&m_settings, &SettingsModel::flagChanged, this, &frmConfig::ShowFlag);
    connect(&m_settings, &SettingsModel::textChanged, this, &frmConfig::ShowText);
    connect(&m_settings, &SettingsModel::carriedValueChanged, this, &frmConfig::ShowCarriedValue);
    // The defaults' pairs that are hard to read say so from the start.
    ShowContrastWarnings();

    // The model is the context: it is gone before the controls are, and a
    // control being taken down then writes to nothing.
    for (int i = 0; i < FlagSlotCount; ++i)
        connect(Check1[i], &OptionBox::valueChanged, &m_settings,
                [this, i](qint16 value) { OptionBoxChanged(i, value); });
    for (int i = 0; i < TextSlotCount; ++i) {
        connect(Text1[i], &QLineEdit::textChanged, &m_settings,
                [this, i](const QString &text) { TextBoxChanged(i, text); });
        // Return, or leaving the box after typing in it.
        connect(Text1[i], &QLineEdit::editingFinished, &m_settings, [this] { CommitTyping(); });
        Text1[i]->installEventFilter(new CommitOnLeaving(&m_settings, [this] { CommitTyping(); }));
    }
}

void frmConfig::ShowColour(int slot, OleColor::Value colour)
{
    Label5[slot]->setColour(colour);
    // The pairs are judged once the whole file is read (ReadEnvFile).
    if (m_readingEnvFile)
        return;
    ShowContrastWarnings();
    ApplyColourSlot(qint16(slot), colour);
    Spd->Refresh();
}

void frmConfig::ShowFlag(int slot, qint16 value)
{
    // The effect first: whoever watches the box finds it done, as after a
    // click, where the box changes and its effect runs before anyone else
    // hears of it.
    Check1_Change(slot);
    Check1[slot]->setValue(value);
}

void frmConfig::ShowText(int slot, const QString &text)
{
    // The box's limit is for typing: a longer value from env.ini stays whole,
    // to be written back as it came, instead of being cut on the quiet.
    QLineEdit *const box = Text1[slot];
    if (text.size() > box->maxLength())
        box->setMaxLength(int(text.size()));
    if (box->text() != text)
        box->setText(text);
}

int frmConfig::carriedRow() const
{
    return Spd->rows() - 1;
}

void frmConfig::ShowCarriedValue(int column, const QString &value)
{
    // Through the current cell, as the main program's grid takes it: the
    // read leaves the current cell where its last carried line put it.
    if (column < 0 || column >= Spd->cols())
        return;
    Spd->setRow(qint16(carriedRow()));
    Spd->setCol(qint16(column));
    Spd->setText(value);
}

void frmConfig::OptionBoxChanged(int slot, qint16 value)
{
    // The model showing its value in the box says the same again: no edit.
    m_settings.edit(SettingsModel::Value::ofFlag(slot, value));
}

void frmConfig::TextBoxChanged(int slot, const QString &text)
{
    if (m_settings.text(slot) == text)
        return;
    // Typing goes to the model as it happens, so that a save always writes
    // what the box shows, and becomes one step of the history when it is
    // committed. A text put in while the box is not where the user types
    // is a step of its own at once.
    if (focusWidget() != Text1[slot]) {
        CommitTyping();
        m_settings.edit(SettingsModel::Value::ofText(slot, text));
        return;
    }
    if (!m_typedFrom[slot])
        m_typedFrom[slot] = m_settings.value(SettingsModel::Value::Kind::Text, slot);
    m_settings.setText(slot, text);
}

void frmConfig::CommitTyping()
{
    for (std::optional<SettingsModel::Value> &before : m_typedFrom) {
        if (before)
            m_settings.recordEdit(*before);
        before.reset();
    }
}
