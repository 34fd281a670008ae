// The program's main window with the real engine inside its view, under a
// display: the engine starts on the view's OpenGL context, frames run from
// the 1 ms timer, the view shows the engine's drawing (the backdrop colour
// from the settings file, the camera's name in the corner), and closing the
// window saves the settings.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/stattext.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "app/shell/tbOptions.h"
#include "app/shell/tbToolbarHost.h"
#include "engine/core/simGlobals.h"
#include "engine/graphics/simGraphics.h"
#include "platform/ui/glViewCanvas.h"
#include "platform/ui/messageBox.h"
#include "tests/app/window/mainWindowOnDisplay.h"

namespace {

struct Rgb {
    int r, g, b;
};

Rgb pixel(const wxImage& image, int x, int y) { return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)}; }

class MainWindow : public windowtest::MainWindowOnDisplay {};

TEST_F(MainWindow, RunsTheEngineInItsViewAndSavesTheSettingsOnClose) {
    // A backdrop no default gives, so the picture shows the settings reached the view.
    start("options = {backdropColour_r = 40, backdropColour_g = 90, backdropColour_b = 160, brushSize = 33}\n");
    if (HasFatalFailure()) return;
    wxImage shot;
    {
        CtolvaneBuilderDlg dlg(*app, windows);
        windowtest::ModalSteps steps;
        steps.periodMs = 10;
        steps.run(dlg, [&] {
            if (dlg.framesDrawn() < 20) return;
            // The view as the display server shows it.
            const wxRect rect = dlg.view()->GetScreenRect();
            wxBitmap bitmap(rect.width, rect.height);
            wxMemoryDC memory(bitmap);
            wxScreenDC screen;
            memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
            memory.SelectObject(wxNullBitmap);
            shot = bitmap.ConvertToImage();
            dlg.EndModal(wxID_OK);
        });
        EXPECT_EQ(steps.failure, "");
        ASSERT_TRUE(dlg.engineStarted());
        EXPECT_GE(dlg.framesDrawn(), 20) << "waited " << steps.waitedMs << " ms";
        ASSERT_NE(g_graphics, nullptr);
        EXPECT_EQ(app->tools().brushSize(), 33.0f);
        app->tools().setBrushSize(44.0f, 0, 100);
        shutDown(dlg);
    }
    ASSERT_TRUE(shot.IsOk());
    // Kept beside the test programs (build folder's bin/test-artefacts) to look at.
    const std::string artefact = "test-artefacts/mainWindow.png";
    std::filesystem::create_directories("test-artefacts");
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    EXPECT_TRUE(shot.SaveFile(artefact, wxBITMAP_TYPE_PNG));

    // The backdrop fills the view.
    const Rgb centre = pixel(shot, shot.GetWidth() / 2, shot.GetHeight() / 2);
    EXPECT_NEAR(centre.r, 40, 2);
    EXPECT_NEAR(centre.g, 90, 2);
    EXPECT_NEAR(centre.b, 160, 2);
    // The camera's name is drawn in light text near the bottom-right corner.
    int light = 0;
    for (int y = shot.GetHeight() - 30; y < shot.GetHeight(); ++y)
        for (int x = shot.GetWidth() - 140; x < shot.GetWidth(); ++x)
            if (pixel(shot, x, y).r > 150 && pixel(shot, x, y).g > 150) ++light;
    EXPECT_GT(light, 20) << "no camera name in " << artefact;

    // Closing saved the settings the user left.
    const std::string saved = savedSettings();
    EXPECT_NE(saved.find("options.brushSize = 44\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("options.backdropColour_b = 160\n"), std::string::npos);
}

TEST_F(MainWindow, StripBarsAndTheStatusLineFitTheWindow) {
    start("options = {windowPos_x = 0, windowPos_y = 0, windowSize_x = 1024, windowSize_y = 768, maximised = 0}\n");
    if (HasFatalFailure()) return;
    {
        CtolvaneBuilderDlg dlg(*app, windows);
        const auto check = [&] {
            ASSERT_TRUE(dlg.engineStarted());
            wxWindow* bar = dlg.toolbars().window(tbBar::brushBar);
            ASSERT_NE(bar, nullptr);
            dlg.toolbars().show(tbBar::brushBar);
            const wxWindow* strip = dlg.FindWindow(CtolvaneBuilderDlg::idTopStrip);
            const auto expected = [&] {
                const wxRect s = strip->GetScreenRect();
                return wxRect(s.x, s.y, dlg.GetScreenRect().GetRight() + 1 - s.x - 4, 40);
            };
            // A bar on the strip spans the window less a small margin, at the
            // window's width now and after each change of it.
            for (const wxSize size : {wxSize(1024, 768), wxSize(800, 600), wxSize(1100, 700)}) {
                dlg.SetSize(size);
                const bool placed = test::pumpEventsUntil([&] { return bar->GetScreenRect() == expected(); });
                EXPECT_TRUE(placed) << "window " << size.x << "x" << size.y << ": bar at "
                                    << bar->GetScreenRect().x << "," << bar->GetScreenRect().y << " "
                                    << bar->GetSize().x << "x" << bar->GetSize().y;
                if (size.x != 1024) continue;
                // At 1024 pixels every control of the bar lies inside it.
                const wxRect inside(wxPoint(0, 0), bar->GetClientSize());
                for (const wxWindow* control : bar->GetChildren())
                    EXPECT_TRUE(inside.Contains(control->GetRect())) << "control " << control->GetId();
            }
            // The status line shows its text whole inside its frame, inside
            // the window, at the last size and at the first.
            dlg.SetSize(1024, 768);
            test::pumpEventsUntil([&] { return bar->GetScreenRect() == expected(); });
            const auto inWindow = [&](const wxWindow* w) {
                return wxRect(dlg.ScreenToClient(w->GetScreenPosition()), w->GetSize());
            };
            const wxWindow* status = dlg.FindWindow(CtolvaneBuilderDlg::idStatusLine);
            const wxRect line = inWindow(status);
            EXPECT_GE(line.height, status->GetBestSize().y);
            EXPECT_TRUE(inWindow(dlg.FindWindow(CtolvaneBuilderDlg::idBottomFrame)).Contains(line));
            EXPECT_TRUE(wxRect(dlg.GetClientSize()).Contains(line))
                << "status line at " << line.y << " height " << line.height << ", client height "
                << dlg.GetClientSize().y;
        };
        windowtest::ModalSteps steps;
        steps.periodMs = 10;
        steps.run(dlg, [&] {
            if (dlg.framesDrawn() < 5) return;
            check();
            dlg.EndModal(wxID_OK);
        });
        EXPECT_EQ(steps.failure, "");
        shutDown(dlg);
    }
}

// What wx logs while it lives (its debug lines included), instead of the terminal.
class CapturedLog : public wxLog {
public:
    CapturedLog() : previous_(wxLog::SetActiveTarget(this)), previousLevel_(wxLog::GetLogLevel()) {
        wxLog::SetLogLevel(wxLOG_Max);
    }
    ~CapturedLog() override {
        wxLog::SetActiveTarget(previous_);
        wxLog::SetLogLevel(previousLevel_);
    }
    std::string text;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& message) override { text += message.ToStdString() + "\n"; }

private:
    wxLog* previous_;
    wxLogLevel previousLevel_;
};

// Before the mend every start wrote two toolkit lines ("ClientToScreen
// cannot work when toplevel window is not shown") on the terminal: sizing
// the window to its saved placement laid the bars out against a window not
// yet on the screen.
// Until the engine has started the status line has nothing to say: no
// placeholder shows under a box the start puts up before the first frame.
TEST_F(MainWindow, TheStatusLineHoldsNoTextUntilTheEngineHasStarted) {
    start("options = {}\n");
    if (HasFatalFailure()) return;
    {
        CtolvaneBuilderDlg dlg(*app, windows);
        const wxWindow* line = dlg.FindWindow(CtolvaneBuilderDlg::idStatusLine);
        ASSERT_NE(line, nullptr);
        std::set<std::string> beforeStart{line->GetLabel().ToStdString()};
        std::string started;
        windowtest::ModalSteps steps;
        steps.periodMs = 10;
        steps.run(dlg, [&] {
            if (!dlg.engineStarted()) {
                beforeStart.insert(line->GetLabel().ToStdString());
                return;
            }
            if (dlg.framesDrawn() < 1) return;
            started = line->GetLabel().ToStdString();
            dlg.EndModal(wxID_OK);
        });
        EXPECT_EQ(steps.failure, "");
        EXPECT_EQ(beforeStart, std::set<std::string>{""});
        EXPECT_EQ(started, "Ready");
        shutDown(dlg);
    }
}

TEST_F(MainWindow, OpensWithoutAToolkitComplaint) {
    start("options = {windowPos_x = 40, windowPos_y = 40, windowSize_x = 900, windowSize_y = 700, maximised = 0}\n");
    if (HasFatalFailure()) return;
    CapturedLog log;
    {
        CtolvaneBuilderDlg dlg(*app, windows);
        windowtest::ModalSteps steps;
        steps.periodMs = 10;
        steps.run(dlg, [&] {
            if (dlg.framesDrawn() >= 5) dlg.EndModal(wxID_OK);
        });
        EXPECT_EQ(steps.failure, "");
        shutDown(dlg);
    }
    EXPECT_EQ(log.text.find("ClientToScreen"), std::string::npos) << log.text;
}

// Before the mend the bars stayed on the screen after their window closed,
// and a box at exit (settings that could not be saved) stood beside them.
TEST_F(MainWindow, ItsBarsGoWhenItCloses) {
    start("");
    if (HasFatalFailure()) return;
    {
        CtolvaneBuilderDlg dlg(*app, windows);
        wxWindow* bar = nullptr;
        windowtest::ModalSteps steps;
        steps.periodMs = 10;
        steps.run(dlg, [&] {
            if (dlg.framesDrawn() < 5) return;
            bar = dlg.toolbars().window(tbBar::brushBar);
            dlg.toolbars().show(tbBar::brushBar);
            if (!bar || !test::pumpEventsUntil([&] { return bar->IsShownOnScreen(); })) steps.failure = "no bar";
            dlg.EndModal(wxID_OK);
        });
        ASSERT_EQ(steps.failure, "");
        test::pumpEventsUntil([] {
            return std::none_of(wxTopLevelWindows.begin(), wxTopLevelWindows.end(),
                                [](const wxWindow* window) { return window->IsShownOnScreen(); });
        });
        for (const wxWindow* window : wxTopLevelWindows)
            EXPECT_FALSE(window->IsShownOnScreen()) << "still shown: " << window->GetLabel() << " "
                                                    << window->GetClassInfo()->GetClassName();
        shutDown(dlg);
    }
}

// Frames that throw leave the window running: each kind of failure is told
// once, in a box shown after its frame, which advises saving under a new
// name (the work may be damaged) rather than over the file saved before;
// the status line says that drawing fails while it does, and shows its own
// text again once a frame draws; closing the window then ends the program
// as after any run (status 0).
TEST_F(MainWindow, FailingFramesAreToldOnceAKindAndTheProgramEndsAsUsual) {
    start("");
    if (HasFatalFailure()) return;
    {
        CtolvaneBuilderDlg dlg(*app, windows);
        windowtest::ModalSteps steps;
        steps.periodMs = 10;
        ui::ScriptedAnswers boxes;
        // The status line's text, unwrapped.
        auto statusText = [&] {
            const auto* line = dynamic_cast<wxStaticText*>(dlg.FindWindow(CtolvaneBuilderDlg::idStatusLine));
            std::string text = line ? line->GetLabel().utf8_string() : std::string();
            std::replace(text.begin(), text.end(), '\n', ' ');
            return text;
        };
        int failures = 0;
        std::string statusBefore, statusWhileFailing;
        steps.run(dlg, [&] {
            if (dlg.framesDrawn() < 5) return;
            if (failures == 0) {
                statusBefore = statusText();
                app->setAfterFrame([&] {
                    ++failures;
                    throw std::runtime_error(failures % 2 ? "first kind" : "second kind");
                });
                return;
            }
            if (failures < 10 || boxes.asked().size() < 2) return;
            if (statusWhileFailing.empty()) {
                statusWhileFailing = statusText();
                app->setAfterFrame({});
                return;
            }
            if (statusText() != statusBefore) return;  // until a frame runs whole
            dlg.EndModal(wxID_OK);
        });
        EXPECT_EQ(steps.failure, "");
        EXPECT_NE(statusWhileFailing.find("Drawing the 3-D view is failing: "), std::string::npos)
            << statusWhileFailing;
        EXPECT_NE(statusWhileFailing.find(" kind"), std::string::npos) << statusWhileFailing;
        ASSERT_EQ(boxes.asked().size(), 2u);
        for (const char* kind : {"first kind", "second kind"}) {
            const auto told = std::find_if(boxes.asked().begin(), boxes.asked().end(), [&](const auto& box) {
                return box.text.find(kind) != std::string::npos;
            });
            ASSERT_NE(told, boxes.asked().end()) << kind;
            EXPECT_EQ(told->title, "The 3-D view failed");
            EXPECT_NE(told->text.find("Save your work under a new name"), std::string::npos) << told->text;
        }
        EXPECT_FALSE(dlg.startFailed()) << "the program's exit status is 0";
        shutDown(dlg);
    }
}

}  // namespace
