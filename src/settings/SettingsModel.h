#pragma once

#include "settings/EnvSettings.h"
#include "settings/EnvSlots.h"

#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <vector>

/// The one store of the settings: the fourteen colours, the five flags, the
/// two texts, Xpos and Ypos and the carried values W00 to W10, each held
/// once. The window is its view: its controls show the values and write
/// them here, and the preview and the option effects follow the signals.
///
/// Two ways in. The EnvSlots setters are the program's own changes (env.ini
/// being read, start-up setting the row count automatic): they change the
/// value and say so, and leave no trace in the history. edit() is the
/// user's change: the same, and it is also one step that undo() takes back.
/// Either way, setting the value a slot holds does nothing and says nothing.
class SettingsModel : public QObject, public EnvSlots
{
    Q_OBJECT

public:
    /// Every value at the catalogue's default; Xpos, Ypos and the carried
    /// values empty; no text limit.
    explicit SettingsModel(QObject *parent = nullptr);

    /// One value of one slot.
    struct Value {
        enum class Kind { Colour, Flag, Text };
        Kind kind = Kind::Colour;
        int slot = 0;
        OleColor::Value colour = 0; ///< Kind::Colour
        qint16 flag = 0;            ///< Kind::Flag
        QString text;               ///< Kind::Text

        static Value ofColour(int slot, OleColor::Value colour)
        {
            return {Kind::Colour, slot, colour, 0, {}};
        }
        static Value ofFlag(int slot, qint16 flag) { return {Kind::Flag, slot, 0, flag, {}}; }
        static Value ofText(int slot, const QString &text) { return {Kind::Text, slot, 0, 0, text}; }
        /// Same slot and same value.
        bool operator==(const Value &other) const;
    };

    // ---- EnvSlots: the program's changes, outside the history
    OleColor::Value colour(int slot) const override;
    void setColour(int slot, OleColor::Value colour) override;
    QString text(int slot) const override;
    void setText(int slot, const QString &text) override;
    qsizetype textLimit(int slot) const override;
    qint16 flag(int slot) const override;
    /// A different value says so at once, so that the box's effect runs
    /// before the caller goes on (env.ini's next line, say).
    void setFlag(int slot, qint16 value) override;
    QString xpos() const override;
    void setXpos(const QString &value) override;
    QString ypos() const override;
    void setYpos(const QString &value) override;
    QString carriedValue(int column) const override;
    void setCarriedValue(int column, const QString &value) override;

    /// What the user may type for text slot i; the window's boxes decide it.
    void setTextLimit(int slot, qsizetype limit);

    /// The value the slot holds now, of the kind and slot given.
    Value value(Value::Kind kind, int slot) const;
    /// Sets one value, as the program does (no history).
    void set(const Value &value);

    // ---- the user's changes and their history
    /// Sets the values in order, as one step of the history made of those
    /// that really changed. False, and no step, when none did.
    bool edit(const QList<Value> &values);
    bool edit(const Value &value) { return edit(QList<Value>{value}); }
    /// A change that is already in the model (a text set as it was typed,
    /// through setText) becomes one step: from before to the value now.
    /// Nothing when the slot holds before again.
    void recordEdit(const Value &before);

    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < m_steps.size(); }
    /// Takes back the last step, its values in the reverse order of the
    /// edit; false when there is none.
    bool undo();
    /// Makes the last step taken back again; false when there is none.
    bool redo();
    /// Forgets every step.
    void clearHistory();

    // ---- the two references a reset goes back to
    /// Keeps the values now as those start-up read, for readValue(), and
    /// forgets the history: what the user changes starts here.
    void keepAsRead();
    /// The value of the slot when keepAsRead() last ran (the default before).
    Value readValue(Value::Kind kind, int slot) const;
    /// The catalogue's default of the slot.
    static Value defaultValue(Value::Kind kind, int slot);

signals:
    void colourChanged(int slot, OleColor::Value colour);
    void flagChanged(int slot, qint16 value);
    void textChanged(int slot, const QString &text);
    void carriedValueChanged(int column, const QString &value);
    /// A step was recorded, taken back, made again, or the history forgotten.
    void historyChanged();
    /// keepAsRead() took the values now as those read.
    void readValuesKept();

private:
    struct Change {
        Value before;
        Value after;
    };
    using Step = QList<Change>;

    void record(Step step);

    std::array<OleColor::Value, EnvSettings::ColourSlotCount> m_colours{};
    std::array<qint16, EnvSettings::FlagSlotCount> m_flags{};
    std::array<QString, EnvSettings::TextSlotCount> m_texts;
    std::array<qsizetype, EnvSettings::TextSlotCount> m_textLimits{};
    QString m_xpos;
    QString m_ypos;
    std::array<QString, EnvSettings::CarriedColumnCount> m_carried;

    std::array<OleColor::Value, EnvSettings::ColourSlotCount> m_readColours{};
    std::array<qint16, EnvSettings::FlagSlotCount> m_readFlags{};
    std::array<QString, EnvSettings::TextSlotCount> m_readTexts;

    /// Steps in the order they were made; the first m_done are in effect,
    /// the rest were taken back and can be made again until a new edit.
    std::vector<Step> m_steps;
    std::size_t m_done = 0;
};
