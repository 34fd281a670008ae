// The colour picker, the options dialog and the progress box on the display:
// each opened, driven through its control ids, closed, and photographed.
#include <array>
#include <string>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/app.h>
#include <wx/timer.h>

#include "app/shell/CDlgColourPicker.h"
#include "app/shell/CDlgOptions.h"
#include "app/shell/CDlgProgress.h"
#include "app/shell/tbBarColours.h"
#include "app/shell/tbToolState.h"
#include "platform/sys/clock.h"
#include "platform/ui/imageCanvas.h"
#include "platform/ui/swatchControl.h"
#include "tests/support/colourRecords.h"
#include "tests/support/ui/screenshot.h"
#include "tests/support/ui/wxTestApp.h"

namespace {

using testsupport::rgb;

// Swatch i gets red 8*i, green 255-8*i, blue 60 and alpha 200. For example, swatch 6 is (48, 207,
// 60, 200), which the Cancel test expects after a left click in the grid. Swatch 0 is the one that
// test expects a right click to overwrite.
std::array<simColour, shell::kSwatchCount> greySwatches() {
    std::array<simColour, shell::kSwatchCount> swatches;
    for (int i = 0; i < shell::kSwatchCount; ++i) swatches[i] = rgb(8 * i, 255 - 8 * i, 60, 200);
    return swatches;
}

// Sends the event synchronously through the window's own handler, so the picker has reacted before
// the test's next check. The position is in the window's client coordinates. The left-button flag
// is set only for a left press, so a right press carries no left button.
void press(wxWindow* window, wxEventType type, int x, int y) {
    wxMouseEvent event(type);
    event.SetPosition(wxPoint(x, y));
    event.SetEventObject(window);
    event.m_leftDown = type == wxEVT_LEFT_DOWN;
    window->GetEventHandler()->ProcessEvent(event);
}

// A photograph of a dialog, kept for people to look at; it must hold more
// than the few colours of a blank window.
wxImage photograph(wxWindow* window, const std::string& name, int minColours) {
    // These are EXPECTs rather than ASSERTs, so a failed capture or save still lets the caller go
    // on to click OK and end the modal loop.
    const wxImage shot = test::captureWindow(window);
    EXPECT_TRUE(shot.IsOk());
    EXPECT_TRUE(test::keepScreenshot(shot, name));
    EXPECT_GE(test::distinctColours(shot), minColours) << name;
    return shot;
}

// The colour a photograph shows at the centre of a control.
wxColour centreOf(const wxImage& shot, wxWindow* dialog, wxWindow* control) {
    // Maps the control's client origin to the dialog's client coordinates by way of the screen,
    // then adds half the client size. A control at (40, 100) that is 30×20 gives pixel (55, 110).
    // This assumes the photograph starts at the dialog's client origin.
    const wxPoint centre = dialog->ScreenToClient(control->ClientToScreen(wxPoint(0, 0))) +
                           wxPoint(control->GetClientSize().x / 2, control->GetClientSize().y / 2);
    return wxColour(shot.GetRed(centre.x, centre.y), shot.GetGreen(centre.x, centre.y), shot.GetBlue(centre.x, centre.y));
}

// Records everything the options dialog reads and writes. windowAntialiasing starts at -1, so
// "never called" differs from "set off" (0). applied counts calls to applyWindowChanges.
class FakeOptionsTarget : public shell::OptionsTarget {
public:
    bool storedAntialiasing() const override { return antialiasing; }
    simColour storedBackground() const override { return background; }
    void storeAntialiasing(bool on) override { antialiasing = on; }
    void storeBackground(const simColour& colour) override { background = colour; }
    void setWindowAntialiasing(bool on) override { windowAntialiasing = on ? 1 : 0; }
    void setClearColour(uint32_t argb) override { clearColour = argb; }
    void applyWindowChanges() override { ++applied; }

    bool antialiasing = true;
    simColour background = rgb(20, 40, 60);
    int windowAntialiasing = -1;
    uint32_t clearColour = 0;
    int applied = 0;
};

}  // namespace

