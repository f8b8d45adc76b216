#include "database/engine/PostgresDialect.h"

#include "database/collation/HalfWidthKana.h"
#include "database/collation/JapaneseCollation.h"
#include "database/engine/SqlText.h"

#include <utility>

namespace Jet::PostgresDialect {

namespace {

using SqlText::literal;
using SqlText::quoted;

// Every name the schema makes is written with its schema, and every
// built-in with pg_catalog: the transaction's search path puts pg_catalog
// first, where nothing can be created, so an unqualified name would both
// create in the wrong place and look up in it.
QString qualified(const QString &schema, const char *name)
{
    return quoted(schema) + u'.' + quoted(QString::fromLatin1(name));
}

// A comparison bound to pg_catalog's operator whatever the path holds: the
// server picks an operator by the operand types among every schema of the
// path, and another role's operator for an exact pair of types wins over a
// built-in that needs a cast, even behind pg_catalog.
QString op(const char *name)
{
    return QStringLiteral("OPERATOR(pg_catalog.%1)").arg(QLatin1String(name));
}

QString collation(const QString &schema)
{
    return qualified(schema, JapaneseCollation::Name);
}

// The half-width forms and what each folds to, as two texts of equal
// length: the function is written out from the same table the file's
// collation folds with, and translate() maps one character to one, as the
// fold does.
std::pair<QString, QString> foldTable()
{
    const HalfWidthKana::Fold &fold = HalfWidthKana::fold();
    QString from, to;
    for (char32_t c = HalfWidthKana::First; c <= HalfWidthKana::Last; ++c) {
        from += QChar(char16_t(c));
        to += QChar(fold.fullWidth[c - HalfWidthKana::First]);
    }
    return {from, to};
}

QString foldBody()
{
    const auto [from, to] = foldTable();
    return QStringLiteral("pg_catalog.translate($1, %1, %2)").arg(literal(from), literal(to));
}

// The body as the server gives it back (pg_get_function_sqlbody), to tell a
// function made here from one that only has its name. A server that writes
// it otherwise finds ours foreign, and says so, rather than reuse another.
QString foldBodyAsStored()
{
    const auto [from, to] = foldTable();
    return QStringLiteral("RETURN translate($1, %1::text, %2::text)").arg(literal(from), literal(to));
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

QString columnSql(const QString &schema, const Field &field, bool keyField, bool counter)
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
        checks << QStringLiteral("%1 %2 pg_catalog.date_trunc('second', %1) AND %1 %3 timestamp '0100-01-01 "
                                 "00:00:00' AND %1 %4 timestamp '10000-01-01 00:00:00'")
                      .arg(name, op("="), op(">="), op("<"));
        break;
    case dbText:
        // Not varchar(n), which cuts blanks past n without a word.
        sql += QStringLiteral(" pg_catalog.text");
        checks << QStringLiteral("pg_catalog.char_length(%1) %2 %3")
                      .arg(name, op("<="), QString::number(field.Size > 0 ? field.Size : MaxTextSize));
        break;
    case dbMemo:
        sql += QStringLiteral(" pg_catalog.text");
        break;
    default:
        break;
    }
    if (isText(field)) {
        sql += QStringLiteral(" COLLATE ") + collation(schema);
        // Compared byte for byte: the Japanese order finds some non-empty
        // texts (of ignorable characters only) equal to the empty one.
        if (!field.AllowZeroLength)
            checks << QStringLiteral("(%1 COLLATE pg_catalog.\"C\") %2 ''").arg(name, op("<>"));
    }
    if (keyField)
        sql += QStringLiteral(" NOT NULL");
    for (const QString &check : checks)
        sql += QStringLiteral(" CHECK (%1)").arg(check);
    return sql;
}

// A text key is the folded text in the Japanese collation, and only that:
// the collation alone keeps ｶｰ apart from カー, and finds some pairs equal
// that the fold keeps apart (ｰ beside an iteration mark), so a key on the raw
// column as well would refuse texts the file takes as different. The server
// has no primary key on an expression; the unique index takes the key's
// name, and the key's columns are NOT NULL as a primary key's would be.
QString foldedKeySql(const QString &schema, const CheckedTable &checked)
{
    QStringList folded;
    for (const Field *field : checked.keyFields) {
        if (isText(*field))
            folded << QStringLiteral("%1(%2) COLLATE %3")
                          .arg(qualified(schema, FoldFunction), quoted(field->Name), collation(schema));
        else
            folded << quoted(field->Name);
    }
    const TableDef &table = *checked.table;
    return QStringLiteral("CREATE UNIQUE INDEX %1 ON %2.%3 (%4)")
        .arg(constraintName(table, checked.primary->Name), quoted(schema), quoted(table.Name),
             folded.join(QStringLiteral(", ")));
}

bool hasTextKey(const CheckedTable &checked)
{
    for (const Field *field : checked.keyFields) {
        if (isText(*field))
            return true;
    }
    return false;
}

QString textArrayLiteral(const QStringList &names)
{
    QStringList elements;
    for (QString name : names) {
        name.replace(u'\\', QStringLiteral("\\\\"));
        name.replace(u'"', QStringLiteral("\\\""));
        elements << u'"' + name + u'"';
    }
    return literal(u'{' + elements.join(u',') + u'}') + QStringLiteral("::pg_catalog.text[]");
}

} // namespace

