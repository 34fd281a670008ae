#include "app/shell/tbAppFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "platform/sys/fileDescriptor.h"
#include "platform/sys/folderOwners.h"
#include "platform/sys/folders.h"
#include "app/shell/tbSaveCalls.h"
#include "app/shell/tbSaveTemporary.h"

bool tbCreateAppDataFolders(const std::string& simulatorFolder, std::string* error) {
    bool allMade = true;
    for (const char* name : kAppDataFolders) {
        const std::filesystem::path folder = std::filesystem::path(simulatorFolder) / name;
        std::error_code code;
        std::filesystem::create_directories(folder, code);
        if (code || !std::filesystem::is_directory(folder)) {
            if (error && allMade) *error = "cannot make " + folder.string() + ": " + code.message();
            allMade = false;
        }
    }
    return allMade;
}

namespace {

// `path` itself when it exists, else the nearest folder above it that does.
std::filesystem::path nearestExisting(std::filesystem::path path) {
    std::error_code code;
    while (!std::filesystem::exists(path, code) && path.has_relative_path() && path != path.parent_path())
        path = path.parent_path();
    return path;
}

bool tooLong(const std::filesystem::path& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) != 0 && errno == ENAMETOOLONG;
}

// The folder as the user knows it: no "." steps, no '/' at its end.
std::string shown(std::filesystem::path folder) {
    folder = folder.lexically_normal();
    if (!folder.has_filename() && folder.has_parent_path()) folder = folder.parent_path();
    return folder.string();
}

}  // namespace

std::optional<tbUnwritableFolder> tbFindUnwritableAppDataFolder(const std::string& simulatorFolder,
                                                                const tbFolderWriteCheck& canWrite) {
    for (const char* name : kAppDataFolders) {
        const std::filesystem::path wanted = std::filesystem::path(simulatorFolder) / name;
        // A path the system cannot take at all: the folders above it exist
        // or not, but are not what is wrong.
        if (tooLong(wanted))
            return tbUnwritableFolder{shown(tooLong(simulatorFolder) ? std::filesystem::path(simulatorFolder) : wanted),
                                      std::strerror(ENAMETOOLONG)};
        const std::filesystem::path folder = nearestExisting(wanted);
        std::string reason;
        if (!std::filesystem::is_directory(folder)) {
            // A file where a folder belongs: nothing above is at fault.
            reason = std::make_error_code(std::errc::not_a_directory).message();
        } else if (canWrite(folder.string(), &reason)) {
            if (folder == wanted) continue;
            // Writable, yet the folder was not made there: made since, or
            // refused for a reason the check does not see.
            reason = std::make_error_code(std::errc::no_such_file_or_directory).message();
        }
        return tbUnwritableFolder{shown(folder), reason};
    }
    return std::nullopt;
}

bool tbCanSaveIn(const std::string& folder, std::string* reason) {
    static constexpr std::string_view kBytes = "TolvaneBuilder checks that it can save here.\n";
    const auto failed = [reason](int code) {
        if (reason) *reason = std::strerror(code);
        return false;
    };
    const sys::FileDescriptor opened(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!opened.isOpen()) return failed(errno);
    // The writer's own temporary: a name no other start shares, locked, so
    // no save's sweep takes it while it is checked; it goes when it does.
    const tbSaveTemporary probe(folder, opened.get());
    if (!probe.isOpen()) return failed(probe.error());
    tbSaveCalls& calls = tbCurrentSaveCalls();
    size_t written = 0;
    int code = calls.write(folder, probe.fd(), kBytes.data(), kBytes.size(), &written);
    if (code == 0 && written != kBytes.size()) code = EIO;
    if (code == 0) code = calls.sync(folder, probe.fd());
    if (code != 0) return failed(code);
    // Read back by a full path as long as the longest the editor gives its
    // own files there ("./" steps make up the difference), as it reads them.
    static constexpr size_t kLongestName = 30;
    std::string path = folder + "/";
    for (size_t length = probe.name().size(); length + 2 <= kLongestName; length += 2) path += "./";
    errno = 0;
    std::ifstream in(path + probe.name(), std::ios::binary);
    const int readCode = in.is_open() ? 0 : errno;
    const std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (back == kBytes) return true;
    return failed(readCode ? readCode : EIO);
}

std::string tbUnwritableFolderText(const tbUnwritableFolder& problem) {
    return "TolvaneBuilder cannot write to the folder \"" + problem.folder + "\": " + problem.reason +
           ".\n\nSettings will not be kept and work cannot be saved there until it can be written; save your "
           "work to another folder.";
}

namespace {

// The notice about another user's folder: `folder` names it ("The folder
// \"...\"", and how it was given) and says how it is hers ("belongs to
// her"), `whose` is her name.
std::string foreignFolderText(const std::string& folder, const std::string& whose, const std::string& used) {
    return folder + ". TolvaneBuilder, run as " + sys::userName(::geteuid()) +
           ", makes nothing there, so as not to make " + whose + "'s files another user's or write where " + whose +
           "'s links lead; it keeps its settings, log and work in \"" + used +
           "\" instead.\n\nTo use that folder, run TolvaneBuilder as " + whose + ".";
}

}  // namespace

namespace {

// The first folder that is not the user's own, from the folder named down
// through the simulator folder `simulator` and the folders inside it.
std::optional<sys::ForeignFolder> foreignFolderOnTheWay(const std::filesystem::path& simulator) {
    std::vector<std::string> folders{simulator.parent_path().string(), simulator.string()};
    for (const char* name : kAppDataFolders) folders.push_back((simulator / name).string());
    return sys::firstForeignFolder(folders);
}

}  // namespace

std::string tbOwnSimulatorFolder(const std::string& wanted, std::string& notice) {
    notice.clear();
    const std::filesystem::path simulator(shown(wanted));
    const std::optional<sys::ForeignFolder> foreign = foreignFolderOnTheWay(simulator);
    if (!foreign) return wanted;
    // The documents folder the variables name where it is another place
    // (root's own HOME with a user's folder given), else the password
    // database's; the first whose folders are all the user's own.
    std::string own;
    for (const std::string& documents : {sys::documentsFolder(), sys::passwordDocumentsFolder()}) {
        if (documents.empty()) continue;
        const std::filesystem::path candidate = shown(documents) / simulator.filename();
        if (candidate == simulator) continue;
        own = candidate.string();
        if (!foreignFolderOnTheWay(candidate)) break;
    }
    if (own.empty()) return wanted;
    const std::string whose = sys::userName(foreign->owner);
    notice = foreignFolderText("The folder \"" + foreign->folder + "\" " +
                                   (foreign->throughLink ? "leads through a link " + whose + " made"
                                                         : "belongs to " + whose),
                               whose, own);
    return own;
}

std::string tbRefusedSettingsPathText(const std::string& given, const std::string& used) {
    const std::optional<uid_t> owner = sys::foreignTreeOwner(given);
    const std::string whose = owner ? sys::userName(*owner) : std::string("another user");
    return foreignFolderText("The folder given with -SETTINGSPATH, \"" + given + "\", belongs to " + whose, whose,
                             used);
}
