#include "settings/EnvFile.h"

#include "files/CodePageText.h"
#include "settings/EnvSettings.h"

#include <QDir>
#include <QStringList>
#include <QVarLengthArray>
#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace EnvFile {

namespace {

// Blank means the space character only: a tab or a full-width space is
// part of a value, kept and written back.
QStringView trimmedOfSpaces(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.sliced(begin, end - begin);
}

bool isBlank(QStringView text)
{
    return trimmedOfSpaces(text).isEmpty();
}

// A whole number: an optional minus sign right before decimal digits, with
// spaces allowed around it. Nothing else: no plus sign, no fraction, no
// hexadecimal, no digits of other scripts. Any number of digits is looked at,
// so that a long run of leading zeros is still a small number. A number
// outside minimum..maximum is the problem tooLarge.
std::optional<Problem> toWholeNumber(QStringView text, qint64 minimum, qint64 maximum, Problem tooLarge,
                                     qint64 &number)
{
    const QStringView digits = trimmedOfSpaces(text);
    qsizetype i = 0;
    const bool negative = !digits.isEmpty() && digits[0] == QLatin1Char('-');
    if (negative)
        ++i;
    if (i == digits.size())
        return Problem::NotANumber;
    // Far beyond any range asked for, but far from overflowing.
    constexpr qint64 cap = qint64(1) << 40;
    qint64 magnitude = 0;
    for (const QChar digit : digits.sliced(i)) {
        const char16_t c = digit.unicode();
        if (c < u'0' || c > u'9')
            return Problem::NotANumber;
        if (magnitude < cap)
            magnitude = magnitude * 10 + (c - u'0');
    }
    const qint64 value = negative ? -magnitude : magnitude;
    if (value < minimum || value > maximum)
        return tooLarge;
    number = value;
    return std::nullopt;
}

// What a line's key names.
struct Target {
    enum Kind { Colour, Text, Flag, Xpos, Ypos, Carried };
    Kind kind;
    int slot; // unused for Xpos, Ypos and Carried
};

// Every key with its slot, in the order a line tries them: the colour
// slots, the text slots, the flag slots, then Xpos and Ypos.
struct KeyedTarget {
    QString key;
    Target target;
};

QList<KeyedTarget> keysOfSlots()
{
    QList<KeyedTarget> keys;
    keys.reserve(EnvSettings::ColourSlotCount + EnvSettings::TextSlotCount + EnvSettings::FlagSlotCount + 2);
    for (int i = 0; i < EnvSettings::ColourSlotCount; ++i)
        keys.append({EnvSettings::colourKey(i), {Target::Colour, i}});
    for (int i = 0; i < EnvSettings::TextSlotCount; ++i)
        keys.append({EnvSettings::textKey(i), {Target::Text, i}});
    for (int i = 0; i < EnvSettings::FlagSlotCount; ++i)
        keys.append({EnvSettings::flagKey(i), {Target::Flag, i}});
    keys.append({QString::fromLatin1(EnvSettings::XposKey), {Target::Xpos, 0}});
    keys.append({QString::fromLatin1(EnvSettings::YposKey), {Target::Ypos, 0}});
    return keys;
}

// Built once: the keys never change, and building them on every read and
// every save cost a tenth of reading a typical file.
const QList<KeyedTarget> &slotKeys()
{
    static const QList<KeyedTarget> keys = keysOfSlots();
    return keys;
}

const QStringList &carriedKeys()
{
    static const QStringList keys = [] {
        QStringList keys;
        for (int column = 0; column < EnvSettings::CarriedColumnCount; ++column)
            keys.append(EnvSettings::carriedKey(column));
        return keys;
    }();
    return keys;
}

// What a save writes for a slot: Xpos and Ypos without their outer spaces.
QString savedValue(const EnvSlots &settings, Target target)
{
    switch (target.kind) {
    case Target::Colour:
        return EnvSettings::colourText(settings.colour(target.slot));
    case Target::Text:
        return settings.text(target.slot);
    case Target::Flag:
        return QString::number(settings.flag(target.slot));
    case Target::Xpos:
        return trimmedOfSpaces(settings.xpos()).toString();
    case Target::Ypos:
        return trimmedOfSpaces(settings.ypos()).toString();
    case Target::Carried:
        break;
    }
    return QString();
}

using Targets = QVarLengthArray<Target, 4>;

// The slots a key names, in the order a line sets them: of the colour and
// the text slots with the key only the first, every flag slot with it, Xpos
// and Ypos.
Targets slotsNamedBy(const QString &key, const QList<KeyedTarget> &keys)
{
    Targets targets;
    for (const KeyedTarget &keyed : keys) {
        if (keyed.key != key)
            continue;
        const Target::Kind kind = keyed.target.kind;
        const bool firstOnly = kind == Target::Colour || kind == Target::Text;
        if (firstOnly && std::any_of(targets.begin(), targets.end(),
                                     [kind](const Target &taken) { return taken.kind == kind; }))
            continue;
        targets.append(keyed.target);
    }
    return targets;
}

struct KeyTargets {
    QString key;
    Targets targets;
};

// Every key of a slot once, with what it names.
std::vector<KeyTargets> keyTable()
{
    const QList<KeyedTarget> &keys = slotKeys();
    std::vector<KeyTargets> table;
    for (const KeyedTarget &keyed : keys) {
        if (std::none_of(table.cbegin(), table.cend(),
                         [&](const KeyTargets &entry) { return entry.key == keyed.key; }))
            table.push_back({keyed.key, slotsNamedBy(keyed.key, keys)});
    }
    return table;
}

// What a line's key names, in the table itself rather than a copy. A key of
// no slot may still be a carried value: "W" and two characters that sort
// before "11".
std::span<const Target> targetsOf(QStringView key)
{
    static const std::vector<KeyTargets> table = keyTable();
    static constexpr Target carried{Target::Carried, 0};
    for (const KeyTargets &entry : table)
        if (entry.key == key)
            return {entry.targets.data(), size_t(entry.targets.size())};
    if (key.size() == 3 && key.front() == QLatin1Char('W') && key.sliced(1).compare(QLatin1String("11")) < 0)
        return {&carried, 1};
    return {};
}

// The number a target takes from its line: the colour, the flag value, or
// for a carried value the column, which is the key's two characters as a
// whole number (" 5" is column 5, "-1" a column the grid does not have).
// Texts take their value as it stands. A problem when the line gives none.
std::optional<Problem> convert(Target target, QStringView key, QStringView value, qint64 &number)
{
    constexpr qint64 min16 = std::numeric_limits<qint16>::min();
    constexpr qint64 max16 = std::numeric_limits<qint16>::max();
    switch (target.kind) {
    case Target::Colour:
        return toWholeNumber(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(),
                             Problem::ColourTooLarge, number);
    case Target::Flag:
        if (const std::optional<Problem> problem =
                toWholeNumber(value, min16, max16, Problem::FlagTooLarge, number))
            return problem;
        if (number < EnvSettings::Unticked || number > EnvSettings::Grey)
            return Problem::FlagNotAllowed;
        return std::nullopt;
    case Target::Carried:
        if (toWholeNumber(key.sliced(1), min16, max16, Problem::BadColumn, number))
            return Problem::BadColumn;
        return std::nullopt;
    case Target::Text:
    case Target::Xpos:
    case Target::Ypos:
        return std::nullopt;
    }
    return std::nullopt;
}

// Hands a converted line to its slot at once. A flag that changes runs its
// effect here, on the values of every line before it and none after.
void apply(EnvSlots &settings, Target target, QStringView value, qint64 number)
{
    switch (target.kind) {
    case Target::Colour:
        settings.setColour(target.slot, OleColor::Value(qint32(number)));
        break;
    case Target::Text:
        // Whole, even when longer than the box lets the user type: the value
        // goes back to the file as it came.
        settings.setText(target.slot, value.toString());
        break;
    case Target::Flag:
        settings.setFlag(target.slot, qint16(number));
        break;
    case Target::Xpos:
        settings.setXpos(value.toString());
        break;
    case Target::Ypos:
        settings.setYpos(value.toString());
        break;
    case Target::Carried:
        settings.setCarriedValue(int(number), value.toString());
        break;
    }
}

// The setting a key of no slot seems meant for: one of the slots' keys, or
// a carried value's ("w01" for "W01"), in another case or with blanks around
// it, as a hand-edited file has them. The line is not taken (the key must
// match exactly), but the user hears of it: a save would otherwise write
// the default over what was meant, or drop the carried value.
QString nearKey(QStringView key)
{
    const QStringView bare = key.trimmed();
    if (bare.isEmpty())
        return QString();
    // Case folding keeps the length (one UTF-16 unit for another), so only
    // keys of the same length need comparing.
    const auto alike = [bare](const QString &known) {
        return known.size() == bare.size() && known.compare(bare, Qt::CaseInsensitive) == 0;
    };
    for (const KeyedTarget &keyed : slotKeys())
        if (alike(keyed.key))
            return keyed.key;
    for (const QString &carried : carriedKeys())
        if (alike(carried))
            return carried;
    return QString();
}

// Code page 932 text has no byte-order mark and, but for a stray one, no
// NUL bytes; UTF-16 has a NUL beside every character of the ASCII range,
// which all keys are in.
NotText notTextIn(QByteArrayView bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return NotText::Utf16ByteOrderMark;
    // UTF-8's mark: what follows it is UTF-8, whose Japanese would be read
    // as other characters of code page 932 without a word.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return NotText::Utf8ByteOrderMark;
    // Counted by the library: every byte of the file passes here, and a loop
    // of our own costs a compare call per byte in a build instrumented for
    // fuzzing.
    const qsizetype nuls = bytes.count('\0');
    if (nuls > 0 && 3 * nuls > bytes.size())
        return NotText::NulBytes;
    return NotText::None;
}

QString kept(QStringView text)
{
    return text.first(std::min<qsizetype>(text.size(), BadLine::KeptLength)).toString();
}

} // namespace

