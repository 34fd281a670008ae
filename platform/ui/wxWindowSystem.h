// The engine's window system over the program's real wx windows.
//
// Gives every wx window the engine hears of a window handle, answers the
// engine's rectangle and cursor queries in device pixels (wx works in
// logical pixels; on a HiDPI display each is scaled by its window's content
// scale factor), and moves the cursor where the display server allows it.
// A handle whose window is gone fails every look-up.
//
// Installing is scoped: the constructor installs it as the window system and
// the destructor puts the previous one back. One per program, made before the
// engine application (whose constructor asks it for the single-instance
// guard) and the engine's mouse (whose constructor moves the cursor).
#pragma once

#include <map>
#include <memory>
#include <string>

#include <wx/weakref.h>
#include <wx/window.h>

#include "platform/ui/frontWindows.h"
#include "platform/ui/instanceSelection.h"
#include "platform/win/winWindows.h"

namespace ui {

class WxWindowSystem : public win::WindowSystem {
public:
    WxWindowSystem();
    ~WxWindowSystem() override;
    WxWindowSystem(const WxWindowSystem&) = delete;
    WxWindowSystem& operator=(const WxWindowSystem&) = delete;

    // The handle of a window, made on first use; null for null.
    win::HWND handleOf(wxWindow* window);
    // The window of a handle, or null when it is unknown or gone.
    wxWindow* windowOf(win::HWND handle) const;

    // WindowSystem.
    bool clientRect(win::HWND window, win::RECT* rect) override;
    bool windowRect(win::HWND window, win::RECT* rect) override;
    bool clientOrigin(win::HWND window, win::POINT* screenPoint) override;
    bool cursorPos(win::POINT* screenPoint) override;
    bool setCursorPos(int x, int y) override;
    // The host makes the engine's window itself: none is made here.
    win::HWND createWindow(const std::string& className, const std::string& title, int x, int y, int width,
                           int height) override;
    // wx goes on with its own handling after the filter: nothing to add.
    win::LRESULT defWindowProc(win::HWND window, win::UINT message, win::WPARAM wParam,
                               win::LPARAM lParam) override;
    // The selection of ui::InstanceSelection, held as long as this window
    // system: a later start's request brings the program forward as the
    // user left it (ModalDialogs::bringForward).
    bool activateOtherInstance(const std::string& title) override;
    // The user time a later start passes on (see InstanceSelectionOptions).
    void setStartupUserTime(unsigned long time) { startupUserTime_ = time; }
    // The program's name in what a later start shows while it waits for
    // the running editor (LaterStartWaitNotice).
    void setProgramName(const std::string& name) { programName_ = name; }
    // After activateOtherInstance found another instance: what this start
    // tells the user about it (InstanceSelection::laterStartNotice), and
    // whether that instance answered that it came forward.
    std::string laterStartNotice(const std::string& program) const {
        return instance_ ? instance_->laterStartNotice(program) : std::string();
    }
    bool otherInstanceAnswered() const { return instance_ && instance_->otherAnswered(); }
    // Whether the user stopped waiting for that instance's answer.
    bool gaveUpOnOtherInstance() const { return instance_ && instance_->gaveUp(); }
    // Tells later starts that the editor has started (InstanceSelection::started).
    void editorStarted() {
        if (instance_) instance_->started();
    }
    // Lets go of the selection as the program decides to end, so a start
    // made while it ends becomes the editor (InstanceSelection::letGo).
    void letGoOfInstanceClaim() {
        if (instance_) instance_->letGo();
    }
    // What this start tells the user when activateOtherInstance could not
    // set up the guard (InstanceSelection::setupNotice); empty when it could.
    std::string guardNotice(const std::string& program) const {
        return instance_ ? instance_->setupNotice(program) : std::string();
    }

private:
    win::WindowSystem* previous_ = nullptr;
    std::map<uintptr_t, wxWeakRef<wxWindow>> windows_;
    std::map<wxWindow*, uintptr_t> handles_;
    uintptr_t nextHandle_ = 0x100;
    ModalDialogs modalDialogs_;
    unsigned long startupUserTime_ = 0;
    std::string programName_;
    std::unique_ptr<InstanceSelection> instance_;
};

// The device pixels of `logical` pixels of a window.
int toDevicePixels(const wxWindow* window, int logical);

}  // namespace ui
