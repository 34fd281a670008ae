// The built program end to end, as a user starts and leaves it: its main
// window shows the engine's drawing of the scene (the backdrop colour from
// the settings file, the camera's name in the corner), Shift+Esc quits it,
// and quitting writes the settings.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <filesystem>
#include <fstream>

#include "tests/support/schemeSession.h"

namespace {

using testsupport::Picture;
using testsupport::ProgramHarness;
using testsupport::Rgb;
using testsupport::SchemeSession;
using testsupport::near;
using testsupport::rgbAt;

constexpr Rgb kBackdrop{40, 90, 160};

// Light pixels of the text in the bottom-right corner of the view, which
// spans the window's width between the menu row and the status line: rows
// whose left edge shows the backdrop are the view's.
int lightPixelsInCorner(const Picture& picture) {
    int light = 0;
    for (uint32_t y = picture.height - 120; y < picture.height; ++y) {
        if (!near(rgbAt(picture, 2, y), kBackdrop)) continue;
        for (uint32_t x = picture.width - 140; x < picture.width; ++x) {
            const Rgb colour = rgbAt(picture, x, y);
            if (colour.r > 150 && colour.g > 150 && colour.b > 150) ++light;
        }
    }
    return light;
}

TEST(Program, ShowsTheEnginesBackdropAndQuitsOnShiftEscapeWritingTheSettings) {
    ProgramHarness program("program");
    const std::string settings = program.settingsFile();
    std::filesystem::create_directories(std::filesystem::path(settings).parent_path());
    // A backdrop no default gives, so the picture shows the settings reached the engine.
    std::ofstream(settings) << "options = {backdropColour_r = 40, backdropColour_g = 90, backdropColour_b = 160, "
                               "brushSize = 33}\n";

    ASSERT_TRUE(program.start()) << "cannot start " << ProgramHarness::programPath();
    const unsigned long window = program.waitForWindow();
    ASSERT_NE(window, 0u) << program.log();

    // The first frames come once the engine has started inside the view.
    const Rgb backdrop = kBackdrop;
    Picture shot;
    const bool drawn = ProgramHarness::waitUntil(
        [&] {
            shot = program.display().capture(window);
            return !shot.empty() && near(rgbAt(shot, shot.width / 2, shot.height / 2), backdrop) &&
                   lightPixelsInCorner(shot) > 20;
        });
    program.screenshot(window, "mainWindow");
    ASSERT_FALSE(shot.empty());
    ASSERT_TRUE(drawn) << "the view shows no backdrop with the camera's name; see " << program.artefacts()
                       << "/mainWindow.png\n"
                       << program.log();
    // The backdrop fills the view from edge to edge of the window.
    for (const auto& [x, y] : {std::pair{2u, shot.height / 2}, {shot.width - 3, shot.height / 2}}) {
        const Rgb colour = rgbAt(shot, x, y);
        EXPECT_TRUE(near(colour, backdrop)) << x << "," << y << ": " << colour.r << " " << colour.g << " " << colour.b;
    }

    ASSERT_TRUE(program.focus(window));
    // Esc let go of while Shift is still held, as a hand does it.
    ASSERT_TRUE(program.keyDown("shift"));
    ASSERT_TRUE(program.key("Escape"));
    ASSERT_TRUE(program.keyUp("shift"));
    const std::optional<int> status = program.waitForExit();
    ASSERT_TRUE(status.has_value()) << "still running after Shift+Esc\n" << program.log();
    EXPECT_EQ(*status, 0) << program.log();

    // The settings were written back in the program's own form.
    std::ifstream in(settings);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("options.brushSize = 33\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("options.backdropColour_b = 160\n"), std::string::npos) << saved;
}

// Before the mend a second start ended with status 1 and said nothing, so
// `make run` beside an open editor just failed.
TEST(Program, ASecondStartOnTheSameDisplaySaysItBroughtTheRunningEditorForwardAndEndsWell) {
    ProgramHarness program("secondStart");
    // Started once its view draws: the editor then runs its event loop, where it answers.
    SchemeSession run(program);
    run.writeSettings();
    ASSERT_TRUE(run.start("started")) << program.log();

    const ProgramHarness::SecondStart second = program.startAgain();
    ASSERT_TRUE(second.status.has_value()) << "the second start did not end\n" << second.output;
    EXPECT_EQ(*second.status, 0) << second.output;
    EXPECT_NE(second.output.find("already running on this display: asked it to come to the front"), std::string::npos)
        << second.output;
    EXPECT_TRUE(program.running()) << program.log();
}

// Before the mend every start made the editor's stamp book in the user's
// state home, though nothing was stamped: a start only looks for it.
TEST(Program, AStartMakesNoStampBook) {
    ProgramHarness program("noStampBook");
    SchemeSession run(program);
    run.writeSettings();
    ASSERT_TRUE(run.start("started")) << program.log();
    const std::filesystem::path state =
        std::filesystem::path(program.documents()).parent_path() / ".local" / "state" / "tolvane-builder";
    EXPECT_FALSE(std::filesystem::exists(state / "stamps")) << program.log();
    EXPECT_TRUE(program.running()) << program.log();
}

// A desktop that never maps the window (here: a window manager that takes
// the map requests and drops them). Before the mend the program waited a
// minute for the view's context and then blamed the driver.
TEST(Program, AWindowTheDesktopNeverShowsIsToldAsSuchWithinSeconds) {
    ProgramHarness program("neverShown");
    ASSERT_TRUE(program.display().ready());
    Display* manager = XOpenDisplay(program.display().name().c_str());
    ASSERT_NE(manager, nullptr);
    XSelectInput(manager, DefaultRootWindow(manager), SubstructureRedirectMask);
    XSync(manager, False);

    ASSERT_TRUE(program.start()) << "cannot start " << ProgramHarness::programPath();
    // Well before the minute the driver is given; the start's own bound is 10 s.
    const std::optional<int> status = program.waitForExit(40000);
    XCloseDisplay(manager);
    ASSERT_TRUE(status.has_value()) << "still waiting\n" << program.log();
    EXPECT_EQ(*status, 1) << program.log();
    const std::string log = program.log();
    EXPECT_NE(log.find("window could not be shown"), std::string::npos) << log;
    EXPECT_EQ(log.find("OpenGL 3.3"), std::string::npos) << log;
}

}  // namespace
