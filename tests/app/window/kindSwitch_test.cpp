// Going from one project kind to the other through the File commands, with
// the program's own kinds on the recording device: the current tool, the
// bars shown and the scene light's colours afterwards are those of the new
// kind alone, whether the old kind's project is replaced in the same run or
// only its tool came back from the settings at a restart; and nothing of
// the new kind shows before the save question.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/scheme/tbModelSchemeKind.h"
#include "app/scheme/tbProject_model.h"
#include "app/scheme/tbSchemeEditing.h"
#include "app/shell/tbBars.h"
#include "app/shell/tbCommandWindows.h"
#include "app/shell/tbErrorBox.h"
#include "app/shell/tbProgress.h"
#include "app/shell/tbSceneLight.h"
#include "app/shell/tbToolState.h"
#include "app/shell/tbToolTable.h"
#include "app/site/tbFlyingSiteKind.h"
#include "app/site/tbProject_flyingsite.h"
#include "app/window/tbMenuIds.h"
#include "app/window/tbProjectCommands.h"
#include "engine/graphics/simLight.h"
#include "engine/graphics/simScene.h"
#include "platform/ui/messageBox.h"
#include "tests/app/scheme/schemeModels.h"
#include "tests/support/editor/quietCommandWindows.h"
#include "tests/support/imageSamples.h"
#include "tests/support/modelResources.h"
#include "tests/support/recordingGraphics.h"

namespace {

using Bars = std::set<tbBar>;

// The bars as the tool state and the commands leave them shown.
class ShownBars : public tbToolStateView, public testsupport::QuietCommandWindows {
public:
    // ---- tbToolStateView.
    void showModeBars(bool toolbox, bool flyingSiteToolbox, bool objectBar, bool hideStripBars) override {
        set(tbBar::toolbox, toolbox);
        set(tbBar::flyingSiteToolbox, flyingSiteToolbox);
        set(tbBar::objectBar, objectBar);
        if (hideStripBars) hideToolBars();
    }
    void hideToolBars() override {
        for (int i = 0; i < kToolBarCount; ++i) shown.erase(tbBarOf(static_cast<tbToolBar>(i)));
    }
    void showToolBar(tbToolBar bar) override { shown.insert(tbBarOf(bar)); }
    void hideShapeManager() override { shown.erase(tbBar::shapeManager); }

    // ---- tbCommandWindows.
    std::string pickModel() override { return "trainer"; }
    std::string chooseFile(const tbFileRequest&) override { return file; }
    void showBar(tbBar bar) override { shown.insert(bar); }

    Bars shown;
    std::string file;  // what the file browser gives

private:
    void set(tbBar bar, bool on) { on ? (void)shown.insert(bar) : (void)shown.erase(bar); }
};

simColour colour(uint32_t argb) { return simColour::fromARGB(argb); }

// The site's lighting tool's colours, unlike the program's light in each.
const tbLightColours kSiteLight{colour(0xFF402010), colour(0xFFFFE0A0), colour(0xFF8080FF)};
// What a new flying site starts with.
const tbLightColours kNewSiteLight{colour(0xFF3C3C3C), colour(0xFFFFFFFF), colour(0xFFFFFFFF)};

enum class Kind { scheme, site };
enum class Command { newProject, open };

// One run of the program: its tool state, the bars, the commands over the
// program's two kinds.
struct ProgramRun {
    explicit ProgramRun(ShownBars& bars) : bars(bars) { tools.setView(&bars); }
    ~ProgramRun() {
        delete tbProject::current();
        tools.setView(nullptr);
    }
    // The program's start: the stored tool, then the empty mode.
    void start(int32_t storedTool) {
        tools.setTool(storedTool);
        tools.setMode(tbToolState::kModeNone);
    }
    void run(Kind kind, Command command) {
        static constexpr int kIds[2][2] = {{tbMenu::newModelScheme, tbMenu::openModelScheme},
                                           {tbMenu::newFlyingSite, tbMenu::openFlyingSite}};
        files.run(kIds[int(kind)][int(command)]);
    }

