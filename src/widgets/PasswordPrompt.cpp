#include "widgets/PasswordPrompt.h"

#include "widgets/MessageBox.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QQueue>
#include <QThread>

namespace PasswordPrompt {

namespace {

struct SeamState {
    bool enabled = false;
    QQueue<std::optional<QString>> answers;
    QStringList shown;
};

SeamState &seam()
{
    static SeamState state;
    return state;
}

} // namespace

std::optional<QString> ask(QWidget *parent, const QString &text)
{
    // A box belongs to the window's thread; work that runs elsewhere asks
    // through it, and a test that forgets to is stopped here too.
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        qFatal("Password box asked off the window's thread: %s", qPrintable(text));
    SeamState &state = seam();
    if (state.enabled) {
        if (state.answers.isEmpty())
            qFatal("Unexpected password box: %s", qPrintable(text));
        state.shown.append(text);
        return state.answers.dequeue();
    }
    QInputDialog dialog(parent);
    dialog.setWindowTitle(MessageBox::programTitle());
    dialog.setLabelText(text);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextEchoMode(QLineEdit::Password);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    std::optional<QString> password;
    if (accepted)
        password = dialog.textValue();
    // The field lets go of what was typed; the answer is its one copy.
    dialog.setTextValue(QString());
    return password;
}

namespace Seam {

void enable()
{
    seam().enabled = true;
}

void queue(const std::optional<QString> &answer)
{
    seam().answers.enqueue(answer);
}

int pending()
{
    return int(seam().answers.size());
}

QStringList takeShown()
{
    QStringList shown;
    shown.swap(seam().shown);
    return shown;
}

void reset()
{
    seam().answers.clear();
    seam().shown.clear();
}

} // namespace Seam

} // namespace PasswordPrompt
