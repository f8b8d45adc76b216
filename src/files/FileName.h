#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

/// File and folder names as the system gives them, bytes, against the text
/// the program holds of them. The program keeps names as text and gives
/// the system UTF-8 back on every open; a name whose bytes are not UTF-8
/// would come back as other bytes (U+FFFD in place of each bad byte), and
/// reach another file.
namespace FileName {

/// True when the name's bytes come back as they are from the text the
/// program makes of them.
bool isText(QByteArrayView native);

/// The name for a message: its text, with each byte that is no part of
/// UTF-8 shown as \xHH.
QString shown(QByteArrayView native);

} // namespace FileName
