#include "widgets/MessageBox.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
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

// Qt wraps a message wider than half the screen at that width, wherever
// its line breaker finds room, and between any two kana or kanji it does:
// a word then ends on the next line (「くださ／い。」). The texts break their
// lines where the sentences do; a box as wide as its widest line, up to
// what the screen allows, keeps those lines whole.
void keepLinesWhole(QMessageBox &box)
{
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return;
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString &line : box.text().split(u'\n'))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    // What Qt grants a message box at most, less the icon and the margins.
    const QScreen *screen = box.screen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    const int limit = (screenWidth <= 1024 ? screenWidth : qMin(screenWidth - 480, 1000)) - 120;
    label->setMinimumWidth(qMin(widest + 2, limit));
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
    keepLinesWhole(box);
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
    keepLinesWhole(box);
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
