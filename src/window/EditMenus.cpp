#include "window/EditMenus.h"

#include "window/Texts.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>

namespace EditMenus {

namespace {

using namespace EnvSettings;
using Value = SettingsModel::Value;
using Kind = Value::Kind;

struct Words {
    Q_DECLARE_TR_FUNCTIONS(EditMenus)
};

// What the user can change in the window: the fourteen colours, the option
// boxes but 自動 (which start-up always sets itself) and the database path.
// The row count follows 自動 and is not the user's either.
constexpr int userFlags[] = {MyBold, OnlyMyData, Grid3D, NoAPI};

// Colours first: an option's effect that paints with a colour (sample row
// 3 takes colour slot 4) then paints with the colour the step gives.
QList<Value> allValues(Value (*valueOf)(const SettingsModel &, Kind, int), const SettingsModel &model,
                       bool withTexts)
{
    QList<Value> values;
    for (int slot = 0; slot < ColourSlotCount; ++slot)
        values.append(valueOf(model, Kind::Colour, slot));
    for (int slot : userFlags)
        values.append(valueOf(model, Kind::Flag, slot));
    if (withTexts)
        values.append(valueOf(model, Kind::Text, DBPath));
    return values;
}

Value defaultOf(const SettingsModel &, Kind kind, int slot)
{
    return SettingsModel::defaultValue(kind, slot);
}

Value readOf(const SettingsModel &model, Kind kind, int slot)
{
    return model.readValue(kind, slot);
}

// The defaults leave the database path as it is: it is where the schedule
// is, not how it looks, and an empty one cannot be saved.
QList<Value> allDefaults(const SettingsModel &model)
{
    return allValues(defaultOf, model, false);
}

QList<Value> allAsRead(const SettingsModel &model)
{
    return allValues(readOf, model, true);
}

bool anyDiffers(const SettingsModel &model, const QList<Value> &values)
{
    return std::any_of(values.cbegin(), values.cend(),
                       [&model](const Value &value) { return model.value(value.kind, value.slot) != value; });
}

std::optional<OleColor::Value> clipboardColour()
{
    return ColourText::read(QGuiApplication::clipboard()->text(), systemColourNames()).colour;
}

QString shortened(const QString &text)
{
    constexpr int shown = 20;
    const QString line = text.simplified();
    return line.size() > shown ? line.left(shown) + u'…' : line;
}

} // namespace

const QList<Item> &swatchItems()
{
    static const QList<Item> items = {
        {Command::Undo, QT_TRANSLATE_NOOP("EditMenus", "元に戻す"), QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {Command::Redo, QT_TRANSLATE_NOOP("EditMenus", "やり直し"), QKeySequence(Qt::CTRL | Qt::Key_Y)},
        {Command::ColourToDefault, QT_TRANSLATE_NOOP("EditMenus", "既定の色に戻す"), {}},
        {Command::ColourToRead, QT_TRANSLATE_NOOP("EditMenus", "読み込んだ色に戻す"), {}},
        {Command::CopyColour, QT_TRANSLATE_NOOP("EditMenus", "色をコピー"),
         QKeySequence(Qt::CTRL | Qt::Key_C)},
        {Command::PasteColour, QT_TRANSLATE_NOOP("EditMenus", "色を貼り付け"),
         QKeySequence(Qt::CTRL | Qt::Key_V)},
    };
    return items;
}

const QList<Item> &previewItems()
{
    static const QList<Item> items = {
        {Command::AllToDefault, QT_TRANSLATE_NOOP("EditMenus", "すべて既定に戻す"), {}},
        {Command::AllToRead, QT_TRANSLATE_NOOP("EditMenus", "すべて読み込み時に戻す"), {}},
    };
    return items;
}

const QList<ColourText::Name> &systemColourNames()
{
    static const QList<ColourText::Name> names = [] {
        QList<ColourText::Name> full;
        for (quint32 index = 0; index <= OleColor::LastSystemIndex; ++index)
            full.append({Texts::colourName(OleColor::systemColour(index)), OleColor::systemColour(index)});
        // What every full name starts with ("システムカラー：") is the same words
        // for all; what follows is the name a user types.
        qsizetype common = full.constFirst().name.size();
        for (const ColourText::Name &name : full) {
            qsizetype same = 0;
            while (same < common && same < name.name.size() &&
                   name.name[same] == full.constFirst().name[same])
                ++same;
            common = same;
        }
        QList<ColourText::Name> names = full;
        for (const ColourText::Name &name : full)
            names.append({name.name.mid(common), name.value});
        return names;
    }();
    return names;
}

QString pasteRefusal(const SettingsModel &model, int slot)
{
    const QString text = QGuiApplication::clipboard()->text();
    const ColourText::Reading reading = ColourText::read(text, systemColourNames());
    if (reading.colour)
        return *reading.colour == model.colour(slot) ? Words::tr("クリップボードの色は今の色と同じです。")
                                                     : QString();
    switch (reading.refusal) {
    case ColourText::Refusal::Empty:
        return Words::tr("クリップボードに文字がありません。色は「#FF8000」のような形でコピーしてください。");
    case ColourText::Refusal::NotAColourValue:
        return Words::tr("「%1」は色の値ではありません。数値は env.ini の色の値（0～16777215、"
                         "システムカラーは負の値）にしてください。")
            .arg(shortened(text));
    case ColourText::Refusal::NotAColour:
        break;
    }
    return Words::tr("「%1」は色ではありません。「#FF8000」「FF8000」、env.ini の数値、"
                     "システムカラーの名前のどれかを貼り付けてください。")
        .arg(shortened(text));
}

bool canRun(const SettingsModel &model, Command command, int slot)
{
    switch (command) {
    case Command::Undo:
        return model.canUndo();
    case Command::Redo:
        return model.canRedo();
    case Command::ColourToDefault:
        return slot >= 0 &&
               model.value(Kind::Colour, slot) != SettingsModel::defaultValue(Kind::Colour, slot);
    case Command::ColourToRead:
        return slot >= 0 && model.value(Kind::Colour, slot) != model.readValue(Kind::Colour, slot);
    case Command::CopyColour:
        return slot >= 0;
    case Command::PasteColour:
        return slot >= 0 && pasteRefusal(model, slot).isEmpty();
    case Command::AllToDefault:
        return anyDiffers(model, allDefaults(model));
    case Command::AllToRead:
        return anyDiffers(model, allAsRead(model));
    }
    return false;
}

bool run(SettingsModel &model, Command command, int slot)
{
    switch (command) {
    case Command::Undo:
        return model.undo();
    case Command::Redo:
        return model.redo();
    case Command::ColourToDefault:
        return slot >= 0 && model.edit(SettingsModel::defaultValue(Kind::Colour, slot));
    case Command::ColourToRead:
        return slot >= 0 && model.edit(model.readValue(Kind::Colour, slot));
    case Command::CopyColour:
        if (slot < 0)
            return false;
        QGuiApplication::clipboard()->setText(ColourText::write(model.colour(slot), systemColourNames()));
        return true;
    case Command::PasteColour:
        if (slot < 0)
            return false;
        if (const auto colour = clipboardColour())
            return model.edit(Value::ofColour(slot, *colour));
        return false;
    case Command::AllToDefault:
        return model.edit(allDefaults(model));
    case Command::AllToRead:
        return model.edit(allAsRead(model));
    }
    return false;
}

void addItems(QMenu &menu, const QList<Item> &items, const SettingsModel &model, int slot,
              const Runner &runner)
{
    for (const Item &item : items) {
        QAction *action = menu.addAction(Words::tr(item.caption));
        action->setShortcut(item.key);
        // The keys work on the window and the swatch; in the menu they are only shown.
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setEnabled(canRun(model, item.command, slot));
        if (item.command == Command::PasteColour && slot >= 0) {
            const QString why = pasteRefusal(model, slot);
            action->setToolTip(why.isEmpty() ? action->text() : why);
            action->setStatusTip(why);
        }
        const Command command = item.command;
        QObject::connect(action, &QAction::triggered, &menu,
                         [runner, command, slot] { runner(command, slot); });
    }
    menu.setToolTipsVisible(true);
}

} // namespace EditMenus
