// The suite's PostgreSQL server, and what the schedule schema on a server
// builds on: who may log in and how, the Japanese collation, keys, dates and
// lengths as this server (PostgreSQL 15, ICU collations) really treats them.

#include "database/engine/PostgresDialect.h"
#include "support/PgServer.h"

#include <QTest>

using PgServer::Route;

namespace {

// The order and equality of the SQLite file's "japanese" collation, as far
// as ICU alone gives them: secondary strength (case and width are not a
// difference), kana sensitivity on (hiragana and katakana equal). The
// locale is the one the schema's text columns are made with.
const QByteArray JapaneseCollation = QByteArray("CREATE COLLATION japanese (provider = icu, locale = '") +
                                     Jet::PostgresDialect::CollationLocale + "', deterministic = false)";

enum class Who { Admin, WithPassword, NoCreate };
enum class Password { None, Own, Wrong };
// How a user may name a database in a connection string.
enum class Form { SocketUri, LoopbackUri, ShortScheme, Service };

const PgServer::Role &role(Who who)
{
    const PgServer::Facts &facts = PgServer::facts();
    return who == Who::Admin ? facts.admin : who == Who::WithPassword ? facts.password : facts.noCreate;
}

QByteArray message(const PGresult *result)
{
    return QByteArray(PQresultErrorMessage(result)).trimmed();
}

// The first row's first value.
QByteArray value(const PGresult *result, int column = 0)
{
    return QByteArray(PQgetvalue(result, 0, column));
}

} // namespace

Q_DECLARE_METATYPE(Route)
Q_DECLARE_METATYPE(Who)
Q_DECLARE_METATYPE(Password)
Q_DECLARE_METATYPE(Form)

class tst_server : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void eachTestHasAFreshDatabase();
    void logins_data();
    void logins();
    void connectionStrings_data();
    void connectionStrings();
    void creatingDatabases_data();
    void creatingDatabases();
    void japaneseEquality_data();
    void japaneseEquality();
    void constraintNamesArePerSchema();
    void patternsRefusedOnJapaneseText_data();
    void patternsRefusedOnJapaneseText();
    void dates_data();
    void dates();
    void lengths_data();
    void lengths();

private:
    // Runs SQL on the test's database and fails the test unless it succeeded.
    bool run(const QByteArray &sql);

    std::unique_ptr<PgServer::Database> m_database;
    PgServer::Connection m_connection{nullptr, &PQfinish};
};

void tst_server::init()
{
    m_database = std::make_unique<PgServer::Database>();
    QVERIFY2(m_database->ok(), qPrintable(m_database->error()));
    m_connection = m_database->connect();
    QVERIFY2(PQstatus(m_connection.get()) == CONNECTION_OK, PQerrorMessage(m_connection.get()));
    QVERIFY(run(JapaneseCollation));
}

void tst_server::cleanup()
{
    m_connection.reset();
    m_database.reset();
}

bool tst_server::run(const QByteArray &sql)
{
    PgServer::Result result = PgServer::exec(m_connection.get(), sql);
    const ExecStatusType status = PQresultStatus(result.get());
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return true;
    qWarning("%s: %s", sql.constData(), message(result.get()).constData());
    return false;
}

void tst_server::eachTestHasAFreshDatabase()
{
    // init() made the collation, which a database used before would have had.
    PgServer::Result encoding = PgServer::exec(
        m_connection.get(),
        "SELECT pg_encoding_to_char(encoding) FROM pg_database WHERE datname = current_database()");
    QCOMPARE(value(encoding.get()), "UTF8");

    QByteArray name;
    PgServer::Connection held{nullptr, &PQfinish};
    {
        PgServer::Database other;
        QVERIFY2(other.ok(), qPrintable(other.error()));
        QVERIFY(other.name() != m_database->name());
        name = other.name();
        // Still connected when it goes, as a failed test may leave it.
        held = other.connect();
        QCOMPARE(PQstatus(held.get()), CONNECTION_OK);
    }
    PgServer::Result left =
        PgServer::exec(m_connection.get(), "SELECT count(*) FROM pg_database WHERE datname = $1", {name});
    QCOMPARE(value(left.get()), "0");
}

