#include "platform/ui/messageDialog.h"

#include <algorithm>

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/panel.h>
#include <wx/scrolbar.h>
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
    const wxArtID icon = request.kind == MessageBoxKind::error         ? wxART_ERROR
                         : request.kind == MessageBoxKind::information ? wxART_INFORMATION
                         : request.kind == MessageBoxKind::notice      ? wxArtID()
                                                                       : wxART_WARNING;
    if (!icon.empty())
        body->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(icon, wxART_MESSAGE_BOX)), 0,
                  wxALL, FromDIP(12));

    // The text scrolls when it is taller than the room the screen leaves.
    // Its scroll bar is a control of its own: the toolkit's scrolled
    // windows show an overlay bar only while the pointer is over them, and a
    // box whose end is out of sight must say so from the start.
    auto* view = new wxPanel(this, wxID_ANY);
    // Wrapped here rather than by the toolkit, which leaves a word wider
    // than the box on a line of its own as wide as the word.
    auto* text = new wxStaticText(view, wxID_ANY, wxString());
    const auto measure = [text](const std::string& line) { return text->GetTextExtent(wxText(line)).x; };
    const int width = std::min(FromDIP(520), area.width * 3 / 4);
    text->SetLabel(wxText(wrapToWidth(breakLongRuns(request.text), width, measure)));
    const wxSize textSize = text->GetBestSize();
    text->SetSize(textSize);
    const int room = area.height * 2 / 3;
    view->SetMinSize({textSize.x, std::min(textSize.y, room)});
    body->Add(view, 1, wxEXPAND | wxALL, FromDIP(12));
    if (textSize.y > room) {
        auto* bar = new wxScrollBar(this, idTextScrollBar, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
        // In pixels of the text: the thumb is the part in view.
        bar->SetScrollbar(0, room, textSize.y, room - text->GetCharHeight());
        // The keyboard stays with the buttons, so Enter and Esc answer the box.
        bar->SetCanFocus(false);
        body->Add(bar, 0, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, FromDIP(12));
        auto follow = [bar, text] { text->Move(0, -bar->GetThumbPosition()); };
        for (const auto type : {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN,
                                wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK,
                                wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED})
            bar->Bind(type, [follow](wxScrollEvent&) { follow(); });
        // The wheel over the text turns it three lines a notch.
        auto wheel = [bar, text, follow](wxMouseEvent& event) {
            const int delta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
            const int lines = -event.GetWheelRotation() * 3 / delta;
            const int last = bar->GetRange() - bar->GetThumbSize();
            bar->SetThumbPosition(std::clamp(bar->GetThumbPosition() + lines * text->GetCharHeight(), 0, last));
            follow();
        };
        view->Bind(wxEVT_MOUSEWHEEL, wheel);
        text->Bind(wxEVT_MOUSEWHEEL, wheel);
    }

    auto* whole = new wxBoxSizer(wxVERTICAL);
    whole->Add(body, 1, wxEXPAND);
    SetSizer(whole);
    addButtons(request.kind);
    Fit();
    place(area);

    // The frame a window manager puts round the box is known only once the
    // box is shown: before that the toolkit guesses it, and for the
    // process's first window the guess left the client area 25 px shorter
    // than the text. So while it is shown the box is fitted again to its
    // frame whenever its client area is short of what it needs (once for
    // each size it is given, so a manager that will not grant it is not
    // asked again and again).
    Bind(wxEVT_IDLE, [this, area](wxIdleEvent& event) {
        event.Skip();
        const wxSize client = GetClientSize();
        const wxSize need = GetSizer()->GetMinSize();
        if (!IsShown() || client == refittedFrom_ || (client.x >= need.x && client.y >= need.y)) return;
        refittedFrom_ = client;
        const wxSize frame = GetSize() - client;
        SetClientSize(std::min(need.x, area.width - frame.x), std::min(need.y, area.height - frame.y));
        place(area);
    });
}

void MessageDialog::place(const wxRect& area) {
    // Never larger than the screen's work area, frame included.
    const wxSize size = GetSize();
    if (size.x > area.width || size.y > area.height)
        SetSize(std::min(size.x, area.width), std::min(size.y, area.height));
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
        case MessageBoxKind::notice:
        case MessageBoxKind::information: break;
    }
    GetSizer()->Add(CreateSeparatedButtonSizer(buttons), 0, wxEXPAND | wxALL, FromDIP(12));
    // Closing the box (its close box or Esc) is its safe answer.
    SetEscapeId(escape);
    // Yes and No end the box as OK and Cancel do.
    for (const int id : {wxID_YES, wxID_NO})
        Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { EndModal(id); }, id);
}

}  // namespace ui
