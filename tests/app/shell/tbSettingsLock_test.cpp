// The settings lock between an editor that ends and a start: the start's
// read waits for the ending editor's save and reads what it saved; a start
// waits for a live editor that holds the lock as long as it lives, saying
// which one and whether it is stopped.
#include "app/shell/tbSettingsLock.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <thread>

#include "app/shell/tbKeptBytes.h"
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
        starting.lockWaitNotice = [&](const tbSettingsWait&) {
            waiting = true;
            return true;
        };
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
    EXPECT_TRUE(next.take(std::chrono::milliseconds(0), [&](const tbSettingsWait&) {
        waited = true;
        return true;
    }));
    EXPECT_FALSE(waited);
}

// The last wait a take was told of, shared with the thread that takes.
class ToldWaits {
public:
    tbSettingsLock::WaitNotice notice(bool goOn) {
        return [this, goOn](const tbSettingsWait& wait) {
            const std::lock_guard<std::mutex> guard(mutex_);
            last_ = wait;
            ++told_;
            return goOn;
        };
    }
    tbSettingsWait last() const {
        const std::lock_guard<std::mutex> guard(mutex_);
        return last_;
    }
    int told() const {
        const std::lock_guard<std::mutex> guard(mutex_);
        return told_;
    }

private:
    mutable std::mutex mutex_;
    tbSettingsWait last_;
    int told_ = 0;
};

// An editor that holds the lock (here this very process, through another
// descriptor) is waited for past the patience for as long as it lives, by
// a take that tells the user, who may give up; a take that can tell no one
// (an ending editor) waits the patience only. Before the mend every take
// gave up once the patience ran out and read the settings unlocked.
TEST_F(SettingsLockTest, ALiveEditorHoldingTheLockIsWaitedForAsLongAsItHoldsIt) {
    constexpr std::chrono::milliseconds kPatience{10};
    const struct {
        const char* name;
        bool told;
        bool userWaits;
        bool taken;
    } cases[] = {
        {"told, waiting until let go", true, true, true},
        {"told, the user gives up", true, false, false},
        {"telling no one", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tbSettingsLock holder;
        ASSERT_TRUE(holder.take(kPatience));
        ToldWaits waits;
        std::atomic<bool> done = false, taken = false;
        std::thread start([&] {
            tbSettingsLock lock;
            taken = lock.take(kPatience, c.told ? waits.notice(c.userWaits) : tbSettingsLock::WaitNotice());
            done = true;
        });
        // Waited many times the patience, or ended.
        ASSERT_TRUE(waitUntil([&] { return done || waits.last().waited >= 20 * kPatience; }));
        holder.release();
        start.join();
        EXPECT_EQ(taken, c.taken);
        if (c.told) {
            EXPECT_GE(waits.told(), 1);
            EXPECT_EQ(waits.last().holder, getpid());
            EXPECT_FALSE(waits.last().stopped);
        }
    }
}

// A holder that is no editor of the user's here (one of another machine,
// on a shared home) is looked for again only now and then, not at every
// look: each search reads every process's descriptors. One that becomes
// an editor the search finds is still told. Before the mend every look,
// ten a second, searched all of /proc for up to a minute.
TEST_F(SettingsLockTest, AHolderThatIsNoEditorHereIsSearchedForOnlyNowAndThen) {
    constexpr int kLooks = 30;
    tbSettingsLock holder;
    ASSERT_TRUE(holder.take(std::chrono::milliseconds(0)));
    // Found by no search until half the looks are made, then this process.
    int looks = 0;
    int searches = 0;
    tbSettingsLock lock([&](int) {
        ++searches;
        return looks >= kLooks / 2 ? getpid() : 0;
    });
    pid_t told = 0;
    EXPECT_FALSE(lock.take(tbSettingsLock::kStartPatience, [&](const tbSettingsWait& wait) {
        told = wait.holder;
        return ++looks < kLooks;
    }));
    EXPECT_EQ(looks, kLooks);
    EXPECT_LE(searches, kLooks / 4);
    EXPECT_EQ(told, getpid());
}

// An editor left stopped while it holds the lock is told as stopped, and
// waited for still (continued, it saves what the user set); once it is
// gone the kernel drops its lock and the start takes it. Before the mend
// the start gave up once the patience ran out.
TEST_F(SettingsLockTest, AStoppedHolderIsToldAsStoppedAndOneGoneLeavesTheLock) {
    tbSettingsLock made;
    ASSERT_TRUE(made.take(std::chrono::milliseconds(0)));
    made.release();
    const std::string path = tbSaveStamps(sys::StampBookOpening::folderOnly).programFolderPath() + "/" +
                             tbSettingsLock::kFileName;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // A child of this program: the same file, the same user.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        const char held = fd >= 0 && fcntl(fd, F_OFD_SETLK, &whole) == 0 ? 'y' : 'n';
        if (write(ready[1], &held, 1) != 1) _exit(1);
        for (;;) pause();
    }
    close(ready[1]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    ASSERT_EQ(held, 'y');
    ASSERT_EQ(kill(child, SIGSTOP), 0);

    tbSettingsLock lock;
    bool toldStopped = false;
    const bool taken = lock.take(std::chrono::milliseconds(10), [&](const tbSettingsWait& wait) {
        if (wait.stopped && wait.holder == child && !toldStopped) {
            toldStopped = true;
            kill(child, SIGKILL);
        }
        return true;
    });
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(toldStopped);
    EXPECT_TRUE(taken);
    EXPECT_EQ(tbOptions::settingsWaitNotice({child, true, std::chrono::milliseconds(0)}),
              "TolvaneBuilder: waiting for the editor that is ending (process " + std::to_string(child) +
                  ") to save its settings; it is stopped and saves nothing until it is continued (kill -CONT " +
                  std::to_string(child) + ").");
}

}  // namespace