    ShownBars& bars;
    tbToolState tools;
    tbProgress progress{{}};
    std::unique_ptr<tbSchemeEditing> editing = tbMakeCurrentSchemeEditing();
    tbProjectCommands files{{bars, tools, progress, *editing, "/nowhere/", "TB"},
                            {{tbMenu::newModelScheme, tbMenu::openModelScheme,
                              tbModelSchemeKind(tools, progress, *editing)},
                             {tbMenu::newFlyingSite, tbMenu::openFlyingSite, tbFlyingSiteKind(progress)}}};
};

class KindSwitch : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rig.complete()) << rig.engine.log();
        previousSink = tbSetErrorBoxSink([this](const std::string& title, const std::string& text) {
            errors += title + ": " + text + "\n";
        });
        res = std::make_unique<testsupport::ModelResources>(rig.engine);
        res->write("objects/aircraft/planes/trainer/trainer.bmp",
                   imagesamples::bmp24(imagesamples::pattern(8, 8, false)));
        res->writeGeo("objects/aircraft/planes/trainer/trainer.geo",
                      test::paintableModel("trainer", test::gridVertices(4, 3), 2));
        if (!rig.graphics().getScene()) new simScene();  // owned by the graphics system
        const tbLightColours start = tbStartLightColours();
        light = std::make_unique<simLight>("tLight", simLight::directional, d3dx::Vector3(0, 0, 200),
                                           d3dx::Vector3(0, 0, -1), 1000.0f, 1.0f, start.diffuse, start.specular,
                                           start.ambient);
        // A saved file of each kind to open.
        {
            tbProject_model scheme;
            ASSERT_TRUE(scheme.onNew("trainer")) << rig.engine.log();
            ASSERT_TRUE(scheme.save(savedScheme()));
        }
        {
            tbProject_flyingsite site;
            ASSERT_TRUE(site.onNew(""));
            ASSERT_TRUE(site.save(savedSite()));
        }
    }
    void TearDown() override {
        light.reset();
        res.reset();
        tbSetErrorBoxSink(previousSink);
    }
    std::string savedScheme() const { return res->temp.file("saved.tvp"); }
    std::string savedSite() const { return res->temp.file("saved.tvq"); }

    testsupport::RecordingGraphics rig;
    std::unique_ptr<testsupport::ModelResources> res;
    std::unique_ptr<simLight> light;
    ui::ScriptedAnswers boxes;  // the save question answered No
    tbErrorBoxSink previousSink;
    std::string errors;
};

// {scheme -> site, site -> scheme} x {New, Open} x {same run, after a
// restart with the old kind's tool stored}.
TEST_F(KindSwitch, TheNewKindsToolBarsAndLightAloneRemain) {
    struct Case {
        Kind from;
        Command command;
        bool restarted;
    };
    const Case cases[] = {
        {Kind::scheme, Command::newProject, false}, {Kind::scheme, Command::open, false},
        {Kind::scheme, Command::newProject, true},  {Kind::scheme, Command::open, true},
        {Kind::site, Command::newProject, false},   {Kind::site, Command::open, false},
        {Kind::site, Command::newProject, true},    {Kind::site, Command::open, true},
    };
    // The old kind's tool with a bar of its own: the scheme's text tool, the
    // site's positions tool.
    const int32_t oldTool[] = {6, 11};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from == Kind::scheme ? "scheme" : "site") + " -> other, " +
                     (c.command == Command::open ? "Open" : "New") + (c.restarted ? ", after a restart" : ""));
        ShownBars bars;
        ProgramRun run(bars);
        const Kind to = c.from == Kind::scheme ? Kind::site : Kind::scheme;
        if (c.restarted) {
            tbSetSceneLightColours(tbStartLightColours());
            run.start(oldTool[int(c.from)]);
        } else {
            run.start(kToolBrush);
            run.run(c.from, Command::newProject);
            ASSERT_NE(tbProject::current(), nullptr) << errors;
            run.tools.setTool(oldTool[int(c.from)]);
            if (c.from == Kind::site) {
                tbProject_flyingsite* site = tbProject_flyingsite::current();
                site->setAmbientColour(kSiteLight.ambient);
                site->setDiffuseColour(kSiteLight.diffuse);
                site->setSpecularColour(kSiteLight.specular);
            }
        }
        bars.file = to == Kind::scheme ? savedScheme() : savedSite();
        run.run(to, c.command);
        ASSERT_NE(tbProject::current(), nullptr) << errors;

        if (to == Kind::scheme) {
            EXPECT_NE(tbCurrentScheme(), nullptr);
            EXPECT_EQ(run.tools.mode(), tbToolState::kModeScheme);
            EXPECT_EQ(run.tools.tool(), kToolBrush) << "the site's tool does nothing over a model";
            EXPECT_EQ(bars.shown, (Bars{tbBar::toolbox, tbBar::objectBar, tbBar::brushBar}));
            EXPECT_EQ(tbSceneLightColours(), tbStartLightColours()) << "the model is lit by the program's light";
        } else {
            EXPECT_NE(tbProject_flyingsite::current(), nullptr);
            EXPECT_EQ(run.tools.mode(), tbToolState::kModeFlyingSite);
            EXPECT_EQ(run.tools.tool(), 8) << "the panorama tool";
            EXPECT_EQ(bars.shown, (Bars{tbBar::flyingSiteToolbox, tbBar::panoramaBar}));
            EXPECT_EQ(tbSceneLightColours(), kNewSiteLight);
        }
    }
}

