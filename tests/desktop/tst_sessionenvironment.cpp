// What a start outside the user's login session (sudo, su) is given in
// place of the session's runtime folder and bus, and that a start inside
// one keeps its own.

#include "desktop/InstanceLock.h"
#include "desktop/SessionEnvironment.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class TestSessionEnvironment : public QObject
{
    Q_OBJECT

private slots:
    void fillsOnlyWhatIsMissing_data();
    void fillsOnlyWhatIsMissing();
};

void TestSessionEnvironment::fillsOnlyWhatIsMissing_data()
{
    QTest::addColumn<QString>("runtime");    // "none", "private", "with bus", "another user's"
    QTest::addColumn<QString>("busAddress"); // as set before; empty: not set
    QTest::addColumn<bool>("standIn");       // the program's own folder is the runtime folder after
    QTest::addColumn<QString>("busAfter");

    const QString named = QStringLiteral("unix:path=/run/user/1000/bus");
    QTest::newRow("sudo: neither") << "none"
                                   << "" << true << "disabled:";
    QTest::newRow("su: another user's runtime folder") << "another user's"
                                                       << "" << true << "disabled:";
    QTest::newRow("a session with its bus in the runtime folder") << "with bus"
                                                                  << "" << false << "";
    QTest::newRow("a session that names its bus") << "private" << named << false << named;
    QTest::newRow("a runtime folder without a bus") << "private"
                                                    << "" << false << "disabled:";
    QTest::newRow("a bus named, no runtime folder") << "none" << named << true << named;
}

void TestSessionEnvironment::fillsOnlyWhatIsMissing()
{
    QFETCH(QString, runtime);
    QFETCH(QString, busAddress);
    QFETCH(bool, standIn);
    QFETCH(QString, busAfter);
    if (runtime == u"another user's" && ::geteuid() != 0)
        QSKIP("a folder of another user's can only be made by root");

    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QByteArray saved[] = {qgetenv("XDG_RUNTIME_DIR"), qgetenv("DBUS_SESSION_BUS_ADDRESS"),
                                qgetenv("XDG_CACHE_HOME")};
    const auto restore = qScopeGuard([&] {
        const char *names[] = {"XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS", "XDG_CACHE_HOME"};
        for (int i = 0; i < 3; ++i) {
            if (saved[i].isNull())
                qunsetenv(names[i]);
            else
                qputenv(names[i], saved[i]);
        }
    });
    qputenv("XDG_CACHE_HOME", QFile::encodeName(base.filePath(QStringLiteral("cache"))));
    const QString folder = base.filePath(QStringLiteral("runtime"));
    qunsetenv("XDG_RUNTIME_DIR");
    if (runtime != u"none") {
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        if (runtime == u"another user's")
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
    }
    int bus = -1;
    const auto closeBus = qScopeGuard([&bus] {
        if (bus != -1)
            ::close(bus);
    });
    if (runtime == u"with bus") {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(folder + QStringLiteral("/bus"));
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        bus = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QCOMPARE(::bind(bus, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    }
    if (busAddress.isEmpty())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", busAddress.toUtf8());

    SessionEnvironment::fillGaps();

    const QString own = base.filePath(QStringLiteral("cache/dravolin-config"));
    QCOMPARE(InstanceLock::ownFolder(), own);
    QCOMPARE(qEnvironmentVariable("XDG_RUNTIME_DIR"), standIn ? own : folder);
    if (standIn)
        QVERIFY(InstanceLock::isPrivateFolder(own));
    QCOMPARE(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), busAfter);
    // The lock follows: in the runtime folder of a session, else in the
    // program's own folder, named for a home several machines may share.
    const InstanceLock::Place place = InstanceLock::choosePlace();
    QCOMPARE(place.folder, standIn ? own : folder);
    QCOMPARE(place.mayBeShared, standIn);
}

QTEST_GUILESS_MAIN(TestSessionEnvironment)

#include "tst_sessionenvironment.moc"
