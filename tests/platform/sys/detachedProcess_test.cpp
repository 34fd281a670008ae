// A program the editor starts gets the standard three descriptors and no
// other, whatever the editor holds open without close-on-exec.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/sys/detachedProcess.h"
#include "platform/sys/fileDescriptor.h"
#include "tests/support/patience.h"
#include "tests/support/tempFolder.h"

namespace {

TEST(DetachedProcess, InheritsNoDescriptorButTheStandardThree) {
    testsupport::TempFolder temp;
    temp.write("held.txt", "held");
    // Held where no close-on-exec flag guards it, at a number the shell
    // below leaves alone.
    constexpr int kHeld = 50;
    const sys::FileDescriptor opened(::open(temp.file("held.txt").c_str(), O_RDONLY));
    ASSERT_TRUE(opened);
    ASSERT_EQ(::dup2(opened.get(), kHeld), kHeld);
    const sys::FileDescriptor held(kHeld);
    // The shell looks before it opens anything itself; the answer appears
    // whole under its name.
    const std::string script = "for n in 0 1 2 " + std::to_string(kHeld) +
                               "; do test -e /proc/$$/fd/$n && r=\"$r$n \"; done; "
                               "printf %s \"$r\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0\"";
    std::string error;
    ASSERT_TRUE(sys::startDetached({"/bin/sh", "-c", script, temp.file("open")}, &error)) << error;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(testsupport::kPatienceMs);
    while (!std::filesystem::exists(temp.file("open")) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(std::filesystem::exists(temp.file("open"))) << "the program never answered";
    EXPECT_EQ(temp.read("open"), "0 1 2 ");
}

}  // namespace
