// How the program tests find the menu or list a click or key popped up:
// among the windows that show after it, only a pop-up counts. A project
// just made shows its bars after the menu that made it has closed, and on a
// busy machine the next menu's click can come before them; a bar taken for
// that menu never closes when the menu does, and the test waits in vain.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "tests/support/programHarness.h"

namespace {

using testsupport::ProgramHarness;

// The windows of one case, shown in turn: a pop-up (override-redirect, as
// GTK's menus and lists are), a bar (a top-level window like any dialog) or
// a grab window (override-redirect but input-only, as GTK maps to hold the
// keyboard for a menu without a bar).
enum class Shown { popUp, bar, grab };

struct PopUpCase {
    const char* name;
    std::vector<Shown> before;  // shown before the pop-up was asked for
    std::vector<Shown> after;   // shown since, bottom to top
    int found;                  // the index in `after` to be found; -1 for none
};

const PopUpCase kCases[] = {
    {"aBarAloneIsNoPopUp", {}, {Shown::bar}, -1},
    {"thePopUpUnderABarShownAfterIt", {}, {Shown::popUp, Shown::bar}, 0},
    {"thePopUpOverABarShownBeforeIt", {}, {Shown::bar, Shown::popUp}, 1},
    {"aPopUpShownBeforeIsNotNew", {Shown::popUp}, {Shown::bar}, -1},
    {"thePopUpUnderAGrabWindow", {}, {Shown::popUp, Shown::grab}, 0},
};

class PopUpSearch : public ::testing::TestWithParam<PopUpCase> {};

// A window of the test's own on the harness's display, shown and known to
// the server before the harness looks.
Window showWindow(Display* display, Shown kind, int offset) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = kind != Shown::bar;
    const unsigned windowClass = kind == Shown::grab ? InputOnly : InputOutput;
    const Window window = XCreateWindow(display, DefaultRootWindow(display), 20 + offset * 30, 20, 200, 100, 0,
                                        kind == Shown::grab ? 0 : CopyFromParent, windowClass, CopyFromParent,
                                        CWOverrideRedirect, &attributes);
    XMapRaised(display, window);
    XSync(display, False);
    return window;
}

TEST_P(PopUpSearch, OnlyAPopUpShownSinceCounts) {
    const PopUpCase& c = GetParam();
    ProgramHarness program(std::string("popUpSearch-") + c.name);
    ASSERT_TRUE(program.display().ready());
    Display* display = XOpenDisplay(program.display().name().c_str());
    ASSERT_NE(display, nullptr);
    int offset = 0;
    for (const Shown kind : c.before) showWindow(display, kind, offset++);
    const std::vector<unsigned long> before = program.display().shownPopUps();
    std::vector<unsigned long> after;
    for (const Shown kind : c.after) after.push_back(showWindow(display, kind, offset++));

    // Every window has shown already: one look tells.
    const unsigned long found = program.waitForNewPopUp(before, 0);
    EXPECT_EQ(found, c.found < 0 ? 0ul : after[size_t(c.found)]);
    XCloseDisplay(display);
}

INSTANTIATE_TEST_SUITE_P(Windows, PopUpSearch, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PopUpCase>& info) { return info.param.name; });

}  // namespace