QString path(const QString &programFolder)
{
    return programFolder + QDir::separator() + QStringLiteral("env.ini");
}

ReadResult decode(QByteArrayView bytes, EnvSlots &settings)
{
    ReadResult result;
    int number = 0;
    // A bad line past the ones kept is only counted: building its copies
    // would cost more than reading it, and a file of random bytes has
    // thousands.
    const auto report = [&](Problem problem, QStringView key, QStringView value,
                            const CodePageText::DecodeFailure *failure = nullptr,
                            const QString &setting = QString()) {
        if (++result.badLineCount > ReadResult::KeptBadLines)
            return;
        BadLine line;
        line.number = number;
        line.key = kept(key);
        line.value = kept(value);
        line.problem = problem;
        if (failure) {
            line.bytes = failure->bytes;
            line.detail = failure->description;
        }
        line.setting = setting;
        result.badLines.append(std::move(line));
    };
    const auto take = [&](const CodePageText::Line &line) {
        ++number;
        if (!line.valid) {
            report(Problem::NotCodePage932, QStringView(), line.text, &line.failure);
            return;
        }
        if (line.text.size() > MaxLineLength) {
            report(Problem::LineTooLong, QStringView(), line.text);
            return;
        }
        // A NUL is code page 932, but no text: a box would show the value
        // cut at it, and a save would write it back unseen.
        if (line.text.contains(QChar(0))) {
            report(Problem::NulByte, QStringView(), line.text);
            return;
        }
        // Blank lines, comments (only when the very first character is the
        // quote) and lines without "=" carry nothing.
        const QStringView text = line.text;
        if (text.startsWith(QLatin1Char('\'')))
            return;
        // The "=" ends a key, which is short: looking at one character after
        // another finds it sooner than a call of the library's search.
        const auto equalsAt = std::find(text.begin(), text.end(), QLatin1Char('='));
        if (equalsAt == text.end())
            return;
        const qsizetype equals = equalsAt - text.begin();
        // Split at the first "=", nothing trimmed: a blank before the "="
        // makes a key of no slot, a blank after it is part of the value.
        const QStringView key = text.first(equals);
        const QStringView value = text.sliced(equals + 1);
        const std::span<const Target> targets = targetsOf(key);
        if (targets.empty())
            if (const QString setting = nearKey(key); !setting.isEmpty())
                report(Problem::KeyNotExact, key, value, nullptr, setting);
        for (const Target &target : targets) {
            qint64 converted = 0;
            if (const std::optional<Problem> problem = convert(target, key, value, converted)) {
                report(*problem, key, value);
                continue;
            }
            if (target.kind == Target::Text && value.size() > settings.textLimit(target.slot))
                report(Problem::LongerThanBox, key, value);
            apply(settings, target, value, converted);
        }
    };

    result.notText = notTextIn(bytes);
    CodePageText::Converter converter;
    result.failure = converter.openFailure();
    if (result.failure) {
        result.status = ReadResult::Status::NotOpened;
        return result;
    }
    if (result.notText == NotText::None)
        CodePageText::decodeLines(bytes, converter, take);
    result.status = ReadResult::Status::Read;
    return result;
}