TEST(ColourPickerWindow, PicksWithTheMouseAndEditsAndReturnsOnOk) {
    ASSERT_TRUE(test::startWx());
    // While this clock stands still, the first press on the square is dropped. Only after
    // advance(500) do presses take effect.
    sys::ManualClock clock;
    auto swatches = greySwatches();
    simColour result;
    // The picker writes its answer into result. The tests expect result to hold the start colour
    // until OK is clicked.
    CDialogToolbar picker(rgb(10, 120, 200, 77), &result, swatches, nullptr);
    EXPECT_EQ(result, rgb(10, 120, 200, 77)) << "the start colour is the result until OK";
    EXPECT_EQ(picker.control<wxTextCtrl>(CDialogToolbar::idAlpha)->GetValue(), "77");

    // runModal runs the lambda while the picker's modal loop is active, then returns the dialog's
    // answer.
    const int answer = test::runModal(picker, [&] {
        auto* square = picker.control<ui::ImageCanvas>(CDialogToolbar::idSquare);
        auto* hueBar = picker.control<ui::ImageCanvas>(CDialogToolbar::idHueBar);
        auto* grid = picker.control<ui::ImageCanvas>(CDialogToolbar::idSwatches);
        // The grid holds all 30 swatches, the square and the bar are drawn.
        EXPECT_GE(grid->GetClientSize().x, 6 * 23 + 5);
        EXPECT_GE(grid->GetClientSize().y, 5 * 23 + 5);
        press(square, wxEVT_LEFT_DOWN, 5, 5);  // too early: ignored
        EXPECT_EQ(picker.model().current(), rgb(10, 120, 200, 77));
        clock.advance(500);
        // One third of the hue bar's width is expected to be the hue where green is 255.
        press(hueBar, wxEVT_LEFT_DOWN, hueBar->GetClientSize().x / 3, 2);
        // The square's top-right pixel; the test expects green 255 afterwards.
        press(square, wxEVT_LEFT_DOWN, square->GetClientSize().x - 1, 0);
        EXPECT_EQ(picker.model().current().green, 255) << "a third along the hue bar is green";
        EXPECT_EQ(picker.control<wxTextCtrl>(CDialogToolbar::idGreen)->GetValue(), "255");
        // 300 is out of range and is expected to end up as 255 in the model.
        picker.control<wxTextCtrl>(CDialogToolbar::idRed)->SetValue("300");
        EXPECT_EQ(picker.model().current().red, 255);
        picker.control<wxTextCtrl>(CDialogToolbar::idAlpha)->SetValue("64");
        const wxImage shot = photograph(&picker, "colourPicker", 200);
        // Only red, green and blue are compared, so the alpha of 64 typed above does not show
        // here. The start swatch keeps the colour the picker was opened with.
        EXPECT_EQ(centreOf(shot, &picker, picker.control<wxWindow>(CDialogToolbar::idCurrentColour)),
                  wxColour(255, 255, 1));
        EXPECT_EQ(centreOf(shot, &picker, picker.control<wxWindow>(CDialogToolbar::idStartColour)),
                  wxColour(10, 120, 200));
        picker.clickButton(CDialogToolbar::idOk);
    });
    // The answer is 1 for Cancel too (see the Cancel test), so only result shows which button was
    // used.
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(result.red, 255);
    EXPECT_EQ(result.green, 255);
    EXPECT_EQ(result.alpha, 64);
}

