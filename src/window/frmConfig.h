#pragma once

#include "colours/ColourVision.h"
#include "colours/Scheme.h"
#include "desktop/OleColor.h"
#include "desktop/SingleInstance.h"
#include "files/GuardedFile.h"
#include "settings/EnvFile.h"
#include "settings/EnvSettings.h"
#include "settings/SettingsModel.h"
#include "widgets/CommonDialog.h"
#include "window/CreateDatabase.h"
#include "window/EditMenus.h"

#include <QFont>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

class FlexGrid;
class Frame;
class MonthCalendar;
class OptionBox;
class PreviewLabel;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class Swatch;

/// The settings editor's one window: the preview of the main window on the
/// left, the settings panel on the right. It is the view of the settings
/// model it holds (settings()), the one store of every value: each control
/// shows its slot and writes what the user does to the model, and the
/// preview and the option effects follow the model's changes, whoever made
/// them. The settings file reads into the model and a save writes from it.
///
/// The member functions are spread over files by one rule: every handler of
/// a control's event (the _Click, _Change and _MouseUp members, and the Qt
/// events that lead to them) is in Handlers.cpp; the operations the handlers
/// call are each in the file named for what they work on:
///   frmConfig.cpp     construction, painting, ending the program
///   SettingsView.cpp  the controls as the model's view: the model's changes
///                     shown and their effects run, the user's edits sent to it
///   Layout.cpp        the control tables and building the controls from them
///   StartUp.cpp       the load procedure and the hand-off to a running copy
///   Handlers.cpp      every event handler, and their wiring to the controls
///   Preview.cpp       the sample rows and what each setting does to the preview
///   Pointer.cpp       the pointer marker and the hints on the preview
///   Menus.cpp         the right-click menus, copy and paste, undo and redo
///   SettingsFile.cpp  reading env.ini at start
///   DatabaseFile.cpp  choosing the schedule database's file
/// The save and the create are operations of their own, which the handlers
/// hand the settings: SaveSettings.cpp, and CreateDatabase.cpp with
/// ServerCreate.cpp (on a server, while the window keeps answering).
/// The controls themselves are in Controls.cpp, the icon in AppIcon.cpp, and
/// sentences that are not any one operation's in Texts.cpp.
class frmConfig : public QWidget
{
    Q_OBJECT

public:
    /// The window in its design state; programFolder holds env.ini.
    explicit frmConfig(const QString &programFolder, QWidget *parent = nullptr);
    ~frmConfig() override;

    /// The caption the window is created with. A second copy finds the
    /// running one by the settings folder (SingleInstance), not by this.
    static QString designCaption();
    /// The font of the window's own controls.
    static QFont interfaceFont();

    QString programFolder() const { return m_programFolder; }
    /// Where a save writes env.ini, made when missing: the program folder
    /// unless another was set (an installed program saves the user's own).
    /// shared: the folder is the administrator's, read by every user, and
    /// made readable to all when a save makes it. homeUnknown: the user has
    /// no folder of their own, since the home folder is not known; a save
    /// that fails says so.
    void setSaveFolder(const QString &folder, bool shared = false, bool homeUnknown = false)
    {
        m_saveFolder = folder;
        m_saveFolderShared = shared;
        m_homeUnknown = homeUnknown;
    }
    QString saveFolder() const { return m_saveFolder.isEmpty() ? m_programFolder : m_saveFolder; }

    // ---- start-up (StartUp.cpp)
    enum class LoadOutcome {
        Shown,     ///< the window is shown and waits for the user
        HandedOff, ///< another copy runs and was brought forward; this one ends
        Ended,     ///< this copy ended during start-up (after a message)
    };
    /// The load procedure, run once before the window is first shown.
    LoadOutcome Load();
    /// The guard Load() asks whether another copy runs; one made for the
    /// save folder when none was given. The program gives the one it asked
    /// before the window was built, so that a second start builds none.
    void setSingleInstance(std::unique_ptr<SingleInstance> instance);
    /// A second start's one message, when the running copy could not be
    /// brought forward; the application object must exist.
    static void ShowHandOffFailure(const SingleInstance::HandOffError &error, QWidget *parent = nullptr);
    /// The one message of a start whose program folder has a name that is
    /// not UTF-8 (shown: the name with its bad bytes as \xHH): nothing is
    /// read from it or saved there. The application object must exist.
    static void ShowUnreadableFolder(const QString &shown);
    /// What reading env.ini came to.
    enum class EnvFileRead {
        Absent, ///< there is none: the settings keep their defaults
        Read,   ///< read, with a message about any line that was not taken
        Failed, ///< there but not readable, after its message: the window stays as created
    };
    /// Start-up's settings steps: the sample rows, env.ini, the preview and
    /// the automatic row count.
    EnvFileRead LoadSettings();

