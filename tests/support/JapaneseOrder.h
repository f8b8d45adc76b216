#pragma once

// Japanese equality and order, one table of pairs and one list of titles for
// both engines: what the SQLite file's collation finds equal, different and
// in which order, which the server's collation with its fold must match.
// With the file's side of each check, which needs no server.

#include "support/SqliteFile.h"

#include <QStringList>
#include <QTest>

namespace JapaneseOrder {

/// The text as an SQL string literal.
inline QString literal(QString text)
{
    return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\'';
}

/// The columns a, b and order (a against b: -1 before, 0 equal, 1 after),
/// and the pairs.
inline void addPairs()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");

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

/// Titles as a team writes them, half-width prolonged and (semi-)voiced
/// marks among them, in the order the file sorts them.
inline QStringList titles()
{
    return {"alpha",   "Beta版",     "ｱﾙﾊﾞｲﾄ面接", "アルバム整理",     "カード会員", "ｶｰﾄﾞ更新",
            "ｹｰｷ",     "ケーキ予約", "ｺｰﾋｰ休憩",   "コーヒー豆",       "ｽｰﾊﾟｰ",      "スーパー買い出し",
            "ｾｰﾙ告知", "セール準備", "データ移行", "ﾃﾞｰﾀ整理",         "ﾊﾟｰﾃｨｰ",     "パーティー会場",
            "ﾎﾞｰﾅｽ",   "ボーナス日", "ﾐｰﾃｨﾝｸﾞ",    "ミーティング資料", "レポート",   "ﾚﾎﾟｰﾄ提出",
            "会議"};
}

/// -1, 0 or 1 as the file's collation compares a with b.
inline int compareInFile(SqliteFile &file, const QString &a, const QString &b)
{
    return file
        .value(QStringLiteral("SELECT CASE WHEN %1 = %2 THEN 0 WHEN %1 < %2 THEN -1 ELSE 1 END")
                   .arg(literal(a) + QStringLiteral(" COLLATE japanese"), literal(b)))
        .toInt();
}

/// Whether the file's group_mst takes b after a.
inline bool fileKeyTakes(SqliteFile &file, const QString &a, const QString &b)
{
    file.exec(QStringLiteral("DELETE FROM group_mst"));
    const QString insert = QStringLiteral("INSERT INTO group_mst(gm_group) VALUES(%1)");
    if (file.exec(insert.arg(literal(a))) != SQLITE_OK)
        qWarning("the file refused %s", qPrintable(a));
    return file.exec(insert.arg(literal(b))) == SQLITE_OK;
}

/// The titles put into the file's memo_tbl the other way round, so that no
/// engine can keep the order of insertion, and read back by title.
inline QStringList sortedInFile(SqliteFile &file)
{
    file.exec(QStringLiteral("DELETE FROM memo_tbl"));
    const QStringList all = titles();
    for (auto title = all.crbegin(); title != all.crend(); ++title)
        if (file.exec(QStringLiteral("INSERT INTO memo_tbl(f_title) VALUES(%1)").arg(literal(*title))) !=
            SQLITE_OK)
            qWarning("the file refused %s", qPrintable(*title));
    QStringList sorted;
    for (const QVariant &title : file.column(QStringLiteral("SELECT f_title FROM memo_tbl ORDER BY f_title")))
        sorted << title.toString();
    return sorted;
}

} // namespace JapaneseOrder
