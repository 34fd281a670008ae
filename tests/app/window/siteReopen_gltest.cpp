// A flying site opened through File > Open on the OpenGL device is edited as
// one built by hand: from an empty program, over another site, over a model
// scheme and after an Open that was refused, a loaded collision object and a
// loaded starting position show their gizmos under their tool, are picked by
// a press on the gizmo and dragged through the mouse the engine hands to
// every listener; the drag is what the site saves, and once deleted the
// object or start leaves the site's gizmos.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/scheme/tbProject_model.h"
#include "app/scheme/tbSchemeEditing.h"
#include "app/shell/tbApplication.h"
#include "app/shell/tbCommandWindows.h"
#include "app/shell/tbProgress.h"
#include "app/site/tbCollisionObjectRecords.h"
#include "app/site/tbCollisionObject_primitive.h"
#include "app/site/tbFlyingSiteFile.h"
#include "app/site/tbFlyingSiteKind.h"
#include "app/site/tbFlyingSitePosition.h"
#include "app/site/tbProject_flyingsite.h"
#include "app/site/tbSiteSelectionBars.h"
#include "app/window/tbMenuIds.h"
#include "app/window/tbProjectCommands.h"
#include "engine/core/simGlobals.h"
#include "engine/core/simInput.h"
#include "engine/core/simInputEvent.h"
#include "engine/core/simMouse.h"
#include "engine/graphics/manipulator.h"
#include "engine/graphics/manipulatorContainer.h"
#include "platform/d3dx/d3dxMath.h"
#include "platform/ui/messageBox.h"
#include "tests/app/shell/editorOnGl.h"
#include "tests/support/editor/quietCommandWindows.h"
#include "tests/support/wholeFile.h"

namespace {

constexpr int32_t kCollision = 10, kPositions = 11;
const d3dx::Vector3 kHangarAt(300, 0, 1200), kStartAt(0, 0, 900);

// The file browser answers with the paths given, in turn; nothing else is asked.
class FileWindows : public testsupport::QuietCommandWindows {
public:
    std::string chooseFile(const tbFileRequest&) override {
        if (files.empty()) return {};
        std::string path = files.front();
        files.erase(files.begin());
        return path;
    }

    std::vector<std::string> files;
};

class NoEditing : public tbSchemeEditing {
public:
    bool isOpen() const override { return false; }
    void undo() override {}
    void createRestorePoint() override {}
    void revertToRestorePoint() override {}
    bool exportTexture(const std::string&, bool) override { return false; }
    bool importTexture(const std::string&) override { return false; }
};

class QuietBox : public tbProgressBox {
public:
    void setPosition(int) override {}
};

// The bars' side of a selection: which object and position they show.
class Shown : public tbSiteSelectionBars {
public:
    const tbCollisionObject* collisionBarObject() const override { return object; }
    void showInCollisionBar(tbCollisionObject* o) override { object = o; }
    void showInWeatherBar(tbCollisionObject*) override {}
    const tbFlyingSitePosition* positionsBarPosition() const override { return position; }
    void showInPositionsBar(tbFlyingSitePosition* p) override { position = p; }
    tbCollisionObject* object = nullptr;
    tbFlyingSitePosition* position = nullptr;
};

enum class Before { nothing, site, scheme, refusedOpen };
enum class Thing { collisionObject, startingPosition };

class SiteReopen : public apptest::EditorOnGl {
protected:
    void SetUp() override {
        startEditor(480, 360, tbToolState::kModeNone);
        if (HasFatalFailure()) return;
        tbSiteSelectionBars::install(&shown);
        commands = std::make_unique<tbProjectCommands>(
            tbCommandContext{windows, app->tools(), progress, editing, documents.path() + "/", "TB"},
            std::vector<tbKindCommands>{{tbMenu::newFlyingSite, tbMenu::openFlyingSite, tbFlyingSiteKind(progress)}});
        // The file a site builder saved yesterday: a hangar and the start.
        {
            tbProject_flyingsite built;
            ASSERT_TRUE(built.onNew(""));
            using P = tbCollisionObject_primitive;
            built.addCollisionObject(std::make_unique<P>(P::shape_cube, "Hangar", kHangarAt,
                                                         d3dx::Vector3(), d3dx::Vector3(60, 40, 80)));
            built.addPosition(std::make_unique<tbFlyingSitePosition>("default 1", kStartAt, 1));
            ASSERT_TRUE(built.save(documents.file("field.tvq")));
        }
        // One the check refuses only after it built the hangar: cut in the sound.
        const std::vector<uint8_t> bytes = testsupport::fileBytes(documents.file("field.tvq"));
        documents.write("cut.tvq", std::string(bytes.begin(), bytes.end() - 10));
    }
    void TearDown() override {
        delete tbProject::current();
        tbSiteSelectionBars::install(nullptr);
        stopEditor();
    }

