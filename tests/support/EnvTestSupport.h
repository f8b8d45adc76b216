#pragma once

// What the settings-file tests share: the files of EnvFiles.h, text typed
// through an input method, and a way to read any setting back from the window.

#include "settings/EnvSettings.h"
#include "support/EnvFiles.h"
#include "window/frmConfig.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace EnvTest {

/// Text typed through an input method, as Japanese reaches a box.
inline void typeText(QWidget *box, const QString &text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(box, &event);
}

/// A setting as the window holds it now, by its key ("Spd.ShadowColor",
/// "DBPath", "MyBold", "Xpos", "W05"); colours in the file's decimal form.
inline QString settingValue(const frmConfig &window, const QString &key)
{
    for (int i = 0; i < EnvSettings::ColourSlotCount; ++i)
        if (EnvSettings::colourKey(i) == key)
            return EnvSettings::colourText(window.settings().colour(i));
    for (int i = 0; i < EnvSettings::TextSlotCount; ++i)
        if (EnvSettings::textKey(i) == key)
            return window.settings().text(i);
    for (int i = 0; i < EnvSettings::FlagSlotCount; ++i)
        if (EnvSettings::flagKey(i) == key)
            return QString::number(window.settings().flag(i));
    if (key == QLatin1String(EnvSettings::XposKey))
        return window.settings().xpos();
    if (key == QLatin1String(EnvSettings::YposKey))
        return window.settings().ypos();
    for (int column = 0; column < EnvSettings::CarriedColumnCount; ++column)
        if (EnvSettings::carriedKey(column) == key)
            return window.settings().carriedValue(column);
    return QStringLiteral("<no setting %1>").arg(key);
}

} // namespace EnvTest
