// The engine's input at the pace it was made: live input at once, a gesture
// the program came to late a step a frame, in order, over about the time it
// took to make.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sys/clock.h"
#include "platform/ui/pacedInput.h"

namespace {

using Step = ui::PacedInput::Step;

// Records what ran, and which frame it ran in.
class Paced : public ::testing::Test {
protected:
    void add(const std::string& what, Step step, uint32_t madeMs) {
        paced.add([this, what] { ran.push_back({what, frame}); }, step, madeMs);
    }
    void nextFrame(double afterMs = 16.0) {
        clock.advance(afterMs);
        ++frame;
        paced.nextFrame();
    }
    std::vector<std::string> ranIn(int which) const {
        std::vector<std::string> in;
        for (const auto& [what, at] : ran)
            if (at == which) in.push_back(what);
        return in;
    }

    struct Ran {
        std::string what;
        int frame;
    };
    sys::ManualClock clock{1000.0};
    ui::PacedInput paced;
    std::vector<Ran> ran;
    int frame = 0;
};

TEST_F(Paced, LiveInputGoesAtOnce) {
    add("key", Step::none, 100);
    add("move", Step::none, 101);
    add("press", Step::button, 102);
    EXPECT_EQ(ran.size(), 3u);
    nextFrame();
    add("drag", Step::move, 120);
    nextFrame();
    add("release", Step::button, 140);
    EXPECT_EQ(ran.size(), 5u) << "a step a frame, each as it comes, waits for nothing";
    EXPECT_FALSE(paced.waiting());
}

// Press, moves and release made over 200 ms reach the program at once: the
// press goes, and each later frame takes what was made as long after it as
// the frames have run; the release goes alone, in a frame of its own.
TEST_F(Paced, AGestureTheProgramCameToLateGoesAsItWasMade) {
    add("ctrl down", Step::none, 1000);
    add("press", Step::button, 1010);
    for (int i = 1; i <= 10; ++i) add("move " + std::to_string(i), Step::move, 1010 + 20 * i);
    add("release", Step::button, 1220);
    add("ctrl up", Step::none, 1230);
    EXPECT_EQ(ranIn(0), (std::vector<std::string>{"ctrl down", "press"}));
    nextFrame(20.0);
    EXPECT_TRUE(ranIn(1).empty()) << "the first frame reads the press alone";
    for (int f = 2; f <= 11; ++f) {
        nextFrame(20.0);
        EXPECT_EQ(ranIn(f), std::vector<std::string>{"move " + std::to_string(f - 1)}) << "frame " << f;
    }
    nextFrame(20.0);
    EXPECT_EQ(ranIn(12), std::vector<std::string>{"release"}) << "a release ends its frame's input";
    nextFrame(20.0);
    EXPECT_EQ(ranIn(13), std::vector<std::string>{"ctrl up"});
    EXPECT_FALSE(paced.waiting());
    // Once it has caught up, input goes at once again.
    nextFrame();
    add("move", Step::none, 1300);
    EXPECT_EQ(ranIn(14), std::vector<std::string>{"move"});
}

// However the times read (slow frames, times from before, no times at all),
// each frame takes at least one step, and a press or release is never
// taken with another step.
TEST_F(Paced, EveryFrameTakesAStepAndAButtonAlone) {
    add("press", Step::button, 5000);
    add("move 1", Step::move, 4000);  // a time from before the press
    add("move 2", Step::move, 0);     // no time: as the input before it
    add("release", Step::button, 5000);
    add("press 2", Step::button, 5000);
    add("release 2", Step::button, 5000);
    nextFrame(0.0);
    EXPECT_TRUE(ranIn(1).empty());
    nextFrame(0.0);
    EXPECT_EQ(ranIn(2), (std::vector<std::string>{"move 1", "move 2"}));
    for (const char* button : {"release", "press 2", "release 2"}) {
        nextFrame(1000.0);
        EXPECT_EQ(ranIn(frame), std::vector<std::string>{button});
    }
    EXPECT_FALSE(paced.waiting());
}

// A drag of a second and a half made while the program stood still takes
// about a second and a half of frames, many moves a frame where the moves
// came close together, and never all of them at once.
TEST_F(Paced, ALongDragTakesAboutTheTimeItTookToMake) {
    add("press", Step::button, 10);
    for (int i = 1; i <= 1500; ++i) add("move", Step::move, 10 + static_cast<uint32_t>(i));
    add("release", Step::button, 1520);
    int frames = 0;
    while (paced.waiting() && frames < 1000) {
        nextFrame(16.0);
        ++frames;
        EXPECT_LE(ranIn(frame).size(), 17u);
    }
    EXPECT_NEAR(frames, 1510 / 16 + 2, 3);
}

// The display server's clock wraps at 2^32 ms; a gesture across the wrap
// keeps its pace.
TEST_F(Paced, TheServersClockWrapping) {
    add("press", Step::button, 0xFFFFFFF0u);
    add("move 1", Step::move, 0xFFFFFFFAu);
    add("move 2", Step::move, 0x00000010u);
    nextFrame(5.0);
    nextFrame(5.0);
    EXPECT_EQ(ranIn(2), std::vector<std::string>{"move 1"});
    nextFrame(30.0);
    EXPECT_EQ(ranIn(3), std::vector<std::string>{"move 2"});
}

// A box opened by a step runs the frame timer in its own loop: the frame
// under way takes nothing more until the box is gone.
TEST_F(Paced, AFrameInsideAStepTakesNothing) {
    add("press", Step::button, 10);
    paced.add([this] { paced.nextFrame(); ran.push_back({"box closed", frame}); }, Step::move, 20);
    add("move", Step::move, 40);
    nextFrame(10.0);
    nextFrame(10.0);
    EXPECT_EQ(ranIn(2), std::vector<std::string>{"box closed"});
    nextFrame(20.0);
    EXPECT_EQ(ranIn(3), std::vector<std::string>{"move"});
}

}  // namespace
