// The brush outline in the built program follows the pointer and goes with
// it: over the model in the 3-D view the ellipse shows around the pointer as
// soon as it lands there, and with the pointer moved off the view the view
// draws one more frame without it; the same for the disc on the flat texture
// of the texture view. Each step leaves a screenshot among the artefacts.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/schemeSession.h"

namespace {

using testsupport::Picture;
using testsupport::ProgramHarness;
using testsupport::SchemeSession;

// Pixels in the square of half-side `reach` around (x, y) that differ
// clearly between two pictures of the same window.
int changedAround(const Picture& a, const Picture& b, int x, int y, int reach = 60) {
    if (a.width != b.width || a.height != b.height) return -1;
    int changed = 0;
    for (int py = std::max(0, y - reach); py < std::min(int(a.height), y + reach); ++py)
        for (int px = std::max(0, x - reach); px < std::min(int(a.width), x + reach); ++px) {
            const testsupport::Rgb p = testsupport::rgbAt(a, px, py), q = testsupport::rgbAt(b, px, py);
            changed += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
        }
    return changed;
}

class OutlineRun {
public:
    OutlineRun(ProgramHarness& program, SchemeSession& run) : program_(program), run_(run) {}

    // The pointer off the view (onto the toolbox, a window of its own over
    // the view's left edge), as a hand leaves it.
    bool leaveView() {
        const unsigned long toolbox = program_.waitForWindow("Toolbox");
        return toolbox && program_.moveTo(toolbox, 40, 30);
    }
    // The pointer brought to (x, y) of the view straight from the toolbox in
    // one move, as a quick hand or a pen lands: that one move may be all the
    // view hears of it.
    bool land(int x, int y) { return program_.moveTo(run_.window(), x, y); }
    Picture picture() { return program_.display().capture(run_.window()); }

    // With the pointer off the view: a picture of the view without an
    // outline; then over (x, y) the outline shows around it, and once the
    // pointer has left again the view is as it was. `step` names the shots.
    void followsAndGoes(int x, int y, const std::string& step) {
        ASSERT_TRUE(program_.focus(run_.window()) && leaveView() && program_.waitForStill(run_.window()));
        const Picture without = program_.screenshot(run_.window(), step + "-pointerAway");

        ASSERT_TRUE(land(x, y));
        EXPECT_TRUE(ProgramHarness::waitUntil([&] { return changedAround(without, picture(), x, y) > 30; }))
            << step << ": no brush outline around the pointer over the model";
        program_.screenshot(run_.window(), step + "-outline");

        ASSERT_TRUE(leaveView());
        EXPECT_TRUE(ProgramHarness::waitUntil([&] { return changedAround(without, picture(), x, y) <= 5; }))
            << step << ": the brush outline stayed where the pointer left the view";
        program_.screenshot(run_.window(), step + "-pointerLeft");
    }

private:
    ProgramHarness& program_;
    SchemeSession& run_;
};

TEST(Program, TheBrushOutlineGoesWhenThePointerLeavesTheView) {
    ProgramHarness program("schemeBrushOutline");
    SchemeSession run(program);
    run.writeSettings();
    ASSERT_TRUE(run.start("01-started")) << program.log();
    ASSERT_TRUE(run.newKestrelScheme("02")) << "title: " << run.title() << "\n" << program.log();
    Picture scheme;
    ASSERT_TRUE(ProgramHarness::waitUntil([&] { return run.showsModel(0, scheme); })) << program.log();
    const int w = int(scheme.width), h = int(scheme.height);
    OutlineRun outline(program, run);

    // The 3-D view a new scheme starts in, with its brush: the ellipse over
    // the middle of the model across the view's middle row.
    const auto [fromX, toX] = testsupport::modelSpanAcrossTheMiddle(scheme);
    ASSERT_GT(toX - fromX, 20) << "no model across the view's middle";
    outline.followsAndGoes((fromX + toX) / 2, h / 2, "03-3d");

    // The texture view (Space): the view takes keys while the pointer is over it.
    ASSERT_TRUE(run.viewChanges([&] {
        return program.focus(run.window()) && program.moveTo(run.window(), w / 2, h * 4 / 5) && program.key("space");
    }));
    outline.followsAndGoes(w / 2, h / 2 + 40, "04-texture");
}

}  // namespace
