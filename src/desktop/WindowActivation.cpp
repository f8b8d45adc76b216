/*
 * Obtains a Wayland activation token, from the environment or else from the compositor, and spends
 * a given token to bring a window's surface forward. Both paths build a short-lived helper that
 * binds the activation global on an event queue of its own and releases everything when its scope
 * ends. Without a display, global, surface or timely answer the result is an empty token or false,
 * not an error.
 */
#include "desktop/WindowActivation.h"

#include "xdg-activation-v1-client-protocol.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QWindow>
#include <cstring>
#include <poll.h>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

namespace {

// The compositor's activation global, bound on a queue of our own so that
// its events never mix with those Qt's connection dispatches.
struct Activation {
    wl_display *display = nullptr;
    wl_event_queue *queue = nullptr;
    wl_display *wrapper = nullptr;
    wl_registry *registry = nullptr;
    xdg_activation_v1 *global = nullptr;

    explicit Activation(wl_display *on) : display(on)
    {
        queue = wl_display_create_queue(display);
        wrapper = static_cast<wl_display *>(wl_proxy_create_wrapper(display));
        // Objects made through a proxy inherit its queue, so this must precede the registry
        // request; otherwise the registry's events would land on the display's default queue.
        wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(wrapper), queue);
        registry = wl_display_get_registry(wrapper);
        static const wl_registry_listener listener = {
            [](void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t) {
                auto *self = static_cast<Activation *>(data);
                if (!self->global && std::strcmp(interface, xdg_activation_v1_interface.name) == 0)
                    self->global = static_cast<xdg_activation_v1 *>(
                        wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
            },
            [](void *, wl_registry *, uint32_t) {},
        };
        wl_registry_add_listener(registry, &listener, this);
        // The registry announces its globals during this round trip, so once the constructor
        // returns, a null global means the compositor offers no activation.
        wl_display_roundtrip_queue(display, queue);
    }
    // Proxies go before the queue they are attached to. The flush pushes out requests still
    // buffered, since nothing afterwards is sure to write them. The display itself stays open, as
    // its owner may still use it.
    ~Activation()
    {
        if (global)
            xdg_activation_v1_destroy(global);
        wl_registry_destroy(registry);
        wl_proxy_wrapper_destroy(wrapper);
        wl_display_flush(display);
        wl_event_queue_destroy(queue);
    }
    Activation(const Activation &) = delete;
    Activation &operator=(const Activation &) = delete;
};

QByteArray newToken(wl_display *display, int limitMs)
{
    Activation activation(display);
    if (!activation.global)
        return QByteArray();
    QByteArray token;
    xdg_activation_token_v1 *request = xdg_activation_v1_get_activation_token(activation.global);
    static const xdg_activation_token_v1_listener listener = {
        [](void *data, xdg_activation_token_v1 *, const char *given) {
            *static_cast<QByteArray *>(data) = QByteArray(given);
        },
    };
    xdg_activation_token_v1_add_listener(request, &listener, &token);
    xdg_activation_token_v1_set_app_id(request, "org.dravolin.Config");
    xdg_activation_token_v1_commit(request);
    // The answer comes when the compositor likes; the start waits for it
    // against one deadline, and goes on without a token after that.
    const QDeadlineTimer deadline(limitMs);
    while (token.isEmpty() && !deadline.hasExpired()) {
        // Preparing a read fails while the queue holds undispatched events, so these are handled
        // first; polling past them could wait for an answer that has already arrived.
        while (wl_display_prepare_read_queue(display, activation.queue) != 0)
            wl_display_dispatch_queue_pending(display, activation.queue);
        wl_display_flush(display);
        pollfd ready = {wl_display_get_fd(display), POLLIN, 0};
        // Each prepared read must end in a read or a cancel, or other threads reading this display
        // would block. Events for other queues may wake the poll too; with a limit of 500 ms and
        // such a wake after 200, the next poll waits about 300.
        if (::poll(&ready, 1, int(deadline.remainingTime())) > 0) {
            wl_display_read_events(display);
            wl_display_dispatch_queue_pending(display, activation.queue);
        } else {
            wl_display_cancel_read(display);
        }
    }
    xdg_activation_token_v1_destroy(request);
    return token;
}

} // namespace

QByteArray WindowActivation::takeToken(int limitMs)
{
    const QByteArray launched = qgetenv("XDG_ACTIVATION_TOKEN");
    // Removed once read, so that neither a second call nor a child process picks up the same token
    // again.
    qunsetenv("XDG_ACTIVATION_TOKEN");
    if (!launched.isEmpty())
        return launched;
    // A connection of our own: the hand-off may come before the program
    // has one through Qt, and a token is not tied to any window.
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return QByteArray();
    const QByteArray token = newToken(display, limitMs);
    wl_display_disconnect(display);
    return token;
}

bool WindowActivation::activate(QWindow *window, const QByteArray &token)
{
    if (!window || token.isEmpty() || QGuiApplication::platformName() != QLatin1String("wayland"))
        return false;
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    auto *display = static_cast<wl_display *>(native->nativeResourceForIntegration("wl_display"));
    auto *surface = static_cast<wl_surface *>(native->nativeResourceForWindow("surface", window));
    if (!display || !surface)
        return false;
    Activation activation(display);
    if (!activation.global)
        return false;
    // This only buffers the request; the helper's destructor flushes it. True therefore means that
    // the compositor was asked, not that it raised the window.
    xdg_activation_v1_activate(activation.global, token.constData(), surface);
    return true;
}
