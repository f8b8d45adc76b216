// Any text in the path box, looked at as a connection string: whether it
// names a server, what it holds, and whether it holds a password. Nothing
// may crash or hang; no text may make the program read any file but the
// services file it was given (it may look at a file the text names, opened
// to read without blocking and closed unread, to refuse one that would
// block libpq, but open no file otherwise); and no text that holds a password may pass
// for one without: not one from which libpq reads a password, and not one
// that starts with a password, whatever follows it (a later empty password,
// a typing mistake libpq cannot read past).

#include "database/engine/ConnectionString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <libpq-fe.h>
#include <map>
#include <vector>

// Every way a library of the process opens a file by its name, and reads
// from what it opened, noted while an input is being looked at and then
// handed on to the C library. Defined in the executable, these come before
// the C library's own for every library the process loads.
namespace {

bool watching = false;
// Opened otherwise than to look: to write, to make, or blocking.
std::vector<QByteArray> *opened = nullptr;
// Read from, by name, and what is open by its descriptor meanwhile.
std::vector<QByteArray> *readFrom = nullptr;
std::map<int, QByteArray> *openNow = nullptr;

void note(const char *path)
{
    if (watching && path)
        opened->push_back(QByteArray(path));
}

// An open that may only look at a file: to read, without blocking, making
// and cutting nothing.
bool mayLook(int flags)
{
    return (flags & O_ACCMODE) == O_RDONLY && (flags & O_NONBLOCK) != 0 &&
           (flags & (O_CREAT | O_TRUNC)) == 0 && (flags & O_TMPFILE) != O_TMPFILE;
}

int noteOpen(const char *path, int flags, int descriptor)
{
    if (!watching || !path)
        return descriptor;
    if (!mayLook(flags))
        note(path);
    if (descriptor >= 0)
        (*openNow)[descriptor] = QByteArray(path);
    return descriptor;
}

void noteRead(int descriptor)
{
    if (!watching)
        return;
    const auto found = openNow->find(descriptor);
    if (found != openNow->end() &&
        std::find(readFrom->begin(), readFrom->end(), found->second) == readFrom->end())
        readFrom->push_back(found->second);
}

template <typename Function> Function next(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool needsMode(int flags)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

} // namespace

// The mode follows the flags only when they make a file.
#define DRAVOLIN_MODE(flags, mode)                                                                           \
    mode_t mode = 0;                                                                                         \
    if (needsMode(flags)) {                                                                                  \
        va_list arguments;                                                                                   \
        va_start(arguments, flags);                                                                          \
        mode = va_arg(arguments, mode_t);                                                                    \
        va_end(arguments);                                                                                   \
    }
#define DRAVOLIN_OPEN(name)                                                                                  \
    extern "C" int name(const char *path, int flags, ...)                                                    \
    {                                                                                                        \
        DRAVOLIN_MODE(flags, mode)                                                                           \
        static const auto real = next<int (*)(const char *, int, ...)>(#name);                               \
        return noteOpen(path, flags, real(path, flags, mode));                                               \
    }
#define DRAVOLIN_OPENAT(name)                                                                                \
    extern "C" int name(int folder, const char *path, int flags, ...)                                        \
    {                                                                                                        \
        DRAVOLIN_MODE(flags, mode)                                                                           \
        static const auto real = next<int (*)(int, const char *, int, ...)>(#name);                          \
        return noteOpen(path, flags, real(folder, path, flags, mode));                                       \
    }
#define DRAVOLIN_FORTIFIED_OPEN(name)                                                                        \
    extern "C" int name(const char *path, int flags)                                                         \
    {                                                                                                        \
        static const auto real = next<int (*)(const char *, int)>(#name);                                    \
        return noteOpen(path, flags, real(path, flags));                                                     \
    }
#define DRAVOLIN_FOPEN(name)                                                                                 \
    extern "C" FILE *name(const char *path, const char *mode)                                                \
    {                                                                                                        \
        note(path);                                                                                          \
        static const auto real = next<FILE *(*)(const char *, const char *)>(#name);                         \
        return real(path, mode);                                                                             \
    }

// With large-file names the headers rename open to open64 and so on: the
// names are spelt out here without them.
#undef open
#undef open64
#undef openat
#undef openat64
#undef fopen
#undef fopen64
DRAVOLIN_OPEN(open)
DRAVOLIN_OPEN(open64)
DRAVOLIN_OPENAT(openat)
DRAVOLIN_OPENAT(openat64)
DRAVOLIN_FORTIFIED_OPEN(__open_2)
DRAVOLIN_FORTIFIED_OPEN(__open64_2)
DRAVOLIN_FOPEN(fopen)
DRAVOLIN_FOPEN(fopen64)

extern "C" ssize_t read(int descriptor, void *bytes, size_t count)
{
    noteRead(descriptor);
    static const auto real = next<ssize_t (*)(int, void *, size_t)>("read");
    return real(descriptor, bytes, count);
}

extern "C" ssize_t pread64(int descriptor, void *bytes, size_t count, off64_t offset)
{
    noteRead(descriptor);
    static const auto real = next<ssize_t (*)(int, void *, size_t, off64_t)>("pread64");
    return real(descriptor, bytes, count, offset);
}

extern "C" int close(int descriptor)
{
    if (watching)
        openNow->erase(descriptor);
    static const auto real = next<int (*)(int)>("close");
    return real(descriptor);
}

namespace {

QTemporaryDir *workspace = nullptr;
QByteArray serviceFile;

[[noreturn]] void fail(const char *what, const QString &detail = QString())
{
    std::fprintf(stderr, "fuzz_connectionstring: %s %s\n", what, qPrintable(detail));
    std::abort();
}

// Whether libpq itself reads a password that is not empty from the text.
bool libpqReadsPassword(const QString &text)
{
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(text.toUtf8().constData(), &error);
    PQfreemem(error);
    if (!options)
        return false;
    bool password = false;
    for (const PQconninfoOption *option = options; option->keyword; ++option)
        if (std::strcmp(option->keyword, "password") == 0)
            password = option->val && option->val[0] != '\0';
    PQconninfoFree(options);
    return password;
}

void lookAt(const QString &text)
{
    ConnectionString::namesServer(text);
    ConnectionString::read(text);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    opened = new std::vector<QByteArray>;
    readFrom = new std::vector<QByteArray>;
    openNow = new std::map<int, QByteArray>;
    workspace = new QTemporaryDir;
    if (!workspace->isValid())
        fail("no temporary folder");
    // A services file of the fuzzer's own, with entries that name their
    // database and entries that do not, and lines a careless hand writes.
    const QString path = workspace->filePath(QStringLiteral("pg_service.conf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write("# services\n[team]\nhost=localhost\n dbname = schedule \n\n"
                   "[bare]\nhost=localhost\nuser=someone\n"
                   "[empty]\ndbname=\n[nested]\nservice=team\n[half\ndbname=x\n") < 0)
        fail("cannot write the services file");
    file.close();
    serviceFile = QFile::encodeName(path);
    // Where else the services would be looked for, empty or nowhere.
    qputenv("PGSERVICEFILE", serviceFile);
    qunsetenv("PGSYSCONFDIR");
    qunsetenv("PGSERVICE");
    const QString home = workspace->filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    qputenv("HOME", QFile::encodeName(home));

    // libpq is opened and asked for its keywords once, before any input.
    lookAt(QStringLiteral("service=team"));
    // The watch must see the services file being read, or it sees nothing.
    watching = true;
    lookAt(QStringLiteral("service=bare"));
    watching = false;
    if (readFrom->size() != 1 || readFrom->front() != serviceFile)
        fail("the watch on opened files does not see the services file being read");
    opened->clear();
    readFrom->clear();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // Forms that hold a password whatever the input makes of the rest.
    const QString keywords = QStringLiteral("password=secret ") + text;
    const QString uri = QStringLiteral("postgresql://user:secret@") + text;

    watching = true;
    lookAt(text);
    const bool holds = ConnectionString::holdsPassword(text);
    const bool keywordsHold = ConnectionString::holdsPassword(keywords);
    const bool uriHolds = ConnectionString::holdsPassword(uri);
    watching = false;

    for (const QByteArray &path : *opened)
        if (path != serviceFile)
            fail("a text made the program open", QString::fromLocal8Bit(path));
    for (const QByteArray &path : *readFrom)
        if (path != serviceFile)
            fail("a text made the program read", QString::fromLocal8Bit(path));
    opened->clear();
    readFrom->clear();
    if (!keywordsHold)
        fail("a password at the start of the keywords was not seen:", keywords);
    if (!uriHolds)
        fail("a password in the URI was not seen:", uri);
    if (!holds && ConnectionString::namesServer(text) && libpqReadsPassword(text))
        fail("libpq reads a password the program did not see:", text);
    return 0;
}
