// The presenters of the shape bar, the Shape Manager, the image projection
// bar, the text bar and the text editor, without a display: what each
// control sets, what the bars' commands ask of the model, how the bars
// refresh from the file's tool settings, and the resets.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "app/scheme/bars/CDlgImageProjectModel.h"
#include "app/scheme/bars/CDlgShapeBarModel.h"
#include "app/scheme/bars/CDlgStoreShapeModel.h"
#include "app/scheme/bars/CDlgTextEditorModel.h"
#include "app/scheme/bars/DlgTextBarModel.h"
#include "app/scheme/tbGeometry.h"
#include "app/shell/tbCommandWindows.h"
#include "app/shell/tbToolState.h"
#include "tests/support/colourRecords.h"

namespace {

using bars::ImageProjectModel;
using bars::ShapeBarModel;
using bars::ShapeManagerModel;
using bars::TextBarModel;
using bars::TextEditorModel;

using testsupport::rgb;

// A model that may be open or not, its undo steps counted, and the binding
// the bars keep its settings with.
struct OpenModel {
    tbGeometry model{nullptr};
    bool open = true;
    int undoSteps = 0;
    // Captures this, so an OpenModel must stay where it was built; each fixture declares it before
    // the bars, so the member order makes the binding exist before any bar's constructor is handed
    // it.
    tbToolSettingsBinding binding{[this]() -> tbToolSettings* { return open ? &model.toolSettings : nullptr; }};

    // Builds a new target on each call; both functions capture this and read open when called, not
    // when built, so clearing open later also closes a target the bar already holds.
    tbBarTarget target() {
        return {[this]() -> tbGeometry* { return open ? &model : nullptr; }, [this](tbGeometry&) { ++undoSteps; }};
    }
};

// ---- Shape bar.

struct ShapeBarFixture : ::testing::Test {
    // One call to the shape fill operation, with its arguments kept in the order the bar passed
    // them, so a test can check what a projection asked for.
    struct Fill {
        bool textureView;
        simColour main, second;
        bool gradient;
        uint32_t axis;
    };
    tbToolState tools;
    OpenModel m;
    std::vector<Fill> fills;
    int clears = 0, managerToggles = 0;
    // Every curve state the bar hands the shape tool, none included, in the order of the clicks.
    std::vector<ShapeBarModel::Curve> curves;
    // The last release callback the bar handed over with a curve; calling it plays the shape tool
    // reporting that the curve was used.
    std::function<void()> curveUsed;
    // Counts the bar's changed notifications, which stand for its view refreshing the controls.
    int shown = 0;
    // The four operations are fill, clear, curve and Shape Manager toggle, in that order; the
    // recorders above are declared first so they exist when the bar is built.
    ShapeBarModel bar{tools, m.binding, m.target(),
                      {[this](tbGeometry&, bool textureView, const simColour& main, const simColour& second,
                              bool gradient, uint32_t axis) { fills.push_back({textureView, main, second, gradient, axis}); },
                       [this](tbGeometry&) { ++clears; },
                       [this](tbGeometry&, ShapeBarModel::Curve curve, std::function<void()> used) {
                           curves.push_back(curve);
                           curveUsed = std::move(used);
                       },
                       [this] { ++managerToggles; }}};

