// A shared drop folder "shared" (mode 1777, as /tmp) beside root's private
// folder "private" (0700, holding "secret.txt"), for tests of how links
// that another user makes there are judged.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/otherUser.h"
#include "tests/support/tempFolder.h"

namespace testsupport {

struct SharedFolder : TempFolder {
    SharedFolder() {
        ::chmod(path().c_str(), 0755);
        std::filesystem::create_directories(file("shared"));
        ::chmod(file("shared").c_str(), 01777);
        std::filesystem::create_directories(file("private"));
        ::chmod(file("private").c_str(), 0700);
        write("private/secret.txt", "root's secret");
    }
    // Makes the link `name` to `to` as nobody; "" when made.
    std::string linkAsNobody(const std::string& to, const std::string& name) const {
        const std::string at = file(name);
        return asNobody([&] { return ::symlink(to.c_str(), at.c_str()) == 0 ? "" : "no link"; });
    }
};

}  // namespace testsupport
