// Who made a window of the X display, as the server itself tells through
// its X-Resource extension: a client (with its process id where the server
// knows it: a client on this machine's socket), the server (the root
// windows are its own), or nobody the server names (a window gone, or a
// server without the extension). A later start asks it of the window that
// owns the editor's claim, so that it names only what it knows.
#pragma once

#include <sys/types.h>

typedef struct _XDisplay Display;

namespace ui {

struct WindowClient {
    enum class Maker {
        client,   // a client of the display made it
        server,   // the server's own window: a root window
        unnamed,  // the server names no client for it
    };
    Maker maker = Maker::unnamed;
    // The maker's process as the server tells it; 0 when it does not.
    pid_t pid = 0;
};

// Asks the server about `window` (several round trips; no error reaches
// Xlib's handler).
WindowClient whoMadeWindow(Display* display, unsigned long window);

}  // namespace ui