ReadResult read(const QString &programFolder, EnvSlots &settings)
{
    QByteArray bytes;
    GuardedFile::Stamp stamp;
    std::optional<Failure> failure = GuardedFile::read(path(programFolder), MaxFileBytes, bytes, &stamp);
    ReadResult result;
    // No file, or a path through a file where a folder should be: nothing
    // to read, as for a program folder without env.ini.
    if (!failure)
        result = decode(bytes, settings);
    else if (!failure->is(ENOENT) && !failure->is(ENOTDIR)) {
        result.status = ReadResult::Status::NotOpened;
        result.failure = std::move(failure);
    }
    result.stamp = std::move(stamp);
    return result;
}

GuardedFile::Stamp stamp(const QString &programFolder)
{
    return GuardedFile::stampOf(path(programFolder), MaxFileBytes);
}

namespace {

// Appends the line "key=value" when it can stand in env.ini as it is
// written; else says why not, with the key and the character, and leaves
// bytes as they were. The keys are the settings' own: plain ASCII.
WriteResult encodeLine(const QString &key, const QString &value, CodePageText::Converter &converter,
                       QByteArray &bytes)
{
    WriteResult result;
    result.key = key;
    // A line end inside a value would end its line early and turn the rest
    // into a line of its own, perhaps one that sets another key; the first
    // one is named. A line the reader would refuse as too long is not
    // written either.
    const qsizetype cr = value.indexOf(u'\r');
    const qsizetype lf = value.indexOf(u'\n');
    if (cr >= 0 || lf >= 0) {
        result.status = WriteResult::Status::Unencodable;
        result.character = lf < 0 || (cr >= 0 && cr < lf) ? U'\r' : U'\n';
        return result;
    }
    if (key.size() + 1 + value.size() > MaxLineLength) {
        result.status = WriteResult::Status::TooLong;
        return result;
    }
    if (const std::optional<Failure> unopened = converter.openFailure()) {
        result.status = WriteResult::Status::NotWritten;
        result.failure = unopened;
        return result;
    }
    const qsizetype before = bytes.size();
    CodePageText::EncodeFailure failure;
    // What an input method types for a character the code page holds under
    // a look-alike code point is stored as that one (the window shows the
    // box's text so before it saves).
    if (!converter.encode(key, bytes, &failure) || !converter.encode(u"=", bytes, &failure) ||
        !converter.encode(CodePageText::savedForm(value), bytes, &failure)) {
        bytes.truncate(before);
        result.status = WriteResult::Status::Unencodable;
        result.character = failure.character;
        return result;
    }
    result.key.clear();
    return result;
}

} // namespace

