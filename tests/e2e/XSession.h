#pragma once

// The end-to-end tests' view of the X server: a private Xvfb, and a client
// connection that looks at top-level windows the way a user (or a window
// manager) would. Xlib stays inside XSession.cpp; its macros clash with Qt's.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <memory>

/// An Xvfb of the test run's own, on a display number the server picks
/// itself, so that parallel runs and a desktop session never meet.
class VirtualDisplay
{
public:
    VirtualDisplay();
    ~VirtualDisplay();

    /// Starts the server program; false with the reason when it would not start.
    bool start(const QString &program, QString *error);
    /// ":<number>", for DISPLAY.
    QString name() const { return m_name; }

private:
    QProcess m_server;
    QString m_name;
};

/// One client connection to a display.
class XSession
{
public:
    using WindowId = unsigned long;
    static constexpr WindowId NoWindow = 0;
    static constexpr WindowId PointerRoot = 1;

    explicit XSession(const QString &display);
    ~XSession();
    bool isOpen() const;

    WindowId root() const;

    /// The mapped top-level windows, bottom of the stack first.
    QList<WindowId> topLevelWindows() const;
    /// Those of them whose title is title.
    QList<WindowId> windowsTitled(const QString &title) const;
    QString title(WindowId window) const;
    /// The process that owns the window, as it says itself (_NET_WM_PID); 0 when it does not.
    qint64 processOf(WindowId window) const;
    bool exists(WindowId window) const;
    /// The window's pixels as the server holds them, one 32-bit value each,
    /// row after row; empty when they cannot be read.
    QByteArray pixels(WindowId window) const;

    /// The window that has the keyboard focus (or NoWindow, PointerRoot).
    WindowId inputFocus() const;
    /// True when the focus is on window or inside it.
    bool focusIsIn(WindowId window) const;
    /// True when window lies above other in the stacking order.
    bool isAbove(WindowId window, WindowId other) const;

    /// Asks the window to close the way a window manager does when the user
    /// clicks the close box: WM_DELETE_WINDOW, if the window takes part in
    /// that protocol. False when it does not.
    bool clickCloseBox(WindowId window);

    /// A plain window of the test's own, mapped on top of the others.
    WindowId createWindow(int x, int y, int width, int height);
    void destroyWindow(WindowId window);

    /// From now on, remembers every top-level window that gets mapped.
    void watchMapping();
    /// The windows mapped since watchMapping() or the last call.
    QList<WindowId> takeMapped();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
