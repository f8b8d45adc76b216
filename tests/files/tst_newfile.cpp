// Making a new file appear under its name: never over an entry that has the
// name, and with the system's code when it cannot be done.

#include "files/NewFile.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

using Files::bytes;
using Files::entries;

namespace {

// Makes an entry of the kind at the path: "file", "folder", "link" (to a
// file) or "dangling link".
void make(const QString &kind, const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (kind == u"file") {
        Files::write(path, "their data");
    } else if (kind == u"folder") {
        QVERIFY(QDir(folder).mkdir(QFileInfo(path).fileName()));
    } else if (kind == u"link") {
        Files::write(folder + QStringLiteral("/target.txt"), "their data");
        QVERIFY(QFile::link(folder + QStringLiteral("/target.txt"), path));
    } else {
        QVERIFY(QFile::link(folder + QStringLiteral("/gone.txt"), path));
    }
}

} // namespace

class NewFileTest : public QObject
{
    Q_OBJECT

private slots:
    void entryExists_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a file") << "file";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a link") << "link";
        QTest::newRow("a dangling link") << "dangling link";
    }

    void entryExists()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("name.mdb"));
        QVERIFY(!NewFile::entryExists(path));
        make(kind, path);
        QVERIFY(NewFile::entryExists(path));
    }

    void publishGivesTheName()
    {
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral(".building"));
        Files::write(from, "new");
        const QString path = dir.filePath(QStringLiteral("予定.mdb"));
        QCOMPARE(NewFile::publish(from, path).has_value(), false);
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("予定.mdb")});
        QCOMPARE(bytes(path), QByteArray("new"));
    }

    void publishNeverReplaces_data() { entryExists_data(); }

    void publishNeverReplaces()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("name.mdb"));
        const QString from = dir.filePath(QStringLiteral(".building"));
        Files::write(from, "new");
        make(kind, path);
        const QStringList listing = entries(dir.path());

        const std::optional<Failure> failure = NewFile::publish(from, path);
        QVERIFY(failure && failure->is(EEXIST));
        QCOMPARE(entries(dir.path()), listing); // the new file keeps its own name
        QCOMPARE(bytes(from), QByteArray("new"));
        if (kind == u"file" || kind == u"link")
            QCOMPARE(bytes(path), QByteArray("their data"));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("gone.txt"))));
    }
};

QTEST_GUILESS_MAIN(NewFileTest)
#include "tst_newfile.moc"
