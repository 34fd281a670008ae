// The frame drive: the threshold between frames, the order of a frame's
// steps, no frame inside a frame, and frames that go on after one throws.
#include "app/shell/tbFrameDrive.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/simConsole.h"
#include "platform/sys/clock.h"
#include "tests/support/tempFolder.h"

namespace {

// Past the longest wait after failed frames: the next tick runs a frame.
constexpr double kPastAnyWait = tbFrameDrive::kLongestFailureWaitMs + 1.0;

class RecordingFrame : public tbFrameDrive::Frame {
public:
    void update() override {
        steps.push_back("update");
        if (drive) waitInside = drive->msUntilDue();
        // A message box inside the frame runs the timer in its own loop.
        if (drive && reenter) steps.push_back(drive->tick() ? "nested frame" : "nested tick refused");
    }
    void purge() override { steps.push_back("purge"); }
    void redraw() override { steps.push_back("redraw"); }
    void afterFrame() override { steps.push_back("after"); }

    std::vector<std::string> steps;
    tbFrameDrive* drive = nullptr;
    bool reenter = false;
    double waitInside = -1.0;
};

TEST(FrameDrive, RunsOnlyOnceTheThresholdHasPassedSinceTheLastFrameEnded) {
    sys::ManualClock clock;
    RecordingFrame frame;
    tbFrameDrive drive(frame, 1000.0 / 600.0);
    drive.start();
    const std::vector<std::pair<double, bool>> ticks = {
        {1.6, false}, {0.06, false}, {0.01, true},  // 1.67 ms: at the threshold
        {1.0, false}, {1.0, true},                   // counted from the end of the last frame
        {100.0, true},
    };
    for (const auto& [advance, runs] : ticks) {
        clock.advance(advance);
        EXPECT_EQ(drive.tick(), runs) << "after " << advance << " ms";
    }
    EXPECT_EQ(frame.steps.size(), 12u);
    EXPECT_EQ(std::vector<std::string>(frame.steps.begin(), frame.steps.begin() + 4),
              (std::vector<std::string>{"update", "purge", "redraw", "after"}));
}

TEST(FrameDrive, ATickInsideAFrameReturnsAtOnce) {
    sys::ManualClock clock;
    RecordingFrame frame;
    tbFrameDrive drive(frame, 1.0);
    frame.drive = &drive;
    frame.reenter = true;
    drive.start();
    clock.advance(50.0);
    EXPECT_TRUE(drive.tick());
    EXPECT_EQ(frame.steps,
              (std::vector<std::string>{"update", "nested tick refused", "purge", "redraw", "after"}));
    EXPECT_FALSE(drive.inFrame());
}

// A timer that wakes when the drive says runs each frame on the tick a
// millisecond timer would have run it, and never earlier.
TEST(FrameDrive, SaysHowLongUntilTheNextFrameIsDue) {
    sys::ManualClock clock;
    RecordingFrame frame;
    tbFrameDrive drive(frame, 1000.0 / 60.0);
    frame.drive = &drive;
    drive.start();
    clock.advance(4.0);
    EXPECT_NEAR(drive.msUntilDue(), 1000.0 / 60.0 - 4.0, 1e-9);
    EXPECT_EQ(drive.nextTickMs(), 13);  // 12.67 rounded up: never before the frame is due
    clock.advance(12.0);  // 16 ms: not yet
    EXPECT_NEAR(drive.msUntilDue(), 1000.0 / 60.0 - 16.0, 1e-6);
    EXPECT_EQ(drive.nextTickMs(), 1);
    EXPECT_FALSE(drive.tick());
    clock.advance(1.0);
    EXPECT_EQ(drive.msUntilDue(), 0.0);
    EXPECT_EQ(drive.nextTickMs(), 1);  // the timer's period at the soonest
    EXPECT_TRUE(drive.tick());
    // Asked inside the frame: a whole threshold, since nothing runs before it ends.
    EXPECT_DOUBLE_EQ(frame.waitInside, 1000.0 / 60.0);
    // Long overdue is still due now, not a negative wait.
    clock.advance(500.0);
    EXPECT_EQ(drive.msUntilDue(), 0.0);

    // A display-paced view lowers the threshold to the frame cap.
    drive.setThresholdMs(1000.0 / 600.0);
    EXPECT_TRUE(drive.tick());
    clock.advance(1.0);
    EXPECT_NEAR(drive.msUntilDue(), 1000.0 / 600.0 - 1.0, 1e-9);
}

// Throws from the step named in `throwIn`, when set, with `what`.
class ThrowingFrame : public RecordingFrame {
public:
    void update() override { step("update"); }
    void purge() override { step("purge"); }
    void redraw() override { step("redraw"); }
    void afterFrame() override { step("after"); }
    void recover() override { steps.push_back("recover"); }

