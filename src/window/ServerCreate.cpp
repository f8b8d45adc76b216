// "作成" on a server: the create runs on a thread of its own, so that the
// window keeps answering (a later start's hand-off among others) while a
// server takes its time or says nothing; a small box says what it is doing
// and stops it on request.

#include "database/ScheduleDatabase.h"
#include "widgets/ProgressBox.h"
#include "window/frmConfig.h"

#include <QEventLoop>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <memory>

namespace {

// A create that is done sooner shows no box: a box that flashes up and is
// gone again says nothing the result's message does not.
constexpr int ShowBoxAfterMs = 300;

QString saying(Jet::ServerAttempt::Stage stage)
{
    return stage == Jet::ServerAttempt::Stage::Connecting ? frmConfig::tr("サーバーに接続しています…")
                                                          : frmConfig::tr("テーブルを作成しています…");
}

} // namespace

ScheduleDatabase::Result frmConfig::CreateOnServer(const QString &where,
                                                   const Jet::PasswordSource &askPassword)
{
    Jet::ServerAttempt attempt;
    ProgressBox box(this, tr("キャンセル"));
    box.setText(saying(Jet::ServerAttempt::Stage::Connecting));
    bool cancelling = false;
    // The stages are told on the create's thread; the box hears of them on
    // this one, as long as it is there.
    attempt.stageChanged = [&box, &cancelling](Jet::ServerAttempt::Stage stage) {
        QMetaObject::invokeMethod(
            &box,
            [&box, &cancelling, stage] {
                if (!cancelling)
                    box.setText(saying(stage));
            },
            Qt::QueuedConnection);
    };
    // The password box is the window's, on its thread, over the progress box;
    // the create waits for the answer.
    const Jet::PasswordSource askOnWindow = [&](const Jet::Login &login) {
        std::optional<QByteArray> answer;
        QMetaObject::invokeMethod(
            this,
            [&] {
                const bool shown = box.isVisible();
                box.hide();
                answer = askPassword(login);
                if (shown)
                    box.show();
            },
            Qt::BlockingQueuedConnection);
        return answer;
    };

    ScheduleDatabase::Result result;
    const std::unique_ptr<QThread> worker(
        QThread::create([&] { result = ScheduleDatabase::create(where, askOnWindow, &attempt); }));
    QEventLoop loop;
    bool done = false;
    connect(worker.get(), &QThread::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    // キャンセル, Escape and the close button alike: the create stops, rolls
    // back and drops what it made, and the box goes once it has.
    connect(&box, &ProgressBox::cancelRequested, &loop, [&] {
        cancelling = true;
        box.setText(tr("キャンセルしています…"));
        box.cancelButton()->setEnabled(false);
        attempt.cancel();
    });
    worker->start();
    // Until the box shows, the window takes no clicks or keys (they wait,
    // and the box then stands in their way); a hand-off is no user input
    // and is answered at once.
    QTimer::singleShot(ShowBoxAfterMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Whatever ends a loop early (the program asked to quit), the create's
    // thread is waited for: it is bounded, and it must not outlive its box.
    while (!done) {
        if (!box.isVisible())
            box.show();
        loop.exec();
    }
    box.finish();
    worker->wait();
    return result;
}
