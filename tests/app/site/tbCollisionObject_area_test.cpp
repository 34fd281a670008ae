// Areas: outline editing in the view, recentring, triangulation and walls,
// wherever the area lies.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

#include "app/site/tbCollisionObject_area.h"
#include "tests/app/site/siteObjectFixture.h"
#include "tests/support/floatDigest.h"

namespace {

using sitetest::SiteStage;
using Area = tbCollisionObject_area;
constexpr uint32_t kDelete = 46, kBackspace = 8;

// Mixes the gtest fixture with SiteStage, which supplies the selection, the mouse helpers, the
// camera source and the editing settings used below.
class AreaEditing : public ::testing::Test, public SiteStage {
protected:
    // Selecting the area straight away matters, because points are added by clicks only on a
    // selected, visible area while area editing is on.
    std::unique_ptr<Area> selectedArea(Area::SubKind kind = Area::subKind_area, d3dx::Vector3 at = {0, 0, 0}) {
        auto area = std::make_unique<Area>(kind, "New area", at);
        select(*area);
        return area;
    }
    // Three clicks: points at (0, 0), (200, 0), (200, 200).
    void clickTriangle(Area& area) {
        for (const auto& [x, z] : {std::pair{0, 0}, {200, 0}, {200, 200}}) clickOver(area, float(x), float(z));
    }
};

void expectNear(const d3dx::Vector3& a, const d3dx::Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 0.01f);
    EXPECT_NEAR(a.y, b.y, 0.01f);
    EXPECT_NEAR(a.z, b.z, 0.01f);
}

TEST_F(AreaEditing, ClicksAddPointsAndTheAreaFollowsTheirCentre) {
    // The area's position is the mean of its points, (0 + 300 + 300) / 3 = 200 and (0 + 0 + 300) /
    // 3 = 100. worldPoint adds that position back, so clicked points keep their world places as
    // the centre moves.
    auto area = selectedArea();
    clickOver(*area, 0, 0);
    clickOver(*area, 300, 0);
    clickOver(*area, 300, 300);
    ASSERT_EQ(area->getPoints().size(), 3u);
    expectNear(area->getPosition(), {200, 0, 100});
    expectNear(area->getManipulator()->getPosition(), {200, 0, 100});
    expectNear(area->worldPoint(0), {0, 0, 0});
    expectNear(area->worldPoint(1), {300, 0, 0});
    expectNear(area->worldPoint(2), {300, 0, 300});
    // The point a click adds becomes the selected one, here the third at index 2.
    EXPECT_EQ(area->getSelectedPoint(), 2);
    area->refreshGeometry();
    // A plain area of three points has one top triangle and two wall triangles per edge, 1 + 3 * 2
    // = 7.
    EXPECT_EQ(area->getTriangles().size(), 1u + 3 * 2);
}

TEST_F(AreaEditing, NothingWithoutTheEditToggleOrSelection) {
    // Three guards are tried in turn: editing switched off, the area deactivated, and the area
    // hidden. Each must leave the outline empty.
    auto area = selectedArea();
    settings.areaEdit = false;
    clickOver(*area, 0, 0);
    EXPECT_TRUE(area->getPoints().empty());
    settings.areaEdit = true;
    area->deactivate();
    clickOver(*area, 0, 0);
    EXPECT_TRUE(area->getPoints().empty());
    // The area is selected again before being hidden, so the last click is stopped by visibility
    // alone.
    select(*area);
    area->setVisible(false);
    clickOver(*area, 0, 0);
    EXPECT_TRUE(area->getPoints().empty());
}

// An area looks chosen (its fill more solid) only while it is chosen: the
// fill follows the choice at the next frame, not only when the outline is
// next rebuilt, so a site looks the same before a save and after its reopen.
TEST_F(AreaEditing, TheFillIsSolidOnlyWhileTheAreaIsChosen) {
    settings.areaEdit = false;  // a frame remakes an area whose points are edited anyway
    for (const Area::SubKind kind : {Area::subKind_area, Area::subKind_material}) {
        auto area = selectedArea(kind);
        for (d3dx::Vector3 p : {d3dx::Vector3{-100, 0, -100}, {100, 0, -100}, {100, 0, 100}}) area->addPoint(p);
        area->buildGeometry();
        // The fill's alpha is the top byte of a triangle's colour, 200 while the area is chosen
        // and 100 otherwise. refreshGeometry runs on every call, the way a frame would.
        auto fillAlpha = [&] {
            area->refreshGeometry();
            return area->getTriangles().at(0).colour0 >> 24;
        };
        // Both sub-kinds must follow the choice, the plain one with walls and the material one
        // without.
        EXPECT_EQ(fillAlpha(), 200u) << kind;
        area->deactivate();
        EXPECT_EQ(fillAlpha(), 100u) << kind;
        select(*area);
        EXPECT_EQ(fillAlpha(), 200u) << kind;
    }
}

