#pragma once

// Any bytes as env.ini, read into settings in memory, saved, the save read
// back and saved again, with what must hold whatever the bytes were: the
// bad lines reported within their bounds and in order, what was read can
// always be saved, the save reads back without a bad line into the same
// values (carried lines included), and saving that gives the same bytes.
// The fuzzer goes through the reader and the writer on bytes alone; the
// settings file's tests go through real files with the same checks.

#include "settings/EnvFile.h"
#include "settings/EnvSettings.h"
#include "support/MemorySlots.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace EnvRoundTrip {

/// Reads the bytes into the settings (from a file of those bytes, or as
/// they are).
using Reader = std::function<EnvFile::ReadResult(const QByteArray &bytes, MemorySlots &settings)>;
/// Saves the settings and hands back the bytes saved.
using Writer = std::function<EnvFile::WriteResult(const MemorySlots &settings, QByteArray &saved)>;

namespace Detail {

inline QString badLinesFault(const EnvFile::ReadResult &read)
{
    if (read.status != EnvFile::ReadResult::Status::Read)
        return QStringLiteral("a plain file did not read: ") +
               (read.failure ? read.failure->detail() : QString());
    // The first lines in file order, no more than are kept, each shortened.
    if (read.badLines.size() != qMin(read.badLineCount, EnvFile::ReadResult::KeptBadLines))
        return QStringLiteral("bad lines lost or counted twice");
    int previous = 0;
    for (const EnvFile::BadLine &line : read.badLines) {
        if (line.number < previous || line.number < 1)
            return QStringLiteral("bad lines out of order: %1").arg(line.number);
        previous = line.number;
        if (line.key.size() > EnvFile::BadLine::KeptLength ||
            line.value.size() > EnvFile::BadLine::KeptLength)
            return QStringLiteral("a bad line kept whole: ") + line.key;
    }
    return QString();
}

inline QString saveFault(const EnvFile::WriteResult &written)
{
    if (written.status == EnvFile::WriteResult::Status::Written)
        return QString();
    return QStringLiteral("what was read could not be saved: ") + written.key + QLatin1Char(' ') +
           (written.failure ? written.failure->detail() : QString());
}

inline bool blank(const QString &text)
{
    return text.count(QLatin1Char(' ')) == text.size();
}

inline QString withoutOuterSpaces(QString text)
{
    while (text.startsWith(QLatin1Char(' ')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// What a save and a read give back of the settings: every value as it was,
// except that the save trims Xpos and Ypos of their spaces and writes no
// line for a blank carried value.
inline QString changedFault(const MemorySlots &read, const MemorySlots &again)
{
    if (read.colours != again.colours || read.texts != again.texts || read.flags != again.flags)
        return QStringLiteral("a colour, text or flag changed on the way through the file");
    if (withoutOuterSpaces(read.xposValue) != again.xposValue ||
        withoutOuterSpaces(read.yposValue) != again.yposValue)
        return QStringLiteral("Xpos or Ypos changed on the way through the file");
    for (int column = 0; column < EnvSettings::CarriedColumnCount; ++column) {
        const QString &value = read.carried[column];
        if ((blank(value) ? QString() : value) != again.carried[column])
            return QStringLiteral("a carried value changed on the way through the file: ") +
                   EnvSettings::carriedKey(column);
    }
    return QString();
}

} // namespace Detail

/// What did not hold on the way of the input through read and write, in
/// words for the log; empty when everything did.
inline QString fault(const QByteArray &input, const Reader &read, const Writer &write)
{
    MemorySlots first;
    const EnvFile::ReadResult readFirst = read(input, first);
    if (const QString fault = Detail::badLinesFault(readFirst); !fault.isEmpty())
        return fault;
    QByteArray once;
    if (const QString fault = Detail::saveFault(write(first, once)); !fault.isEmpty())
        return fault;

    MemorySlots again;
    const EnvFile::ReadResult readAgain = read(once, again);
    if (const QString fault = Detail::badLinesFault(readAgain); !fault.isEmpty())
        return fault;
    for (const EnvFile::BadLine &line : readAgain.badLines) {
        // A value longer than its box is kept whole and said so: no bad line.
        if (line.problem != EnvFile::Problem::LongerThanBox)
            return QStringLiteral("a saved file has a bad line: ") + line.key + QLatin1Char('=') + line.value;
    }
    if (const QString fault = Detail::changedFault(first, again); !fault.isEmpty())
        return fault;
    QByteArray twice;
    if (const QString fault = Detail::saveFault(write(again, twice)); !fault.isEmpty())
        return fault;
    if (once != twice)
        return QStringLiteral("saving a saved file changed it: ") +
               QString::fromLatin1(once.toPercentEncoding()) + QStringLiteral("\n  became\n") +
               QString::fromLatin1(twice.toPercentEncoding());
    return QString();
}

} // namespace EnvRoundTrip
