// What a created schedule database accepts and refuses, row by row, as the
// main program will meet it: counters, keys in the Japanese order, text
// sizes, empty texts, integer ranges and dates.

#include "database/ScheduleDatabase.h"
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

    void rows_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("accepted");

        const QString group = QStringLiteral("INSERT INTO group_mst(gm_group) VALUES('%1')");
        const auto sameKey = [&](const char *name, const QString &first, const QString &second,
                                 bool accepted) {
            QTest::newRow(name) << group.arg(first) << group.arg(second) << accepted;
        };
        // The key of group_mst in the Japanese order: case, width and kana
        // type do not make a group of its own; voiced marks do.
        sameKey("gm_group twice", "営業部", "営業部", false);
        sameKey("gm_group differing in case", "Sales", "SALES", false);
        sameKey("gm_group differing in width (latin)", "Sales", "Ｓａｌｅｓ", false);
        sameKey("gm_group differing in width (kana)", "グループ", "ｸﾞﾙｰﾌﾟ", false);
        sameKey("gm_group differing in kana type", "ぐるーぷ", "グループ", false);
        sameKey("gm_group differing in all three", "ｓａｌｅｓぐるーぷ", "SALESｸﾞﾙｰﾌﾟ", false);
        sameKey("gm_group differing in a voiced mark", "はな", "ばな", true);
        sameKey("gm_group differing in a semi-voiced mark", "はな", "ぱな", true);
        sameKey("gm_group differing in a letter", "Sales A", "Sales B", true);
        QTest::newRow("gm_comment shared")
            << "INSERT INTO group_mst(gm_group, gm_comment) VALUES('one', 'same')"
            << "INSERT INTO group_mst(gm_group, gm_comment) VALUES('two', 'same')" << true;

        // Empty texts: refused where the field does not allow them.
        QTest::newRow("gm_group empty") << "" << group.arg(QString()) << false;
        QTest::newRow("gm_group null") << ""
                                       << "INSERT INTO group_mst(gm_group) VALUES(NULL)" << false;
        // The Japanese order finds a zero-width space equal to the empty text;
        // it is a character all the same.
        QTest::newRow("gm_group of an ignorable character")
            << "" << group.arg(QStringLiteral("\u200b")) << true;
        QTest::newRow("gm_comment empty")
            << ""
            << "INSERT INTO group_mst(gm_group, gm_comment) VALUES('g', '')" << true;
        QTest::newRow("f_title empty") << ""
                                       << "INSERT INTO memo_tbl(f_title) VALUES('')" << true;
        QTest::newRow("f_memo empty") << ""
                                      << "INSERT INTO memo_tbl(f_memo) VALUES('')" << false;
        QTest::newRow("f_memo null") << ""
                                     << "INSERT INTO memo_tbl(f_memo) VALUES(NULL)" << true;
        QTest::newRow("f_memo long") << ""
                                     << QStringLiteral("INSERT INTO memo_tbl(f_memo) VALUES('%1')")
                                            .arg(repeated(QStringLiteral("予定"), 5000))
                                     << true;

        // 16-bit and 32-bit integers.
        const QString memo = QStringLiteral("INSERT INTO memo_tbl(%1) VALUES(%2)");
        QTest::newRow("f_public 32767") << "" << memo.arg("f_public", "32767") << true;
        QTest::newRow("f_public 32768") << "" << memo.arg("f_public", "32768") << false;
        QTest::newRow("f_public -32768") << "" << memo.arg("f_public", "-32768") << true;
        QTest::newRow("f_public -32769") << "" << memo.arg("f_public", "-32769") << false;
        QTest::newRow("f_free 32768") << "" << memo.arg("f_free", "32768") << false;
        QTest::newRow("f_popup -32769") << "" << memo.arg("f_popup", "-32769") << false;
        QTest::newRow("f_public a text") << "" << memo.arg("f_public", "'yes'") << false;
        QTest::newRow("f_public a fraction") << "" << memo.arg("f_public", "1.5") << false;
        const QString master = QStringLiteral("INSERT INTO group_mst(gm_group, gm_no) VALUES('g', %1)");
        QTest::newRow("gm_no 2147483647") << "" << master.arg("2147483647") << true;
        QTest::newRow("gm_no 2147483648") << "" << master.arg("2147483648") << false;
        QTest::newRow("gm_no -2147483648") << "" << master.arg("-2147483648") << true;
        QTest::newRow("gm_no -2147483649") << "" << master.arg("-2147483649") << false;
        QTest::newRow("f_no 2147483648") << "" << memo.arg("f_no", "2147483648") << false;
        QTest::newRow("g_no -2147483649") << ""
                                          << "INSERT INTO group_tbl(g_no) VALUES(-2147483649)" << false;
        QTest::newRow("f_no past the last number") << "INSERT INTO memo_tbl(f_no) VALUES(2147483647)"
                                                   << "INSERT INTO memo_tbl(f_title) VALUES('x')" << false;

        // Dates: 'YYYY-MM-DD HH:MM:SS' of a day that exists.
        QTest::newRow("f_date valid") << "" << memo.arg("f_date", "'2024-02-29 23:59:59'") << true;
        QTest::newRow("f_date null") << "" << memo.arg("f_date", "NULL") << true;
        QTest::newRow("f_date 29 February of a common year")
            << "" << memo.arg("f_date", "'2023-02-29 00:00:00'") << false;
        QTest::newRow("f_date month 13") << "" << memo.arg("f_date", "'2024-13-01 00:00:00'") << false;
        QTest::newRow("f_date hour 24") << "" << memo.arg("f_date", "'2024-01-01 24:00:00'") << false;
        QTest::newRow("f_date without time") << "" << memo.arg("f_date", "'2024-01-01'") << false;
        QTest::newRow("f_date with a T") << "" << memo.arg("f_date", "'2024-01-01T00:00:00'") << false;
        QTest::newRow("f_date a word") << "" << memo.arg("f_date", "'tomorrow'") << false;
        QTest::newRow("f_date empty") << "" << memo.arg("f_date", "''") << false;
        QTest::newRow("f_date a number") << "" << memo.arg("f_date", "45000") << false;
        QTest::newRow("f_date year 100") << "" << memo.arg("f_date", "'0100-01-01 00:00:00'") << true;
        QTest::newRow("f_date year 99") << "" << memo.arg("f_date", "'0099-12-31 23:59:59'") << false;
        QTest::newRow("f_popdate invalid") << "" << memo.arg("f_popdate", "'2024-04-31 00:00:00'") << false;
    }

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

    void textSizes_data()
    {
        QTest::addColumn<QString>("insert"); // %1: the text
        QTest::addColumn<int>("size");
        const auto memo = [](const char *field) {
            return QStringLiteral("INSERT INTO memo_tbl(%1) VALUES('%2')").arg(QLatin1String(field), "%1");
        };
        QTest::newRow("f_time") << memo("f_time") << 8;
        QTest::newRow("f_title") << memo("f_title") << 128;
        QTest::newRow("f_user") << memo("f_user") << 16;
        QTest::newRow("f_public_user") << memo("f_public_user") << 16;
        QTest::newRow("f_public_group") << memo("f_public_group") << 20;
        QTest::newRow("f_poptime") << memo("f_poptime") << 5;
        QTest::newRow("gm_group") << "INSERT INTO group_mst(gm_group) VALUES('%1')" << 20;
        QTest::newRow("gm_comment") << "INSERT INTO group_mst(gm_group, gm_comment) VALUES('g', '%1')" << 50;
        QTest::newRow("g_group") << "INSERT INTO group_tbl(g_group) VALUES('%1')" << 20;
        QTest::newRow("g_user") << "INSERT INTO group_tbl(g_user) VALUES('%1')" << 16;
    }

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
