// Japanese equality and order in a created SQLite file, with no server: the
// pairs and titles the server's test holds the server to, as the file alone
// compares and sorts them. Half-width kana take their place by the fold,
// not by what ICU makes of a half-width mark: ﾚﾎﾟｰﾄ提出 after レポート.

#include "database/ScheduleDatabase.h"
#include "support/JapaneseOrder.h"
#include "support/SqliteFile.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

class JapaneseInFileTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<SqliteFile> m_file;

private slots:
    void initTestCase()
    {
        const QString path = m_dir.filePath(QStringLiteral("schedule.mdb"));
        QCOMPARE(int(ScheduleDatabase::create(path).failure), int(Jet::Failure::None));
        m_file = std::make_unique<SqliteFile>(path);
    }

    void cleanupTestCase() { m_file.reset(); }

    // The key of group_mst refuses the second text of an equal pair.
    void pairs_data() { JapaneseOrder::addPairs(); }

    void pairs()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(JapaneseOrder::compareInFile(*m_file, a, b), order);
        QCOMPARE(JapaneseOrder::compareInFile(*m_file, b, a), -order);
        QCOMPARE(JapaneseOrder::fileKeyTakes(*m_file, a, b), order != 0);
    }

    void orderOfTitles() { QCOMPARE(JapaneseOrder::sortedInFile(*m_file), JapaneseOrder::titles()); }
};

QTEST_GUILESS_MAIN(JapaneseInFileTest)
#include "tst_japanese.moc"
