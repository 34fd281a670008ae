// Bringing the program to the front as a later start asks, on a display with
// no window manager (a bare X session): what lies above what afterwards, as
// the X server stacks the windows.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/frame.h>

#include "platform/ui/frontWindows.h"
#include "tests/support/ui/topWindows.h"
#include "tests/support/ui/wxTestApp.h"

// Last: its macros (None, Bool, Status) would clash with the names above.
#include <X11/Xlib.h>

namespace {

// Another program's window, mapped over everything, until the object goes.
class OtherProgramsWindow {
public:
    explicit OtherProgramsWindow(const char* title) : display_(XOpenDisplay(nullptr)) {
        if (!display_) return;
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1000, 800, 0, 0, 0);
        XStoreName(display_, window_, title);
        XMapRaised(display_, window_);
        XSync(display_, False);
    }
    ~OtherProgramsWindow() {
        if (!display_) return;
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }
    OtherProgramsWindow(const OtherProgramsWindow&) = delete;
    OtherProgramsWindow& operator=(const OtherProgramsWindow&) = delete;

private:
    Display* display_;
    Window window_ = 0;
};

// The titles of the viewable windows among `titles`, the bottom of the stack first.
std::vector<std::string> stackOf(const std::vector<std::string>& titles) {
    std::vector<std::string> stack;
    for (const test::TopWindow& window : test::topWindowsInStackOrder())
        for (const std::string& title : titles)
            if (window.viewable && window.title == title) stack.push_back(title);
    return stack;
}

// Before the mend a later start's request raised the main window alone: over
// an open modal dialog (the options, the file browser), which then lay hidden
// behind it holding the program's loop, so the editor looked frozen until
// Escape. Another program's window covers the editor here, as when the user
// starts the editor again from a terminal.
TEST(FrontWindows, TheModalDialogTheUserIsInComesForwardAboveTheMainWindowAndItsOwnWindows) {
    ASSERT_TRUE(test::startWx());
    const ui::ModalDialogs modals;
    auto* main = new wxFrame(nullptr, wxID_ANY, "front main", wxPoint(20, 20), wxSize(600, 400));
    main->Show();
    wxTheApp->SetTopWindow(main);
    auto* tool = new wxFrame(main, wxID_ANY, "front tool", wxPoint(40, 40), wxSize(120, 200));
    tool->Show();
    const std::vector<std::string> titles{"front main", "front tool", "front options", "front question", "other"};

    std::vector<std::string> stacked;
    std::vector<std::string> open;
    {
        wxDialog options(main, wxID_ANY, "front options", wxPoint(80, 80), wxSize(300, 200));
        test::runModal(options, [&] {
            wxDialog question(&options, wxID_ANY, "front question", wxPoint(120, 120), wxSize(200, 100));
            test::runModal(question, [&] {
                for (const wxDialog* dialog : modals.open()) open.push_back(dialog->GetTitle().ToStdString());
                const OtherProgramsWindow other("other");
                test::pumpEventsUntil([&] { return stackOf(titles).back() == "other"; });
                modals.bringForward(0);
                test::pumpEventsUntil([&] { return stackOf(titles).back() != "other"; });
                // Whatever else would come, too.
                test::pumpEventsUntil([] { return false; }, 300);
                stacked = stackOf(titles);
                question.EndModal(wxID_OK);
            });
            options.EndModal(wxID_OK);
        });
    }

    EXPECT_EQ(open, (std::vector<std::string>{"front options", "front question"}));
    EXPECT_EQ(stacked,
              (std::vector<std::string>{"other", "front main", "front tool", "front options", "front question"}));
    EXPECT_TRUE(modals.open().empty());
    main->Destroy();
    test::pumpEventsUntil([] { return false; }, 50);
}

}  // namespace
