// Gestures made while the program is held up (a busy machine stalls it for
// about a second) end as the same gestures made live do: a brush stroke
// paints its whole path, a drag of the text plane's handle ends where it
// ended, a Ctrl-drag on its rotation ring turns it as far. The engine reads
// the mouse once a frame, and the press, the moves and the release the
// program comes to together reach it a step a frame; before, they all came
// in one frame: the stroke painted its first dab only, the drag landed
// short and the Ctrl-drag did not turn the plane.
#include <gtest/gtest.h>

#include <signal.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/scheme/schemePainter.h"

namespace {

using namespace schemetest;

// A drag across the view with the program stopped for its whole length:
// the press, a move every 40 ms as a hand makes them, the release.
bool dragWhileHeld(ProgramHarness& program, SchemeSession& run, int fromX, int fromY, int toX, int toY) {
    const auto view = program.display().windowRect(run.window());
    if (!view || !program.moveTo(run.window(), fromX, fromY)) return false;
    if (::kill(program.pid(), SIGSTOP) != 0) return false;
    std::vector<std::string> drag{"mousedown", "1"};
    constexpr int kMoves = 20;
    for (int i = 1; i <= kMoves; ++i) {
        const int x = view->x + fromX + (toX - fromX) * i / kMoves;
        const int y = view->y + fromY + (toY - fromY) * i / kMoves;
        drag.insert(drag.end(), {"sleep", "0.04", "mousemove", std::to_string(x), std::to_string(y)});
    }
    drag.insert(drag.end(), {"sleep", "0.04", "mouseup", "1"});
    const bool made = program.xdotool(drag).has_value();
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
    const int held = paintedBy([&] { return dragWhileHeld(program, run, fromX, y, toX, y); }, "05-held");
    EXPECT_GE(held, live * 6 / 10) << "live " << live << " pixels, held " << held;
}

// The pixels where two pictures of the view differ.
int differingPixels(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height) return int(a.width * a.height);
    int count = 0;
    for (uint32_t y = 0; y < a.height; ++y)
        for (uint32_t x = 0; x < a.width; ++x) {
            const Rgb p = rgbAt(a, x, y), q = rgbAt(b, x, y);
            count += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 48;
        }
    return count;
}

// The point of the text plane's rotation ring (red: it turns the plane about
// X, the axis it faces) nearest to straight above the manipulator's centre.
std::optional<std::pair<int, int>> ringPointAbove(const Picture& shot, std::pair<int, int> centre) {
    std::optional<std::pair<int, int>> best;
    double bestDistance = 1e9;
    for (uint32_t y = 0; y < shot.height; ++y)
        for (uint32_t x = 0; x < shot.width; ++x) {
            const Rgb c = rgbAt(shot, x, y);
            if (c.r < 200 || c.g > 80 || c.b > 80) continue;
            const double fromCentre = std::hypot(int(x) - centre.first, int(y) - centre.second);
            if (fromCentre < 60) continue;
            const double distance = std::hypot(int(x) - centre.first, int(y) - (centre.second - fromCentre));
            if (distance < bestDistance) bestDistance = distance, best = std::pair{int(x), int(y)};
        }
    return best;
}

// A new scheme seen from the Left camera, the text tool chosen: the text
// plane stands on the model's side turned to +X, face on to the view, its
// handle moving it across the view and, with Ctrl held, its ring turning it
// in the view's plane.
class HeldTextGestures : public ::testing::Test {
protected:
    void SetUp() override {
        run.writeSettings();
        ASSERT_TRUE(run.start("01-started")) << program.log();
        ASSERT_TRUE(run.newKestrelScheme("02")) << "title: " << run.title() << "\n" << program.log();
        // View > Camera > Left, the fourth from the end of the Camera menu.
        ASSERT_TRUE(run.viewChanges([&] {
            return run.fileMenu({"Right", "Right", "Down", "Down", "Down", "Right", "End", "Up", "Up", "Up", "Return"},
                                "03-viewCameraLeftMenu");
        }) && program.waitForStill(run.window()))
            << program.log();
        ASSERT_TRUE(painter.chooseTool(Painter::text));
        ASSERT_TRUE(painter.manipulator().has_value()) << "no text plane manipulator in the view";
    }

    // The view once the program holds still with the pointer off it (empty
    // when it did not).
    Picture still(const std::string& shot) {
        if (!painter.pointerAway() || !program.waitForStill(run.window())) return {};
        return program.screenshot(run.window(), shot);
    }

