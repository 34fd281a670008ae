/*
 * Shows the current objects twice, as two check-box trees: one for the enabled switch and one for
 * the visible switch. Both share one place, and showPage shows only the model's page. Each tree
 * item carries an ObjectItem pointing at its tbGeometryObject. Clicking a box flips that object's
 * switch through bars::ObjectBarModel, and the two buttons tick or untick every item shown on the
 * current page. The trees are rebuilt from currentObjects_ each time the window is shown, which
 * also returns to the enabled page. The window stays in the settings binding until it is
 * destroyed.
 */
#include "app/scheme/bars/CDlgObjectBar.h"

#include <vector>

#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/renderer.h>
#include <wx/tglbtn.h>
#include <wx/treectrl.h>

#include "app/scheme/tbGeometryObject.h"
#include "platform/ui/uiText.h"

namespace {

using ui::ControlKind;
using Model = bars::ObjectBarModel;
using bars::ObjectPage;

// The two trees share one rectangle; showPage hides whichever is not on the current page.
constexpr ui::ControlTemplate kControls[] = {
    {Model::idEnabledPage, ControlKind::toggleButton, "Enabled", {4, 4, 62, 16}},
    {Model::idVisiblePage, ControlKind::toggleButton, "Visible", {68, 4, 62, 16}},
    {Model::idEnabledTree, ControlKind::treeView, "", {4, 24, 126, 168}},
    {Model::idVisibleTree, ControlKind::treeView, "", {4, 24, 126, 168}},
    {Model::idUntickAll, ControlKind::pushButton, "Disable all", {4, 196, 62, 16}},
    {Model::idTickAll, ControlKind::pushButton, "Enable all", {68, 196, 62, 16}},
    {Model::idPaintableOnly, ControlKind::checkBox, "Show paintable objects only", {4, 216, 126, 11}},
};
constexpr ui::DialogTemplate kTemplate = {"Objects", {134, 230}, kControls};

// State images of the trees' check boxes: 0 unticked, 1 ticked.
constexpr int kUnticked = 0, kTicked = 1;

// Draws the platform's check box, unchecked and then checked, onto white bitmaps in that order, so
// the image indices equal kUnticked and kTicked.
wxImageList* checkBoxImages(wxWindow* window) {
    const wxSize size = wxRendererNative::Get().GetCheckBoxSize(window);
    auto* images = new wxImageList(size.x, size.y, true, 2);
    for (const int flags : {0, static_cast<int>(wxCONTROL_CHECKED)}) {
        wxBitmap bitmap(size.x, size.y);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        wxRendererNative::Get().DrawCheckBox(window, dc, wxRect(size), flags);
        // The bitmap is taken out of the DC before it is added to the list.
        dc.SelectObject(wxNullBitmap);
        images->Add(bitmap);
    }
    return images;
}

// Ties a tree item to its object; the tree owns this data and deletes it with the item.
class ObjectItem : public wxTreeItemData {
public:
    explicit ObjectItem(tbGeometryObject* object) : object(object) {}
    tbGeometryObject* object;
};

tbGeometryObject* objectOf(wxTreeCtrl* tree, const wxTreeItemId& item) {
    // The root and any item without ObjectItem data give null, and callers skip those.
    auto* data = dynamic_cast<ObjectItem*>(tree->GetItemData(item));
    return data ? data->object : nullptr;
}

// The items of `parent`'s subtree that show: each child, and its children
// only while it is expanded.
void collectShown(wxTreeCtrl* tree, const wxTreeItemId& parent, std::vector<wxTreeItemId>& out) {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk();
         child = tree->GetNextChild(parent, cookie)) {
        out.push_back(child);
        // Recursion follows only expanded branches, so the children of a collapsed item are left
        // out and tick all leaves them as they are.
        if (tree->IsExpanded(child)) collectShown(tree, child, out);
    }
}

}  // namespace

