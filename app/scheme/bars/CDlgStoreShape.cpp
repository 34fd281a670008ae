/*
 * Lists the stored shapes by name and lets the user store, restore or delete them through
 * bars::ShapeManagerModel, with a name edit kept in step with the model. The list box shows the
 * model's lines in the same order, so a selection index passes straight to the model as a line
 * index. refreshList has the model rebuild its lines before the list is refilled. It runs on
 * creation, on each show and after every store or delete.
 */
#include "app/scheme/bars/CDlgStoreShape.h"
#include "platform/ui/uiText.h"

#include <wx/listbox.h>
#include <wx/textctrl.h>

namespace {

using ui::ControlKind;

constexpr ui::ControlTemplate kControls[] = {
    {-1, ControlKind::label, "Stored shapes", {7, 7, 80, 8}},
    {CDlgStoreShape::idList, ControlKind::listBox, "", {7, 18, 174, 162}},
    {CDlgStoreShape::idName, ControlKind::edit, "", {7, 186, 174, 13}},
    {CDlgStoreShape::idStore, ControlKind::pushButton, "Store shape", {7, 208, 56, 16}},
    {CDlgStoreShape::idRestore, ControlKind::pushButton, "Restore shape", {66, 208, 56, 16}},
    {CDlgStoreShape::idDelete, ControlKind::pushButton, "Delete shape", {125, 208, 56, 16}},
};
constexpr ui::DialogTemplate kTemplate = {"Shape Manager", {188, 235}, kControls};

}  // namespace

CDlgStoreShape::CDlgStoreShape(wxWindow* mainWindow, const tbToolState& tools, tbToolSettingsBinding& binding,
                               bars::ShapeManagerModel::Operations operations)
    : ui::ToolWindow(mainWindow, kTemplate, ui::ToolWindowFrame::captioned),
      binding_(binding),
      model_(tools, std::move(operations)) {
    // ChangeValue raises no wxEVT_TEXT, so the model's own name is not written back through
    // setName.
    control<wxTextCtrl>(idName)->ChangeValue(model_.name());
    refreshList();

    Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        model_.setName(control<wxTextCtrl>(idName)->GetValue().ToStdString(wxConvUTF8));
    }, idName);
    Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { lineSelected(); }, idList);
    // A double click selects its line first, so restoreShape works on the line that was clicked.
    Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
        lineSelected();
        model_.restoreShape();
    }, idList);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { model_.restoreShape(); }, idRestore);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        model_.storeShape();
        refreshList();
    }, idStore);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        model_.deleteShape();
        refreshList();
    }, idDelete);
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown()) refreshList();
    });
    binding_.add(this);
}

CDlgStoreShape::~CDlgStoreShape() { binding_.remove(this); }

void CDlgStoreShape::lineSelected() {
    // GetSelection gives wxNOT_FOUND (-1) when no line is selected, and the model receives that
    // value as it is.
    model_.lineSelected(control<wxListBox>(idList)->GetSelection());
    control<wxTextCtrl>(idName)->ChangeValue(ui::wxText(model_.name()));
}

void CDlgStoreShape::refreshList() {
    model_.refreshList();
    auto* list = control<wxListBox>(idList);
    list->Clear();
    // Entries follow model_.lines() one to one, which keeps list indices valid for lineSelected.
    for (const tbStoredShape* shape : model_.lines()) list->Append(ui::wxText(shape->name));
}
