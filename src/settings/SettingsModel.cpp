#include "settings/SettingsModel.h"

#include <limits>

using namespace EnvSettings;

bool SettingsModel::Value::operator==(const Value &other) const
{
    if (kind != other.kind || slot != other.slot)
        return false;
    switch (kind) {
    case Kind::Colour:
        return colour == other.colour;
    case Kind::Flag:
        return flag == other.flag;
    case Kind::Text:
        return text == other.text;
    }
    return false;
}

SettingsModel::SettingsModel(QObject *parent) : QObject(parent)
{
    for (int i = 0; i < ColourSlotCount; ++i)
        m_colours.at(i) = colourSlots.at(i).defaultColour;
    for (int i = 0; i < FlagSlotCount; ++i)
        m_flags.at(i) = flagSlots.at(i).defaultValue;
    for (int i = 0; i < TextSlotCount; ++i)
        m_texts.at(i) = QString::fromUtf8(textSlots.at(i).defaultText);
    m_textLimits.fill(std::numeric_limits<int>::max());
    m_readColours = m_colours;
    m_readFlags = m_flags;
    m_readTexts = m_texts;
}

OleColor::Value SettingsModel::colour(int slot) const
{
    return m_colours.at(slot);
}

void SettingsModel::setColour(int slot, OleColor::Value colour)
{
    if (m_colours.at(slot) == colour)
        return;
    m_colours.at(slot) = colour;
    emit colourChanged(slot, colour);
}

QString SettingsModel::text(int slot) const
{
    return m_texts.at(slot);
}

void SettingsModel::setText(int slot, const QString &text)
{
    if (m_texts.at(slot) == text)
        return;
    m_texts.at(slot) = text;
    emit textChanged(slot, text);
}

qsizetype SettingsModel::textLimit(int slot) const
{
    return m_textLimits.at(slot);
}

void SettingsModel::setTextLimit(int slot, qsizetype limit)
{
    m_textLimits.at(slot) = limit;
}

qint16 SettingsModel::flag(int slot) const
{
    return m_flags.at(slot);
}

void SettingsModel::setFlag(int slot, qint16 value)
{
    if (m_flags.at(slot) == value)
        return;
    m_flags.at(slot) = value;
    emit flagChanged(slot, value);
}

QString SettingsModel::xpos() const
{
    return m_xpos;
}

void SettingsModel::setXpos(const QString &value)
{
    m_xpos = value;
}

QString SettingsModel::ypos() const
{
    return m_ypos;
}

void SettingsModel::setYpos(const QString &value)
{
    m_ypos = value;
}

QString SettingsModel::carriedValue(int column) const
{
    return column >= 0 && column < CarriedColumnCount ? m_carried.at(column) : QString();
}

void SettingsModel::setCarriedValue(int column, const QString &value)
{
    if (column < 0 || column >= CarriedColumnCount || m_carried.at(column) == value)
        return;
    m_carried.at(column) = value;
    emit carriedValueChanged(column, value);
}

SettingsModel::Value SettingsModel::value(Value::Kind kind, int slot) const
{
    switch (kind) {
    case Value::Kind::Colour:
        return Value::ofColour(slot, colour(slot));
    case Value::Kind::Flag:
        return Value::ofFlag(slot, flag(slot));
    case Value::Kind::Text:
        return Value::ofText(slot, text(slot));
    }
    return {};
}

void SettingsModel::set(const Value &value)
{
    switch (value.kind) {
    case Value::Kind::Colour:
        setColour(value.slot, value.colour);
        break;
    case Value::Kind::Flag:
        setFlag(value.slot, value.flag);
        break;
    case Value::Kind::Text:
        setText(value.slot, value.text);
        break;
    }
}

bool SettingsModel::edit(const QList<Value> &values)
{
    Step step;
    for (const Value &after : values) {
        const Value before = value(after.kind, after.slot);
        if (before == after)
            continue;
        set(after);
        step.append({before, after});
    }
    if (step.isEmpty())
        return false;
    record(std::move(step));
    return true;
}

void SettingsModel::recordEdit(const Value &before)
{
    const Value after = value(before.kind, before.slot);
    if (after == before)
        return;
    record({{before, after}});
}

void SettingsModel::record(Step step)
{
    // A new change after an undo ends the branch that was taken back.
    m_steps.resize(m_done);
    m_steps.push_back(std::move(step));
    m_done = m_steps.size();
    emit historyChanged();
}

bool SettingsModel::undo()
{
    if (!canUndo())
        return false;
    --m_done;
    // A copy: what the changes set off may record steps of its own.
    const Step step = m_steps.at(m_done);
    for (auto change = step.crbegin(); change != step.crend(); ++change)
        set(change->before);
    emit historyChanged();
    return true;
}

bool SettingsModel::redo()
{
    if (!canRedo())
        return false;
    const Step step = m_steps.at(m_done);
    ++m_done;
    for (const Change &change : step)
        set(change.after);
    emit historyChanged();
    return true;
}

void SettingsModel::clearHistory()
{
    if (m_steps.empty())
        return;
    m_steps.clear();
    m_done = 0;
    emit historyChanged();
}

void SettingsModel::keepAsRead()
{
    m_readColours = m_colours;
    m_readFlags = m_flags;
    m_readTexts = m_texts;
    clearHistory();
    emit readValuesKept();
}

SettingsModel::Value SettingsModel::readValue(Value::Kind kind, int slot) const
{
    switch (kind) {
    case Value::Kind::Colour:
        return Value::ofColour(slot, m_readColours.at(slot));
    case Value::Kind::Flag:
        return Value::ofFlag(slot, m_readFlags.at(slot));
    case Value::Kind::Text:
        return Value::ofText(slot, m_readTexts.at(slot));
    }
    return {};
}

SettingsModel::Value SettingsModel::defaultValue(Value::Kind kind, int slot)
{
    switch (kind) {
    case Value::Kind::Colour:
        return Value::ofColour(slot, colourSlots.at(slot).defaultColour);
    case Value::Kind::Flag:
        return Value::ofFlag(slot, flagSlots.at(slot).defaultValue);
    case Value::Kind::Text:
        return Value::ofText(slot, QString::fromUtf8(textSlots.at(slot).defaultText));
    }
    return {};
}
