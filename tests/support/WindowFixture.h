#pragma once

// A program folder of its own for each test, with an env.ini of the test's
// choosing, and the window built against it with the dialog and message
// box seams on.

#include "support/Files.h"
#include "widgets/CommonDialog.h"
#include "widgets/MessageBox.h"
#include "widgets/PasswordPrompt.h"
#include "window/frmConfig.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class WindowFixture
{
public:
    WindowFixture()
    {
        MessageBox::Seam::enable();
        MessageBox::Seam::reset();
        CommonDialog::Seam::enable();
        CommonDialog::Seam::reset();
        PasswordPrompt::Seam::enable();
        PasswordPrompt::Seam::reset();
    }

    ~WindowFixture()
    {
        window.reset();
        MessageBox::Seam::reset();
        CommonDialog::Seam::reset();
        PasswordPrompt::Seam::reset();
    }

    QString folder() const { return dir.path(); }
    QString envPath() const { return dir.path() + QStringLiteral("/env.ini"); }

    /// Writes env.ini byte for byte.
    void writeEnv(const QByteArray &bytes) const { Files::write(envPath(), bytes); }

    QByteArray readEnv() const { return Files::bytes(envPath()); }

    /// The window in its design state, not yet loaded.
    frmConfig &create()
    {
        window = std::make_unique<frmConfig>(dir.path());
        return *window;
    }

    /// The window after its load procedure.
    frmConfig &load()
    {
        create();
        outcome = window->Load();
        return *window;
    }

    QTemporaryDir dir;
    std::unique_ptr<frmConfig> window;
    frmConfig::LoadOutcome outcome = frmConfig::LoadOutcome::Ended;
};
