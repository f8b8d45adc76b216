// A later start that hands off while this copy is still starting (its
// message about env.ini is open): the window is not shown half loaded over
// the message; it comes forward once start-up is done.

#include "desktop/SingleInstance.h"
#include "support/LocalPeer.h"
#include "support/RuntimeFolder.h"
#include "support/WindowFixture.h"
#include "window/Controls.h"

#include <QTemporaryDir>
#include <QTest>

class HandOffDuringStartUpTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(RuntimeFolder::use(m_runtime)); }

    void heldUntilStartUpIsDone()
    {
        WindowFixture fixture;
        // A line that is not taken: start-up shows a message about it.
        fixture.writeEnv("MyBold=x\r\n");
        const QString server = SingleInstance(fixture.folder()).serverName();
        QVERIFY(!server.isEmpty());

        bool visibleDuringMessage = true;
        QByteArray answer;
        frmConfig *window = nullptr;
        MessageBox::Seam::expect(1);
        MessageBox::Seam::whileShown([&] {
            // A later start, as the running copy's event loop meets it while
            // the message is open.
            LocalPeer later(server);
            QVERIFY(later.connected());
            QVERIFY(later.send(SingleInstance::handOffMessage()));
            answer = later.readToEnd();
            visibleDuringMessage = window && window->isVisible();
        });
        window = &fixture.create();
        QCOMPARE(window->Load(), frmConfig::LoadOutcome::Shown);
        QCOMPARE(MessageBox::Seam::takeShown().size(), 1);
        // The later start got its answer and ended; this window stayed hidden
        // behind the message and came up once, whole, after it.
        QCOMPARE(answer, SingleInstance::acknowledgement());
        QVERIFY(!visibleDuringMessage);
        QVERIFY(window->isVisible());
        QVERIFY(!window->isMinimized());
        QCOMPARE(window->focusWidget(), static_cast<QWidget *>(window->Check1[EnvSettings::OnlyMyData]));
    }

private:
    QTemporaryDir m_runtime;
};

QTEST_MAIN(HandOffDuringStartUpTest)
#include "tst_handoffduringstartup.moc"
