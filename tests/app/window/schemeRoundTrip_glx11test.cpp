// A model scheme's round trip through the built program, as a user makes
// one: New model scheme on a bundled aircraft from the File menu and the
// model picker, Save to a path typed into the file browser, quit; start the
// program again, Open the saved file, and see its name in the title and the
// model in the view. New shows the whole model clear of the toolbox and the
// object bar, and so does View > Camera > Reset after a zoom. Export asks
// before it replaces another scheme's bitmap. Every step leaves a
// screenshot among the artefacts.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "tests/support/schemeSession.h"

namespace {

using testsupport::Picture;
using testsupport::ProgramHarness;
using testsupport::SchemeSession;
using testsupport::kSessionBackdrop;
using testsupport::near;
using testsupport::pixelsChangedInTheMiddle;
using testsupport::pixelsOffBackdrop;
using testsupport::rgbAt;

// The model is framed whole and clear of the bars standing over the view's
// sides: the columns just inside the toolbox's right edge and the object
// bar's left edge, down the bars' height, and the view's rows just below its
// top and just above its bottom between the two, show only the backdrop.
// Where it touches one, the picture tells which.
std::string modelTouches(ProgramHarness& program, const SchemeSession& run, const Picture& shot) {
    const auto window = program.display().windowRect(run.window());
    const auto toolbox = program.display().windowRect(program.waitForWindow("Toolbox"));
    const auto objects = program.display().windowRect(program.waitForWindow("Objects"));
    if (!window || !toolbox || !objects) return "no main window, toolbox or object bar";
    const int left = toolbox->x + toolbox->width - window->x + 3, right = objects->x - window->x - 4;
    const int top = toolbox->y - window->y + 3;
    int bottom = int(shot.height) - 1;  // the lowest row of the view: above the status line
    while (bottom > top && !near(rgbAt(shot, shot.width / 2, bottom), kSessionBackdrop)) --bottom;
    bottom -= 3;
    if (left >= right || top >= bottom) return "no free view between the bars";
    auto backdrop = [&](int x, int y) { return near(rgbAt(shot, uint32_t(x), uint32_t(y)), kSessionBackdrop); };
    for (int y = top; y < toolbox->y - window->y + toolbox->height; ++y)
        if (!backdrop(left, y)) return "the toolbox's edge at row " + std::to_string(y);
    for (int y = top; y < objects->y - window->y + objects->height; ++y)
        if (!backdrop(right, y)) return "the object bar's edge at row " + std::to_string(y);
    for (int x = left; x <= right; ++x) {
        if (!backdrop(x, top)) return "the view's top at column " + std::to_string(x);
        if (!backdrop(x, bottom)) return "the view's bottom at column " + std::to_string(x);
    }
    return "";
}

TEST(Program, SavesANewModelSchemeAndOpensItAgain) {
    ProgramHarness program("schemeRoundTrip");
    const std::string saved = program.documents() + "/roundTrip.tvp";
    SchemeSession run(program);
    // New model scheme on the bundled trainer, with nothing but the model in the view.
    ASSERT_NO_FATAL_FAILURE(testsupport::startOnNewKestrelScheme(program, run, ", showSecondView = 0"));
    Picture made;
    EXPECT_TRUE(ProgramHarness::waitUntil([&] { return run.showsModel(0, made); }))
        << "the view shows no model; see " << program.artefacts() << "/4-newScheme.png";
    program.screenshot(run.window(), "4-newScheme");
    EXPECT_EQ(modelTouches(program, run, made), "") << "see 4-newScheme.png";

    // Zoomed in over the model until it fills the view, then View > Camera >
    // Reset (the Camera menu's first entry): the whole model again, as New showed it.
    ASSERT_TRUE(program.moveTo(run.window(), int(made.width) / 2, int(made.height) / 2));
    ASSERT_TRUE(program.xdotool({"click", "--repeat", "6", "--delay", "150", "4"}));
    Picture zoomed;
    EXPECT_TRUE(ProgramHarness::waitUntil(
        [&] {
            zoomed = program.display().capture(run.window());
            return !zoomed.empty() && !modelTouches(program, run, zoomed).empty();
        }))
        << "the wheel did not bring the model closer";
    program.screenshot(run.window(), "4b-zoomedIn");
    ASSERT_TRUE(
        run.fileMenu({"Right", "Right", "Down", "Down", "Down", "Right", "Home", "Return"}, "4c-cameraResetMenu"));
    Picture reset;
    EXPECT_TRUE(ProgramHarness::waitUntil(
        [&] { return pixelsChangedInTheMiddle(made, reset = program.display().capture(run.window())) < 40; }))
        << "Reset did not frame the model as New did; see 4d-reset.png";
    program.screenshot(run.window(), "4d-reset");
    EXPECT_EQ(modelTouches(program, run, reset), "") << "see 4d-reset.png";

    // Save to a path typed into the browser.
    ASSERT_TRUE(run.saveAs(saved, "5")) << program.log();
    EXPECT_GT(std::filesystem::file_size(saved), 0u);
    ASSERT_TRUE(run.waitForTitleWith("roundTrip")) << "title: " << run.title();
    program.screenshot(run.window(), "7-saved");

    const std::optional<int> first = run.quit();
    ASSERT_TRUE(first.has_value()) << "still running after Shift+Esc\n" << program.log();
    EXPECT_EQ(*first, 0) << program.log();

    // Open it again in a new run, which writes its own program.log: the first one is kept beside it.
    std::filesystem::copy_file(program.artefacts() + "/program.log", program.artefacts() + "/program-first.log");
    ASSERT_TRUE(run.start("8-startedAgain")) << "no window with the backdrop\n" << program.log();
    const int emptyView = pixelsOffBackdrop(program.display().capture(run.window()));
    ASSERT_TRUE(run.open(saved, "roundTrip", "9")) << "title: " << run.title() << "\n" << program.log();
    Picture opened;
    const bool modelShown = ProgramHarness::waitUntil([&] { return run.showsModel(emptyView, opened); });
    program.screenshot(run.window(), "11-opened");
    EXPECT_TRUE(modelShown) << "the view shows no model; see " << program.artefacts() << "/11-opened.png";

    const std::optional<int> second = run.quit();
    ASSERT_TRUE(second.has_value()) << "still running after Shift+Esc\n" << program.log();
    EXPECT_EQ(*second, 0) << program.log();
}

// The inode and the time of the last write: a file replaced by the export's
// rename gets a new inode, whatever bytes it holds.
std::string fileIdentity(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "missing";
    return std::to_string(st.st_ino) + "@" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
}

// The export-scheme dialog's size and its name edit, in dialog units.
constexpr testsupport::DialogUnits kExportDialog{0, 0, 184, 249}, kExportNameEdit{7, 195, 170, 12};

// Export one scheme as "imageSlots", then start a new scheme on the same
// aircraft and export it under that name: before the mend the bitmap of the
// first, another project's work, was replaced without a question. Now the
// export asks, and No keeps the dialog open and the bitmap as it was.
TEST(Program, ExportAsksBeforeReplacingAnotherSchemesBitmap) {
    ProgramHarness program("schemeExportReplace");
    SchemeSession run(program);
    run.writeSettings(", showSecondView = 0");
    const std::string bitmap = program.documents() + "/TolvaneSim/Schemes/kestrel#imageSlots.bmp";
    const std::vector<std::string> exportMenu = {"Down", "Down", "Down", "Down", "Return"};
    ASSERT_TRUE(run.start("1-started")) << "no window with the backdrop\n" << program.log();
    ASSERT_TRUE(run.newKestrelScheme("2")) << "title: " << run.title() << "\n" << program.log();

    ASSERT_TRUE(run.fileMenu(exportMenu, "3-fileExportMenu"));
    unsigned long names = run.dialog("Export paint scheme");
    ASSERT_TRUE(names) << program.log();
    ASSERT_TRUE(run.clickControl(names, kExportDialog, kExportNameEdit));
    ASSERT_TRUE(program.key("ctrl+a") && program.type("imageSlots"));
    program.screenshot(names, "3b-exportNamed");
    ASSERT_TRUE(program.key("Return") && run.waitClosed(names));
    ASSERT_TRUE(ProgramHarness::waitForFile(bitmap, ProgramHarness::wholeBitmap)) << program.log();
    ASSERT_TRUE(run.waitGone("Exporting project"));
    const std::string first = fileIdentity(bitmap);

    // A new scheme of the same aircraft: its Export starts with its own
    // scheme name, not with the stored scheme the list shows (which the list
    // used to select, and so type, as it took the focus).
    ASSERT_TRUE(run.newKestrelScheme("4", "alt+n")) << "title: " << run.title() << "\n" << program.log();
    ASSERT_TRUE(run.fileMenu(exportMenu, "5-fileExportMenu"));
    names = run.dialog("Export paint scheme");
    ASSERT_TRUE(names) << program.log();
    program.screenshot(names, "5a-exportDialogAtStart");
    ASSERT_TRUE(program.key("Return") && run.waitClosed(names))
        << "a question came: the dialog started with another name; see 5a-exportDialogAtStart.png";
    const std::string ownBitmap = program.documents() + "/TolvaneSim/Schemes/kestrel#New scheme.bmp";
    EXPECT_TRUE(ProgramHarness::waitForFile(ownBitmap, ProgramHarness::wholeBitmap));
    ASSERT_TRUE(run.waitGone("Exporting project"));
    EXPECT_EQ(fileIdentity(bitmap), first);

    // Exported under the other scheme's name.
    ASSERT_TRUE(run.fileMenu(exportMenu, "5b-fileExportMenu"));
    names = run.dialog("Export paint scheme");
    ASSERT_TRUE(names) << program.log();
    program.screenshot(names, "5b-exportDialog");
    ASSERT_TRUE(run.clickControl(names, kExportDialog, kExportNameEdit));
    ASSERT_TRUE(program.key("ctrl+a") && program.type("imageSlots") && program.key("Return"));
    // The question comes over the dialog, under the dialog's title.
    unsigned long question = 0;
    EXPECT_TRUE(ProgramHarness::waitUntil(
        [&] {
            const auto shown = program.xdotool({"search", "--onlyvisible", "--name", "^Export paint scheme$"});
            if (!shown) return false;
            std::istringstream lines(*shown);
            for (std::string line; std::getline(lines, line);)
                if (!line.empty() && std::stoul(line) != names) question = std::stoul(line);
            return question != 0;
        }))
        << "no question before replacing " << bitmap;
    ASSERT_TRUE(question && program.focus(question));
    program.screenshot(question, "6-replaceQuestion");
    ASSERT_TRUE(program.key("alt+n"));
    ASSERT_TRUE(run.waitClosed(question));
    EXPECT_TRUE(program.display().windowRect(names)) << "No keeps the dialog open";
    program.screenshot(names, "7-dialogKept");
    EXPECT_EQ(fileIdentity(bitmap), first) << "the first scheme's bitmap was replaced";

    ASSERT_TRUE(program.focus(names) && program.key("Escape") && run.waitClosed(names));
    EXPECT_EQ(fileIdentity(bitmap), first);
    // Saved, so the quit asks nothing.
    ASSERT_TRUE(run.saveAs(program.documents() + "/second.tvp", "8")) << program.log();
    const std::optional<int> status = run.quit();
    ASSERT_TRUE(status.has_value()) << "still running after Shift+Esc\n" << program.log();
    EXPECT_EQ(*status, 0) << program.log();
}

}  // namespace