void tst_server::logins_data()
{
    QTest::addColumn<Who>("who");
    QTest::addColumn<Route>("route");
    QTest::addColumn<Password>("password");
    QTest::addColumn<bool>("connects");
    QTest::addColumn<bool>("needsPassword");

    QTest::newRow("superuser on the socket")
        << Who::Admin << Route::Socket << Password::None << true << false;
    QTest::newRow("socket trusts every role")
        << Who::WithPassword << Route::Socket << Password::None << true << false;
    QTest::newRow("no CREATEDB on the socket")
        << Who::NoCreate << Route::Socket << Password::None << true << false;
    QTest::newRow("TCP with the password")
        << Who::WithPassword << Route::Loopback << Password::Own << true << false;
    QTest::newRow("TCP without a password asks for one")
        << Who::WithPassword << Route::Loopback << Password::None << false << true;
    QTest::newRow("TCP with a wrong password")
        << Who::WithPassword << Route::Loopback << Password::Wrong << false << false;
    QTest::newRow("superuser over TCP has no password to give")
        << Who::Admin << Route::Loopback << Password::None << false << true;
    QTest::newRow("no CREATEDB over TCP with its password")
        << Who::NoCreate << Route::Loopback << Password::Own << true << false;
}

void tst_server::logins()
{
    QFETCH(Who, who);
    QFETCH(Route, route);
    QFETCH(Password, password);
    QFETCH(bool, connects);
    QFETCH(bool, needsPassword);

    const QByteArray given = password == Password::Own ? role(who).password : QByteArray("not-the-password");
    PgServer::Connection connection =
        m_database->connect(role(who), route, password == Password::None ? nullptr : given.constData());

    QCOMPARE(PQstatus(connection.get()) == CONNECTION_OK, connects);
    QCOMPARE(bool(PQconnectionNeedsPassword(connection.get())), needsPassword);
    if (password == Password::Wrong)
        QVERIFY2(QByteArray(PQerrorMessage(connection.get())).contains("password authentication failed"),
                 PQerrorMessage(connection.get()));
}

void tst_server::connectionStrings_data()
{
    QTest::addColumn<Form>("form");
    QTest::addColumn<bool>("connects");
    QTest::addColumn<bool>("needsPassword");

    QTest::newRow("URI through the socket") << Form::SocketUri << true << false;
    QTest::newRow("URI over TCP asks for the password") << Form::LoopbackUri << false << true;
    QTest::newRow("postgres:// as well") << Form::ShortScheme << true << false;
    QTest::newRow("a service of the suite's service file") << Form::Service << true << false;
}

void tst_server::connectionStrings()
{
    QFETCH(Form, form);
    QFETCH(bool, connects);
    QFETCH(bool, needsPassword);

    const QByteArray name = m_database->name();
    QString text;
    switch (form) {
    case Form::SocketUri:
        text = PgServer::uri(role(Who::Admin), name, Route::Socket);
        break;
    case Form::LoopbackUri:
        text = PgServer::uri(role(Who::WithPassword), name, Route::Loopback);
        break;
    case Form::ShortScheme:
        text = PgServer::uri(role(Who::Admin), name, Route::Socket)
                   .replace(u"postgresql://"_qs, u"postgres://"_qs);
        break;
    case Form::Service:
        text = u"service=dravolin_admin dbname="_qs + QString::fromUtf8(name);
        break;
    }

    // As the string goes to libpq: whole, as the database name to expand.
    const QByteArray conninfo = text.toUtf8();
    const char *keys[] = {"dbname", nullptr};
    const char *values[] = {conninfo.constData(), nullptr};
    PgServer::Connection connection(PQconnectdbParams(keys, values, 1), &PQfinish);

    QVERIFY2((PQstatus(connection.get()) == CONNECTION_OK) == connects,
             qPrintable(text + u": "_qs + QString::fromUtf8(PQerrorMessage(connection.get()))));
    QCOMPARE(bool(PQconnectionNeedsPassword(connection.get())), needsPassword);
    if (connects)
        QCOMPARE(QByteArray(PQdb(connection.get())), name);
}

void tst_server::creatingDatabases_data()
{
    QTest::addColumn<Who>("who");
    QTest::addColumn<bool>("mayCreate");
    QTest::newRow("with CREATEDB") << Who::WithPassword << true;
    QTest::newRow("without CREATEDB") << Who::NoCreate << false;
}