// Each number box has its caption just above it; a typed colour moves the
// hue bar's mark and the square's cross-hair at once.
TEST(ColourPickerWindow, TheNumberBoxesHaveCaptionsAndTypingMovesTheMarks) {
    ASSERT_TRUE(test::startWx());
    auto swatches = greySwatches();
    simColour result;
    CDialogToolbar picker(rgb(255, 0, 0, 255), &result, swatches, nullptr);
    const int answer = test::runModal(picker, [&] {
        // Each number box's control id, paired with the caption text expected above it.
        const std::pair<int, const char*> boxes[] = {{CDialogToolbar::idRed, "R"},
                                                     {CDialogToolbar::idGreen, "G"},
                                                     {CDialogToolbar::idBlue, "B"},
                                                     {CDialogToolbar::idAlpha, "A"}};
        for (const auto& [id, caption] : boxes) {
            const wxRect box = picker.control<wxWindow>(id)->GetRect();
            const wxStaticText* found = nullptr;
            // Keeps the last static text whose label matches the caption.
            for (wxWindow* child : picker.GetChildren()) {
                auto* label = dynamic_cast<wxStaticText*>(child);
                if (label && label->GetLabel() == caption) found = label;
            }
            ASSERT_NE(found, nullptr) << caption;
            const wxRect label = found->GetRect();
            // The label's bottom edge must lie within 8 pixels above the box, and its left edge
            // must fall inside the box's width.
            EXPECT_LE(label.GetBottom(), box.GetTop()) << caption << " stands above its box";
            EXPECT_GE(label.GetBottom(), box.GetTop() - 8) << caption << " stands next to its box";
            EXPECT_TRUE(label.GetLeft() >= box.GetLeft() && label.GetLeft() < box.GetRight()) << caption;
        }
        const float hueBefore = picker.model().hue();
        // Blue is raised before red is cleared. The colour goes from (255,0,0) through (255,0,255)
        // to (0,0,255), so the hue must change for the check below to pass.
        picker.control<wxTextCtrl>(CDialogToolbar::idBlue)->SetValue("255");
        picker.control<wxTextCtrl>(CDialogToolbar::idRed)->SetValue("0");
        EXPECT_NE(picker.model().hue(), hueBefore) << "blue has its own place on the hue bar";
        auto* hueBar = picker.control<ui::ImageCanvas>(CDialogToolbar::idHueBar);
        const wxImage shot = photograph(&picker, "colourPickerTyped", 200);
        const wxPoint bar = picker.ScreenToClient(hueBar->ClientToScreen(wxPoint(0, 0)));
        // The hue is used as a 0–1 fraction of the bar's width. The expected white pixel sits at
        // that x, halfway down the bar.
        const int markX = bar.x + static_cast<int>(picker.model().hue() * hueBar->GetClientSize().x);
        const int markY = bar.y + hueBar->GetClientSize().y / 2;
        EXPECT_EQ(wxColour(shot.GetRed(markX, markY), shot.GetGreen(markX, markY), shot.GetBlue(markX, markY)),
                  wxColour(255, 255, 255))
            << "the hue mark sits at the typed colour's hue";
        picker.clickButton(CDialogToolbar::idOk);
    });
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(result, rgb(0, 0, 255, 255));
}

TEST(ColourPickerWindow, CancelReturnsTheStartColourAndRightClickStoresASwatch) {
    ASSERT_TRUE(test::startWx());
    sys::ManualClock clock;
    auto swatches = greySwatches();
    simColour result;
    CDialogToolbar picker(rgb(1, 2, 3, 4), &result, swatches, nullptr);
    const int answer = test::runModal(picker, [&] {
        // 600 is past the 500 that the first test needed before presses took effect, so the grid
        // click counts.
        clock.advance(600);
        auto* grid = picker.control<ui::ImageCanvas>(CDialogToolbar::idSwatches);
        press(grid, wxEVT_LEFT_DOWN, 30, 30);
        EXPECT_EQ(picker.model().current(), rgb(48, 207, 60));
        // A right press in the grid's top-left cell stores the current colour into swatch 0 of the
        // caller's array. The test expects that swatch to read (48, 207, 60, 200).
        press(grid, wxEVT_RIGHT_DOWN, 7, 7);
        picker.clickButton(CDialogToolbar::idCancel);
    });
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(result, rgb(1, 2, 3, 4));
    // swatches is the caller's own array, so the stored swatch survives after the picker has
    // closed with Cancel.
    EXPECT_EQ(swatches[0], rgb(48, 207, 60, 200)) << "a stored swatch stays stored after Cancel";
}

// The picker a helper opens, once it shows: its red set, then `button` clicked.
void answerNextPicker(int red, int button) {
    // The timer lives on the heap and polls every 20 ms, because the helper under test blocks in
    // the picker's modal loop. Only a shown modal picker is answered.
    auto* timer = new wxTimer;
    timer->Bind(wxEVT_TIMER, [timer, red, button](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* picker = dynamic_cast<CDialogToolbar*>(window);
            if (!picker || !picker->IsModal()) continue;
            // The timer is stopped first, so a later tick cannot answer the same picker or another
            // one.
            timer->Stop();
            picker->control<wxTextCtrl>(CDialogToolbar::idRed)->SetValue(std::to_string(red));
            picker->clickButton(button);
            // Deletion waits until after this handler returns, because the handler is running on
            // the timer's own event.
            wxTheApp->CallAfter([timer] { delete timer; });
            return;
        }
    });
    // This must start before the blocking helper call, since nothing else runs until that call
    // returns.
    timer->Start(20);
}

