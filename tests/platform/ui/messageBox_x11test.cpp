// A message box as the user sees it, on a screen of 1280x1024: whatever its
// text (a settings path thousands of characters long), the box and its OK
// button lie within the screen, centred over the main window when one is
// shown and over the screen when none is (a box at exit, its window closed).
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/scrolbar.h>
#include <wx/stattext.h>

#include <string>

#include "platform/ui/messageBox.h"
#include "platform/ui/messageDialog.h"
#include "tests/support/ui/screenshot.h"
#include "tests/support/ui/wxTestApp.h"

namespace {

struct ShownBox {
    wxRect box;
    wxRect okButton;
};

// Shows an error box with `text` over `parent` and answers it with OK once
// it is on the screen; where the box and its OK button were.
ShownBox showAndAnswer(const std::string& text, wxWindow* parent = nullptr) {
    ShownBox shown;
    wxTheApp->CallAfter([&shown] {
        ui::MessageDialog* box = test::waitForWindowOnScreen<ui::MessageDialog>();
        if (!box) return;
        shown.box = box->GetScreenRect();
        auto* ok = wxDynamicCast(box->FindWindow(wxID_OK), wxButton);
        if (!ok) return box->EndModal(wxID_CANCEL);
        shown.okButton = ok->GetScreenRect();
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        click.SetEventObject(ok);
        ok->GetEventHandler()->ProcessEvent(click);
    });
    ui::showError(text, "Save settings", parent);
    return shown;
}

wxRect screenArea() { return wxDisplay(0u).GetClientArea(); }

int centreX(const wxRect& r) { return r.x + r.width / 2; }
int centreY(const wxRect& r) { return r.y + r.height / 2; }

// Before the mend the native box grew with its text: a long settings path
// made it taller than the screen, its OK button out of sight, and with no
// window to stand over it stood at the screen's top-left.
TEST(MessageBoxOnScreen, AHugeTextStaysWithinTheScreenCentredWhenNoWindowIsShown) {
    ASSERT_TRUE(test::startWx());
    const std::string path = "/home/user/" + std::string(4000, 'd') + "/tolvaneBuilderSettings.sim";
    const ShownBox shown = showAndAnswer("The settings could not be saved to\n" + path + "\nFile name too long");
    ASSERT_FALSE(shown.box.IsEmpty()) << "no box was shown";
    const wxRect area = screenArea();
    EXPECT_TRUE(area.Contains(shown.box)) << "box " << shown.box.x << "," << shown.box.y << " "
                                          << shown.box.width << "x" << shown.box.height;
    EXPECT_TRUE(area.Contains(shown.okButton));
    EXPECT_NEAR(centreX(shown.box), centreX(area), 2);
    EXPECT_NEAR(centreY(shown.box), centreY(area), 2);
}

TEST(MessageBoxOnScreen, ABoxStandsCentredOverTheShownMainWindow) {
    ASSERT_TRUE(test::startWx());
    auto* main = new wxFrame(nullptr, wxID_ANY, "main window", wxPoint(620, 500), wxSize(560, 420));
    main->Show();
    ASSERT_TRUE(test::pumpEventsUntil([&] { return main->IsShownOnScreen(); }));
    const wxRect window = main->GetScreenRect();
    const ShownBox shown = showAndAnswer("The project could not be saved.", main);
    ASSERT_FALSE(shown.box.IsEmpty()) << "no box was shown";
    EXPECT_NEAR(centreX(shown.box), centreX(window), 2);
    EXPECT_NEAR(centreY(shown.box), centreY(window), 2);

    // Closed (hidden), it is no window to stand over: the box goes on the screen.
    main->Hide();
    const ShownBox afterClose = showAndAnswer("The settings could not be saved.");
    EXPECT_NEAR(centreX(afterClose.box), centreX(screenArea()), 2);
    EXPECT_NEAR(centreY(afterClose.box), centreY(screenArea()), 2);
    test::destroyAndWait(main);
}

// A text taller than the room the screen leaves scrolls inside the box. Its
// scroll bar shows from the start, beside the text, its thumb as long as the
// part in view; the wheel over the text and the bar both move the text.
// Before, the toolkit's overlay bar showed only under the pointer: nothing
// said the rest of the message lay further down.
TEST(MessageBoxOnScreen, ATextThatScrollsShowsItsScrollBar) {
    ASSERT_TRUE(test::startWx());
    std::string text;
    for (int line = 1; line <= 200; ++line) text += "Line " + std::to_string(line) + " of the reason\n";
    struct Seen {
        bool bar = false, shown = false, besideText = false;
        int thumb = 0, range = 0, textTop = 0, afterWheel = 0, afterBar = 0;
    } seen;
    wxTheApp->CallAfter([&seen] {
        ui::MessageDialog* box = test::waitForWindowOnScreen<ui::MessageDialog>();
        if (!box) return;
        auto* bar = wxDynamicCast(box->FindWindow(ui::MessageDialog::idTextScrollBar), wxScrollBar);
        wxStaticText* label = nullptr;
        for (wxWindow* child : box->GetChildren())
            for (wxWindow* inner : child->GetChildren())
                if (auto* found = wxDynamicCast(inner, wxStaticText)) label = found;
        if (bar && label) {
            seen.bar = true;
            test::pumpEventsUntil([bar] { return bar->IsShownOnScreen(); });
            seen.shown = bar->IsShownOnScreen() && bar->GetSize().x > 0;
            const wxRect view = label->GetParent()->GetScreenRect();
            const wxRect strip = bar->GetScreenRect();
            seen.besideText = strip.x >= view.GetRight() && strip.y <= view.y + 2 &&
                              strip.GetBottom() >= view.GetBottom() - 2;
            seen.thumb = bar->GetThumbSize();
            seen.range = bar->GetRange();
            seen.textTop = label->GetPosition().y;
            test::keepScreenshot(test::captureWindow(box), "messageBoxScrolling");
            wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
            wheel.SetEventObject(label);
            wheel.m_wheelRotation = -120;
            wheel.m_wheelDelta = 120;
            label->GetEventHandler()->ProcessEvent(wheel);
            seen.afterWheel = label->GetPosition().y;
            bar->SetThumbPosition(bar->GetRange());
            wxScrollEvent moved(wxEVT_SCROLL_CHANGED, bar->GetId(), bar->GetThumbPosition(), wxVERTICAL);
            moved.SetEventObject(bar);
            bar->GetEventHandler()->ProcessEvent(moved);
            seen.afterBar = label->GetPosition().y;
        }
        box->EndModal(wxID_OK);
    });
    ui::showError(text, "Export");
    ASSERT_TRUE(seen.bar) << "no scroll bar of its own";
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(seen.besideText);
    EXPECT_GT(seen.thumb, 0);
    EXPECT_LT(seen.thumb, seen.range);
    EXPECT_EQ(seen.textTop, 0);
    EXPECT_LT(seen.afterWheel, 0) << "the wheel turned the text up";
    EXPECT_EQ(seen.afterBar, -(seen.range - seen.thumb)) << "the bar at its end shows the text's last lines";
}

}  // namespace
