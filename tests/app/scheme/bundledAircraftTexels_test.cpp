// Every aircraft bundled with the program gives each painted triangle texels
// of its own: paint or a projected image put on one face never lands on a
// face the modeller did not touch. The triangles are rasterised at the paint
// texture's own size, as the paint tools draw them: a texel belongs to a
// triangle when its centre lies inside; a centre on an edge two triangles
// share belongs to exactly one of them, so neighbours never count as
// sharing. The paint material is found by the import's own rule. Each
// paint texture is of the size the brush is made for.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/scheme/tbGeometry.h"
#include "app/scheme/tbTextureCoordinate.h"
#include "engine/graphics/geoFile.h"
#include "platform/d3dx/d3dxImage.h"
#include "tests/support/wholeFile.h"

namespace {

namespace fs = std::filesystem;

struct Point {
    double x, y;
};
using UvTriangle = std::array<Point, 3>;

// Which side of the line through a and b the point p lies on. The line's
// ends are taken in one order whichever triangle asks, so the two triangles
// along an edge measure every point against it alike.
double side(Point a, Point b, Point p) {
    if (b.x < a.x || (b.x == a.x && b.y < a.y)) std::swap(a, b);
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Whether `c` belongs to the triangle: on the inner side of every edge, and
// on an edge only when the triangle lies on that line's positive side, so
// of two triangles meeting there exactly one takes it.
bool covers(const UvTriangle& t, Point c) {
    for (int k = 0; k < 3; ++k) {
        const Point a = t[k], b = t[(k + 1) % 3];
        const double inward = side(a, b, t[(k + 2) % 3]);
        const double at = side(a, b, c);
        if (inward == 0) return false;  // a triangle of no area covers nothing
        if (at == 0 ? inward < 0 : (at > 0) != (inward > 0)) return false;
    }
    return true;
}

// Texels covered by more than one of the triangles on a square texture of
// `size` texels.
size_t sharedTexels(const std::vector<UvTriangle>& triangles, int size) {
    std::vector<uint8_t> hits(size_t(size) * size, 0);
    size_t shared = 0;
    for (UvTriangle t : triangles) {
        for (Point& p : t) p = {p.x * size, p.y * size};
        const int x0 = std::max(0, int(std::min({t[0].x, t[1].x, t[2].x})) - 1),
                  x1 = std::min(size - 1, int(std::max({t[0].x, t[1].x, t[2].x})) + 1),
                  y0 = std::max(0, int(std::min({t[0].y, t[1].y, t[2].y})) - 1),
                  y1 = std::min(size - 1, int(std::max({t[0].y, t[1].y, t[2].y})) + 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (covers(t, {x + 0.5, y + 0.5})) shared += hits[size_t(y) * size + x]++ == 1;
    }
    return shared;
}

// The rule itself, on cases small enough to count by hand.
TEST(PaintTexels, TrianglesShareATexelOnlyWhereTheyOverlap) {
    const UvTriangle lower = {{{0, 0}, {1, 0}, {1, 1}}}, upper = {{{0, 0}, {1, 1}, {0, 1}}};
    const UvTriangle lowerTurned = {{{1, 1}, {0, 0}, {1, 0}}};
    const UvTriangle apart = {{{0.5, 0}, {1, 0}, {1, 0.5}}};
    struct Case {
        const char* what;
        std::vector<UvTriangle> triangles;
        size_t shared;
    };
    const Case cases[] = {
        {"two halves of a square along its diagonal", {lower, upper}, 0},
        {"the same halves wound the other way", {lowerTurned, upper}, 0},
        {"one triangle twice", {lower, lower}, 28},
        {"a triangle over part of another", {lower, apart}, 6},
        {"a square's two halves over the same square", {lower, upper, lower, upper}, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sharedTexels(c.triangles, 8), c.shared);
    }
}

struct Aircraft {
    fs::path geo;
    geoFileData data;
};

// Every .geo under the bundled aircraft folder.
std::vector<fs::path> bundledModels() {
    std::vector<fs::path> found;
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(TOLVANE_SOURCE_DIR) / "resources/objects/aircraft"))
        if (entry.is_regular_file() && entry.path().extension() == ".geo") found.push_back(entry.path());
    return found;
}

void collectPaint(const geoFileData& geo, const std::vector<bool>& paint, const geoFileNode& node,
                  std::vector<UvTriangle>& out) {
    for (const geoFileLayer& layer : node.layers) {
        if (layer.materialIndex < 0 || size_t(layer.materialIndex) >= paint.size() || !paint[layer.materialIndex])
            continue;
        for (const geoFileBatch& batch : layer.batches)
            for (int32_t v = batch.firstVertex; v + 2 < batch.endVertex; v += 3) {
                UvTriangle t;
                for (int k = 0; k < 3; ++k) {
                    const d3dx::Vector2& uv = geo.vertices[size_t(v + k)].uv[0];
                    t[k] = {tbTextureCoordinate::normalise(uv.x), tbTextureCoordinate::normalise(uv.y)};
                }
                out.push_back(t);
            }
    }
    for (const geoFileNode& child : node.children) collectPaint(geo, paint, child, out);
}

TEST(BundledAircraft, NoTwoPaintedTrianglesShareATexel) {
    const std::vector<fs::path> models = bundledModels();
    EXPECT_GE(models.size(), 4u);
    for (const fs::path& path : models) {
        SCOPED_TRACE(path.filename().string());
        const std::vector<uint8_t> bytes = testsupport::fileBytes(path.string());
        geoFileData geo;
        std::string error;
        ASSERT_TRUE(readGeoFile(bytes.data(), bytes.size(), geo, error)) << error;
        std::vector<bool> paint;
        std::string paintImage;
        for (const geoFileMaterial& m : geo.materials) {
            const std::string* slot = tbGeometry::paintSlot(m.textures, path.string());
            paint.push_back(slot != nullptr);
            if (slot && paintImage.empty()) paintImage = *slot;
        }
        ASSERT_FALSE(paintImage.empty()) << "no paint material";
        d3dx::ImageInfo info;
        ASSERT_TRUE(d3dx::GetImageInfoFromFile((path.parent_path() / paintImage).string(), &info).ok());
        ASSERT_EQ(info.width, info.height) << "paint textures are square";
        // A scheme starts with brush size 25, and the texture view stamps a
        // square of 20 texels a size: on a texture of the size the tools
        // are made for (1024 across) that first dab covers a patch of it,
        // not the whole picture.
        constexpr uint32_t kStartingStampTexels = 20 * 25;
        EXPECT_GE(info.width, 2 * kStartingStampTexels)
            << "the starting brush spans more than half of the " << info.width << " texels across";

        std::vector<UvTriangle> triangles;
        for (const geoFileNode& root : geo.roots) collectPaint(geo, paint, root, triangles);
        EXPECT_GT(triangles.size(), 10u);
        EXPECT_EQ(sharedTexels(triangles, int(info.width)), 0u)
            << "texels of the " << info.width << " x " << info.height << " paint texture under two painted triangles";
    }
}

}  // namespace
