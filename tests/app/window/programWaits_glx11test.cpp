// The program tests' waits stand on states, not on quiet time: the program
// holds still only while it runs frames of its own and draws none (a
// stopped program, or one drawing the same picture every frame, is not
// still, however long its picture stays the same), and a file is done once
// its content is whole, not after a pause in its writing. Before the mend
// both took one second without change as done. A wait that runs out is
// noted with what the program was doing, so a failure on a busy machine
// says which wait it was and why.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/schemeSession.h"
#include "tests/support/tempFolder.h"
#include "tests/support/wholeFile.h"

namespace {

using testsupport::ProgramHarness;
using testsupport::SchemeSession;

// Longer than the second without change the waits once took for done: a
// wait that ends within it on a state that never came has passed wrongly.
constexpr int kWellPastASecondMs = 4000;

TEST(ProgramWaits, AProgramHoldsStillOnlyWhileItRunsFramesAndDrawsNone) {
    ProgramHarness program("programWaits");
    SchemeSession run(program);
    run.writeSettings();
    ASSERT_TRUE(run.start("started")) << program.log();
    const unsigned long window = run.window();
    ASSERT_TRUE(program.waitForStill(window)) << program.log();
    ASSERT_TRUE(program.frames().has_value()) << "the program shows no frames";

    // Stopped, it runs no frames: its picture stays, but it is not still.
    ASSERT_EQ(kill(program.pid(), SIGSTOP), 0);
    const bool stillWhileStopped = program.waitForStill(window, ProgramHarness::kStillFrames, kWellPastASecondMs);
    ASSERT_EQ(kill(program.pid(), SIGCONT), 0);
    EXPECT_FALSE(stillWhileStopped) << "a stopped program was taken as still";
    // The wait that ran out says so in the log kept with the screenshots,
    // with what the program was doing: stopped (T), its frames not going on.
    const std::string waits = testsupport::fileText(program.artefacts() + "/waits.log");
    EXPECT_NE(waits.find(" still through 5 frames: ran out after "), std::string::npos) << waits;
    EXPECT_NE(waits.find("state T"), std::string::npos) << waits;
    EXPECT_NE(waits.find(", frames ran "), std::string::npos) << waits;
    EXPECT_TRUE(std::filesystem::exists(program.artefacts() + "/waitRanOut-1-window-" + std::to_string(window) +
                                        "-still-through-5-frames.png"));
    EXPECT_TRUE(program.waitForStill(window)) << program.log();

    // A button held over the view draws every frame, the same picture each
    // time: drawing, not still.
    ASSERT_TRUE(program.focus(window) && program.moveTo(window, 400, 400));
    ASSERT_TRUE(program.xdotool({"mousedown", "1"}).has_value());
    const bool stillWhileDrawing = program.waitForStill(window, ProgramHarness::kStillFrames, kWellPastASecondMs);
    ASSERT_TRUE(program.xdotool({"mouseup", "1"}).has_value());
    EXPECT_FALSE(stillWhileDrawing) << "a program drawing every frame was taken as still";
    EXPECT_TRUE(program.waitForStill(window)) << program.log();
}

TEST(ProgramWaits, AFileIsDoneOnceItsContentIsWhole) {
    testsupport::TempFolder folder;
    const std::string path = folder.file("written.bmp");
    // A bitmap's header says how long the whole file is: here 64 bytes, of
    // which the first 32 are written, then nothing for a while.
    std::vector<char> bytes(64, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    bytes[2] = 64;
    std::ofstream(path, std::ios::binary).write(bytes.data(), 32);
    EXPECT_FALSE(ProgramHarness::waitForFile(path, ProgramHarness::wholeBitmap, kWellPastASecondMs))
        << "half a file was taken as done";
    std::ofstream(path, std::ios::binary | std::ios::app).write(bytes.data() + 32, 32);
    EXPECT_TRUE(ProgramHarness::waitForFile(path, ProgramHarness::wholeBitmap));
}

}  // namespace
