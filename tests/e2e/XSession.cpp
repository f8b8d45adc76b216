#include "XSession.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// ------------------------------------------------------------ VirtualDisplay

VirtualDisplay::VirtualDisplay() = default;

// A polite end comes first, so the server can remove its lock and socket; one that has not gone
// after five seconds is killed.
VirtualDisplay::~VirtualDisplay()
{
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
}

bool VirtualDisplay::start(const QString &program, QString *error)
{
    // -displayfd: the server takes the first free display number and writes
    // it to our end of the pipe once it accepts clients, which avoids both
    // guessing a number and racing another server for it.
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.start(program, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                             QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp")});
    if (!m_server.waitForStarted(10000)) {
        *error = QStringLiteral("Xvfb did not start: ") + m_server.errorString();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    // Waits for a whole line, so a number that arrives in pieces is not read half. Each wait lasts
    // up to a second and the loop up to about twenty; a server that has died ends it early.
    while (!m_server.canReadLine() && clock.elapsed() < 20000) {
        if (!m_server.waitForReadyRead(1000) && m_server.state() == QProcess::NotRunning)
            break;
    }
    const QByteArray number = m_server.readLine().trimmed();
    bool ok = false;
    number.toInt(&ok);
    // A timeout or a dead server leaves the line empty, which fails the conversion just as other
    // text would. A line of "99" gives the name ":99".
    if (!ok) {
        *error = QStringLiteral("Xvfb gave no display number: ") +
                 QString::fromLocal8Bit(m_server.readAllStandardError());
        return false;
    }
    m_name = QLatin1Char(':') + QString::fromLatin1(number);
    return true;
}

// ------------------------------------------------------------------ XSession

namespace {

// Windows come and go while we look at them; a request about one that has
// just gone must not end the test program, which is what Xlib's default
// handler does.
int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

} // namespace

// Holds the Xlib types and the atoms, which are looked up once per connection.
struct XSession::Private {
    Display *display = nullptr;
    Window root = 0;
    Atom netWmName = 0;
    Atom utf8String = 0;
    Atom netWmPid = 0;
    Atom wmProtocols = 0;
    Atom wmDeleteWindow = 0;
    bool watching = false;
    QList<WindowId> mapped;

    void collectEvents()
    {
        // The round trip brings in every event the server has produced so far, so that the loop
        // below can empty the queue without blocking.
        XSync(display, False);
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (watching && event.type == MapNotify && event.xmap.event == root)
                mapped.append(event.xmap.window);
        }
    }
};

XSession::XSession(const QString &display) : d(std::make_unique<Private>())
{
    // The handler counts for the whole process, not for this connection alone, and stays in place
    // afterwards. Failed requests then show in the return values of the calls.
    XSetErrorHandler(ignoreErrors);
    d->display = XOpenDisplay(display.toLatin1().constData());
    if (!d->display)
        return;
    d->root = DefaultRootWindow(d->display);
    d->netWmName = XInternAtom(d->display, "_NET_WM_NAME", False);
    d->utf8String = XInternAtom(d->display, "UTF8_STRING", False);
    d->netWmPid = XInternAtom(d->display, "_NET_WM_PID", False);
    d->wmProtocols = XInternAtom(d->display, "WM_PROTOCOLS", False);
    d->wmDeleteWindow = XInternAtom(d->display, "WM_DELETE_WINDOW", False);
}

XSession::~XSession()
{
    if (d->display)
        XCloseDisplay(d->display);
}

bool XSession::isOpen() const
{
    return d->display != nullptr;
}

XSession::WindowId XSession::root() const
{
    return d->root;
}

// Lists direct children of the root, bottom first, leaving out those not viewable.
QList<XSession::WindowId> XSession::topLevelWindows() const
{
    QList<WindowId> result;
    Window rootReturn = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d->display, d->root, &rootReturn, &parent, &children, &count))
        return result;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        // A window destroyed since the tree was read gives zero here and is skipped.
        if (XGetWindowAttributes(d->display, children[i], &attributes) && attributes.map_state == IsViewable)
            result.append(children[i]);
    }
    if (children)
        XFree(children);
    return result;
}

QList<XSession::WindowId> XSession::windowsTitled(const QString &wanted) const
{
    QList<WindowId> result;
    for (WindowId window : topLevelWindows()) {
        if (title(window) == wanted)
            result.append(window);
    }
    return result;
}

