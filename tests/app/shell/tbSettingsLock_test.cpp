// The settings lock between an editor that ends and a start: the start's
// read waits for the ending editor's save and reads what it saved.
#include "app/shell/tbSettingsLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/shell/tbOptions.h"
#include "app/shell/tbToolState.h"
#include "engine/core/simResources.h"
#include "tests/support/headlessEngine.h"
#include "tests/support/patience.h"
#include "tests/support/scopedEnv.h"
#include "tests/support/tempFolder.h"

namespace {

class SettingsLockTest : public ::testing::Test {
protected:
    SettingsLockTest() : engine(simLinkResourceSystem) {
        std::filesystem::create_directories(engine.settings.file("Settings"));
        engine.settings.write("Settings/" + std::string(tbOptions::kFileName), "options = {antialiasing = 0}\n");
    }

    // Polls `done` until it gives true or the patience runs out.
    static bool waitUntil(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(testsupport::kPatienceMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::yield();
        }
        return true;
    }

    testsupport::TempFolder state;
    const testsupport::ScopedEnv stateHome{"XDG_STATE_HOME", state.path()};
    testsupport::HeadlessEngine engine;
};

// An editor that ends holds the lock from before it lets go of its claim
// until its settings are saved; a start's read made in between waits, says
// so, and reads the option the ending editor changed. Before the mend the
// start read the file as it was and lost the option at its own exit.
TEST_F(SettingsLockTest, AReadDuringAnExitWaitsForItsSaveAndReadsIt) {
    tbToolState endingTools;
    tbOptions ending(endingTools);
    ending.antialiasing = true;
    ending.holdUntilSaved();

    std::atomic<bool> waiting = false, read = false, antialiasing = false;
    std::thread start([&] {
        tbToolState tools;
        tbOptions starting(tools);
        starting.lockWaitNotice = [&] { waiting = true; };
        starting.load(tbOptions::kFileName);
        antialiasing = starting.antialiasing;
        read = true;
    });
    ASSERT_TRUE(waitUntil([&] { return waiting || read; }));
    EXPECT_TRUE(waiting) << "the start read the settings while the ending editor held them";
    ending.saveAtExit(tbOptions::kFileName);
    start.join();
    EXPECT_TRUE(antialiasing);

    // The save let go of the lock: the next read takes it at once.
    tbSettingsLock next;
    bool waited = false;
    EXPECT_TRUE(next.take(std::chrono::milliseconds(0), [&] { waited = true; }));
    EXPECT_FALSE(waited);
}

}  // namespace