TEST_F(AreaEditing, AClickAboveTheHorizonPutsNoPoint) {
    auto area = selectedArea();
    // The camera sits 100 units up and looks level along +z into a 1000 by 1000 view.
    const testsupport::TestCamera level({0, 100, -1000}, {0, 100, 0}, {0, 1, 0}, kQuarterTurn,
                                        {0, 0, 1000, 1000, 0.0f, 1.0f}, 1.0f, 5000.0f);
    source.applyCamera(&level);
    // y 200 lies above the view's centre line at 500, so the ray through the cursor rises and
    // never meets the ground plane.
    moveTo(500, 200);  // above the horizon
    area->onEvent(move());
    area->onEvent(button(simMouseButton_left, simButtonState_pressed));
    area->onEvent(button(simMouseButton_left, simButtonState_released));
    EXPECT_TRUE(area->getPoints().empty());
}

TEST_F(AreaEditing, DraggingAPointMovesItAndAddsNone) {
    auto area = selectedArea();
    clickOver(*area, 0, 0);
    clickOver(*area, 200, 0);
    clickOver(*area, 200, 200);
    moveOver(200, 200);
    area->onEvent(move());
    // Hovering needs a move event over the point, and a press on the hovered point starts a drag
    // of that point instead of adding one.
    ASSERT_EQ(area->getHovered(), 2);
    area->onEvent(button(simMouseButton_left, simButtonState_pressed));
    EXPECT_EQ(area->getDragged(), 2);
    moveOver(260, 240);
    area->onEvent(move());
    area->onEvent(button(simMouseButton_left, simButtonState_released));
    ASSERT_EQ(area->getPoints().size(), 3u);
    EXPECT_EQ(area->getDragged(), -1);
    // After the release the dragged point keeps where the mouse left it; the other points do not
    // move.
    expectNear(area->worldPoint(2), {260, 0, 240});
    expectNear(area->worldPoint(0), {0, 0, 0});
}

// The cut of the outline is kept between frames and saves, and made again
// after every change of the points: a point dragged across the outline makes
// it cross itself, and the top follows the points the whole way.
TEST_F(AreaEditing, TheCutFollowsEveryChangeOfThePoints) {
    auto area = selectedArea(Area::subKind_material);
    // A square of four points on a material area, which has no walls, so its top is exactly 2
    // triangles, 6 corners.
    for (const auto& [x, z] : {std::pair{0, 0}, {200, 0}, {200, 200}, {0, 200}}) clickOver(*area, float(x), float(z));
    // Lists every corner of every triangle as (x, z), after refreshGeometry so the list shows the
    // current cut.
    const auto topCorners = [&] {
        area->refreshGeometry();
        std::vector<std::pair<float, float>> corners;
        for (const simTriangle3D& t : area->getTriangles())
            for (const d3dx::Vector3* p : {&t.p0, &t.p1, &t.p2}) corners.emplace_back(p->x, p->z);
        return corners;
    };
    const auto square = topCorners();
    ASSERT_EQ(square.size(), 6u);
    EXPECT_FALSE(area->crossesItself());

    // Finds a corner within 0.1 of (x, z).
    const auto reaches = [](const std::vector<std::pair<float, float>>& corners, float x, float z) {
        bool found = false;
        for (const auto& c : corners) found |= std::fabs(c.first - x) < 0.1f && std::fabs(c.second - z) < 0.1f;
        return found;
    };
    const auto drag = [&](float fromX, float fromZ, float toX, float toZ) {
        moveOver(fromX, fromZ);
        area->onEvent(move());
        area->onEvent(button(simMouseButton_left, simButtonState_pressed));
        // Half way the outline is still simple, so the top reaches the point.
        const float halfX = (fromX + toX) / 2, halfZ = (fromZ + toZ) / 2;
        moveOver(halfX, halfZ);
        area->onEvent(move());
        EXPECT_TRUE(reaches(topCorners(), halfX, halfZ));
        moveOver(toX, toZ);
        area->onEvent(move());
        area->onEvent(button(simMouseButton_left, simButtonState_released));
    };
    // Dragging (200, 200) to (100, -100) makes the edge from (100, -100) to (0, 200) cross the
    // edge from (0, 0) to (200, 0) at about x = 66.7. The halfway point (150, 50) still leaves the
    // outline simple.
    drag(200, 200, 100, -100);
    EXPECT_TRUE(area->crossesItself());
    EXPECT_NE(topCorners(), square);

    // Dragging the point back must give the very same cut, corner for corner in the same order,
    // not just the same shape.
    drag(100, -100, 200, 200);
    EXPECT_FALSE(area->crossesItself());
    const auto again = topCorners();
    ASSERT_EQ(again.size(), square.size());
    for (size_t i = 0; i < again.size(); ++i) {
        EXPECT_NEAR(again[i].first, square[i].first, 0.01f) << i;
        EXPECT_NEAR(again[i].second, square[i].second, 0.01f) << i;
    }
}

