/*
 * Path helpers and the FileBrowserModel behind the file browser dialog. Folder listings come from
 * std::filesystem, skip names starting with '.', keep files matching the selected filter's
 * patterns and sort both lists without case. The model holds the current folder, its rows and the
 * "Look in" places, and writes the chosen path into the caller's string on every click and
 * keystroke; refresh(true) rebuilds rows and places and derives the result again from the edit
 * text, refresh(false) rebuilds only the rows. ok() then checks the result by mode before the
 * dialog may end.
 */
#include "app/shell/CDlgFileBrowserModel.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "app/shell/tbKeptText.h"
#include "app/shell/tbReplaceQuestion.h"
#include "app/shell/tbSaveTarget.h"
#include "engine/core/simConsole.h"
#include "engine/core/simGlobals.h"
#include "platform/sys/files.h"
#include "platform/sys/folders.h"
#include "platform/sys/wholeFile.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/uiText.h"

namespace shell {
namespace {

// Lowers ASCII letters only; bytes of UTF-8 sequences pass unchanged.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Bytes compare unsigned, so UTF-8 names sort after the ASCII ones.
bool lessWithoutCase(const std::string& a, const std::string& b) {
    const auto byLower = [](char x, char y) {
        return static_cast<unsigned char>(lower(x)) < static_cast<unsigned char>(lower(y));
    };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), byLower)) return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), byLower)) return false;
    // Names equal without case fall back to plain byte order, so "README" sorts before "Readme"
    // ('E' is below 'e') and the order is always total.
    return a < b;
}

bool endsWithoutCase(const std::string& text, const std::string& tail) {
    // A longer tail cannot match, and the check keeps the iterator below from going before the
    // start.
    if (tail.size() > text.size()) return false;
    return std::equal(tail.begin(), tail.end(), text.end() - static_cast<std::ptrdiff_t>(tail.size()),
                      [](char x, char y) { return lower(x) == lower(y); });
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The extension a save adds for a pattern ("*.bmp" gives "bmp"; "*.*" none).
std::string extensionOfPattern(const std::string& pattern) {
    // "*" is too short and gives none; "*.tar.gz" gives "tar.gz".
    if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0 || pattern == "*.*") return {};
    return pattern.substr(2);
}

const char* const kHiddenName =
    "A file name cannot be empty or begin with \".\": such a file is hidden and would not be listed.\nPlease type "
    "another name.";

// A path ending in '/' gives an empty name, which ok() uses to refuse a save into a folder name.
std::string fileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// `path` when something stands there. Otherwise, when its name holds U+FFFD
// as a name that is not UTF-8 shows, the entry of its folder whose name
// shows that way (of several, the first in the list's order): the user
// typed the name as the list shows it, and meant that file.
std::string entryShownAs(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::error_code error;
    // symlink_status makes a link that leads nowhere count as something standing there, so it is
    // not swapped for another entry.
    if (slash == std::string::npos || std::filesystem::exists(std::filesystem::symlink_status(path, error)))
        return path;
    const std::string folder = path.substr(0, slash + 1), name = path.substr(slash + 1);
    if (name.find("\xEF\xBF\xBD") == std::string::npos) return path;
    std::string found;
    std::filesystem::directory_iterator it(folder, error), end;
    for (; !error && it != end; it.increment(error)) {
        std::string entry = it->path().filename().string();
        // Of several entries that tbIsUneditedText pairs with the typed name, the one first in
        // lessWithoutCase order is kept, as the list shows them.
        if (tbIsUneditedText(name, entry) && (found.empty() || lessWithoutCase(entry, found))) found = std::move(entry);
    }
    return found.empty() ? path : folder + found;
}

}  // namespace

// "a//b" gives "a", "" and "b"; a trailing separator gives an empty last piece, and an empty path
// one empty piece.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            pieces.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    pieces.push_back(piece);
    return pieces;
}