    ShapeBarFixture() {
        // Only a bar added to the binding is reached by afterNew and afterOpen, which the curve
        // test below relies on.
        m.binding.add(&bar);
        bar.setChangedListener([this] { ++shown; });
    }
};

TEST_F(ShapeBarFixture, EachControlSetsItsValueAndTheModelsSettings) {
    EXPECT_FALSE(bar.gradient());
    EXPECT_EQ(bar.axis(), 1u);
    EXPECT_FALSE(bar.doubleSided());
    // The expected values carry over from row to row, because the bar keeps its state between
    // steps, so the rows must run in this order.
    const struct {
        const char* what;
        std::function<void(ShapeBarModel&)> act;
        bool gradient;
        uint32_t axis;
        bool doubleSided;
    } steps[] = {
        // Clicking the checked solid button unchecks it: the gradient takes over.
        {"solid clicked off", [](ShapeBarModel& b) { b.fillTypeClicked(false, false); }, true, 1, false},
        {"gradient clicked off", [](ShapeBarModel& b) { b.fillTypeClicked(true, false); }, false, 1, false},
        {"gradient clicked on", [](ShapeBarModel& b) { b.fillTypeClicked(true, true); }, true, 1, false},
        {"solid clicked on", [](ShapeBarModel& b) { b.fillTypeClicked(false, true); }, false, 1, false},
        {"Z axis", [](ShapeBarModel& b) { b.axisSelected(2); }, false, 2, false},
        {"no such axis", [](ShapeBarModel& b) { b.axisSelected(3); }, false, 2, false},
        {"nothing selected", [](ShapeBarModel& b) { b.axisSelected(-1); }, false, 2, false},
        {"double sided", [](ShapeBarModel& b) { b.sidedToggled(); }, false, 2, true},
        {"one sided again", [](ShapeBarModel& b) { b.sidedToggled(); }, false, 2, false},
    };
    // Both the bar's getters and the model's settings are checked after each step, so any control
    // that showed a value without writing it to the open model would fail here.
    for (const auto& step : steps) {
        step.act(bar);
        EXPECT_EQ(bar.gradient(), step.gradient) << step.what;
        EXPECT_EQ(bar.axis(), step.axis) << step.what;
        EXPECT_EQ(bar.doubleSided(), step.doubleSided) << step.what;
        // The settings keep the flags as the integers 1 and 0, so each boolean is mapped before
        // the comparison.
        EXPECT_EQ(m.model.toolSettings.shapeGradient, step.gradient ? 1 : 0) << step.what;
        EXPECT_EQ(m.model.toolSettings.shapeAxis, step.axis) << step.what;
        EXPECT_EQ(m.model.toolSettings.shapeDoubleSided, step.doubleSided ? 1 : 0) << step.what;
    }
    // With no model open the bar keeps its values for the next one.
    m.open = false;
    // The bar takes axis 0, but nothing is written, so the model still holds 2 from the last step.
    bar.axisSelected(0);
    EXPECT_EQ(bar.axis(), 0u);
    EXPECT_EQ(m.model.toolSettings.shapeAxis, 2u);
}

TEST_F(ShapeBarFixture, ProjectShapeFillsInTheViewShownWithTheColoursAndRecordsAStep) {
    // The colours live in the tool state, not the bar, and the fill reads them when projectShape
    // runs.
    tools.setMainColour(rgb(200, 10, 10));
    tools.setSecondColour(rgb(0, 0, 90));
    bar.fillTypeClicked(true, true);
    bar.axisSelected(0);
    // This runs with the tool state's starting view mode and the second runs after view mode 1 is
    // set, giving textureView false and then true.
    bar.projectShape();
    tools.setViewMode(1);
    bar.projectShape();
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_FALSE(fills[0].textureView);
    EXPECT_TRUE(fills[1].textureView);
    EXPECT_EQ(fills[1].main, rgb(200, 10, 10));
    EXPECT_EQ(fills[1].second, rgb(0, 0, 90));
    EXPECT_TRUE(fills[1].gradient);
    EXPECT_EQ(fills[1].axis, 0u);
    // Each projection made with a model records one undo step; the clear and store below add none,
    // as the last check confirms.
    EXPECT_EQ(m.undoSteps, 2);

    bar.clearShape();
    // Store Shape only toggles the Shape Manager through its operation; the storing happens in the
    // manager.
    bar.storeShape();
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(managerToggles, 1);

    // With no model, project and clear reach no operation and record no step, so every count stays
    // as before.
    m.open = false;
    bar.projectShape();
    bar.clearShape();
    EXPECT_EQ(fills.size(), 2u);
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(m.undoSteps, 2);
}

TEST_F(ShapeBarFixture, CurveButtonsGoToTheShapeToolWhichReleasesThemOnceUsed) {
    bar.curveClicked(ShapeBarModel::Curve::create, true);
    EXPECT_EQ(bar.curve(), ShapeBarModel::Curve::create);
    bar.curveClicked(ShapeBarModel::Curve::clear, true);
    EXPECT_EQ(bar.curve(), ShapeBarModel::Curve::clear) << "pressing one releases the other";
    // Releasing the pressed button hands none to the shape tool.
    bar.curveClicked(ShapeBarModel::Curve::clear, false);
    EXPECT_EQ(bar.curve(), ShapeBarModel::Curve::none);
    bar.curveClicked(ShapeBarModel::Curve::create, true);
    // Four clicks give four calls, and each is passed on, the release included.
    EXPECT_EQ(curves, (std::vector<ShapeBarModel::Curve>{ShapeBarModel::Curve::create, ShapeBarModel::Curve::clear,
                                                         ShapeBarModel::Curve::none, ShapeBarModel::Curve::create}));
    const int shownBefore = shown;
    ASSERT_TRUE(curveUsed);
    // Once the shape tool reports the curve used, the bar shows none and notifies its view exactly
    // once.
    curveUsed();
    EXPECT_EQ(bar.curve(), ShapeBarModel::Curve::none);
    EXPECT_EQ(shown, shownBefore + 1) << "the view releases the button";

    // Another model's shape tool has no button pressed.
    bar.curveClicked(ShapeBarModel::Curve::clear, true);
    // A new model and an opened one each make the bar release whichever curve button was pressed.
    m.binding.afterNew();
    EXPECT_EQ(bar.curve(), ShapeBarModel::Curve::none);
    bar.curveClicked(ShapeBarModel::Curve::create, true);
    m.binding.afterOpen();
    EXPECT_EQ(bar.curve(), ShapeBarModel::Curve::none);
}

TEST_F(ShapeBarFixture, ResetGivesSolidOnYOneSidedAndAnEmptyOutlineEveryTime) {
    // Two rounds show the reset works from an already reset state too, and that each reset clears
    // the outline once more, so clears goes to 1 and then to 2.
    for (int round = 0; round < 2; ++round) {
        bar.fillTypeClicked(true, true);
        bar.axisSelected(2);
        bar.sidedToggled();
        bar.reset();
        EXPECT_FALSE(bar.gradient()) << round;
        EXPECT_EQ(bar.axis(), 1u) << round;
        EXPECT_FALSE(bar.doubleSided()) << round;
        // The one-sided state is written to the model as 0, not only shown on the bar.
        EXPECT_EQ(m.model.toolSettings.shapeDoubleSided, 0) << round;
        EXPECT_EQ(clears, round + 1);
    }
}

TEST_F(ShapeBarFixture, AnOpenedFileShowsItsValuesAndAnAxisOutsideTheListShowsY) {
    tbToolSettings file;
    file.shapeAxis = 2;
    file.shapeGradient = 1;
    file.shapeDoubleSided = 1;
    // Showing a file's settings updates all three values and notifies the view once.
    bar.show(file);
    EXPECT_TRUE(bar.gradient());
    EXPECT_EQ(bar.axis(), 2u);
    EXPECT_TRUE(bar.doubleSided());
    EXPECT_EQ(shown, 1);
    // The axis list has three entries, 0 to 2, so 7 falls back to Y, which is index 1.
    file.shapeAxis = 7;
    bar.show(file);
    EXPECT_EQ(bar.axis(), 1u);
}

// ---- Shape Manager.

struct ShapeManagerFixture : ::testing::Test {
    tbToolState tools;
    tbStoredShapeList shapes;
    bool open = true;
    // The second point sets the fields the first leaves empty, so the check on the stored copy
    // compares every field.
    std::vector<tbShapePoint> outline = {{0, {1, 2}, {}, {}}, {1, {5, 6}, {10, 0}, {10, 0}}};
    std::vector<std::string> restored;
    // The three operations give the stored list, the current outline and the restore call; the
    // first two return nullptr while open is false.
    ShapeManagerModel manager{tools,
                              {[this]() { return open ? &shapes : nullptr; },
                               [this]() { return open ? &outline : nullptr; },
                               [this](const tbStoredShape& shape) { restored.push_back(shape.name); }}};

