// Any bytes as env.ini, read into settings in memory and saved. Nothing may
// crash or hang; the bad lines are reported within their bounds; a file
// that was read can always be saved; and the saved file reads back without
// a single bad line into the same values (carried lines included), and
// saves to the same bytes.
//
// The window is left out: building one per input cost forty times what
// reading and writing do. What the window adds (option effects between
// lines, the carried row wherever they move it) has its round trips in the
// window's own tests.

#include "settings/EnvFile.h"
#include "support/MemorySlots.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

QTemporaryDir *workspace = nullptr;

QString folder(const char *name)
{
    const QString path = workspace->filePath(QString::fromLatin1(name));
    QDir().mkpath(path);
    return path;
}

[[noreturn]] void fail(const char *what, const QString &detail = QString())
{
    std::fprintf(stderr, "fuzz_envfile: %s %s\n", what, qPrintable(detail));
    std::abort();
}

QByteArray fileBytes(const QString &path)
{
    // Unbuffered, here and for the input: a buffer per file would cost more
    // than the file.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        fail("cannot read back", path);
    return file.readAll();
}

EnvFile::ReadResult readInto(const QString &from, MemorySlots &settings)
{
    const EnvFile::ReadResult read = EnvFile::read(from, settings);
    if (read.status != EnvFile::ReadResult::Status::Read)
        fail("a plain file did not read:", read.failure ? read.failure->detail() : QString());
    // The first lines in file order, no more than are kept, each shortened.
    if (read.badLines.size() != qMin(read.badLineCount, EnvFile::ReadResult::KeptBadLines))
        fail("bad lines lost or counted twice");
    int previous = 0;
    for (const EnvFile::BadLine &line : read.badLines) {
        if (line.number < previous || line.number < 1)
            fail("bad lines out of order:", QString::number(line.number));
        previous = line.number;
        if (line.key.size() > EnvFile::BadLine::KeptLength ||
            line.value.size() > EnvFile::BadLine::KeptLength)
            fail("a bad line kept whole:", line.key);
    }
    return read;
}

QByteArray save(const QString &to, const MemorySlots &settings)
{
    const EnvFile::WriteResult written = EnvFile::write(to, settings);
    if (written.status != EnvFile::WriteResult::Status::Written)
        fail("what was read could not be saved:",
             written.key + ' ' + (written.failure ? written.failure->detail() : QString()));
    return fileBytes(EnvFile::path(to));
}

bool blank(const QString &text)
{
    return text.count(QLatin1Char(' ')) == text.size();
}

QString withoutOuterSpaces(QString text)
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
void compareSaved(const MemorySlots &read, const MemorySlots &again)
{
    if (read.colours != again.colours || read.texts != again.texts || read.flags != again.flags)
        fail("a colour, text or flag changed on the way through the file");
    if (withoutOuterSpaces(read.xposValue) != again.xposValue ||
        withoutOuterSpaces(read.yposValue) != again.yposValue)
        fail("Xpos or Ypos changed on the way through the file");
    for (int column = 0; column < EnvSettings::CarriedColumnCount; ++column) {
        const QString &value = read.carried[column];
        if ((blank(value) ? QString() : value) != again.carried[column])
            fail("a carried value changed on the way through the file:", EnvSettings::carriedKey(column));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // On a memory file system where there is one: the save's syncs, which
    // cost a real disk milliseconds, then cost nothing, and the save itself
    // stays what it is.
    const QString shm = QStringLiteral("/dev/shm");
    const QString base = QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() ? shm : QDir::tempPath();
    workspace = new QTemporaryDir(base + QStringLiteral("/fuzz_envfile-XXXXXX"));
    if (!workspace->isValid())
        fail("no temporary folder");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString input = folder("input");
    static const QString first = folder("first");
    static const QString second = folder("second");
    {
        QFile file(EnvFile::path(input));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) ||
            file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            fail("cannot write the input");
    }
    MemorySlots read;
    readInto(input, read);
    const QByteArray once = save(first, read);

    MemorySlots again;
    for (const EnvFile::BadLine &line : readInto(first, again).badLines) {
        // A value longer than its box is kept whole and said so: no bad line.
        if (line.problem != EnvFile::Problem::LongerThanBox)
            fail("a saved file has a bad line:", line.key + QLatin1Char('=') + line.value);
    }
    compareSaved(read, again);
    const QByteArray twice = save(second, again);
    if (once != twice)
        fail("saving a saved file changed it:", QString::fromLatin1(once.toPercentEncoding()) +
                                                    QStringLiteral("\n  became\n") +
                                                    QString::fromLatin1(twice.toPercentEncoding()));
    return 0;
}
