// A project just opened through File > Open counts as saved, for each kind
// on the OpenGL device: a model scheme and a flying site saved, opened again
// and drawn, are not asked about on a second Open or on Exit; once changed
// (a painted corner, a wind), Exit asks. Before the mend only a save told the
// project what its file held, so both asked right after the open. A site
// counts as saved whatever its sky and objects hold: a turned and raised
// panorama opened while frames run behind the progress box, and a file whose
// stored transforms are not what this editor works out from the turns.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/tbProgress.h"
#include "app/site/tbCollisionObjectRecords.h"
#include "app/site/tbCollisionObject_primitive.h"
#include "app/site/tbFlyingSiteFile.h"
#include "app/site/tbFlyingSiteKind.h"
#include "app/site/tbProject_flyingsite.h"
#include "app/site/tbSiteNames.h"
#include "engine/graphics/manipulator.h"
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

// The program's progress box repaints at each step of an open, and the
// frame timer runs meanwhile: each step here runs the frames.
class FramingBox : public tbProgressBox {
public:
    explicit FramingBox(std::function<void()> frames) : frames_(std::move(frames)) {}
    void setPosition(int) override { frames_(); }

private:
    std::function<void()> frames_;
};

// The bytes of `site` with the panorama's transform and the first object's
// world matrix as another writer might have stored them: the identity, as
// if no frame had drawn the turns.
std::vector<uint8_t> withUnsettledTransforms(const std::vector<uint8_t>& site) {
    tbFlyingSiteFileData file;
    std::string reason;
    EXPECT_TRUE(readFlyingSiteFile(site.data(), site.size(), tbCheckCollisionObjectRecord, file, reason)) << reason;
    if (file.objects.empty()) return {};
    file.panoramaTransform = d3dx::Matrix::identity();
    // The base record: name, three flags, type and material, then the
    // rotation matrix and the world matrix, 16 floats each.
    constexpr size_t kWorldAt = kSiteNameFieldSize + 3 + 4 + 4 + 16 * sizeof(float);
    const d3dx::Matrix identity = d3dx::Matrix::identity();
    std::vector<uint8_t>& record = file.objects.front().record;
    if (record.size() < kWorldAt + sizeof identity.m) return {};
    std::memcpy(record.data() + kWorldAt, identity.m, sizeof identity.m);
    return writeFlyingSiteFile(file);
}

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

TEST_F(OpenedCountsAsSaved, AnOpenedSiteIsAskedAboutOnlyOnceChangedWhateverItsSkyAndObjectsHold) {
    app->progress().setFactory([this](const std::string&, const std::string&) {
        return std::make_unique<FramingBox>([this] { frames(); });
    });
    windows.file = documents.file("turned.tvq");
    {
        ui::ScriptedAnswers boxes;
        ASSERT_TRUE(sites->run(tbMenu::newFlyingSite));
        tbProject_flyingsite* site = tbProject_flyingsite::current();
        ASSERT_NE(site, nullptr);
        site->getPanoramaManipulator()->setRotation({0.4f, 1.1f, 0.2f});
        site->getPanoramaManipulator()->setPosition({0, 90, 400});
        using P = tbCollisionObject_primitive;
        auto hangar = std::make_unique<P>(P::shape_cube, "Hangar", d3dx::Vector3(300, 0, 1200), d3dx::Vector3(),
                                          d3dx::Vector3(60, 40, 80));
        hangar->getManipulator()->setRotation({0, 0.7f, 0});
        site->addCollisionObject(std::move(hangar));
        frames();
        ASSERT_TRUE(sites->run(tbMenu::save));
    }
    const std::string foreign = documents.file("foreign.tvq");
    const std::vector<uint8_t> unsettled = withUnsettledTransforms(testsupport::fileBytes(windows.file));
    ASSERT_FALSE(unsettled.empty());
    documents.write("foreign.tvq", std::string(unsettled.begin(), unsettled.end()));

    for (const std::string& file : {windows.file, foreign}) {
        SCOPED_TRACE(file);
        windows.file = file;
        const tbProject* before = tbProject::current();
        EXPECT_EQ(promptsFor(*sites, tbMenu::openFlyingSite), 0u);
        ASSERT_NE(tbProject::current(), before) << "the file was not opened";
        frames();
        EXPECT_EQ(promptsFor(*sites, tbMenu::exit), 0u) << "Exit right after the open";
    }
    // Still told of a change: the sky turned once more.
    tbProject_flyingsite::current()->getPanoramaManipulator()->setRotation({0.4f, 1.3f, 0.2f});
    frames();
    EXPECT_EQ(promptsFor(*sites, tbMenu::exit), 1u) << "Exit after the sky turned";
    app->progress().setFactory({});
}

}  // namespace
