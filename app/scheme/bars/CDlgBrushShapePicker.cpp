/*
 * Builds the brush-shape pop-up: a tree control whose image list holds the thumbnails, filled once
 * at construction from the rows bars::tbListDecals gives. rows_ and items_ run in parallel, so
 * items_[i] is the tree item made for rows_[i], and rowOf maps a tree event back to its row by
 * searching items_. A selection and an activation both hand that row to the model's select. A
 * picture it returns becomes a thumbnail for the brush bar through the showInBrushBar hook. Hiding
 * the window calls releaseButton.
 */
#include "app/scheme/bars/CDlgBrushShapePicker.h"

#include <filesystem>

#include <wx/imaglist.h>
#include <wx/treectrl.h>

#include "app/scheme/bars/tbBarPictures.h"
#include "engine/core/simApplicationLog.h"
#include "platform/ui/uiText.h"

namespace {

using ui::ControlKind;

// A single tree control covering the whole template area, with no caption.
constexpr ui::ControlTemplate kControls[] = {
    {CDlgBrushShapePicker::idTree, ControlKind::treeView, "", {0, 0, 135, 304}},
};
constexpr ui::DialogTemplate kTemplate = {nullptr, {135, 304}, kControls};

constexpr int kSize = bars::BrushShapePickerModel::kThumbnailSize;

}  // namespace

CDlgBrushShapePicker::CDlgBrushShapePicker(wxWindow* mainWindow, tbToolState& tools,
                                           const bars::DecalFolders& folders, Hooks hooks)
    : ui::ToolWindow(mainWindow, kTemplate, ui::ToolWindowFrame::bare),
      model_(tools, hooks.textureOf, (std::filesystem::path(folders.resources) / "tolvaneBuilder/brush.bmp").string()),
      hooks_(std::move(hooks)) {
    auto* tree = control<wxTreeCtrl>(idTree);
    // The image list must exist before loadDecalBrushes adds thumbnails to it; kSize matches the
    // 32 by 32 thumbnails, and AssignImageList gives the list's ownership to the tree.
    tree->AssignImageList(new wxImageList(kSize, kSize, true, 4));
    loadDecalBrushes(folders);

    // A single click already applies the shape; chosen does nothing when select gives nothing, as
    // for a folder row or an item rowOf does not know (null row).
    tree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& event) { chosen(model_.select(rowOf(event.GetItem()))); });
    tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent& event) {
        const std::optional<std::string> picture = model_.select(rowOf(event.GetItem()));
        chosen(picture);
        // The picker closes only when something was chosen, so activating a folder row leaves it
        // open.
        if (picture) Hide();
    });
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        // Skip lets the base window see the show event too; the button is released on every hide,
        // whatever caused it.
        if (!event.IsShown() && hooks_.releaseButton) hooks_.releaseButton();
    });
}

void CDlgBrushShapePicker::loadDecalBrushes(const bars::DecalFolders& folders) {
    simLog("[CDlgBrushShapePicker::loadDecalBrushes-\n");
    auto* tree = control<wxTreeCtrl>(idTree);
    wxImageList* images = tree->GetImageList();
    const wxTreeItemId root = tree->AddRoot("");
    rows_ = bars::tbListDecals(folders);
    items_.clear();
    for (const bars::DecalRow& row : rows_) {
        const wxBitmap thumbnail = tbShownDecalThumbnail(row.imagePath);
        // A file that cannot be read gives an invalid bitmap, and the item then gets image -1, no
        // icon.
        const int image = thumbnail.IsOk() ? images->Add(thumbnail) : -1;
        // row.parent always names an earlier row, because tbListDecals pushes a folder row before
        // its files, so items_ already holds the parent's item.
        const wxTreeItemId parent = row.parent < 0 ? root : items_[static_cast<size_t>(row.parent)];
        items_.push_back(tree->AppendItem(parent, ui::wxText(row.text), image));
    }
    simLog("-CDlgBrushShapePicker::loadDecalBrushes]\n");
}

wxBitmap tbShownDecalThumbnail(const std::string& path) {
    // Scales the file to 32 by 32, weights each pixel by its alpha over black, then converts the
    // result to a wxBitmap.
    return tbBitmapOf(bars::tbDecalShownOverBlack(bars::tbDecalThumbnail(path)));
}

wxTreeItemId CDlgBrushShapePicker::item(size_t index) const { return items_.at(index); }

const bars::DecalRow* CDlgBrushShapePicker::rowOf(const wxTreeItemId& item) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == item) return &rows_[i];
    return nullptr;
}

void CDlgBrushShapePicker::chosen(const std::optional<std::string>& picture) {
    if (picture && hooks_.showInBrushBar) hooks_.showInBrushBar(tbShownDecalThumbnail(*picture));
}
