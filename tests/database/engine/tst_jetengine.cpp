// The engine layer on its own: a database appears at its path only when it
// is closed complete, never over an entry that appeared meanwhile, and any
// failure on the way leaves nothing behind.

#include "database/engine/JetEngine.h"
#include "database/engine/SqliteFileTarget.h"
#include "support/Files.h"
#include "support/SqliteFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using Files::entries;

namespace {

// Builds databases through Jet::DBEngine::CreateDatabase in temporary folders and checks what each
// folder holds afterwards. createFile hands the engine a factory for the SQLite file, and
// simpleTable supplies the usual definition. Appending to TableDefs puts a definition into the
// database, and Close gives the file its name. So the tests list the folder around Close, around
// the end of the object's life, or after an error, and read a published file back through a
// separate SQLite connection.
const QString Japanese = QString::fromUtf16(Jet::dbLangJapanese);

// A new database file at the path, as the engine makes one.
std::unique_ptr<Jet::Database> createFile(const QString &path, const QString &locale = Japanese)
{
    // The factory is handed over uncalled, so the engine decides when the file gets made. It
    // borrows path by reference and is good only while the caller's string lives.
    return Jet::DBEngine::CreateDatabase([&] { return Jet::createSqliteFile(path, 0); }, locale);
}

// A table of one text field keyed by a counter.
Jet::TableDef simpleTable(const Jet::Database &db, const QString &name)
{
    // The definition is only put together here: nothing is added to db until the caller appends
    // the returned table to TableDefs.
    Jet::TableDef table = db.CreateTableDef(name);
    Jet::Field no = table.CreateField(QStringLiteral("no"), Jet::dbLong);
    // Set before the append, so that the field goes into the table already as a counter.
    no.Attributes = Jet::dbAutoIncrField;
    table.Fields.Append(no);
    table.Fields.Append(table.CreateField(QStringLiteral("name"), Jet::dbText, 10));
    Jet::Index key = table.CreateIndex(QStringLiteral("PrimaryKey"));
    key.Primary = true;
    // A key names its field by a bare name, with no type given. The name must be that of a field
    // in the table, or the definition is refused.
    key.Fields.Append(table.CreateField(QStringLiteral("no")));
    table.Indexes.Append(key);
    return table;
}

using Step = std::function<void(Jet::Database &)>;

} // namespace

// Test columns carry their values by meta type, so addColumn and QFETCH can only handle Step once
// it is declared. The macro specialises a Qt template and therefore has to stand outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Step)

