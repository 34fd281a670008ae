// The rotation ring of the image tool's slots and the text tool's planes,
// dragged as a modeller drags it: the view turned to the slot's own camera
// (+X Left, -X Right, +Y Top, -Y Bottom, +Z Front, -Z Back), Ctrl held so
// the ring shows, and the mouse messages sent into the editor's window with
// a frame drawn after each, as the window does. A clockwise drag on the
// screen turns the placement clockwise as that camera sees it, on every
// slot of both tools; the ring takes a press anywhere round it as drawn,
// seen from the slot's own camera and from the one behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/scheme/tbGeometry.h"
#include "app/scheme/tbGeometryTool_projectImage.h"
#include "app/scheme/tbGeometryTool_text.h"
#include "app/scheme/tbImageProjection.h"
#include "app/scheme/tbProject_model.h"
#include "app/scheme/tbToolSettings.h"
#include "app/shell/tbCamera.h"
#include "engine/core/simGlobals.h"
#include "engine/graphics/manipulator.h"
#include "engine/graphics/simGraphics.h"
#include "engine/graphics/simScene.h"
#include "platform/d3dx/d3dxMath.h"
#include "platform/win/winMessages.h"
#include "tests/app/scheme/slotCameras.h"
#include "tests/app/shell/editorOnGl.h"
#include "tests/support/imageSamples.h"

