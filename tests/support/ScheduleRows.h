#pragma once

// The rows a created schedule database must refuse or take, one table for
// both engines: the SQLite file and a database on the PostgreSQL server.
// Where the server takes a value the file refuses, the row says so and why:
// these are the differences docs/database.md lists, and no CHECK on a column can
// remove them, because the server has turned the text into an ordinary value
// before any CHECK sees it.

#include <QString>
#include <QTest>

namespace ScheduleRows {

enum class Engine { File, Server };

/// The columns setup, statement and accepted, and the rows for the engine.
inline void add(Engine engine)
{
    const bool server = engine == Engine::Server;
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("accepted");

    const QString group = QStringLiteral("INSERT INTO group_mst(gm_group) VALUES('%1')");
    const auto sameKey = [&](const char *name, const QString &first, const QString &second, bool accepted) {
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
    QTest::newRow("gm_group of an ignorable character") << "" << group.arg(QStringLiteral("\u200b")) << true;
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
                                        .arg(QStringLiteral("予定").repeated(5000))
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
    // The server rounds a numeric literal into an integer column (1.5 is 2).
    QTest::newRow("f_public a fraction") << "" << memo.arg("f_public", "1.5") << server;

    // The server's counters take a number only when told to override theirs.
    const QString explicitly = server ? QStringLiteral(" OVERRIDING SYSTEM VALUE") : QString();
    const QString master = QStringLiteral("INSERT INTO group_mst(gm_group, gm_no)%1 VALUES('g', %2)");
    const QString numbered = QStringLiteral("INSERT INTO %1(%2)%3 VALUES(%4)");
    QTest::newRow("gm_no 2147483647") << "" << master.arg(explicitly, "2147483647") << true;
    QTest::newRow("gm_no 2147483648") << "" << master.arg(explicitly, "2147483648") << false;
    QTest::newRow("gm_no -2147483648") << "" << master.arg(explicitly, "-2147483648") << true;
    QTest::newRow("gm_no -2147483649") << "" << master.arg(explicitly, "-2147483649") << false;
    QTest::newRow("f_no 2147483648") << "" << numbered.arg("memo_tbl", "f_no", explicitly, "2147483648")
                                     << false;
    QTest::newRow("g_no -2147483649")
        << "" << numbered.arg("group_tbl", "g_no", explicitly, "-2147483649") << false;
    // The counter at its last number: the file's moves there by a row given
    // that number, the server's sequence is set there.
    QTest::newRow("f_no past the last number")
        << (server ? QStringLiteral("SELECT setval(pg_get_serial_sequence('memo_tbl', 'f_no'), 2147483647)")
                   : QStringLiteral("INSERT INTO memo_tbl(f_no) VALUES(2147483647)"))
        << "INSERT INTO memo_tbl(f_title) VALUES('x')" << false;

    // Dates: 'YYYY-MM-DD HH:MM:SS' of a day that exists.
    QTest::newRow("f_date valid") << "" << memo.arg("f_date", "'2024-02-29 23:59:59'") << true;
    QTest::newRow("f_date null") << "" << memo.arg("f_date", "NULL") << true;
    QTest::newRow("f_date 29 February of a common year")
        << "" << memo.arg("f_date", "'2023-02-29 00:00:00'") << false;
    QTest::newRow("f_date month 13") << "" << memo.arg("f_date", "'2024-13-01 00:00:00'") << false;
    QTest::newRow("f_date a fraction of a second")
        << "" << memo.arg("f_date", "'2024-01-01 12:00:00.5'") << false;
    // The server reads hour 24 as the next day's midnight, a date alone as
    // its midnight, ISO 8601's T as a blank and 'tomorrow' as a date.
    QTest::newRow("f_date hour 24") << "" << memo.arg("f_date", "'2024-01-01 24:00:00'") << server;
    QTest::newRow("f_date without time") << "" << memo.arg("f_date", "'2024-01-01'") << server;
    QTest::newRow("f_date with a T") << "" << memo.arg("f_date", "'2024-01-01T00:00:00'") << server;
    QTest::newRow("f_date a word") << "" << memo.arg("f_date", "'tomorrow'") << server;
    QTest::newRow("f_date empty") << "" << memo.arg("f_date", "''") << false;
    QTest::newRow("f_date a number") << "" << memo.arg("f_date", "45000") << false;
    QTest::newRow("f_date year 100") << "" << memo.arg("f_date", "'0100-01-01 00:00:00'") << true;
    QTest::newRow("f_date year 99") << "" << memo.arg("f_date", "'0099-12-31 23:59:59'") << false;
    QTest::newRow("f_date year 10000") << "" << memo.arg("f_date", "'10000-01-01 00:00:00'") << false;
    QTest::newRow("f_popdate invalid") << "" << memo.arg("f_popdate", "'2024-04-31 00:00:00'") << false;
}

/// The columns insert (%1: the text) and size: every text field of a size.
inline void addTextSizes()
{
    QTest::addColumn<QString>("insert");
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

} // namespace ScheduleRows
