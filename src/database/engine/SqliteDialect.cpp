#include "database/engine/SqliteDialect.h"

#include "database/collation/JapaneseCollation.h"
#include "database/engine/SqlText.h"

namespace Jet::SqliteDialect {

namespace {

using SqlText::literal;
using SqlText::quoted;

bool isText(const Field &field)
{
    return field.Type == dbText || field.Type == dbMemo;
}

QString columnSql(const Field &field, bool keyField)
{
    const QString name = quoted(field.Name);
    QString sql = name;
    QStringList checks;
    switch (field.Type) {
    case dbInteger:
        sql += QStringLiteral(" INTEGER");
        checks << QStringLiteral("%1 BETWEEN -32768 AND 32767").arg(name);
        break;
    case dbLong:
        sql += QStringLiteral(" INTEGER");
        checks << QStringLiteral("%1 BETWEEN -2147483648 AND 2147483647").arg(name);
        break;
    case dbDate:
        // Stored as 'YYYY-MM-DD HH:MM:SS'. Normalising through '+0 days' turns
        // 30 February into 1 March, so only a real date meets itself; the
        // format's years begin at 100.
        sql += QStringLiteral(" TEXT");
        checks << QStringLiteral("%1 IS strftime('%Y-%m-%d %H:%M:%S', %1, '+0 days') AND %1 >= "
                                 "'0100-01-01 00:00:00'")
                      .arg(name);
        break;
    case dbText:
        sql += QStringLiteral(" TEXT");
        checks << QStringLiteral("length(%1) <= %2")
                      .arg(name, QString::number(field.Size > 0 ? field.Size : MaxTextSize));
        break;
    case dbMemo:
        sql += QStringLiteral(" TEXT");
        break;
    default:
        break;
    }
    if (keyField)
        sql += QStringLiteral(" NOT NULL");
    if (isText(field)) {
        sql += QStringLiteral(" COLLATE ") + quoted(QString::fromLatin1(JapaneseCollation::Name));
        // Compared byte for byte: the Japanese order finds some non-empty
        // texts (of ignorable characters only) equal to the empty one.
        if (!field.AllowZeroLength)
            checks << QStringLiteral("%1 COLLATE BINARY <> ''").arg(name);
    }
    for (const QString &check : checks)
        sql += QStringLiteral(" CHECK (%1)").arg(check);
    return sql;
}

// A counter that is not the table's one-field primary key cannot be SQLite's
// AUTOINCREMENT rowid (a table has one primary key, and the schema puts it
// elsewhere). Its numbers are handed out by a trigger from the table's row in
// sqlite_sequence, where SQLite keeps its own counters' high-water marks: the
// mark only ever grows (also past numbers given explicitly), so a number is
// never handed out twice, even after its row was deleted, and the database
// keeps no table beyond its own.
QString counterTriggerSql(const TableDef &table, const Field &counter)
{
    const QString tableName = quoted(table.Name);
    const QString column = quoted(counter.Name);
    const QString key = literal(table.Name);
    return QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 FOR EACH ROW BEGIN "
                          "INSERT INTO sqlite_sequence(name, seq) SELECT %3, 0 "
                          "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = %3); "
                          "UPDATE sqlite_sequence SET seq = CASE WHEN NEW.%4 IS NULL THEN seq + 1 "
                          "ELSE max(seq, NEW.%4) END WHERE name = %3; "
                          "UPDATE %2 SET %4 = (SELECT seq FROM sqlite_sequence WHERE name = %3) "
                          "WHERE rowid = NEW.rowid AND NEW.%4 IS NULL; "
                          "END")
        .arg(quoted(table.Name + u'.' + counter.Name), tableName, key, column);
}

} // namespace

QString journalInMemory()
{
    return QStringLiteral("PRAGMA journal_mode = MEMORY");
}

QString begin(qint32 applicationId)
{
    return QStringLiteral("BEGIN IMMEDIATE; PRAGMA application_id = %1").arg(applicationId);
}

QString commit()
{
    return QStringLiteral("COMMIT");
}

QStringList createTable(const CheckedTable &checked)
{
    const TableDef &table = *checked.table;
    QStringList parts;
    for (const Field &field : table.Fields)
        parts << columnSql(field, checked.keyFields.contains(&field));
    if (checked.primary) {
        QStringList keys;
        for (const Field *field : checked.keyFields)
            keys << quoted(field->Name);
        QString key = keys.join(QStringLiteral(", "));
        if (checked.counterIsKey())
            key += QStringLiteral(" AUTOINCREMENT"); // numbers of deleted rows are not used again
        parts << QStringLiteral("CONSTRAINT %1 PRIMARY KEY (%2)").arg(quoted(checked.primary->Name), key);
    }

    // One column a line, for whoever reads the schema in the sqlite3 shell.
    QStringList statements{QStringLiteral("CREATE TABLE %1 (\n    %2\n) STRICT")
                               .arg(quoted(table.Name), parts.join(QStringLiteral(",\n    ")))};
    if (checked.counter && !checked.counterIsKey())
        statements << counterTriggerSql(table, *checked.counter);
    return statements;
}

} // namespace Jet::SqliteDialect
