/*
 * Finds the program built beside the calling test program and builds the environment it is started
 * in. homeEnvironment makes the folders of a fresh home and gives the variables that point at
 * them, and programEnvironment puts the display settings in front of those.
 */
#include "tests/support/programEnvironment.h"

#include <sys/stat.h>

#include <filesystem>

namespace testsupport {

namespace fs = std::filesystem;

std::string callingProgramFolder() {
    std::error_code error;
    // /proc/self/exe links to the running executable; when it cannot be read, the folder the
    // process runs in is used instead.
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path().string() : self.parent_path().string();
}

std::string builtProgramPath() { return callingProgramFolder() + "/tolvaneBuilder"; }

ChildOptions homeEnvironment(const std::string& home) {
    std::error_code error;
    // Errors are collected and ignored, so a folder that already exists, or cannot be made, does
    // not stop the others.
    for (const char* folder : {"Documents", ".config", ".local/share", ".cache", "runtime"})
        fs::create_directories(home + "/" + folder, error);
    // The runtime folder is made owner-only (0700), the mode XDG runtime folders are expected to
    // have.
    chmod((home + "/runtime").c_str(), 0700);
    ChildOptions options;
    options.environment = {
        {"HOME", home},
        {"XDG_CONFIG_HOME", home + "/.config"},
        {"XDG_DATA_HOME", home + "/.local/share"},
        {"XDG_CACHE_HOME", home + "/.cache"},
        {"XDG_STATE_HOME", home + "/.local/state"},
        {"XDG_RUNTIME_DIR", home + "/runtime"},
    };
    // The documents folder falls back to $HOME/Documents; a session's own
    // settings would reach past the fresh home.
    options.unset = {"XDG_DOCUMENTS_DIR", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"};
    return options;
}

ChildOptions programEnvironment(const std::string& home, const std::string& display) {
    ChildOptions options = homeEnvironment(home);
    // Inserted at the front, so the display variables come before the home's in the list.
    options.environment.insert(options.environment.begin(),
                               {{"DISPLAY", display}, {"GDK_BACKEND", "x11"}, {"NO_AT_BRIDGE", "1"}});
    return options;
}

}  // namespace testsupport
