// The main window: a frame with the menu bar, the strip the tool bars sit
// on, the 3-D view and the status line, run modally: ShowModal runs its own
// event loop until EndModal, and the program ends when it returns. Unlike a
// modal dialog it holds no input grab, so the floating tool bars take clicks
// and keys beside it, and the menu bar opens from the keyboard (Alt with a
// menu's mnemonic, F10) as every GTK program's does.
//
// The engine starts inside the view the first time its OpenGL context can be
// made (GTK realises the canvas only some time after the window is shown):
// the application creates the engine on the view and initialises it (the
// settings are read then), and only then does the window take its stored
// placement, set its menu's check marks, place the tool bars, select the
// empty mode and make its commands. A view that gets no OpenGL 3.3 core
// context in time, or graphics that fail to start, end the program with a
// message and a failure status (tbViewStart). From then on the timer hands
// each tick to the application's frame drive, waking when the next frame is
// due; a frame that throws is told once in a box and the frames go on.
//
// The commands' decisions live in tbProjectCommands and tbViewCommands; this
// window opens the dialogs they ask for (tbCommandWindows). The mouse gate
// reads where the pointer is from the windows' own mouse events
// (tbPointerTracker). The close box asks to save first and can be cancelled;
// Enter and Esc do nothing here, and Shift+Esc, whichever control has the
// focus, is File > Exit (the save question first).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/frame.h>
#include <wx/timer.h>

#include "app/shell/tbCommandWindows.h"
#include "app/shell/tbInput.h"
#include "app/shell/tbPointerTracker.h"
#include "app/shell/tbToolbarHost.h"
#include "platform/ui/clicksPastMenus.h"
#include "platform/ui/uiText.h"

class CtolvaneBuilderApp;
class tbProjectCommands;
class tbSchemeEditing;
class tbViewCommands;
class tbViewWindowHost;
class wxEventLoopBase;
class wxKeyEvent;
class wxMenu;
class wxMenuBar;
class wxMenuItem;
class wxStaticText;

namespace sitebars {
class SiteBarsPresenter;
}

namespace ui {
class GlViewCanvas;
class ViewInputFeeder;
class WxWindowSystem;
}  // namespace ui

class CtolvaneBuilderDlg : public wxFrame, public tbCommandWindows, public tbInput::Actions {
public:
    enum : int { idRenderView = 1001, idBottomFrame = 1107, idStatusLine = 1108, idTopStrip = 1114 };

    CtolvaneBuilderDlg(CtolvaneBuilderApp& app, ui::WxWindowSystem& windows, wxWindow* parent = nullptr);
    ~CtolvaneBuilderDlg() override;

    // Shows the window and runs its event loop until EndModal; gives
    // EndModal's result. The window is hidden again when it returns.
    int ShowModal();
    void EndModal(int result);
    bool IsModal() const { return modalLoop_ != nullptr; }

    ui::GlViewCanvas* view() const { return view_; }
    // Frames run since the engine started, drawn or not (each ends with the
    // window's per-frame step).
    long framesDrawn() const { return framesDrawn_; }
    bool engineStarted() const { return engineStarted_; }
    // The engine could not start in the view; the window has said why and
    // ended its modal run, and the program ends with a failure status.
    bool startFailed() const { return startFailed_; }
    // Stops the frames, lets go of the application and makes the view's
    // context current so the engine can let go of its OpenGL objects; called
    // before the application goes, which must happen before this window goes.
    bool prepareEngineShutdown();

    tbToolbarHost& toolbars() { return toolbars_; }
    const tbPointerTracker& pointer() const { return pointer_; }
    // The menu's top-level menus by title ("File", ... "Help").
    wxMenu* menu(const std::string& title) const;
    // The menu's item of a command id.
    wxMenuItem* menuItem(int id) const;
    // Runs a menu command as choosing it does (nothing before the engine runs).
    void runCommand(int id);
    // The check marks and enabled items as the menu shows them when opened.
    void updateMenu();

    void setStatusText(const std::string& text);
    std::string statusText() const;