    // The manager acts only while the shape tool is current, so the fixture selects it first.
    ShapeManagerFixture() { tools.setTool(kToolShape); }

    // Copies the names out of the pointers manager.lines() hands back, so a test compares plain
    // strings.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const tbStoredShape* line : manager.lines()) out.push_back(line->name);
        return out;
    }
};

TEST_F(ShapeManagerFixture, StoringTheSameNameAppendsCopyOncePerMatch) {
    EXPECT_EQ(manager.name(), "New Shape");
    manager.storeShape();
    manager.storeShape();
    // Each store adds " copy" once for each name already in the list: the second finds "New
    // Shape", and the third finds "New Shape" and then "New Shape copy", giving "New Shape copy
    // copy".
    manager.storeShape();
    EXPECT_EQ(lines(), (std::vector<std::string>{"New Shape", "New Shape copy", "New Shape copy copy"}));
    // A stored shape holds a copy of the outline that was current when Store was pressed.
    EXPECT_EQ(shapes[1]->points, outline);
    manager.setName("");
    manager.storeShape();
    EXPECT_EQ(shapes.size(), 3u) << "an empty name stores nothing";
}

TEST_F(ShapeManagerFixture, SelectingALineNamesItAndRestoreAndDeleteActOnIt) {
    manager.setName("Stripe");
    manager.storeShape();
    manager.setName("Star");
    manager.storeShape();
    // Selecting a line copies its name into the name field.
    manager.lineSelected(0);
    EXPECT_EQ(manager.name(), "Stripe");
    manager.restoreShape();  // "Restore shape" and a double click
    EXPECT_EQ(restored, std::vector<std::string>{"Stripe"});
    // Deleting removes the selected line and leaves no selection, -1.
    manager.deleteShape();
    EXPECT_EQ(lines(), std::vector<std::string>{"Star"});
    EXPECT_EQ(manager.selection(), -1);
    // With no selection, restore and delete do nothing.
    manager.restoreShape();
    manager.deleteShape();
    EXPECT_EQ(restored.size(), 1u) << "nothing selected: nothing done";
    EXPECT_EQ(shapes.size(), 1u);
}

