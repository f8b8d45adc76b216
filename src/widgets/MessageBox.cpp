#include "widgets/MessageBox.h"

#include <QMessageBox>
#include <QtGlobal>
#include <utility>

namespace MessageBox {

namespace {

QString &titleStore()
{
    // The window gives the title as it starts; until then boxes have none.
    static QString title;
    return title;
}

struct SeamState {
    bool enabled = false;
    int expected = 0;
    QList<bool> answers;
    QStringList shown;
    std::function<void()> whileShown;
};

SeamState &seam()
{
    static SeamState state;
    return state;
}

QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Information:
        break;
    }
    return QMessageBox::Information;
}

} // namespace

QString programTitle()
{
    return titleStore();
}

void setProgramTitle(const QString &title)
{
    titleStore() = title;
}

void show(QWidget *parent, const QString &text, Icon icon)
{
    SeamState &state = seam();
    if (state.enabled) {
        if (state.expected <= 0)
            qFatal("Unexpected message box: %s", qPrintable(text));
        --state.expected;
        state.shown.append(text);
        if (std::function<void()> action = std::exchange(state.whileShown, {}))
            action();
        return;
    }
    QMessageBox box(toQt(icon), programTitle(), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool ask(QWidget *parent, const QString &text, Icon icon)
{
    SeamState &state = seam();
    if (state.enabled) {
        if (state.answers.isEmpty())
            qFatal("Unexpected question: %s", qPrintable(text));
        state.shown.append(text);
        return state.answers.takeFirst();
    }
    QMessageBox box(toQt(icon), programTitle(), text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    // A slip of the Enter key must not replace anything.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

namespace Seam {

void enable()
{
    seam().enabled = true;
}

void expect(int count)
{
    seam().expected += count;
}

void answer(bool yes)
{
    seam().answers.append(yes);
}

int pending()
{
    return seam().expected + int(seam().answers.size());
}

QStringList takeShown()
{
    QStringList shown;
    shown.swap(seam().shown);
    return shown;
}

void reset()
{
    seam().expected = 0;
    seam().answers.clear();
    seam().shown.clear();
    seam().whileShown = {};
}

void whileShown(std::function<void()> action)
{
    seam().whileShown = std::move(action);
}

} // namespace Seam

} // namespace MessageBox