void tst_server::creatingDatabases()
{
    QFETCH(Who, who);
    QFETCH(bool, mayCreate);
    PgServer::Connection connection = m_database->connect(role(who));
    QCOMPARE(PQstatus(connection.get()), CONNECTION_OK);

    const QByteArray name = m_database->name() + "_created";
    PgServer::Result created =
        PgServer::exec(connection.get(), "CREATE DATABASE " + name + " TEMPLATE template0 ENCODING 'UTF8'");
    if (mayCreate) {
        QCOMPARE(PQresultStatus(created.get()), PGRES_COMMAND_OK);
        QVERIFY(run("DROP DATABASE " + name));
    } else {
        QCOMPARE(PQresultStatus(created.get()), PGRES_FATAL_ERROR);
        QCOMPARE(PgServer::sqlState(created.get()), "42501"); // insufficient_privilege
    }
}

void tst_server::japaneseEquality_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("equal");

    QTest::newRow("case") << u"ABC"_qs << u"abc"_qs << true;
    QTest::newRow("full and half width letters") << u"ＡＢＣ"_qs << u"ABC"_qs << true;
    QTest::newRow("hiragana and katakana") << u"ひらがな"_qs << u"ヒラガナ"_qs << true;
    QTest::newRow("half-width katakana and hiragana") << u"ｱｲｳ"_qs << u"あいう"_qs << true;
    QTest::newRow("half-width and full-width kana") << u"ｶ"_qs << u"カ"_qs << true;
    QTest::newRow("half-width voiced mark") << u"ｶﾞ"_qs << u"ガ"_qs << true;
    QTest::newRow("half-width semi-voiced mark") << u"ﾊﾟ"_qs << u"パ"_qs << true;
    QTest::newRow("prolonged mark sounds as the vowel") << u"カー"_qs << u"カア"_qs << true;
    // Ignorable characters vanish, so only a byte-wise comparison sees that
    // a text is not empty.
    QTest::newRow("soft hyphen is nothing") << QString() << u"\u00AD"_qs << true;
    QTest::newRow("zero-width space is nothing") << QString() << u"\u200B"_qs << true;

    QTest::newRow("voiced mark") << u"は"_qs << u"ば"_qs << false;
    QTest::newRow("semi-voiced mark") << u"は"_qs << u"ぱ"_qs << false;
    QTest::newRow("half-width voiced mark counts") << u"ｶﾞ"_qs << u"カ"_qs << false;
    QTest::newRow("voiced iteration mark") << u"ゝ"_qs << u"ゞ"_qs << false;
    QTest::newRow("accent") << u"a"_qs << u"ä"_qs << false;
    QTest::newRow("trailing blank") << u"a"_qs << u"a "_qs << false;
    QTest::newRow("a blank is not empty") << QString() << u" "_qs << false;
    // ICU alone keeps the half-width prolonged mark apart: this pair needs
    // the half-width fold of the file's collation.
    QTest::newRow("half-width prolonged mark") << u"ｶｰ"_qs << u"カー"_qs << false;
    // What NFKC would merge and the file's collation keeps apart.
    QTest::newRow("long s") << u"S"_qs << u"ſ"_qs << false;
    QTest::newRow("Kangxi radical") << u"一"_qs << u"⼀"_qs << false;
    QTest::newRow("era square") << u"㍻"_qs << u"平成"_qs << false;
}

void tst_server::japaneseEquality()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, equal);

    PgServer::Result result =
        PgServer::exec(m_connection.get(), "SELECT $1::text COLLATE japanese = $2::text, $1::text = $2::text",
                       {a.toUtf8(), b.toUtf8()});
    QVERIFY2(PQresultStatus(result.get()) == PGRES_TUPLES_OK, message(result.get()));
    QCOMPARE(value(result.get()), equal ? "t" : "f");
    // The database's own collation is byte-wise: the pairs differ there.
    QCOMPARE(value(result.get(), 1), "f");

    // A primary key on such a column takes the second text only when it differs.
    QVERIFY(run("CREATE TABLE keyed (name text COLLATE japanese PRIMARY KEY)"));
    PgServer::Result first =
        PgServer::exec(m_connection.get(), "INSERT INTO keyed VALUES ($1)", {a.toUtf8()});
    QVERIFY2(PQresultStatus(first.get()) == PGRES_COMMAND_OK, message(first.get()));
    PgServer::Result second =
        PgServer::exec(m_connection.get(), "INSERT INTO keyed VALUES ($1)", {b.toUtf8()});
    if (equal) {
        QCOMPARE(PQresultStatus(second.get()), PGRES_FATAL_ERROR);
        QCOMPARE(PgServer::sqlState(second.get()), "23505"); // unique_violation
    } else {
        QVERIFY2(PQresultStatus(second.get()) == PGRES_COMMAND_OK, message(second.get()));
    }
}

