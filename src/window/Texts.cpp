#include "window/Texts.h"

#include "settings/EnvSettings.h"
#include "window/Layout.h"

namespace Texts {

QString settingCaption(const QString &key)
{
    const auto caption = [](Layout::Kind kind, int index) {
        for (const Layout::Control &row : Layout::controls())
            if (row.kind == kind && row.index == index)
                return Layout::shownCaption(Layout::translatedCaption(row));
        return QString();
    };
    // The text boxes have no caption of their own: the path box is the one
    // control of its frame, the row-count box has its label beside it.
    if (key == QLatin1String(EnvSettings::textSlots[EnvSettings::DBPath].key))
        return caption(Layout::Kind::Frame, 4);
    if (key == QLatin1String(EnvSettings::textSlots[EnvSettings::Maxrow].key))
        return caption(Layout::Kind::Label, 14);
    for (int slot = 0; slot < EnvSettings::ColourSlotCount; ++slot)
        if (key == QLatin1String(EnvSettings::colourSlots[slot].key))
            return Layout::swatchName(slot);
    for (const Layout::Control &row : Layout::controls())
        if (row.kind == Layout::Kind::OptionBox && key == QLatin1String(EnvSettings::flagSlots[row.slot].key))
            return Layout::shownCaption(Layout::translatedCaption(row));
    return key;
}

} // namespace Texts
