#pragma once

// The copy command run as a user runs it: the real binary, with the two
// places it copies between, and what it said and ended with.

#include <QProcess>
#include <QString>

namespace CopyRun {

struct Result {
    int status = -1; // -1: it did not end in time, or ended by a signal
    QString out;
    QString err;
};

/// dravolin-config --copy-database FROM TO (a file and a connection string,
/// either way round), waited for two minutes at most.
inline Result copy(const QString &from, const QString &to)
{
    QProcess program;
    program.start(QStringLiteral(DRAVOLIN_CONFIG_BINARY), {QStringLiteral("--copy-database"), from, to});
    Result run;
    if (!program.waitForFinished(120000))
        return run;
    run.status = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.out = QString::fromLocal8Bit(program.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(program.readAllStandardError());
    return run;
}

} // namespace CopyRun
