#include "settings/EnvFile.h"

#include "platform/CodePageText.h"
#include "settings/EnvSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <utility>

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

enum class Conversion { Ok, NotANumber, TooLarge };

// A whole number: an optional minus sign right before decimal digits, with
// spaces allowed around it. Nothing else: no plus sign, no fraction, no
// hexadecimal, no digits of other scripts. Any number of digits is looked at,
// so that a long run of leading zeros is still a small number.
Conversion toWholeNumber(QStringView text, qint64 minimum, qint64 maximum, qint64 &number)
{
    const QStringView digits = trimmedOfSpaces(text);
    qsizetype i = 0;
    const bool negative = !digits.isEmpty() && digits[0] == QLatin1Char('-');
    if (negative)
        ++i;
    if (i == digits.size())
        return Conversion::NotANumber;
    // Far beyond any range asked for, but far from overflowing.
    constexpr qint64 cap = qint64(1) << 40;
    qint64 magnitude = 0;
    for (; i < digits.size(); ++i) {
        const char16_t c = digits[i].unicode();
        if (c < u'0' || c > u'9')
            return Conversion::NotANumber;
        if (magnitude < cap)
            magnitude = magnitude * 10 + (c - u'0');
    }
    const qint64 value = negative ? -magnitude : magnitude;
    if (value < minimum || value > maximum)
        return Conversion::TooLarge;
    number = value;
    return Conversion::Ok;
}

struct Target {
    enum Kind { Colour, Text, Flag, Xpos, Ypos };
    Kind kind;
    int slot;
};

using Targets = QVarLengthArray<Target, 2>;

// The keys of the slots, looked up without making a string of each line's
// key. They are read from the controls once per file: they are fixed when the
// window is created. Each key's targets keep the order in which a line is
// tried: the first colour slot with the key, the first text slot, every flag
// slot, then Xpos and Ypos.
class KeyTable
{
public:
    explicit KeyTable(const EnvSlots &settings)
    {
        m_buckets.fill(-1);
        for (int i = 0; i < EnvSettings::ColourSlotCount; ++i)
            add(settings.colourKey(i), {Target::Colour, i}, true);
        for (int i = 0; i < EnvSettings::TextSlotCount; ++i)
            add(settings.textKey(i), {Target::Text, i}, true);
        for (int i = 0; i < EnvSettings::FlagSlotCount; ++i)
            add(settings.flagKey(i), {Target::Flag, i}, false);
        add(QString::fromLatin1(EnvSettings::XposKey), {Target::Xpos, 0}, true);
        add(QString::fromLatin1(EnvSettings::YposKey), {Target::Ypos, 0}, true);
    }

    const Targets *find(QStringView key) const
    {
        for (size_t i = hash(key) & Mask;; i = (i + 1) & Mask) {
            const int entry = m_buckets[i];
            if (entry < 0)
                return nullptr;
            const QString &candidate = m_entries[entry].key;
            if (candidate.size() == key.size() &&
                std::equal(key.begin(), key.end(), reinterpret_cast<const char16_t *>(candidate.utf16())))
                return &m_entries[entry].targets;
        }
    }

private:
    // Keys are short and few, and not chosen by an adversary who could make
    // them collide to any effect: a plain multiplicative hash is enough, and
    // much cheaper per line than a keyed one.
    static size_t hash(QStringView key)
    {
        size_t h = size_t(key.size());
        for (const QChar c : key)
            h = h * 31 + c.unicode();
        return h ^ (h >> 7);
    }

    // Far more buckets than keys, so that a probe is short.
    static constexpr size_t BucketCount = 128;
    static constexpr size_t Mask = BucketCount - 1;

    void add(const QString &key, Target target, bool firstOfItsKindOnly)
    {
        size_t i = hash(key) & Mask;
        for (; m_buckets[i] >= 0; i = (i + 1) & Mask) {
            Entry &entry = m_entries[m_buckets[i]];
            if (entry.key != key)
                continue;
            if (firstOfItsKindOnly)
                for (const Target &existing : entry.targets)
                    if (existing.kind == target.kind)
                        return;
            entry.targets.append(target);
            return;
        }
        m_buckets[i] = qint8(m_entries.size());
        m_entries.append({key, {target}});
    }

    struct Entry {
        QString key;
        Targets targets;
    };
    QList<Entry> m_entries;
    std::array<qint8, BucketCount> m_buckets;
};

