// The schema of a created schedule database, read back through SQLite itself:
// its tables, their columns in order, types, collations and primary keys.

#include "database/ScheduleDatabase.h"
#include "support/SqliteFile.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// One column as SQLite reports it.
struct Column {
    QString name;
    QString type;      // declared type
    QString collation; // "" for the non-text columns
    // This flag and primaryKey are filled from SQLite's table_info listing in columns(), while
    // collation and autoIncrement come from a separate metadata call.
    bool notNull = false;
    bool primaryKey = false;
    bool autoIncrement = false;

    // Compares all six fields, so a field added here takes part in every column check. Add it to
    // toString() below as well, or a mismatch in it prints two identical texts.
    bool operator==(const Column &) const = default;
};

// The name is compared case-sensitively with what SQLite reports for the column, so it has to
// match the spelling in the schema.
const QString J = QStringLiteral("japanese");

// The flags left out of the braces keep their false defaults. The empty collation matches what
// columns() gives for a column that SQLite reports as BINARY.
Column integer(const QString &name)
{
    return {name, QStringLiteral("INTEGER"), QString()};
}

Column text(const QString &name)
{
    return {name, QStringLiteral("TEXT"), J};
}

// Differs from text() only in the collation: a date column is expected to be TEXT under SQLite's
// default BINARY comparison.
Column date(const QString &name)
{
    return {name, QStringLiteral("TEXT"), QString()};
}

// Works on its own copy, so it can wrap integer() or text() inline. It expects NOT NULL along with
// the key, because SQLite reports the two separately and columns() reads both.
Column key(Column column, bool autoIncrement)
{
    column.notNull = true;
    column.primaryKey = true;
    column.autoIncrement = autoIncrement;
    return column;
}

} // namespace

// Lets the list pass through the data table's QVariant storage, for addColumn() and QFETCH. The
// macro has to stand at global scope.
Q_DECLARE_METATYPE(QList<Column>)

namespace QTest {
// QCOMPARE calls this for its failure message and releases the result with delete[], hence
// qstrdup(). An autoincrement key reads like "f_no INTEGER collate= notnull=1 pk=1 autoinc=1".
template <> char *toString(const Column &c)
{
    return qstrdup(QStringLiteral("%1 %2 collate=%3 notnull=%4 pk=%5 autoinc=%6")
                       .arg(c.name, c.type, c.collation)
                       .arg(c.notNull)
                       .arg(c.primaryKey)
                       .arg(c.autoIncrement)
                       .toUtf8()
                       .constData());
}
} // namespace QTest

// All tests query one database, created once in initTestCase(). They only read it, so they do not
// depend on each other's order.
class SchemaTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;
    // Declared after m_dir, so it is destroyed before the temporary folder is removed.
    std::unique_ptr<SqliteFile> m_file;

    QList<Column> columns(const QString &table)
    {
        QList<Column> result;
        // "notnull" is quoted because NOTNULL is an SQLite keyword. Sorting by cid gives the
        // columns in the order they were declared.
        const QList<QVariantList> info = m_file->rows(
            QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info('%1') ORDER BY cid")
                .arg(table));
        for (const QVariantList &row : info) {
            // Held in a variable so that the UTF-8 bytes outlive the pointer passed to the
            // metadata call.
            const QByteArray name = row[0].toString().toUtf8();
            const char *type = nullptr;
            const char *collation = nullptr;
            int notNull = 0, primaryKey = 0, autoIncrement = 0;
            sqlite3_table_column_metadata(m_file->db, nullptr, table.toUtf8().constData(), name.constData(),
                                          &type, &collation, &notNull, &primaryKey, &autoIncrement);
            Column column;
            column.name = row[0].toString();
            column.type = row[1].toString();
            // SQLite reports BINARY for a column that declares no collation.
            column.collation =
                QString::fromUtf8(collation).compare(QStringLiteral("BINARY"), Qt::CaseInsensitive)
                    ? QString::fromUtf8(collation)
                    : QString();
            column.notNull = row[2].toInt() != 0;
            // pk is the column's position within the key, counted from 1, and 0 for a column
            // outside it, so any nonzero value means a key column.
            column.primaryKey = row[3].toInt() != 0;
            column.autoIncrement = autoIncrement != 0;
            result << column;
        }
        return result;
    }

