/*
 * Lists, checks and deletes named exports held in one folder: scheme bitmaps named
 * "<model>#<scheme>.bmp", or flying-site folders. scheme() or flyingSite() builds a model with its
 * own message table, whose null entries switch off the ASCII and length checks. refresh() rebuilds
 * the sorted entries at construction and after each delete. acceptName applies every rule a new
 * export must pass, while deleteNamed applies only the basic ones, so older names stay deletable.
 * confirmReplace asks before overwriting, and for sites keeps the folder opened at asking in
 * askedFolder_.
 */
#include "app/shell/CDlgExportModel.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/shell/tbReplaceQuestion.h"
#include "app/shell/tbSaveTarget.h"
#include "platform/sys/utf8.h"
#include "platform/ui/messageBox.h"

namespace shell {
namespace {

// Ties the 239 written in the flying-site length refusal to the constant.
static_assert(kSiteFileNameMaxBytes == 239, "the length refusal tells the limit");

const char* const kMissing = "The file could not be found (may already have been deleted)";

// Both paths are made weakly canonical, then folder must be a strict component prefix of path.
// With folder /s/Sites, /s/Sites/Hill is inside, /s/Sites itself is not, and /s/Sites2/x is not.
// Any filesystem error counts as outside.
bool isInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    std::error_code error;
    const std::filesystem::path inner = std::filesystem::weakly_canonical(path, error);
    if (error) return false;
    const std::filesystem::path outer = std::filesystem::weakly_canonical(folder, error);
    if (error) return false;
    const auto [outerEnd, innerAt] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return outerEnd == outer.end() && innerAt != inner.end();
}

// "." and ".." name a folder and its parent, never an export of its own.
bool isDotName(const std::string& name) { return name == "." || name == ".."; }

bool isPrintableAscii(const std::string& name) {
    // Bytes 0x20 to 0x7E only; any UTF-8 lead or continuation byte fails, whether char is signed
    // or not.
    return std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

}  // namespace

bool isForbiddenExportName(const std::string& name) {
    return isDotName(name) || name.find_first_of("\\/?:*\"<>|") != std::string::npos;
}

bool acceptSiteTexts(const std::string& name, const std::string& description) {
    // Only the first over-long field is named, the name before the description.
    const char* field = name.size() > kSiteTextMaxBytes          ? "name"
                        : description.size() > kSiteTextMaxBytes ? "description"
                                                                 : nullptr;
    if (!field) return true;
    ui::showError(std::string("The flying site's ") + field + " can have at most 255 bytes: plain letters, digits and "
                  "signs take one each, accented letters two or more. Please shorten it.",
                  "Error exporting flying site");
    return false;
}

ExportNamesModel ExportNamesModel::scheme(const std::string& settingsFolder, const std::string& modelName) {
    // Null ASCII and length refusals switch those checks off for schemes.
    static const Texts texts = {
        "The scheme name cannot contain any of the following characters: \\/?:*\"<>|",
        "The scheme name cannot be \".\" or \"..\".",
        "Enter a name for your paint scheme.",
        nullptr,
        nullptr,
        "Error exporting scheme",
        "Are you sure you want to delete the scheme",
        "Error deleting scheme",
        "Export paint scheme",
    };
    // settingsFolder ends with '/'; the "#" prefix keeps other models' bitmaps out of the list.
    return ExportNamesModel(settingsFolder + "Schemes", modelName + "#", texts, false);
}

ExportNamesModel ExportNamesModel::flyingSite(const std::string& settingsFolder) {
    static const Texts texts = {
        "The flying site filename cannot contain any of the following characters: \\/?:*\"<>|",
        "The flying site filename cannot be \".\" or \"..\".",
        "Enter a filename for your flying site.",
        "The flying site filename can hold only unaccented letters, digits, spaces and the printable signs of "
        "plain ASCII: the simulator looks its files up by single-byte names and cannot find others.",
        "The flying site filename can have at most 239 characters: the export adds up to 16 more to it in the "
        "names of the files it writes, and a file name can have no more than 255.",
        "Error exporting flying site",
        "Are you sure you want to delete the flying site",
        "Error deleting flying site",
        "Export flying site",
    };
    return ExportNamesModel(settingsFolder + "Flying sites", "", texts, true);
}

ExportNamesModel::ExportNamesModel(std::string folder, std::string modelPrefix, const Texts& texts, bool folders)
    : folder_(std::move(folder)), modelPrefix_(std::move(modelPrefix)), texts_(&texts), folders_(folders) {
    refresh();
}

void ExportNamesModel::refresh() {
    entries_.clear();
    std::error_code error;
    std::filesystem::directory_iterator it(folder_, error), end;
    // Iteration stops at the first error; a folder that cannot be opened leaves the list empty.
    for (; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Dot-names, hidden entries included, are never listed.
        if (name.empty() || name[0] == '.') continue;
        std::error_code kindError;
        if (folders_) {
            // An exported flying site is a folder under the name it was
            // exported as, dots and all: "Hill.old" listed as "Hill" would
            // have Delete remove a folder the user never named.
            if (it->is_directory(kindError)) entries_.push_back({name, it->path().string()});
            continue;
        }
        // A scheme bitmap of this model: "<model>#<scheme>.bmp".
        const bool bitmap = name.size() > 4 && name.compare(name.size() - 4, 4, ".bmp") == 0;
        if (!bitmap || name.compare(0, modelPrefix_.size(), modelPrefix_) != 0 || !it->is_regular_file(kindError))
            continue;
        entries_.push_back({name.substr(modelPrefix_.size(), name.size() - 4 - modelPrefix_.size()),
                            it->path().string()});
    }
    // Byte-wise order, so uppercase letters sort before lowercase.
    std::sort(entries_.begin(), entries_.end(),
              [](const ExportEntry& a, const ExportEntry& b) { return a.text < b.text; });
}

int ExportNamesModel::firstStartingWith(const std::string& name) const {
    for (size_t i = 0; i < entries_.size(); ++i) {
        // An empty name matches the first entry.
        if (entries_[i].text.compare(0, name.size(), name) == 0) return static_cast<int>(i);
    }
    return -1;
}

const char* ExportNamesModel::refusalOf(const std::string& name) const {
    // The dot test runs before isForbiddenExportName, so "." gets its own message rather than the
    // character one.
    if (name.empty()) return texts_->emptyRefusal;
    if (isDotName(name)) return texts_->dotRefusal;
    if (isForbiddenExportName(name)) return texts_->refusal;
    return nullptr;
}

// True means refused, after showing the text.
bool ExportNamesModel::refuse(const char* refusal) const {
    if (refusal) ui::showError(refusal, texts_->refusalTitle);
    return refusal != nullptr;
}

bool ExportNamesModel::acceptName(const std::string& name) const {
    const char* refusal = refusalOf(name);
    // A new export needs a name the user can see: one of only white space
    // (no-break and ideographic spaces too) is as good as none. One made
    // before this rule can still be deleted under its name.
    if (!refusal && utf8::isOnlyWhiteSpace(name)) refusal = texts_->emptyRefusal;
    // Both of these apply only to flying sites, whose tables set them.
    if (!refusal && texts_->asciiRefusal && !isPrintableAscii(name)) refusal = texts_->asciiRefusal;
    if (!refusal && texts_->lengthRefusal && name.size() > kSiteFileNameMaxBytes) refusal = texts_->lengthRefusal;
    return !refuse(refusal);
}

bool ExportNamesModel::confirmReplace(const std::string& name) const {
    // The path that exporting would write: the site folder, or "<model>#<name>.bmp".
    const std::string path = folder_ + "/" + (folders_ ? name : modelPrefix_ + name + ".bmp");
    // The folder is opened as the question is asked: the one it names.
    askedFolder_ = folders_ ? tbOpenFolderAReplaceChanges(path) : sys::FileDescriptor();
    const std::string changed = folders_ ? tbFolderAReplaceChanges(path) : tbFileASaveChanges(path);
    // No reported changes means export goes ahead without asking.
    if (changed.empty()) return true;
    return tbConfirmReplace(path, changed, texts_->dialogTitle);
}

bool ExportNamesModel::deleteNamed(const std::string& name) {
    // An export made under any name can go, accented or not.
    if (refuse(refusalOf(name))) return false;
    const auto entry = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const ExportEntry& e) { return e.text == name; });
    std::error_code error;
    // An unknown name, a vanished file, and a path resolving outside the folder all get the same
    // message.
    if (entry == entries_.end() || !std::filesystem::exists(entry->path, error) ||
        !isInside(entry->path, folder_)) {
        ui::showError(kMissing, texts_->missingTitle);
        return false;
    }
    if (!ui::confirmed(std::string(texts_->confirm) + " \"" + name + "\"?", "Confirm File Delete")) return false;
    // Removal errors are not checked: the list is refreshed and true returned either way.
    if (folders_) std::filesystem::remove_all(entry->path, error);
    else std::filesystem::remove(entry->path, error);
    refresh();
    return true;
}

}  // namespace shell