// Prefers the UTF-8 title and falls back to the older WM_NAME, read as Latin-1. The length counts
// units of four bytes, so at most 4096 bytes of the title are read.
QString XSession::title(WindowId window) const
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    QString result;
    if (XGetWindowProperty(d->display, window, d->netWmName, 0, 1024, False, d->utf8String, &type, &format,
                           &items, &after, &data) == Success &&
        data && type == d->utf8String && format == 8) {
        result = QString::fromUtf8(reinterpret_cast<const char *>(data), int(items));
    } else {
        char *name = nullptr;
        if (XFetchName(d->display, window, &name) && name) {
            result = QString::fromLatin1(name);
            XFree(name);
        }
    }
    if (data)
        XFree(data);
    return result;
}

qint64 XSession::processOf(WindowId window) const
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    qint64 pid = 0;
    if (XGetWindowProperty(d->display, window, d->netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                           &after, &data) == Success &&
        data && items == 1 && format == 32) {
        // Xlib hands over 32-bit properties as an array of long, even where a long has 64 bits.
        // Without the property the result stays 0.
        pid = qint64(*reinterpret_cast<unsigned long *>(data));
    }
    if (data)
        XFree(data);
    return pid;
}

// True for an unmapped window too; it need only exist.
bool XSession::exists(WindowId window) const
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(d->display, window, &attributes) != 0;
}

QByteArray XSession::pixels(WindowId window) const
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(d->display, window, &attributes) || attributes.map_state != IsViewable)
        return QByteArray();
    XImage *image = XGetImage(d->display, window, 0, 0, unsigned(attributes.width),
                              unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return QByteArray();
    QByteArray bytes;
    bytes.reserve(attributes.width * attributes.height * 4);
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x) {
            const quint32 value = quint32(XGetPixel(image, x, y));
            bytes.append(reinterpret_cast<const char *>(&value), sizeof value);
        }
    XDestroyImage(image);
    return bytes;
}

XSession::WindowId XSession::inputFocus() const
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d->display, &focus, &revert);
    return focus;
}

// The focus often sits on a child of the window asked about, so the parents are tried in turn.
// None and PointerRoot are no real windows and end the climb, as does the root, which therefore
// never counts as a match.
bool XSession::focusIsIn(WindowId window) const
{
    WindowId current = inputFocus();
    while (current != NoWindow && current != PointerRoot && current != d->root) {
        if (current == window)
            return true;
        Window rootReturn = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d->display, current, &rootReturn, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        current = parent;
    }
    return false;
}

bool XSession::isAbove(WindowId window, WindowId other) const
{
    // XQueryTree lists the root's children bottom first.
    const QList<WindowId> stack = topLevelWindows();
    // A window that is gone or not viewable has index -1 and makes the answer false. In a stack of
    // A, B, C, C is above A because 2 > 0.
    const qsizetype a = stack.indexOf(window);
    const qsizetype b = stack.indexOf(other);
    return a >= 0 && b >= 0 && a > b;
}

// Sends the message a window manager sends for its close box. False means the window does not list
// WM_DELETE_WINDOW and nothing was sent; true means only that the message went out, as the program
// may close later or not at all.
bool XSession::clickCloseBox(WindowId window)
{
    Atom *protocols = nullptr;
    int count = 0;
    bool takesPart = false;
    if (XGetWMProtocols(d->display, window, &protocols, &count)) {
        for (int i = 0; i < count; ++i)
            takesPart = takesPart || protocols[i] == d->wmDeleteWindow;
        XFree(protocols);
    }
    if (!takesPart)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = d->wmProtocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(d->wmDeleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d->display, window, False, NoEventMask, &event);
    XSync(d->display, False);
    return true;
}

XSession::WindowId XSession::createWindow(int x, int y, int width, int height)
{
    const Window window =
        XCreateSimpleWindow(d->display, d->root, x, y, unsigned(width), unsigned(height), 0, 0, 0xffffff);
    XStoreName(d->display, window, "cover");
    XMapRaised(d->display, window);
    XSync(d->display, False);
    return window;
}

void XSession::destroyWindow(WindowId window)
{
    XDestroyWindow(d->display, window);
    XSync(d->display, False);
}

void XSession::watchMapping()
{
    XSelectInput(d->display, d->root, SubstructureNotifyMask);
    // Events already waiting are dropped before the watch begins; the list is cleared as well, for
    // a second call finds watching already on.
    d->collectEvents();
    d->watching = true;
    d->mapped.clear();
}

// Hands over the windows mapped since the last call and forgets them; one mapped twice in that
// time is listed twice.
QList<XSession::WindowId> XSession::takeMapped()
{
    d->collectEvents();
    QList<WindowId> result = d->mapped;
    d->mapped.clear();
    return result;
}