// A New scheme keeps a scheme tool that is current, even one restored at start.
TEST_F(KindSwitch, ANewSchemeKeepsTheCurrentToolOnlyWhenItIsAPaintingTool) {
    const std::pair<int32_t, int32_t> tools[] = {{2, 2}, {6, 6}, {4, 4}, {9, kToolBrush}, {12, kToolBrush}};
    for (const auto& [stored, expected] : tools) {
        SCOPED_TRACE(stored);
        ShownBars bars;
        ProgramRun run(bars);
        run.start(stored);
        run.run(Kind::scheme, Command::newProject);
        EXPECT_EQ(run.tools.tool(), expected);
    }
}

// Whatever tool was current, and whatever was open, New and Open of a scheme
// leave the strip showing the bar of the tool the toolbox shows (none for
// the colour picker), and only that bar.
TEST_F(KindSwitch, TheStripShowsTheBarOfTheToolboxsToolAfterNewAndOpen) {
    for (int32_t tool = kToolFirst; tool <= kToolLast; ++tool) {
        for (Command command : {Command::newProject, Command::open}) {
            for (const char* before : {"nothing", "scheme", "site"}) {
                SCOPED_TRACE(std::to_string(tool) + (command == Command::open ? " Open" : " New") + " over " +
                             before);
                ShownBars bars;
                ProgramRun run(bars);
                run.start(kToolBrush);
                if (std::string(before) != "nothing") {
                    run.run(std::string(before) == "scheme" ? Kind::scheme : Kind::site, Command::newProject);
                    ASSERT_NE(tbProject::current(), nullptr) << errors;
                }
                run.tools.setTool(tool);
                bars.file = savedScheme();
                run.run(Kind::scheme, command);
                ASSERT_NE(tbCurrentScheme(), nullptr) << errors;
                Bars expected{tbBar::toolbox, tbBar::objectBar};
                const std::optional<tbToolInfo> info = tbFindTool(run.tools.tool());
                ASSERT_TRUE(info.has_value());
                EXPECT_EQ(tbToolboxOf(run.tools.tool()), tbToolbox::painting);
                if (info->bar) expected.insert(tbBarOf(*info->bar));
                EXPECT_EQ(bars.shown, expected);
            }
        }
    }
}

// The save question comes before anything of the new kind shows; Cancel
// leaves the old project's bars as they were.
TEST_F(KindSwitch, NothingOfTheNewKindShowsBeforeTheSaveQuestion) {
    for (Command command : {Command::newProject, Command::open}) {
        ShownBars bars;
        ProgramRun run(bars);
        run.start(kToolBrush);
        run.run(Kind::site, Command::newProject);
        run.tools.setTool(11);
        const Bars siteBars = bars.shown;
        ASSERT_EQ(siteBars, (Bars{tbBar::flyingSiteToolbox, tbBar::positionsBar}));
        tbProject* site = tbProject::current();
        boxes.push(ui::MessageAnswer::cancel);
        bars.file = savedScheme();
        run.run(Kind::scheme, command);
        EXPECT_EQ(tbProject::current(), site);
        EXPECT_EQ(bars.shown, siteBars) << "the scheme's object bar stays over the site";
        EXPECT_EQ(run.tools.mode(), tbToolState::kModeFlyingSite);
        EXPECT_EQ(run.tools.tool(), 11);
    }
}

}  // namespace
