#include "database/engine/JetEngine.h"

#include <QStringList>

namespace Jet {

namespace {

[[noreturn]] void refuse(const QString &why)
{
    throw Error(Failure::InvalidDefinition, why);
}

// The locale text: ";LANGID=0x0411;CP=932;COUNTRY=0". Only the Japanese order
// is known; any other text is refused rather than quietly given another order.
void checkLocale(const QString &locale)
{
    bool japanese = false;
    for (const QString &part : locale.split(u';', Qt::SkipEmptyParts)) {
        const QString key = part.section(u'=', 0, 0).trimmed().toUpper();
        const QString value = part.section(u'=', 1).trimmed();
        bool ok = false;
        if (key == u"LANGID") {
            japanese = value.toInt(&ok, 0) == 0x0411 && ok;
            if (!japanese)
                break;
        } else if (key == u"CP") {
            if (value.toInt(&ok) != 932 || !ok) {
                japanese = false;
                break;
            }
        } else if (key != u"COUNTRY") {
            japanese = false;
            break;
        }
    }
    if (!japanese)
        refuse(QStringLiteral("Unsupported collating order: %1").arg(locale));
}

const Field *findField(const TableDef &table, const QString &name)
{
    for (const Field &field : table.Fields) {
        if (field.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &field;
    }
    return nullptr;
}

bool isText(const Field &field)
{
    return field.Type == dbText || field.Type == dbMemo;
}

void checkField(const TableDef &table, const Field &field)
{
    const auto refuseField = [&](const QString &why) {
        refuse(QStringLiteral("Field %1 of table %2: %3").arg(field.Name, table.Name, why));
    };
    switch (field.Type) {
    case dbInteger:
    case dbLong:
    case dbDate:
    case dbMemo:
        break;
    case dbText:
        if (field.Size < 0 || field.Size > MaxTextSize)
            refuseField(QStringLiteral("a text field holds 1 to %1 characters").arg(MaxTextSize));
        break;
    default:
        refuseField(QStringLiteral("unknown field type %1").arg(field.Type));
    }
    if (field.AllowZeroLength && !isText(field))
        refuseField(QStringLiteral("only a text or memo field can allow a zero-length text"));
    if (field.Attributes & ~qint32(dbAutoIncrField))
        refuseField(QStringLiteral("unsupported attributes %1").arg(field.Attributes));
    if ((field.Attributes & dbAutoIncrField) && field.Type != dbLong)
        refuseField(QStringLiteral("only a long integer field can be a counter"));
}

} // namespace

// ---- Error

Error::Error(Failure failure, const ::Failure &cause)
    : std::runtime_error(cause.detail().toStdString()), m_failure(failure), m_cause(cause)
{
}

Error::Error(Failure failure, const QString &words) : Error(failure, ::Failure::words(words)) {}

Error::Error(const QString &database, const QStringList &tables, const QStringList &objects)
    : Error(Failure::AlreadyExists, (tables + objects).join(QStringLiteral(", ")))
{
    m_database = database;
    m_tables = tables;
    m_objects = objects;
}

Error Error::foreignSchema(const QString &database, const QString &schema, const QString &owner)
{
    Error error(Failure::ForeignSchema, schema);
    error.m_database = database;
    error.m_schema = schema;
    error.m_owner = owner;
    return error;
}

Error Error::nameTooLong(const QString &keyword, const QString &name)
{
    Error error(Failure::NameTooLong, keyword);
    error.m_database = name;
    return error;
}

Error Error::remaining(const QString &database) const
{
    Error error = *this;
    error.m_remains = database;
    return error;
}

// ---- fields, indexes, table definitions

void FieldList::Append(const Field &field)
{
    if (field.Name.isEmpty())
        refuse(QStringLiteral("A field needs a name."));
    for (const Field &existing : m_fields) {
        if (existing.Name.compare(field.Name, Qt::CaseInsensitive) == 0)
            refuse(QStringLiteral("The field %1 is defined more than once.").arg(field.Name));
    }
    m_fields.append(field);
}

void IndexList::Append(const Index &index)
{
    if (index.Name.isEmpty())
        refuse(QStringLiteral("An index needs a name."));
    if (!index.Primary)
        refuse(QStringLiteral("Index %1: only primary indexes are supported.").arg(index.Name));
    for (const Index &existing : m_indexes) {
        if (existing.Name.compare(index.Name, Qt::CaseInsensitive) == 0)
            refuse(QStringLiteral("The index %1 is defined more than once.").arg(index.Name));
        if (existing.Primary)
            refuse(QStringLiteral("Index %1: the table already has a primary index.").arg(index.Name));
    }
    m_indexes.append(index);
}

Field TableDef::CreateField(const QString &name, qint16 type, qint32 size) const
{
    Field field;
    field.Name = name;
    field.Type = type;
    field.Size = size;
    return field;
}

Index TableDef::CreateIndex(const QString &name) const
{
    Index index;
    index.Name = name;
    return index;
}

CheckedTable checkTable(const TableDef &table)
{
    if (table.Name.trimmed().isEmpty())
        refuse(QStringLiteral("A table needs a name."));
    if (table.Fields.Count() == 0)
        refuse(QStringLiteral("Table %1 has no fields.").arg(table.Name));

    CheckedTable checked;
    checked.table = &table;
    for (const Field &field : table.Fields) {
        checkField(table, field);
        if (field.Attributes & dbAutoIncrField) {
            if (checked.counter)
                refuse(QStringLiteral("Table %1 has more than one counter field.").arg(table.Name));
            checked.counter = &field;
        }
    }

    // IndexList takes primary indexes only, and one of them.
    if (table.Indexes.Count() > 0) {
        checked.primary = &table.Indexes[0];
        if (checked.primary->Fields.Count() == 0)
            refuse(QStringLiteral("Index %1 has no fields.").arg(checked.primary->Name));
        for (const Field &key : checked.primary->Fields) {
            const Field *field = findField(table, key.Name);
            if (!field)
                refuse(QStringLiteral("Index %1: table %2 has no field %3.")
                           .arg(checked.primary->Name, table.Name, key.Name));
            checked.keyFields << field;
        }
    }
    return checked;
}

// ---- the database

Database::Database(std::unique_ptr<Target> target) : TableDefs(*this), m_target(std::move(target)) {}

Database::~Database() = default;

TableDef Database::CreateTableDef(const QString &name) const
{
    return TableDef(name);
}

void TableDefList::Append(const TableDef &table)
{
    m_database.appendTable(table);
}

void Database::appendTable(const TableDef &table)
{
    if (!m_target)
        throw Error(Failure::Closed, QStringLiteral("The database is closed."));
    m_target->createTable(checkTable(table));
}

void Database::Close()
{
    if (!m_target)
        throw Error(Failure::Closed, QStringLiteral("The database is closed."));
    // Closed from here on, whatever happens: a target that fails to close
    // goes, and takes what it built with it.
    const std::unique_ptr<Target> target = std::move(m_target);
    target->close();
}

std::unique_ptr<Database> DBEngine::CreateDatabase(const TargetMaker &makeTarget, const QString &locale)
{
    checkLocale(locale);
    return std::unique_ptr<Database>(new Database(makeTarget()));
}

} // namespace Jet
