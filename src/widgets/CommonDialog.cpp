#include "widgets/CommonDialog.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QQueue>
#include <QScreen>
#include <QTimer>

namespace {

struct SeamState {
    bool enabled = false;
    QQueue<CommonDialog::Answer> answers;
    QList<CommonDialog::Shown> shown;
};

SeamState &seam()
{
    static SeamState state;
    return state;
}

// In tests: the next queued answer, or a loud stop when nobody expected a dialog.
CommonDialog::Answer takeSeamAnswer(const CommonDialog::Shown &shown)
{
    SeamState &state = seam();
    if (state.answers.isEmpty())
        qFatal("Unexpected dialog (action %d): %s", int(shown.action), qPrintable(shown.title));
    state.shown.append(shown);
    return state.answers.dequeue();
}

// A dialog whose colour the window shows as it moves must not hide the
// window: it opens beside it where the screen has room.
void placeBesideOwner(QDialog &dialog, QWidget *parent)
{
    QWidget *owner = parent ? parent->window() : nullptr;
    if (!owner || !owner->isVisible() || !owner->screen())
        return;
    dialog.adjustSize();
    // The frame the window manager will put round the dialog is not known
    // before it is shown: take the owner's as its measure.
    const QSize frame = owner->frameGeometry().size() - owner->geometry().size();
    dialog.move(CommonDialog::besideOwner(owner->frameGeometry(), dialog.size() + frame,
                                          owner->screen()->availableGeometry(), 8));
}

} // namespace

CommonDialog::CommonDialog(QWidget *parent) : m_parent(parent) {}

void CommonDialog::setAction(qint16 action, const ColourFollower &follow)
{
    switch (action) {
    case ShowColor:
        showColour(follow);
        break;
    case ShowOpen:
    case ShowSave:
        showFile(Action(action));
        break;
    default:
        break; // the other dialogs of the family are not used by this program
    }
}

void CommonDialog::showColour(const ColourFollower &follow)
{
    // DialogTitle belongs to the file dialogs: the colour dialog keeps its
    // own title, whatever file dialog was shown before it.
    QColorDialog dialog(m_parent);
    Shown shown;
    shown.action = ShowColor;
    // A system colour cannot open the dialog as such; it opens at what it shows.
    shown.initialColour = OleColor::toQColor(Color);
    shown.title = dialog.windowTitle();

    Answer answer;
    if (seam().enabled)
        answer = takeSeamAnswer(shown);
    if (!seam().enabled || answer.whileOpen) {
        dialog.setCurrentColor(shown.initialColour);
        // Connected after the dialog took its first colour: only the user's
        // moves are news to the follower.
        if (follow) {
            QObject::connect(&dialog, &QColorDialog::currentColorChanged, &dialog,
                             [&follow](const QColor &colour) { follow(OleColor::fromQColor(colour)); });
            placeBesideOwner(dialog, m_parent);
        }
        if (answer.whileOpen)
            QTimer::singleShot(0, &dialog, [&dialog, &answer] { answer.whileOpen(dialog); });
        answer.accepted = dialog.exec() == QDialog::Accepted;
        answer.colour = dialog.selectedColor();
    }
    if (answer.accepted && answer.colour.isValid())
        Color = OleColor::fromQColor(answer.colour);
}

void CommonDialog::showFile(Action action)
{
    const bool open = action == ShowOpen;
    Shown shown;
    shown.action = action;
    shown.title = DialogTitle;
    shown.nameFilters = qtNameFilters(Filter);
    // Index 0 and 1 both mean the first filter.
    const int index = qMax(0, int(FilterIndex) - 1);
    if (index < shown.nameFilters.size())
        shown.selectedFilter = shown.nameFilters.at(index);
    shown.defaultSuffix = DefaultExt.startsWith(u'.') ? DefaultExt.mid(1) : DefaultExt;
    // Not the process's working folder, which means nothing to the user.
    shown.folder = startFolder(FileName);
    shown.fileName = QFileInfo(FileName).fileName();

    Answer answer;
    if (seam().enabled) {
        answer = takeSeamAnswer(shown);
    } else {
        QFileDialog dialog(m_parent, DialogTitle);
        dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        // The name may be that of an existing file: creating it is refused later, with its own message.
        if (!open)
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setNameFilters(shown.nameFilters);
        if (!shown.selectedFilter.isEmpty())
            dialog.selectNameFilter(shown.selectedFilter);
        dialog.setDefaultSuffix(shown.defaultSuffix);
        dialog.setDirectory(shown.folder);
        if (!shown.fileName.isEmpty())
            dialog.selectFile(shown.fileName);
        answer.accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
        if (answer.accepted)
            answer.fileName = dialog.selectedFiles().constFirst();
    }
    if (answer.accepted && !answer.fileName.isEmpty())
        FileName = withDefaultExtension(answer.fileName, DefaultExt);
}

QStringList CommonDialog::qtNameFilters(const QString &filter)
{
    QStringList result;
    const QStringList parts = filter.split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        QString patterns = parts.at(i + 1).trimmed();
        patterns.replace(u';', u' ');
        // Qt reads the patterns from the last parentheses, so a description
        // that already lists them would be read as its own pattern list.
        const QString listed = QStringLiteral("(%1)").arg(patterns);
        const QString plain = description.endsWith(listed)
                                  ? description.left(description.size() - listed.size()).trimmed()
                                  : description;
        QStringList qtPatterns = patterns.split(u' ', Qt::SkipEmptyParts);
        for (QString &pattern : qtPatterns)
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        result.append(QStringLiteral("%1 (%2)").arg(plain, qtPatterns.join(u' ')));
    }
    return result;
}

QString CommonDialog::startFolder(const QString &fileName)
{
    const QFileInfo file(fileName);
    if (!fileName.isEmpty() && file.isAbsolute() && file.absoluteDir().exists())
        return file.absolutePath();
    return QDir::homePath();
}

QPoint CommonDialog::besideOwner(const QRect &owner, const QSize &dialog, const QRect &screen, int gap)
{
    // Level with the owner's top (or left edge), moved up (or left) as far
    // as the screen needs.
    const int top = qMax(screen.top(), qMin(owner.top(), screen.bottom() + 1 - dialog.height()));
    const int left = qMax(screen.left(), qMin(owner.left(), screen.right() + 1 - dialog.width()));
    const QPoint candidates[] = {
        {owner.right() + 1 + gap, top},
        {owner.left() - gap - dialog.width(), top},
        {left, owner.bottom() + 1 + gap},
        {left, owner.top() - gap - dialog.height()},
    };
    for (const QPoint &at : candidates)
        if (screen.contains(QRect(at, dialog)))
            return at;
    return {qMax(screen.left(), screen.right() + 1 - dialog.width()), top};
}

QString CommonDialog::withDefaultExtension(const QString &path, const QString &defaultExt)
{
    if (defaultExt.isEmpty() || path.isEmpty())
        return path;
    const QString name = QFileInfo(path).fileName();
    if (name.contains(u'.'))
        return path;
    return path + (defaultExt.startsWith(u'.') ? defaultExt : u'.' + defaultExt);
}

void CommonDialog::Seam::enable()
{
    seam().enabled = true;
}

void CommonDialog::Seam::queue(const Answer &answer)
{
    seam().answers.enqueue(answer);
}

int CommonDialog::Seam::pending()
{
    return int(seam().answers.size());
}

QList<CommonDialog::Shown> CommonDialog::Seam::takeShown()
{
    QList<Shown> shown;
    shown.swap(seam().shown);
    return shown;
}

void CommonDialog::Seam::reset()
{
    seam().answers.clear();
    seam().shown.clear();
}
