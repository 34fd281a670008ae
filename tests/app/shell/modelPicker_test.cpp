// The model tree from a fixture resource folder.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell/CDlgModelPickerModel.h"
#include "tests/support/tempFolder.h"

// The fixture sets up six folders under objects/aircraft. Only four of them get a .tvm marker: two
// sparrows, one folder three levels below its group (deep/too/far), and one under a folder that is
// not a known category (strangeCategory).
TEST(ModelTree, CategoriesGroupsAndOnlyMarkedModelsOneLevelDown) {
    testsupport::TempFolder root;
    const std::string aircraft = root.file("objects/aircraft/");
    for (const char* folder : {"fixedWing/trainers/sparrow", "fixedWing/trainers/unmarked", "fixedWing/scale/sparrow",
                               "fixedWing/scale/deep/too/far", "helicopters/empty", "strangeCategory/g/m"})
        std::filesystem::create_directories(aircraft + folder);
    root.write("objects/aircraft/fixedWing/trainers/sparrow/sparrow.tvm", "");
    // The scale sparrow's marker is named other.tvm, not sparrow.tvm, and the assertions below
    // still find that sparrow as a model. So any .tvm file marks its folder, whatever its name.
    root.write("objects/aircraft/fixedWing/scale/sparrow/other.tvm", "");
    root.write("objects/aircraft/fixedWing/scale/deep/too/far/far.tvm", "");
    root.write("objects/aircraft/strangeCategory/g/m/m.tvm", "");

    const std::vector<shell::ModelTreeItem> tree = shell::buildModelTree(root.path());
    // There are five categories even though strangeCategory exists on disk and gliders, watercraft
    // and others do not. The category list is fixed, and the order checked below is that list's
    // order.
    ASSERT_EQ(tree.size(), 5u);
    const char* order[] = {"helicopters", "fixedWing", "gliders", "watercraft", "others"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(tree[i].text, order[i]);
        EXPECT_TRUE(tree[i].modelPath.empty()) << "a category is never a model";
    }
    // Helicopters holds exactly one group, the unmarked helicopters/empty.
    ASSERT_EQ(tree[0].children.size(), 1u);
    EXPECT_TRUE(tree[0].children[0].children.empty()) << "a group without models is shown empty";
    EXPECT_TRUE(tree[2].children.empty()) << "a missing category folder is an empty category";

    const shell::ModelTreeItem& fixedWing = tree[1];
    // The trainers folder was created before scale, yet scale comes first. Groups are ordered by
    // name, not by creation.
    ASSERT_EQ(fixedWing.children.size(), 2u);
    EXPECT_EQ(fixedWing.children[0].text, "scale");
    EXPECT_EQ(fixedWing.children[1].text, "trainers");
    // scale: only sparrow (deep/too/far is too deep, and deep has no marker).
    ASSERT_EQ(fixedWing.children[0].children.size(), 1u);
    // Trainers holds only one model, because the unmarked trainers/unmarked folder is left out.
    ASSERT_EQ(fixedWing.children[1].children.size(), 1u);
    const shell::ModelTreeItem& scaleSparrow = fixedWing.children[0].children[0];
    const shell::ModelTreeItem& trainerSparrow = fixedWing.children[1].children[0];
    EXPECT_EQ(scaleSparrow.text, "sparrow");
    EXPECT_EQ(trainerSparrow.text, "sparrow");
    // A modelPath is category/group/model, relative to objects/aircraft. That is why the two
    // sparrows stay distinct.
    EXPECT_EQ(scaleSparrow.modelPath, "fixedWing/scale/sparrow");
    EXPECT_EQ(trainerSparrow.modelPath, "fixedWing/trainers/sparrow") << "same-named models stay apart";
    // modelFolderOf puts objects/aircraft/ back in front of the path, giving a path relative to
    // the root.
    EXPECT_EQ(shell::modelFolderOf(trainerSparrow.modelPath), "objects/aircraft/fixedWing/trainers/sparrow");
}

TEST(ModelTree, NoModelsInstalledGivesTheFiveEmptyCategories) {
    testsupport::TempFolder root;
    // The root here is empty, with no objects folder at all, and the five categories still come
    // back.
    const std::vector<shell::ModelTreeItem> tree = shell::buildModelTree(root.path());
    ASSERT_EQ(tree.size(), 5u);
    for (const shell::ModelTreeItem& category : tree) EXPECT_TRUE(category.children.empty());
}

TEST(ModelTree, TheBundledSampleAircraftIsOffered) {
    // TOLVANE_SOURCE_DIR comes from the build, so this reads the shipped resources folder. tree[1]
    // is fixedWing by the fixed category order.
    const std::vector<shell::ModelTreeItem> tree = shell::buildModelTree(TOLVANE_SOURCE_DIR "/resources");
    bool found = false;
    for (const auto& group : tree[1].children)
        for (const auto& model : group.children) found |= model.modelPath == "fixedWing/trainers/sparrow";
    EXPECT_TRUE(found);
}

// The picker opens where it was left: the kept branch and selection are
// found again in a tree built afresh, closing the kept branch (or one
// around it) keeps the branch around that, and an item no longer there
// opens nothing.
TEST(ModelPickerPlace, TheLastBranchAndSelectionAreFoundAgain) {
    testsupport::TempFolder root;
    for (const char* folder : {"fixedWing/trainers/sparrow", "fixedWing/trainers/kestrel", "gliders/open/swift"}) {
        std::filesystem::create_directories(root.file(std::string("objects/aircraft/") + folder));
        root.write(std::string("objects/aircraft/") + folder + "/m.tvm", "");
    }
    const std::vector<shell::ModelTreeItem> tree = shell::buildModelTree(root.path());

    // The place keeps branches and selections as the same category/group/model strings that
    // modelPath uses.
    shell::ModelPickerPlace place;
    place.expanded("fixedWing");
    place.expanded("fixedWing/trainers");
    place.selected("fixedWing/trainers/sparrow");
    // The result is a path of child indices. fixedWing is 1 in the category order, trainers is 0
    // as its only group, and sparrow is 1 because kestrel sorts before it.
    EXPECT_EQ(shell::findModelTreeItem(tree, place.expandedBranch()), (std::vector<size_t>{1, 0}));
    EXPECT_EQ(shell::findModelTreeItem(tree, place.selectedItem()), (std::vector<size_t>{1, 0, 1}))
        << "kestrel comes before sparrow";

    const struct {
        const char* collapsed;
        const char* kept;
    } closings[] = {
        {"gliders/open", "fixedWing/trainers"},  // another branch: no change
        {"fixedWing/trainers", "fixedWing"},
        {"fixedWing", ""},
    };
    // Whichever branch is expanded last is kept, so the kept branch is now fixedWing/trainers.
    place.expanded("gliders/open");
    place.expanded("fixedWing/trainers");
    for (const auto& c : closings) {
        place.collapsed(c.collapsed);
        EXPECT_EQ(place.expandedBranch(), c.kept) << "closing " << c.collapsed;
    }
    // Closing fixedWing, an ancestor of the kept fixedWing/trainers, leaves its parent, which is
    // the empty string.
    place.expanded("fixedWing/trainers");
    place.collapsed("fixedWing");  // closing what holds it
    EXPECT_EQ(place.expandedBranch(), "");

    // A missing model, a partial name (train for trainers), the empty string and an unknown name
    // each give an empty index path.
    for (const char* gone : {"fixedWing/trainers/falcon", "fixedWing/train", "", "nothing"})
        EXPECT_TRUE(shell::findModelTreeItem(tree, gone).empty()) << gone;
}