QString databaseNamed()
{
    // This connection's path is the user's: nothing but the operator's
    // qualification keeps another role's name = name out.
    return QStringLiteral("SELECT EXISTS (SELECT FROM pg_catalog.pg_database WHERE datname %1 "
                          "$1::pg_catalog.name), pg_catalog.pg_backend_pid(), pg_catalog.pg_is_in_recovery()")
        .arg(op("="));
}

QByteArray createDatabase(const QByteArray &quotedName)
{
    // template0: no objects of the server's own template come along, and the
    // encoding can be chosen.
    return "CREATE DATABASE " + quotedName + " TEMPLATE template0 ENCODING 'UTF8'";
}

QByteArray dropDatabase(const QByteArray &quotedName)
{
    // FORCE: a session of ours the server has not yet seen end (its client
    // gone silent behind a proxy, say) would keep the database otherwise.
    return "DROP DATABASE " + quotedName + " WITH (FORCE)";
}

// What the server would refuse the schema for, looked at before it is
// tried: whether it is a standby, whether the user
// may create in the schema, and whether a search_path setting of the role's
// stands in for the database's own.
QString refusals()
{
    const QString eq = op("=");
    const QString setsPath =
        QStringLiteral("EXISTS (SELECT FROM pg_catalog.unnest(r.setconfig) AS c(setting) "
                       "WHERE pg_catalog.starts_with(c.setting, 'search_path='))");
    return QStringLiteral("pg_catalog.pg_is_in_recovery(), "
                          "pg_catalog.has_schema_privilege(s.oid, 'CREATE'), "
                          "EXISTS (SELECT FROM pg_catalog.pg_db_role_setting r WHERE r.setdatabase %1 d.oid "
                          "AND r.setrole %1 '0'::pg_catalog.oid AND %2) "
                          "AND EXISTS (SELECT FROM pg_catalog.pg_db_role_setting r WHERE r.setrole %1 u.oid "
                          "AND r.setdatabase %1 ANY (ARRAY['0'::pg_catalog.oid, d.oid]) AND %2)")
        .arg(eq, setsPath);
}

// The comment of the table of that name in the target schema, or NULL.
QString markOf(const QString &table)
{
    return QStringLiteral("(SELECT pg_catalog.obj_description(c.oid, 'pg_class') FROM pg_catalog.pg_class c "
                          "WHERE c.relnamespace %1 s.oid AND c.relname %1 %2::pg_catalog.name)")
        .arg(op("="), literal(table));
}

