#include "tests/support/killedRename.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

namespace {

// Set once in a child before the work; read by every rename after.
char g_killAt[256] = {};

}  // namespace

// Defined in the test binary, this is the renameat every caller in it
// reaches (the C library's only wraps the system call).
extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    if (g_killAt[0] != '\0' && std::strcmp(to, g_killAt) == 0) ::kill(::getpid(), SIGKILL);
    return static_cast<int>(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, 0));
}

namespace testsupport {

void killBeforeRenameOnto(const std::string& to) {
    std::strncpy(g_killAt, to.c_str(), sizeof g_killAt - 1);
}

}  // namespace testsupport
