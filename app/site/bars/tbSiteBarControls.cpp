#include "app/site/bars/tbSiteBarControls.h"

#include <memory>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "platform/ui/templateDialog.h"
#include "platform/ui/uiText.h"

namespace sitebars {

void showChecked(ui::TemplateDialog& bar, int id, bool checked) {
    if (auto* toggle = bar.control<wxToggleButton>(id))
        toggle->SetValue(checked);
    else if (auto* check = bar.control<wxCheckBox>(id))
        check->SetValue(checked);
}

void showText(ui::TemplateDialog& bar, int id, const std::string& text) {
    auto* box = bar.control<wxTextCtrl>(id);
    if (box && box->GetValue().utf8_string() != text) box->ChangeValue(ui::wxText(text));
}

void showChoices(ui::TemplateDialog& bar, int id, const std::vector<std::string>& names, int selection) {
    auto* list = bar.control<wxComboBox>(id);
    if (!list) return;
    const bool chosen = selection >= 0 && size_t(selection) < names.size();
    bool same = list->GetCount() == names.size();
    for (size_t i = 0; same && i < names.size(); ++i) same = list->GetString(unsigned(i)).utf8_string() == names[i];
    // A GTK list keeps showing the entry chosen last once none is (a
    // right click in the view lets go of the object), as if it were chosen
    // still; only emptying the list clears its box.
    if (!same || (!chosen && !list->GetValue().empty())) {
        list->Clear();
        for (const std::string& name : names) list->Append(ui::wxText(name));
    }
    list->SetSelection(chosen ? selection : wxNOT_FOUND);
}

void showSlider(ui::TemplateDialog& bar, int id, int position) {
    if (auto* slider = bar.control<wxSlider>(id); slider && slider->GetValue() != position) slider->SetValue(position);
}

bool isOneOfEdits(const wxWindow& control, std::span<const int> ids) {
    if (!dynamic_cast<const wxTextCtrl*>(&control)) return false;
    for (int id : ids)
        if (control.GetId() == id) return true;
    return false;
}

std::string textOf(ui::TemplateDialog& bar, int id) {
    if (auto* box = bar.control<wxTextCtrl>(id)) return box->GetValue().utf8_string();
    if (auto* list = bar.control<wxComboBox>(id)) return list->GetStringSelection().utf8_string();
    return {};
}

void onNameEntered(ui::TemplateDialog& bar, int id, std::function<void(const std::string&)> done) {
    wxTextCtrl* box = bar.control<wxTextCtrl>(id);
    // A refused name is told in a message box, which takes the focus from
    // the name box while the refusal is still being told: that loss of
    // focus is the same entry, not a second one with a second box.
    auto entering = std::make_shared<bool>(false);
    auto enter = [box, done = std::move(done), entering] {
        if (*entering) return;
        *entering = true;
        done(box->GetValue().utf8_string());
        *entering = false;
    };
    box->Bind(wxEVT_KILL_FOCUS, [enter](wxFocusEvent& event) {
        enter();
        event.Skip();
    });
    box->Bind(wxEVT_TEXT_ENTER, [enter](wxCommandEvent&) { enter(); });
}

}  // namespace sitebars
