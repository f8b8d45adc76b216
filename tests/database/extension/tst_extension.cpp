// The collation as a loadable extension, in the real sqlite3 shell: another
// program that loads it can work on a created schedule database.

#include "database/ScheduleDatabase.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#ifndef DRAVOLIN_COLLATION_MODULE
#error "The build names the collation module to test"
#endif

namespace {

// Runs the sqlite3 command-line shell on databases made by ScheduleDatabase::create and judges the
// outcome by what the shell prints. createdDatabase makes a file in a folder that the tests share,
// so each test picks a name of its own. shell then feeds a script to the program's standard input
// and collects both output streams: rows are compared on one, refusals on the other.
struct ShellRun {
    QString out;
    QString err;
    // Stays -1 when the shell was not found or did not start.
    int exitCode = -1;
};

// Runs the script through `sqlite3 <database>` and gives back what it printed.
ShellRun shell(const QString &database, const QString &script)
{
    ShellRun run;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (program.isEmpty()) {
        // Handed back as if the shell had printed it, so that a test which shows err also shows
        // this reason.
        run.err = QStringLiteral("the sqlite3 shell is not installed (Debian package sqlite3)");
        return run;
    }
    QProcess process;
    // The arguments go to the program directly, so a path with blanks needs no quoting. -batch
    // keeps the shell from acting interactively.
    process.start(program, {QStringLiteral("-batch"), database});
    if (!process.waitForStarted()) {
        run.err = process.errorString();
        return run;
    }
    process.write(script.toUtf8());
    // The shell reads until its input ends. Without this it would wait for more, and the wait
    // below would run to its limit of 60 seconds.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    run.exitCode = process.exitCode();
    return run;
}

const QString Module = QStringLiteral(DRAVOLIN_COLLATION_MODULE);

} // namespace

class ExtensionTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Gives the path back even when creation failed. QVERIFY and QCOMPARE return without a value
    // and cannot be used here, so a warning has to explain the failures that follow.
    QString createdDatabase(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        if (ScheduleDatabase::create(path).failure != Jet::Failure::None)
            qWarning("cannot create %s", qPrintable(path));
        return path;
    }

private slots:
    // The file names its collation but does not contain the code for it, so even a plain insert
    // into such a column fails here.
    void withoutTheExtensionTextColumnsAreRefused()
    {
        const QString path = createdDatabase(QStringLiteral("plain.mdb"));
        const ShellRun run =
            shell(path, QStringLiteral("INSERT INTO group_mst(gm_group) VALUES('営業部');\n"));
        QVERIFY2(run.err.contains(QStringLiteral("no such collation sequence: japanese")),
                 qPrintable(run.err));
    }

    void loadInsertSortAndCheck()
    {
        const QString path = createdDatabase(QStringLiteral("loaded.mdb"));
        // The module by its path without suffix, as docs/database.md shows it.
        QString module = Module;
        // Cuts from the last dot on: for "libx.so", size 7 and dot at 4, three characters go and
        // "libx" is left. SQLite adds the platform's suffix itself. The name must contain a dot,
        // since an index of -1 would chop everything.
        module.chop(module.size() - module.lastIndexOf(u'.'));
        const QString script =
            QStringLiteral(".load %1\n"
                           "INSERT INTO group_mst(gm_group, gm_comment) VALUES('さくら', '桜'), ('ｶｴﾃﾞ', "
                           "'楓'), ('アオイ', '葵');\n"
                           "INSERT INTO group_mst(gm_group) VALUES('かえで');\n"
                           "INSERT INTO memo_tbl(f_date, f_title, f_user) VALUES('2024-04-01 09:30:00', "
                           "'入社式', 'ＹＡＭＡＤＡ');\n"
                           "SELECT gm_no || ':' || gm_group FROM group_mst ORDER BY gm_group;\n"
                           "SELECT f_no || ':' || f_title FROM memo_tbl WHERE f_user = 'yamada';\n"
                           "PRAGMA integrity_check;\n")
                .arg(module);
        const ShellRun run = shell(path, script);
        // The numbers follow the order of insertion and the rows the Japanese order: a, ka, sa.
        // The memo is found although its user was stored in full-width capitals. The lines after
        // the refused insert show that the script went on.
        QCOMPARE(run.out.split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{"3:アオイ", "2:ｶｴﾃﾞ", "1:さくら", "1:入社式", "ok"}));
        // かえで is ｶｴﾃﾞ in another width and kana type: the key refuses it.
        QVERIFY2(run.err.contains(QStringLiteral("UNIQUE constraint failed: group_mst.gm_group")),
                 qPrintable(run.err));
        // One line of complaint: the other statements raised no error.
        QCOMPARE(run.err.count(u'\n'), 1);
    }

    void loadedByFullFileName()
    {
        const QString path = createdDatabase(QStringLiteral("full.mdb"));
        // The row is stored under a half-width a and looked up by a full-width capital, so the 1
        // appears only if the loaded collation treats them as equal.
        const ShellRun run =
            shell(path, QStringLiteral(".load %1\n"
                                       "INSERT INTO group_tbl(g_group, g_user) VALUES('a', 'b');\n"
                                       "SELECT g_no FROM group_tbl WHERE g_group = 'Ａ';\n"
                                       "PRAGMA application_id;\n")
                            .arg(Module));
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        QCOMPARE(run.out.split(u'\n', Qt::SkipEmptyParts), (QStringList{"1", "1148352083"}));
    }
};

QTEST_GUILESS_MAIN(ExtensionTest)
#include "tst_extension.moc"
