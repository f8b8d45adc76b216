// dravolin-config --copy-database FILE CONNECTION, the real binary against
// the suite's server: files of every kind a team has, copied row for row
// with their counters; and every refusal leaves the server as it was, with
// the cause in Japanese and a failing status.

#include "database/ScheduleDatabase.h"
#include "support/CopyRun.h"
#include "support/PgServer.h"
#include "support/SqliteFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using PgServer::Route;

namespace {

// Every column of each table as text, NULL marked, in key order: the same
// query on both engines.
QString everyRow(const ScheduleDatabase::SchemaTable &table)
{
    // NULL becomes a visible mark, so it cannot pass for empty text: a row with f_date NULL and
    // f_time '' gives "<NULL>" and "" on either side.
    QStringList columns;
    for (const ScheduleDatabase::SchemaField &field : table.fields)
        columns << QStringLiteral("coalesce(CAST(%1 AS TEXT), '<NULL>')").arg(QString::fromUtf16(field.name));
    // The sort goes by the key column itself, not its text. The rows are compared by position, so
    // both engines must hand them over in the same order.
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
        .arg(columns.join(u','), QString::fromUtf16(table.name), QString::fromUtf16(table.keyField));
}

} // namespace

class CopyDatabaseTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Set only between init() and cleanup(); connection() and serverObjects() use it without a
    // check.
    std::unique_ptr<PgServer::Database> m_database;

    QString fileCalled(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QString connection() const
    {
        return PgServer::uri(PgServer::facts().admin, m_database->name(), Route::Socket);
    }

    // What the server database holds besides what every database has.
    QStringList serverObjects()
    {
        PgServer::Connection db = m_database->connect();
        // pg_class lists indexes and sequences as well as tables, so a leftover of those kinds
        // shows too. Collations are not in it and need the second half. The fixed order lets two
        // snapshots be compared as lists.
        return PgServer::column(db.get(), "SELECT relname FROM pg_class c JOIN pg_namespace n ON n.oid = "
                                          "c.relnamespace WHERE nspname = 'public' UNION ALL SELECT collname "
                                          "FROM pg_collation WHERE collname = 'japanese' ORDER BY 1");
    }

private slots:
    void init()
    {
        m_database = std::make_unique<PgServer::Database>();
        QVERIFY2(m_database->ok(), qPrintable(m_database->error()));
    }

    // Ends this row's database before the next init() makes one; the assignment there would
    // otherwise construct the new object while the old one still existed.
    void cleanup() { m_database.reset(); }

    void files_data()
    {
        QTest::addColumn<QString>("rows"); // SQL run in a new file made by 作成
        QTest::addColumn<qint64>("rowCount");

        QTest::newRow("empty") << QString() << qint64(0);
        // The count is over all three tables: 2 + 2 + 1 = 5. The first memo holds real line breaks
        // and a tab from char(), the second a backslash followed by the letter n, which must not
        // turn into a line break on the way.
        QTest::newRow("Japanese text with line breaks")
            << QStringLiteral(
                   "INSERT INTO memo_tbl(f_date, f_time, f_title, f_user, f_memo, f_public, f_popdate) "
                   "VALUES "
                   "('2024-04-01 09:30:00', '09:30', '朝会', '田中', '議題:' || char(10) || '1. 予算' || "
                   "char(13) || char(10) || char(9) || 'タブ\\と円記号¥', 1, NULL),"
                   "(NULL, '', 'ｶｰﾄﾞ更新', NULL, 'a\\nb は文字どおり', 0, '2024-04-02 00:00:00');"
                   "INSERT INTO group_mst(gm_group, gm_comment) VALUES ('営業部', '東京'), ('ｴｲｷﾞｮｳ', '');"
                   "INSERT INTO group_tbl(g_group, g_user) VALUES ('営業部', '田中')")
            << qint64(5);
        // Left over are 2 of 5 memos, 1 of 3 groups and none of 2 members, so 3 rows. The counters
        // stand at 5, 3 and 2 all the same, and the next numbers must be 6, 4 and 3, not ones that
        // follow the rows still there.
        QTest::newRow("deleted rows, counters ahead")
            << QStringLiteral("INSERT INTO memo_tbl(f_title) VALUES ('1'), ('2'), ('3'), ('4'), ('5');"
                              "DELETE FROM memo_tbl WHERE f_no >= 3;"
                              "INSERT INTO group_mst(gm_group) VALUES ('a'), ('b'), ('c');"
                              "DELETE FROM group_mst WHERE gm_group <> 'a';"
                              "INSERT INTO group_tbl(g_group) VALUES ('a'), ('b');"
                              "DELETE FROM group_tbl")
            << qint64(3);
        // hex(zeroblob(n)) is 2n zeros, and replace() turns each into one character: 64 gives a
        // title of 128, 8 a user of 16, 50000 a memo of 100000. The characters take several bytes
        // in UTF-8, and 𠮷 takes two UTF-16 units, so a limit counted in anything but characters
        // would refuse them. 32767 and -32768 are the ends of a 16-bit integer.
        QTest::newRow("every column at its size limit")
            << QStringLiteral(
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
                   "(replace(hex(zeroblob(10)), '0', 'ﾞ'), replace(hex(zeroblob(8)), '0', 'u'))")
            << qint64(3);
    }

    void files()
    {
        QFETCH(QString, rows);
        QFETCH(qint64, rowCount);
        const QString path = fileCalled("schedule.mdb");
        QFile::remove(path);
        QCOMPARE(int(ScheduleDatabase::create(path).failure), int(Jet::Failure::None));
        SqliteFile file(path);
        if (!rows.isEmpty()) {
            QString error;
            QVERIFY2(file.exec(rows, &error) == SQLITE_OK, qPrintable(error));
        }

        const CopyRun::Result run = CopyRun::copy(path, connection());
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains(QStringLiteral("%1 行").arg(rowCount)), qPrintable(run.out));

        PgServer::Connection server = m_database->connect();
        for (const ScheduleDatabase::SchemaTable &table : ScheduleDatabase::schema()) {
            QList<QStringList> inFile;
            for (const QVariantList &row : file.rows(everyRow(table))) {
                QStringList values;
                for (const QVariant &value : row)
                    values << value.toString();
                inFile << values;
            }
            QCOMPARE(PgServer::rows(server.get(), everyRow(table).toUtf8()), inFile);
        }

        // New rows go on numbering from the file's counters, also past
        // numbers of rows deleted there.
        const struct {
            QByteArray insert, counter, table;
        } counters[] = {
            {"INSERT INTO memo_tbl(f_title) VALUES ('new') RETURNING f_no", "f_no", "memo_tbl"},
            {"INSERT INTO group_mst(gm_group) VALUES ('新しい') RETURNING gm_no", "gm_no", "group_mst"},
            {"INSERT INTO group_tbl(g_user) VALUES ('new') RETURNING g_no", "g_no", "group_tbl"}};
        for (const auto &counter : counters) {
            file.exec(QString::fromUtf8(counter.insert.left(counter.insert.indexOf(" RETURNING"))));
            const QString fileNext =
                file.value(QStringLiteral("SELECT max(%1) FROM %2")
                               .arg(QString::fromLatin1(counter.counter), QString::fromLatin1(counter.table)))
                    .toString();
            QCOMPARE(PgServer::column(server.get(), counter.insert), QStringList{fileNext});
        }
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("file");        // "%schedule": a file made by 作成
        QTest::addColumn<QString>("connection");  // "%db": the test's database, by the socket
        QTest::addColumn<QByteArray>("setup");    // on the server first
        QTest::addColumn<QStringList>("message"); // what stderr says, in parts

        QTest::newRow("a file that is not a database")
            << "%text"
            << "%db" << QByteArray() << QStringList{"予定表のデータベースではありません"};
        QTest::newRow("another program's database")
            << "%other"
            << "%db" << QByteArray()
            << QStringList{"予定表のデータベースではありません", "application id 4f746872"};
        QTest::newRow("a broken row")
            << "%broken"
            << "%db" << QByteArray()
            << QStringList{"memo_tbl", "f_no = 2", "memo_tbl_f_title_check", "23514", "変更していません"};
        QTest::newRow("tables already there") << "%schedule"
                                              << "%db" << QByteArray("CREATE TABLE group_tbl (x integer)")
                                              << QStringList{"テーブル group_tbl がすでに存在します"};
        QTest::newRow("a password in the string")
            << "%schedule"
            << "postgresql://%password:secret@%host:%port/%dbname" << QByteArray()
            << QStringList{"パスワードが含まれています", "接続していません"};
        QTest::newRow("no such file") << "%missing"
                                      << "%db" << QByteArray() << QStringList{"を読めません"};
        QTest::newRow("a folder") << "%folder"
                                  << "%db" << QByteArray() << QStringList{"を読めません"};
        QTest::newRow("a file's path for the server")
            << "%schedule"
            << "%schedule" << QByteArray() << QStringList{"接続文字列ではありません"};
    }

    void refusals()
    {
        QFETCH(QString, file);
        QFETCH(QString, connection);
        QFETCH(QByteArray, setup);
        QFETCH(QStringList, message);

        const QString schedule = fileCalled("refused.mdb");
        QFile::remove(schedule);
        QCOMPARE(int(ScheduleDatabase::create(schedule).failure), int(Jet::Failure::None));
        const QString broken = fileCalled("broken.mdb");
        QFile::remove(broken);
        QCOMPARE(int(ScheduleDatabase::create(broken).failure), int(Jet::Failure::None));
        {
            // Rows another program wrote with the file's checks switched off.
            SqliteFile writer(broken);
            QCOMPARE(
                writer.exec(QStringLiteral("INSERT INTO memo_tbl(f_title) VALUES ('fine');"
                                           "PRAGMA ignore_check_constraints = ON;"
                                           "INSERT INTO memo_tbl(f_title) VALUES (printf('%.129c', 'x'));"
                                           "INSERT INTO memo_tbl(f_title) VALUES ('after')")),
                SQLITE_OK);
        }
        const QString other = fileCalled("other.db");
        QFile::remove(other);
        QCOMPARE(int(ScheduleDatabase::create(other).failure), int(Jet::Failure::None));
        {
            // Every table and row a schedule file has, under another
            // program's id: the id alone tells that it is no schedule file.
            SqliteFile writer(other);
            QCOMPARE(writer.exec(QStringLiteral("INSERT INTO memo_tbl(f_title) VALUES ('fine');"
                                                "PRAGMA application_id = 0x4f746872")),
                     SQLITE_OK);
        }
        const QString textFile = fileCalled("notes.txt");
        {
            QFile text(textFile);
            QVERIFY(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
            text.write(QByteArray("予定: 会議\n").repeated(200));
        }

        const PgServer::Facts &facts = PgServer::facts();
        const std::pair<const char *, QString> values[] = {
            {"%schedule", schedule},
            {"%broken", broken},
            {"%other", other},
            {"%text", textFile},
            {"%missing", fileCalled("missing.mdb")},
            {"%folder", m_dir.path()},
            {"%db", this->connection()},
            {"%dbname", QString::fromUtf8(m_database->name())},
            {"%password", QString::fromUtf8(facts.password.name)},
            {"%host", QString::fromLatin1(facts.host)},
            {"%port", QString::fromLatin1(facts.port)},
        };
        for (const auto &[placeholder, value] : values) {
            file.replace(QLatin1String(placeholder), value);
            connection.replace(QLatin1String(placeholder), value);
        }
        if (!setup.isEmpty()) {
            PgServer::Result done = PgServer::exec(m_database->connect().get(), setup);
            QCOMPARE(PQresultStatus(done.get()), PGRES_COMMAND_OK);
        }
        const QStringList before = serverObjects();

        const CopyRun::Result run = CopyRun::copy(file, connection);
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out, QString());
        for (const QString &part : message)
            QVERIFY2(run.err.contains(part), qPrintable(run.err));
        QCOMPARE(serverObjects(), before);
    }
};

// A QCoreApplication is enough for QProcess, so the test needs no display.
QTEST_GUILESS_MAIN(CopyDatabaseTest)
#include "tst_copy.moc"
