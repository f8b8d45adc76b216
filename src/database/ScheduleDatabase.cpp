#include "database/ScheduleDatabase.h"

#include "database/engine/ConnectionString.h"
#include "database/engine/PostgresServerTarget.h"
#include "database/engine/SqliteFileTarget.h"

#include <array>

namespace ScheduleDatabase {

namespace {

using Jet::dbAutoIncrField;
using Jet::dbDate;
using Jet::dbInteger;
using Jet::dbLong;
using Jet::dbMemo;
using Jet::dbText;

// AllowZeroLength, by name. Where it is not set (the dates, the memo, the
// group's name in group_mst) the engine's default holds: an empty text is refused.
constexpr bool ZeroLength = true;
constexpr bool NoZeroLength = false;

constexpr std::array memoFields{
    SchemaField{u"f_date", dbDate, 0, NoZeroLength, 0},
    SchemaField{u"f_time", dbText, 8, ZeroLength, 0},
    SchemaField{u"f_title", dbText, 128, ZeroLength, 0},
    SchemaField{u"f_user", dbText, 16, ZeroLength, 0},
    SchemaField{u"f_memo", dbMemo, 0, NoZeroLength, 0},
    SchemaField{u"f_public", dbInteger, 0, NoZeroLength, 0},
    SchemaField{u"f_public_user_flg", dbInteger, 0, NoZeroLength, 0},
    SchemaField{u"f_public_user", dbText, 16, ZeroLength, 0},
    SchemaField{u"f_public_group_flg", dbInteger, 0, NoZeroLength, 0},
    SchemaField{u"f_public_group", dbText, 20, ZeroLength, 0},
    SchemaField{u"f_no", dbLong, 0, NoZeroLength, dbAutoIncrField},
    SchemaField{u"f_popup", dbInteger, 0, NoZeroLength, 0},
    SchemaField{u"f_popdate", dbDate, 0, NoZeroLength, 0},
    SchemaField{u"f_poptime", dbText, 5, ZeroLength, 0},
    SchemaField{u"f_free", dbInteger, 0, NoZeroLength, 0},
};

constexpr std::array groupMasterFields{
    SchemaField{u"gm_no", dbLong, 0, NoZeroLength, dbAutoIncrField},
    SchemaField{u"gm_group", dbText, 20, NoZeroLength, 0},
    SchemaField{u"gm_comment", dbText, 50, ZeroLength, 0},
};

constexpr std::array groupFields{
    SchemaField{u"g_no", dbLong, 0, NoZeroLength, dbAutoIncrField},
    SchemaField{u"g_group", dbText, 20, ZeroLength, 0},
    SchemaField{u"g_user", dbText, 16, ZeroLength, 0},
};

// The key of group_mst is the group's name; its counter gm_no is no part of it.
constexpr std::array tables{
    SchemaTable{u"memo_tbl", memoFields, u"idx_no", u"f_no"},
    SchemaTable{u"group_mst", groupMasterFields, u"PrimaryKey", u"gm_group"},
    SchemaTable{u"group_tbl", groupFields, u"PrimaryKey", u"g_no"},
};

QString text(const char16_t *utf16)
{
    return QString::fromUtf16(utf16);
}

// The engine for the place, with a new, empty database there: a connection
// string was told apart before the text could reach the file system; every
// other text is a file's path, exactly as it stands.
std::unique_ptr<Jet::Database> createDatabase(const QString &where, const ConnectionString::Reading *reading,
                                              const Jet::PasswordSource &askPassword,
                                              Jet::ServerAttempt *attempt)
{
    const auto makeTarget = [&]() -> std::unique_ptr<Jet::Target> {
        if (reading)
            return Jet::createOnServer(where, *reading, tableNames(), askPassword, {}, attempt,
                                       QString::fromLatin1(ServerMark));
        return Jet::createSqliteFile(where, ApplicationId);
    };
    return Jet::DBEngine::CreateDatabase(makeTarget, localeText());
}

// The table's fields, then its primary index, each made by the table and
// appended in the schema's order.
void define(Jet::TableDef &table, const SchemaTable &entry)
{
    for (const SchemaField &column : entry.fields) {
        Jet::Field field = table.CreateField(text(column.name), column.type, column.size);
        if (column.allowZeroLength)
            field.AllowZeroLength = true;
        else if (column.attributes != 0)
            field.Attributes = column.attributes;
        table.Fields.Append(field);
    }
    Jet::Index index = table.CreateIndex(text(entry.indexName));
    index.Primary = true;
    // The key field by name only, through the table's field factory.
    index.Fields.Append(table.CreateField(text(entry.keyField)));
    table.Indexes.Append(index);
}

// Each table is defined by the database it goes into and created there
// before the next is begun.
void appendSchema(Jet::Database &db)
{
    for (const SchemaTable &entry : schema()) {
        Jet::TableDef table = db.CreateTableDef(text(entry.name));
        define(table, entry);
        db.TableDefs.Append(table);
    }
}

} // namespace

std::span<const SchemaTable> schema()
{
    return tables;
}

QList<Jet::TableDef> tableDefs()
{
    QList<Jet::TableDef> tables;
    for (const SchemaTable &entry : schema()) {
        Jet::TableDef table(text(entry.name));
        define(table, entry);
        tables << table;
    }
    return tables;
}

QStringList tableNames()
{
    QStringList names;
    for (const SchemaTable &table : schema())
        names << text(table.name);
    return names;
}

QString localeText()
{
    return text(Jet::dbLangJapanese);
}

Place::Place(const QString &text) : m_text(text)
{
    if (ConnectionString::namesServer(text))
        m_reading = std::make_shared<const ConnectionString::Reading>(ConnectionString::read(text));
}

std::optional<RefusedFile> Place::refusedFile() const
{
    if (!m_reading || !m_reading->failure || m_reading->file.isEmpty())
        return std::nullopt;
    const ConnectionString::Reading &reading = *m_reading;
    const QString &keyword = reading.fileKeyword;
    return RefusedFile{*reading.failure,
                       reading.file,
                       keyword,
                       reading.fileFrom,
                       reading.fileVariable,
                       reading.service,
                       keyword == u"sslcrldir" && !reading.file.endsWith(reading.settings.value(keyword))};
}

Result create(const Place &place, const PasswordSource &askPassword, ServerAttempt *attempt)
{
    try {
        const std::unique_ptr<Jet::Database> db =
            createDatabase(place.m_text, place.m_reading.get(), askPassword, attempt);
        appendSchema(*db);
        db->Close();
    } catch (const Jet::Error &error) {
        return failed(error);
    }
    return {};
}

Result create(const QString &where, const PasswordSource &askPassword, ServerAttempt *attempt)
{
    return create(Place(where), askPassword, attempt);
}

bool holdsPassword(const QString &text)
{
    return ConnectionString::holdsPassword(text);
}

Result failed(const Jet::Error &error)
{
    return {error.failure(), error.cause(), error.database(), error.tables(), error.objects(),
            error.schema(),  error.owner(), error.remains(),  error.mark()};
}

} // namespace ScheduleDatabase
