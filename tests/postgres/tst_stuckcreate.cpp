// A create stuck in a call that no cancel reaches: the TLS library's
// configuration, which libpq has it read on the first encrypted connection,
// named by OPENSSL_CONF as a FIFO nobody writes. キャンセル gives up on it
// once its clean-up would have been done, the window is the user's again,
// and the create, once its call returns, ends without doing anything more.

#include "support/PgServer.h"
#include "support/RuntimeFolder.h"
#include "support/WindowFixture.h"
#include "widgets/ProgressBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Lets a reader blocked on the FIFO go: opened for writing and closed, the
// reader reads an end of file.
bool release(const QByteArray &fifo)
{
    const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

class StuckCreateTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_runtime;
    QTemporaryDir m_dir;
    QByteArray m_fifo;

private slots:
    void initTestCase()
    {
        QVERIFY(RuntimeFolder::use(m_runtime));
        m_fifo = QFile::encodeName(m_dir.filePath(QStringLiteral("openssl.cnf")));
        QCOMPARE(::mkfifo(m_fifo.constData(), 0600), 0);
        qputenv("OPENSSL_CONF", m_fifo);
    }

    void givenUpAfterCancel()
    {
        const PgServer::Facts &facts = PgServer::facts();
        PgServer::Database database;
        QVERIFY2(database.ok(), qPrintable(database.error()));
        const QByteArray newName = database.name() + "_new";
        // Should the create never be given up on, the FIFO is let go after
        // a while, so that the test ends (and fails) rather than hangs.
        std::atomic<bool> over{false};
        std::thread watchdog([&] {
            for (int i = 0; i < 600 && !over; ++i)
                ::usleep(50000);
            while (!over && !release(m_fifo))
                ::usleep(50000);
        });

        WindowFixture fixture;
        frmConfig &window = fixture.load();
        window.Text1[EnvSettings::DBPath]->setText(
            QStringLiteral("postgresql://%1@%2:%3/%4?sslmode=require")
                .arg(QString::fromUtf8(facts.password.name), QString::fromLatin1(facts.host),
                     QString::fromLatin1(facts.port), QString::fromUtf8(newName)));
        QElapsedTimer sinceCancel;
        bool cancelled = false;
        QTimer timer;
        timer.setInterval(20);
        connect(&timer, &QTimer::timeout, &timer, [&] {
            auto *box = qobject_cast<ProgressBox *>(QApplication::activeModalWidget());
            if (cancelled || !box || !box->isVisible())
                return;
            // Past the box's first moments: the create is in the call by now.
            QTest::qWait(300);
            cancelled = true;
            sinceCancel.start();
            QTest::mouseClick(box->cancelButton(), Qt::LeftButton);
        });
        timer.start();
        MessageBox::Seam::expect();
        QTest::mouseClick(window.Command1[3], Qt::LeftButton);
        timer.stop();
        const qint64 took = sinceCancel.elapsed();
        const QStringList shown = MessageBox::Seam::takeShown();
        const bool leftRunning = frmConfig::serverWorkLeftRunning();

        // The window is the user's again, and 中止 ends it.
        QTest::mouseClick(window.Command1[1], Qt::LeftButton);
        const bool ended = window.hasEnded();
        // Its call returned, the create ends by itself, having made nothing.
        over = true;
        watchdog.join();
        QVERIFY(release(m_fifo) || !frmConfig::serverWorkLeftRunning());
        QVERIFY(QTest::qWaitFor([] { return !frmConfig::serverWorkLeftRunning(); }, 20000));

        QVERIFY(cancelled);
        QCOMPARE(shown,
                 QStringList{QStringLiteral(
                     "作成を止めようとしましたが、サーバーとの処理がシステムかライブラリーの応答を"
                     "待ったまま終わりません。\n処理は応答があれば取り消され、データベースは作成しません。"
                     "このプログラムを終了すると、処理も終わります。")});
        QVERIFY(leftRunning);
        // The time its clean-up may take, and no more than a moment after.
        QVERIFY2(took < 17000, qPrintable(QString::number(took)));
        QVERIFY(ended);
        QVERIFY(!PgServer::databaseExists(newName));
    }
};

QTEST_MAIN(StuckCreateTest)
#include "tst_stuckcreate.moc"
