// The program's entry: makes the window system and the application object,
// runs the main window (a frame with its own modal loop) from OnInit and
// returns false, so the program ends when that loop ends. The application object goes
// while the main window still holds the view's OpenGL context, so the engine
// lets go of its objects on a live context.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <wx/app.h>

#include "app/shell/tbErrorBox.h"
#include "app/window/CtolvaneBuilderDlg.h"
#include "app/shell/tbApplication.h"
#include "app/shell/tbDesktopClipboard.h"
#include "engine/core/utilsErrors.h"
#include "engine/graphics/simEngineLinks.h"
#include "engine/core/simSystemLinks.h"
#include "platform/ui/errorMessageBox.h"
#include "platform/ui/instanceSelection.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/wxWindowSystem.h"

namespace {

// wxEntry reports a false OnInit as a failure; the program's own status is
// 0 when the main window ran and was closed or the editor already running on
// this display was brought to the front instead, and 1 when the start-up
// never got that far (the engine could not start in the view, or the claim
// on the display is held by a client that did not answer).
int exitStatus = 1;

// The time of the start's startup notification, read before the toolkit
// takes it out of the environment: a later start passes it on to the
// editor it brings forward.
unsigned long startupUserTime = 0;

// The engine's status when another instance was asked to come to the front.
constexpr const char* kMultipleInstances = "simApplication_multipleProgramInstance";

// A second start on a display where the editor runs says what it did on
// standard error (a start from a terminal or `make run` would otherwise end
// without a word) and ends as a success: the user has their editor. Where
// the claim's holder did not answer, the user has no editor to show: the
// start says who holds the claim on standard error and in a box (a start
// from the desktop has no terminal; none for a user who closed the box of
// the wait to stop waiting) and ends as a failure.
void tellOfTheRunningEditor(const ui::WxWindowSystem& windows) {
    const std::string notice = windows.laterStartNotice("TolvaneBuilder");
    std::fprintf(stderr, "%s\n", notice.c_str());
    if (windows.otherInstanceAnswered()) {
        exitStatus = 0;
        return;
    }
    // A user who closed the box of the wait needs no second box.
    if (!windows.gaveUpOnOtherInstance()) ui::showError(notice, "TolvaneBuilder");
}

class TolvaneBuilderWxApp : public wxApp {
public:
    bool OnInit() override {
        // GTK sets the user's locale; settings files and "%f" output need '.'.
        std::setlocale(LC_NUMERIC, "C");
        utils::setSeriousErrorSink(ui::showErrorMessageBox);
        // The model-scheme work's error boxes, over the active window.
        tbSetErrorBoxSink([](const std::string& title, const std::string& text) { ui::showError(text, title); });
        // Its news (a folder left alone, one moved aside) is no failure.
        tbSetNoticeBoxSink([](const std::string& title, const std::string& text) {
            ui::askUser({text, title, ui::MessageBoxKind::information});
        });
        ui::WxWindowSystem windows;
        windows.setStartupUserTime(startupUserTime);
        windows.setProgramName("TolvaneBuilder");
        // The engine's in-view edit boxes cut, copy and paste through the desktop's clipboard.
        tbDesktopClipboard clipboard;
        simLinkEngineSystems(systemLinks());
        auto app = std::make_unique<CtolvaneBuilderApp>();
        if (!app->getStatusSuccess()) {
            if (app->getStatusReason() == kMultipleInstances) tellOfTheRunningEditor(windows);
            return false;
        }
        // A start that could not set up the guard runs all the same; the
        // user learns that a second editor may open (the log gets it too).
        if (const std::string notice = windows.guardNotice("TolvaneBuilder"); !notice.empty())
            std::fprintf(stderr, "%s\n", notice.c_str());
        CtolvaneBuilderDlg dlg(*app, windows);
        dlg.ShowModal();
        dlg.prepareEngineShutdown();
        app.reset();
        exitStatus = dlg.startFailed() ? 1 : 0;
        return false;
    }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(TolvaneBuilderWxApp);

int main(int argc, char** argv) {
    startupUserTime = ui::startupUserTime(std::getenv("DESKTOP_STARTUP_ID"));
    wxEntry(argc, argv);
    return exitStatus;
}
