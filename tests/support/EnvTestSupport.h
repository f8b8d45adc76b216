#pragma once

// What the settings-file tests share: the file a save writes from the
// window's defaults, and a way to read any setting back from the window.

#include "settings/EnvSettings.h"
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

/// The 23 fixed lines written from a window that read no file, with the
/// database path given, as the main application expects them.
inline QByteArray defaultFile(const QByteArray &dbPath)
{
    return "frmConfig.BackColor=0\r\n"
           "Spd.ShadowColor=8388736\r\n"
           "Spd.ShadowText=16777215\r\n"
           "Spd.ShadowDark=0\r\n"
           "Spd.ForeColor=16384\r\n"
           "Spd.GridColor=8421504\r\n"
           "Calender.GridLinesColor=16711680\r\n"
           "Calender.DayFontColor=65535\r\n"
           "Calender.GridFontColor=16777215\r\n"
           "Label3.BackColor=12648447\r\n"
           "TitleForeColor=16776960\r\n"
           "MyData=16776960\r\n"
           "CurBackColor=16711680\r\n"
           "CurTextColor=16776960\r\n"
           "DBPath=" +
           dbPath +
           "\r\n"
           "Maxrow=3\r\n"
           "MyBold=0\r\n"
           "AutoCount=1\r\n"
           "OnlyMyData=0\r\n"
           "Grid3D=0\r\n"
           "NoAPI=0\r\n"
           "Xpos=\r\n"
           "Ypos=\r\n";
}

/// The default file with some of its lines replaced ("Key=value", in code
/// page 932) and carried lines appended.
inline QByteArray fileWith(const QList<QByteArray> &replaced, const QByteArray &carried = QByteArray())
{
    QList<QByteArray> lines = defaultFile("C:\\db.mdb").split('\n');
    for (const QByteArray &line : replaced) {
        const QByteArray key = line.left(line.indexOf('=') + 1);
        for (QByteArray &existing : lines)
            if (existing.startsWith(key))
                existing = line + '\r';
    }
    return lines.join('\n') + carried;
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