// The swatch helpers every bar uses: a colour of the caller's own comes back
// as picked (the start after Cancel), a paint colour goes to the tool state.
TEST(ColourPickerWindow, TheBarHelpersGiveThePickedColour) {
    ASSERT_TRUE(test::startWx());
    auto swatches = greySwatches();
    answerNextPicker(90, CDialogToolbar::idOk);
    // Only red was typed, so green and blue keep the caller's colour.
    EXPECT_EQ(tbPickColour(nullptr, rgb(10, 20, 30), swatches), rgb(90, 20, 30));
    answerNextPicker(90, CDialogToolbar::idCancel);
    EXPECT_EQ(tbPickColour(nullptr, rgb(10, 20, 30), swatches), rgb(10, 20, 30));

    tbToolState tools;
    tools.setSecondColour(rgb(1, 2, 3));
    answerNextPicker(200, CDialogToolbar::idOk);
    // Writes the picked colour into the tool state's second colour, keeping its green and blue.
    tbPickPaintColour(nullptr, tools, tbPaintColour::second, swatches);
    EXPECT_EQ(tools.secondColour(), rgb(200, 2, 3));
    // An alpha of 0 does not carry into the wx colour; the result compares equal to the plain rgb
    // colour.
    EXPECT_EQ(tbWxColour(rgb(200, 2, 3, 0)), wxColour(200, 2, 3));
}

TEST(OptionsWindow, PicksTheBackdropThroughThePickerAndAccepts) {
    ASSERT_TRUE(test::startWx());
    sys::ManualClock clock;
    auto swatches = greySwatches();
    FakeOptionsTarget target;
    // The dialog starts from the target's stored values: antialiasing on and background (20, 40,
    // 60).
    CDlgOptions dialog(target, swatches, nullptr);
    EXPECT_TRUE(dialog.control<wxCheckBox>(CDlgOptions::idAntialiasing)->GetValue());
    EXPECT_EQ(dialog.control<ui::SwatchControl>(CDlgOptions::idBackground)->colour(), wxColour(20, 40, 60));

    const int answer = test::runModal(dialog, [&] {
        const wxImage shot = photograph(&dialog, "systemOptions", 3);
        EXPECT_EQ(centreOf(shot, &dialog, dialog.control<wxWindow>(CDlgOptions::idBackground)), wxColour(20, 40, 60));
        // The swatch opens the picker modally; it is driven from inside.
        dialog.CallAfter([&] {
            CDialogToolbar* picker = nullptr;
            test::pumpEventsUntil([&] { return (picker = test::findShownWindow<CDialogToolbar>()) != nullptr; });
            ASSERT_NE(picker, nullptr);
            picker->control<wxTextCtrl>(CDialogToolbar::idBlue)->SetValue("250");
            picker->clickButton(CDialogToolbar::idOk);
        });
        wxCommandEvent click(wxEVT_BUTTON, CDlgOptions::idBackground);
        // This is processed synchronously and returns only after the picker has closed, so the
        // model already holds the pick on the next line.
        dialog.control<ui::SwatchControl>(CDlgOptions::idBackground)->GetEventHandler()->ProcessEvent(click);
        EXPECT_EQ(dialog.model().colour(), rgb(20, 40, 250));
        EXPECT_EQ(target.background, rgb(20, 40, 60)) << "nothing is stored before Accept";
        dialog.control<wxCheckBox>(CDlgOptions::idAntialiasing)->SetValue(false);
        dialog.clickButton(CDlgOptions::idAccept);
    });
    EXPECT_EQ(answer, 1);
    EXPECT_FALSE(target.antialiasing);
    EXPECT_EQ(target.windowAntialiasing, 0);
    EXPECT_EQ(target.background, rgb(20, 40, 250));
    // ARGB: 0xff alpha, then 0x14 = 20, 0x28 = 40 and 0xfa = 250, the accepted background.
    EXPECT_EQ(target.clearColour, 0xff1428faU);
    // Accept must apply window changes exactly once.
    EXPECT_EQ(target.applied, 1);
}

