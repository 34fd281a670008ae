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

// What a window manager hears of the _NET_ACTIVE_WINDOW requests sent to
// the root window while the object lives.
class ActivationRequests {
public:
    ActivationRequests() : display_(XOpenDisplay(nullptr)) {
        if (!display_) return;
        type_ = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XSync(display_, False);
    }
    ~ActivationRequests() {
        if (display_) XCloseDisplay(display_);
    }
    ActivationRequests(const ActivationRequests&) = delete;
    ActivationRequests& operator=(const ActivationRequests&) = delete;

    struct Request {
        unsigned long window = 0;
        long source = 0, time = 0;
    };
    // The requests that came so far.
    const std::vector<Request>& heard() {
        while (display_ && XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == ClientMessage && event.xclient.message_type == type_)
                heard_.push_back({event.xclient.window, event.xclient.data.l[0], event.xclient.data.l[1]});
        }
        return heard_;
    }

private:
    Display* display_;
    Atom type_ = 0;
    std::vector<Request> heard_;
};

// The X window of the viewable top-level window titled `title`, or 0.
unsigned long windowTitled(const std::string& title) {
    for (const test::TopWindow& window : test::topWindowsInStackOrder())
        if (window.viewable && window.title == title) return window.id;
    return 0;
}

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
                // Whatever else the request sets going comes, too.
                ASSERT_TRUE(test::pumpUntilSettled());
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
    test::destroyAndWait(main);
}

// Before the mend the window manager heard of the editor only through the
// toolkit's raise, at the time of the user's last input in the editor,
// which its focus rules take for a window stealing the focus from the
// program the user now works in. Now the window the user was in (the modal
// dialog open, else the main window) is asked to be made active, by an
// application, at the later start's time.
TEST(FrontWindows, TheWindowTheUserWasInIsAskedToBeActiveAtTheLaterStartsTime) {
    ASSERT_TRUE(test::startWx());
    const ui::ModalDialogs modals;
    auto* main = new wxFrame(nullptr, wxID_ANY, "active main", wxPoint(20, 20), wxSize(600, 400));
    main->Show();
    wxTheApp->SetTopWindow(main);
    ActivationRequests requests;
    ASSERT_TRUE(test::pumpEventsUntil([] { return windowTitled("active main") != 0; }));

    unsigned long dialogWindow = 0;
    {
        wxDialog options(main, wxID_ANY, "active options", wxPoint(80, 80), wxSize(300, 200));
        test::runModal(options, [&] {
            test::pumpEventsUntil([&] { return (dialogWindow = windowTitled("active options")) != 0; });
            modals.bringForward(4242);
            test::pumpEventsUntil([&] { return !requests.heard().empty(); });
            options.EndModal(wxID_OK);
        });
    }
    modals.bringForward(777);
    test::pumpEventsUntil([&] { return requests.heard().size() >= 2; });

    const std::vector<ActivationRequests::Request>& heard = requests.heard();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].window, dialogWindow);
    EXPECT_EQ(heard[0].source, 1);
    EXPECT_EQ(heard[0].time, 4242);
    EXPECT_EQ(heard[1].window, windowTitled("active main"));
    EXPECT_EQ(heard[1].source, 1);
    EXPECT_EQ(heard[1].time, 777);
    test::destroyAndWait(main);
}

}  // namespace
