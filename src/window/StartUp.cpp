#include "desktop/HandOff.h"
#include "desktop/JapaneseFont.h"
#include "desktop/SingleInstance.h"
#include "desktop/WindowActivation.h"
#include "widgets/MessageBox.h"
#include "window/Controls.h"
#include "window/Texts.h"
#include "window/frmConfig.h"

#include <QGuiApplication>
#include <QMoveEvent>
#include <QScreen>
#include <cstdio>
#include <utility>

frmConfig::LoadOutcome frmConfig::Load()
{
    // 1. Hand-off to a copy that already runs. The program asks before it
    // builds the window (see setSingleInstance()); a window started on its
    // own asks here.
    if (!m_instance)
        setSingleInstance(std::make_unique<SingleInstance>(saveFolder()));
    if (const std::optional<LoadOutcome> handedOff = HandOffToRunningCopy())
        return *handedOff;
    // Nothing keeps a second window from opening: the user is to know.
    const SingleInstance::GuardError unguarded = m_instance->guardError();
    if (unguarded.failure != SingleInstance::GuardFailure::None)
        MessageBox::show(this, Texts::guardFailure(unguarded), MessageBox::Icon::Warning);

    // Without a face that holds Japanese every caption is drawn as boxes,
    // and so is this message's Japanese: its English and the package's name
    // can be read in any font. The same goes to the error output, for a
    // start from a terminal and the session's log.
    if (JapaneseFont::installedFamilies().isEmpty()) {
        const QString message = Texts::noJapaneseFont();
        std::fputs(qPrintable(QStringLiteral("dravolin-config: ") + message + QLatin1Char('\n')), stderr);
        MessageBox::show(this, message, MessageBox::Icon::Warning);
    }

    // 2. Centre the window.
    CentreWindow();

    // 3 to 5. The settings. A later start that hands off meanwhile (while a
    // message about env.ini is open) is held until the window is shown.
    const bool opened = LoadSettings() != EnvFileRead::Failed;
    // What the user changes from here on is the history, and what start-up
    // shows is what a reset to the values read goes back to.
    m_settings.keepAsRead();

    // 6, 7. Show, then focus: a hidden window cannot take the focus. A file
    // that is there but would not open leaves the window as created.
    show();
    if (opened)
        Check1[EnvSettings::OnlyMyData]->setFocus(Qt::OtherFocusReason);
    m_startedUp = true;
    if (std::exchange(m_forwardPending, false))
        BringForward(std::exchange(m_forwardToken, QByteArray()));
    return LoadOutcome::Shown;
}

frmConfig::EnvFileRead frmConfig::LoadSettings()
{
    // The sample rows come first, so that the option effects set off while
    // reading env.ini act on them.
    FillSampleRows();

    // Settings from env.ini, then onto the preview. Without env.ini too: the
    // preview is there to show the settings, and the model's values are not
    // the colours the preview is made with.
    const EnvFileRead read = ReadEnvFile();
    if (read == EnvFileRead::Failed)
        return read;
    ApplySettingsToPreview();

    // The row count is always automatic; a file that said otherwise has
    // enabled the row-count box, and this change disables it again.
    m_settings.setFlag(EnvSettings::AutoCount, EnvSettings::Ticked);
    return read;
}

void frmConfig::setSingleInstance(std::unique_ptr<SingleInstance> instance)
{
    m_instance = std::move(instance);
    // Before anything can run the event loop: no hand-off goes unheard.
    connect(m_instance.get(), &SingleInstance::activationRequested, this, &frmConfig::BringForward);
}

std::optional<frmConfig::LoadOutcome> frmConfig::HandOffToRunningCopy()
{
    // From the hand-off on nothing of this copy bears the program's caption:
    // what looks for the window by its caption (a window switcher, a script)
    // finds the running copy only.
    const HandOff::Decision decision =
        HandOff::toRunningCopy(*m_instance, [this] { setWindowTitle(QStringLiteral("dummy")); });
    switch (decision.outcome) {
    case HandOff::Outcome::FirstCopy:
        return std::nullopt;
    case HandOff::Outcome::TookItsPlace:
        // It starts up as the first copy does, under its own caption.
        setWindowTitle(designCaption());
        return std::nullopt;
    case HandOff::Outcome::Failed:
        ShowHandOffFailure(*decision.error, this);
        End();
        return LoadOutcome::Ended;
    case HandOff::Outcome::HandedOff:
        break;
    }
    End();
    return LoadOutcome::HandedOff;
}

void frmConfig::ShowHandOffFailure(const SingleInstance::HandOffError &error, QWidget *parent)
{
    // This copy's window gave up the caption the running copy is known by,
    // but its message is the program's like every other: under its title.
    MessageBox::setProgramTitle(Texts::programTitle());
    MessageBox::show(parent, Texts::handOffFailure(error), MessageBox::Icon::Critical);
}

void frmConfig::ShowUnreadableFolder(const QString &shown)
{
    MessageBox::setProgramTitle(Texts::programTitle());
    MessageBox::show(nullptr,
                     tr("このプログラムのフォルダー「%1」の名前に UTF-8 として読めないバイトがあるため、"
                        "そこにある設定ファイル env.ini を読むことも、そこに保存することもできません。\n"
                        "フォルダーの名前を UTF-8 の名前に変えるか、「--folder フォルダー」で設定の"
                        "フォルダーを指定して起動し直してください。\n\n"
                        "何も読み込まず、何も保存せずに終了します。")
                         .arg(shown),
                     MessageBox::Icon::Critical);
}

void frmConfig::CentreWindow()
{
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Half the screen less half the window, top first, then left; the frame
    // the window system adds is part of the window.
    const QRect area = screen->geometry();
    const QSize outer = frameGeometry().size();
    const double top = area.height() / 2.0 - outer.height() / 2.0;
    const double left = area.width() / 2.0 - outer.width() / 2.0;
    move(area.left() + qRound(left), area.top() + qRound(top));
}

void frmConfig::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Before the window is shown its frame is unknown, so start-up centres
    // the client area alone and the frame's title bar pushes the whole
    // window down. The window manager says how wide its frame is once it
    // has framed the window, and moves the window for it: the frame is
    // centred then, once.
    if (m_frameCentred || !isVisible() || frameGeometry().size() == size())
        return;
    m_frameCentred = true;
    CentreWindow();
}

void frmConfig::BringForward(const QByteArray &activationToken)
{
    // Not over a message of start-up, and not the window half loaded.
    if (!m_startedUp) {
        m_forwardPending = true;
        if (!activationToken.isEmpty())
            m_forwardToken = activationToken;
        return;
    }
    // What the system menu's Restore does, then the window comes to the front.
    if (isMinimized())
        showNormal();
    else if (!isVisible())
        show();
    raise();
    // A Wayland compositor lets the window come forward with the later
    // start's token only; elsewhere the window system takes the request.
    if (!WindowActivation::activate(windowHandle(), activationToken))
        activateWindow();
}