    ProgramHarness program{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    SchemeSession run{program};
    Painter painter{program, run};
};

TEST_F(HeldTextGestures, ADragOfTheHandleMadeWhileTheProgramIsHeldEndsWhereItEnded) {
    const auto centre = [&](const std::string& shot) {
        const Picture view = still(shot);
        return view.empty() ? std::nullopt : manipulatorCentre(view);
    };
    constexpr int kRight = 60, kDown = 40;
    const auto start = centre("04-start");
    ASSERT_TRUE(start) << "no handle";
    ASSERT_TRUE(painter.dragWith("", start->first, start->second, start->first + kRight, start->second + kDown));
    const auto live = centre("05-live");
    ASSERT_TRUE(live) << "no handle after the live drag";
    ASSERT_GT(std::abs(live->first - start->first) + std::abs(live->second - start->second), 20)
        << "the live drag did not move the plane";
    // Back where it began, then the same drag while the program is held.
    ASSERT_TRUE(painter.dragWith("", live->first, live->second, start->first, start->second));
    const auto back = centre("06-back");
    ASSERT_TRUE(back) << "no handle after the drag back";
    ASSERT_TRUE(dragWhileHeld(program, run, back->first, back->second, back->first + kRight, back->second + kDown));
    const auto held = centre("07-held");
    ASSERT_TRUE(held) << "no handle after the held drag";
    EXPECT_NEAR(held->first - back->first, live->first - start->first, 2);
    EXPECT_NEAR(held->second - back->second, live->second - start->second, 2);
}

TEST_F(HeldTextGestures, ACtrlDragOnTheRingMadeWhileTheProgramIsHeldTurnsThePlaneAsFar) {
    // A blue text three times its size, so that a turn shows well beyond
    // the manipulator (a Shift-drag on the handle scales it).
    ASSERT_TRUE(painter.chooseMainColour(kPaints[size_t(Paint::blue)], "04-blue")) << program.log();
    const Picture start = still("05-start");
    const auto centre = start.empty() ? std::nullopt : manipulatorCentre(start);
    ASSERT_TRUE(centre) << "no handle";
    ASSERT_TRUE(painter.dragWith("shift", centre->first, centre->second, centre->first + 200, centre->second));
    // The ring shows while Ctrl is held over the view.
    std::optional<std::pair<int, int>> from;
    ASSERT_TRUE(program.focus(run.window()) && program.moveTo(run.window(), centre->first + 30, centre->second + 30) &&
                program.keyDown("ctrl"));
    ProgramHarness::waitUntil(
        [&] { return (from = ringPointAbove(program.display().capture(run.window()), *centre)).has_value(); });
    program.screenshot(run.window(), "06-ring");
    ASSERT_TRUE(program.keyUp("ctrl"));
    ASSERT_TRUE(from) << "no rotation ring with Ctrl held";
    // Fifty degrees round the ring.
    const double turn = 50.0 * 3.14159265358979 / 180.0;
    const double dx = from->first - centre->first, dy = from->second - centre->second;
    const std::pair<int, int> to{centre->first + int(std::lround(dx * std::cos(turn) - dy * std::sin(turn))),
                                 centre->second + int(std::lround(dx * std::sin(turn) + dy * std::cos(turn)))};

    ASSERT_TRUE(painter.dragWith("ctrl", from->first, from->second, to.first, to.second));
    const Picture live = still("07-live");
    // Turned back, then the same Ctrl-drag while the program is held. The
    // turn is told against the picture turned back, where the manipulator
    // shows as chosen too.
    ASSERT_TRUE(painter.dragWith("ctrl", to.first, to.second, from->first, from->second));
    const Picture back = still("08-back");
    const int turned = differingPixels(back, live);
    ASSERT_GT(turned, 200) << "the live Ctrl-drag did not turn the plane";
    ASSERT_TRUE(program.focus(run.window()) && program.keyDown("ctrl"));
    const bool dragged = dragWhileHeld(program, run, from->first, from->second, to.first, to.second);
    ASSERT_TRUE(program.keyUp("ctrl") && dragged);
    const Picture held = still("09-held");
    EXPECT_LT(differingPixels(live, held), turned / 10)
        << "the held Ctrl-drag turned the plane otherwise than the live one (" << turned << " pixels turned live)";
}

}  // namespace
