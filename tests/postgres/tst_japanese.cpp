// Japanese equality and order on both engines, from one table of pairs: the
// SQLite file's collation and the server's collation with its fold must
// find the same pairs equal, the same pairs different, and put them in the
// same order; the key of group_mst refuses the second text of an equal pair.

#include "database/ScheduleDatabase.h"
#include "support/PgServer.h"
#include "support/SqliteFile.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

using PgServer::Route;

class JapaneseEqualityTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<SqliteFile> m_file;
    PgServer::Database m_database;
    PgServer::Connection m_server{nullptr, &PQfinish};

    static QString literal(QString text) { return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\''; }

    // -1, 0 or 1 as the file's collation compares a with b.
    int compareInFile(const QString &a, const QString &b)
    {
        return m_file
            ->value(QStringLiteral("SELECT CASE WHEN %1 = %2 THEN 0 WHEN %1 < %2 THEN -1 ELSE 1 END")
                        .arg(literal(a) + QStringLiteral(" COLLATE japanese"), literal(b)))
            .toInt();
    }

    // The same on the server: both texts folded, in the column's collation.
    int compareOnServer(const QString &a, const QString &b)
    {
        PgServer::Result result =
            PgServer::exec(m_server.get(),
                           "SELECT CASE WHEN x = y THEN 0 WHEN x < y THEN -1 ELSE 1 END FROM (SELECT "
                           "japanese_fold($1::text) COLLATE japanese AS x, japanese_fold($2::text) COLLATE "
                           "japanese AS y) AS t",
                           {a.toUtf8(), b.toUtf8()});
        if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) {
            qWarning("%s", PQresultErrorMessage(result.get()));
            return 2;
        }
        return QByteArray(PQgetvalue(result.get(), 0, 0)).toInt();
    }

    // Whether group_mst takes b after a.
    bool fileKeyTakes(const QString &a, const QString &b)
    {
        m_file->exec(QStringLiteral("DELETE FROM group_mst"));
        const QString insert = QStringLiteral("INSERT INTO group_mst(gm_group) VALUES(%1)");
        if (m_file->exec(insert.arg(literal(a))) != SQLITE_OK)
            qWarning("the file refused %s", qPrintable(a));
        return m_file->exec(insert.arg(literal(b))) == SQLITE_OK;
    }

    bool serverKeyTakes(const QString &a, const QString &b)
    {
        PgServer::exec(m_server.get(), "DELETE FROM group_mst");
        const QByteArray insert = "INSERT INTO group_mst(gm_group) VALUES($1)";
        PgServer::Result first = PgServer::exec(m_server.get(), insert, {a.toUtf8()});
        if (PQresultStatus(first.get()) != PGRES_COMMAND_OK)
            qWarning("the server refused %s: %s", qPrintable(a), PQresultErrorMessage(first.get()));
        PgServer::Result second = PgServer::exec(m_server.get(), insert, {b.toUtf8()});
        if (PQresultStatus(second.get()) == PGRES_COMMAND_OK)
            return true;
        if (PgServer::sqlState(second.get()) != "23505") // unique_violation
            qWarning("%s", PQresultErrorMessage(second.get()));
        return false;
    }

