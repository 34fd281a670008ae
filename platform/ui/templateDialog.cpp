/*
 * Builds a dialog from a DialogTemplate table, with its controls fitted to pixelHeight when that
 * is positive, ties Escape and the affirmative action to the keys' ids, and lets code press a
 * button.
 */
#include "platform/ui/templateDialog.h"

#include <wx/button.h>

#include "platform/ui/uiText.h"

namespace ui {

TemplateDialog::TemplateDialog(wxWindow* parent, const DialogTemplate& table, DialogKeys keys, long style,
                               int pixelHeight)
    : wxDialog(parent, wxID_ANY, wxText(table.caption ? table.caption : ""), wxDefaultPosition,
               wxDefaultSize, style),
      layout_(pixelHeight > 0 ? buildDialogControlsToHeight(this, table, pixelHeight)
                              : buildDialogControls(this, table)) {
    SetEscapeId(keys.cancelId);
    SetAffirmativeId(keys.defaultId);
    if (wxButton* button = control<wxButton>(keys.defaultId)) button->SetDefault();
    Centre();
}

void TemplateDialog::clickButton(int id) {
    wxWindow* button = FindWindow(id);
    if (!button) return;
    // Handled by the button itself, the event runs whatever is bound to its click, as a real press
    // would.
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

}  // namespace ui
