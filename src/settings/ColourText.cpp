#include "settings/ColourText.h"

#include <algorithm>
#include <limits>

namespace ColourText {

namespace {

// Full-width "＃ＦＦ００００", as a Japanese input method may type it, is the
// same text as "#FF0000" once folded.
QString folded(QStringView text)
{
    return text.toString().normalized(QString::NormalizationForm_KC).trimmed();
}

bool isColourValue(qint64 value)
{
    const auto bits = OleColor::Value(value);
    return (bits & 0xFF000000u) == 0 || OleColor::isSystemColour(bits);
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(QChar c)
{
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

Reading refused(Refusal why)
{
    return {std::nullopt, why};
}

} // namespace

Reading read(QStringView text, const QList<Name> &names)
{
    const QString plain = folded(text);
    if (plain.isEmpty())
        return refused(Refusal::Empty);
    for (const Name &name : names)
        if (folded(name.name) == plain)
            return {name.value, {}};

    const bool hashed = plain.startsWith(u'#');
    const QStringView hex = QStringView(plain).mid(hashed ? 1 : 0);
    if (hex.size() == 6 && std::all_of(hex.begin(), hex.end(), isHexDigit)) {
        const uint rgb = hex.toUInt(nullptr, 16);
        return {OleColor::Value(((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu)), {}};
    }
    if (hashed)
        return refused(Refusal::NotAColour);

    const QStringView digits = QStringView(plain).mid(plain.front() == u'-' || plain.front() == u'+' ? 1 : 0);
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isDigit))
        return refused(Refusal::NotAColour);
    bool inRange = false;
    const qlonglong number = plain.toLongLong(&inRange, 10);
    // env.ini writes the signed form; the unsigned one is the same 32 bits.
    if (!inRange || number < std::numeric_limits<qint32>::min() ||
        number > std::numeric_limits<quint32>::max() || !isColourValue(number))
        return refused(Refusal::NotAColourValue);
    return {OleColor::Value(number), {}};
}

QString write(OleColor::Value value, const QList<Name> &names)
{
    for (const Name &name : names)
        if (name.value == value)
            return name.name;
    if (!OleColor::isSystemColour(value) && (value & 0xFF000000u) == 0)
        return OleColor::hexName(value);
    return QString::number(qint32(value));
}

} // namespace ColourText
