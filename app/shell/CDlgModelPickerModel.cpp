/*
 * Builds the model tree from the filesystem: five fixed categories, each holding its group
 * folders, each holding the model folders that contain a ".tvm" file. It also turns a "/"-joined
 * text path into the child-index route that the dialog walks, and keeps the one process-wide
 * ModelPickerPlace. The place's collapse rule moves the kept branch up when a branch holding it is
 * closed.
 */
#include "app/shell/CDlgModelPickerModel.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace shell {
namespace {

// The trailing '/' lets modelFolderOf append a model path directly.
constexpr const char* kAircraftFolder = "objects/aircraft/";
constexpr const char* kCategories[] = {"helicopters", "fixedWing", "gliders", "watercraft", "others"};

// The visible sub-folders of a folder, sorted; none when it cannot be read.
std::vector<std::string> subFolders(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error), end;
    // Any error opening or advancing the iterator ends the listing quietly with what was gathered
    // so far.
    for (; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        std::error_code kindError;
        // Names starting with '.' are skipped, and an entry whose kind cannot be read counts as no
        // folder.
        if (!name.empty() && name[0] != '.' && it->is_directory(kindError)) names.push_back(std::move(name));
    }
    // Plain std::string ordering, so byte order: uppercase names sort before lowercase ones.
    std::sort(names.begin(), names.end());
    return names;
}

bool holdsMarker(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error), end;
    for (; !error && it != end; it.increment(error)) {
        std::error_code kindError;
        // The extension match is case-sensitive: "sparrow.TVM" does not mark a model.
        if (it->path().extension() == ".tvm" && it->is_regular_file(kindError)) return true;
    }
    return false;
}

}  // namespace

std::vector<ModelTreeItem> buildModelTree(const std::string& resourceRoot) {
    const std::filesystem::path aircraft = std::filesystem::path(resourceRoot) / kAircraftFolder;
    std::vector<ModelTreeItem> tree;
    for (const char* category : kCategories) {
        // A category whose folder is missing or unreadable still appears, with no children.
        ModelTreeItem categoryItem{category, {}, {}};
        for (const std::string& group : subFolders(aircraft / category)) {
            ModelTreeItem groupItem{group, {}, {}};
            for (const std::string& model : subFolders(aircraft / category / group)) {
                // A folder without the marker is left out, but its group stays even when it ends
                // up empty.
                if (!holdsMarker(aircraft / category / group / model)) continue;
                groupItem.children.push_back({model, std::string(category) + "/" + group + "/" + model, {}});
            }
            categoryItem.children.push_back(std::move(groupItem));
        }
        tree.push_back(std::move(categoryItem));
    }
    return tree;
}

// "fixedWing/trainers/sparrow" becomes "objects/aircraft/fixedWing/trainers/sparrow".
std::string modelFolderOf(const std::string& modelPath) { return kAircraftFolder + modelPath; }

void ModelPickerPlace::collapsed(const std::string& branch) {
    // Adding "/" keeps "fixed" from matching "fixedWing/trainers". If "fixedWing/trainers" is
    // kept, closing "fixedWing/trainers" keeps "fixedWing", while closing "fixedWing" keeps ""
    // because the collapsed branch has no slash. Closing an unrelated branch changes nothing.
    const bool holdsKept = expanded_ == branch || expanded_.rfind(branch + "/", 0) == 0;
    if (!holdsKept) return;
    const size_t slash = branch.rfind('/');
    expanded_ = slash == std::string::npos ? std::string() : branch.substr(0, slash);
}

ModelPickerPlace& modelPickerPlace() {
    // Built on the first call and kept until the program ends, so the place survives between
    // dialogs.
    static ModelPickerPlace place;
    return place;
}

std::vector<size_t> findModelTreeItem(const std::vector<ModelTreeItem>& tree, const std::string& path) {
    std::vector<size_t> indices;
    if (path.empty()) return indices;
    const std::vector<ModelTreeItem>* level = &tree;
    size_t from = 0;
    // `<=` lets the last segment after the final '/' be handled. For "fixedWing/trainers" (size
    // 18), the first pass takes "fixedWing" (slash at 9), the second takes "trainers" (slash
    // clamped to 18), and `from` then becomes 19 and ends the loop.
    while (from <= path.size()) {
        const size_t slash = std::min(path.find('/', from), path.size());
        const std::string text = path.substr(from, slash - from);
        const auto found = std::find_if(level->begin(), level->end(),
                                        [&text](const ModelTreeItem& item) { return item.text == text; });
        // Any unmatched segment, including the empty one a trailing '/' leaves, gives an empty
        // route rather than a partial one.
        if (found == level->end()) return {};
        indices.push_back(size_t(found - level->begin()));
        level = &found->children;
        from = slash + 1;
    }
    return indices;
}

}  // namespace shell
