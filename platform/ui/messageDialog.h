// The window of a message box (messageBox.h): an icon by kind, the text and
// the kind's buttons, in a box that always fits on the screen and stands
// over the window it belongs to.
//
// The text wraps at words (a long path or name is broken first, see
// breakLongRuns, and a word wider than the box between its characters, see
// wrapToWidth) to a width the screen has room for; a text taller than two
// thirds of the screen scrolls inside the box, so the buttons stay in view,
// and a scroll bar beside it shows from the start that there is more.
// The box is centred over its main window when one is shown, else on the
// screen, and moved inside the screen's work area wherever that puts it; it
// is never wider or taller than that area, and once shown it is fitted
// again to the frame the window manager gave it.
#pragma once

#include <wx/dialog.h>
#include <wx/gdicmn.h>

#include "platform/ui/messageBox.h"

namespace ui {

class MessageDialog : public wxDialog {
public:
    // The scroll bar beside a text that scrolls (there is none otherwise).
    static constexpr int idTextScrollBar = 1301;

    // Over `parent`, else over the window a modal box goes over (the active
    // one), else over none.
    MessageDialog(wxWindow* parent, const MessageBoxRequest& request);

    // The window the box stands over, or null when it stands on the screen alone.
    wxWindow* over() const { return over_; }

private:
    void addButtons(MessageBoxKind kind);
    // Keeps the box within `area` (the work area) and puts it in its place there.
    void place(const wxRect& area);

    wxWindow* over_ = nullptr;
    // The client size the box was last fitted again from.
    wxSize refittedFrom_;
};

// Where a box of `size` goes: centred over `over` (null: over `area`), then
// moved into `area` (the work area of the screen it is on), its top-left
// corner kept inside when it is larger.
wxPoint messageBoxPosition(const wxSize& size, const wxRect* over, const wxRect& area);

}  // namespace ui
