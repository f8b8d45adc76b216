#include "database/engine/PostgresDialect.h"

#include "database/collation/HalfWidthKana.h"
#include "database/collation/JapaneseCollation.h"

namespace Jet::PostgresDialect {

namespace {

QString quoted(const QString &identifier)
{
    QString text = identifier;
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

// With standard_conforming_strings on, as it is by default, a quote is the
// only character to double.
QString literal(const QString &text)
{
    QString escaped = text;
    escaped.replace(u'\'', QStringLiteral("''"));
    return u'\'' + escaped + u'\'';
}

QString collation()
{
    return quoted(QString::fromLatin1(JapaneseCollation::Name));
}

bool isText(const Field &field)
{
    return field.Type == dbText || field.Type == dbMemo;
}

// Constraint and index names are unique per schema here, not per table: each
// takes its table's name before its own ("group_mst_PrimaryKey").
QString constraintName(const TableDef &table, const QString &name)
{
    return quoted(table.Name + u'_' + name);
}

QString columnSql(const Field &field, bool keyField, bool counter)
{
    const QString name = quoted(field.Name);
    QString sql = name;
    QStringList checks;
    switch (field.Type) {
    case dbInteger:
        sql += QStringLiteral(" smallint");
        break;
    case dbLong:
        sql += QStringLiteral(" integer");
        // ALWAYS: every number comes from the column's own sequence, which
        // never hands one out twice (a value given explicitly is refused
        // rather than met again later).
        if (counter)
            sql += QStringLiteral(" GENERATED ALWAYS AS IDENTITY");
        break;
    case dbDate:
        // A plain timestamp keeps a fraction of a second for the CHECK to
        // refuse (timestamp(0) would round it away first); the format's years
        // are 100 to 9999.
        sql += QStringLiteral(" timestamp");
        checks << QStringLiteral("%1 = date_trunc('second', %1) AND %1 >= timestamp '0100-01-01 00:00:00' "
                                 "AND %1 < timestamp '10000-01-01 00:00:00'")
                      .arg(name);
        break;
    case dbText:
        // Not varchar(n), which cuts blanks past n without a word.
        sql += QStringLiteral(" text");
        checks << QStringLiteral("char_length(%1) <= %2")
                      .arg(name, QString::number(field.Size > 0 ? field.Size : MaxTextSize));
        break;
    case dbMemo:
        sql += QStringLiteral(" text");
        break;
    default:
        break;
    }
    if (isText(field)) {
        sql += QStringLiteral(" COLLATE ") + collation();
        // Compared byte for byte: the Japanese order finds some non-empty
        // texts (of ignorable characters only) equal to the empty one.
        if (!field.AllowZeroLength)
            checks << QStringLiteral("(%1 COLLATE \"C\") <> ''").arg(name);
    }
    if (keyField)
        sql += QStringLiteral(" NOT NULL");
    for (const QString &check : checks)
        sql += QStringLiteral(" CHECK (%1)").arg(check);
    return sql;
}

// The collation alone keeps ｶｰ apart from カー: a text key also refuses a
// second text whose folded form is equal.
QString foldedKeySql(const CheckedTable &checked)
{
    QStringList folded;
    for (const Field *field : checked.keyFields) {
        if (isText(*field))
            folded << QStringLiteral("%1(%2) COLLATE %3")
                          .arg(quoted(QString::fromLatin1(FoldFunction)), quoted(field->Name), collation());
    }
    if (folded.isEmpty())
        return QString();
    const TableDef &table = *checked.table;
    return QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
        .arg(constraintName(table, checked.primary->Name + QStringLiteral("_folded")), quoted(table.Name),
             folded.join(QStringLiteral(", ")));
}

} // namespace

QString databaseNamed()
{
    return QStringLiteral("SELECT 1 FROM pg_catalog.pg_database WHERE datname = $1");
}

QByteArray createDatabase(const QByteArray &quotedName)
{
    // template0: no objects of the server's own template come along, and the
    // encoding can be chosen.
    return "CREATE DATABASE " + quotedName + " TEMPLATE template0 ENCODING 'UTF8'";
}

QByteArray dropDatabase(const QByteArray &quotedName)
{
    return "DROP DATABASE " + quotedName;
}

QString begin()
{
    return QStringLiteral("BEGIN");
}

QString commit()
{
    return QStringLiteral("COMMIT");
}

QString relationsNamed()
{
    return QStringLiteral("SELECT c.relname FROM pg_catalog.pg_class c "
                          "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                          "WHERE n.nspname = pg_catalog.current_schema() AND c.relname = ANY ($1::text[])");
}

QByteArray textArray(const QStringList &names)
{
    QStringList elements;
    for (QString name : names) {
        name.replace(u'\\', QStringLiteral("\\\\"));
        name.replace(u'"', QStringLiteral("\\\""));
        elements << u'"' + name + u'"';
    }
    return (u'{' + elements.join(u',') + u'}').toUtf8();
}

QStringList prepareSchema()
{
    // The function is written out from the same table the file's collation
    // folds with; translate() maps one character to one, as the fold does.
    const HalfWidthKana::Fold &fold = HalfWidthKana::fold();
    QString from, to;
    for (char32_t c = HalfWidthKana::First; c <= HalfWidthKana::Last; ++c) {
        from += QChar(char16_t(c));
        to += QChar(fold.fullWidth[c - HalfWidthKana::First]);
    }
    return {
        QStringLiteral("CREATE COLLATION %1 (provider = icu, locale = %2, deterministic = false)")
            .arg(collation(), literal(QString::fromLatin1(CollationLocale))),
        // A body in SQL's own form is bound when it is created: the index
        // built on it does not depend on a search_path at the time of use.
        QStringLiteral("CREATE FUNCTION %1(text) RETURNS text LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE "
                       "RETURN pg_catalog.translate($1, %2, %3)")
            .arg(quoted(QString::fromLatin1(FoldFunction)), literal(from), literal(to)),
    };
}

QStringList createTable(const CheckedTable &checked)
{
    const TableDef &table = *checked.table;
    QStringList parts;
    for (const Field &field : table.Fields)
        parts << columnSql(field, checked.keyFields.contains(&field), &field == checked.counter);
    if (checked.primary) {
        QStringList keys;
        for (const Field *field : checked.keyFields)
            keys << quoted(field->Name);
        parts << QStringLiteral("CONSTRAINT %1 PRIMARY KEY (%2)")
                     .arg(constraintName(table, checked.primary->Name), keys.join(QStringLiteral(", ")));
    }

    // One column a line, for whoever reads the schema in psql.
    QStringList statements{QStringLiteral("CREATE TABLE %1 (\n    %2\n)")
                               .arg(quoted(table.Name), parts.join(QStringLiteral(",\n    ")))};
    if (checked.primary) {
        const QString folded = foldedKeySql(checked);
        if (!folded.isEmpty())
            statements << folded;
    }
    return statements;
}

} // namespace Jet::PostgresDialect
