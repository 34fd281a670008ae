// Everything under a folder as it stands, hidden entries included: each
// path (relative to the folder) with a file's bytes, a link's target or
// "<folder>", so a check can tell that nothing in the tree changed.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/wholeFile.h"

namespace testsupport {

inline std::map<std::string, std::string> folderTree(const std::string& folder) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> tree;
    std::error_code error;
    if (!fs::exists(folder, error)) return tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_symlink()) tree[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory()) tree[name] = "<folder>";
        else tree[name] = fileText(entry.path().string());
    }
    return tree;
}

}  // namespace testsupport
