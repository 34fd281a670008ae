// The main window's menus opened with the mouse, as a modeller opens them,
// on a bare server and under a window manager: Esc closes the menu at once,
// with no key walking it first, and a click on the toolbox while a menu is
// open both closes the menu and chooses the tool clicked.
#include <gtest/gtest.h>

#include "tests/app/scheme/schemePainter.h"
#include "tests/support/schemeSession.h"

namespace {

using schemetest::Painter;
using testsupport::ProgramHarness;
using testsupport::SchemeSession;

void menusOpenedWithTheMouse(ProgramHarness& program, bool windowManager) {
    SchemeSession run(program);
    testsupport::startOnNewKestrelScheme(program, run, "", windowManager);
    if (testing::Test::HasFatalFailure()) return;
    Painter painter(program, run);
    ASSERT_TRUE(painter.chooseTool(Painter::brush) && painter.pointerAway() && program.waitForStill(run.window()));
    const unsigned long brushBar = run.stripBar();
    ASSERT_NE(brushBar, 0u) << "no brush bar";

    // Esc, the pointer still on the File button that opened the menu.
    unsigned long menu = run.fileMenuClicked();
    ASSERT_NE(menu, 0u) << "the File menu did not open";
    program.screenshot("3-fileMenuOpen");
    ASSERT_TRUE(program.key("Escape"));
    EXPECT_TRUE(program.waitForClosed(menu)) << "Esc left the menu open";
    program.screenshot("4-afterEscape");
    ASSERT_TRUE(program.running()) << "Esc ended the program\n" << program.log();

    // A click on the toolbox's text tool with the menu open.
    menu = run.fileMenuClicked();
    ASSERT_NE(menu, 0u) << "the File menu did not open again";
    ASSERT_TRUE(painter.chooseTool(Painter::text));
    EXPECT_TRUE(program.waitForClosed(menu)) << "the click on the toolbox left the menu open";
    EXPECT_NE(run.stripBar(brushBar), 0u) << "the click closed the menu but did not choose the text tool";
    // Shot once drawn: a bare server keeps a closed menu's pixels until
    // the windows under it draw again.
    EXPECT_TRUE(program.waitForStill(run.window()));
    program.screenshot("5-textChosenFromAnOpenMenu");
    // The new scheme was never saved: not saved now either.
    EXPECT_TRUE(run.quit("alt+n").has_value()) << program.log();
}

TEST(Program, AMenuOpenedWithTheMouseClosesOnEscAndLetsAToolboxClickChooseUnderAWindowManager) {
    ProgramHarness program("menusUnderAWindowManager");
    menusOpenedWithTheMouse(program, true);
}

TEST(Program, AMenuOpenedWithTheMouseClosesOnEscAndLetsAToolboxClickChooseOnABareServer) {
    ProgramHarness program("menusOnABareServer");
    menusOpenedWithTheMouse(program, false);
}

}  // namespace