    // ---- the preview (Preview.cpp)
    void FillSampleRows();
    void ApplySettingsToPreview();
    void ApplyColourSlot(qint16 slot, OleColor::Value colour);
    void ApplyFlagSlot(qint16 slot, qint16 value);
    void MarkSampleRow(qint16 row);

    // ---- the event handlers (Handlers.cpp)
    void Label5_Click(int index);
    void Check1_Change(int index);
    void Label2_Click(int index);
    void Spd_Click();
    void Spd_MouseUp(int button, int shift, int x, int y);
    void Calender_Click();
    void Form_Click();
    void Command1_Click(int index);
    /// The swatch's menu, opened at a point of the screen.
    void Label5_Menu(int index, const QPoint &at);

    // ---- the pointer marker (Pointer.cpp)
    /// The parts of the preview a click points the marker from.
    enum class PreviewPart { Window, Title, Detail, Calendar, TodayRow, OwnRow, OtherRow };
    /// Moves the marker next to the swatch that governs the part.
    void PointAt(PreviewPart part);
    /// What a screen reader's press on a part does: the marker moves as for
    /// a click, and the focus goes to the swatch it points at.
    void PointAndFocus(PreviewPart part);
    /// Moves the marker's top-left corner to the point (window twips).
    void PointMarker(int left, int top);
    /// What lies at a point of the window (logical pixels): whether it is
    /// part of the preview, and the swatches that govern it there, as the
    /// marker points at them (the calendar's three in their group's order;
    /// none for the grid's heading and empty rows).
    struct PreviewHit {
        bool onPreview = false;
        QList<int> swatches;
    };
    PreviewHit previewHitAt(const QPoint &pos) const;

    // ---- the right-click menus and the history's keys (Menus.cpp)
    /// A swatch's menu: EditMenus' swatch items for its slot.
    void BuildSwatchMenu(QMenu &menu, int slot);
    /// The preview's menu for the swatches that govern the part clicked:
    /// one swatch's items as they stand, several swatches' as a submenu
    /// each, the history's alone where no swatch governs; then the items
    /// for the whole window. Further items go after these.
    void BuildPreviewMenu(QMenu &menu, const QList<int> &swatches);
    /// Runs a menu's command as the user's change, for a slot (-1 for none).
    void RunEditCommand(EditMenus::Command command, int slot);
    /// Undo or redo from the keys: in a text box the box's own, elsewhere the window's.
    void StepHistory(EditMenus::Command command);
    /// Ctrl+V on a swatch: the clipboard's colour, or why not beside the swatch.
    void PasteColour(int slot);

    // ---- contrast, colour vision and schemes (ColourTools.cpp)
    /// The preview menu's colour items: コントラストを確認…, 色の見え方, 配色.
    void AddColourItems(QMenu &menu);
    /// Draws the mock-up as a person with the deficiency sees it (None: as
    /// it is), saying so over it while it is on. Nothing of the settings
    /// changes; every start begins with None.
    void SetColourVision(ColourVision::Deficiency deficiency);
    ColourVision::Deficiency colourVision() const { return m_colourVision; }
    /// A colour as the mock-up draws it now: itself, or as the deficiency
    /// being shown sees it (a system colour resolved first).
    OleColor::Value previewColour(OleColor::Value colour) const;
    /// Puts the scheme's colours and options into the settings as one step
    /// of the history; false when it changes nothing.
    bool LoadScheme(const Scheme &scheme);
    /// Loads the scheme file chosen in the open dialog; a file that is no
    /// scheme changes nothing and says which line and why.
    void LoadSchemeFile(const QString &path);
    /// Writes the settings' scheme to the file, saying so when it cannot.
    bool WriteSchemeFile(const QString &path);
    /// The window that lists every pair with its ratio, made on first use.
    QWidget *ContrastWindow();

    /// Whether a create on a server that could not be stopped still waits
    /// (CreateDatabase::serverWorkLeftRunning()).
    static bool serverWorkLeftRunning() { return CreateDatabase::serverWorkLeftRunning(); }

    /// True once the program has been asked to end (save done, cancel, close box).
    bool hasEnded() const { return m_ended; }

    // ---- the settings this window is the view of (SettingsView.cpp)
    /// Every value the window shows and a save writes. A change made here,
    /// by the program or as the user's edit, shows at once in its control,
    /// and on the preview once start-up has applied it.
    SettingsModel &settings() { return m_settings; }
    const SettingsModel &settings() const { return m_settings; }
    /// Makes what the user is typing in a text box one step of the history
    /// now, as leaving the box would: before an undo from elsewhere, say.
    void CommitTyping();

    /// The grid row that shows the carried values: the last one.
    int carriedRow() const;

    /// The window background (colour slot 0 shows here).
    OleColor::Value backColour() const { return m_backColour; }
    void setBackColour(OleColor::Value colour);

