// A cube from -1 to 1 for the projection tests: face f looks along
// projector slot f's axis (+X, -X, +Y, -Y, +Z, -Z) and lies on the paint
// texture in its own cell of a 3 x 2 grid, `inset` texels inside the
// cell's border, so each face's picture can be read back on its own.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "app/scheme/tbImageProjection.h"
#include "engine/core/simVertex.h"
#include "platform/d3dx/d3dxMath.h"

namespace testsupport {

struct AxisCube {
    // A face: its outward normal and the two axes (s, t) of its plane.
    struct Face {
        d3dx::Vector3 normal, s, t;
        // The face's point at (a, b), each in -1..1.
        d3dx::Vector3 at(float a, float b) const { return normal + s * a + t * b; }
    };

    uint32_t cell;
    float inset;

    uint32_t width() const { return 3 * cell; }
    uint32_t height() const { return 2 * cell; }

    static Face face(int f) {
        const d3dx::Vector3 n = tbImageProjection::slotDirection(f);
        const d3dx::Vector3 s = std::fabs(n.x) > 0.5f ? d3dx::Vector3(0, 0, 1) : d3dx::Vector3(1, 0, 0);
        d3dx::Vector3 t;
        d3dx::Vec3Cross(&t, &n, &s);
        return {n, s, t};
    }
    // The texel of face f's point (a, b): cell f % 3, f / 3.
    d3dx::Vector2 texel(int f, float a, float b) const {
        const float side = float(cell) - 2.0f * inset;
        return {float(f % 3 * cell) + inset + (a + 1.0f) / 2.0f * side,
                float(f / 3 * cell) + inset + (b + 1.0f) / 2.0f * side};
    }
    // The twelve triangles, each wound so that its face normal is its face's.
    std::vector<simVertex> vertices() const {
        std::vector<simVertex> out;
        for (int f = 0; f < 6; ++f) {
            const Face fc = face(f);
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const auto& half : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
                std::array<int, 3> order = half;
                const d3dx::Vector3 p0 = fc.at(corners[order[0]][0], corners[order[0]][1]);
                const d3dx::Vector3 e1 = fc.at(corners[order[1]][0], corners[order[1]][1]) - p0;
                const d3dx::Vector3 e2 = fc.at(corners[order[2]][0], corners[order[2]][1]) - p0;
                d3dx::Vector3 cross;
                d3dx::Vec3Cross(&cross, &e1, &e2);
                if (d3dx::Vec3Dot(&cross, &fc.normal) < 0.0f) std::swap(order[1], order[2]);
                for (int k : order) {
                    simVertex v;
                    v.position = fc.at(corners[k][0], corners[k][1]);
                    v.normal = fc.normal;
                    v.colour = 0xFFFFFFFF;
                    const d3dx::Vector2 at = texel(f, corners[k][0], corners[k][1]);
                    v.uv[0] = {at.x / float(width()), at.y / float(height())};
                    out.push_back(v);
                }
            }
        }
        return out;
    }
};

}  // namespace testsupport