TEST_F(ShapeManagerFixture, StoreRestoreAndDeleteDoNothingUnlessTheShapeToolIsCurrentAndASchemeOpen) {
    manager.storeShape();
    manager.lineSelected(0);
    // None of these ids is the shape tool, since the size and restore checks below would fail
    // otherwise, so every action is refused under each of them.
    for (const int32_t tool : {0, 2, 5, 6}) {
        tools.setTool(tool);
        manager.storeShape();
        manager.restoreShape();
        manager.deleteShape();
    }
    tools.setTool(kToolShape);
    // The shape tool is current again but no scheme is open, so the three actions are still
    // refused.
    open = false;
    manager.storeShape();
    manager.restoreShape();
    manager.deleteShape();
    EXPECT_EQ(shapes.size(), 1u);
    EXPECT_TRUE(restored.empty());
}

TEST_F(ShapeManagerFixture, ALineLeftFromAProjectThatWentIsNeverUsed) {
    manager.storeShape();
    // The selection keeps index 0, which points into the list that is swapped out below.
    manager.lineSelected(0);
    // Another project's list replaces the first before the list is refreshed.
    tbStoredShapeList other;
    other.push_back(std::make_unique<tbStoredShape>(tbStoredShape{"Other", {}}));
    shapes.swap(other);
    // After the swap, other holds the first list, and clearing it frees the shape the selection
    // pointed at.
    other.clear();
    // Neither action may use the stale line: nothing is restored and the new list keeps its one
    // shape.
    manager.restoreShape();
    manager.deleteShape();
    EXPECT_TRUE(restored.empty());
    EXPECT_EQ(shapes.size(), 1u);
    // Refreshing rebuilds the lines from the list the model now holds.
    manager.refreshList();
    EXPECT_EQ(lines(), std::vector<std::string>{"Other"});
}

// ---- Image projection bar.

TEST(ImageProjectThreshold, ReadsTheLeadingIntegerHeldBetweenZeroAnd180) {
    // Leading spaces and a plus sign are skipped; "-5" and "- 3" give 0; "999" and an overflowing
    // number are held to 180; "0x40" stops after its 0; "12.7" stops at the point.
    const std::tuple<const char*, uint32_t> cases[] = {
        {"50", 50},  {"  +90 degrees", 90}, {"-5", 0},   {"abc", 0}, {"", 0},   {"999", 180},
        {"180", 180}, {"99999999999999999999", 180}, {"0x40", 0}, {"12.7", 12}, {"- 3", 0},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(tbReadThreshold(text), expected) << text;
}

struct ImageBarFixture : ::testing::Test {
    OpenModel m;
    // The slot and path of each loadImage call.
    std::vector<std::pair<uint32_t, std::string>> loads;
    int projections = 0;
    // Every file browser request; the browser answers with chosen, and an empty chosen stands for
    // cancelling.
    std::vector<tbFileRequest> requests;
    std::string chosen;
    int shown = 0;
    // The last argument is the folder the first browser opens in.
    ImageProjectModel bar{m.binding, m.target(),
                          {[this](tbGeometry&, uint32_t slot, const std::string& path) { loads.emplace_back(slot, path); },
                           [this](tbGeometry&) { ++projections; },
                           [this](const tbFileRequest& request) {
                               requests.push_back(request);
                               return chosen;
                           }},
                          "/opt/tolvane/resources"};

    ImageBarFixture() {
        m.binding.add(&bar);
        bar.setChangedListener([this] { ++shown; });
    }
};

TEST_F(ImageBarFixture, EachSlotKeepsItsOwnSettings) {
    EXPECT_EQ(bar.lastFolder(), "/opt/tolvane/resources");
    // All six slots start from the same defaults.
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(bar.slot(i).threshold, 50u);
        EXPECT_EQ(bar.slot(i).imageName, "[No Image]");
        EXPECT_EQ(bar.slot(i).show, 1);
    }
    bar.slotSelected(5);  // "-Z axis"
    bar.wrapSelected(1);
    bar.thresholdEdited("30");
    bar.sidedToggled();
    bar.showToggled(false);
    // Switching to slot 0 shows that the changes made on slot 5 stayed with slot 5.
    bar.slotSelected(0);  // "+X axis"
    EXPECT_EQ(bar.current().wrapMode, 0u);
    EXPECT_EQ(bar.current().threshold, 50u);
    EXPECT_EQ(bar.current().doubleSided, 0u);
    EXPECT_EQ(bar.current().show, 1);
    // The -5 is held to 0, and only in slot 0.
    bar.thresholdEdited("-5");
    EXPECT_EQ(bar.current().threshold, 0u);
    bar.slotSelected(5);
    EXPECT_EQ(bar.current().wrapMode, 1u);
    EXPECT_EQ(bar.current().threshold, 30u);
    EXPECT_EQ(bar.current().doubleSided, 1u);
    EXPECT_EQ(bar.current().show, 0);
    // Slot 6 and wrap mode 2 are both out of range and ignored, so slot 5 stays current and keeps
    // its wrap.
    bar.slotSelected(6);
    bar.wrapSelected(2);
    EXPECT_EQ(bar.currentSlot(), 5u);
    EXPECT_EQ(bar.current().wrapMode, 1u);

    // The model's settings mirror the bar: the current slot, every slot's values and the last
    // folder.
    const tbToolSettings& written = m.model.toolSettings;
    EXPECT_EQ(written.projectionSlot, 5u);
    EXPECT_EQ(written.projectionSlots[5], bar.slot(5));
    EXPECT_EQ(written.projectionSlots[0].threshold, 0u);
    EXPECT_EQ(written.projectionLastFolder, "/opt/tolvane/resources");
}

