#include "engine/core/simCellGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

std::vector<d3dx::Vector2> roundArea(int points, float radius, float centreX, float centreY) {
    std::vector<d3dx::Vector2> area;
    for (int i = 0; i < points; ++i) {
        const double angle = 2.0 * M_PI * i / points;
        area.push_back(d3dx::Vector2{centreX + radius * float(std::cos(angle)),
                                     centreY + radius * float(std::sin(angle))});
    }
    return area;
}

simCellGrid::Bounds boundsOf(const std::vector<d3dx::Vector2>& points) {
    simCellGrid::Bounds bounds{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const d3dx::Vector2& p : points) {
        bounds.minX = std::min(bounds.minX, p.x), bounds.maxX = std::max(bounds.maxX, p.x);
        bounds.minY = std::min(bounds.minY, p.y), bounds.maxY = std::max(bounds.maxY, p.y);
    }
    return bounds;
}

// One cell per point, each point held, and every point asked about: the
// items met per question on average.
double meetsPerQuestion(simCellGrid& grid, const std::vector<d3dx::Vector2>& points) {
    grid.reset(boundsOf(points), std::uint32_t(points.size()));
    for (std::uint32_t i = 0; i < points.size(); ++i) grid.insert(i, &points[i], 1);
    double met = 0.0;
    for (const d3dx::Vector2& p : points) {
        grid.anyNear(&p, 1, [&](std::uint32_t) {
            met += 1.0;
            return false;
        });
    }
    return met / double(points.size());
}

// The cells are sized from the box, not from where it lies: a small round
// area a kilometre or ten out is asked about as cheaply as at the origin.
TEST(CellGrid, AQuestionMeetsFewItemsWhereverTheBoxLies) {
    simCellGrid grid;
    for (const float centre : {0.0f, 1e5f, 1e6f}) {
        const double met = meetsPerQuestion(grid, roundArea(1000, 100.0f, centre, 0.0f));
        EXPECT_LT(met, 20.0) << "centre " << centre;
    }
}

TEST(CellGrid, TellsItemsThatCrowdAFewCells) {
    simCellGrid grid;
    const std::vector<d3dx::Vector2> spread = roundArea(1000, 5000.0f, 0.0f, 0.0f);
    meetsPerQuestion(grid, spread);
    EXPECT_FALSE(grid.crowded());

    std::vector<d3dx::Vector2> cluster = roundArea(1000, 5.0f, 0.0f, 0.0f);
    cluster.push_back(d3dx::Vector2{10000.0f, 10000.0f});
    meetsPerQuestion(grid, cluster);
    EXPECT_TRUE(grid.crowded());

    grid.reset(boundsOf(cluster), 1);
    for (std::uint32_t i = 0; i < cluster.size(); ++i) grid.insert(i, &cluster[i], 1);
    EXPECT_FALSE(grid.crowded()) << "one cell is scanned whole";
}

}  // namespace
