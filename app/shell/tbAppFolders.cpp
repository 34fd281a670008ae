#include "app/shell/tbAppFolders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "app/shell/tbAtomicSave.h"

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

}  // namespace

std::optional<tbUnwritableFolder> tbFindUnwritableAppDataFolder(const std::string& simulatorFolder,
                                                                const tbFolderWriteCheck& canWrite) {
    for (const char* name : kAppDataFolders) {
        const std::filesystem::path wanted = std::filesystem::path(simulatorFolder) / name;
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
        return tbUnwritableFolder{folder.lexically_normal().string(), reason};
    }
    return std::nullopt;
}

bool tbCanSaveIn(const std::string& folder, std::string* reason) {
    // Longer than the name of any file the editor saves in its folders.
    static constexpr const char kProbe[] = "/.tolvane-save-check-0123456789";
    static constexpr std::string_view kBytes = "TolvaneBuilder checks that it can save here.\n";
    const std::string path = folder + kProbe;
    std::string error;
    const tbSaveFailureWatch watch;
    if (!tbSaveFileAtomically(path, kBytes, &error)) {
        // The system's reason alone: the box names the folder.
        if (reason) *reason = watch.first() && watch.first()->code ? std::strerror(watch.first()->code) : error;
        return false;
    }
    // Read back by its full path, as the editor reads its files.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    const int readCode = in.is_open() ? 0 : errno;
    const std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Removed by its name in the folder: its full path may be too long.
    if (const int opened = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); opened >= 0) {
        ::unlinkat(opened, kProbe + 1, 0);
        ::close(opened);
    }
    if (back == kBytes) return true;
    if (reason) *reason = std::strerror(readCode ? readCode : EIO);
    return false;
}

std::string tbUnwritableFolderText(const tbUnwritableFolder& problem) {
    return "TolvaneBuilder cannot write to the folder \"" + problem.folder + "\": " + problem.reason +
           ".\n\nSettings will not be kept and work cannot be saved there until it can be written; save your "
           "work to another folder.";
}
