// The database libraries are opened when a database is first made, not at
// start-up; this test runs where neither can be opened (its library path
// puts an empty file first under each soname), as on a system where one is
// missing or broken. Creating then fails as an engine failure that names the
// library and gives the loader's reason, and leaves nothing behind.

#include "database/ScheduleDatabase.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class UnloadableTest : public QObject
{
    Q_OBJECT

private slots:
    void createFailsWithTheLoadersReason_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("soname");
        QTest::newRow("file") << QStringLiteral("schedule.db") << QStringLiteral("libsqlite3.so.0");
        QTest::newRow("server") << QStringLiteral("service=dravolin") << QStringLiteral("libpq.so.5");
    }

    void createFailsWithTheLoadersReason()
    {
        QFETCH(QString, where);
        QFETCH(QString, soname);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (!where.contains(u'='))
            where = dir.filePath(where);

        const ScheduleDatabase::Result result = ScheduleDatabase::create(where);

        QCOMPARE(result.failure, Jet::Failure::Engine);
        QVERIFY2(result.description().contains(soname), qPrintable(result.description()));
        QVERIFY2(result.description().contains(QStringLiteral("file too short")),
                 qPrintable(result.description()));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }
};

QTEST_GUILESS_MAIN(UnloadableTest)

#include "tst_unloadable.moc"
