// The view test of the site's objects without a device: bounds grown point
// by point, and boxes and screen reaches just inside and just outside each
// side of a perspective view filling its window and of a view from above
// drawn into a small viewport of its own; boxes across the near plane,
// behind the camera and past the far plane.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/site/tbDrawBounds.h"
#include "app/site/tbInView.h"
#include "platform/d3dx/d3dxMath.h"

namespace {

struct Camera {
    const char* name;
    d3dx::Matrix view, projection;
    d3dx::Viewport viewport;

    // The world point that lands on screen pixel (x, y) at `depth` (0 near,
    // 1 far).
    d3dx::Vector3 at(float x, float y, float depth) const {
        const d3dx::Vector3 screen(x, y, depth);
        d3dx::Vector3 world;
        d3dx::Vec3Unproject(&world, &screen, &viewport, &projection, &view, nullptr);
        return world;
    }
    bool sees(const tbDrawBounds& bounds) const { return tbInView(bounds, view, projection, viewport); }
};

// From (0, 100, -1000) towards the origin, 60 degrees high, into the whole
// 800 x 600 window.
Camera perspective() {
    Camera c{"perspective", {}, {}, {0, 0, 800, 600, 0, 1}};
    const d3dx::Vector3 eye(0, 100, -1000), target(0, 100, 0), up(0, 1, 0);
    d3dx::MatrixLookAtLH(&c.view, &eye, &target, &up);
    d3dx::MatrixPerspectiveFovLH(&c.projection, 1.0472f, 800.0f / 600.0f, 1.0f, 100000.0f);
    return c;
}

// Straight down from 3000 above, 4000 x 3000 units seen, into a 228 x 171
// viewport standing away from the window's corner.
Camera fromAbove() {
    Camera c{"from above", {}, {}, {40, 30, 228, 171, 0, 1}};
    const d3dx::Vector3 eye(0, 3000, 0), target(0, 0, 0), up(0, 0, 1);
    d3dx::MatrixLookAtLH(&c.view, &eye, &target, &up);
    d3dx::MatrixOrthoLH(&c.projection, 4000.0f, 3000.0f, 1.0f, 30000.0f);
    return c;
}

tbDrawBounds pointBounds(const d3dx::Vector3& p, const tbScreenReach& reach = {}) {
    tbDrawBounds bounds;
    bounds.includeLabel(p, reach);
    return bounds;
}

size_t partCount(const tbDrawBounds& bounds) {
    size_t count = 0;
    bounds.forEachPart([&](const tbDrawBounds::Part&) { ++count; });
    return count;
}

// ---- The bounds record

TEST(DrawBounds, WorldPartLabelsAndEverywhere) {
    tbDrawBounds bounds;
    EXPECT_TRUE(bounds.isNothing());
    EXPECT_EQ(partCount(bounds), 0u);
    // A label before any world drawing, then the world part grown.
    bounds.includeLabel({1, 2, 3}, {3, 0, 10, 1});
    bounds.include(d3dx::Vector3(5, -2, 7));
    bounds.include(d3dx::Vector3(-1, 4, 9));
    EXPECT_FALSE(bounds.isNothing());
    std::vector<tbDrawBounds::Part> parts;
    bounds.forEachPart([&](const tbDrawBounds::Part& part) { parts.push_back(part); });
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].min, d3dx::Vector3(-1, -2, 7));
    EXPECT_EQ(parts[0].max, d3dx::Vector3(5, 4, 9));
    EXPECT_EQ(parts[0].reach.up, 0.0f);
    EXPECT_EQ(parts[1].min, d3dx::Vector3(1, 2, 3));
    EXPECT_EQ(parts[1].reach.up, 10.0f);
    EXPECT_EQ(parts[1].reach.left, 3.0f);

    // Parts past the most that are kept widen the last one: none is lost.
    for (float x : {100.0f, 200.0f, 300.0f}) bounds.includeLabel({x, 0, 0}, {0, x, 0, 0});
    parts.clear();
    bounds.forEachPart([&](const tbDrawBounds::Part& part) { parts.push_back(part); });
    ASSERT_EQ(parts.size(), tbDrawBounds::kMaxParts);
    EXPECT_EQ(parts.back().min.x, 200.0f);
    EXPECT_EQ(parts.back().max.x, 300.0f);
    EXPECT_EQ(parts.back().reach.right, 300.0f);

    bounds.include(tbDrawBounds::everywhere());
    EXPECT_TRUE(bounds.isEverywhere());
}

