#include "app/shell/tbInterruptedSave.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "app/shell/tbKeptBytes.h"
#include "app/shell/tbSaveTarget.h"
#include "platform/sys/fileIdentity.h"
#include "platform/ui/messageBox.h"

namespace {

// What the files kept beside the file are named for.
constexpr const char kReplacedLabel[] = "replaced";
constexpr const char kEarlierLabel[] = "earlier";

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
    found.copy = tbFindInterruptedCopy(found.stamps, found.target.folder.get(), found.target.file.get());
    return found.copy ? true : failed(error, "no earlier bytes of it are kept");
}

// What the file a look-up found holds, for the question.
struct Looked {
    std::string copy;  // the copy's path ("" when none)
    // Whether the answers can be carried out now: they write the file and
    // remove the copy, which a read-only disk, or a folder the user may no
    // longer write, does not let them.
    bool answerable = false;
    bool changedAfter = false;
    std::string replacedPath, earlierPath;  // where each answer would keep the other bytes
};

Looked lookUp(const std::string& path) {
    Looked looked;
    const sys::StampBook stamps = tbSaveStamps(sys::StampBookOpening::existing);
    if (!stamps.isOpen()) return looked;
    // Only looked at: the file needs neither writing nor its lock for that.
    const sys::WalkedPath walked = sys::walkPath(AT_FDCWD, path);
    if (walked.error != 0 || !walked.exists || !S_ISREG(walked.status.st_mode)) return looked;
    const sys::FileDescriptor file(::openat(walked.folder.get(), walked.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (!file || ::fstat(file.get(), &status) != 0 || !sys::sameFile(status, walked.status)) return looked;
    const std::optional<tbKeptCopy> copy = tbFindInterruptedCopy(stamps, walked.folder.get(), file.get());
    if (!copy) return looked;
    looked.copy = copy->path;
    looked.answerable =
        ::faccessat(walked.folder.get(), walked.name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0 &&
        tbTakesFiles(copy->folder.get());
    looked.changedAfter = tbChangedAfterStoppedSave(*copy, file.get());
    looked.replacedPath = tbAsidePath(stamps, walked.folder.get(), walked.name, kReplacedLabel);
    looked.earlierPath = tbAsidePath(stamps, walked.folder.get(), walked.name, kEarlierLabel);
    return looked;
}

}  // namespace

std::string tbInterruptedSaveCopy(const std::string& path) { return lookUp(path).copy; }

bool tbPutEarlierBytesBack(const std::string& path, std::string* error, std::string* keptAs) {
    Interrupted found;
    if (!find(path, found, error)) return false;
    const tbSaveTarget& target = found.target;
    // What the file holds now goes first beside it, so this answer too can
    // be taken back.
    std::string now;
    if (const int code = tbKeepBytesAside(path, found.stamps, target.folder.get(), target.name, kReplacedLabel,
                                          target.file.get(), target.file.get(), &now))
        return failed(error, "what it holds now could not be kept beside it: " + std::string(std::strerror(code)) +
                                 "; nothing was changed");
    if (keptAs) *keptAs = now;
    if (const int code = tbPutKeptBytesBack(path, found.copy->file.get(), target.file.get()))
        return failed(error, "the earlier bytes could not be put back: " + std::string(std::strerror(code)) +
                                 "; they are still kept in " + found.copy->path + ", and what it held in " + now);
    if (!tbDropKeptCopy(found.stamps, *found.copy, path))
        return failed(error, "the earlier bytes are back, but their copy " + found.copy->path +
                                 " could not be removed");
    return true;
}

bool tbKeepFileAsItIs(const std::string& path, std::string* error, std::string* keptAs) {
    Interrupted found;
    if (!find(path, found, error)) return false;
    const tbSaveTarget& target = found.target;
    // A file changed after the stopped save holds another's whole work, and
    // the copy the user's own: neither is given up.
    if (tbChangedAfterStoppedSave(*found.copy, target.file.get())) {
        std::string earlier;
        if (const int code = tbKeepBytesAside(path, found.stamps, target.folder.get(), target.name, kEarlierLabel,
                                              found.copy->file.get(), target.file.get(), &earlier))
            return failed(error, "the earlier bytes could not be kept beside it: " +
                                     std::string(std::strerror(code)) + "; they are still kept in " +
                                     found.copy->path);
        if (keptAs) *keptAs = earlier;
    }
    if (!tbDropKeptCopy(found.stamps, *found.copy, path))
        return failed(error, "the copy of the earlier bytes " + found.copy->path + " could not be removed");
    return true;
}

namespace {

std::string questionFor(const std::string& path, const Looked& looked) {
    std::string text = "An earlier save of " + path + " was stopped before it ended";
    text += looked.changedAfter ? ", and the file was changed after that save, perhaps by another program: it holds "
                                  "neither what that save wrote nor what it held before."
                                : ": the file may hold only part of what was saved.";
    text += "\nThe bytes it had before that save are kept in " + looked.copy +
            ".\n\nDo you want to put those earlier bytes back?\nYes puts them back and keeps what the file holds "
            "now in " + looked.replacedPath + "; No keeps the file as it is and ";
    text += looked.changedAfter ? "keeps the earlier bytes in " + looked.earlierPath + "." : "removes the kept bytes.";
    return text;
}

}  // namespace

std::string tbInterruptedSaveQuestion(const std::string& path) {
    const Looked looked = lookUp(path);
    return looked.copy.empty() ? "" : questionFor(path, looked);
}

bool tbOfferInterruptedSave(const std::string& path, const std::string& title, wxWindow* parent) {
    const Looked looked = lookUp(path);
    // No answer can be carried out now: the file is used as it is, and the
    // question waits until one can.
    if (looked.copy.empty() || !looked.answerable) return true;
    const ui::MessageAnswer answer =
        ui::askUser({questionFor(path, looked), title, ui::MessageBoxKind::question}, parent);
    if (answer == ui::MessageAnswer::cancel) return false;
    std::string error;
    const bool done = answer == ui::MessageAnswer::yes ? tbPutEarlierBytesBack(path, &error)
                                                       : tbKeepFileAsItIs(path, &error);
    if (!done) ui::showError("The file " + path + " was not put right: " + error + ".", title, parent);
    return done;
}
