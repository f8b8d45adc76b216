// The program folder found without an application object: the folder of the
// file that runs, however it was started. This executable starts copies of
// itself that print what they found.

#include "desktop/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstring>

class TestProgramFolder : public QObject
{
    Q_OBJECT

private slots:
    void isTheRunningFilesFolder_data();
    void isTheRunningFilesFolder();
};

void TestProgramFolder::isTheRunningFilesFolder_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("by its path") << QStringLiteral("path");
    QTest::newRow("through a link in another folder") << QStringLiteral("link");
    QTest::newRow("by a relative path from another folder") << QStringLiteral("relative");
}

void TestProgramFolder::isTheRunningFilesFolder()
{
    QFETCH(QString, how);
    const QString binary = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    QProcess child;
    QString program = binary;
    if (how == QLatin1String("link")) {
        program = elsewhere.filePath(QStringLiteral("dravolin-config"));
        QVERIFY(QFile::link(binary, program));
    } else if (how == QLatin1String("relative")) {
        child.setWorkingDirectory(elsewhere.path());
        program = QDir(elsewhere.path()).relativeFilePath(binary);
    }
    child.start(program, {QStringLiteral("--print-folder")});
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed(),
             QFileInfo(binary).absolutePath());
}

int main(int argc, char *argv[])
{
    // Asked first, as the program does, before there is an application object.
    if (argc == 2 && std::strcmp(argv[1], "--print-folder") == 0) {
        std::puts(ProgramFolder::path(argv[0]).toLocal8Bit().constData());
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestProgramFolder test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_programfolder.moc"