    std::string throwIn;
    std::string what = "index out of range";
    bool throwOther = false;

private:
    void step(const std::string& name) {
        steps.push_back(name);
        if (name != throwIn) return;
        if (throwOther) throw 42;
        throw std::runtime_error(what);
    }
};

// A drive at a 1 ms threshold whose frames throw from the step the test
// names, with a log of its own.
class FailingFrames : public ::testing::Test {
protected:
    // The log's lines from line `from` on.
    std::vector<std::string> logSince(size_t from) const {
        return {console.getHistory().begin() + long(from), console.getHistory().end()};
    }

    testsupport::TempFolder folder;
    simConsole console{"frameDrive_diagnostic.txt", false, {"test", "1.0.a", folder.path() + "/", folder.path()}};
    sys::ManualClock clock;
    ThrowingFrame frame;
    tbFrameDrive drive{frame, 1.0};
};

// Before the mend a throwing step left the drive "in a frame" for good: the
// window stayed up and never drew again.
TEST(FrameDrive, AFrameThatThrowsIsLoggedToldOnceAndTheFramesGoOn) {
    testsupport::TempFolder folder;
    simConsole console("frameDrive_diagnostic.txt", false, {"test", "1.0.a", folder.path() + "/", folder.path()});
    sys::ManualClock clock;
    struct Case {
        const char* step;
        bool otherKind;
        const char* told;
    };
    for (const Case& c : {Case{"update", false, "index out of range"}, Case{"purge", false, "index out of range"},
                          Case{"redraw", false, "index out of range"}, Case{"after", false, "index out of range"},
                          Case{"redraw", true, "an exception of unknown kind"}}) {
        SCOPED_TRACE(std::string(c.step) + (c.otherKind ? " (not a std::exception)" : ""));
        ThrowingFrame frame;
        frame.throwIn = c.step;
        frame.throwOther = c.otherKind;
        tbFrameDrive drive(frame, 10.0);
        std::vector<std::string> told;
        drive.setFailureHandler([&](const std::string& what) {
            // Told after the frame is left and has recovered: a box opened
            // here may run ticks.
            EXPECT_FALSE(drive.inFrame());
            EXPECT_EQ(frame.steps.back(), "recover");
            told.push_back(what);
        });
        drive.start();
        const size_t logged = console.getHistory().size();
        for (int i = 0; i < 3; ++i) {
            clock.advance(kPastAnyWait);
            frame.steps.clear();
            EXPECT_TRUE(drive.tick()) << "frame " << i;
            // The failed frame's device state is put back before anything else.
            EXPECT_EQ(frame.steps.back(), "recover");
            EXPECT_FALSE(drive.inFrame());
            // The failed frame is timed like a finished one.
            EXPECT_FALSE(drive.due());
        }
        EXPECT_EQ(drive.failedFrames(), 3);
        EXPECT_EQ(told, std::vector<std::string>{c.told});
        // The same failure each frame is logged once, not every frame.
        const std::vector<std::string> lines(console.getHistory().begin() + long(logged), console.getHistory().end());
        EXPECT_EQ(lines, std::vector<std::string>{"A frame failed: " + std::string(c.told) + "\n"});
        // Once the step stops throwing, whole frames run again.
        frame.throwIn.clear();
        frame.steps.clear();
        clock.advance(kPastAnyWait);
        EXPECT_TRUE(drive.tick());
        EXPECT_EQ(frame.steps, (std::vector<std::string>{"update", "purge", "redraw", "after"}));
        EXPECT_EQ(drive.failedFrames(), 3);
    }
}

// Before the mend the user heard only of the very first failure, and the log
// took a line each time the text changed, so two alternating failures wrote
// one line a frame.
TEST_F(FailingFrames, EachKindOfFailureIsToldAndLoggedOnceAndCountedAtTheEnd) {
    frame.throwIn = "redraw";
    std::vector<std::string> told;
    drive.setFailureHandler([&](const std::string& what) { told.push_back(what); });
    drive.start();
    const size_t logged = console.getHistory().size();
    for (const char* what : {"first", "second", "first", "second", "first", "third"}) {
        frame.what = what;
        clock.advance(kPastAnyWait);
        drive.tick();
    }
    EXPECT_EQ(told, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(drive.failedFrames(), 6);
    drive.logFailureCounts();
    const std::vector<std::string> lines = logSince(logged);
    EXPECT_EQ(lines, (std::vector<std::string>{"A frame failed: first\n", "A frame failed: second\n",
                                               "A frame failed: third\n", "A frame failed 3 times in all: first\n",
                                               "A frame failed 2 times in all: second\n"}));
}

// A text that differs every frame (a counter in it) is told a few times,
// not once a frame; before the mend the texts past the eighth never reached
// the log.
TEST_F(FailingFrames, FailuresWithEverNewTextsAreToldOnlyUpToAFewKindsAndTheRestLoggedAsTheyGrow) {
    frame.throwIn = "update";
    int told = 0;
    drive.setFailureHandler([&](const std::string&) { ++told; });
    drive.start();
    const size_t logged = console.getHistory().size();
    for (int i = 0; i < 100; ++i) {
        frame.what = "frame " + std::to_string(i);
        clock.advance(kPastAnyWait);
        drive.tick();
    }
    EXPECT_EQ(told, 8);
    EXPECT_EQ(drive.failedFrames(), 100);
    std::vector<std::string> lines = logSince(logged);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[7], "A frame failed: frame 7\n");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 8, lines.end()),
              (std::vector<std::string>{"Frames with other texts failed: 1 so far, the latest: frame 8\n",
                                        "Frames with other texts failed: 10 so far, the latest: frame 17\n"}));
    const size_t beforeEnd = console.getHistory().size();
    drive.logFailureCounts();
    lines = logSince(beforeEnd);
    EXPECT_EQ(lines, std::vector<std::string>{"Frames failed 92 more times with other texts\n"});
}