// Values read but not yet handed to the controls. Only the last value of a
// slot counts, and nothing looks at the colours, texts and carried values
// while the file is read except the effect of a flag that changes, so they
// are handed over before such an effect runs and at the end: the controls
// then go through exactly the states they would with each line handed over
// at once, without the cost of updating a control for every line.
class PendingValues
{
public:
    void setColour(int slot, OleColor::Value colour) { m_colours[slot] = colour; }
    void setText(int slot, QStringView text) { m_texts[slot].assign(text, ++m_order); }
    void setXpos(QStringView value) { m_xpos.assign(value, ++m_order); }
    void setYpos(QStringView value) { m_ypos.assign(value, ++m_order); }
    void setCarriedValue(int column, QStringView value, EnvSlots &settings)
    {
        if (column < FirstColumn || column > LastColumn) {
            // Two characters never make such a column; should one come, it
            // goes over at once, after everything before it.
            handTo(settings);
            settings.setCarriedValue(column, value.toString());
            return;
        }
        m_carried[column - FirstColumn].assign(value, ++m_order);
    }

    void handTo(EnvSlots &settings)
    {
        // A control that holds the value already is left alone: updating a
        // control costs far more than asking it.
        for (int i = 0; i < EnvSettings::ColourSlotCount; ++i) {
            if (m_colours[i]) {
                if (settings.colour(i) != *m_colours[i])
                    settings.setColour(i, *m_colours[i]);
                m_colours[i].reset();
            }
        }
        for (int i = 0; i < EnvSettings::TextSlotCount; ++i)
            if (m_texts[i].take() && settings.text(i) != m_texts[i].value)
                settings.setText(i, m_texts[i].value);
        if (m_xpos.take())
            settings.setXpos(m_xpos.value);
        if (m_ypos.take())
            settings.setYpos(m_ypos.value);
        // In the order of their last lines: each one makes its cell the
        // grid's current one, and the last line's cell stays so.
        QVarLengthArray<int, ColumnCount> columns;
        for (int i = 0; i < ColumnCount; ++i)
            if (m_carried[i].set)
                columns.append(i);
        std::sort(columns.begin(), columns.end(),
                  [this](int a, int b) { return m_carried[a].order < m_carried[b].order; });
        for (const int i : columns) {
            m_carried[i].take();
            settings.setCarriedValue(i + FirstColumn, m_carried[i].value);
        }
    }

private:
    // "W" and two characters before "11" give the columns -9 ("-9") to 10.
    static constexpr int FirstColumn = -9;
    static constexpr int LastColumn = 10;
    static constexpr int ColumnCount = LastColumn - FirstColumn + 1;

    struct Text {
        bool set = false;
        quint64 order = 0;
        QString value;

        void assign(QStringView text, quint64 when)
        {
            // The string's own storage is used again for the next line
            // unless a control shares it by now.
            if (!value.isDetached())
                value = QString();
            value.resize(text.size());
            std::copy(text.begin(), text.end(), value.data());
            set = true;
            order = when;
        }
        bool take() { return std::exchange(set, false); }
    };

    std::array<std::optional<OleColor::Value>, EnvSettings::ColourSlotCount> m_colours;
    std::array<Text, EnvSettings::TextSlotCount> m_texts;
    Text m_xpos;
    Text m_ypos;
    std::array<Text, ColumnCount> m_carried;
    quint64 m_order = 0;
};

QString kept(QStringView text)
{
    return text.first(std::min<qsizetype>(text.size(), BadLine::KeptLength)).toString();
}

QString hexBytes(const QByteArray &bytes)
{
    QStringList parts;
    for (const char byte : bytes)
        parts << QStringLiteral("0x") + QString::number(uchar(byte), 16).toUpper().rightJustified(2, u'0');
    return parts.join(QLatin1Char(' '));
}

} // namespace

QString path(const QString &programFolder)
{
    return programFolder + QDir::separator() + QStringLiteral("env.ini");
}