std::vector<std::string> splitFilterPatterns(const std::string& entry) {
    std::vector<std::string> patterns;
    std::string pattern;
    for (char c : entry) {
        // Spaces are dropped anywhere, so "*.b mp" becomes "*.bmp"; ";;" leaves an empty pattern
        // in the middle, which matches nothing.
        if (c == ' ') continue;
        if (c == ';') {
            patterns.push_back(pattern);
            pattern.clear();
        } else {
            pattern += c;
        }
    }
    if (!pattern.empty()) patterns.push_back(pattern);
    return patterns;
}

bool matchesPattern(const std::string& fileName, const std::string& pattern) {
    if (pattern == "*.*") return true;
    const std::string extension = extensionOfPattern(pattern);
    // Any pattern not of the form "*.ext" matches no name.
    if (extension.empty()) return false;
    // Something must come before the dot: ".bmp" has 4 bytes, not more than 3 + 1, so it does not
    // match "*.bmp".
    return fileName.size() > extension.size() + 1 && endsWithoutCase(fileName, "." + extension);
}

FolderListing listFolder(const std::string& folder, const std::string& filterEntry) {
    FolderListing listing;
    const std::vector<std::string> patterns = splitFilterPatterns(filterEntry);
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error), end;
    // A read error ends the listing quietly with what was gathered so far.
    for (; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code kindError;
        // is_directory follows links, so a link to a folder lists as a folder; when the kind
        // cannot be told, the entry is taken as a file and filtered.
        if (it->is_directory(kindError)) {
            listing.folders.push_back(std::move(name));
            continue;
        }
        const bool matches = std::any_of(patterns.begin(), patterns.end(),
                                         [&](const std::string& p) { return matchesPattern(name, p); });
        if (matches) listing.files.push_back(std::move(name));
    }
    std::sort(listing.folders.begin(), listing.folders.end(), lessWithoutCase);
    std::sort(listing.files.begin(), listing.files.end(), lessWithoutCase);
    return listing;
}

