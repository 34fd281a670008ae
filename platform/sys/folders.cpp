#include "platform/sys/folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <vector>

#include "platform/sys/files.h"
#include "platform/sys/wholeFile.h"

namespace sys {
namespace {

std::string envOrEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string stripTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// A user-dirs.dirs holds a few lines; a larger one is no such file.
constexpr uint64_t kMostUserDirsBytes = 64 << 10;

// One line of user-dirs.dirs: XDG_DOCUMENTS_DIR="$HOME/Documents". Only a
// leading $HOME is expanded; that is all the file format allows.
std::string folderFromUserDirs(const std::string& home, const std::string& variable) {
    std::string config = envOrEmpty("XDG_CONFIG_HOME");
    if (config.empty()) config = home + "/.config";
    // Read as every named file is: a pipe there would stop the start.
    std::vector<uint8_t> bytes;
    readWholeFile(config + "/user-dirs.dirs", bytes, kMostUserDirsBytes);
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string line;
    const std::string key = variable + "=";
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
        return value;
    }
    return {};
}

}  // namespace

std::string userName(uid_t uid) {
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return "user " + std::to_string(uid);
}

namespace {

// Whether `folder` is there and another user's than the effective one.
bool isOtherUsers(const std::string& folder) {
    struct stat status {};
    return ::stat(folder.c_str(), &status) == 0 && status.st_uid != ::geteuid();
}

// `folder`, unless another user owns it and the effective user has a home
// of its own: a start as root that kept a user's variables (`sudo -E`)
// would make that user's files root's.
std::string ownOr(const std::string& folder, const std::function<std::string(const std::string& home)>& inOwnHome) {
    if (!isOtherUsers(folder)) return folder;
    const std::string own = passwordHomeFolder();
    return !own.empty() && isDirectory(own) ? inOwnHome(own) : folder;
}

}  // namespace

std::optional<uid_t> foreignTreeOwner(const std::string& path) {
    std::string folder = path.empty() ? "." : stripTrailingSlashes(path);
    struct stat status {};
    while (::stat(folder.c_str(), &status) != 0) {
        const size_t slash = folder.find_last_of('/');
        if (slash == std::string::npos) folder = ".";
        else folder = slash == 0 ? "/" : folder.substr(0, slash);
        if (folder == "." || folder == "/") {
            if (::stat(folder.c_str(), &status) != 0) return std::nullopt;
            break;
        }
    }
    if (status.st_uid == ::geteuid()) return std::nullopt;
    const std::string own = passwordHomeFolder();
    if (own.empty() || !isDirectory(own)) return std::nullopt;
    return status.st_uid;
}

std::string homeFolder() {
    std::string home = envOrEmpty("HOME");
    if (home.empty()) {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    }
    if (home.empty()) return ".";
    return ownOr(stripTrailingSlashes(home), [](const std::string& own) { return own; });
}

std::string passwordHomeFolder() {
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir ||
        found->pw_dir[0] != '/')
        return {};
    return stripTrailingSlashes(found->pw_dir);
}

namespace {

// An XDG user folder: the environment, then user-dirs.dirs, then $HOME/<name>;
// $HOME when the folder does not exist.
std::string userFolder(const std::string& variable, const std::string& defaultName) {
    const std::string home = homeFolder();
    std::string folder = envOrEmpty(variable.c_str());
    if (folder.empty()) folder = folderFromUserDirs(home, variable);
    if (folder.empty()) folder = home + "/" + defaultName;
    folder = stripTrailingSlashes(folder);
    return isDirectory(folder) ? folder : home;
}

}  // namespace

std::string documentsFolder() {
    // Another user's documents folder named by the variables: the
    // effective user's own, as the folder is the one the editor writes in.
    return ownOr(userFolder("XDG_DOCUMENTS_DIR", "Documents"),
                 [](const std::string&) { return passwordDocumentsFolder(); });
}

std::string passwordDocumentsFolder() {
    const std::string own = passwordHomeFolder();
    if (own.empty() || !isDirectory(own)) return {};
    return isDirectory(own + "/Documents") ? own + "/Documents" : own;
}
std::string desktopFolder() { return userFolder("XDG_DESKTOP_DIR", "Desktop"); }
std::string picturesFolder() { return userFolder("XDG_PICTURES_DIR", "Pictures"); }

std::string stateHomeFolder() {
    const std::string state = envOrEmpty("XDG_STATE_HOME");
    if (!state.empty() && state[0] == '/') return stripTrailingSlashes(state);
    return homeFolder() + "/.local/state";
}

std::string passwordStateHomeFolder() {
    const std::string home = passwordHomeFolder();
    return home.empty() ? std::string() : home + "/.local/state";
}

std::string localAppDataFolder() {
    std::string data = envOrEmpty("XDG_DATA_HOME");
    if (data.empty()) data = homeFolder() + "/.local/share";
    return stripTrailingSlashes(data);
}

}  // namespace sys
