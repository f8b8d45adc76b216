// What a created schedule database accepts and refuses, row by row, as the
// main program will meet it: counters, keys in the Japanese order, text
// sizes, empty texts, integer ranges and dates.

#include "database/ScheduleDatabase.h"
#include "support/ScheduleRows.h"
#include "support/SqliteFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class ConstraintsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_template;
    std::unique_ptr<SqliteFile> m_file;
    int m_copies = 0;

    static QString repeated(const QString &unit, int count) { return unit.repeated(count); }

private slots:
    void initTestCase()
    {
        m_template = m_dir.filePath(QStringLiteral("template.mdb"));
        QCOMPARE(int(ScheduleDatabase::create(m_template).failure), int(Jet::Failure::None));
    }

    // Each case on a fresh copy of the created file.
    void init()
    {
        const QString path = m_dir.filePath(QStringLiteral("case%1.mdb").arg(++m_copies));
        QVERIFY(QFile::copy(m_template, path));
        m_file = std::make_unique<SqliteFile>(path);
    }

    void cleanup() { m_file.reset(); }

    void countersNeverRepeat_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("insert");   // %1: a number for a key that must differ
        QTest::addColumn<QString>("numbered"); // %1: the counter's value, given explicitly
        QTest::newRow("memo_tbl.f_no") << "memo_tbl"
                                       << "f_no"
                                       << "INSERT INTO memo_tbl(f_title) VALUES('memo %1')"
                                       << "INSERT INTO memo_tbl(f_no) VALUES(%1)";
        QTest::newRow("group_mst.gm_no") << "group_mst"
                                         << "gm_no"
                                         << "INSERT INTO group_mst(gm_group) VALUES('group %1')"
                                         << "INSERT INTO group_mst(gm_group, gm_no) VALUES('numbered', %1)";
        QTest::newRow("group_tbl.g_no") << "group_tbl"
                                        << "g_no"
                                        << "INSERT INTO group_tbl(g_user) VALUES('user %1')"
                                        << "INSERT INTO group_tbl(g_no) VALUES(%1)";
    }

    void countersNeverRepeat()
    {
        QFETCH(QString, table);
        QFETCH(QString, counter);
        QFETCH(QString, insert);
        QFETCH(QString, numbered);
        int serial = 0;
        const auto add = [&] {
            QString error;
            QCOMPARE(m_file->exec(insert.arg(++serial), &error), SQLITE_OK);
            QVERIFY2(error.isEmpty(), qPrintable(error));
        };
        const auto numbers = [&] {
            return m_file->column(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(counter, table));
        };

        add();
        add();
        add();
        QCOMPARE(numbers(), (QVariantList{1, 2, 3}));

        // The highest and the lowest go; their numbers are not given again.
        QCOMPARE(m_file->exec(QStringLiteral("DELETE FROM %1 WHERE %2 IN (1, 3)").arg(table, counter)),
                 SQLITE_OK);
        add();
        QCOMPARE(numbers(), (QVariantList{2, 4}));

        // An emptied table goes on counting.
        QCOMPARE(m_file->exec(QStringLiteral("DELETE FROM %1").arg(table)), SQLITE_OK);
        add();
        QCOMPARE(numbers(), (QVariantList{5}));

        // A row given a number explicitly moves the counter past it.
        QCOMPARE(m_file->exec(numbered.arg(100)), SQLITE_OK);
        add();
        QCOMPARE(numbers(), (QVariantList{5, 100, 101}));
    }

    void rows_data() { ScheduleRows::add(ScheduleRows::Engine::File); }

    void rows()
    {
        QFETCH(QString, setup);
        QFETCH(QString, statement);
        QFETCH(bool, accepted);
        QString error;
        if (!setup.isEmpty()) {
            QCOMPARE(m_file->exec(setup, &error), SQLITE_OK);
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
        const int rc = m_file->exec(statement, &error);
        if (accepted) {
            QVERIFY2(rc == SQLITE_OK, qPrintable(error));
        } else {
            // Refused by a constraint, not by a mistake in the statement.
            QVERIFY2((rc & 0xFF) == SQLITE_CONSTRAINT,
                     qPrintable(QStringLiteral("%1: %2").arg(rc).arg(error)));
        }
    }

    void textSizes_data() { ScheduleRows::addTextSizes(); }

    // Sizes count characters, not bytes: a full-width text of the size fits.
    void textSizes()
    {
        QFETCH(QString, insert);
        QFETCH(int, size);
        QString error;
        QCOMPARE(m_file->exec(insert.arg(repeated(QStringLiteral("予"), size)), &error), SQLITE_OK);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(m_file->exec(insert.arg(repeated(QStringLiteral("a"), size + 1)), &error),
                 SQLITE_CONSTRAINT_CHECK);
        QCOMPARE(m_file->exec(insert.arg(repeated(QStringLiteral("予"), size + 1)), &error),
                 SQLITE_CONSTRAINT_CHECK);
    }

    void japaneseOrder()
    {
        // Sorting by a text field follows the Japanese order: kana in their
        // syllabary order whatever their type and width, Latin letters
        // whatever their case. A voiced mark counts only where the letters are
        // the same: ガーベラ (ga-a) comes before ｶｴﾃﾞ (ka-e).
        for (const char *name : {"さくら", "アオイ", "ｶｴﾃﾞ", "Beta", "alpha", "ガーベラ"})
            QCOMPARE(m_file->exec(QStringLiteral("INSERT INTO group_mst(gm_group) VALUES('%1')")
                                      .arg(QString::fromUtf8(name))),
                     SQLITE_OK);
        QCOMPARE(m_file->column(QStringLiteral("SELECT gm_group FROM group_mst ORDER BY gm_group")),
                 (QVariantList{"alpha", "Beta", "アオイ", "ガーベラ", "ｶｴﾃﾞ", "さくら"}));
        QCOMPARE(m_file->value(QStringLiteral("SELECT gm_group FROM group_mst WHERE gm_group = 'かえで'")),
                 QVariant("ｶｴﾃﾞ"));
        QCOMPARE(m_file->value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }
};

QTEST_GUILESS_MAIN(ConstraintsTest)
#include "tst_constraints.moc"