private slots:
    void initTestCase()
    {
        const QString path = m_dir.filePath(QStringLiteral("schedule.mdb"));
        QCOMPARE(int(ScheduleDatabase::create(path).failure), int(Jet::Failure::None));
        m_file = std::make_unique<SqliteFile>(path);

        QVERIFY2(m_database.ok(), qPrintable(m_database.error()));
        const ScheduleDatabase::Result created = ScheduleDatabase::create(
            PgServer::uri(PgServer::facts().admin, m_database.name(), Route::Socket));
        QVERIFY2(created.failure == Jet::Failure::None, qPrintable(created.description()));
        m_server = m_database.connect();
    }

    void cleanupTestCase()
    {
        m_file.reset();
        m_server.reset();
    }

    void pairs_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order"); // a against b: -1 before, 0 equal, 1 after

        // Equal: case, width and kana type are no difference.
        QTest::newRow("case") << "ABC"
                              << "abc" << 0;
        QTest::newRow("full and half width letters") << "ＡＢＣ"
                                                     << "ABC" << 0;
        QTest::newRow("hiragana and katakana") << "ひらがな"
                                               << "ヒラガナ" << 0;
        QTest::newRow("half-width katakana and hiragana") << "ｱｲｳ"
                                                          << "あいう" << 0;
        QTest::newRow("half-width voiced mark") << "ｶﾞ"
                                                << "ガ" << 0;
        QTest::newRow("half-width semi-voiced mark") << "ﾊﾟ"
                                                     << "パ" << 0;
        QTest::newRow("half-width prolonged mark") << "ｶｰ"
                                                   << "カー" << 0;
        QTest::newRow("a whole half-width word") << "ｸﾞﾙｰﾌﾟ"
                                                 << "グループ" << 0;
        QTest::newRow("half-width punctuation") << "｢ｶﾅ｣｡"
                                                << "「カナ」。" << 0;
        QTest::newRow("combining voiced mark") << "か\u3099"
                                               << "が" << 0;
        QTest::newRow("prolonged mark sounds as the vowel") << "カー"
                                                            << "カア" << 0;

        // Different, and which comes first.
        QTest::newRow("voiced mark") << "は"
                                     << "ば" << -1;
        QTest::newRow("semi-voiced mark") << "ぱ"
                                          << "は" << 1;
        QTest::newRow("a half-width voiced mark counts") << "ｶﾞ"
                                                         << "カ" << 1;
        QTest::newRow("accent") << "a"
                                << "ä" << -1;
        QTest::newRow("trailing blank") << "a "
                                        << "a" << 1;
        QTest::newRow("long s") << "s"
                                << "ſ" << -1;
        QTest::newRow("Kangxi radical") << "一"
                                        << "⼀" << -1;
        QTest::newRow("era square") << "㍻"
                                    << "平成" << -1;
        QTest::newRow("Latin before kana") << "Beta"
                                           << "アオイ" << -1;
        QTest::newRow("case does not order") << "alpha"
                                             << "Beta" << -1;
        QTest::newRow("letters before voicing") << "ガーベラ"
                                                << "ｶｴﾃﾞ" << -1;
        QTest::newRow("syllabary order across types") << "ｶｴﾃﾞ"
                                                      << "さくら" << -1;

        // Different in the file, where ICU alone finds them equal: a
        // half-width prolonged or voiced mark beside an iteration mark or a
        // long vowel. A key on the raw text refused the second of each.
        QTest::newRow("ｰ after a long vowel, ゝ") << "ああｰ"
                                                  << "あゝー" << 1;
        QTest::newRow("ｰ after a long vowel, ー") << "かあｰ"
                                                  << "かーー" << 1;
        QTest::newRow("ﾞ before ゝ") << "がヽ"
                                     << "かﾞゝ" << -1;
        QTest::newRow("half-width throughout") << "ｱｱｰ"
                                               << "あゝー" << 1;
    }

    void pairs()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);

        QCOMPARE(compareInFile(a, b), order);
        QCOMPARE(compareInFile(b, a), -order);
        QCOMPARE(compareOnServer(a, b), order);
        QCOMPARE(compareOnServer(b, a), -order);
        QCOMPARE(fileKeyTakes(a, b), order != 0);
        QCOMPARE(serverKeyTakes(a, b), order != 0);
    }

    // Titles as a team writes them, half-width prolonged marks among them,
    // sorted as the file sorts them: the server gives the same order through
    // the fold. Inserted the other way round, so that no engine can keep the
    // order of insertion.
    void orderOfTitles()
    {
        const QStringList titles{
            "alpha",   "Beta版",     "ｱﾙﾊﾞｲﾄ面接", "アルバム整理",     "カード会員", "ｶｰﾄﾞ更新",
            "ｹｰｷ",     "ケーキ予約", "ｺｰﾋｰ休憩",   "コーヒー豆",       "ｽｰﾊﾟｰ",      "スーパー買い出し",
            "ｾｰﾙ告知", "セール準備", "データ移行", "ﾃﾞｰﾀ整理",         "ﾊﾟｰﾃｨｰ",     "パーティー会場",
            "ﾎﾞｰﾅｽ",   "ボーナス日", "ﾐｰﾃｨﾝｸﾞ",    "ミーティング資料", "レポート",   "ﾚﾎﾟｰﾄ提出",
            "会議"};
        m_file->exec(QStringLiteral("DELETE FROM memo_tbl"));
        PgServer::exec(m_server.get(), "DELETE FROM memo_tbl");
        for (auto title = titles.crbegin(); title != titles.crend(); ++title) {
            QCOMPARE(
                m_file->exec(QStringLiteral("INSERT INTO memo_tbl(f_title) VALUES(%1)").arg(literal(*title))),
                SQLITE_OK);
            PgServer::Result inserted =
                PgServer::exec(m_server.get(), "INSERT INTO memo_tbl(f_title) VALUES($1)", {title->toUtf8()});
            QCOMPARE(PQresultStatus(inserted.get()), PGRES_COMMAND_OK);
        }
        QStringList inFile;
        for (const QVariant &title :
             m_file->column(QStringLiteral("SELECT f_title FROM memo_tbl ORDER BY f_title")))
            inFile << title.toString();
        QCOMPARE(inFile, titles);
        QCOMPARE(
            PgServer::column(m_server.get(), "SELECT f_title FROM memo_tbl ORDER BY japanese_fold(f_title)"),
            titles);
    }
};

QTEST_GUILESS_MAIN(JapaneseEqualityTest)
#include "tst_japanese.moc"