CDlgObjectBar::CDlgObjectBar(wxWindow* mainWindow, std::function<Objects*()> currentObjects, bool* paintableOnly,
                             tbToolSettingsBinding& binding)
    : ui::ToolWindow(mainWindow, kTemplate, ui::ToolWindowFrame::captioned),
      currentObjects_(std::move(currentObjects)),
      binding_(binding) {
    for (const ObjectPage page : {ObjectPage::enabled, ObjectPage::visible}) {
        wxTreeCtrl* t = tree(page);
        t->AssignStateImageList(checkBoxImages(t));
        t->Bind(wxEVT_TREE_STATE_IMAGE_CLICK, [this, page](wxTreeEvent& event) {
            event.Veto();  // the bar flips the box itself, with the object's switch
            toggleItem(page, event.GetItem());
        });
        const int button = page == ObjectPage::enabled ? Model::idEnabledPage : Model::idVisiblePage;
        Bind(wxEVT_TOGGLEBUTTON, [this, page, button](wxCommandEvent&) {
            // Passes the button's new pressed state; the model picks the page, and showPage makes
            // both buttons and trees agree with it.
            model_.pageClicked(page, control<wxToggleButton>(button)->GetValue());
            showPage();
        }, button);
    }
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { tickShownItems(false); }, Model::idUntickAll);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { tickShownItems(true); }, Model::idTickAll);
    auto* box = control<wxCheckBox>(Model::idPaintableOnly);
    // A null pointer leaves the box unticked, and its handler then writes nothing.
    box->SetValue(paintableOnly && *paintableOnly);
    Bind(wxEVT_CHECKBOX, [this, paintableOnly](wxCommandEvent&) {
        if (paintableOnly) *paintableOnly = control<wxCheckBox>(Model::idPaintableOnly)->GetValue();
    }, Model::idPaintableOnly);
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        // Only showing refills the trees; hiding leaves them as they are.
        if (event.IsShown()) fillObjectTrees();
    });
    showPage();
    binding_.add(this);
}

CDlgObjectBar::~CDlgObjectBar() { binding_.remove(this); }

wxTreeCtrl* CDlgObjectBar::tree(ObjectPage page) {
    return control<wxTreeCtrl>(page == ObjectPage::enabled ? Model::idEnabledTree : Model::idVisibleTree);
}

void CDlgObjectBar::showPage() {
    const bool enabled = model_.page() == ObjectPage::enabled;
    control<wxToggleButton>(Model::idEnabledPage)->SetValue(enabled);
    control<wxToggleButton>(Model::idVisiblePage)->SetValue(!enabled);
    tree(ObjectPage::enabled)->Show(enabled);
    tree(ObjectPage::visible)->Show(!enabled);
    FindWindow(Model::idUntickAll)->SetLabel(model_.untickCaption());
    FindWindow(Model::idTickAll)->SetLabel(model_.tickCaption());
}

void CDlgObjectBar::fillObjectTrees() {
    Objects* objects = currentObjects_ ? currentObjects_() : nullptr;
    // No provider, or a null result, gives no rows, and both trees are emptied.
    const std::vector<bars::ObjectTreeRow> rows = objects ? Model::treeRows(*objects) : std::vector<bars::ObjectTreeRow>{};
    for (const ObjectPage page : {ObjectPage::enabled, ObjectPage::visible}) {
        wxTreeCtrl* t = tree(page);
        // Freeze and Thaw around the rebuild keep the tree from redrawing for each item.
        t->Freeze();
        t->DeleteAllItems();
        const wxTreeItemId root = t->AddRoot("");
        std::vector<wxTreeItemId> items;
        for (const bars::ObjectTreeRow& row : rows) {
            // row.parent must be an earlier row's index, since items holds only the items already
            // appended.
            const wxTreeItemId parent = row.parent < 0 ? root : items[static_cast<size_t>(row.parent)];
            const wxTreeItemId item = t->AppendItem(parent, ui::wxText(row.object->name), -1, -1,
                                                    new ObjectItem(row.object));
            // Each tree's box shows its own page's switch, so one object can be ticked in one tree
            // and unticked in the other.
            t->SetItemState(item, Model::ticked(*row.object, page) ? kTicked : kUnticked);
            items.push_back(item);
        }
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].hasChildren) t->Expand(items[i]);
        t->Thaw();
    }
    // Every refill returns to the enabled page.
    model_.showEnabledPage();
    showPage();
}

void CDlgObjectBar::toggleItem(ObjectPage page, const wxTreeItemId& item) {
    wxTreeCtrl* t = tree(page);
    tbGeometryObject* object = objectOf(t, item);
    if (!object) return;
    // The new state is the opposite of the box as shown, not read back from the object.
    const bool ticked = t->GetItemState(item) != kTicked;
    t->SetItemState(item, ticked ? kTicked : kUnticked);
    Model::setTicked(*object, page, ticked);
}

void CDlgObjectBar::tickShownItems(bool ticked) {
    const ObjectPage page = model_.page();
    wxTreeCtrl* t = tree(page);
    // A tree that was never filled has no root, and there is nothing to tick.
    if (!t->GetRootItem().IsOk()) return;
    std::vector<wxTreeItemId> shown;
    collectShown(t, t->GetRootItem(), shown);
    for (const wxTreeItemId& item : shown) {
        // Only items that carry an object are ticked; the root has none.
        if (tbGeometryObject* object = objectOf(t, item)) {
            t->SetItemState(item, ticked ? kTicked : kUnticked);
            Model::setTicked(*object, page, ticked);
        }
    }
}