QString survey(const QStringList &tables, const QString &bounds)
{
    // The current schema is read before the path is pinned, in a statement
    // of its own; afterwards it is the second entry of the pinned path.
    // Everything is qualified, the operators too: the second entry of the
    // pinned path is the user's schema, where others may create.
    const QString eq = op("=");
    const QString state =
        QStringLiteral("CASE WHEN NOT EXISTS (SELECT FROM %1) THEN 'absent' "
                       "WHEN EXISTS (SELECT FROM %1 AND %2) THEN 'ours' ELSE 'foreign' END");
    const QString collations =
        QStringLiteral("pg_catalog.pg_collation o WHERE o.collnamespace %1 s.oid AND o.collname %1 "
                       "%2::pg_catalog.name")
            .arg(eq, literal(QString::fromLatin1(JapaneseCollation::Name)));
    const QString sameCollation =
        QStringLiteral("o.collowner %1 u.oid AND o.collprovider %1 'i'::pg_catalog.\"char\" "
                       "AND NOT o.collisdeterministic AND o.colliculocale %1 %2::pg_catalog.text")
            .arg(eq, literal(QString::fromLatin1(CollationLocale)));
    const QString functions =
        QStringLiteral(
            "pg_catalog.pg_proc p WHERE p.pronamespace %1 s.oid AND p.proname %1 %2::pg_catalog.name "
            "AND p.proargtypes %1 '25'::pg_catalog.oidvector")
            .arg(eq, literal(QString::fromLatin1(FoldFunction)));
    // pg_catalog.text is type 25, named by its number: a type's name in a
    // text would be looked up along the path.
    const QString sameFunction =
        QStringLiteral(
            "p.proowner %1 u.oid AND p.prolang %1 (SELECT l.oid FROM pg_catalog.pg_language l "
            "WHERE l.lanname %1 'sql'::pg_catalog.name) "
            "AND p.prorettype %1 '25'::pg_catalog.oid AND p.provolatile %1 'i'::pg_catalog.\"char\" "
            "AND p.proisstrict AND p.proparallel %1 's'::pg_catalog.\"char\" "
            "AND p.prokind %1 'f'::pg_catalog.\"char\" AND p.proconfig IS NULL "
            "AND pg_catalog.pg_get_function_sqlbody(p.oid) %1 %2::pg_catalog.text")
            .arg(eq, literal(foldBodyAsStored()));
    // The schema is ours when the connecting role itself owns it, not a
    // role it is a member of, whose other members could drop the tables.
    // public is also ours when it has the owner every database gives it
    // (pg_database_owner, that is whoever owns the database and could drop
    // it whole) or a superuser's, as on a server upgraded from before 15:
    // neither gains a power over the tables it does not have anyway.
    const QString ours = QStringLiteral("s.nspowner %1 u.oid OR (s.nspname %1 'public'::pg_catalog.name AND "
                                        "(o.rolname %1 'pg_database_owner'::pg_catalog.name OR o.rolsuper))")
                             .arg(eq);
    return QStringLiteral("BEGIN;\n") + (bounds.isEmpty() ? QString() : bounds + QStringLiteral(";\n")) +
           QStringLiteral(
               "SELECT pg_catalog.set_config('search_path', pg_catalog.concat_ws(', ', 'pg_catalog', "
               "pg_catalog.quote_ident(pg_catalog.current_schema())), true);\n"
               "SELECT s.nspname, ARRAY(SELECT c.relname::pg_catalog.text FROM pg_catalog.pg_class c "
               "WHERE c.relnamespace %5 s.oid AND c.relname::pg_catalog.text %5 ANY (%1)), %2, %3, "
               "o.rolname, %4 "
               "FROM (SELECT 1) AS one "
               "LEFT JOIN pg_catalog.pg_namespace s ON s.nspname %5 (pg_catalog.current_schemas(false))[2] "
               "LEFT JOIN pg_catalog.pg_roles u ON u.rolname %5 CURRENT_USER "
               "LEFT JOIN pg_catalog.pg_roles o ON o.oid %5 s.nspowner "
               "LEFT JOIN pg_catalog.pg_database d ON d.datname %5 pg_catalog.current_database()")
               .arg(textArrayLiteral(tables), state.arg(collations, sameCollation),
                    state.arg(functions, sameFunction),
                    ours + QStringLiteral(", ") + refusals() + QStringLiteral(", ") + markOf(tables.value(0)),
                    eq);
}

Found found(const QString &state)
{
    if (state == u"absent")
        return Found::Absent;
    if (state == u"ours")
        return Found::Ours;
    return Found::Foreign;
}

QString collationObject(const QString &schema)
{
    return QStringLiteral("COLLATION ") + collation(schema);
}

QString functionObject(const QString &schema)
{
    return QStringLiteral("FUNCTION ") + qualified(schema, FoldFunction) + QStringLiteral("(text)");
}

QStringList prepareSchema(const QString &schema, Found collationFound, Found functionFound)
{
    QStringList statements;
    if (collationFound == Found::Absent)
        statements << QStringLiteral(
                          "CREATE COLLATION %1 (provider = icu, locale = %2, deterministic = false)")
                          .arg(collation(schema), literal(QString::fromLatin1(CollationLocale)));
    // A body in SQL's own form is bound when it is created, under the pinned
    // path: the index built on it does not depend on a search_path at the
    // time of use.
    if (functionFound == Found::Absent)
        statements << QStringLiteral(
                          "CREATE FUNCTION %1(pg_catalog.text) RETURNS pg_catalog.text LANGUAGE sql "
                          "IMMUTABLE STRICT PARALLEL SAFE RETURN %2")
                          .arg(qualified(schema, FoldFunction), foldBody());
    return statements;
}

