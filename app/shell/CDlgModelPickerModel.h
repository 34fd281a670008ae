// The models the model picker offers, without a window: the five fixed
// categories of "objects/aircraft/" in the resource root, the group folders
// in each and the model folders in each group that hold a ".tvm" marker
// file. Only a model can be chosen, and it is named by its folder relative
// to "objects/aircraft/" ("fixedWing/trainers/sparrow"), so two models of
// the same name in different groups stay apart.
#pragma once

#include <string>
#include <vector>

namespace shell {

struct ModelTreeItem {
    std::string text;
    std::string modelPath;  // the model's folder below objects/aircraft/; empty for categories and groups
    std::vector<ModelTreeItem> children;
};

// The categories in their fixed order, each present even when its folder is
// missing; groups and models sorted by name. `resourceRoot` is the folder
// holding "objects".
std::vector<ModelTreeItem> buildModelTree(const std::string& resourceRoot);

// The path below the resource root of a chosen model's folder.
std::string modelFolderOf(const std::string& modelPath);

// Where the user left the picker: the branch last opened and the item
// selected, each as the texts from the top down joined by "/"
// ("fixedWing/trainers"; empty for none). The program keeps one while it runs
// (`modelPickerPlace`), so the next New opens the tree as it was left.
class ModelPickerPlace {
public:
    void expanded(const std::string& branch) { expanded_ = branch; }
    // Closing the kept branch, or one holding it, keeps the branch around it.
    void collapsed(const std::string& branch);
    void selected(const std::string& item) { selected_ = item; }

    const std::string& expandedBranch() const { return expanded_; }
    const std::string& selectedItem() const { return selected_; }

private:
    std::string expanded_, selected_;
};
ModelPickerPlace& modelPickerPlace();

// The child indices from the top of `tree` down to the item `path` names,
// or none when the tree does not hold it (a model since removed).
std::vector<size_t> findModelTreeItem(const std::vector<ModelTreeItem>& tree, const std::string& path);

}  // namespace shell
