#include "XKeys.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

struct Connection {
    explicit Connection(const QString &name) : display(XOpenDisplay(name.toLocal8Bit().constData())) {}
    ~Connection()
    {
        if (display)
            XCloseDisplay(display);
    }
    Display *display;
};

} // namespace

bool typeKeys(const QString &display, const QStringList &keys)
{
    Connection x(display);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!x.display || !XTestQueryExtension(x.display, &event, &error, &major, &minor))
        return false;
    const KeyCode shift = XKeysymToKeycode(x.display, XK_Shift_L);
    for (const QString &key : keys) {
        // "Shift+name": the key is pressed with Shift held, as the server's
        // keymap has the symbol on the key's second level.
        const bool shifted = key.startsWith(QLatin1String("Shift+"));
        const QString name = shifted ? key.mid(6) : key;
        const KeySym symbol = XStringToKeysym(name.toLatin1().constData());
        const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(x.display, symbol);
        if (code == 0 || (shifted && shift == 0))
            return false;
        if (shifted)
            XTestFakeKeyEvent(x.display, shift, True, CurrentTime);
        XTestFakeKeyEvent(x.display, code, True, CurrentTime);
        XTestFakeKeyEvent(x.display, code, False, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent(x.display, shift, False, CurrentTime);
        XSync(x.display, False);
    }
    return true;
}

QImage grabWindow(const QString &display, unsigned long window, const QRect &part)
{
    Connection x(display);
    if (!x.display)
        return QImage();
    // The part must lie inside a viewable window: otherwise the server answers BadMatch, and
    // Xlib's default handler ends the process.
    XImage *image = XGetImage(x.display, Window(window), part.x(), part.y(), unsigned(part.width()),
                              unsigned(part.height()), AllPlanes, ZPixmap);
    if (!image)
        return QImage();
    QImage copy(part.size(), QImage::Format_RGB32);
    // Image coordinates start at 0 whatever the part's corner; the top byte is filled, so
    // 0x00123456 becomes 0xFF123456.
    for (int y = 0; y < part.height(); ++y)
        for (int x0 = 0; x0 < part.width(); ++x0)
            copy.setPixel(x0, y, QRgb(XGetPixel(image, x0, y)) | 0xFF000000u);
    XDestroyImage(image);
    return copy;
}

bool focusWindow(const QString &display, unsigned long window)
{
    Connection x(display);
    if (!x.display)
        return false;
    XSetInputFocus(x.display, Window(window), RevertToPointerRoot, CurrentTime);
    XSync(x.display, False);
    return true;
}
