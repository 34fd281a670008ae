/*
 * Builds the title-less text pop-up: an edit for the text, a sorted font list, and Bold and Italic
 * toggles, each forwarding its value to bars::TextEditorModel. showValues copies the model back
 * into every control. It runs at construction and whenever the model calls its changed listener,
 * for example after it trims an over-long text. The model's face list is the display's faces,
 * sorted and deduplicated, with the default face and the current face added.
 */
#include "app/scheme/bars/CDlgTextEditor.h"

#include <wx/combobox.h>
#include <wx/fontenum.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "app/shell/tbKeptText.h"
#include "platform/ui/uiText.h"

namespace {

using ui::ControlKind;

constexpr ui::ControlTemplate kControls[] = {
    {-1, ControlKind::label, "Text:", {4, 8, 20, 8}},
    {CDlgTextEditor::idText, ControlKind::edit, "TEXT", {26, 6, 168, 13}},
    {-1, ControlKind::label, "Font:", {4, 27, 20, 8}},
    {CDlgTextEditor::idFont, ControlKind::sortedDropDownCombo, "", {26, 25, 104, 14}},
    {CDlgTextEditor::idBold, ControlKind::toggleButton, "Bold", {134, 24, 26, 16}},
    {CDlgTextEditor::idItalic, ControlKind::toggleButton, "Italic", {164, 24, 30, 16}},
};
constexpr ui::DialogTemplate kTemplate = {nullptr, {198, 46}, kControls};

// Face names are converted to UTF-8; the model's setFaces sorts them and drops duplicates.
std::vector<std::string> displayFaces() {
    std::vector<std::string> faces;
    for (const wxString& face : wxFontEnumerator::GetFacenames()) faces.push_back(face.ToStdString(wxConvUTF8));
    return faces;
}

}  // namespace

CDlgTextEditor::CDlgTextEditor(wxWindow* mainWindow, tbToolSettingsBinding& binding, tbBarTarget target,
                               bars::TextEditorModel::Operations operations)
    : ui::ToolWindow(mainWindow, kTemplate, ui::ToolWindowFrame::bare),
      model_(binding, std::move(target), std::move(operations)) {
    takeKeyboardWhenShown();
    model_.setFaces(displayFaces());
    // This limits characters, not bytes; the model trims the text further to what the project
    // field keeps.
    control<wxTextCtrl>(idText)->SetMaxLength(kMaxTextLength);
    showValues();

    Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        model_.textEdited(control<wxTextCtrl>(idText)->GetValue().utf8_string());
    }, idText);
    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        model_.faceSelected(control<wxComboBox>(idFont)->GetStringSelection().utf8_string());
    }, idFont);
    Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) {
        model_.boldToggled(control<wxToggleButton>(idBold)->GetValue());
    }, idBold);
    Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) {
        model_.italicToggled(control<wxToggleButton>(idItalic)->GetValue());
    }, idItalic);
    // Set after the first showValues; from here on, every change the model reports repaints all
    // the controls.
    model_.setChangedListener([this] { showValues(); });
}

void CDlgTextEditor::showValues() {
    auto* faces = control<wxComboBox>(idFont);
    // The list is refilled only when its count differs from the model's, so a repaint with
    // unchanged faces leaves the list alone.
    if (faces->GetCount() != model_.faces().size()) {
        faces->Clear();
        for (const std::string& face : model_.faces()) faces->Append(ui::wxText(face));
    }
    faces->SetSelection(faces->FindString(ui::wxText(model_.face()), true));
    // The text as the font draws it: a byte that is not UTF-8 shows as U+FFFD.
    auto* text = control<wxTextCtrl>(idText);
    // The edit is rewritten only when it does not already show the model's text, so it is not
    // replaced while the user types and a text read with non-UTF-8 bytes stays as it was read;
    // ChangeValue raises no wxEVT_TEXT.
    if (!tbIsUneditedText(text->GetValue().utf8_string(), model_.text())) text->ChangeValue(ui::wxText(model_.text()));
    control<wxToggleButton>(idBold)->SetValue(model_.bold());
    control<wxToggleButton>(idItalic)->SetValue(model_.italic());
}