class EngineTest : public QObject
{
    Q_OBJECT

private slots:
    void nothingAtThePathBeforeClose()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("new.mdb"));
        auto db = createFile(path);
        db->TableDefs.Append(simpleTable(*db, QStringLiteral("t")));
        // Appending a table is not enough to make the path exist; that is left to Close.
        QVERIFY(!QFileInfo::exists(path));
        // Not even under another name: a create killed now leaves nothing.
        QCOMPARE(entries(dir.path()), QStringList());
        db->Close();
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("new.mdb")});
        // A separate connection shows that the published file is usable by itself, not just
        // through the object that built it.
        SqliteFile file(path);
        // The insert gives no number, so the 1 read back must come from the counter.
        QCOMPARE(file.exec(QStringLiteral("INSERT INTO t(name) VALUES('x')")), SQLITE_OK);
        QCOMPARE(file.value(QStringLiteral("SELECT no FROM t")).toInt(), 1);
    }

    void dropWithoutCloseLeavesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("new.mdb"));
        {
            // The inner scope destroys the database before the folder is listed. Close is never
            // called, so the destructor has to give up the unfinished file.
            auto db = createFile(path);
            db->TableDefs.Append(simpleTable(*db, QStringLiteral("t")));
        }
        QCOMPARE(entries(dir.path()), QStringList());
    }

    void entryThatAppearsMeanwhileIsNotReplaced_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a file") << "file";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a link") << "link";
    }

    // Another program (or another copy of this one) made the name while the
    // database was being built.
    void entryThatAppearsMeanwhileIsNotReplaced()
    {
        // The name is free when the database is created and taken when it is closed, so the
        // refusal can only come from the publishing step, not from a check at the start.
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("new.mdb"));
        auto db = createFile(path);
        db->TableDefs.Append(simpleTable(*db, QStringLiteral("t")));

        // Made for all three kinds: the file row renames it to new.mdb, the link row points at it,
        // and the folder row leaves it standing beside the new folder.
        const QString other = dir.filePath(QStringLiteral("other.txt"));
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("their data");
        file.close();
        if (kind == "file")
            QVERIFY(QFile::rename(other, path));
        else if (kind == "folder")
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("new.mdb")));
        else
            QVERIFY(QFile::link(other, path));
        // Taken with the other entry in place and the database still open: one name in the file
        // row, two (other.txt and new.mdb) in the folder and link rows.
        const QStringList listing = entries(dir.path());

        QString description;
        // Stays None, and the description empty, if Close does not throw; the checks below then
        // fail.
        Jet::Failure failure = Jet::Failure::None;
        try {
            db->Close();
        } catch (const Jet::Error &error) {
            description = error.description();
            failure = error.failure();
        }
        QVERIFY2(!description.isEmpty(), "closing must fail");
        // Compared as integers, so that a mismatch prints both values.
        QCOMPARE(int(failure), int(Jet::Failure::CannotPublish));
        QCOMPARE(entries(dir.path()).size(), listing.size()); // the file being built never had a name
        QVERIFY(entries(dir.path()).contains(QStringLiteral("new.mdb")));
        // A folder has no bytes to read. In the link row the read goes through new.mdb to
        // other.txt, so it also shows that nothing was written through the link.
        if (kind != "folder") {
            QFile again(path);
            QVERIFY(again.open(QIODevice::ReadOnly));
            QCOMPARE(again.readAll(), QByteArray("their data"));
        }
    }

    // Each step must throw a Jet::Error, but not always at the same call: some definitions are
    // refused on the append to Fields or Indexes, before the table ever reaches TableDefs.
    void refusedDefinitionsLeaveNothing_data()
    {
        QTest::addColumn<Step>("step");
        QTest::addColumn<QString>("says"); // part of the description
        QTest::addColumn<Jet::Failure>("failure");
        // The first two rows expect Engine, the last one Closed, and those between them
        // InvalidDefinition.
        const Jet::Failure sqlite = Jet::Failure::Engine;
        const Jet::Failure invalid = Jet::Failure::InvalidDefinition;

        // The names differ only in case. SQLite compares table names without regard to case, so T
        // collides with t.
        QTest::newRow("a table twice") << Step([](Jet::Database &db) {
            db.TableDefs.Append(simpleTable(db, QStringLiteral("t")));
            db.TableDefs.Append(simpleTable(db, QStringLiteral("T")));
        }) << "already exists" << sqlite;
        QTest::newRow("a name SQLite keeps for itself") << Step([](Jet::Database &db) {
            db.TableDefs.Append(simpleTable(db, QStringLiteral("sqlite_t")));
        }) << "reserved" << sqlite;
        // The error has to come from the second append to Fields, again for names that differ only
        // in case; this table is never appended to the database.
        QTest::newRow("a field twice") << Step([](Jet::Database &db) {
            Jet::TableDef table = db.CreateTableDef(QStringLiteral("t"));
            table.Fields.Append(table.CreateField(QStringLiteral("a"), Jet::dbText, 5));
            table.Fields.Append(table.CreateField(QStringLiteral("A"), Jet::dbInteger));
        }) << "more than once" << invalid;
        // One more than the largest size, 255, which the description must mention.
        QTest::newRow("a text of 256") << Step([](Jet::Database &db) {
            Jet::TableDef table = db.CreateTableDef(QStringLiteral("t"));
            table.Fields.Append(table.CreateField(QStringLiteral("a"), Jet::dbText, 256));
            db.TableDefs.Append(table);
        }) << "255" << invalid;
        QTest::newRow("an unknown type") << Step([](Jet::Database &db) {
            Jet::TableDef table = db.CreateTableDef(QStringLiteral("t"));
            table.Fields.Append(table.CreateField(QStringLiteral("a"), 99));
            db.TableDefs.Append(table);
        }) << "type" << invalid;
        QTest::newRow("a counter on a text") << Step([](Jet::Database &db) {
            Jet::TableDef table = db.CreateTableDef(QStringLiteral("t"));
            Jet::Field field = table.CreateField(QStringLiteral("a"), Jet::dbText, 5);
            field.Attributes = Jet::dbAutoIncrField;
            table.Fields.Append(field);
            db.TableDefs.Append(table);
        }) << "counter" << invalid;
        QTest::newRow("zero length allowed on an integer") << Step([](Jet::Database &db) {
            Jet::TableDef table = db.CreateTableDef(QStringLiteral("t"));
            Jet::Field field = table.CreateField(QStringLiteral("a"), Jet::dbInteger);
            field.AllowZeroLength = true;
            table.Fields.Append(field);
            db.TableDefs.Append(table);
        }) << "zero-length" << invalid;
        // The table has only the field a and the key asks for b; the description must name the
        // field that is lacking.
        QTest::newRow("a key on a field the table lacks") << Step([](Jet::Database &db) {
            Jet::TableDef table = db.CreateTableDef(QStringLiteral("t"));
            table.Fields.Append(table.CreateField(QStringLiteral("a"), Jet::dbLong));
            Jet::Index key = table.CreateIndex(QStringLiteral("PrimaryKey"));
            key.Primary = true;
            key.Fields.Append(table.CreateField(QStringLiteral("b")));
            table.Indexes.Append(key);
            db.TableDefs.Append(table);
        }) << "no field b" << invalid;
        // simpleTable already brings a primary index. The second one uses the field name, which
        // exists, so being a second primary is the only reason left to refuse it.
        QTest::newRow("two primary indexes") << Step([](Jet::Database &db) {
            Jet::TableDef table = simpleTable(db, QStringLiteral("t"));
            Jet::Index key = table.CreateIndex(QStringLiteral("Second"));
            key.Primary = true;
            key.Fields.Append(table.CreateField(QStringLiteral("name")));
            table.Indexes.Append(key);
        }) << "already has a primary" << invalid;
        // Close publishes a database without tables before the append is refused, so this is the
        // one row after which new.mdb remains.
        QTest::newRow("appended after close") << Step([](Jet::Database &db) {
            db.Close();
            db.TableDefs.Append(simpleTable(db, QStringLiteral("t")));
        }) << "closed" << Jet::Failure::Closed;
    }

    void refusedDefinitionsLeaveNothing()
    {
        QFETCH(Step, step);
        QFETCH(QString, says);
        QFETCH(Jet::Failure, failure);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("new.mdb"));
        // Recognises the row "appended after close" by its name. Another row with "close" in its
        // name would be expected to leave a file too.
        const bool closes = QString::fromUtf8(QTest::currentDataTag()).contains(u"close");
        QString description;
        Jet::Failure thrown = Jet::Failure::None;
        {
            // Created outside the try, so that an error from the creation itself is not mistaken
            // for the refusal the row expects. The block ends the database's life before the
            // folder is listed.
            auto db = createFile(path);
            try {
                step(*db);
            } catch (const Jet::Error &error) {
                description = error.description();
                thrown = error.failure();
            }
        }
        // Also fails when nothing was thrown: the description is then empty, and no row looks for
        // an empty text.
        QVERIFY2(description.contains(says, Qt::CaseInsensitive), qPrintable(description));
        QCOMPARE(int(thrown), int(failure));
        QCOMPARE(entries(dir.path()), closes ? QStringList{QStringLiteral("new.mdb")} : QStringList());
    }

    void otherCollatingOrdersAreRefused_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("general") << ";LANGID=0x0409;CP=1252;COUNTRY=0";
        QTest::newRow("another code page") << ";LANGID=0x0411;CP=1252;COUNTRY=0";
        QTest::newRow("a password") << ";LANGID=0x0411;CP=932;COUNTRY=0;pwd=secret";
        QTest::newRow("none") << "";
    }

    void otherCollatingOrdersAreRefused()
    {
        QFETCH(QString, locale);
        QTemporaryDir dir;
        // The exception has to come from the creation, before there is any object that could be
        // closed.
        QVERIFY_THROWS_EXCEPTION(Jet::Error, createFile(dir.filePath(QStringLiteral("x.mdb")), locale));
        QCOMPARE(entries(dir.path()), QStringList());
    }

    void quotesInNamesStayNames()
    {
        // Names are identifiers, never SQL: a quote in a name is part of it.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("new.mdb"));
        auto db = createFile(path);
        // Put between double quotes as it is, the name would end at its own quote and the rest
        // would be read as further SQL. The quote has to be doubled for the whole text to remain
        // one name.
        const QString name = QStringLiteral("t\"); DROP TABLE x; --");
        Jet::TableDef table = db->CreateTableDef(name);
        table.Fields.Append(table.CreateField(QStringLiteral("it's"), Jet::dbText, 5));
        db->TableDefs.Append(table);
        db->Close();
        SqliteFile file(path);
        // The list must hold exactly this one name, so a name cut short or a second table would
        // show.
        QCOMPARE(file.column(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table'")),
                 QVariantList{name});
        // The question mark is replaced in the text, not bound as a parameter. Inside the
        // single-quoted literal the double quote needs no escaping.
        QCOMPARE(file.column(QStringLiteral("SELECT name FROM pragma_table_info(?)")
                                 .replace(u'?', QStringLiteral("'t\"); DROP TABLE x; --'"))),
                 QVariantList{QStringLiteral("it's")});
    }
};

// A core application is enough, since the tests open no window.
QTEST_GUILESS_MAIN(EngineTest)
#include "tst_jetengine.moc"
