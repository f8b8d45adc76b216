#pragma once

// env.ini files as the writer makes them, for tests with or without a
// window: the file a save writes from the defaults, and that file with some
// lines replaced.

#include <QByteArray>
#include <QList>

namespace EnvTest {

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

} // namespace EnvTest
