/*
 * Builds the two export dialogs from control templates and wires their events. ExportNamesDialog
 * runs the shared list, name edit and Export, Delete and Cancel flow; each subclass supplies its
 * template, its model, any extra texts and where results go. Selecting in the list copies the
 * entry's name into the edit. Export checks the name with the model, the extra texts with the
 * subclass, then asks about replacing, and only then stores and ends. Every text is read through
 * tbKeptText against the text the box was given, so an unedited box returns its original bytes.
 */
#include "app/shell/CDlgExport.h"
#include "platform/ui/uiText.h"

#include <wx/listbox.h>
#include <wx/textctrl.h>

#include "app/shell/tbByteLimitedEdit.h"
#include "app/shell/tbKeptText.h"

namespace {

using ui::ControlKind;

// Labels use id -1, as no code looks them up.
constexpr ui::ControlTemplate kSchemeControls[] = {
    {-1, ControlKind::label, "Saved schemes:", {7, 7, 170, 8}},
    {CDlgExportScheme::idList, ControlKind::listBox, "", {7, 18, 170, 160}},
    {-1, ControlKind::label, "Enter a name for your paint scheme:", {7, 184, 170, 8}},
    {CDlgExportScheme::idName, ControlKind::edit, "", {7, 195, 170, 12}},
    {ExportNamesDialog::idExport, ControlKind::pushButton, "Export", {7, 228, 52, 16}},
    {ExportNamesDialog::idDelete, ControlKind::pushButton, "Delete", {66, 228, 52, 16}},
    {ExportNamesDialog::idCancel, ControlKind::pushButton, "Cancel", {125, 228, 52, 16}},
};
constexpr ui::DialogTemplate kSchemeTemplate = {"Export paint scheme", {184, 249}, kSchemeControls};

// Delete and Export swap places compared with the scheme dialog; the ids stay the same, so the
// handlers bound in ExportNamesDialog still apply.
constexpr ui::ControlTemplate kSiteControls[] = {
    {-1, ControlKind::label, "Saved flying sites:", {7, 7, 170, 8}},
    {CDlgExportFlyingSite::idList, ControlKind::listBox, "", {7, 18, 170, 120}},
    {-1, ControlKind::label, "Enter filename", {7, 144, 170, 8}},
    {CDlgExportFlyingSite::idFileName, ControlKind::edit, "", {7, 155, 170, 12}},
    {-1, ControlKind::label, "Enter a name for your flying site", {7, 172, 170, 8}},
    {CDlgExportFlyingSite::idName, ControlKind::edit, "", {7, 183, 170, 12}},
    {-1, ControlKind::label, "Enter a description for your flying site", {7, 200, 170, 8}},
    {CDlgExportFlyingSite::idDescription, ControlKind::multiLineEdit, "", {7, 211, 170, 80}},
    {ExportNamesDialog::idDelete, ControlKind::pushButton, "Delete", {7, 306, 52, 16}},
    {ExportNamesDialog::idExport, ControlKind::pushButton, "Export", {66, 306, 52, 16}},
    {ExportNamesDialog::idCancel, ControlKind::pushButton, "Cancel", {125, 306, 52, 16}},
};
constexpr ui::DialogTemplate kSiteTemplate = {"Export flying site", {184, 331}, kSiteControls};

}  // namespace

ExportNamesDialog::ExportNamesDialog(wxWindow* parent, const ui::DialogTemplate& table, shell::ExportNamesModel model,
                                     int listId, int nameId, std::string* name)
    : ui::TemplateDialog(parent, table, {idExport, idCancel}),
      model_(std::move(model)),
      listId_(listId),
      nameId_(nameId),
      name_(name),
      givenName_(*name) {
    // ChangeValue rather than SetValue, so filling the edit raises no text-changed event.
    control<wxTextCtrl>(nameId_)->ChangeValue(ui::wxText(*name_));
    fillList();
    // The first entry whose text starts with the name; an empty name matches entry 0, and -1 when
    // nothing matches leaves the list unselected.
    control<wxListBox>(listId_)->SetSelection(model_.firstStartingWith(*name_));
    // The name edit starts with the focus: a list that took it with nothing
    // selected would select its first entry (GTK) and so type another
    // export's name over the caller's, ready to be replaced.
    control<wxTextCtrl>(nameId_)->SetFocus();
    Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { selectionToEdit(); }, listId_);
    // A double click exports the clicked entry just as selecting it and pressing Export would.
    Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
        selectionToEdit();
        onExport();
    }, listId_);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onExport(); }, idExport);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onDelete(); }, idDelete);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Cancel also ends with 1, so the emptied name is the caller's only sign of it.
        name_->clear();
        EndModal(1);
    }, idCancel);
}

