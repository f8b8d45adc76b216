#pragma once

// Settings in plain memory, for the settings file's reader and writer
// without a window: every value zero or empty until a line sets it, and
// the window's typing limits (the path without one, the row count two
// characters). A flag that changes runs no effect.

#include "settings/EnvSettings.h"
#include "settings/EnvSlots.h"

#include <QString>
#include <array>
#include <limits>

class MemorySlots : public EnvSlots
{
public:
    OleColor::Value colour(int slot) const override { return colours[slot]; }
    void setColour(int slot, OleColor::Value colour) override { colours[slot] = colour; }
    QString text(int slot) const override { return texts[slot]; }
    void setText(int slot, const QString &text) override { texts[slot] = text; }
    qsizetype textLimit(int slot) const override
    {
        return slot == EnvSettings::Maxrow ? 2 : std::numeric_limits<int>::max();
    }
    qint16 flag(int slot) const override { return flags[slot]; }
    void setFlag(int slot, qint16 value) override { flags[slot] = value; }
    QString xpos() const override { return xposValue; }
    void setXpos(const QString &value) override { xposValue = value; }
    QString ypos() const override { return yposValue; }
    void setYpos(const QString &value) override { yposValue = value; }
    QString carriedValue(int column) const override
    {
        return column >= 0 && column < EnvSettings::CarriedColumnCount ? carried[column] : QString();
    }
    void setCarriedValue(int column, const QString &value) override
    {
        if (column >= 0 && column < EnvSettings::CarriedColumnCount)
            carried[column] = value;
    }

    std::array<OleColor::Value, EnvSettings::ColourSlotCount> colours{};
    std::array<QString, EnvSettings::TextSlotCount> texts;
    std::array<qint16, EnvSettings::FlagSlotCount> flags{};
    QString xposValue;
    QString yposValue;
    std::array<QString, EnvSettings::CarriedColumnCount> carried;
};