QStringList createTable(const QString &schema, const CheckedTable &checked)
{
    const TableDef &table = *checked.table;
    const bool textKey = checked.primary && hasTextKey(checked);
    QStringList parts;
    for (const Field &field : table.Fields)
        parts << columnSql(schema, field, checked.keyFields.contains(&field), &field == checked.counter);
    if (checked.primary && !textKey) {
        QStringList keys;
        for (const Field *field : checked.keyFields)
            keys << quoted(field->Name);
        parts << QStringLiteral("CONSTRAINT %1 PRIMARY KEY (%2)")
                     .arg(constraintName(table, checked.primary->Name), keys.join(QStringLiteral(", ")));
    }

    // One column a line, for whoever reads the schema in psql.
    QStringList statements{
        QStringLiteral("CREATE TABLE %1.%2 (\n    %3\n)")
            .arg(quoted(schema), quoted(table.Name), parts.join(QStringLiteral(",\n    ")))};
    if (textKey)
        statements << foldedKeySql(schema, checked);
    return statements;
}

QString copyFrom(const QString &schema, const QString &table, const QStringList &columns)
{
    QStringList names;
    for (const QString &column : columns)
        names << quoted(column);
    return QStringLiteral("COPY %1.%2 (%3) FROM STDIN").arg(quoted(schema), quoted(table), names.join(u','));
}

QString setCounter(const QString &schema, const QString &table, const QString &column, qint64 highest)
{
    // pg_get_serial_sequence() reads its first argument as a name that may
    // be quoted, its second as the column's name as it stands.
    return QStringLiteral("SELECT pg_catalog.setval(pg_catalog.pg_get_serial_sequence(%1, %2), %3)")
        .arg(literal(quoted(schema) + u'.' + quoted(table)), literal(column), QString::number(highest));
}

QString readingSurvey(const QStringList &tables, const QString &bounds)
{
    const QString eq = op("=");
    // ISO dates, as the file keeps them.
    return QStringLiteral(
               "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY;\n%1;\nSET LOCAL DateStyle = 'ISO, YMD';\n"
               "SELECT pg_catalog.set_config('search_path', pg_catalog.concat_ws(', ', 'pg_catalog', "
               "pg_catalog.quote_ident(pg_catalog.current_schema())), true);\n"
               "SELECT s.nspname, ARRAY(SELECT c.relname::pg_catalog.text FROM pg_catalog.pg_class c "
               "WHERE c.relnamespace %2 s.oid AND c.relname::pg_catalog.text %2 ANY (%3)), %4 "
               "FROM (SELECT 1) AS one "
               "LEFT JOIN pg_catalog.pg_namespace s ON s.nspname %2 (pg_catalog.current_schemas(false))[2]")
        .arg(bounds, eq, textArrayLiteral(tables), markOf(tables.value(0)));
}

QString rowCount(const QString &schema, const QString &table)
{
    return QStringLiteral("SELECT pg_catalog.count(*) FROM %1.%2").arg(quoted(schema), quoted(table));
}

QString counterOf(const QString &schema, const QString &table, const QString &column)
{
    // The sequence's last number (NULL before its first), or the highest
    // number there when the sequence cannot be read.
    return QStringLiteral("SELECT GREATEST(coalesce(pg_catalog.pg_sequence_last_value("
                          "pg_catalog.pg_get_serial_sequence(%1, %2)::pg_catalog.regclass), 0), "
                          "coalesce((SELECT pg_catalog.max(%3) FROM %4.%5), 0))")
        .arg(literal(quoted(schema) + u'.' + quoted(table)), literal(column), quoted(column), quoted(schema),
             quoted(table));
}

QString copyTo(const QString &schema, const QString &table, const QStringList &columns,
               const QString &orderBy)
{
    QStringList names;
    for (const QString &column : columns)
        names << quoted(column);
    return QStringLiteral("COPY (SELECT %1 FROM %2.%3 ORDER BY %4) TO STDOUT")
        .arg(names.join(u','), quoted(schema), quoted(table), quoted(orderBy));
}

QString comment(const QString &schema, const QString &table, const QString &text)
{
    return QStringLiteral("COMMENT ON TABLE %1.%2 IS %3").arg(quoted(schema), quoted(table), literal(text));
}

QString commit()
{
    return QStringLiteral("COMMIT");
}

QString tablesThere()
{
    return QStringLiteral("SELECT t FROM pg_catalog.unnest($1::pg_catalog.text[]) WITH ORDINALITY AS u(t, n) "
                          "WHERE pg_catalog.to_regclass(pg_catalog.format('%I.%I', $2::pg_catalog.text, t)) "
                          "IS NOT NULL ORDER BY n");
}

} // namespace Jet::PostgresDialect