// However the button comes up, wherever the mouse is, the drag is over: the
// point stays where it was dragged, no longer follows the cursor, and the
// next click adds one point.
TEST_F(AreaEditing, EveryWayTheButtonComesUpEndsADrag) {
    // Each case must leave the drag over, whether the release arrives with the gate closed, comes
    // with no press, is a different button, or never comes at all.
    sitetest::GatedApplication application;
    const struct {
        const char* how;
        std::function<void(SiteStage&, Area&, sitetest::GatedApplication&)> letGo;
    } cases[] = {
        {"released outside the view or over a tool bar",
         [](SiteStage& s, Area& a, sitetest::GatedApplication& app) {
             app.gateOpen = false;
             a.onEvent(s.button(simMouseButton_left, simButtonState_released));
             app.gateOpen = true;
         }},
        {"released in the view without a press",
         [](SiteStage& s, Area& a, sitetest::GatedApplication&) {
             a.onEvent(s.button(simMouseButton_left, simButtonState_releasedWithoutPress));
         }},
        {"the middle button released",
         [](SiteStage& s, Area& a, sitetest::GatedApplication&) {
             a.onEvent(s.button(simMouseButton_middle, simButtonState_released));
         }},
        {"a release the view never saw, then a move with the button up",
         [](SiteStage&, Area&, sitetest::GatedApplication& app) {
             app.gateOpen = false;
             // With the gate closed, this mouse update lets go of the button without any release
             // event reaching the area; only the next move can show the drag is over.
             g_input->getMouse()->update();  // a frame outside the view lets go of the button
             app.gateOpen = true;
         }},
    };
    for (const auto& c : cases) {
        auto area = selectedArea();
        clickTriangle(*area);
        moveOver(200, 200);
        area->onEvent(move());
        area->onEvent(button(simMouseButton_left, simButtonState_pressed));
        ASSERT_EQ(area->getDragged(), 2) << c.how;
        moveOver(260, 240);
        area->onEvent(move());
        c.letGo(*this, *area, application);
        // The move after letting go goes far from the point. If the drag were still live, point 2
        // would follow it and the next check would fail.
        moveOver(-100, 300);
        area->onEvent(move());
        EXPECT_EQ(area->getDragged(), -1) << c.how;
        expectNear(area->worldPoint(2), {260, 0, 240});
        clickOver(*area, -100, 300);
        // The click adds a fourth point, so no drag or pending press is left over from the case.
        EXPECT_EQ(area->getPoints().size(), 4u) << c.how;
        expectNear(area->worldPoint(2), {260, 0, 240});
    }
}

TEST_F(AreaEditing, AFullOutlineTakesNoMorePoints) {
    auto area = selectedArea();
    // Repeating one point fills the outline to kMaxPoints.
    while (area->addPoint({0, 0, 0})) {}
    clickOver(*area, 300, 300);
    EXPECT_EQ(area->getPoints().size(), Area::kMaxPoints);
    // The refused click selects no point, leaving the selection at -1.
    EXPECT_EQ(area->getSelectedPoint(), -1);
}

