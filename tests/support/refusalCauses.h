// The causes a file named by path is refused for, each made at a name of
// the test's choosing, with the words every refusal gives for it (the one
// set of words, platform/sys/refusalWords.h): a named pipe, a device, a
// folder, another user's link, a file too large for any reader's kind, and
// a file the reader has no permission to read (read as nobody).
//
// A reader's test runs each cause through its reader and checks that what
// the user is told names the file and holds the cause's words.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/otherUser.h"
#include "tests/support/tempFolder.h"

namespace testsupport {

struct RefusalCause {
    std::string what;
    std::string path;   // what the reader is given
    std::string words;  // what the words hold after the path
    bool asNobody = false;  // read as nobody (the permission case)
    bool sized = false;     // refused only where the reader has a cap on size
};

// A folder holding one thing for each cause, in a folder anyone may enter:
// "shared" (1777, as /tmp) for nobody's link, beside root's own files.
class RefusalCauses {
public:
    RefusalCauses() {
        namespace fs = std::filesystem;
        ::chmod(temp.path().c_str(), 0755);
        fs::create_directories(temp.file("shared"));
        ::chmod(temp.file("shared").c_str(), 01777);
        temp.write("secret.txt", "root's own");
        ::chmod(temp.file("secret.txt").c_str(), 0600);
    }

    // Every cause, its thing made at `name` (the extension the reader
    // looks for: "sky.png", "model.geo").
    std::vector<RefusalCause> make(const std::string& name) {
        namespace fs = std::filesystem;
        std::vector<RefusalCause> causes;
        const std::string base = temp.file(std::to_string(++made_) + "-");

        const std::string pipe = base + "pipe " + name;
        if (::mkfifo(pipe.c_str(), 0644) == 0) causes.push_back({"a named pipe", pipe, " is a named pipe, not a file"});

        // A device of the test's own (as /dev/zero: major 1, minor 5), where
        // the kernel lets root make one; /dev/zero itself otherwise.
        std::string device = base + "device " + name;
        if (::mknod(device.c_str(), S_IFCHR | 0644, makedev(1, 5)) != 0) device = "/dev/zero";
        causes.push_back({"a device", device, " is a character device, not a file"});

        const std::string folder = base + "folder " + name;
        fs::create_directory(folder);
        causes.push_back({"a folder", folder, " is a folder, not a file"});

        const std::string link = temp.file("shared/" + std::to_string(made_) + "-link " + name);
        const std::string secret = temp.file("secret.txt");
        if (asNobody([&] { return ::symlink(secret.c_str(), link.c_str()) == 0 ? "" : "no link"; }).empty())
            causes.push_back({"another user's link", link,
                              " is reached through the link " + link + ", which user \"nobody\" made and which "
                              "leads to " + secret + "; a link another user made is not followed"});

        // Sparse: larger than any reader's cap, costing no disk.
        const std::string large = base + "large " + name;
        const int file = ::open(large.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (file >= 0) {
            if (::ftruncate(file, off_t(3) << 30) == 0)
                causes.push_back({"a file too large", large, " is larger than ", false, true});
            ::close(file);
        }

        const std::string locked = base + "locked " + name;
        temp.write(fs::path(locked).filename().string(), "root's own");
        ::chmod(locked.c_str(), 0600);
        causes.push_back({"no permission", locked, ": Permission denied (you may not read it)", true});
        return causes;
    }

    TempFolder temp;

private:
    int made_ = 0;
};

// What `read` told for `cause`, read as nobody where the cause asks it.
template <typename Read>
std::string toldFor(const RefusalCause& cause, Read read) {
    if (!cause.asNobody) return read(cause.path);
    return asNobody([&] { return read(cause.path); });
}

}  // namespace testsupport