// Before the mend the count of a failure that kept coming reached the log
// only when the program ended in order: a crash or a kill lost it.
TEST_F(FailingFrames, TheCountOfAFailureReachesTheLogAsItGrows) {
    frame.throwIn = "redraw";
    drive.start();
    const size_t logged = console.getHistory().size();
    for (int i = 0; i < 150; ++i) {
        clock.advance(kPastAnyWait);
        EXPECT_TRUE(drive.tick());
    }
    const std::vector<std::string> lines = logSince(logged);
    EXPECT_EQ(lines, (std::vector<std::string>{"A frame failed: index out of range\n",
                                               "A frame failed 10 times so far: index out of range\n",
                                               "A frame failed 100 times so far: index out of range\n"}));
}

// Before the mend a failed frame was timed like a drawn one, but it presents
// nothing, so the display did not pace it: on a display-paced view a step
// that threw every frame ran about 600 times a second, and only the first
// failure's box said anything.
TEST(FrameDrive, FramesThatKeepFailingRunNoFasterThanTheDisplayBackOffAndAreToldInTheStatus) {
    sys::ManualClock clock;
    ThrowingFrame frame;
    frame.throwIn = "redraw";
    tbFrameDrive drive(frame, tbFrameDrive::kPacedThresholdMs);
    std::vector<std::string> status;
    drive.setStatusHandler([&](const std::string& failing) { status.push_back(failing); });
    drive.start();
    // The host's 1 ms timer, for ten seconds.
    std::vector<int> attempts;
    for (int ms = 1; ms <= 10000; ++ms) {
        clock.advance(1.0);
        if (drive.tick()) attempts.push_back(ms);
    }
    ASSERT_GE(attempts.size(), 2u);
    EXPECT_LE(attempts.size(), 10u * 60u) << "no more attempts than a 60 Hz display's frames";
    for (size_t i = 1; i < attempts.size(); ++i) {
        const int gap = attempts[i] - attempts[i - 1];
        EXPECT_GE(gap, tbFrameDrive::kFirstFailureWaitMs) << "attempt " << i;
        EXPECT_LE(gap, tbFrameDrive::kLongestFailureWaitMs + 1.0) << "attempt " << i;
        if (i > 1) {
            EXPECT_GE(gap, attempts[i - 1] - attempts[i - 2]) << "the wait never shrinks while frames fail";
        }
    }
    EXPECT_NEAR(attempts.back() - attempts[attempts.size() - 2], tbFrameDrive::kLongestFailureWaitMs, 1.0);
    EXPECT_LE(attempts.size(), 20u) << "backed off to one attempt a second";
    EXPECT_EQ(status, std::vector<std::string>{"index out of range"}) << "told once while the text stays";

    // A frame that runs whole clears the status and ends the backing off.
    frame.throwIn.clear();
    clock.advance(kPastAnyWait);
    EXPECT_TRUE(drive.tick());
    EXPECT_EQ(status, (std::vector<std::string>{"index out of range", ""}));
    clock.advance(2.0);
    EXPECT_TRUE(drive.tick()) << "frames run at the threshold again";

    // A new failure waits one refresh again, and says so.
    frame.throwIn = "after";
    frame.what = "lost the device";
    clock.advance(2.0);
    EXPECT_TRUE(drive.tick());
    EXPECT_DOUBLE_EQ(drive.msUntilDue(), tbFrameDrive::kFirstFailureWaitMs);
    EXPECT_EQ(status, (std::vector<std::string>{"index out of range", "", "lost the device"}));
}

}  // namespace