std::string joinPath(const std::string& folder, const std::string& name) {
    // "/" and "x" give "/x", not "//x"; an empty folder also gives "/x".
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string parentFolder(const std::string& folder) {
    const std::string path = withoutTrailingSlashes(folder);
    const size_t slash = path.find_last_of('/');
    // A path without '/' is its own parent, which ends the loop in fillLookIn; "/usr" and "/" both
    // give "/".
    if (slash == std::string::npos) return path;
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

FileBrowserModel::FileBrowserModel(std::string* result, const std::vector<std::string>& filters,
                                   const std::string& folder, bool saveMode)
    : result_(result), fileTypes_(filters), startFolder_(withoutTrailingSlashes(folder)), saveMode_(saveMode) {
    // "All files" is sorted in with the caller's entries, so its place depends on their texts;
    // selectedFileType_ 0 then picks the first in that order.
    fileTypes_.push_back(kAllFiles);
    std::sort(fileTypes_.begin(), fileTypes_.end());
    currentFolder_ = startFolder_;
}

void FileBrowserModel::open() {
    // The edit and the given text both start as the caller's string, so the default name keeps its
    // bytes until edited.
    editText_ = givenText_ = *result_;
    currentFolder_ = startFolder_;
    fillLookIn();
    // fillLookIn has pointed selectedLookIn_ at the current folder; choosing it lists the folder
    // and derives the result from the edit text.
    chooseLookIn(selectedLookIn_);
}

void FileBrowserModel::fillLookIn() {
    lookIn_.clear();
    // Places are unique by path: a later entry with a path already present is dropped, so a place
    // in the current path shows once, under its folder name.
    auto add = [this](const std::string& text, const std::string& path) {
        for (const LookInEntry& entry : lookIn_) {
            if (entry.path == path) return;
        }
        lookIn_.push_back({text, path});
    };
    add("/", "/");
    // The folders of the current path, the deepest first, right below the root.
    std::string path = currentFolder_;
    // Adds the current folder and each one above it below the root, "/home/u/docs" giving docs, u
    // and home in that order.
    while (!path.empty() && path != "/" && path != parentFolder(path)) {
        add(fileNameOf(path), path);
        path = parentFolder(path);
    }
    selectedLookIn_ = 0;
    for (size_t i = 0; i < lookIn_.size(); ++i) {
        // When the current folder is not listed, index 0, the root, stays selected.
        if (lookIn_[i].path == currentFolder_) selectedLookIn_ = static_cast<int>(i);
    }
    const std::pair<const char*, std::string> places[] = {
        {"Home", sys::homeFolder()},          {"Desktop", sys::desktopFolder()},
        {"Documents", sys::documentsFolder()}, {"Pictures", sys::picturesFolder()},
        {"Application data", sys::localAppDataFolder()},
    };
    for (const auto& [text, place] : places) {
        // A place is offered only when it is an existing folder.
        if (sys::isDirectory(place)) add(text, place);
    }
}

void FileBrowserModel::chooseLookIn(int index) {
    // An index out of range, such as -1 from a combo with no selection, changes nothing.
    if (index < 0 || index >= static_cast<int>(lookIn_.size())) return;
    currentFolder_ = lookIn_[index].path;
    refresh(true);
}

void FileBrowserModel::goUp() {
    const std::string from = currentFolder_;
    currentFolder_ = parentFolder(currentFolder_);
    // The folder change is logged only when a console exists.
    if (g_console) g_console->printString("folder: " + from + " -> " + currentFolder_ + "\n");
    refresh(true);
}

void FileBrowserModel::chooseFileType(int index) {
    if (index < 0 || index >= static_cast<int>(fileTypes_.size())) return;
    selectedFileType_ = index;
    refresh(false);
}

const std::string& FileBrowserModel::fileTypeFilter() const {
    // Static, so the returned reference stays valid; the "All files" entry stands for the pattern
    // "*.*".
    static const std::string all = "*.*";
    const std::string& entry = fileTypes_[selectedFileType_];
    return entry == kAllFiles ? all : entry;
}

void FileBrowserModel::refresh(bool refillLookIn) {
    const FolderListing listing = listFolder(currentFolder_, fileTypeFilter());
    rows_.clear();
    rows_.reserve(listing.folders.size() + listing.files.size());
    for (const std::string& name : listing.folders) rows_.push_back({name, joinPath(currentFolder_, name), true});
    for (const std::string& name : listing.files) rows_.push_back({name, joinPath(currentFolder_, name), false});
    // A change of file type keeps the places and the result as they were.
    if (!refillLookIn) return;
    fillLookIn();
    // The edit text is joined again with the new folder, so the result follows the folder shown.
    typed(editText_);
}

bool FileBrowserModel::doubleClick(const std::vector<int>& selected) {
    const FileRow* lastFolder = nullptr;
    // Indices are handled in selection order: the first file found is taken as a click and OK, and
    // folders before it are passed over.
    for (int index : selected) {
        if (index < 0 || index >= static_cast<int>(rows_.size())) continue;
        if (!rows_[index].folder) {
            click({index});
            return ok();
        }
        lastFolder = &rows_[index];
    }
    if (lastFolder) {
        // lastFolder points into rows_, so its path is read before refresh rebuilds the rows.
        currentFolder_ = lastFolder->path;
        refresh(true);
    }
    return false;
}

void FileBrowserModel::click(const std::vector<int>& selected) {
    for (int index : selected) {
        if (index < 0 || index >= static_cast<int>(rows_.size())) continue;
        // Each valid row empties the result first, so it ends as the last valid row's path when
        // that row is a file, and empty when it is a folder.
        result_->clear();
        if (rows_[index].folder) continue;
        editText_ = givenText_ = rows_[index].name;
        *result_ = rows_[index].path;
    }
}

void FileBrowserModel::typed(const std::string& text) {
    // tbKeptText works with givenText_, so what the program put in the edit keeps its bytes while
    // the edit still shows it.
    editText_ = tbKeptText(text, givenText_);
    if (editText_.empty()) result_->clear();
    else if (editText_[0] == '/') *result_ = editText_;
    else *result_ = joinPath(currentFolder_, editText_);
}

bool FileBrowserModel::hasOfferedExtension(const std::string& name) const {
    const auto matches = [&name](const std::string& entry) {
        const std::vector<std::string> patterns = splitFilterPatterns(entry);
        return std::any_of(patterns.begin(), patterns.end(),
                           [&](const std::string& p) { return matchesPattern(name, p); });
    };
    // With "All files" selected its "*.*" matches any name, so nothing is added; otherwise the
    // "All files" entry is passed over and only real extensions count.
    return matches(fileTypeFilter()) ||
           std::any_of(fileTypes_.begin(), fileTypes_.end(),
                       [&](const std::string& entry) { return entry != kAllFiles && matches(entry); });
}

bool FileBrowserModel::ok() {
    std::string& result = *result_;
    // Nothing typed, or a folder clicked last, refuses without a message.
    if (result.empty()) return false;
    if (!saveMode_) {
        result = entryShownAs(result);
        // Only a regular file is opened; anything else is told by name and
        // by what it is, not looked at by a reader (nor a preview) at all.
        constexpr uint64_t kAnySize = UINT64_MAX;
        // UINT64_MAX sets no size limit; only a read outcome lets the dialog end.
        const sys::WholeFileRead looked = sys::lookAtWholeFile(result, kAnySize);
        if (looked.outcome == sys::WholeFileRead::Outcome::read) return true;
        ui::showError(result + sys::wholeFileFailure(looked, kAnySize) + ".", "Open");
        return false;
    }
    // A name ending in '/', ".", ".." or any other start with '.' would give a
    // hidden file that no browser of the program lists.
    if (const std::string name = fileNameOf(result); name.empty() || name[0] == '.') {
        ui::showError(kHiddenName, "Save As");
        return false;
    }
    const std::vector<std::string> patterns = splitFilterPatterns(fileTypeFilter());
    // The extension of the selected filter's first pattern is added: "scene" under "*.bmp;*.jpg"
    // becomes "scene.bmp", while "scene.jpg" keeps its name.
    if (!patterns.empty() && !hasOfferedExtension(fileNameOf(result))) {
        const std::string extension = extensionOfPattern(patterns.front());
        if (!extension.empty()) result += "." + extension;
    }
    // Runs after the extension is added, so the shown-name lookup sees the final file name.
    result = entryShownAs(result);
    // The question names the file a save would really change when a link
    // leads to another; a link that leads nowhere replaces nothing.
    const std::string changed = tbFileASaveChanges(result);
    // An empty answer from tbFileASaveChanges means nothing would be replaced, so no question is
    // asked.
    if (changed.empty()) return true;
    return tbConfirmReplace(result, changed, "Save As");
}

void FileBrowserModel::cancel() { result_->clear(); }

void FileBrowserModel::deleteSelected(const std::vector<int>& selected) {
    for (int index : selected) {
        // Folders and indices out of range are passed over; only the first valid file is offered
        // for deletion, and No stops without deleting.
        if (index < 0 || index >= static_cast<int>(rows_.size()) || rows_[index].folder) continue;
        const std::string path = rows_[index].path;
        if (!ui::confirmed("Are you sure you want to delete the file \"" + path + "\"?", "Confirm File Delete"))
            return;
        std::error_code error;
        // A failed removal is not reported; refresh(false) then shows the folder as it now stands,
        // leaving the edit text and the result untouched.
        std::filesystem::remove(path, error);
        refresh(false);
        return;
    }
}

bool FileBrowserModel::isPreviewedImage(const std::string& path) {
    // Extensions are compared without case, so "photo.JPG" is previewed too.
    for (const char* extension : {".bmp", ".jpg", ".jpeg", ".png", ".tga", ".dds"}) {
        if (endsWithoutCase(path, extension)) return true;
    }
    return false;
}

}  // namespace shell
