// "作成" through a connection pooler in transaction mode, as teams put one
// in front of their server: the suite's pooler, started here on a private
// socket with one server connection per database, so that the next client
// gets the very connection the create used.

#include "database/ScheduleDatabase.h"
#include "support/PgServer.h"
#include "window/Texts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <memory>
#include <unistd.h>

using PgServer::Route;

namespace {

// The pooler, on a socket in a folder of its own, passing every database
// to the suite's server by its socket. It runs as the server's owner when
// we are root (it refuses root), and ends with this process.
class Pooler
{
public:
    Pooler()
    {
        const PgServer::Facts &facts = PgServer::facts();
        const QString program =
            QStandardPaths::findExecutable(QStringLiteral("pgbouncer"), {QStringLiteral("/usr/sbin")});
        if (program.isEmpty()) {
            m_error = QStringLiteral("pgbouncer is missing: run scripts/install-deps");
            return;
        }
        if (!m_dir.isValid()) {
            m_error = m_dir.errorString();
            return;
        }
        const QString dir = m_dir.path();
        const QByteArray users = '"' + facts.admin.name + "\" \"\"\n\"" + facts.noCreate.name + "\" \"\"\n";
        const QByteArray ini = "[databases]\n* = host=" + facts.socketFolder + " port=" + facts.port +
                               "\n[pgbouncer]\nlisten_addr =\nlisten_port = " + facts.port +
                               "\nunix_socket_dir = " + QFile::encodeName(dir) +
                               "\nauth_type = trust\nauth_file = " + QFile::encodeName(dir) +
                               "/users.txt\npool_mode = transaction\ndefault_pool_size = 1\n"
                               "max_client_conn = 50\nlogfile = " +
                               QFile::encodeName(dir) + "/pooler.log\n";
        for (const auto &[name, text] : {std::pair{"users.txt", users}, std::pair{"pgbouncer.ini", ini}}) {
            QFile file(m_dir.filePath(QString::fromLatin1(name)));
            if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
                m_error = file.errorString();
                return;
            }
        }
        QStringList arguments{m_dir.filePath(QStringLiteral("pgbouncer.ini"))};
        if (::geteuid() == 0) {
            const QStringList owned = QDir(dir).entryList(QDir::Files) << QString();
            for (const QString &entry : owned)
                QProcess::execute(QStringLiteral("chown"),
                                  {QStringLiteral("nobody:nogroup"), m_dir.filePath(entry)});
            arguments =
                QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--pdeathsig=KILL", "--",
                            program} +
                arguments;
            m_process.start(QStringLiteral("setpriv"), arguments);
        } else {
            m_process.start(program, arguments);
        }
        const QString socket = m_dir.filePath(QStringLiteral(".s.PGSQL.") + QString::fromLatin1(facts.port));
        for (int i = 0; i < 100 && !QFile::exists(socket); ++i) {
            if (m_process.state() == QProcess::NotRunning)
                break;
            QThread::msleep(50);
        }
        if (!QFile::exists(socket))
            m_error = QStringLiteral("the pooler did not start: %1").arg(log());
    }
    ~Pooler()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString log() const
    {
        QFile file(m_dir.filePath(QStringLiteral("pooler.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    /// The connection string a user would type for the database, through the pooler.
    QString uri(const PgServer::Role &role, const QByteArray &database) const
    {
        return QStringLiteral("postgresql://%1@%2:%3/%4")
            .arg(QString::fromUtf8(role.name), QString::fromLatin1(QUrl::toPercentEncoding(m_dir.path())),
                 QString::fromLatin1(PgServer::facts().port), QString::fromUtf8(database));
    }

private:
    QTemporaryDir m_dir{QStringLiteral("/tmp/dravolin-pooler.XXXXXX")};
    QProcess m_process;
    QString m_error;
};

} // namespace

class PoolerTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PgServer::Database> m_database;
    std::unique_ptr<Pooler> m_pooler;

private slots:
    void init()
    {
        m_database = std::make_unique<PgServer::Database>();
        QVERIFY2(m_database->ok(), qPrintable(m_database->error()));
        m_pooler = std::make_unique<Pooler>();
        QVERIFY2(m_pooler->ok(), qPrintable(m_pooler->error()));
    }

    void cleanup()
    {
        if (QTest::currentTestFailed() && m_pooler)
            qWarning("%s", qPrintable(m_pooler->log()));
        m_pooler.reset();
        m_database.reset();
    }

    // The create's bounds go with its transaction: the client after it on
    // the same server connection has the server's own.
    void existingDatabase()
    {
        const ScheduleDatabase::Result created =
            ScheduleDatabase::create(m_pooler->uri(PgServer::facts().admin, m_database->name()));
        QVERIFY2(created.failure == Jet::Failure::None, qPrintable(created.description()));
        QCOMPARE(PgServer::scheduleTables(m_database->name()), PgServer::scheduleTableNames());

        const QByteArray next = m_pooler->uri(PgServer::facts().admin, m_database->name()).toUtf8();
        PgServer::Connection after(PQconnectdb(next.constData()), &PQfinish);
        QCOMPARE(PQstatus(after.get()), CONNECTION_OK);
        QCOMPARE(PgServer::rows(after.get(), "SELECT current_setting('lock_timeout'), "
                                             "current_setting('statement_timeout'), "
                                             "current_setting('idle_in_transaction_session_timeout')"),
                 (QList<QStringList>{{"0", "0", "0"}}));
    }

    // What the pooler cannot do is refused before anything is made, in
    // words that name the pooler and what to do instead: a database made
    // now stays out of its reach for a while (and the create would wait for
    // it in vain), and options are refused outright.
    void poolerLimits_data()
    {
        QTest::addColumn<QString>("database"); // %new: a database that is not there yet
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<QString>("words");

        QTest::newRow("a new database") << "%new" << QString() << QByteArray("08T05")
                                        << QStringLiteral("新しいデータベースを作成できません");
        QTest::newRow("the owner's role in options")
            << "%db" << QStringLiteral("?options=-crole%3Ddravolin_nocreate") << QByteArray("08T06")
            << QStringLiteral("options を受け付けません");
    }

    void poolerLimits()
    {
        QFETCH(QString, database);
        QFETCH(QString, query);
        QFETCH(QByteArray, state);
        QFETCH(QString, words);
        const QByteArray name = database == u"%new" ? m_database->name() + "_new" : m_database->name();
        const auto dropped = qScopeGuard([&] {
            PgServer::Connection db = PgServer::admin();
            PgServer::runAll(db.get(), "DROP DATABASE IF EXISTS " + m_database->name() + "_new WITH (FORCE)");
        });
        const QStringList before = PgServer::objects(m_database->name());
        QElapsedTimer took;
        took.start();
        const ScheduleDatabase::Result created =
            ScheduleDatabase::create(m_pooler->uri(PgServer::facts().admin, name) + query);
        QCOMPARE(int(created.failure), int(Jet::Failure::CannotConnect));
        QVERIFY(created.cause);
        QVERIFY2(created.cause->sqlstate() == state, qPrintable(created.description()));
        QVERIFY2(Texts::systemFailure(*created.cause).contains(words),
                 qPrintable(Texts::systemFailure(*created.cause)));
        QVERIFY2(took.elapsed() < 5000, qPrintable(QString::number(took.elapsed())));
        QVERIFY(!PgServer::databaseExists(m_database->name() + "_new"));
        QCOMPARE(PgServer::objects(m_database->name()), before);
    }
};

QTEST_GUILESS_MAIN(PoolerTest)
#include "tst_pooler.moc"
