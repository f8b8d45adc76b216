#pragma once

#include "desktop/OleColor.h"

#include <QString>
#include <QtGlobal>

/// What the settings file's reader and writer need of whoever holds the
/// settings: the settings model (SettingsModel.h), or plain memory in tests.
/// Slots go by index; their keys are the catalogue's (EnvSettings.h).
class EnvSlots
{
public:
    virtual ~EnvSlots() = default;

    /// Colour slot i (0..13): its raw value.
    virtual OleColor::Value colour(int slot) const = 0;
    virtual void setColour(int slot, OleColor::Value colour) = 0;

    /// Text slot i (0..1).
    virtual QString text(int slot) const = 0;
    virtual void setText(int slot, const QString &text) = 0;
    /// The most characters the user may type for text slot i. setText keeps
    /// a longer text whole all the same.
    virtual qsizetype textLimit(int slot) const = 0;

    /// Flag slot i (0..4). Setting a different value says so at once: the
    /// box's effect runs before the caller goes on (env.ini's next line).
    virtual qint16 flag(int slot) const = 0;
    virtual void setFlag(int slot, qint16 value) = 0;

    /// The carried values Xpos and Ypos, empty until a file gives them.
    virtual QString xpos() const = 0;
    virtual void setXpos(const QString &value) = 0;
    virtual QString ypos() const = 0;
    virtual void setYpos(const QString &value) = 0;

    /// The carried value W00 to W10 of column 0..10 (the preview's carried
    /// row shows them). Another column names none: setting one changes
    /// nothing, reading gives "". Reading changes nothing, anywhere.
    virtual QString carriedValue(int column) const = 0;
    virtual void setCarriedValue(int column, const QString &value) = 0;
};
