// Root started with a user's variables kept (as `sudo -E` keeps them), for
// a test of the built program: the harness's home made hers (nobody's), and
// root's own home a folder of the test's, mounted over /root for the
// program alone (a mount namespace of its own), so the test leaves nothing
// in the machine's.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/otherUser.h"
#include "tests/support/programHarness.h"

namespace testsupport {

// Whether the machine gives a test a mount namespace (root only).
inline bool mountNamespaceGiven() { return runTool({"unshare", "-m", "true"}).status == 0; }

// Gives the harness's home and all in it to nobody; false when it could not.
inline bool giveHomeToNobody(const ProgramHarness& program) {
    const std::filesystem::path home = std::filesystem::path(program.documents()).parent_path();
    if (::chown(home.c_str(), kNobody, kNoGroup) != 0) return false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
        if (::lchown(entry.path().c_str(), kNobody, kNoGroup) != 0) return false;
    return true;
}

// The next starts go through a mount namespace with `rootsHome` over /root.
inline void startWithRootsHome(ProgramHarness& program, const std::string& rootsHome) {
    program.startThrough({"unshare", "-m", "sh", "-c",
                          "mount --make-rprivate / && mount --bind \"$0\" /root && exec \"$@\"", rootsHome});
}

}  // namespace testsupport
