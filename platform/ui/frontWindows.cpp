#include "platform/ui/frontWindows.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>

namespace ui {

int ModalDialogs::Enter(wxDialog* dialog) {
    open_.push_back(dialog);
    return wxID_NONE;
}

void ModalDialogs::Exit(wxDialog* dialog) {
    // The newest entry of the dialog: one may be shown modally again from
    // inside its own loop.
    const auto found = std::find(open_.rbegin(), open_.rend(), dialog);
    if (found != open_.rend()) open_.erase(std::next(found).base());
}

void ModalDialogs::bringForward() const {
    auto* top = wxDynamicCast(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxTopLevelWindow);
    if (top) {
        if (top->IsIconized()) top->Iconize(false);
        top->Show();
        top->Raise();
        for (wxWindow* window : wxTopLevelWindows)
            if (window != top && window->GetParent() == top && window->IsShown()) window->Raise();
    }
    for (wxDialog* dialog : open_) dialog->Raise();
}

}  // namespace ui
