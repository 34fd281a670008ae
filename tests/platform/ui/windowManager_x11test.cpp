// Telling a window manager from a bare X server by the window a manager
// names on the root as the desktop standards ask, and by nothing less: a
// manager that died leaves the root naming a window gone.
#include <gtest/gtest.h>
#include <wx/utils.h>

#include "platform/ui/windowManager.h"
#include "tests/support/ui/wxTestApp.h"

// After wx: Xlib's macros would clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

enum class Names { nothing, itself, theRoot };

struct Announcement {
    const char* what;
    bool rootNamesIt;   // the root's check property names the window
    Names windowNames;  // what the window's own check property names
    bool destroyed;     // the window is gone (its manager died)
    bool managerRuns;
};

constexpr Announcement kAnnouncements[] = {
    {"a bare server", false, Names::nothing, false, false},
    {"a manager naming itself", true, Names::itself, false, true},
    {"a window naming nothing", true, Names::nothing, false, false},
    {"a window naming another", true, Names::theRoot, false, false},
    {"a manager that died", true, Names::itself, true, false},
};

void name(Display* display, Window on, Atom check, Window named) {
    XChangeProperty(display, on, check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&named), 1);
}

TEST(WindowManager, OnlyAWindowTheRootNamesAndThatNamesItselfAnnouncesOne) {
    ASSERT_TRUE(test::startWx());
    auto* display = static_cast<Display*>(wxGetDisplayInfo().dpy);
    ASSERT_NE(display, nullptr);
    const Window root = DefaultRootWindow(display);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    for (const Announcement& announcement : kAnnouncements) {
        SCOPED_TRACE(announcement.what);
        const Window window = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
        if (announcement.windowNames != Names::nothing)
            name(display, window, check, announcement.windowNames == Names::itself ? window : root);
        if (announcement.rootNamesIt) name(display, root, check, window);
        if (announcement.destroyed) XDestroyWindow(display, window);
        XSync(display, False);

        EXPECT_EQ(ui::aWindowManagerRuns(), announcement.managerRuns);

        XDeleteProperty(display, root, check);
        if (!announcement.destroyed) XDestroyWindow(display, window);
        XSync(display, False);
    }
}

}  // namespace

// Who holds the keyboard, as the server says: nobody on a fresh server
// (the keys follow the pointer), nobody once the window that held it went
// (the focus falls back to the root), and a window once it was given it.
TEST(WindowManager, NoWindowHoldsTheKeyboardUntilOneIsGivenIt) {
    ASSERT_TRUE(test::startWx());
    auto* display = static_cast<Display*>(wxGetDisplayInfo().dpy);
    ASSERT_NE(display, nullptr);
    const Window root = DefaultRootWindow(display);
    const Window window = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(display, window);
    const struct {
        const char* what;
        Window focus;
        bool noneHolds;
    } cases[] = {
        {"the pointer", PointerRoot, true},
        {"nobody", None, true},
        {"the root", root, true},
        {"a window", window, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Mapped in the requests before, the window is viewable and may take it.
        XSetInputFocus(display, c.focus, RevertToParent, CurrentTime);
        XSync(display, False);
        EXPECT_EQ(ui::noWindowHoldsTheKeyboard(), c.noneHolds);
    }
    XDestroyWindow(display, window);
    XSync(display, False);
    EXPECT_TRUE(ui::noWindowHoldsTheKeyboard()) << "the focus went with its window";
}