    void open(const std::string& name) {
        windows.files.push_back(documents.file(name));
        answers.push(ui::MessageAnswer::no);  // the save prompt, when a project is open
        commands->run(tbMenu::openFlyingSite);
    }
    void frames(int count = 2) {
        for (int i = 0; i < count; ++i) {
            app->update();
            app->purgeSafeDeleteObjects(false);
            app->redraw();
        }
    }
    // A press on the gizmo's centre, a move of 60 pixels to the right and a
    // release, through the engine's mouse; the position the gizmo ends at.
    d3dx::Vector3 dragByCentre(manipulator& gizmo) {
        simMouse* mouse = g_input->getMouse();
        const d3dx::Vector2 from = gizmo.getScreenCentre();
        mouse->onMove(int32_t(from.x), int32_t(from.y));
        EXPECT_TRUE(gizmo.hasMouse()) << "the gizmo cannot be picked at " << from.x << "," << from.y;
        mouse->onButton(simMouseButton_left, 1);
        for (int step = 1; step <= 3; ++step) mouse->onMove(int32_t(from.x) + 20 * step, int32_t(from.y));
        mouse->onButton(simMouseButton_left, 0);
        return gizmo.getPosition();
    }
    void prepare(Before before) {
        switch (before) {
            case Before::nothing: break;
            case Before::site: open("field.tvq"); break;
            case Before::scheme: new tbProject_model; break;
            case Before::refusedOpen:
                open("field.tvq");
                open("cut.tvq");
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0].rfind("Error opening project", 0), 0u) << boxes[0];
                boxes.clear();
                break;
        }
    }

    Shown shown;
    FileWindows windows;
    NoEditing editing;
    tbProgress progress{[](const std::string&, const std::string&) { return std::make_unique<QuietBox>(); }};
    ui::ScriptedAnswers answers;
    // Made once the application is, for its tool state.
    std::unique_ptr<tbProjectCommands> commands;
};

TEST_F(SiteReopen, AnOpenedObjectAndStartArePickedAndDraggedAsOnesMadeByHand) {
    const struct {
        Before before;
        const char* what;
    } kBefore[] = {{Before::nothing, "from an empty program"},
                   {Before::site, "over another site"},
                   {Before::scheme, "over a model scheme"},
                   {Before::refusedOpen, "after a refused Open"}};
    for (const auto& b : kBefore) {
        for (const Thing thing : {Thing::collisionObject, Thing::startingPosition}) {
            const bool object = thing == Thing::collisionObject;
            SCOPED_TRACE(std::string(object ? "collision object " : "starting position ") + b.what);
            delete tbProject::current();
            prepare(b.before);
            if (HasFatalFailure()) return;
            open("field.tvq");
            auto* site = dynamic_cast<tbProject_flyingsite*>(tbProject::current());
            ASSERT_NE(site, nullptr);
            ASSERT_EQ(site->getCollisionObjects().size(), 1u);
            ASSERT_EQ(site->getPositions().size(), 1u);
            tbCollisionObject* hangar = site->getCollisionObjects().front().get();
            tbFlyingSitePosition* start = site->getPositions().front().get();
            manipulator* gizmo = object ? hangar->getManipulator() : start->getManipulator();
            EXPECT_EQ(gizmo->getContainer(), site) << "the gizmo is not the site's";

            app->tools().setTool(object ? kCollision : kPositions);
            app->tools().setViewMode(0);
            frames();
            if (!(gizmo->visible && gizmo->enabled && gizmo->isOnScreen())) {
                ADD_FAILURE() << "the gizmo is not drawn";
                continue;
            }
            const d3dx::Vector3 was = object ? kHangarAt : kStartAt;
            const d3dx::Vector3 moved = dragByCentre(*gizmo);
            const d3dx::Vector3 step = moved - was;
            EXPECT_GT(d3dx::Vec3Length(&step), 10.0f) << "not dragged";
            EXPECT_EQ(site->selected, gizmo);
            if (object) {
                EXPECT_EQ(shown.object, hangar);
                EXPECT_EQ(hangar->getPosition(), moved);
                EXPECT_TRUE(hangar->isSelected());
            } else {
                EXPECT_EQ(shown.position, start);
                EXPECT_EQ(start->getPosition(), moved);
            }

            // What the site saves is where it was dragged to.
            ASSERT_TRUE(site->save(documents.file("moved.tvq")));
            const std::vector<uint8_t> saved = testsupport::fileBytes(documents.file("moved.tvq"));
            tbFlyingSiteFileData file;
            std::string reason;
            ASSERT_TRUE(readFlyingSiteFile(saved.data(), saved.size(), tbCheckCollisionObjectRecord, file, reason))
                << reason;
            ASSERT_EQ(file.objects.size(), 1u);
            ASSERT_EQ(file.positions.size(), 1u);
            tbReadArchive objectIn(file.objects[0].record.data(), file.objects[0].record.size());
            const auto savedHangar = tbReadCollisionObjectRecord(file.objects[0].tag, objectIn);
            tbReadArchive positionIn(file.positions[0].data(), file.positions[0].size());
            const auto savedStart = tbFlyingSitePosition::read(positionIn);
            ASSERT_TRUE(savedHangar && savedStart);
            EXPECT_EQ(savedHangar->getPosition(), object ? moved : kHangarAt);
            EXPECT_EQ(savedStart->getPosition(), object ? kStartAt : moved);

            // Deleted, it leaves the site's gizmos.
            const size_t gizmos = site->getManipulators().size();
            if (object) site->deleteCollisionObject(hangar);
            else site->deletePosition(start);
            EXPECT_EQ(site->getManipulators().size(), gizmos - 1);
            EXPECT_TRUE(boxes.empty()) << boxes.front();
            boxes.clear();
        }
    }
}

}  // namespace