TEST_F(ImageBarFixture, BrowsingLoadsTheChosenImageIntoTheCurrentSlot) {
    bar.slotSelected(2);
    chosen = "/home/me/decals/Sun Burst.png";
    bar.browse();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "Select Image");
    EXPECT_EQ(requests[0].okText, "Select");
    EXPECT_EQ(requests[0].folder, "/opt/tolvane/resources");
    EXPECT_EQ(requests[0].filters, (std::vector<std::string>{"*.bmp", "*.jpg", "*.tga", "*.png", "*.dds", "*.hdr",
                                                             "*.ppm", "*.pfm", "*.dib"}));
    // The name shown is the last part of the path, while the full path is kept and handed to
    // loadImage for slot 2.
    EXPECT_EQ(bar.current().imageName, "Sun Burst.png");
    EXPECT_EQ(bar.current().imagePath, chosen);
    EXPECT_EQ(loads, (std::vector<std::pair<uint32_t, std::string>>{{2, chosen}}));
    EXPECT_EQ(m.model.toolSettings.projectionSlots[2].imagePath, chosen);

    // The browser opens where the last image came from; choosing nothing changes nothing.
    chosen.clear();
    bar.browse();
    // The next browser opens in the folder of the last image, kept with its trailing slash.
    EXPECT_EQ(requests[1].folder, "/home/me/decals/");
    // An empty choice changes neither the slot nor the loaded images.
    EXPECT_EQ(bar.current().imageName, "Sun Burst.png");
    EXPECT_EQ(loads.size(), 1u);

    m.open = false;
    bar.browse();
    bar.performProjection();
    EXPECT_EQ(requests.size(), 2u) << "no browser without a model";
    EXPECT_EQ(projections, 0);
    m.open = true;
    // Each projection made with a model records one undo step.
    bar.performProjection();
    EXPECT_EQ(projections, 1);
    EXPECT_EQ(m.undoSteps, 1);
}

TEST_F(ImageBarFixture, ResetsClearEverySlotInTheModelAndTheToolboxResetShowsTheFirst) {
    bar.slotSelected(3);
    bar.thresholdEdited("120");
    chosen = "/tmp/a.bmp";
    bar.browse();
    loads.clear();
    // Resetting the slots keeps the current slot but puts each slot back to its defaults.
    bar.resetSlots();
    EXPECT_EQ(bar.currentSlot(), 3u);
    EXPECT_EQ(bar.current().threshold, 50u);
    EXPECT_EQ(bar.current().imageName, "[No Image]");
    EXPECT_EQ(bar.current().imagePath, "");
    // loadImage runs once per slot in slot order with an empty path, so the model drops the image
    // from every slot.
    ASSERT_EQ(loads.size(), 6u);
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(loads[i], (std::pair<uint32_t, std::string>{i, ""}));
    EXPECT_EQ(m.model.toolSettings.projectionSlots[3].threshold, 50u);
    bar.reset();
    EXPECT_EQ(bar.currentSlot(), 0u);
    // At least the slot reset and the toolbox reset each notify the view.
    EXPECT_GE(shown, 2);
}

TEST_F(ImageBarFixture, AnOpenedFileShowsItsSlotsAndLeavesTheModelsImagesWhereTheFilePutThem) {
    bar.slotSelected(1);
    // Slot 1 is edited first so the check below shows the file's slot replaces the bar's.
    bar.thresholdEdited("10");
    tbToolSettings file;
    file.projectionSlot = 4;
    file.projectionSlots[4] = {170, 1, 1, "wing.png", "/data/wing.png", 0};
    // Out-of-range values are brought back when shown: threshold 900 becomes 180 and the other
    // three fields become 1.
    file.projectionSlots[1] = {900, 5, 3, "", "", 7};  // a damaged slot
    file.projectionLastFolder = "/data/";
    loads.clear();
    bar.show(file);
    EXPECT_EQ(bar.currentSlot(), 4u);
    EXPECT_EQ(bar.current(), file.projectionSlots[4]);
    EXPECT_EQ(bar.slot(1).threshold, 180u);
    EXPECT_EQ(bar.slot(1).doubleSided, 1u);
    EXPECT_EQ(bar.slot(1).wrapMode, 1u);
    EXPECT_EQ(bar.slot(1).show, 1);
    EXPECT_EQ(bar.lastFolder(), "/data/");
    // The opened model loaded its slots' images and placed them; loading
    // them again would put each slot back at its start.
    EXPECT_TRUE(loads.empty());
    // Slot 9 is past the six slots, so slot 0 is shown.
    file.projectionSlot = 9;
    bar.show(file);
    EXPECT_EQ(bar.currentSlot(), 0u);
}

