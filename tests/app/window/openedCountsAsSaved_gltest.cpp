// A project just opened through File > Open counts as saved, for each kind
// on the OpenGL device: a model scheme and a flying site saved, opened again
// and drawn, are not asked about on a second Open or on Exit; once changed
// (a painted corner, a wind), Exit asks. Before the mend only a save told the
// project what its file held, so both asked right after the open.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/site/tbFlyingSiteKind.h"
#include "app/site/tbProject_flyingsite.h"
#include "platform/ui/messageBox.h"
#include "tests/app/window/schemeCommandsOnGl.h"
#include "tests/support/wholeFile.h"

namespace {

constexpr const char* kSavePrompt = "Save current project";

class OpenedCountsAsSaved : public windowtest::SchemeCommandsOnGl {
protected:
    void SetUp() override {
        SchemeCommandsOnGl::SetUp();
        if (HasFatalFailure()) return;
        sites = std::make_unique<tbProjectCommands>(
            tbCommandContext{windows, app->tools(), app->progress(), *editing, documents.path() + "/",
                             "TolvaneBuilder"},
            std::vector<tbKindCommands>{{tbMenu::newFlyingSite, tbMenu::openFlyingSite,
                                         tbFlyingSiteKind(app->progress())}});
    }
    void TearDown() override {
        delete tbProject::current();
        sites.reset();
        SchemeCommandsOnGl::TearDown();
    }
    void frames() {
        for (int i = 0; i < 2; ++i) {
            app->update();
            app->redraw();
        }
    }
    // Runs `command` through `through`, answering a save prompt with
    // Cancel; how many save prompts it asked.
    size_t promptsFor(tbProjectCommands& through, int command) {
        ui::ScriptedAnswers boxes({ui::MessageAnswer::cancel});
        through.run(command);
        size_t prompts = 0;
        for (const ui::MessageBoxRequest& box : boxes.asked()) prompts += box.title == kSavePrompt;
        return prompts;
    }

    std::unique_ptr<tbProjectCommands> sites;
};

TEST_F(OpenedCountsAsSaved, OpenedProjectsAreAskedAboutOnlyOnceChanged) {
    struct Kind {
        const char* name;
        tbProjectCommands* commands;
        int newCommand, openCommand;
        const char* file;
        std::function<void()> change;
    };
    const Kind kinds[] = {
        {"a model scheme", commands.get(), tbMenu::newModelScheme, tbMenu::openModelScheme, "scheme.tvp",
         [this] { ASSERT_TRUE(map().writePixels({0, 0, 8, 8}, std::vector<uint32_t>(64, 0xFFFF00FF))); }},
        {"a flying site", sites.get(), tbMenu::newFlyingSite, tbMenu::openFlyingSite, "field.tvq",
         [] { tbProject_flyingsite::current()->setWindSpeed(4.5f); }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        delete tbProject::current();
        windows.file = documents.file(kind.file);
        {
            ui::ScriptedAnswers boxes;
            ASSERT_TRUE(kind.commands->run(kind.newCommand));
            ASSERT_NE(tbProject::current(), nullptr) << app->getStatusReason();
            frames();
            ASSERT_TRUE(kind.commands->run(tbMenu::save));
            ASSERT_FALSE(testsupport::fileBytes(windows.file).empty());
        }
        // Opened over the saved project, then again over the opened one.
        for (const char* step : {"the first Open", "the second Open"}) {
            const tbProject* before = tbProject::current();
            EXPECT_EQ(promptsFor(*kind.commands, kind.openCommand), 0u) << step;
            ASSERT_NE(tbProject::current(), before) << step << ": the file was not opened";
            frames();
        }
        EXPECT_EQ(promptsFor(*kind.commands, tbMenu::exit), 0u) << "Exit right after the open";

        kind.change();
        frames();
        EXPECT_EQ(promptsFor(*kind.commands, tbMenu::exit), 1u) << "Exit after a change";
    }
}

}  // namespace