TEST_F(AreaEditing, DeleteTakesTheSelectedPointOnlyWhenTheViewHasTheKeyboard) {
    auto area = selectedArea();
    clickOver(*area, 0, 0);
    clickOver(*area, 200, 0);
    clickOver(*area, 200, 200);
    // Typed into a bar's text box: not the area's.
    settings.keyboardInView = false;
    area->onEvent(keyReleased(kDelete));
    area->onEvent(keyReleased(kBackspace));
    EXPECT_EQ(area->getPoints().size(), 3u);

    settings.keyboardInView = true;
    moveOver(0, 0);
    area->onEvent(move());
    area->onEvent(button(simMouseButton_left, simButtonState_pressed));
    // Pressing and releasing over an existing point selects it and adds nothing.
    area->onEvent(button(simMouseButton_left, simButtonState_released));
    ASSERT_EQ(area->getSelectedPoint(), 0);
    area->onEvent(keyReleased(kBackspace));
    ASSERT_EQ(area->getPoints().size(), 2u);
    // After the removal the selection stays at index 0, which is now the former second point at
    // (200, 0, 0).
    EXPECT_EQ(area->getSelectedPoint(), 0);  // the new point 0
    expectNear(area->worldPoint(0), {200, 0, 0});
    area->onEvent(keyReleased(kDelete));
    area->onEvent(keyReleased(kDelete));
    EXPECT_TRUE(area->getPoints().empty());
    EXPECT_EQ(area->getSelectedPoint(), -1);
    // A delete on an empty outline with nothing selected must do nothing.
    area->onEvent(keyReleased(kDelete));  // nothing left to take
}

TEST_F(AreaEditing, DeletingWhileDraggingLetsGoOfTheDrag) {
    auto area = selectedArea();
    clickOver(*area, 0, 0);
    clickOver(*area, 200, 0);
    moveOver(200, 0);
    area->onEvent(move());
    area->onEvent(button(simMouseButton_left, simButtonState_pressed));
    ASSERT_EQ(area->getDragged(), 1);
    // The point under the drag is also the selected one, since it was the last click, so delete
    // removes it. The drag must then end, or the next move would write to index 1, which no longer
    // exists.
    area->onEvent(keyReleased(kDelete));  // takes the selected point, the dragged one
    EXPECT_EQ(area->getDragged(), -1);
    moveOver(50, 50);
    area->onEvent(move());  // wrote past the end of the outline before
    EXPECT_EQ(area->getPoints().size(), 1u);
}

TEST_F(AreaEditing, TheMiddleButtonRemovesTheHoveredPoint) {
    auto area = selectedArea();
    clickOver(*area, 0, 0);
    clickOver(*area, 200, 0);
    clickOver(*area, 200, 200);
    moveOver(200, 0);
    area->onEvent(move());
    // Only the hovered point goes; the middle button needs no selection.
    area->onEvent(button(simMouseButton_middle, simButtonState_pressed));
    area->onEvent(button(simMouseButton_middle, simButtonState_released));
    ASSERT_EQ(area->getPoints().size(), 2u);
    // The former third point moves down to index 1 and keeps its world place.
    expectNear(area->worldPoint(1), {200, 0, 200});
}

TEST(AreaGeometry, TrianglesAndWallsWhereverTheAreaLies) {
    // 100 m and more out the outline is still cut into triangles.
    for (float far : {0.0f, 10000.0f, 250000.0f}) {
        // The area is moved out along x and -z, and the checks below must hold for every distance.
        Area area(Area::subKind_area, "a", {far, 500, -far});
        area.setPosition({far, 500, -far});
        for (d3dx::Vector3 p : {d3dx::Vector3{-100, 0, -100}, {100, 0, -100}, {100, 0, 100}, {-100, 0, 100}})
            area.addPoint(p);
        area.buildGeometry();
        const auto& triangles = area.getTriangles();
        ASSERT_EQ(triangles.size(), 2u + 4 * 2) << far;
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(triangles[i].p0.y, 500.0f);
            // The top's colour has alpha 0x64, that is 100, the unchosen fill of the selection
            // test; the walls use their own colour.
            EXPECT_EQ(triangles[i].colour0, 0x640000FFu);
            EXPECT_GE(triangles[i].p0.x, far - 100);
            EXPECT_LE(triangles[i].p0.x, far + 100);
        }
        // The walls reach 100 units down per unit of y scale.
        float lowest = 1e9f;
        for (size_t i = 2; i < triangles.size(); ++i)
            for (const auto* p : {&triangles[i].p0, &triangles[i].p1, &triangles[i].p2}) lowest = std::min(lowest, p->y);
        // With y scale 1 the walls reach from the top at 500 down to 400.
        EXPECT_EQ(lowest, 400.0f);
        EXPECT_EQ(triangles[2].colour0, 0x6400009Bu);
    }
}

