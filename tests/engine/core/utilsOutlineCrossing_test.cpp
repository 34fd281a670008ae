#include "engine/core/utilsOutlineCrossing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<d3dx::Vector2> outlineOf(std::initializer_list<std::pair<float, float>> points) {
    std::vector<d3dx::Vector2> outline;
    for (const auto& [x, y] : points) outline.push_back(d3dx::Vector2{x, y});
    return outline;
}

// A star with deep notches: every edge passes close by many others.
std::vector<d3dx::Vector2> star(int points) {
    std::vector<d3dx::Vector2> outline;
    for (int i = 0; i < points; ++i) {
        const double angle = 2.0 * M_PI * i / points;
        const double radius = i % 2 == 0 ? 5000.0 : 500.0;
        outline.push_back(d3dx::Vector2{float(radius * std::cos(angle)), float(radius * std::sin(angle))});
    }
    return outline;
}

TEST(OutlineCrossing, TellsOutlinesThatCrossThemselves) {
    std::vector<d3dx::Vector2> starWithATangle = star(1000);
    // One notch point pulled across the star: its two edges cut the
    // neighbouring teeth.
    starWithATangle[501] = {-4000.0f, 2000.0f};
    struct Case {
        std::string name;
        std::vector<d3dx::Vector2> outline;
        bool crosses;
    };
    const Case cases[] = {
        {"square", outlineOf({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), false},
        {"bowTie", outlineOf({{0, 0}, {1, 1}, {1, 0}, {0, 1}}), true},
        {"lShape", outlineOf({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}), false},
        {"runsInLineAndRepeatedPoints",
         outlineOf({{0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {0, 2}, {0, 0}}), false},
        {"pointOnAnotherEdge", outlineOf({{0, 0}, {4, 0}, {4, 2}, {2, 0}, {0, 2}}), true},
        // Two passes through one point: the lobes of a bow-tie cross in a
        // shared corner, and two loops touch there.
        {"bowTieThroughOnePoint", outlineOf({{0, 0}, {2, 1}, {4, 2}, {4, 0}, {2, 1}, {0, 2}}), true},
        {"loopsTouchingInOnePoint", outlineOf({{0, 0}, {2, 1}, {4, 0}, {4, 2}, {2, 1}, {0, 2}}), true},
        {"spikeOutAndBack", outlineOf({{0, 0}, {2, 0}, {3, 1}, {2, 0}, {2, 2}, {0, 2}}), true},
        {"closedOnItsFirstPoint", outlineOf({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}), false},
        {"star1000", star(1000), false},
        {"star1000Tangled", starWithATangle, true},
        {"threePoints", outlineOf({{0, 0}, {1, 0}, {0, 1}}), false},
        {"notANumber", outlineOf({{0, 0}, {1, 1}, {1, 0}, {NAN, 1}}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(utils::outlineCrossesItself(c.outline), c.crosses) << c.name;
}

}  // namespace