// ---- Text bar and text editor.

struct TextBarFixture : ::testing::Test {
    struct Font {
        std::string face;
        bool bold, italic;
        bool operator==(const Font&) const = default;
    };
    tbToolState tools;
    OpenModel m;
    std::vector<std::string> texts;
    std::vector<Font> fonts;
    // Each text, font and reset call appends its name, so a test can check what reached the text
    // tool last.
    std::vector<std::string> calls;  // the order of what reaches the text tool
    std::vector<bool> projections;
    int editorToggles = 0;
    // The two operations set the text and the font.
    TextEditorModel editor{m.binding, m.target(),
                           {[this](tbGeometry&, const std::string& text) {
                                texts.push_back(text);
                                calls.push_back("text");
                            },
                            [this](tbGeometry&, const std::string& face, bool bold, bool italic) {
                                fonts.push_back({face, bold, italic});
                                calls.push_back("font");
                            }}};
    // The bar holds the editor so its resets can reach the editor; its operations are project,
    // reset the text tool and toggle the editor.
    TextBarModel bar{tools, editor, m.binding, m.target(),
                     {[this](tbGeometry&, bool textureView) { projections.push_back(textureView); },
                      [this](tbGeometry&) { calls.push_back("reset"); }, [this] { ++editorToggles; }}};

    // Only the bar is registered; showing the bar passes the settings on to the editor, as the
    // open-file test shows.
    TextBarFixture() { m.binding.add(&bar); }
};

TEST_F(TextBarFixture, EachControlSetsItsValueAndTheModelsSettings) {
    EXPECT_EQ(bar.axis(), 0u);
    EXPECT_EQ(bar.direction(), 1u);
    EXPECT_FALSE(bar.gradient());
    EXPECT_FALSE(bar.doubleSided());
    // Rows build on each other as in the shape bar; colourMode 1 is the gradient.
    const struct {
        const char* what;
        std::function<void(TextBarModel&)> act;
        uint32_t axis, direction, sided;
        uint8_t colourMode;
    } steps[] = {
        {"-Z axis", [](TextBarModel& b) { b.axisSelected(5); }, 5, 1, 0, 0},
        {"no such axis", [](TextBarModel& b) { b.axisSelected(6); }, 5, 1, 0, 0},
        {"solid clicked off", [](TextBarModel& b) { b.fillTypeClicked(false, false); }, 5, 1, 0, 1},
        {"gradient clicked off", [](TextBarModel& b) { b.fillTypeClicked(true, false); }, 5, 1, 0, 0},
        {"horizontal", [](TextBarModel& b) { b.directionSelected(0); }, 5, 0, 0, 0},
        {"no such direction", [](TextBarModel& b) { b.directionSelected(2); }, 5, 0, 0, 0},
        {"double sided", [](TextBarModel& b) { b.sidedToggled(); }, 5, 0, 1, 0},
    };
    for (const auto& step : steps) {
        step.act(bar);
        const tbToolSettings& s = m.model.toolSettings;
        EXPECT_EQ(s.textListSelection, step.axis) << step.what;
        EXPECT_EQ(bar.axis(), step.axis) << step.what;
        EXPECT_EQ(s.textGradientDirection, step.direction) << step.what;
        EXPECT_EQ(s.textSided, step.sided) << step.what;
        EXPECT_EQ(s.textColourMode, step.colourMode) << step.what;
    }
    bar.editorClicked();
    EXPECT_EQ(editorToggles, 1);
}

TEST_F(TextBarFixture, ProjectTextUsesTheViewShownAndRecordsAStep) {
    // Three projections: with the starting view mode, with view mode 1, and with no model, which
    // reaches no operation and records no step.
    bar.projectText();
    tools.setViewMode(1);
    bar.projectText();
    m.open = false;
    bar.projectText();
    EXPECT_EQ(projections, (std::vector<bool>{false, true}));
    EXPECT_EQ(m.undoSteps, 2);
}