namespace {

using V3 = d3dx::Vector3;
using V2 = d3dx::Vector2;

constexpr int32_t kProjectImageTool = 5, kTextTool = 6;
constexpr float kDegrees = 3.14159265f / 180.0f;
// The drag's sweep around the ring, clockwise on the screen.
constexpr float kSweep = 40.0f;

using schemetest::kSlots;
using schemetest::SlotCase;

float cross(const V2& a, const V2& b) { return a.x * b.y - a.y * b.x; }

// Where the ray from `centre`, `clockwise` radians from straight up on the
// screen, crosses the closed ring through `points`.
std::optional<V2> crossing(const std::vector<V2>& points, const V2& centre, float clockwise) {
    const V2 ray(std::sin(clockwise), -std::cos(clockwise));
    for (size_t i = 0; i < points.size(); ++i) {
        const V2 a = points[i] - centre, side = points[(i + 1) % points.size()] - points[i];
        const float across = cross(ray, side);
        if (std::fabs(across) < 1e-6f) continue;
        const float t = cross(a, side) / across, s = cross(a, ray) / across;
        if (t > 0.0f && s >= 0.0f && s <= 1.0f) return centre + ray * t;
    }
    return std::nullopt;
}

float degreesBetween(const V3& a, const V3& b) {
    const float c = d3dx::Vec3Dot(&a, &b) / (d3dx::Vec3Length(&a) * d3dx::Vec3Length(&b));
    return std::acos(std::clamp(c, -1.0f, 1.0f)) / kDegrees;
}

// How far a placement turned between two projections: the larger turn of
// its image's two edges, so a turn about either edge counts too.
float degreesTurned(const tbProjection& before, const tbProjection& after) {
    auto edge = [](const tbProjection& p, const V2& to) {
        return tbImageProjection::planePoint(p, to) - tbImageProjection::planePoint(p, {0, 0});
    };
    return std::max(degreesBetween(edge(before, {1, 0}), edge(after, {1, 0})),
                    degreesBetween(edge(before, {0, 1}), edge(after, {0, 1})));
}

class RotationRing : public apptest::EditorOnGl {
protected:
    void SetUp() override {
        startEditor(640, 480, tbToolState::kModeScheme);
        if (HasFatalFailure()) return;
        project = new tbProject_model();
        ASSERT_TRUE(project->onNew("sparrow")) << app->getStatusReason();
        project->refresh();
        image = documents.path() + "/red.bmp";
        const std::vector<uint8_t> bytes = imagesamples::bmp24(imagesamples::solid(8, 8, 0xFFFF0000u));
        std::ofstream(image, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void TearDown() override {
        viewCamera().setOrientationMode(0);
        delete project;
        stopEditor();
    }

    tbGeometry& model() { return *project->getModel(); }
    tbCamera& viewCamera() {
        return *dynamic_cast<tbCamera*>(dynamic_cast<simScene*>(g_graphics->getScene())->getCamera(1));
    }
    // Two frames of the editor's, as its frame drive runs them.
    void frames() {
        for (int i = 0; i < 2; ++i) {
            app->update();
            app->purgeSafeDeleteObjects(false);
            app->redraw();
        }
    }
    void message(win::UINT message, win::WPARAM wParam = 0, win::LPARAM lParam = 0) {
        app->windowProc(app->getWindow(), message, wParam, lParam, false);
    }
    void moveTo(const V2& at) {
        message(win::WM_MOUSEMOVE, 0, win::MAKELPARAM(int(std::lround(at.x)), int(std::lround(at.y))));
        frames();
    }

    // With Ctrl held, the ring of `axis` pressed at its point nearest the
    // top of the screen and dragged clockwise by kSweep degrees around the
    // gizmo's centre, a frame after every message.
    void dragRingClockwise(manipulator& gizmo, int axis) {
        message(win::WM_KEYDOWN, win::VK_CONTROL);
        frames();
        ASSERT_TRUE(gizmo.isOnScreen());
        const V2 centre = gizmo.getScreenCentre();
        const std::vector<V2>& ring = gizmo.getRingScreenPoints(axis);
        ASSERT_FALSE(ring.empty()) << "no ring shows with Ctrl held";
        V2 top = ring.front();
        for (const V2& p : ring)
            if (p.y < top.y) top = p;
        const V2 fromCentre = top - centre;
        const float radius = d3dx::Vec2Length(&fromCentre);
        ASSERT_GT(radius, 30.0f) << "the ring is seen edge-on";
        // Measured clockwise from straight up (the screen's y runs down).
        const float start = std::atan2(fromCentre.x, -fromCentre.y);
        moveTo(top);
        message(win::WM_LBUTTONDOWN);
        frames();
        ASSERT_EQ(gizmo.getDraggedAxis(manipulator::mode_rotate), axis) << "the press did not take the ring";
        for (int step = 1; step <= 4; ++step) {
            const float a = start + kSweep * kDegrees * float(step) / 4.0f;
            moveTo(centre + V2(std::sin(a), -std::cos(a)) * radius);
        }
        message(win::WM_LBUTTONUP);
        message(win::WM_KEYUP, win::VK_CONTROL);
        frames();
    }

    // With Ctrl held, the ring of `axis` pressed at twelve points round it
    // as drawn, every 30 degrees from the top of the screen, each press
    // dragged on along the ring to the next: each turns the item (its
    // `placement` turns). Where another ring's pick point lies in the press's
    // hit box the press may take that ring instead; it still turns the item.
    void pressRoundTheRing(manipulator& gizmo, int axis, const std::function<tbProjection()>& placement) {
        message(win::WM_KEYDOWN, win::VK_CONTROL);
        frames();
        ASSERT_TRUE(gizmo.isOnScreen());
        for (int hour = 0; hour < 12; ++hour) {
            SCOPED_TRACE(testing::Message() << "at " << (hour == 0 ? 12 : hour) << " o'clock");
            moveTo({0, 0});
            const V2 centre = gizmo.getScreenCentre();
            const std::vector<V2> drawn = gizmo.getRingScreenPoints(axis);
            ASSERT_EQ(drawn.size(), size_t(manipulator::kRingSegments)) << "the ring faces the camera whole";
            const std::optional<V2> at = crossing(drawn, centre, float(hour) * 30.0f * kDegrees);
            const std::optional<V2> half = crossing(drawn, centre, (float(hour) + 0.5f) * 30.0f * kDegrees);
            const std::optional<V2> next = crossing(drawn, centre, float(hour + 1) * 30.0f * kDegrees);
            ASSERT_TRUE(at && half && next);
            bool shared = false;
            for (int other = 0; other < 3; ++other)
                for (const V2& p : gizmo.getRingScreenPoints(other))
                    shared |= other != axis && std::fabs(p.x - at->x) <= manipulator::kHitBox &&
                              std::fabs(p.y - at->y) <= manipulator::kHitBox;
            const tbProjection before = placement();
            moveTo(*at);
            message(win::WM_LBUTTONDOWN);
            frames();
            const int taken = gizmo.getDraggedAxis(manipulator::mode_rotate);
            if (shared) EXPECT_NE(taken, manipulator::kNoAxis) << "the press took no ring";
            else EXPECT_EQ(taken, axis) << "the press took no ring";
            moveTo(*half);
            moveTo(*next);
            message(win::WM_LBUTTONUP);
            frames();
            EXPECT_GT(degreesTurned(before, placement()), 10.0f) << "the item did not turn";
        }
        message(win::WM_KEYUP, win::VK_CONTROL);
        frames();
    }

    // How far the projection's image is turned clockwise, in degrees, as the
    // camera in orientation `mode` sees it: the turn of the image's top edge
    // (left to right) from the camera's right.
    float clockwiseTurnSeen(const tbProjection& projection, uint32_t mode) {
        viewCamera().setOrientationMode(mode);
        const d3dx::Matrix& v = viewCamera().getViewMatrix();
        const V3 right{v._11, v._21, v._31}, up{v._12, v._22, v._32};
        const V3 edge = tbImageProjection::planePoint(projection, {1, 0}) - tbImageProjection::planePoint(projection, {0, 0});
        return std::atan2(-d3dx::Vec3Dot(&edge, &up), d3dx::Vec3Dot(&edge, &right)) / kDegrees;
    }

    // The image loaded into `slot`, the one slot shown and chosen.
    tbProjectionSlotSettings& showOnlySlot(int slot) {
        for (int other = 0; other < tbGeometryTool_projectImage::kSlots; ++other)
            model().toolSettings.projectionSlots[size_t(other)].show = 0;
        model().loadProjectionImage(slot, image);
        tbProjectionSlotSettings& settings = model().toolSettings.projectionSlots[size_t(slot)];
        settings.show = 1;
        model().toolSettings.projectionSlot = uint32_t(slot);
        return settings;
    }

    tbProject_model* project = nullptr;
    std::string image;
};

TEST_F(RotationRing, AClockwiseDragTurnsAnImageClockwiseAsItsSlotsCameraSeesIt) {
    app->tools().setTool(kProjectImageTool);
    for (const SlotCase& c : kSlots) {
        SCOPED_TRACE(c.name);
        tbProjectionSlotSettings& settings = showOnlySlot(c.slot);
        tbGeometryTool_projectImage& tool = model().projectImageTool();
        EXPECT_NEAR(clockwiseTurnSeen(tool.projectionOf(c.slot, settings), c.camera), 0.0f, 0.5f);
        viewCamera().setOrientationMode(c.camera);
        frames();
        ASSERT_NO_FATAL_FAILURE(dragRingClockwise(tool.gizmo(c.slot), c.slot / 2));
        EXPECT_NEAR(clockwiseTurnSeen(tool.projectionOf(c.slot, settings), c.camera), kSweep, 3.0f);
    }
}

TEST_F(RotationRing, AClockwiseDragTurnsTheTextClockwiseAsItsAxissCameraSeesIt) {
    app->tools().setTool(kTextTool);
    tbGeometryTool_text& text = model().textTool();
    for (const SlotCase& c : kSlots) {
        SCOPED_TRACE(c.name);
        model().toolSettings.textListSelection = uint32_t(c.slot);
        const uint32_t axis = uint32_t(c.slot);
        EXPECT_NEAR(clockwiseTurnSeen(text.projectionFor(axis), c.camera), 0.0f, 0.5f);
        viewCamera().setOrientationMode(c.camera);
        frames();
        ASSERT_NO_FATAL_FAILURE(dragRingClockwise(*text.plane(axis).gizmo, c.slot / 2));
        EXPECT_NEAR(clockwiseTurnSeen(text.projectionFor(axis), c.camera), kSweep, 3.0f);
    }
}

// Each slot's ring seen from the slot's own camera and from the camera on
// the other side takes a press all round: between frames another of the
// scene's cameras is current, and picking through it left arcs of the
// drawn ring dead (a press at 12 o'clock on +Y did nothing).
TEST_F(RotationRing, EveryPressOnTheDrawnRingTurnsTheImage) {
    app->tools().setTool(kProjectImageTool);
    for (const SlotCase& c : kSlots)
        for (const uint32_t camera : {c.camera, kSlots[c.slot ^ 1].camera}) {
            SCOPED_TRACE(testing::Message() << c.name << (camera == c.camera ? " from its own camera" : " from behind"));
            tbProjectionSlotSettings& settings = showOnlySlot(c.slot);
            tbGeometryTool_projectImage& tool = model().projectImageTool();
            viewCamera().setOrientationMode(camera);
            frames();
            ASSERT_NO_FATAL_FAILURE(
                pressRoundTheRing(tool.gizmo(c.slot), c.slot / 2, [&] { return tool.projectionOf(c.slot, settings); }));
        }
}

TEST_F(RotationRing, EveryPressOnTheDrawnRingTurnsTheText) {
    app->tools().setTool(kTextTool);
    tbGeometryTool_text& text = model().textTool();
    for (const SlotCase& c : kSlots)
        for (const uint32_t camera : {c.camera, kSlots[c.slot ^ 1].camera}) {
            SCOPED_TRACE(testing::Message() << c.name << (camera == c.camera ? " from its own camera" : " from behind"));
            model().toolSettings.textListSelection = uint32_t(c.slot);
            const uint32_t axis = uint32_t(c.slot);
            viewCamera().setOrientationMode(camera);
            frames();
            ASSERT_NO_FATAL_FAILURE(
                pressRoundTheRing(*text.plane(axis).gizmo, c.slot / 2, [&] { return text.projectionFor(axis); }));
        }
}

}  // namespace