void tst_server::constraintNamesArePerSchema()
{
    QVERIFY(run(R"(CREATE TABLE first (a integer, CONSTRAINT "PrimaryKey" PRIMARY KEY (a)))"));
    PgServer::Result second = PgServer::exec(
        m_connection.get(), R"(CREATE TABLE second (b integer, CONSTRAINT "PrimaryKey" PRIMARY KEY (b)))");
    QCOMPARE(PQresultStatus(second.get()), PGRES_FATAL_ERROR);
    QCOMPARE(PgServer::sqlState(second.get()), "42P07"); // duplicate_table: the key's index
}

void tst_server::patternsRefusedOnJapaneseText_data()
{
    QTest::addColumn<QByteArray>("condition");
    QTest::newRow("LIKE") << QByteArray("name LIKE 'a%'");
    QTest::newRow("ILIKE") << QByteArray("name ILIKE 'a%'");
    QTest::newRow("regular expression") << QByteArray("name ~ '^a'");
    QTest::newRow("SIMILAR TO") << QByteArray("name SIMILAR TO 'a%'");
}

void tst_server::patternsRefusedOnJapaneseText()
{
    QFETCH(QByteArray, condition);
    QVERIFY(run("CREATE TABLE memo (name text COLLATE japanese)"));
    QVERIFY(run("INSERT INTO memo VALUES ('abc')"));

    PgServer::Result refused =
        PgServer::exec(m_connection.get(), "SELECT count(*) FROM memo WHERE " + condition);
    QCOMPARE(PQresultStatus(refused.get()), PGRES_FATAL_ERROR);
    QCOMPARE(PgServer::sqlState(refused.get()), "0A000"); // feature_not_supported
    QVERIFY2(message(refused.get()).contains("nondeterministic collations are not supported"),
             message(refused.get()));

    // A byte-wise collation on the expression is how such a search is written.
    PgServer::Result byteWise =
        PgServer::exec(m_connection.get(), "SELECT count(*) FROM memo WHERE " +
                                               condition.replace("name", "(name COLLATE \"C\")"));
    QVERIFY2(PQresultStatus(byteWise.get()) == PGRES_TUPLES_OK, message(byteWise.get()));
    QCOMPARE(value(byteWise.get()), "1");
}