private slots:
    // A failed QCOMPARE returns at once, so the file is opened only after creation succeeded, and
    // Qt Test then skips the test functions that need m_file.
    void initTestCase()
    {
        m_path = m_dir.filePath(QStringLiteral("schedule.mdb"));
        QCOMPARE(int(ScheduleDatabase::create(m_path).failure), int(Jet::Failure::None));
        m_file = std::make_unique<SqliteFile>(m_path);
    }

    void cleanupTestCase() { m_file.reset(); }

    void exactlyThreeTablesInOrder()
    {
        // sqlite_sequence is SQLite's own, where its counters are kept.
        const QVariantList tables =
            m_file->column(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT "
                                          "LIKE 'sqlite%' ORDER BY rowid"));
        // Sorting by rowid gives the order in which the tables were entered in the schema, unlike
        // the strict check below, which sorts by name.
        QCOMPARE(tables, (QVariantList{"memo_tbl", "group_mst", "group_tbl"}));
        QCOMPARE(
            m_file->value(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'view'")).toInt(),
            0);
        // Every table is strict: a text does not slip into an integer column.
        QCOMPARE(m_file->column(QStringLiteral("SELECT name FROM pragma_table_list WHERE schema = 'main' AND "
                                               "strict AND name NOT LIKE 'sqlite%' ORDER BY name")),
                 (QVariantList{"group_mst", "group_tbl", "memo_tbl"}));
    }

    void columnsInOrder_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QList<Column>>("expected");
        QTest::newRow("memo_tbl") << "memo_tbl"
                                  << QList<Column>{date("f_date"),
                                                   text("f_time"),
                                                   text("f_title"),
                                                   text("f_user"),
                                                   text("f_memo"),
                                                   integer("f_public"),
                                                   integer("f_public_user_flg"),
                                                   text("f_public_user"),
                                                   integer("f_public_group_flg"),
                                                   text("f_public_group"),
                                                   key(integer("f_no"), true),
                                                   integer("f_popup"),
                                                   date("f_popdate"),
                                                   text("f_poptime"),
                                                   integer("f_free")};
        QTest::newRow("group_mst") << "group_mst"
                                   << QList<Column>{integer("gm_no"), key(text("gm_group"), false),
                                                    text("gm_comment")};
        QTest::newRow("group_tbl") << "group_tbl"
                                   << QList<Column>{key(integer("g_no"), true), text("g_group"),
                                                    text("g_user")};
    }

    void columnsInOrder()
    {
        QFETCH(QString, table);
        QFETCH(QList<Column>, expected);
        const QList<Column> actual = columns(table);
        // Has to come before the loop: on a mismatch it leaves the function, so actual[i] cannot
        // run past the end.
        QCOMPARE(actual.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            QCOMPARE(actual[i], expected[i]);
    }

    void namedPrimaryKeys_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("constraint");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("indexes"); // a key that is not the rowid has an index of its own
        QTest::newRow("memo_tbl") << "memo_tbl"
                                  << "idx_no"
                                  << "f_no" << 0;
        // gm_group is TEXT and so cannot stand in for the rowid as the INTEGER keys f_no and g_no
        // do; SQLite builds one index to enforce it.
        QTest::newRow("group_mst") << "group_mst"
                                   << "PrimaryKey"
                                   << "gm_group" << 1;
        QTest::newRow("group_tbl") << "group_tbl"
                                   << "PrimaryKey"
                                   << "g_no" << 0;
    }

    void namedPrimaryKeys()
    {
        QFETCH(QString, table);
        QFETCH(QString, constraint);
        QFETCH(QString, field);
        QFETCH(int, indexes);
        const QString sql =
            m_file->value(QStringLiteral("SELECT sql FROM sqlite_schema WHERE name = '%1'").arg(table))
                .toString();
        // Captures the constraint's name, then the first key column. The closing parenthesis is
        // left out of the pattern, so something may follow the column, such as AUTOINCREMENT. Both
        // names must be in double quotes, with single spaces between the words.
        const QRegularExpression keyClause(QStringLiteral("CONSTRAINT \"(\\w+)\" PRIMARY KEY \\(\"(\\w+)\""));
        const QRegularExpressionMatch match = keyClause.match(sql);
        QVERIFY2(match.hasMatch(), qPrintable(sql));
        QCOMPARE(match.captured(1), constraint);
        QCOMPARE(match.captured(2), field);
        // With the match above, this proves that the named constraint is the only key clause in
        // the table's text.
        QCOMPARE(sql.count(QStringLiteral("PRIMARY KEY")), 1);

        const QList<QVariantList> list = m_file->rows(
            QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list('%1')").arg(table));
        QCOMPARE(list.size(), indexes);
        if (indexes == 1) {
            QCOMPARE(list[0][1].toInt(), 1);
            // Origin "pk" marks an index SQLite made for a PRIMARY KEY; one from a UNIQUE
            // constraint would say "u" and one from CREATE INDEX "c".
            QCOMPARE(list[0][2].toString(), QStringLiteral("pk"));
            // Comparing with a one-element list also rules out a key over several columns.
            QCOMPARE(
                m_file->column(
                    QStringLiteral("SELECT name FROM pragma_index_info('%1')").arg(list[0][0].toString())),
                QVariantList{field});
        }
    }

    void noOtherObjects()
    {
        // Besides the tables and the key index of group_mst, only the
        // trigger that numbers gm_no.
        const QList<QVariantList> objects = m_file->rows(QStringLiteral(
            "SELECT type, tbl_name FROM sqlite_schema WHERE type NOT IN ('table') ORDER BY type, tbl_name"));
        // The index SQLite makes for a key is listed in sqlite_schema too, so group_mst
        // contributes both rows, with "index" sorting before "trigger".
        QCOMPARE(objects, (QList<QVariantList>{{"index", "group_mst"}, {"trigger", "group_mst"}}));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(SchemaTest)
#include "tst_schema.moc"