// The 200-point outline the rebuild is timed with, far out: its top and
// walls, every corner, normal and colour bit for bit as they were made
// before the triangulator was made faster (colours as their float values).
TEST(AreaGeometry, ALargeAreaKeepsItsExactTriangles) {
    Area area(Area::subKind_wind, "area", {15000, 300, -8000});
    for (int i = 0; i < 200; ++i) {
        // The radius swings between 2600 and 4000 as i and a change, giving an outline with deep
        // inward bends. The digest therefore exercises far more than a convex cut.
        const float a = float(i) * 6.2831853f / 200.0f;
        const float r = 3000.0f + (i % 2 ? 600.0f : 0.0f) + 400.0f * std::sin(5.0f * a);
        area.addPoint({r * std::cos(a), 0.0f, r * std::sin(a)});
    }
    area.buildGeometry();
    testsupport::FloatDigest digest;
    for (const simTriangle3D& t : area.getTriangles()) {
        for (const d3dx::Vector3* v : {&t.p0, &t.p1, &t.p2, &t.n0, &t.n1, &t.n2}) {
            digest.add(v->x);
            digest.add(v->y);
            digest.add(v->z);
        }
        // Colours enter the digest as their float values, so a change in any colour bit that
        // survives the conversion changes the digest.
        for (const uint32_t colour : {t.colour0, t.colour1, t.colour2}) digest.add(float(colour));
    }
    // The 200 points give 200 - 2 = 198 top triangles and 2 * 200 wall triangles.
    EXPECT_EQ(area.getTriangles().size(), 198u + 2 * 200u);
    EXPECT_EQ(digest.value(), 5818697593699903872ull);
}

TEST(AreaGeometry, AMaterialAreaLiesJustAboveTheGroundWithoutWalls) {
    Area area(Area::subKind_material, "m", {0, 700, 0});
    for (d3dx::Vector3 p : {d3dx::Vector3{-100, 0, -100}, {100, 0, -100}, {0, 0, 100}}) area.addPoint(p);
    area.buildGeometry();
    ASSERT_EQ(area.getTriangles().size(), 1u);
    // The top lies at y = 1 whatever the area's own height of 700, and it has no walls.
    EXPECT_EQ(area.getTriangles()[0].p0.y, 1.0f);
    EXPECT_EQ(area.getTriangles()[0].colour0, 0x64FF0000u);
    // Two points: no triangles at all.
    Area two(Area::subKind_material, "two", {});
    two.addPoint({0, 0, 0});
    two.addPoint({10, 0, 0});
    two.buildGeometry();
    // Fewer than three points give no top at all.
    EXPECT_TRUE(two.getTriangles().empty());
}

TEST(AreaGeometry, ManipulatorAxesBySubKind) {
    struct Case {
        Area::SubKind kind;
        float translate[3], rotate[3], scale[3];
    };
    // Material areas move only in x and z and have no rotate or scale axes; plain areas add y and
    // scale in y; wind areas also rotate about x and y and scale in y and z.
    const Case cases[] = {
        {Area::subKind_material, {1, 0, 1}, {0, 0, 0}, {0, 0, 0}},
        {Area::subKind_area, {1, 1, 1}, {0, 0, 0}, {0, 1, 0}},
        {Area::subKind_wind, {1, 1, 1}, {1, 1, 0}, {0, 1, 1}},
    };
    for (const Case& c : cases) {
        Area area(c.kind, "a", {});
        const manipulator& m = *area.getManipulator();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(m.translateAxes[i], c.translate[i]) << c.kind << " " << i;
            EXPECT_EQ(m.rotateAxes[i], c.rotate[i]) << c.kind << " " << i;
            EXPECT_EQ(m.scaleAxes[i], c.scale[i]) << c.kind << " " << i;
        }
    }
}

}  // namespace