// ---- Each side of two views

// A point at a screen position relative to one side of the viewport: `past`
// pixels beyond it (negative: inside), halfway along the side, at mid depth.
struct SideCase {
    const char* side;
    float past;
    tbScreenReach reach;
    bool seen;
};

d3dx::Vector3 pastSide(const Camera& c, const char* side, float past) {
    const d3dx::Viewport& v = c.viewport;
    const float left = float(v.X), top = float(v.Y), right = left + float(v.Width), bottom = top + float(v.Height);
    const float midX = (left + right) / 2, midY = (top + bottom) / 2, depth = 0.5f;
    const std::string s = side;
    if (s == "left") return c.at(left - past, midY, depth);
    if (s == "right") return c.at(right + past, midY, depth);
    if (s == "top") return c.at(midX, top - past, depth);
    return c.at(midX, bottom + past, depth);
}

TEST(InView, PointsJustInsideAndJustOutsideEachSide) {
    // A flag 100 pixels tall above its point and 10 to either side.
    const tbScreenReach flag{10, 10, 100, 0};
    const SideCase kCases[] = {
        {"left", -1, {}, true},      {"left", 8, {}, false},    {"left", 8, flag, true},   {"left", 18, flag, false},
        {"right", -1, {}, true},     {"right", 8, {}, false},   {"right", 8, flag, true},  {"right", 18, flag, false},
        {"top", -1, {}, true},       {"top", 8, {}, false},     {"top", 8, flag, false},   {"top", 8, {0, 0, 0, 12}, true},
        {"bottom", -1, {}, true},    {"bottom", 8, {}, false},  {"bottom", 95, flag, true},
        {"bottom", 108, flag, false},
    };
    for (const Camera& camera : {perspective(), fromAbove()})
        for (const SideCase& c : kCases)
            EXPECT_EQ(camera.sees(pointBounds(pastSide(camera, c.side, c.past), c.reach)), c.seen)
                << camera.name << ": " << c.side << " " << c.past;
}

// A box is kept while any part of it is inside, though every corner lies
// outside some side.
TEST(InView, BoxAcrossTheViewIsKeptThoughEveryCornerIsOutside) {
    for (const Camera& camera : {perspective(), fromAbove()}) {
        tbDrawBounds across;
        across.include(pastSide(camera, "left", 50));
        across.include(pastSide(camera, "right", 50));
        EXPECT_TRUE(camera.sees(across)) << camera.name;
        tbDrawBounds beside;
        beside.include(pastSide(camera, "left", 50));
        beside.include(pastSide(camera, "left", 500));
        EXPECT_FALSE(camera.sees(beside)) << camera.name;
    }
}

// ---- Depth

TEST(InView, NearPlaneBehindTheCameraAndFarPlane) {
    const Camera c = perspective();
    const auto box = [](const d3dx::Vector3& lo, const d3dx::Vector3& hi) {
        tbDrawBounds b;
        b.include(lo);
        b.include(hi);
        return b;
    };
    const struct {
        const char* what;
        tbDrawBounds bounds;
        bool seen;
    } kCases[] = {
        // From behind the camera to in front of it, straight ahead.
        {"across the near plane", box({-10, 90, -1100}, {10, 110, -900}), true},
        // Around the eye: every corner is outside some side, none all of one.
        {"around the camera", box({-50, 50, -1050}, {50, 150, -950}), true},
        // Straight behind: its projection would be mirrored into the view.
        {"behind the camera", box({-10, 90, -1300}, {10, 110, -1200}), false},
        // Behind and off to the side, mirrored or not, and a flag's reach.
        {"behind with reach", pointBounds({0, 100, -1500}, {300, 300, 300, 300}), false},
        {"past the far plane", box({-10, 90, 100000}, {10, 110, 100100}), false},
        {"across the far plane", box({-10, 90, 98000}, {10, 110, 100100}), true},
    };
    for (const auto& k : kCases) EXPECT_EQ(c.sees(k.bounds), k.seen) << k.what;
}

// ---- What decides nothing

