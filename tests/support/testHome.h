// The home a test program runs in: a fresh folder under the system's
// temporary folder, made before the first test and removed after the last,
// with HOME and the XDG folders pointing into it (homeEnvironment), so no
// test reads or writes the folders of whoever runs the suite, nor meets the
// files or locks another test program or the user's own editor keeps there.
// A start as root falls back to the password database's home (a `sudo -E`
// start keeps a user's variables); where the kernel gives the process a
// mount namespace of its own, a folder of the fresh home is mounted over
// that home for this process and its children alone.
#pragma once

#include <string>

#include "tests/support/tempFolder.h"

namespace testsupport {

class TestHome {
public:
    // Makes the home and points the process's environment at it.
    TestHome();
    // Unmounts the password home's stand-in; the folder goes with the member.
    ~TestHome();
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    const std::string& path() const { return folder_.path(); }
    // The HOME the program was started with; empty when it had none.
    const std::string& givenHome() const { return given_; }
    // The folder mounted over the password database's home; empty when the
    // kernel gave no mount namespace (not root), and that home is the real one.
    const std::string& passwordHomeStandIn() const { return standIn_; }

private:
    TempFolder folder_;
    std::string given_;
    std::string standIn_;
    std::string mountedOver_;
};

// The home of the running test program (made by its main), or null.
const TestHome* runningTestHome();

}  // namespace testsupport
