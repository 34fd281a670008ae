#include "tests/support/testHome.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/sys/folders.h"
#include "tests/support/programEnvironment.h"

namespace testsupport {

namespace {

const TestHome* running = nullptr;

// Mounts `standIn` over `home` in a mount namespace of the process's own
// (private, so nothing reaches the machine's); false when the kernel
// refuses, as it does to anyone but root.
bool mountOver(const std::string& home, const std::string& standIn) {
    std::error_code error;
    return !home.empty() && std::filesystem::is_directory(home, error) && ::unshare(CLONE_NEWNS) == 0 &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount(standIn.c_str(), home.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

}  // namespace

TestHome::TestHome() {
    if (const char* home = std::getenv("HOME")) given_ = home;
    const ChildOptions environment = homeEnvironment(folder_.path());
    for (const auto& [name, value] : environment.environment) ::setenv(name.c_str(), value.c_str(), 1);
    for (const std::string& name : environment.unset) ::unsetenv(name.c_str());
    // Read before the mount: the database names the real home, not the stand-in.
    const std::string passwordHome = sys::passwordHomeFolder();
    const std::string standIn = folder_.file("passwordHome");
    std::error_code error;
    std::filesystem::create_directory(standIn, error);
    if (mountOver(passwordHome, standIn)) {
        standIn_ = standIn;
        mountedOver_ = passwordHome;
    }
    running = this;
}

TestHome::~TestHome() {
    running = nullptr;
    if (!mountedOver_.empty()) ::umount2(mountedOver_.c_str(), MNT_DETACH);
}

const TestHome* runningTestHome() { return running; }

}  // namespace testsupport
