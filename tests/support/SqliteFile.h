#pragma once

// A created schedule database opened the way another program opens it:
// through SQLite itself, with the Japanese collation registered.

#include "database/collation/JapaneseCollation.h"

#include <QList>
#include <QString>
#include <QTest>
#include <QVariant>
#include <sqlite3.h>

class SqliteFile
{
public:
    /// The SQLite the tests link, for registering the collation.
    static constexpr JapaneseCollation::SqliteCalls linkedSqlite{sqlite3_create_collation_v2, sqlite3_errmsg,
                                                                 sqlite3_mprintf};

    explicit SqliteFile(const QString &path, bool withCollation = true)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            qWarning("cannot open %s: %s", qPrintable(path), sqlite3_errmsg(db));
        sqlite3_extended_result_codes(db, 1);
        if (withCollation && JapaneseCollation::registerWith(db, linkedSqlite, nullptr) != SQLITE_OK)
            qWarning("cannot register the collation");
    }
    ~SqliteFile() { sqlite3_close_v2(db); }
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    /// Runs the statements; the extended result code. The error text, if any, goes to *error.
    int exec(const QString &sql, QString *error = nullptr)
    {
        char *message = nullptr;
        // With extended result codes on, sqlite3_exec returns the extended code.
        const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
        if (error)
            *error = QString::fromUtf8(message ? message : "");
        sqlite3_free(message);
        return rc;
    }

    /// The rows of one query, each a list of its columns.
    QList<QVariantList> rows(const QString &sql)
    {
        QList<QVariantList> result;
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) {
            qWarning("cannot prepare %s: %s", qPrintable(sql), sqlite3_errmsg(db));
            return result;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QVariantList row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                switch (sqlite3_column_type(statement, i)) {
                case SQLITE_INTEGER:
                    row << QVariant(qlonglong(sqlite3_column_int64(statement, i)));
                    break;
                case SQLITE_NULL:
                    row << QVariant();
                    break;
                default:
                    row << QVariant(
                        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, i))));
                    break;
                }
            }
            result << row;
        }
        sqlite3_finalize(statement);
        return result;
    }

    /// The first column of each row.
    QVariantList column(const QString &sql)
    {
        QVariantList values;
        for (const QVariantList &row : rows(sql))
            values << row.value(0);
        return values;
    }

    QVariant value(const QString &sql) { return column(sql).value(0); }

    sqlite3 *db = nullptr;
};
