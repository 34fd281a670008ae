#include "app/shell/tbInterruptedSave.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "app/shell/tbKeptBytes.h"
#include "app/shell/tbSaveTarget.h"
#include "platform/sys/fileIdentity.h"
#include "platform/ui/messageBox.h"

namespace {

// The file `path` leads to, open for writing and locked, and its copy.
struct Interrupted {
    sys::StampBook stamps = tbSaveStamps(sys::StampBookOpening::existing);
    tbSaveTarget target;
    std::optional<tbKeptCopy> copy;
};

bool failed(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// Opens the file and its copy; false with `error` when either cannot be.
bool find(const std::string& path, Interrupted& found, std::string* error) {
    found.target = tbOpenSaveTarget(path);
    if (found.target.refusal != tbSaveRefusal::none || !found.target.file.isOpen())
        return failed(error, "the file could not be opened for writing" +
                                 (found.target.code ? ": " + std::string(std::strerror(found.target.code)) : ""));
    found.copy =
        tbFindInterruptedCopy(found.stamps, found.target.folder.get(), found.target.file.get(), found.target.old);
    return found.copy ? true : failed(error, "no earlier bytes of it are kept");
}

}  // namespace

std::string tbInterruptedSaveCopy(const std::string& path) {
    const sys::StampBook stamps = tbSaveStamps(sys::StampBookOpening::existing);
    if (!stamps.isOpen()) return "";
    // Only looked at: the file needs neither writing nor its lock for that.
    const sys::WalkedPath walked = sys::walkPath(AT_FDCWD, path);
    if (walked.error != 0 || !walked.exists || !S_ISREG(walked.status.st_mode)) return "";
    const sys::FileDescriptor file(::openat(walked.folder.get(), walked.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (!file || ::fstat(file.get(), &status) != 0 || !sys::sameFile(status, walked.status)) return "";
    const std::optional<tbKeptCopy> copy = tbFindInterruptedCopy(stamps, walked.folder.get(), file.get(), status);
    return copy ? copy->path : "";
}

bool tbPutEarlierBytesBack(const std::string& path, std::string* error) {
    Interrupted found;
    if (!find(path, found, error)) return false;
    if (const int code = tbPutKeptBytesBack(path, found.copy->file.get(), found.target.file.get()))
        return failed(error, "the earlier bytes could not be put back: " + std::string(std::strerror(code)) +
                                 "; they are still kept in " + found.copy->path);
    if (!tbDropKeptCopy(found.stamps, *found.copy, path))
        return failed(error, "the earlier bytes are back, but their copy " + found.copy->path +
                                 " could not be removed");
    return true;
}

bool tbKeepFileAsItIs(const std::string& path, std::string* error) {
    Interrupted found;
    if (!find(path, found, error)) return false;
    if (!tbDropKeptCopy(found.stamps, *found.copy, path))
        return failed(error, "the copy of the earlier bytes " + found.copy->path + " could not be removed");
    return true;
}

bool tbOfferInterruptedSave(const std::string& path, const std::string& title, wxWindow* parent) {
    const std::string copy = tbInterruptedSaveCopy(path);
    if (copy.empty()) return true;
    const ui::MessageAnswer answer = ui::askUser(
        {"An earlier save of " + path +
             " was stopped before it ended: the file may hold only part of what was saved.\nThe bytes it had "
             "before that save are kept in " + copy +
             ".\n\nDo you want to put those earlier bytes back?\nYes puts them back; No keeps the file as it is "
             "and removes the kept bytes.",
         title, ui::MessageBoxKind::question},
        parent);
    if (answer == ui::MessageAnswer::cancel) return false;
    std::string error;
    const bool done = answer == ui::MessageAnswer::yes ? tbPutEarlierBytesBack(path, &error)
                                                       : tbKeepFileAsItIs(path, &error);
    if (!done) ui::showError("The file " + path + " was not put right: " + error + ".", title, parent);
    return done;
}
