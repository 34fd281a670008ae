#include "platform/ui/messageDialog.h"

#include <algorithm>

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "platform/ui/uiText.h"

namespace ui {
namespace {

// The work area of the screen `window` is on (the first screen without one).
wxRect workAreaOf(const wxWindow* window) {
    const int index = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
}

// One axis of messageBoxPosition.
int placed(int size, int overStart, int overSize, int areaStart, int areaSize) {
    const int centred = overStart + (overSize - size) / 2;
    return std::max(areaStart, std::min(centred, areaStart + areaSize - size));
}

}  // namespace

wxPoint messageBoxPosition(const wxSize& size, const wxRect* over, const wxRect& area) {
    const wxRect& centre = over ? *over : area;
    return {placed(size.x, centre.x, centre.width, area.x, area.width),
            placed(size.y, centre.y, centre.height, area.y, area.height)};
}

MessageDialog::MessageDialog(wxWindow* parent, const MessageBoxRequest& request)
    : wxDialog(parent, wxID_ANY, wxText(request.title), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE) {
    wxWindow* anchor = GetParentForModalDialog(parent, GetWindowStyle());
    over_ = anchor && anchor->IsShownOnScreen() ? anchor : nullptr;
    const wxRect area = workAreaOf(over_);

    auto* body = new wxBoxSizer(wxHORIZONTAL);
    const wxArtID icon = request.kind == MessageBoxKind::error ? wxART_ERROR
                         : request.kind == MessageBoxKind::notice ? wxArtID()
                                                                  : wxART_WARNING;
    if (!icon.empty())
        body->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(icon, wxART_MESSAGE_BOX)), 0,
                  wxALL, FromDIP(12));

    // The text scrolls when it is taller than the room the screen leaves.
    auto* scroller = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
    auto* text = new wxStaticText(scroller, wxID_ANY, wxText(breakLongRuns(request.text)));
    text->Wrap(std::min(FromDIP(520), area.width * 3 / 4));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(text);
    scroller->SetSizer(column);
    const wxSize textSize = text->GetBestSize();
    const int room = area.height * 2 / 3;
    const bool scrolls = textSize.y > room;
    scroller->SetScrollRate(0, text->GetCharHeight());
    scroller->SetMinSize({textSize.x + (scrolls ? wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) : 0),
                          std::min(textSize.y, room)});
    body->Add(scroller, 1, wxEXPAND | wxALL, FromDIP(12));

    auto* whole = new wxBoxSizer(wxVERTICAL);
    whole->Add(body, 1, wxEXPAND);
    SetSizer(whole);
    addButtons(request.kind);
    Fit();

    const wxRect overRect = over_ ? over_->GetScreenRect() : wxRect();
    Move(messageBoxPosition(GetSize(), over_ ? &overRect : nullptr, area));
}

void MessageDialog::addButtons(MessageBoxKind kind) {
    long buttons = wxOK;
    int escape = wxID_OK;
    switch (kind) {
        case MessageBoxKind::confirm: buttons = wxYES_NO | wxNO_DEFAULT; escape = wxID_NO; break;
        case MessageBoxKind::question: buttons = wxYES_NO | wxCANCEL; escape = wxID_CANCEL; break;
        case MessageBoxKind::error:
        case MessageBoxKind::notice: break;
    }
    GetSizer()->Add(CreateSeparatedButtonSizer(buttons), 0, wxEXPAND | wxALL, FromDIP(12));
    // Closing the box (its close box or Esc) is its safe answer.
    SetEscapeId(escape);
    // Yes and No end the box as OK and Cancel do.
    for (const int id : {wxID_YES, wxID_NO})
        Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { EndModal(id); }, id);
}

}  // namespace ui
