/*
 * Shows the model tree from buildModelTree in a modal dialog, with each model item holding its
 * folder path as item data. The dialog reopens at the branch and selection kept in the shared
 * ModelPickerPlace, and it writes expansions, collapses and selection changes back there as
 * "/"-joined text paths. Select, or a double click on a model, stores that path in the caller's
 * string and ends the dialog with 1. Cancel also ends it with 1 and leaves the string as it was.
 */
#include "app/shell/CDlgModelPicker.h"
#include "platform/ui/uiText.h"

#include <string>
#include <vector>

#include <wx/treectrl.h>

namespace {

using ui::ControlKind;

constexpr ui::ControlTemplate kControls[] = {
    {-1, ControlKind::label, "Select a model to create a new project from:", {7, 7, 187, 8}},
    {CDlgSelectModel::idTree, ControlKind::treeView, "", {7, 18, 187, 290}},
    {CDlgSelectModel::idSelect, ControlKind::pushButton, "Select", {90, 314, 50, 14}},
    {CDlgSelectModel::idCancel, ControlKind::pushButton, "Cancel", {144, 314, 50, 14}},
};
constexpr ui::DialogTemplate kTemplate = {"Select model", {201, 335}, kControls};

// The model folder an item stands for.
class ModelItemData : public wxTreeItemData {
public:
    explicit ModelItemData(std::string path) : path(std::move(path)) {}
    std::string path;
};

// Mirrors the item vector under `parent`, depth first. Only items with a non-empty modelPath get
// ModelItemData, so categories and groups carry no data and choose() rejects them. The tree
// control owns and deletes the data it is given.
void addItems(wxTreeCtrl* tree, const wxTreeItemId& parent, const std::vector<shell::ModelTreeItem>& items) {
    for (const shell::ModelTreeItem& item : items) {
        const wxTreeItemId id = tree->AppendItem(parent, ui::wxText(item.text), -1, -1,
                                                 item.modelPath.empty() ? nullptr : new ModelItemData(item.modelPath));
        addItems(tree, id, item.children);
    }
}

// The item the child indices lead to from `root`; an invalid id past the tree.
wxTreeItemId itemAt(const wxTreeCtrl* tree, wxTreeItemId item, const std::vector<size_t>& indices) {
    // Each index counts siblings from the first child, so {1, 0} leads to the root's second child
    // and then that child's first child.
    for (size_t index : indices) {
        wxTreeItemIdValue cookie;
        wxTreeItemId child = tree->GetFirstChild(item, cookie);
        // An index past the last sibling leaves `child` invalid, and the whole walk then gives an
        // invalid id.
        for (size_t i = 0; i < index && child.IsOk(); ++i) child = tree->GetNextChild(item, cookie);
        if (!child.IsOk()) return {};
        item = child;
    }
    return item;
}

// The texts from below the root down to `item`, joined by "/".
std::string pathOf(const wxTreeCtrl* tree, wxTreeItemId item) {
    std::string path;
    // Prepends each item's text while climbing, and stops before the hidden "models" root so it
    // never appears in the path. A model under fixedWing/trainers gives
    // "fixedWing/trainers/sparrow", the same form findModelTreeItem takes apart.
    for (; item.IsOk() && item != tree->GetRootItem(); item = tree->GetItemParent(item))
        path = std::string(tree->GetItemText(item).ToUTF8()) + (path.empty() ? "" : "/" + path);
    return path;
}

}  // namespace

CDlgSelectModel::CDlgSelectModel(std::string* result, const std::string& resourceRoot, wxWindow* parent)
    : ui::TemplateDialog(parent, kTemplate, {idSelect, idCancel}), result_(result) {
    wxTreeCtrl* tree = control<wxTreeCtrl>(idTree);
    const std::vector<shell::ModelTreeItem> models = shell::buildModelTree(resourceRoot);
    const wxTreeItemId root = tree->AddRoot("models");
    addItems(tree, root, models);
    // The tree opens where the user left it, as long as it still holds those items.
    shell::ModelPickerPlace& place = shell::modelPickerPlace();
    // Each lookup is empty when the kept path is empty or no longer names an item in this tree;
    // nothing is then expanded or selected for it.
    const std::vector<size_t> open = shell::findModelTreeItem(models, place.expandedBranch());
    const std::vector<size_t> chosen = shell::findModelTreeItem(models, place.selectedItem());
    if (const wxTreeItemId branch = itemAt(tree, root, open); !open.empty() && branch.IsOk()) {
        // Opening the branch alone would leave it hidden under closed ancestors, so every item
        // from the branch up to, but not including, the root is expanded.
        for (wxTreeItemId item = branch; item.IsOk() && item != root; item = tree->GetItemParent(item))
            tree->Expand(item);
    }
    if (const wxTreeItemId item = itemAt(tree, root, chosen); !chosen.empty() && item.IsOk()) {
        tree->SelectItem(item);
        // Scrolls so the restored selection is in view in the tall tree.
        tree->EnsureVisible(item);
    }
    // The handlers are bound only after the restore above, so any events the restoring calls send
    // reach none of them and cannot overwrite the kept place with intermediate branches.
    Bind(wxEVT_TREE_ITEM_EXPANDED, [tree](wxTreeEvent& event) {
        if (event.GetItem().IsOk()) shell::modelPickerPlace().expanded(pathOf(tree, event.GetItem()));
        event.Skip();
    }, idTree);
    // ModelPickerPlace::collapsed changes the kept branch only when the closed branch is that
    // branch or holds it.
    Bind(wxEVT_TREE_ITEM_COLLAPSED, [tree](wxTreeEvent& event) {
        if (event.GetItem().IsOk()) shell::modelPickerPlace().collapsed(pathOf(tree, event.GetItem()));
        event.Skip();
    }, idTree);
    Bind(wxEVT_TREE_SEL_CHANGED, [tree](wxTreeEvent& event) {
        // Items going with the dialog leave no selection behind.
        if (event.GetItem().IsOk() && !tree->IsBeingDeleted())
            shell::modelPickerPlace().selected(pathOf(tree, event.GetItem()));
        event.Skip();
    }, idTree);
    // With a category, a group or nothing selected, choose() fails and the dialog stays open.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { choose(); }, idSelect);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(1); }, idCancel);
    // A double click on a model takes it; on a category or group the tree
    // opens or closes it as usual.
    Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent& event) {
        // A double click on a model is consumed. Otherwise Skip lets the tree run its default open
        // or close.
        if (!choose()) event.Skip();
    }, idTree);
}

bool CDlgSelectModel::choose() {
    wxTreeCtrl* tree = control<wxTreeCtrl>(idTree);
    const wxTreeItemId selected = tree->GetSelection();
    if (!selected.IsOk()) return false;
    // Only model items carry ModelItemData; a null or foreign item data fails the cast.
    const auto* model = dynamic_cast<const ModelItemData*>(tree->GetItemData(selected));
    if (!model) return false;
    // A null `result_` still closes the dialog; nothing is stored.
    if (result_) *result_ = model->path;
    EndModal(1);
    return true;
}