// The dialog's own Cancel button, after a colour was picked and the switch
// flipped: nothing reaches the settings, the engine window or the renderer.
TEST(OptionsWindow, CancelAfterPickingAndTogglingChangesNothing) {
    ASSERT_TRUE(test::startWx());
    sys::ManualClock clock;
    auto swatches = greySwatches();
    FakeOptionsTarget target;
    CDlgOptions dialog(target, swatches, nullptr);
    const int answer = test::runModal(dialog, [&] {
        // As in the accept test, the picker is answered from inside its own modal loop, which the
        // click below opens.
        dialog.CallAfter([&] {
            CDialogToolbar* picker = nullptr;
            test::pumpEventsUntil([&] { return (picker = test::findShownWindow<CDialogToolbar>()) != nullptr; });
            ASSERT_NE(picker, nullptr);
            picker->control<wxTextCtrl>(CDialogToolbar::idRed)->SetValue("200");
            picker->clickButton(CDialogToolbar::idOk);
        });
        wxCommandEvent click(wxEVT_BUTTON, CDlgOptions::idBackground);
        dialog.control<ui::SwatchControl>(CDlgOptions::idBackground)->GetEventHandler()->ProcessEvent(click);
        ASSERT_EQ(dialog.model().colour(), rgb(200, 40, 60)) << "the pick reached the dialog";
        dialog.control<wxCheckBox>(CDlgOptions::idAntialiasing)->SetValue(false);
        dialog.clickButton(CDlgOptions::idCancel);
    });
    EXPECT_EQ(answer, 1);
    EXPECT_TRUE(target.antialiasing);
    EXPECT_EQ(target.background, rgb(20, 40, 60));
    // -1 means setWindowAntialiasing was never called, so the unticked box reached nothing.
    EXPECT_EQ(target.windowAntialiasing, -1);
    EXPECT_EQ(target.clearColour, 0u);
    EXPECT_EQ(target.applied, 0);
}

TEST(ProgressBoxWindow, OpensAtZeroMovesAndStaysUntilHidden) {
    ASSERT_TRUE(test::startWx());
    tbProgress progress(CProgressBox::factory(nullptr));
    // The box is expected to be shown when show() returns, so it can be found at once.
    progress.show("Importing", "Importing model...");
    CProgressBox* box = test::findShownWindow<CProgressBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetTitle(), "Importing");
    EXPECT_EQ(box->control<wxStaticText>(CProgressBox::idText)->GetLabel(), "Importing model...");
    EXPECT_EQ(box->control<wxGauge>(CProgressBox::idBar)->GetValue(), 0);
    progress.set(62.5f);
    // 62.5 shows as 62 on the gauge.
    EXPECT_EQ(box->control<wxGauge>(CProgressBox::idBar)->GetValue(), 62);
    // The box is expected to ignore Close and stay shown until hide().
    box->Close();  // the close box and Esc do nothing
    EXPECT_TRUE(box->IsShown());
    const wxImage shot = photograph(box, "progressBox", 3);
    // The filled part of the bar (GTK's highlight is blue) stops at 62%.
    wxWindow* bar = box->control<wxWindow>(CProgressBox::idBar);
    const wxPoint barAt = box->ScreenToClient(bar->ClientToScreen(wxPoint(0, 0)));
    // Counts the pixels in one column of the bar, scanning the photograph's whole height, where
    // blue exceeds red by more than 60. At 0.3 of the width the bar is filled; at 0.8 it is not.
    auto bluePixelsInColumn = [&](double fraction) {
        const int x = barAt.x + static_cast<int>(fraction * bar->GetClientSize().x);
        int count = 0;
        for (int y = 0; y < shot.GetHeight(); ++y) count += shot.GetBlue(x, y) > shot.GetRed(x, y) + 60;
        return count;
    };
    EXPECT_GT(bluePixelsInColumn(0.3), 0);
    EXPECT_EQ(bluePixelsInColumn(0.8), 0);
    progress.hide();
    EXPECT_EQ(test::findShownWindow<CProgressBox>(), nullptr);
    // It opens at 0 again.
    progress.show("Again", "text");
    // After a set of 62.5, showing the box again must reset it to 0.
    EXPECT_EQ(test::findShownWindow<CProgressBox>()->control<wxGauge>(CProgressBox::idBar)->GetValue(), 0);
    progress.hide();
}