    // ---- tbCommandWindows.
    std::string pickModel() override;
    std::string chooseFile(const tbFileRequest& request) override;
    std::string chooseSchemeName(const std::string& schemeName, const std::string& modelName) override;
    bool chooseSiteNames(std::string& fileName, std::string& name, std::string& description,
                         sys::FileDescriptor& askedFolder) override;
    void showOptions() override;
    void setTitle(const std::string& title) override { SetTitle(ui::wxText(title)); }
    void quit() override { quitNow(); }
    void showBar(tbBar bar) override { toolbars_.show(bar); }
    void refreshBrushBar() override { toolbars_.refreshBrushBar(); }
    void exchangeToolSettings(bool fromFile) override;
    void resetToolbars() override;
    float freeViewShare() const override;
    wxWindow* boxParent() override { return this; }

    // ---- tbInput::Actions.
    // Shift+Esc, from this window's keys, the input system or the engine's
    // close request: File > Exit, once, after the event that asked.
    void askToExit() override;
    // F1: as Help > User manual, which says so when the manual cannot be opened.
    void openUserManual() override;

private:
    class PointerFilter;
    class ViewStart;

    // Ends the modal run: the program goes.
    void quitNow();
    wxMenuBar* makeMenuBar();
    // The bottom frame with the status line inside it.
    wxWindow* makeStatusLine();
    // The status text (while frames fail, what fails, in its place) wrapped
    // to the line's width and centred in its frame.
    void placeStatusText();
    void onFrameTimer(wxTimerEvent&);
    void onMaximiseTimer(wxTimerEvent&);
    // Starts the engine on the view's current context: empty when it
    // started, otherwise what failed (the engine's status).
    std::string startEngine();
    void endAfterFailedStart();
    // Tells the user of the first frame that threw, once the tick is over.
    void tellFrameFailure(const std::string& what);
    // After each frame: the engine window follows the view's size.
    void afterFrame();
    // Shows the program's turns (frames run, and ticks a box held back) and
    // the frames drawn on the view, for whoever looks in from outside.
    void publishFrameCounts();
    void onMenu(wxCommandEvent& event);
    // A key press that is a menu item's shortcut: the view takes the key and
    // runs the command itself, so the item's accelerator, which GTK fires on
    // the same press, is let pass.
    void noteShortcutKey(const wxKeyEvent& event);
    void onClose(wxCloseEvent& event);
    void onMoveOrSize();
    void onPointerEvent(const wxMouseEvent& event, wxWindow* window);
    void restorePlacement();
    void recordPlacement();
    void layoutToolbars();
    // The second view's inset clear of the shown tool windows, after any of
    // them or the view moved.
    void placeSecondView();
    std::string applicationTitle() const;

    CtolvaneBuilderApp& app_;
    ui::WxWindowSystem& windows_;
    ui::GlViewCanvas* view_ = nullptr;
    wxWindow* topStrip_ = nullptr;
    wxStaticText* statusLine_ = nullptr;
    std::string statusPlain_;  // as set, before wrapping; empty until the engine has started
    std::string frameFailure_;                // what the frames fail with; empty while they draw
    // The menu bar's menus by title; the menu bar owns them.
    std::vector<std::pair<std::string, wxMenu*>> menus_;
    // A click on a tool window with one of the menus open closes the menu
    // and acts (the tool clicked in the toolbox is chosen).
    ui::ClicksPastMenus clicksPastMenus_;
    wxEventLoopBase* modalLoop_ = nullptr;
    wxTimer frameTimer_;
    wxTimer maximiseTimer_;  // the stored maximise, once the normal size is out
    tbToolbarHost toolbars_;
    tbPointerTracker pointer_;
    std::unique_ptr<PointerFilter> pointerFilter_;
    std::unique_ptr<ViewStart> viewStart_;
    std::unique_ptr<tbViewWindowHost> windowHost_;
    std::unique_ptr<ui::ViewInputFeeder> inputFeeder_;
    std::unique_ptr<tbSchemeEditing> schemeEditing_;
    std::unique_ptr<tbProjectCommands> projectCommands_;
    std::unique_ptr<tbViewCommands> viewCommands_;
    std::unique_ptr<sitebars::SiteBarsPresenter> siteBars_;  // what the site's bars show and decide
    bool engineStarted_ = false;
    bool engineStopping_ = false;  // the frame timer is never armed again
    bool startFailed_ = false;
    bool exitAsked_ = false;       // an exit is waiting to run or asking
    int shortcutKeyDown_ = 0;      // the command whose shortcut is being pressed
    // The stored placement is recorded only once it has been taken.
    bool placementRestored_ = false;
    bool maximisePending_ = false;
    long framesDrawn_ = 0;
    // Timer ticks a box shown inside a frame step held back from running frames.
    long heldTicks_ = 0;
};