TEST_F(TextBarFixture, TheEditorHandsEveryKeystrokeAndFontChangeToTheTextTool) {
    editor.textEdited("T");
    editor.textEdited("Ta");
    // Every keystroke passes the whole text so far, not only the new letter.
    editor.textEdited("Ta il");
    EXPECT_EQ(texts, (std::vector<std::string>{"T", "Ta", "Ta il"}));
    EXPECT_EQ(m.model.toolSettings.text, "Ta il");
    editor.faceSelected("DejaVu Sans");
    editor.boldToggled(true);
    editor.italicToggled(true);
    // An empty face is taken as no selection and sends no font call.
    editor.faceSelected("");  // no selection
    // Each font call carries the face together with the current bold and italic state.
    EXPECT_EQ(fonts, (std::vector<Font>{{"DejaVu Sans", false, false}, {"DejaVu Sans", true, false},
                                        {"DejaVu Sans", true, true}}));
    EXPECT_EQ(m.model.toolSettings.fontName, "DejaVu Sans");
    EXPECT_EQ(m.model.toolSettings.bold, 1);
    EXPECT_EQ(m.model.toolSettings.italic, 1);

    m.open = false;
    // Without a model the editor still keeps the text for later but passes nothing on.
    editor.textEdited("later");
    EXPECT_EQ(texts.size(), 3u);
    EXPECT_EQ(editor.text(), "later");
}

// The edit takes 255 characters, the file's field 255 bytes: a text of
// two-byte characters is held to whole characters that fit, and the editor
// is told to show it.
TEST_F(TextBarFixture, TheEditorHoldsTheTextToTheBytesTheFileKeeps) {
    int shown = 0;
    editor.setChangedListener([&] { ++shown; });
    std::string typed;
    for (int i = 0; i < 200; ++i) typed += "\xC3\x96";  // "Ö"
    // 200 two-byte characters are within the edit's 255 but make 400 bytes; 255 bytes would split
    // the 128th character, so 254 bytes, 127 characters, are kept.
    editor.textEdited(typed);
    EXPECT_EQ(editor.text(), typed.substr(0, 254));
    EXPECT_EQ(texts.back(), typed.substr(0, 254));
    EXPECT_EQ(m.model.toolSettings.text, typed.substr(0, 254));
    // Trimming the text notifies the editor once so it shows what was kept.
    EXPECT_EQ(shown, 1);
    editor.textEdited("short");
    // A short text fits unchanged, so there is no further notification.
    EXPECT_EQ(shown, 1);
}

// A text and face read from a file with bytes that are not UTF-8: the view
// hands back what it shows (each stray byte as U+FFFD), which changes
// nothing, so the bytes stay until the user edits; an edit is UTF-8.
TEST_F(TextBarFixture, TheEditorKeepsATextsBytesUntilItIsEdited) {
    tbToolSettings file;
    file.text = "X \xE9 Y Z \xE9";
    file.fontName = "Gill \xE9";
    editor.show(file);
    // Counts taken after show, so any later call to the text tool would show as a difference.
    const size_t told = texts.size(), fontsTold = fonts.size();
    const std::string shown = "X \xEF\xBF\xBD Y Z \xEF\xBF\xBD";
    // The view's copy of the text it was given, as the view would hand it back.
    editor.textEdited(shown);
    editor.faceSelected("Gill \xEF\xBF\xBD");
    EXPECT_EQ(editor.text(), file.text);
    EXPECT_EQ(editor.face(), file.fontName);
    EXPECT_EQ(texts.size(), told) << "an unedited text reached the text tool again";
    EXPECT_EQ(fonts.size(), fontsTold);
    // Storing an unedited text writes the file's own bytes back.
    tbToolSettings saved;
    editor.store(saved);
    EXPECT_EQ(saved.text, file.text);
    EXPECT_EQ(saved.fontName, file.fontName);

    // A real edit stores the view's text as typed and passes it to the text tool.
    editor.textEdited(shown + "!");
    EXPECT_EQ(editor.text(), shown + "!");
    EXPECT_EQ(texts.back(), shown + "!");
    EXPECT_EQ(m.model.toolSettings.text, shown + "!");
}

TEST(TextEditorFaces, TheListIsSortedWithoutTwinsAndAlwaysOffersArialAndTheFaceInUse) {
    tbToolSettingsBinding binding{[]() -> tbToolSettings* { return nullptr; }};
    // No settings, no target and no operations, which is enough to test the face list alone.
    TextEditorModel editor{binding, {}, {}};
    // The list is sorted, the repeated "Noto Serif" kept once, and "Arial" added.
    editor.setFaces({"Noto Serif", "DejaVu Sans", "Noto Serif", "Cantarell"});
    EXPECT_EQ(editor.faces(), (std::vector<std::string>{"Arial", "Cantarell", "DejaVu Sans", "Noto Serif"}));
    tbToolSettings file;
    file.fontName = "Gill Sans";
    file.text = "G-ABCD";
    editor.show(file);
    EXPECT_EQ(editor.face(), "Gill Sans");
    EXPECT_EQ(editor.text(), "G-ABCD");
    // The face in use is added in sorted order: Arial, Cantarell, DejaVu Sans, then Gill Sans at
    // index 3.
    EXPECT_EQ(editor.faces()[3], "Gill Sans");
    file.fontName.clear();
    // An empty face shows as Arial.
    editor.show(file);
    EXPECT_EQ(editor.face(), "Arial");
}

