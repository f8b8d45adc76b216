// Which texts of the path box name a database on a server, and what the
// program reads in them before any server is contacted: a password written
// in, a database named or not.

#include "database/engine/ConnectionString.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <sys/stat.h>

class ConnectionStringTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString servicesFile() const { return m_dir.filePath(QStringLiteral("pg_service.conf")); }

private slots:
    void initTestCase()
    {
        // Services as a team's service file would hold them: one naming its
        // database, one leaving it to the connection string.
        const QString path = servicesFile();
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("# the team's servers\n"
                   "[team]\nhost=db.example\n dbname = schedule \n\n"
                   "[bare]\nhost=db.example\nuser=someone\n");
        file.close();
        qputenv("PGSERVICEFILE", QFile::encodeName(path));
        qunsetenv("PGSYSCONFDIR");
    }

    void forms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("server");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<bool>("password");
        QTest::addColumn<bool>("database");

        // Files, whatever they look like.
        QTest::newRow("a file name") << "schedule.mdb" << false << false << false << false;
        QTest::newRow("a Japanese path") << "/home/太郎/予定.mdb" << false << false << false << false;
        QTest::newRow("a Windows path with =") << "C:\\data\\a=b.mdb" << false << false << false << false;
        QTest::newRow("a path with password= in it")
            << "/data/password=1.mdb" << false << false << false << false;
        QTest::newRow("blanks around a file") << "  schedule.mdb  " << false << false << false << false;
        QTest::newRow("a URI after a blank") << " postgresql://u@h/db" << false << false << false << false;
        QTest::newRow("a URI in capitals") << "POSTGRESQL://u@h/db" << false << false << false << false;
        QTest::newRow("a word that is no keyword") << "hots=db dbname=x" << false << false << false << false;

        // URIs, over TCP and through a Unix socket.
        QTest::newRow("URI") << "postgresql://u@db.example:5432/schedule" << true << true << false << true;
        QTest::newRow("short scheme") << "postgres://u@db.example/schedule" << true << true << false << true;
        QTest::newRow("socket as a parameter")
            << "postgresql:///schedule?host=/var/run/postgresql" << true << true << false << true;
        QTest::newRow("socket as the host")
            << "postgresql://%2Fvar%2Frun%2Fpostgresql/schedule" << true << true << false << true;
        QTest::newRow("URI without a database")
            << "postgresql://u@db.example" << true << true << false << false;
        QTest::newRow("URI with an empty path")
            << "postgresql://u@db.example/" << true << true << false << false;
        QTest::newRow("URI with a password")
            << "postgresql://u:secret@db.example/schedule" << true << true << true << true;
        QTest::newRow("URI with an empty password")
            << "postgresql://u:@db.example/schedule" << true << true << false << true;
        QTest::newRow("URI with a password parameter")
            << "postgresql://u@db.example/schedule?password=secret" << true << true << true << true;

        // Keyword strings and services.
        QTest::newRow("keywords") << "host=/tmp dbname=schedule" << true << true << false << true;
        QTest::newRow("keywords with blanks")
            << "  dbname = schedule  user = u" << true << true << false << true;
        QTest::newRow("keywords with a password")
            << "dbname=schedule password='a b'" << true << true << true << true;
        QTest::newRow("keywords without a database")
            << "host=db.example user=u" << true << true << false << false;
        QTest::newRow("a service naming its database") << "service=team" << true << true << false << true;
        QTest::newRow("a service without one") << "service=bare" << true << true << false << false;
        QTest::newRow("a service and a database")
            << "service=bare dbname=schedule" << true << true << false << true;
        // libpq itself says when a service is nowhere to be found.
        QTest::newRow("a service the program cannot find")
            << "service=elsewhere" << true << true << false << true;

        // What libpq cannot read still keeps its password out of env.ini.
        QTest::newRow("unreadable URI with a password")
            << "postgresql://u:secret@db.example/schedule?colour=red" << true << false << true << false;
        QTest::newRow("unreadable keywords with a password")
            << "dbname='schedule password=secret" << true << false << true << false;
        QTest::newRow("unreadable URI without one")
            << "postgresql://u@db.example/schedule?colour=red" << true << false << false << false;
    }

    void forms()
    {
        QFETCH(QString, text);
        QFETCH(bool, server);
        QFETCH(bool, readable);
        QFETCH(bool, password);
        QFETCH(bool, database);

        QCOMPARE(ConnectionString::namesServer(text), server);
        QCOMPARE(ConnectionString::holdsPassword(text), password);
        if (!server)
            return;
        const ConnectionString::Reading reading = ConnectionString::read(text);
        QVERIFY2(!reading.failure == readable,
                 qPrintable(reading.failure ? reading.failure->detail() : QString()));
        if (readable) {
            QCOMPARE(reading.password, password);
            QCOMPARE(reading.database, database);
        }
    }

    // A password that a later empty one overrides is no password to libpq,
    // but it is written in the text all the same, and so would be in env.ini.
    void passwordOverridden_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("keywords") << "password=secret dbname=schedule password=''";
        QTest::newRow("URI") << "postgresql://u:secret@db.example/schedule?password=";
        QTest::newRow("URI parameters") << "postgresql://u@db.example/schedule?password=secret&password=";
    }

    void passwordOverridden()
    {
        QFETCH(QString, text);
        const ConnectionString::Reading reading = ConnectionString::read(text);
        QVERIFY2(!reading.failure, qPrintable(reading.failure ? reading.failure->detail() : QString()));
        QVERIFY(!reading.password);
        QVERIFY(ConnectionString::holdsPassword(text));
    }

    // A services file that is no small regular file is not read, and the
    // reading says which file it is: a FIFO nobody writes would wait for
    // ever, a device would never end. A password in the text is still seen,
    // so that a save is neither blocked nor lets it through.
    void servicesFileThatIsNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("failure");
        const auto code = [](const Failure &failure) {
            return QStringLiteral("%1 %2").arg(int(failure.source())).arg(failure.code());
        };
        QTest::newRow("a FIFO nobody writes")
            << "fifo" << code(Failure::refused(Failure::Refusal::NotRegular));
        QTest::newRow("a device that never ends")
            << "/dev/zero" << code(Failure::refused(Failure::Refusal::NotRegular));
        QTest::newRow("a folder") << "folder" << code(Failure::system(EISDIR));
        QTest::newRow("a file past the bound")
            << "large" << code(Failure::refused(Failure::Refusal::TooLarge));
    }

    void servicesFileThatIsNoFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, failure);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("pg_service.conf"));
        if (kind == u"fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == u"folder")
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("pg_service.conf")));
        else if (kind == u"large") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[team]\ndbname=schedule\n" + QByteArray(ConnectionString::MaxServiceFileBytes, '#'));
        } else
            path = kind;
        qputenv("PGSERVICEFILE", QFile::encodeName(path));
        const ConnectionString::Reading reading = ConnectionString::read(QStringLiteral("service=team"));
        const bool withPassword = ConnectionString::holdsPassword(QStringLiteral("service=team password=x"));
        const bool withoutPassword = ConnectionString::holdsPassword(QStringLiteral("service=team"));
        qputenv("PGSERVICEFILE", QFile::encodeName(servicesFile()));

        QVERIFY(reading.failure);
        QCOMPARE(QStringLiteral("%1 %2").arg(int(reading.failure->source())).arg(reading.failure->code()),
                 failure);
        QCOMPARE(reading.serviceFile, path);
        QVERIFY(withPassword);
        QVERIFY(!withoutPassword);
    }

    // Where libpq would take a file's name from, in its order: a service's
    // entry counts where the text says nothing, and a service the
    // environment names is looked up like one in the text; a FIFO among
    // them is found before libpq would wait on it.
    void fileNamedByService_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("viaEnvironment"); // the service is PGSERVICE's
        QTest::addColumn<QString>("keyword");     // of the file refused; "" none
        QTest::addColumn<int>("from");

        QTest::newRow("the service's certificate")
            << "service=certs dbname=schedule" << false << "sslcert" << int(ConnectionString::From::Service);
        QTest::newRow("PGSERVICE's certificate")
            << "dbname=schedule" << true << "sslcert" << int(ConnectionString::From::Service);
        QTest::newRow("the text's own, over the service's")
            << "service=certs dbname=schedule sslcert=/nowhere/postgresql.crt" << false << ""
            << int(ConnectionString::From::Text);
        QTest::newRow("the service's, but TLS off in the text")
            << "service=certs dbname=schedule sslmode=disable" << false << ""
            << int(ConnectionString::From::Text);
    }

    void fileNamedByService()
    {
        QFETCH(QString, text);
        QFETCH(bool, viaEnvironment);
        QFETCH(QString, keyword);
        QFETCH(int, from);
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("postgresql.crt"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString services = dir.filePath(QStringLiteral("pg_service.conf"));
        QFile file(services);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[certs]\nhost=db.example\nsslcert=" + QFile::encodeName(fifo) + "\n");
        file.close();
        qputenv("PGSERVICEFILE", QFile::encodeName(services));
        if (viaEnvironment)
            qputenv("PGSERVICE", "certs");
        const ConnectionString::Reading reading = ConnectionString::read(text);
        qunsetenv("PGSERVICE");
        qputenv("PGSERVICEFILE", QFile::encodeName(servicesFile()));

        if (keyword.isEmpty()) {
            QVERIFY2(!reading.failure, qPrintable(reading.file));
            return;
        }
        QVERIFY(reading.failure);
        QVERIFY(reading.failure->is(Failure::Refusal::NotRegular));
        QCOMPARE(reading.fileKeyword, keyword);
        QCOMPARE(reading.file, fifo);
        QCOMPARE(int(reading.fileFrom), from);
        QCOMPARE(reading.service, QStringLiteral("certs"));
    }
};

QTEST_GUILESS_MAIN(ConnectionStringTest)
#include "tst_connectionstring.moc"
