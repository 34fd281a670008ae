// A brush stroke made while the program is held up (a busy machine stalls it
// for about a second) paints its whole path, as the same stroke made live
// does. The engine reads the mouse once a frame, and the press, the moves and
// the release the program comes to together reach it a step a frame; before,
// they all came in one frame and the stroke painted its first dab only.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include "tests/app/scheme/schemePainter.h"

namespace {

using namespace schemetest;

// A stroke along the view's row `y` with the program stopped for its whole
// length: the press, a move every 40 ms as a hand makes them, the release.
bool strokeWhileHeld(ProgramHarness& program, SchemeSession& run, int fromX, int toX, int y) {
    const auto view = program.display().windowRect(run.window());
    if (!view || !program.moveTo(run.window(), fromX, y)) return false;
    if (::kill(program.pid(), SIGSTOP) != 0) return false;
    std::vector<std::string> stroke{"mousedown", "1"};
    constexpr int kMoves = 20;
    for (int i = 1; i <= kMoves; ++i) {
        const int x = view->x + fromX + (toX - fromX) * i / kMoves;
        stroke.insert(stroke.end(), {"sleep", "0.04", "mousemove", std::to_string(x), std::to_string(view->y + y)});
    }
    stroke.insert(stroke.end(), {"sleep", "0.04", "mouseup", "1"});
    const bool made = program.xdotool(stroke).has_value();
    return ::kill(program.pid(), SIGCONT) == 0 && made;
}

TEST(Program, AStrokeMadeWhileTheProgramIsHeldPaintsItsWholePath) {
    ProgramHarness program("heldStroke");
    SchemeSession run(program);
    run.writeSettings();
    Painter painter(program, run);
    ASSERT_TRUE(run.start("01-started")) << program.log();
    ASSERT_TRUE(run.newKestrelScheme("02")) << "title: " << run.title() << "\n" << program.log();
    Picture scheme;
    ASSERT_TRUE(ProgramHarness::waitUntil([&] { return run.showsModel(0, scheme); })) << program.log();
    const auto [fromX, toX] = modelSpanAcrossTheMiddle(scheme);
    ASSERT_GT(toX - fromX, 20) << "no model across the view's middle";
    const int y = int(scheme.height / 2);
    ASSERT_TRUE(painter.chooseMainColour(kPaints[size_t(Paint::red)], "03-red")) << program.log();
    ASSERT_TRUE(painter.chooseTool(Painter::brush));

    // Each count with the pointer off the view, where no brush disc shows.
    const auto stillAway = [&] { return painter.pointerAway() && program.waitForStill(run.window()); };
    ASSERT_TRUE(stillAway());
    const int unpainted = painter.count(Paint::red);
    const auto paintedBy = [&](const std::function<bool()>& stroke, const std::string& shot) {
        if (!stillAway()) return -1;
        const int before = painter.count(Paint::red);
        if (!stroke() || !program.waitForStill(run.window()) || !painter.pointerAway() ||
            !program.waitForStill(run.window()))
            return -1;
        program.screenshot(run.window(), shot);
        return painter.count(Paint::red) - before;
    };
    const int live = paintedBy([&] { return painter.stroke(fromX, toX, y); }, "04-live");
    ASSERT_GT(live, 300) << "the live stroke painted nothing";
    // Taken back, then the same stroke while the program is held.
    ASSERT_TRUE(program.moveTo(run.window(), fromX, y) && painter.ctrlKey("z"));
    ASSERT_TRUE(ProgramHarness::waitUntil([&] {
        return painter.pointerAway() && painter.count(Paint::red) < unpainted + live / 10;
    })) << "Ctrl+Z left the live stroke";
    const int held = paintedBy([&] { return strokeWhileHeld(program, run, fromX, toX, y); }, "05-held");
    EXPECT_GE(held, live * 6 / 10) << "live " << live << " pixels, held " << held;
}

}  // namespace
