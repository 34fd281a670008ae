// A message box fits its text and the screen, on screens of 1024x768 and
// 1600x1000 under a window manager that frames it: the "did not start"
// notice, the process's first window, shows its text whole, and a settings
// error made of words of 70 to 80 letters stands within the screen with its
// OK button. Each case is a test of its own, so each box is the first window
// of its process, on a screen of its own.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/sizer.h>

#include <cstdlib>
#include <string>

#include "platform/ui/messageBox.h"
#include "platform/ui/messageDialog.h"
#include "tests/support/tempFolder.h"
#include "tests/support/ui/wxTestApp.h"
#include "tests/support/virtualDisplay.h"

namespace {

// What a box showed, once shown and settled under the window manager.
struct ShownBox {
    wxRect frame;     // the box with its frame, on the screen
    wxSize client;    // its client area
    wxSize needed;    // what its text and buttons need
    wxRect okButton;  // on the screen
};

ShownBox showAndAnswer(const std::string& text, const std::string& title) {
    ShownBox shown;
    wxTheApp->CallAfter([&shown] {
        ui::MessageDialog* box = test::waitForWindowOnScreen<ui::MessageDialog>();
        if (!box) return;
        // The window manager frames the box after it is mapped: once the
        // box has a client area of its own and a frame round it, what the
        // toolkit does with them is done when nothing is left to do.
        test::pumpEventsUntil([&] {
            const wxSize client = box->GetClientSize();
            return client.x > 10 && client.y > 10 && box->GetSize() != client;
        });
        test::pumpUntilSettled();
        shown.frame = box->GetScreenRect();
        shown.client = box->GetClientSize();
        shown.needed = box->GetSizer()->GetMinSize();
        auto* ok = wxDynamicCast(box->FindWindow(wxID_OK), wxButton);
        if (!ok) return box->EndModal(wxID_CANCEL);
        shown.okButton = ok->GetScreenRect();
        box->EndModal(wxID_OK);
    });
    ui::showError(text, title);
    return shown;
}

enum class Box { didNotStart, longWords };

struct Case {
    int width, height;
    Box box;
};

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
           (info.param.box == Box::didNotStart ? "DidNotStart" : "LongWords");
}

class MessageBoxFits : public ::testing::TestWithParam<Case> {};

// Before the mend the first box of a process was sized before its frame was
// known and came out 25 px short of its text, its advice cut off; and the
// toolkit left each word wider than the box unwrapped with the rest of its
// line, so words of 70 to 80 letters made a box 2,855 px wide, its OK button
// off the screen.
TEST_P(MessageBoxFits, TheBoxShowsItsTextWholeWithinTheScreen) {
    const Case c = GetParam();
    testsupport::VirtualDisplay screen(c.width, c.height);
    ASSERT_TRUE(screen.ready());
    testsupport::TempFolder home;
    ASSERT_TRUE(screen.startWindowManager(home.path())) << "openbox did not come up";
    setenv("DISPLAY", screen.name().c_str(), 1);
    ASSERT_TRUE(test::startWx());

    std::string text, title;
    if (c.box == Box::didNotStart) {
        title = "TolvaneBuilder";
        text = "TolvaneBuilder did not start: its claim on this display is held by process 4242 of user nobody, "
               "which was asked to come to the front and did not answer within 2 seconds. If that is an editor "
               "that is stopped or does not respond, end it; if it is no editor, end that client or ask its user "
               "to. Then start TolvaneBuilder again.";
    } else {
        title = "Settings";
        text = "The settings file\n/root/Documents/TolvaneSim/Settings/tolvaneBuilderSettings.sim\ncould not be "
               "read: tolvaneBuilderSettings.sim:1: '=' expected near";
        for (const int letters : {70, 72, 75, 80, 71, 78, 70, 76})
            text += " " + std::string(static_cast<size_t>(letters), static_cast<char>('a' + letters % 26));
        text += "\n\nThe default settings apply.";
    }
    const ShownBox shown = showAndAnswer(text, title);
    ASSERT_FALSE(shown.frame.IsEmpty()) << "no box was shown";
    const wxRect area = wxDisplay(0u).GetClientArea();
    const auto describe = [](const wxRect& r) {
        return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
               std::to_string(r.height);
    };
    EXPECT_TRUE(area.Contains(shown.frame)) << "box " << describe(shown.frame) << " on " << describe(area);
    EXPECT_TRUE(area.Contains(shown.okButton)) << "OK " << describe(shown.okButton);
    EXPECT_GE(shown.client.x, shown.needed.x);
    EXPECT_GE(shown.client.y, shown.needed.y) << "the text is cut off";
}

INSTANTIATE_TEST_SUITE_P(Screens, MessageBoxFits,
                         ::testing::Values(Case{1024, 768, Box::didNotStart}, Case{1024, 768, Box::longWords},
                                           Case{1600, 1000, Box::didNotStart}, Case{1600, 1000, Box::longWords}),
                         caseName);

}  // namespace