ReadResult read(const QString &programFolder, EnvSlots &settings)
{
    ReadResult result;
    const QString file = path(programFolder);
    if (!QFileInfo::exists(file))
        return result;

    CodePageText::LineReader reader(file);
    if (!reader.open()) {
        result.status = ReadResult::Status::NotOpened;
        result.error = reader.errorString();
        return result;
    }
    result.status = ReadResult::Status::Read;

    const KeyTable keys(settings);
    PendingValues pending;
    const QString carriedLimit = QStringLiteral("11");
    CodePageText::Line line;
    int number = 0;
    while (reader.readLine(line)) {
        ++number;
        if (!line.valid) {
            if (++result.badLineCount <= ReadResult::KeptBadLines)
                result.badLines.append(
                    {number, QString(), kept(line.text), Problem::NotCodePage932,
                     QStringLiteral("%1, %2").arg(hexBytes(line.failure.bytes), line.failure.description)});
            continue;
        }
        const QStringView text = line.text;
        // Blank lines, comments (only when the very first character is the
        // quote) and lines without "=" carry nothing. A line with an "="
        // is not blank, so finding the "=" answers both.
        if (text.isEmpty() || text.front() == QLatin1Char('\''))
            continue;
        // Lines are short: a plain loop beats a call into the library.
        qsizetype equals = 0;
        while (equals < text.size() && text[equals] != u'=')
            ++equals;
        if (equals == text.size())
            continue;
        // Split at the first "=", nothing trimmed: a blank before the "="
        // makes a key of no slot, a blank after it is part of the value.
        const QStringView key = text.first(equals);
        const QStringView value = text.sliced(equals + 1);
        const auto bad = [&](Problem problem) {
            if (++result.badLineCount <= ReadResult::KeptBadLines)
                result.badLines.append({number, kept(key), kept(value), problem, QString()});
        };

        if (const Targets *targets = keys.find(key)) {
            for (const Target &target : *targets) {
                qint64 converted = 0;
                switch (target.kind) {
                case Target::Colour:
                    switch (toWholeNumber(value, std::numeric_limits<qint32>::min(),
                                          std::numeric_limits<qint32>::max(), converted)) {
                    case Conversion::Ok:
                        pending.setColour(target.slot, OleColor::Value(qint32(converted)));
                        break;
                    case Conversion::NotANumber:
                        bad(Problem::NotANumber);
                        break;
                    case Conversion::TooLarge:
                        bad(Problem::ColourTooLarge);
                        break;
                    }
                    break;
                case Target::Text:
                    pending.setText(target.slot, value);
                    break;
                case Target::Flag:
                    switch (toWholeNumber(value, std::numeric_limits<qint16>::min(),
                                          std::numeric_limits<qint16>::max(), converted)) {
                    case Conversion::Ok:
                        if (converted < EnvSettings::Unticked || converted > EnvSettings::Grey) {
                            bad(Problem::FlagNotAllowed);
                        } else if (settings.flag(target.slot) != converted) {
                            // The box's effect runs now, on the values of
                            // every line before this one.
                            pending.handTo(settings);
                            settings.setFlag(target.slot, qint16(converted));
                        }
                        break;
                    case Conversion::NotANumber:
                        bad(Problem::NotANumber);
                        break;
                    case Conversion::TooLarge:
                        bad(Problem::FlagTooLarge);
                        break;
                    }
                    break;
                case Target::Xpos:
                    pending.setXpos(value);
                    break;
                case Target::Ypos:
                    pending.setYpos(value);
                    break;
                }
            }
            continue;
        }

        // A carried value: "W" and two characters that sort before "11". The
        // two characters are the column as a whole number, so " 5" is column
        // 5 and "-1" a column the grid does not have.
        if (key.size() == 3 && key.front() == QLatin1Char('W') && key.sliced(1).compare(carriedLimit) < 0) {
            qint64 column = 0;
            if (toWholeNumber(key.sliced(1), std::numeric_limits<qint16>::min(),
                              std::numeric_limits<qint16>::max(), column) == Conversion::Ok)
                pending.setCarriedValue(int(column), value, settings);
            else
                bad(Problem::BadColumn);
        }
    }
    pending.handTo(settings);
    if (reader.hasError()) {
        result.status = ReadResult::Status::NotOpened;
        result.error = reader.errorString();
    }
    return result;
}

WriteResult write(const QString &programFolder, const EnvSlots &settings)
{
    QStringList keys;
    QStringList lines;
    const auto add = [&](const QString &key, const QString &value) {
        keys.append(key);
        lines.append(key + QLatin1Char('=') + value);
    };
    for (int i = 0; i < EnvSettings::ColourSlotCount; ++i)
        add(settings.colourKey(i), EnvSettings::colourText(settings.colour(i)));
    for (int i = 0; i < EnvSettings::TextSlotCount; ++i)
        add(settings.textKey(i), settings.text(i));
    for (int i = 0; i < EnvSettings::FlagSlotCount; ++i)
        add(settings.flagKey(i), QString::number(settings.flag(i)));
    add(QString::fromLatin1(EnvSettings::XposKey), trimmedOfSpaces(settings.xpos()).toString());
    add(QString::fromLatin1(EnvSettings::YposKey), trimmedOfSpaces(settings.ypos()).toString());
    for (int column = 0; column < EnvSettings::CarriedColumnCount; ++column) {
        const QString value = settings.carriedValue(column);
        if (!isBlank(value))
            add(EnvSettings::carriedKey(column), value);
    }

    WriteResult result;
    // A line feed inside a value would end its line early and turn the rest
    // into a line of its own, perhaps one that sets another key.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).contains(QLatin1Char('\n'))) {
            result.status = WriteResult::Status::Unencodable;
            result.key = keys.at(i);
            result.character = U'\n';
            return result;
        }
    }

    CodePageText::WriteFailure failure;
    if (CodePageText::writeLines(path(programFolder), lines, &failure))
        return result;
    result.error = failure.description;
    if (failure.kind == CodePageText::WriteFailure::Kind::Unencodable) {
        result.status = WriteResult::Status::Unencodable;
        result.key = keys.at(failure.line);
        result.character = failure.encode.character;
    } else {
        result.status = WriteResult::Status::NotWritten;
    }
    return result;
}

} // namespace EnvFile
