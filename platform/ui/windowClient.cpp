#include "platform/ui/windowClient.h"

// Xlib's macros (None, Status, Bool) stay in this file.
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

namespace ui {

namespace {

bool isRootWindow(Display* display, Window window) {
    for (int screen = 0; screen < ScreenCount(display); ++screen)
        if (RootWindow(display, screen) == window) return true;
    return false;
}

// Client ids came with version 1.2 of the extension; an older server
// would answer the request with an error.
bool serverTellsClientIds(Display* display) {
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    return XResQueryExtension(display, &eventBase, &errorBase) && XResQueryVersion(display, &major, &minor) &&
           (major > 1 || (major == 1 && minor >= 2));
}

}  // namespace

WindowClient whoMadeWindow(Display* display, unsigned long window) {
    WindowClient made;
    if (isRootWindow(display, window)) {
        made.maker = WindowClient::Maker::server;
        return made;
    }
    if (!serverTellsClientIds(display)) return made;
    XResClientIdSpec asked{window, XRES_CLIENT_ID_XID_MASK | XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* ids = nullptr;
    if (XResQueryClientIds(display, 1, &asked, &count, &ids) != Success) return made;
    for (long i = 0; i < count; ++i) {
        switch (XResGetClientIdType(&ids[i])) {
            case XRES_CLIENT_ID_XID: {
                // The server's own resources carry the client base 0.
                const auto& [resource, length, value] = ids[i];
                made.maker = resource.client == 0 ? WindowClient::Maker::server : WindowClient::Maker::client;
                break;
            }
            case XRES_CLIENT_ID_PID:
                if (const pid_t pid = XResGetClientPid(&ids[i]); pid > 0) made.pid = pid;
                break;
            default:
                break;
        }
    }
    XResClientIdsDestroy(count, ids);
    // The server's own process is no client's.
    if (made.maker != WindowClient::Maker::client) made.pid = 0;
    return made;
}

}  // namespace ui
