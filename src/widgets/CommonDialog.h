#pragma once

#include "desktop/OleColor.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QColorDialog;
class QWidget;

/// The colour dialog and the save-file dialog behind one object whose members
/// keep their values from one use to the next, so that a cancelled dialog
/// leaves Color and FileName as they were.
///
/// Tests turn on the seam: a dialog then does not open, it takes the next
/// queued answer and records what it would have shown; a dialog with no
/// answer queued stops the test run loudly.
class CommonDialog
{
public:
    enum Action : int { ShowOpen = 1, ShowSave = 2, ShowColor = 3 };

    explicit CommonDialog(QWidget *parent = nullptr);

    OleColor::Value Color = 0;
    QString DefaultExt;
    QString DialogTitle;
    QString Filter;
    qint16 FilterIndex = 0;
    QString FileName;

    /// Told each colour the user moves to while the colour dialog is open,
    /// before OK or cancel, so that what it colours can show it at once.
    using ColourFollower = std::function<void(OleColor::Value colour)>;

    /// Shows the dialog for the action (1 open-file, 2 save-file, 3 colour) and returns
    /// when it closes. On OK the chosen value replaces Color or FileName; on
    /// cancel both keep what they held. follow, for the colour dialog, hears
    /// every colour chosen on the way; it is not told the colour restored
    /// by a cancel, which the caller has in Color.
    void setAction(qint16 action, const ColourFollower &follow = {});

    /// Filter in the "Description|pattern|Description|pattern" form as Qt
    /// name filters ("Description (pattern)"). "*.*" stands for every file,
    /// names without a dot included, as it does in this form of filter.
    static QStringList qtNameFilters(const QString &filter);

    /// The folder the save-file dialog opens in for a FileName: the folder
    /// of that path when it is a full path to a folder that exists, else the
    /// user's home folder.
    static QString startFolder(const QString &fileName);

    /// Where a dialog that a window follows opens, so that it leaves the
    /// window in sight: beside it on the right, else on the left, else
    /// below, else above, the first that fits on the screen; where none
    /// does, against the screen's right edge, over the window's right part
    /// (the preview that follows is its left part). All in screen pixels,
    /// the frames included; gap is left between the two.
    static QPoint besideOwner(const QRect &owner, const QSize &dialog, const QRect &screen, int gap);

    /// FileName with DefaultExt added when its last component has no extension.
    static QString withDefaultExtension(const QString &path, const QString &defaultExt);

    struct Answer {
        bool accepted = false;
        QColor colour;    ///< for the colour dialog
        QString fileName; ///< for the save-file dialog, as the user typed or chose it
        /// For the colour dialog: when set, the real dialog opens after all,
        /// and this runs once it is shown, to move its colour and close it
        /// as a user would (OK, cancel, Escape); accepted and colour are
        /// then the dialog's own.
        std::function<void(QColorDialog &dialog)> whileOpen;
    };

    struct Shown {
        qint16 action = 0;
        QColor initialColour;
        QString title;
        QStringList nameFilters;
        QString selectedFilter;
        QString defaultSuffix;
        QString folder;   ///< where the save-file dialog opens
        QString fileName; ///< the name it proposes there
    };

    /// The test seam.
    struct Seam {
        static void enable();
        static void queue(const Answer &answer);
        static int pending();
        static QList<Shown> takeShown();
        static void reset();
    };

private:
    QWidget *m_parent;
    void showColour(const ColourFollower &follow);
    void showFile(Action action);
};
