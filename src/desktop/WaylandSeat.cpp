#include "desktop/WaylandSeat.h"

#include <QByteArray>
#include <cstring>
#include <wayland-client.h>

namespace WaylandSeat {

std::optional<bool> compositorHasSeat()
{
    // A connection handed over by its socket is Qt's to take: connecting
    // here would use it up.
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return std::nullopt;
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return std::nullopt;
    // The registry lists every global the compositor offers, seats among
    // them, before the round trip ends.
    bool seat = false;
    wl_registry *registry = wl_display_get_registry(display);
    static const wl_registry_listener listener = {
        [](void *data, wl_registry *, uint32_t, const char *interface, uint32_t) {
            if (std::strcmp(interface, wl_seat_interface.name) == 0)
                *static_cast<bool *>(data) = true;
        },
        [](void *, wl_registry *, uint32_t) {},
    };
    wl_registry_add_listener(registry, &listener, &seat);
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (!answered)
        return std::nullopt;
    return seat;
}

void chooseInputMethod()
{
    // An input method the user or the desktop asked for is theirs.
    const QByteArray asked = qgetenv("QT_IM_MODULE");
    if (!asked.isEmpty() && asked != "wayland")
        return;
    // Only where Qt will take the Wayland platform.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() ? !qEnvironmentVariableIsSet("WAYLAND_DISPLAY") : !platform.startsWith("wayland"))
        return;
    if (compositorHasSeat() == false)
        qputenv("QT_IM_MODULE", "compose");
}

} // namespace WaylandSeat
