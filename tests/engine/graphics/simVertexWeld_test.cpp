// Welding a triangle list: only byte-for-byte equal vertices share a slot,
// the slots keep the order of first use, and every index draws what the
// list drew.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/graphics/simVertexWeld.h"

namespace {

simVertex corner(float x, float z, float u = 0.0f, uint32_t colour = 0xFFFFFFFFu) {
    simVertex v({x, 0.0f, z}, colour, u, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    v.normal = {0.0f, 1.0f, 0.0f};
    return v;
}

bool sameBytes(const simVertex& a, const simVertex& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(VertexWeld, EqualCornersShareASlotAndEveryIndexDrawsWhatTheListDrew) {
    // Two squares side by side, each as two triangles. The squares meet
    // along x = 1, but the right square's corners there carry other
    // texture coordinates (a seam), and one corner differs only in colour.
    const std::vector<simVertex> list = {
        corner(0, 0), corner(0, 1), corner(1, 1),                   // left square
        corner(0, 0), corner(1, 1), corner(1, 0),                   //
        corner(1, 0, 0.5f), corner(1, 1, 0.5f), corner(2, 1),       // right square, seam at x = 1
        corner(1, 0, 0.5f), corner(2, 1), corner(2, 0, 0, 0xFF0000FFu),
    };
    const simWeldedVertices welded = simWeldVertices(list);
    ASSERT_EQ(welded.indices.size(), list.size());
    for (size_t i = 0; i < list.size(); ++i) EXPECT_TRUE(sameBytes(welded.vertices[welded.indices[i]], list[i])) << i;
    // Four corners of the left square, four of the right: the seam keeps
    // its corners apart.
    EXPECT_EQ(welded.vertices.size(), 8u);
    EXPECT_EQ(welded.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
}

TEST(VertexWeld, NothingWeldsToNothing) {
    const simWeldedVertices welded = simWeldVertices({});
    EXPECT_TRUE(welded.vertices.empty());
    EXPECT_TRUE(welded.indices.empty());
}

}  // namespace