    // ---- the controls, named and indexed as everywhere else; holes are null
    std::array<Swatch *, EnvSettings::ColourSlotCount> Label5{};
    std::array<OptionBox *, EnvSettings::FlagSlotCount> Check1{};
    std::array<QLineEdit *, EnvSettings::TextSlotCount> Text1{};
    std::array<QPushButton *, 4> Command1{}; ///< by Layout::ButtonIndex
    std::array<PreviewLabel *, 3> Label2{};  ///< by Layout::PreviewLabelIndex
    std::array<QLabel *, 17> Label1{};
    std::array<Frame *, 11> Frame1{}; ///< 0..4 and 6..10; there is no 5
    QFrame *Frame2 = nullptr;
    QFrame *Line1 = nullptr;
    QFrame *Line2 = nullptr;
    FlexGrid *Spd = nullptr;
    MonthCalendar *Calender = nullptr;
    CommonDialog CDL;

signals:
    /// The program is to end now (after a save, on cancel, on the close box, after a hand-off).
    void ended();

protected:
    // the hints on the preview (Pointer.cpp)
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // the window's background (frmConfig.cpp)
    void paintEvent(QPaintEvent *event) override;
    // centred anew once the window manager has framed the window (StartUp.cpp)
    void moveEvent(QMoveEvent *event) override;
    // a click on the background, the close box (Handlers.cpp)
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // a right-click on the preview (Handlers.cpp)
    void contextMenuEvent(QContextMenuEvent *event) override;
    // a new desktop palette: the system colours judged anew (ColourTools.cpp)
    void changeEvent(QEvent *event) override;

private:
    void buildControls();   // Layout.cpp
    void connectHandlers(); // Handlers.cpp
    void connectSettings(); // SettingsView.cpp

    // the model's changes, shown (SettingsView.cpp)
    void ShowColour(int slot, OleColor::Value colour);
    void ShowFlag(int slot, qint16 value);
    void ShowText(int slot, const QString &text);
    void ShowCarriedValue(int column, const QString &value);
    // the user's changes in the controls, to the model (SettingsView.cpp)
    void OptionBoxChanged(int slot, qint16 value);
    void TextBoxChanged(int slot, const QString &text);
    /// The failing pairs each swatch takes part in, in its tooltip and
    /// description (ColourTools.cpp).
    void ShowContrastWarnings();
    /// Every colour of the mock-up applied again, as previewColour() gives it.
    void RedrawPreviewColours();
    /// Tooltips and the pointing hand on the preview elements that move the marker (Pointer.cpp).
    void DescribePointerTargets();
    /// What a menu item runs: RunEditCommand (Menus.cpp).
    EditMenus::Runner editRunner();
    /// The hint on a part of the preview: which swatch a click points at (Pointer.cpp).
    QString pointerHint(PreviewPart part) const;
    void End(); // frmConfig.cpp

    // start-up steps (StartUp.cpp)
    /// Nothing when no other copy runs, or when the running copy ended
    /// meanwhile and this copy took its place: start-up goes on.
    std::optional<LoadOutcome> HandOffToRunningCopy();
    void CentreWindow();
    /// A later start handed off to this copy: restore and activate the
    /// window, once start-up is done, with the compositor's token the later
    /// start sent.
    void BringForward(const QByteArray &activationToken = QByteArray());

    // the settings file (SettingsFile.cpp)
    /// Reads env.ini into the model, with the messages about it.
    EnvFileRead ReadEnvFile();

    // the schedule database's file (DatabaseFile.cpp)
    void BrowseDatabaseFile();

    QString m_programFolder;
    QString m_saveFolder;
    bool m_saveFolderShared = false;
    bool m_homeUnknown = false;
    /// The one store of the settings; the controls are built showing it.
    SettingsModel m_settings;
    /// While start-up reads env.ini, a colour goes to its swatch only: the
    /// preview takes every colour once the file is read.
    bool m_readingEnvFile = false;
    /// What each text box held when the user began typing in it, until the
    /// typing is committed as one step of the history.
    std::array<std::optional<SettingsModel::Value>, EnvSettings::TextSlotCount> m_typedFrom;
    OleColor::Value m_backColour = 0;
    /// env.ini in the save folder as start-up left it, and whether start-up
    /// found it there but could not read it.
    GuardedFile::Stamp m_envStamp;
    bool m_envUnread = false;
    bool m_ended = false;
    bool m_startedUp = false;      ///< the load procedure has shown the window
    bool m_frameCentred = false;   ///< centred with the window manager's frame
    bool m_forwardPending = false; ///< a hand-off came while it had not
    QByteArray m_forwardToken;     ///< the activation token of that hand-off
    bool m_iconPending = false;    ///< the first frame has asked for the icon
    std::unique_ptr<SingleInstance> m_instance;
    /// The deficiency the mock-up is drawn for, and the line that says so.
    ColourVision::Deficiency m_colourVision = ColourVision::Deficiency::None;
    QLabel *m_visionLine = nullptr;
    /// The calendar's further background as start-up gave it (slot 0 then).
    OleColor::Value m_calendarDayBack = 0;
    QWidget *m_contrastWindow = nullptr;
};
