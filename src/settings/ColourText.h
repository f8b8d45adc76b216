#pragma once

#include "desktop/OleColor.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

/// A colour setting as text on the clipboard: what a copy puts there and
/// what a paste reads back. The names of the system colours are the
/// window's words; it hands them in.
namespace ColourText {

/// A name the user may see for a colour, with the value it stands for.
struct Name {
    QString name;
    OleColor::Value value = 0;
};

/// Why a text is not a colour.
enum class Refusal {
    Empty,          ///< nothing but blanks
    NotAColour,     ///< no form of colour: not #RRGGBB, RRGGBB, a number or a name
    NotAColourValue ///< a number beyond 32 bits, or one that is neither RGB nor a system colour
};

/// A paste read: the colour, or why the text is none.
struct Reading {
    std::optional<OleColor::Value> colour;
    Refusal refusal = Refusal::NotAColour; ///< when there is no colour
};

/// Reads a pasted text as a colour, blanks around it trimmed and full-width
/// letters and digits taken as their ASCII forms: "#RRGGBB", six hex digits
/// "RRGGBB" (read as hex, whatever digits they are), a decimal as env.ini
/// stores it (signed 32-bit, system colours negative; the unsigned form is
/// taken too), or one of names, exactly.
Reading read(QStringView text, const QList<Name> &names);

/// What a copy puts on the clipboard: "#RRGGBB", a colour of names by the
/// first name given for it (a system colour's), a value no name and no
/// #RRGGBB can stand for by its decimal as env.ini stores it, which read()
/// takes back.
QString write(OleColor::Value value, const QList<Name> &names);

} // namespace ColourText
