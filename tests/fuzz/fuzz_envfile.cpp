// Any bytes as env.ini, read into the window as start-up reads them and
// saved. Nothing may crash; a file that was read can always be saved; and
// the saved file, read and saved again, gives the same bytes and reads
// without a single bad line.

#include "settings/EnvFile.h"
#include "widgets/CommonDialog.h"
#include "widgets/MessageBox.h"
#include "window/frmConfig.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail("cannot read back", path);
    return file.readAll();
}

// Start-up's settings steps, then a save; the bytes the save wrote.
QByteArray readAndSave(const QString &from, const QString &to, bool mustReadCleanly)
{
    // Reading shows one message at most.
    MessageBox::Seam::reset();
    MessageBox::Seam::expect(1);
    frmConfig window(from);
    if (window.LoadSettings() != frmConfig::EnvFileRead::Read)
        fail("a plain file did not read:", MessageBox::Seam::takeShown().join(QLatin1Char('\n')));
    // The only message reading can show is the one about bad lines.
    const QStringList shown = MessageBox::Seam::takeShown();
    if (mustReadCleanly && !shown.isEmpty()) {
        // A value longer than its box is kept whole and said so: no bad line.
        for (const EnvFile::BadLine &line : EnvFile::read(from, window).badLines)
            if (line.problem != EnvFile::Problem::LongerThanBox)
                fail("a saved file has a bad line:", shown.first());
    }

    const EnvFile::WriteResult written = EnvFile::write(to, window);
    if (written.status != EnvFile::WriteResult::Status::Written)
        fail("what was read could not be saved:",
             written.key + ' ' + (written.failure ? written.failure->detail() : QString()));
    return fileBytes(EnvFile::path(to));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int appArgc = *argc;
    static QApplication app(appArgc, *argv);
    MessageBox::Seam::enable();
    CommonDialog::Seam::enable();
    workspace = new QTemporaryDir;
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
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            fail("cannot write the input");
    }
    const QByteArray once = readAndSave(input, first, false);
    const QByteArray twice = readAndSave(first, second, true);
    if (once != twice)
        fail("saving a saved file changed it:", QString::fromLatin1(once.toPercentEncoding()) +
                                                    QStringLiteral("\n  became\n") +
                                                    QString::fromLatin1(twice.toPercentEncoding()));
    return 0;
}
