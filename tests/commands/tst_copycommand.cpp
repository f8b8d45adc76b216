// The copy command as the terminal shows it, in a program that links the
// commands with neither widgets nor a GUI application: it builds only while
// the command and its words need none.

#include "commands/CopyCommand.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <unistd.h>

namespace {

// What the command writes to the error output while it runs.
struct ErrorOutput {
    int code = -1;
    QString text;
};

ErrorOutput runCaught(const QString &first, const QString &second, const QString &folder)
{
    const QByteArray file = QFile::encodeName(folder + QStringLiteral("/stderr"));
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    std::FILE *caught = std::fopen(file.constData(), "w");
    dup2(fileno(caught), STDERR_FILENO);
    ErrorOutput output;
    output.code = CopyCommand::run(first, second);
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::fclose(caught);
    QFile written(QString::fromLocal8Bit(file));
    if (written.open(QIODevice::ReadOnly))
        output.text = QString::fromLocal8Bit(written.readAll());
    return output;
}

} // namespace

class CopyCommandTest : public QObject
{
    Q_OBJECT

private slots:
    // A folder where the schedule file should be is refused before any
    // server is reached, and the reason is said, not left blank.
    void folderForAFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("schedule.mdb"));
        QVERIFY(QDir().mkdir(folder));
        const ErrorOutput output =
            runCaught(folder, QStringLiteral("postgresql://nobody@127.0.0.1:1/none"), dir.path());
        QCOMPARE(output.code, 1);
        QCOMPARE(output.text,
                 QStringLiteral("dravolin-config: 予定表のファイル「%1」を読めません。\n"
                                "通常のファイルではありません（名前付きパイプやデバイスなど）。\n"
                                "サーバーのデータベースは変更していません。\n")
                     .arg(folder));
    }
};

QTEST_GUILESS_MAIN(CopyCommandTest)
#include "tst_copycommand.moc"
