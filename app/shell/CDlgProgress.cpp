/*
 * A modeless progress box with a text line and a 0–100 bar. It is shown and painted as soon as it
 * is built, and it refuses closes that can be vetoed. Each position change repaints at once by
 * handling only UI events, so work can report progress without the rest of the program running.
 * factory hands tbProgress a maker that parents every new box to the main window.
 */
#include "app/shell/CDlgProgress.h"
#include "platform/ui/uiText.h"

#include <algorithm>

#include <wx/evtloop.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

namespace {

using ui::ControlKind;

constexpr ui::ControlTemplate kControls[] = {
    {CProgressBox::idText, ControlKind::label, "Static", {7, 7, 356, 23}},
    {CProgressBox::idBar, ControlKind::progressBar, "", {7, 38, 356, 18}},
};
constexpr ui::DialogTemplate kTemplate = {"Progress Indicator", {370, 73}, kControls};

}  // namespace

CProgressBox::CProgressBox(const std::string& title, const std::string& text, wxWindow* parent)
    : ui::TemplateDialog(parent, kTemplate, {}) {
    SetTitle(ui::wxText(title));
    control<wxStaticText>(idText)->SetLabel(ui::wxText(text));
    control<wxGauge>(idBar)->SetRange(100);
    control<wxGauge>(idBar)->SetValue(0);
    Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& event) {
        // The user cannot close the box while work runs; a close that cannot be vetoed goes
        // through.
        if (event.CanVeto()) event.Veto();
        else event.Skip();
    });
    Show();
    repaintNow();
}

void CProgressBox::setPosition(int percent) {
    // Out-of-range values are held to the bar: 150 shows 100 and -5 shows 0.
    control<wxGauge>(idBar)->SetValue(std::clamp(percent, 0, 100));
    repaintNow();
}

void CProgressBox::repaintNow() {
    // Paints what is already invalid before yielding for further UI events.
    Update();
    // Paint and size events only: the frame timer and the user's input stay
    // queued, so no frame runs inside the work that shows the box.
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_UI);
}

tbProgress::BoxFactory CProgressBox::factory(wxWindow* mainWindow) {
    // Each call makes a new box that the caller owns through the unique_ptr.
    return [mainWindow](const std::string& title, const std::string& text) -> std::unique_ptr<tbProgressBox> {
        return std::make_unique<CProgressBox>(title, text, mainWindow);
    };
}