TEST(InView, EverywhereNothingAndUndecidable) {
    const Camera c = perspective();
    EXPECT_TRUE(c.sees(tbDrawBounds::everywhere()));
    EXPECT_FALSE(c.sees(tbDrawBounds()));
    // One part in view is enough.
    tbDrawBounds apart = pointBounds(pastSide(c, "left", 500));
    apart.includeLabel(pastSide(c, "left", 20), {0, 30, 0, 0});
    EXPECT_TRUE(c.sees(apart));
    // A box reaching to infinity (a height map with an infinite height) is
    // kept, whatever else lies outside.
    const float inf = std::numeric_limits<float>::infinity();
    tbDrawBounds endless = pointBounds(pastSide(c, "left", 500));
    endless.include(d3dx::Vector3(inf, inf, inf));
    EXPECT_TRUE(c.sees(endless));
    // A viewport without pixels.
    Camera empty = c;
    empty.viewport.Width = 0;
    EXPECT_TRUE(empty.sees(pointBounds(pastSide(c, "left", 500))));
}

// ---- How large the view draws the world

// Screen pixels between the projections of `p` and `p + step`.
float pixelsBetween(const Camera& c, const d3dx::Vector3& p, const d3dx::Vector3& step) {
    d3dx::Vector3 a, b;
    const d3dx::Vector3 q = p + step;
    d3dx::Vec3Project(&a, &p, &c.viewport, &c.projection, &c.view, nullptr);
    d3dx::Vec3Project(&b, &q, &c.viewport, &c.projection, &c.view, nullptr);
    return std::hypot(b.x - a.x, b.y - a.y);
}

// From above every unit spans the same pixels; in perspective it shrinks
// with depth. The bound holds for unit steps every way, anywhere within the
// reach, across the view out to its corners (within the rounding of points
// projected from thousands of units away).
TEST(ViewScale, PixelsPerUnitBoundWhatAnyStepNearThePointSpans) {
    const Camera above = fromAbove();
    EXPECT_NEAR(tbPixelsPerUnit({500, 0, -700}, 300, above.view, above.projection, above.viewport), 228.0f / 4000,
                1e-6f);
    const Camera c = perspective();
    // Straight ahead at 1000 units: the half-height's 300 pixels over the
    // tangent of 30 degrees.
    const float ahead = tbPixelsPerUnit({0, 100, 0}, 0, c.view, c.projection, c.viewport);
    EXPECT_NEAR(ahead, 300.0f / std::tan(0.5236f) / 1000.0f, 1e-3f);
    EXPECT_NEAR(ahead, pixelsBetween(c, {0, 100, 0}, {0.01f, 0, 0}) * 100.0f, 1e-3f);

    const d3dx::Vector3 steps[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.577f, -0.577f, 0.577f}};
    for (const Camera& camera : {c, above})
        for (float x : {0.0f, 0.5f, 0.98f})
            for (float y : {0.0f, 0.5f, 0.98f}) {
                // About 1000 units ahead of the pilot's eye.
                const d3dx::Vector3 at = camera.at(float(camera.viewport.X) + x * float(camera.viewport.Width),
                                                   float(camera.viewport.Y) + y * float(camera.viewport.Height), 0.999f);
                const float reach = 50.0f;
                const float bound = tbPixelsPerUnit(at, reach, camera.view, camera.projection, camera.viewport);
                for (const d3dx::Vector3& offset : {d3dx::Vector3(), d3dx::Vector3(30, -30, -30), d3dx::Vector3(0, 0, -50)})
                    for (const d3dx::Vector3& step : steps)
                        EXPECT_LE(pixelsBetween(camera, at + offset, step), bound * 1.01f)
                            << camera.name << " at " << x << ", " << y;
            }
}

TEST(ViewScale, AReachUpToTheEyeAndAViewportWithoutPixels) {
    Camera c = perspective();
    // 1000 units ahead of the eye, reaching back past it.
    EXPECT_EQ(tbPixelsPerUnit({0, 100, 0}, 1000.0f, c.view, c.projection, c.viewport),
              std::numeric_limits<float>::infinity());
    EXPECT_EQ(tbPixelsPerUnit({0, 100, -1500}, 0.0f, c.view, c.projection, c.viewport),
              std::numeric_limits<float>::infinity());
    c.viewport.Height = 0;
    EXPECT_EQ(tbPixelsPerUnit({0, 100, 0}, 0.0f, c.view, c.projection, c.viewport), 0.0f);
}

}  // namespace