void tst_server::dates_data()
{
    // Each value goes into a column of the type, under the CHECK a schema
    // would add: whole seconds, and the file's years 100 to 9999. What a
    // CHECK sees is the value after the server has read it, not the text.
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("stored"); // empty: refused
    QTest::addColumn<QByteArray>("sqlState");

    QTest::newRow("a plain time") << QByteArray("timestamp(0)") << QByteArray("2024-03-31 23:59:59")
                                  << QByteArray("2024-03-31 23:59:59") << QByteArray();
    // timestamp(0) rounds before the CHECK runs: the CHECK cannot refuse it.
    QTest::newRow("fraction rounded by timestamp(0)")
        << QByteArray("timestamp(0)") << QByteArray("2024-01-01 12:00:00.6")
        << QByteArray("2024-01-01 12:00:01") << QByteArray();
    // A column that keeps the fraction lets the CHECK see it.
    QTest::newRow("fraction kept by timestamp")
        << QByteArray("timestamp") << QByteArray("2024-01-01 12:00:00.6") << QByteArray()
        << QByteArray("23514");
    // Hour 24, second 60 and a date alone become ordinary values on the way
    // in: no CHECK on the column can tell them apart.
    QTest::newRow("hour 24") << QByteArray("timestamp(0)") << QByteArray("2024-01-01 24:00:00")
                             << QByteArray("2024-01-02 00:00:00") << QByteArray();
    QTest::newRow("second 60") << QByteArray("timestamp(0)") << QByteArray("2024-01-01 12:00:60")
                               << QByteArray("2024-01-01 12:01:00") << QByteArray();
    QTest::newRow("a date without time") << QByteArray("timestamp(0)") << QByteArray("2024-01-01")
                                         << QByteArray("2024-01-01 00:00:00") << QByteArray();
    // What the server refuses itself.
    QTest::newRow("30 February") << QByteArray("timestamp(0)") << QByteArray("2024-02-30 00:00:00")
                                 << QByteArray() << QByteArray("22008");
    QTest::newRow("hour 25") << QByteArray("timestamp(0)") << QByteArray("2024-01-01 25:00:00")
                             << QByteArray() << QByteArray("22008");
    // The server takes years the file does not: the CHECK refuses them.
    QTest::newRow("year 10000") << QByteArray("timestamp(0)") << QByteArray("10000-01-01 00:00:00")
                                << QByteArray() << QByteArray("23514");
    QTest::newRow("year 99") << QByteArray("timestamp(0)") << QByteArray("0099-12-31 23:59:59")
                             << QByteArray() << QByteArray("23514");
    QTest::newRow("year 100") << QByteArray("timestamp(0)") << QByteArray("0100-01-01 00:00:00")
                              << QByteArray("0100-01-01 00:00:00") << QByteArray();
}

void tst_server::dates()
{
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, sqlState);

    QVERIFY(run("CREATE TABLE diary (at " + type +
                " CHECK (at = date_trunc('second', at)"
                " AND at >= '0100-01-01 00:00:00' AND at < '10000-01-01 00:00:00'))"));
    PgServer::Result result =
        PgServer::exec(m_connection.get(), "INSERT INTO diary VALUES ($1) RETURNING at::text", {input});
    if (stored.isEmpty()) {
        QCOMPARE(PQresultStatus(result.get()), PGRES_FATAL_ERROR);
        QCOMPARE(PgServer::sqlState(result.get()), sqlState);
    } else {
        QVERIFY2(PQresultStatus(result.get()) == PGRES_TUPLES_OK, message(result.get()));
        QCOMPARE(value(result.get()), stored);
    }
}

void tst_server::lengths_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("stored"); // null: refused

    // varchar(n) cuts blanks beyond n without a word, and that is data lost.
    QTest::newRow("varchar cuts trailing blanks") << QByteArray("varchar(3)") << u"abc  "_qs << u"abc"_qs;
    QTest::newRow("varchar refuses other excess") << QByteArray("varchar(3)") << u"abcd"_qs << QString();
    QTest::newRow("char_length refuses the blanks")
        << QByteArray("text CHECK (char_length(x) <= 3)") << u"abc  "_qs << QString();
    // The limit counts characters, not bytes.
    QTest::newRow("char_length counts characters")
        << QByteArray("text CHECK (char_length(x) <= 3)") << u"予定表"_qs << u"予定表"_qs;
    QTest::newRow("char_length refuses a fourth")
        << QByteArray("text CHECK (char_length(x) <= 3)") << u"予定表 "_qs << QString();
}

void tst_server::lengths()
{
    QFETCH(QByteArray, type);
    QFETCH(QString, input);
    QFETCH(QString, stored);

    QVERIFY(run("CREATE TABLE memo (x " + type + ")"));
    PgServer::Result result =
        PgServer::exec(m_connection.get(), "INSERT INTO memo VALUES ($1) RETURNING x", {input.toUtf8()});
    if (stored.isNull()) {
        QCOMPARE(PQresultStatus(result.get()), PGRES_FATAL_ERROR);
        QVERIFY(PgServer::sqlState(result.get()) == "22001" || PgServer::sqlState(result.get()) == "23514");
    } else {
        QVERIFY2(PQresultStatus(result.get()) == PGRES_TUPLES_OK, message(result.get()));
        QCOMPARE(QString::fromUtf8(value(result.get())), stored);
    }
}

QTEST_GUILESS_MAIN(tst_server)
#include "tst_server.moc"