WriteResult checkLine(const QString &key, const QString &value)
{
    CodePageText::Converter converter;
    QByteArray bytes;
    return encodeLine(key, value, converter, bytes);
}

WriteResult encode(const EnvSlots &settings, QByteArray &bytes)
{
    // Each line ends in CR LF, the last one too; no byte-order mark.
    const qsizetype before = bytes.size();
    CodePageText::Converter converter;
    WriteResult result;
    const auto add = [&](const QString &key, const QString &value) {
        if (result.status != WriteResult::Status::Written)
            return;
        result = encodeLine(key, value, converter, bytes);
        if (result.status == WriteResult::Status::Written)
            bytes.append("\r\n", 2);
    };
    // In the order the slots are keyed: colours, texts, flags, Xpos, Ypos.
    for (const KeyedTarget &keyed : slotKeys())
        add(keyed.key, savedValue(settings, keyed.target));
    for (int column = 0; column < EnvSettings::CarriedColumnCount; ++column) {
        const QString value = settings.carriedValue(column);
        if (!isBlank(value))
            add(carriedKeys().at(column), value);
    }
    if (result.status != WriteResult::Status::Written)
        bytes.truncate(before);
    return result;
}

WriteResult write(const QString &programFolder, const EnvSlots &settings)
{
    QByteArray bytes;
    WriteResult result = encode(settings, bytes);
    if (result.status != WriteResult::Status::Written)
        return result;
    result.failure = GuardedFile::replace(path(programFolder), bytes);
    if (result.failure)
        result.status = WriteResult::Status::NotWritten;
    return result;
}

} // namespace EnvFile