TEST_F(TextBarFixture, TheToolboxResetLeavesItOneSidedEveryTimeAndResetsTheToolLast) {
    for (int round = 0; round < 2; ++round) {
        bar.axisSelected(3);
        bar.directionSelected(0);
        bar.fillTypeClicked(true, true);
        bar.sidedToggled();
        editor.textEdited("XYZ");
        editor.boldToggled(true);
        editor.faceSelected("Cantarell");
        // Cleared so the order checked below is the reset's alone.
        calls.clear();
        bar.reset();
        EXPECT_EQ(bar.axis(), 0u) << round;
        EXPECT_EQ(bar.direction(), 1u) << round;
        EXPECT_FALSE(bar.gradient()) << round;
        EXPECT_FALSE(bar.doubleSided()) << round;
        EXPECT_EQ(editor.text(), "TEXT");
        EXPECT_EQ(editor.face(), "Arial");
        EXPECT_FALSE(editor.bold());
        EXPECT_EQ(fonts.back(), (Font{"Arial", false, false}));
        EXPECT_EQ(texts.back(), "TEXT");
        // The text tool's reset comes after the reset text and font have been sent.
        EXPECT_EQ(calls.back(), "reset");
        EXPECT_EQ(m.model.toolSettings.textSided, 0u);
    }
}

TEST_F(TextBarFixture, ANewModelGetsTextInArialWithTheStylesKept) {
    bar.axisSelected(2);
    editor.textEdited("XYZ");
    editor.italicToggled(true);
    bar.sidedToggled();
    // Resetting the text settings puts back axis 0, "TEXT" and Arial, but keeps italic and the
    // sided state.
    bar.resetTextSettings();
    EXPECT_EQ(bar.axis(), 0u);
    EXPECT_TRUE(bar.doubleSided()) << "the sided switch is the toolbox reset's";
    EXPECT_EQ(fonts.back(), (Font{"Arial", false, true}));
    EXPECT_EQ(texts.back(), "TEXT");
}

TEST_F(TextBarFixture, AnOpenedFileShowsTheDirectionAndTheAxisEachInItsOwnList) {
    tbToolSettings file;
    file.textGradientDirection = 0;
    file.textListSelection = 4;
    file.textSided = 1;
    file.textColourMode = 1;
    file.text = "RUDDER";
    file.fontName = "Cantarell";
    file.bold = 1;
    // Showing the bar also fills the editor and passes its text and font on to the text tool.
    bar.show(file);
    EXPECT_EQ(bar.direction(), 0u);
    EXPECT_EQ(bar.axis(), 4u);
    EXPECT_TRUE(bar.doubleSided());
    EXPECT_TRUE(bar.gradient());
    EXPECT_EQ(editor.text(), "RUDDER");
    EXPECT_EQ(texts.back(), "RUDDER");
    EXPECT_EQ(fonts.back(), (Font{"Cantarell", true, false}));
    // Direction 2 is past the two entries and shows as Vertical, 1; axis 6 is past the six entries
    // and shows as 0.
    file.textGradientDirection = 2;
    file.textListSelection = 6;
    bar.show(file);
    EXPECT_EQ(bar.direction(), 1u);
    EXPECT_EQ(bar.axis(), 0u);
}

// Opening a project shows every bar the file's values: no bar's showing may
// write another bar's older values over the file's before that bar reads them.
TEST(SchemeToolBarsOpen, EveryBarShowsTheFilesValues) {
    tbToolState tools;
    OpenModel m;
    // The font operation is left empty.
    TextEditorModel editor{m.binding, m.target(), {[](tbGeometry&, const std::string&) {}, {}}};
    TextBarModel text{tools, editor, m.binding, m.target(), {}};
    ImageProjectModel image{m.binding, m.target(), {}, "/"};
    ShapeBarModel shape{tools, m.binding, m.target(), {}};
    m.binding.add(&text);
    m.binding.add(&image);
    m.binding.add(&shape);

    // The file's values go into the same settings the bars read on open and write whenever they
    // change.
    tbToolSettings& file = m.model.toolSettings;
    file.text = "FILE";
    file.textListSelection = 3;
    file.projectionSlot = 2;
    file.projectionSlots[2].threshold = 77;
    file.projectionSlots[2].imageName = "x.png";
    file.shapeAxis = 0;
    file.shapeGradient = 1;
    // Every bar reads the settings before any of them writes its own values back.
    m.binding.afterOpen();
    EXPECT_EQ(editor.text(), "FILE");
    EXPECT_EQ(text.axis(), 3u);
    EXPECT_EQ(image.currentSlot(), 2u);
    EXPECT_EQ(image.current().threshold, 77u);
    EXPECT_EQ(image.current().imageName, "x.png");
    EXPECT_EQ(shape.axis(), 0u);
    EXPECT_TRUE(shape.gradient());
    // The model still holds the file's threshold, so no bar wrote an older value over it.
    EXPECT_EQ(m.model.toolSettings.projectionSlots[2].threshold, 77u);
}

}  // namespace
