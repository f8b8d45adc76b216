// "作成" on a server: the create runs on a thread of its own, so that the
// window keeps answering (a later start's hand-off among others) while a
// server takes its time or says nothing; a small box says what it is doing
// and stops it on request.

#include "widgets/MessageBox.h"
#include "widgets/ProgressBox.h"
#include "window/CreateDatabase.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

namespace CreateDatabase {

namespace {

// The window's words, translated where they always were.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(frmConfig)
};

// A create that is done sooner shows no box: a box that flashes up and is
// gone again says nothing the result's message does not.
constexpr int ShowBoxAfterMs = 300;

// How long a create may go on once it was asked to stop, or once its own
// bound has passed: its clean-up (a drop waits up to ten seconds for the
// server) and a little more. A create still running then waits in a call
// of the system's or of a library's that no cancel reaches.
constexpr int GiveUpAfterMs = 15000;

// Creates given up on that have not ended yet.
std::atomic<int> leftRunning{0};

QString saying(ScheduleDatabase::ServerAttempt::Stage stage)
{
    return stage == ScheduleDatabase::ServerAttempt::Stage::Connecting ? Tr::tr("サーバーに接続しています…")
                                                                       : Tr::tr("テーブルを作成しています…");
}

// What the create's thread shares with the window. The create may outlive
// the window's wait for it (given up on), so it is kept by both, and what
// it reaches of the window is looked up on the window's thread, through the
// relay, which is left for it as long as it runs.
struct Work {
    ScheduleDatabase::ServerAttempt attempt;
    ScheduleDatabase::Result result;
    ScheduleDatabase::PasswordSource askPassword;
    // The window's thread only:
    QPointer<ProgressBox> box;
    QPointer<QEventLoop> loop;
    QPointer<QTimer> bound;
    bool cancelling = false;
    bool done = false;
    bool givenUp = false;
};

} // namespace

bool serverWorkLeftRunning()
{
    return leftRunning.load() > 0;
}

ScheduleDatabase::Result onServer(const ScheduleDatabase::Place &where,
                                  const ScheduleDatabase::PasswordSource &askPassword, QWidget *parent)
{
    const auto work = std::make_shared<Work>();
    work->askPassword = askPassword;
    auto *relay = new QObject;
    ProgressBox box(parent, QCoreApplication::translate("frmConfig", "キャンセル"));
    box.setText(saying(ScheduleDatabase::ServerAttempt::Stage::Connecting));
    work->box = &box;
    QEventLoop loop;
    work->loop = &loop;

    // The stages are told on the create's thread; the box hears of them on
    // this one, as long as it is there. The attempt is the work's own: a
    // strong hold on the work from here would keep both for ever.
    work->attempt.stageChanged = [weak = std::weak_ptr<Work>(work),
                                  relay](ScheduleDatabase::ServerAttempt::Stage stage) {
        QMetaObject::invokeMethod(
            relay,
            [weak, stage] {
                const std::shared_ptr<Work> work = weak.lock();
                if (work && work->box && !work->cancelling)
                    work->box->setText(saying(stage));
            },
            Qt::QueuedConnection);
    };
    // The password box is the window's, on its thread, over the progress box;
    // the create waits for the answer. The time it is open is the user's.
    const ScheduleDatabase::PasswordSource askOnWindow = [work, relay](const ScheduleDatabase::Login &login) {
        std::optional<QByteArray> answer;
        QMetaObject::invokeMethod(
            relay,
            [work, &answer, &login] {
                if (work->givenUp || !work->box)
                    return;
                const bool shown = work->box->isVisible();
                work->box->hide();
                if (work->bound)
                    work->bound->stop();
                answer = work->askPassword(login);
                if (work->bound)
                    work->bound->start();
                if (shown && work->box)
                    work->box->show();
            },
            Qt::BlockingQueuedConnection);
        return answer;
    };

    QThread *worker = QThread::create([work, where, askOnWindow, relay] {
        ScheduleDatabase::Result result = ScheduleDatabase::create(where, askOnWindow, &work->attempt);
        QMetaObject::invokeMethod(
            relay,
            [work, result] {
                work->result = result;
                work->done = true;
                if (work->loop)
                    work->loop->quit();
            },
            Qt::QueuedConnection);
    });
    worker->setParent(relay);
    // Given up on and ended after all: nothing of it is left.
    QObject::connect(worker, &QThread::finished, relay, [work, relay] {
        if (work->givenUp) {
            --leftRunning;
            relay->deleteLater();
        }
    });

    const auto giveUp = [work] {
        if (work->done || work->givenUp)
            return;
        work->attempt.cancel();
        work->givenUp = true;
        if (work->loop)
            work->loop->quit();
    };
    QTimer stopping;
    stopping.setSingleShot(true);
    stopping.setInterval(GiveUpAfterMs);
    QObject::connect(&stopping, &QTimer::timeout, &loop, giveUp);
    // キャンセル, Escape and the close button alike: the create stops, rolls
    // back and drops what it made, and the box goes once it has, or once
    // it is plain that it cannot.
    QObject::connect(&box, &ProgressBox::cancelRequested, &loop, [&] {
        work->cancelling = true;
        box.setText(QCoreApplication::translate("frmConfig", "キャンセルしています…"));
        box.cancelButton()->setEnabled(false);
        work->attempt.cancel();
        stopping.start();
    });
    // The create's own bound ends every wait of it; past that and the time
    // to wind up, it is stuck.
    QTimer bound;
    bound.setSingleShot(true);
    if (work->attempt.totalLimit() >= std::chrono::milliseconds::zero()) {
        bound.setInterval(int(work->attempt.totalLimit().count()) + GiveUpAfterMs);
        QObject::connect(&bound, &QTimer::timeout, &loop, giveUp);
        work->bound = &bound;
        bound.start();
    }
    worker->start();
    // Until the box shows, the window takes no clicks or keys (they wait,
    // and the box then stands in their way); a hand-off is no user input
    // and is answered at once.
    QTimer::singleShot(ShowBoxAfterMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Whatever ends a loop early (the program asked to quit), the create is
    // waited for: it is bounded, and it must not outlive its box, unless it
    // is stuck past its bounds.
    while (!work->done && !work->givenUp) {
        if (!box.isVisible())
            box.show();
        loop.exec();
    }
    work->box = nullptr;
    work->loop = nullptr;
    work->bound = nullptr;
    box.finish();
    if (!work->done) {
        // The thread and the relay stay for the create, which ends the moment
        // its call returns (it is cancelled); the program does not wait for it.
        ++leftRunning;
        MessageBox::show(parent,
                         QCoreApplication::translate(
                             "frmConfig",
                             "作成を止めようとしましたが、サーバーとの処理がシステムかライブラリーの応答を"
                             "待ったまま終わりません。\n"
                             "処理は応答があれば取り消され、データベースは作成しません。"
                             "このプログラムを終了すると、処理も終わります。"),
                         MessageBox::Icon::Warning);
        ScheduleDatabase::Result stopped;
        stopped.failure = ScheduleDatabase::Outcome::Cancelled;
        return stopped;
    }
    worker->wait();
    delete relay;
    return work->result;
}

} // namespace CreateDatabase
