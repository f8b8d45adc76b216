// dravolin-config --copy-database CONNECTION FILE, the real binary: a team
// leaves the server with a new file made by the file's rules. A file that
// goes to the server and comes back is the same file, row for row and
// counter for counter; what is no schedule database, or a file that is
// there already, is refused with nothing written.

#include "database/ScheduleDatabase.h"
#include "support/CopyRun.h"
#include "support/PgServer.h"
#include "support/SqliteFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using PgServer::Route;

namespace {

// Every row of every table, each column as text with NULL marked and its
// type, in key order, and the counters' marks: the file as a user has it.
QList<QVariantList> everything(SqliteFile &file)
{
    QList<QVariantList> all;
    for (const ScheduleDatabase::SchemaTable &table : ScheduleDatabase::schema()) {
        QStringList columns;
        for (const ScheduleDatabase::SchemaField &field : table.fields)
            columns << QStringLiteral("typeof(%1) || ':' || coalesce(CAST(%1 AS TEXT), '<NULL>')")
                           .arg(QString::fromUtf16(field.name));
        all << QVariantList{QString::fromUtf16(table.name)};
        all << file.rows(
            QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                .arg(columns.join(u','), QString::fromUtf16(table.name), QString::fromUtf16(table.keyField)));
    }
    all << file.rows(QStringLiteral("SELECT name, seq FROM sqlite_sequence WHERE seq > 0 ORDER BY name"));
    all << file.rows(QStringLiteral("PRAGMA application_id"));
    return all;
}

} // namespace

class CopyBackTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<PgServer::Database> m_database;

    QString fileCalled(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QString connection() const
    {
        return PgServer::uri(PgServer::facts().admin, m_database->name(), Route::Socket);
    }

private slots:
    void init()
    {
        m_database = std::make_unique<PgServer::Database>();
        QVERIFY2(m_database->ok(), qPrintable(m_database->error()));
    }

    void cleanup() { m_database.reset(); }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("rows"); // SQL run in a new file made by 作成

        QTest::newRow("empty") << QString();
        QTest::newRow("Japanese text with line breaks and escapes") << QStringLiteral(
            "INSERT INTO memo_tbl(f_date, f_time, f_title, f_user, f_memo, f_public, f_popdate) "
            "VALUES "
            "('2024-04-01 09:30:00', '09:30', '朝会', '田中', '議題:' || char(10) || '1. 予算' || "
            "char(13) || char(10) || char(9) || 'タブ\\と円記号¥' || char(8) || char(11) || char(12), 1, "
            "NULL),"
            "(NULL, '', 'ｶｰﾄﾞ更新', NULL, 'a\\nb は文字どおり \\N も', 0, '0100-01-01 00:00:00');"
            "INSERT INTO group_mst(gm_group, gm_comment) VALUES ('営業部', '東京'), ('ｴｲｷﾞｮｳ', '');"
            "INSERT INTO group_tbl(g_group, g_user) VALUES ('営業部', '田中')");
        QTest::newRow("deleted rows, counters ahead")
            << QStringLiteral("INSERT INTO memo_tbl(f_title) VALUES ('1'), ('2'), ('3'), ('4'), ('5');"
                              "DELETE FROM memo_tbl WHERE f_no >= 3;"
                              "INSERT INTO group_mst(gm_group) VALUES ('a'), ('b'), ('c');"
                              "DELETE FROM group_mst WHERE gm_group <> 'a';"
                              "INSERT INTO group_tbl(g_group) VALUES ('a'), ('b');"
                              "DELETE FROM group_tbl");
        QTest::newRow("every column at its size limit") << QStringLiteral(
            "INSERT INTO memo_tbl(f_date, f_time, f_title, f_user, f_memo, f_public, "
            "f_public_user_flg, f_public_user, f_public_group_flg, f_public_group, f_popup, "
            "f_popdate, f_poptime, f_free) VALUES ('9999-12-31 23:59:59', '12:34:56', "
            "replace(hex(zeroblob(64)), '0', 'あ'), replace(hex(zeroblob(8)), '0', '𠮷'), "
            "replace(hex(zeroblob(50000)), '0', '長'), 32767, -32768, "
            "replace(hex(zeroblob(8)), '0', 'ｱ'), 1, replace(hex(zeroblob(10)), '0', 'グ'), "
            "-1, '0100-01-01 00:00:00', '23:59', 0);"
            "INSERT INTO group_mst(gm_group, gm_comment) VALUES "
            "(replace(hex(zeroblob(10)), '0', 'ﾞ'), replace(hex(zeroblob(25)), '0', '注'));"
            "INSERT INTO group_tbl(g_group, g_user) VALUES "
            "(replace(hex(zeroblob(10)), '0', 'ﾞ'), replace(hex(zeroblob(8)), '0', 'u'))");
    }

    // File → server → file: the same rows, the same counters, and the new
    // file numbers its next rows as the first would.
    void roundTrip()
    {
        QFETCH(QString, rows);
        const QString original = fileCalled("original.mdb");
        const QString back = fileCalled("back.mdb");
        QFile::remove(original);
        QFile::remove(back);
        QCOMPARE(int(ScheduleDatabase::create(original).failure), int(Jet::Failure::None));
        SqliteFile first(original);
        if (!rows.isEmpty()) {
            QString error;
            QVERIFY2(first.exec(rows, &error) == SQLITE_OK, qPrintable(error));
        }
        const CopyRun::Result there = CopyRun::copy(original, connection());
        QVERIFY2(there.status == 0, qPrintable(there.err));
        const CopyRun::Result home = CopyRun::copy(connection(), back);
        QVERIFY2(home.status == 0, qPrintable(home.err));
        QVERIFY2(home.out.contains(back), qPrintable(home.out));

        SqliteFile second(back);
        QCOMPARE(everything(second), everything(first));
        for (const char *insert : {"INSERT INTO memo_tbl(f_title) VALUES ('new')",
                                   "INSERT INTO group_mst(gm_group) VALUES ('新しい')",
                                   "INSERT INTO group_tbl(g_user) VALUES ('new')"}) {
            QCOMPARE(first.exec(QString::fromLatin1(insert)), SQLITE_OK);
            QCOMPARE(second.exec(QString::fromLatin1(insert)), SQLITE_OK);
        }
        QCOMPARE(everything(second), everything(first));
        // Nothing but the file itself is left in the folder.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".part-")),
                 QStringList());
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("setup"); // on the server's database first
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<QString>("words");

        QTest::newRow("no schedule database on the server")
            << QByteArray("CREATE TABLE memo_tbl (f_no integer)") << false
            << QStringLiteral("予定表のデータベースがありません");
        QTest::newRow("another version's schedule database")
            << QByteArray("%schedule COMMENT ON TABLE memo_tbl IS 'Dravolin schedule database, schema 2'")
            << false << QStringLiteral("schema 2");
        QTest::newRow("a file of that name")
            << QByteArray("%schedule") << true << QStringLiteral("すでにあります");
    }

    void refusals()
    {
        QFETCH(QByteArray, setup);
        QFETCH(bool, fileThere);
        QFETCH(QString, words);
        if (setup.startsWith("%schedule")) {
            const ScheduleDatabase::Result created = ScheduleDatabase::create(connection());
            QVERIFY2(created.failure == Jet::Failure::None, qPrintable(created.description()));
            setup = setup.mid(9);
        }
        if (!setup.trimmed().isEmpty())
            QVERIFY(PgServer::runAll(m_database->connect().get(), setup));
        const QString target = fileCalled("refused.mdb");
        QFile::remove(target);
        if (fileThere) {
            QFile other(target);
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.write("notes");
        }
        const CopyRun::Result run = CopyRun::copy(connection(), target);
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(words), qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("ファイルは作成していません")), qPrintable(run.err));
        QCOMPARE(QFile::exists(target), fileThere);
        if (fileThere) {
            QFile other(target);
            QVERIFY(other.open(QIODevice::ReadOnly));
            QCOMPARE(other.readAll(), QByteArray("notes"));
        }
    }
};

QTEST_GUILESS_MAIN(CopyBackTest)
#include "tst_copyback.moc"
