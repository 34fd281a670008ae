// The model picker on the display: the branch opened and the model selected
// in one opening are open and selected in the next, as the program keeps
// them while it runs.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <wx/treectrl.h>

#include "app/shell/CDlgModelPicker.h"
#include "tests/support/tempFolder.h"
#include "tests/support/ui/wxTestApp.h"

namespace {

// The child of `parent` showing `text`; invalid when none does.
wxTreeItemId childNamed(const wxTreeCtrl* tree, const wxTreeItemId& parent, const std::string& text) {
    // The cookie carries wxWidgets' iteration state from GetFirstChild to each GetNextChild call.
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk();
         child = tree->GetNextChild(parent, cookie))
        if (tree->GetItemText(child) == text) return child;
    // A default-built wxTreeItemId is invalid, so IsOk is false for the caller.
    return {};
}

}  // namespace

TEST(ModelPickerWindow, OpensWhereItWasLeft) {
    // The wx app has to be running before any dialog can be built.
    ASSERT_TRUE(test::startWx());
    testsupport::TempFolder root;
    for (const char* folder : {"fixedWing/trainers/sparrow", "fixedWing/trainers/kestrel", "gliders/open/swift"}) {
        std::filesystem::create_directories(root.file(std::string("objects/aircraft/") + folder));
        root.write(std::string("objects/aircraft/") + folder + "/m.tvm", "");
    }
    // modelPickerPlace() returns one shared place for the whole run. It is reset here so that no
    // earlier test's expansions can reach the first-opening check.
    shell::modelPickerPlace() = shell::ModelPickerPlace();
    std::string chosen;
    {
        // The first picker is scoped to this block, so it is destroyed before the second is built.
        // The second picker reads only what the first left in the shared place.
        CDlgSelectModel picker(&chosen, root.path(), nullptr);
        auto* tree = picker.control<wxTreeCtrl>(CDlgSelectModel::idTree);
        const wxTreeItemId fixedWing = childNamed(tree, tree->GetRootItem(), "fixedWing");
        const wxTreeItemId trainers = childNamed(tree, fixedWing, "trainers");
        ASSERT_TRUE(fixedWing.IsOk() && trainers.IsOk());
        EXPECT_FALSE(tree->IsExpanded(fixedWing)) << "the first opening shows the tree closed";
        // These are plain control calls. The second opening shows that the picker records them in
        // the place.
        tree->Expand(fixedWing);
        tree->Expand(trainers);
        tree->SelectItem(childNamed(tree, trainers, "sparrow"));
    }
    CDlgSelectModel picker(&chosen, root.path(), nullptr);
    auto* tree = picker.control<wxTreeCtrl>(CDlgSelectModel::idTree);
    const wxTreeItemId fixedWing = childNamed(tree, tree->GetRootItem(), "fixedWing");
    const wxTreeItemId trainers = childNamed(tree, fixedWing, "trainers");
    ASSERT_TRUE(fixedWing.IsOk() && trainers.IsOk());
    EXPECT_TRUE(tree->IsExpanded(fixedWing));
    EXPECT_TRUE(tree->IsExpanded(trainers));
    // Gliders was never expanded, so it has to stay closed.
    EXPECT_FALSE(tree->IsExpanded(childNamed(tree, tree->GetRootItem(), "gliders")));
    const wxTreeItemId selected = tree->GetSelection();
    ASSERT_TRUE(selected.IsOk());
    EXPECT_EQ(tree->GetItemText(selected), "sparrow");
    EXPECT_EQ(tree->GetItemParent(selected), trainers);
    // Expanding and selecting never write to chosen.
    EXPECT_TRUE(chosen.empty()) << "nothing is chosen until Select";
}