void ExportNamesDialog::fillList() {
    wxListBox* list = control<wxListBox>(listId_);
    // Rebuilt in the model's order, so a list index is also an index into entries(), as
    // selectionToEdit assumes.
    list->Clear();
    for (const shell::ExportEntry& entry : model_.entries()) list->Append(ui::wxText(entry.text));
}

void ExportNamesDialog::selectionToEdit() {
    const int selected = control<wxListBox>(listId_)->GetSelection();
    // Skips the -1 of no selection and any index the entries no longer have.
    if (selected < 0 || selected >= static_cast<int>(model_.entries().size())) return;
    // Recorded so that this entry's bytes come back if the user leaves the edit as it is.
    givenName_ = model_.entries()[selected].text;
    control<wxTextCtrl>(nameId_)->ChangeValue(ui::wxText(givenName_));
}

std::string ExportNamesDialog::enteredName() {
    return tbKeptText(control<wxTextCtrl>(nameId_)->GetValue().utf8_string(), givenName_);
}

void ExportNamesDialog::onExport() {
    const std::string name = enteredName();
    // Short-circuit order: the name's rules, then the other texts, and only then the replace
    // question, which for a site also opens the folder it names.
    if (!model_.acceptName(name) || !acceptOtherTexts() || !model_.confirmReplace(name)) return;
    storeResult(name);
    EndModal(1);
}

void ExportNamesDialog::onDelete() {
    // deleteNamed shows its own errors and the confirmation; false leaves list and edit untouched.
    if (!model_.deleteNamed(enteredName())) return;
    fillList();
    // With nothing left, the edit keeps the deleted name.
    if (model_.entries().empty()) return;
    control<wxListBox>(listId_)->SetSelection(0);
    selectionToEdit();
}

CDlgExportScheme::CDlgExportScheme(std::string* name, const std::string& settingsFolder,
                                   const std::string& modelName, wxWindow* parent)
    : ExportNamesDialog(parent, kSchemeTemplate, shell::ExportNamesModel::scheme(settingsFolder, modelName), idList,
                        idName, name),
      name_(name) {}

void CDlgExportScheme::storeResult(const std::string& name) { *name_ = name; }

CDlgExportFlyingSite::CDlgExportFlyingSite(std::string* fileName, std::string* name, std::string* description,
                                           const std::string& settingsFolder, wxWindow* parent)
    : ExportNamesDialog(parent, kSiteTemplate, shell::ExportNamesModel::flyingSite(settingsFolder), idList,
                        idFileName, fileName),
      fileName_(fileName),
      name_(name),
      description_(description) {
    // These boxes are compared with the caller's strings in entered(), not with givenName_.
    control<wxTextCtrl>(idName)->ChangeValue(ui::wxText(*name_));
    control<wxTextCtrl>(idDescription)->ChangeValue(ui::wxText(*description_));
    // Each box takes no more bytes than its field or the file names hold.
    tbLimitToBytes(*control<wxTextCtrl>(idFileName), shell::kSiteFileNameMaxBytes);
    // Each box is capped at the byte limit of the shell constant for its field.
    for (const int id : {idName, idDescription}) tbLimitToBytes(*control<wxTextCtrl>(id), shell::kSiteTextMaxBytes);
}

std::string CDlgExportFlyingSite::entered(int id, const std::string& given) {
    return tbKeptText(control<wxTextCtrl>(id)->GetValue().utf8_string(), given);
}

// Refuses over-long name or description with an error before the replace question.
bool CDlgExportFlyingSite::acceptOtherTexts() {
    return shell::acceptSiteTexts(entered(idName, *name_), entered(idDescription, *description_));
}

// The file name arrives already checked; name and description are read back here, keeping their
// bytes when unedited.
void CDlgExportFlyingSite::storeResult(const std::string& fileName) {
    *fileName_ = fileName;
    *name_ = entered(idName, *name_);
    *description_ = entered(idDescription, *description_);
}
