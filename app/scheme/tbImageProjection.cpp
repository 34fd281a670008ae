#include "app/scheme/tbImageProjection.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "app/scheme/tbFaceSide.h"
#include "app/scheme/tbGeometry.h"
#include "app/scheme/tbGeometryObject.h"
#include "app/scheme/tbGeometryPaint.h"
#include "app/scheme/tbGeometryTool_flood.h"
#include "app/scheme/tbPaintSpace.h"
#include "app/scheme/tbTriangle.h"
#include "platform/d3dx/d3dxMath.h"

namespace tbImageProjection {

namespace {

constexpr float kPi = 3.1415f;  // the program's own pi, as every tool converts its angles with it

float angleBetween(const d3dx::Vector3& a, const d3dx::Vector3& b) {
    // Clamped: a unit normal's rounding must not turn acos into NaN.
    return std::fabs(std::acos(std::clamp(d3dx::Vec3Dot(&a, &b), -1.0f, 1.0f)));
}

// The faces that the projection selects among the paintable parts of an
// object and its descendants.
template <class Visit>
void forEachSelected(const tbGeometryObject& object, const tbProjection& projection, const Visit& visit) {
    if (!projection.image) return;
    tbForEachPaintablePart(object, [&](const tbMeshPart& part) {
        for (const auto& triangle : part.triangles()) {
            const tbTriangle& t = *triangle;
            if (!selects(t.faceNormal, projection)) continue;
            d3dx::Vector2 uvs[3];
            uint32_t colours[3];
            for (int k = 0; k < 3; ++k) {
                uvs[k] = imageCoordinate(t.positions[k], projection);
                colours[k] = cornerColour(uvs[k], projection);
            }
            visit(t, uvs, colours);
        }
    });
}

constexpr float kOnEdge = 1e-5f;  // barycentric weight counted as on an edge

// A point's coordinate along axis 0 (x), 1 (y) or 2 (z).
float along(const d3dx::Vector3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

// Whether a triangle of image coordinates overlaps the image's rectangle,
// 0..1 both ways: no axis of the rectangle or of the triangle's edges
// separates them.
bool overlapsImage(const d3dx::Vector2 uvs[3]) {
    const auto apart = [&uvs](float nx, float ny) {
        float lo = FLT_MAX, hi = -FLT_MAX;
        for (int k = 0; k < 3; ++k) {
            lo = std::min(lo, nx * uvs[k].x + ny * uvs[k].y);
            hi = std::max(hi, nx * uvs[k].x + ny * uvs[k].y);
        }
        const float corners[4] = {0.0f, nx, ny, nx + ny};
        return hi < *std::min_element(corners, corners + 4) || lo > *std::max_element(corners, corners + 4);
    };
    if (apart(1, 0) || apart(0, 1)) return false;
    for (int k = 0; k < 3; ++k) {
        const d3dx::Vector2 edge = uvs[(k + 1) % 3] - uvs[k];
        if (apart(-edge.y, edge.x)) return false;
    }
    return true;
}

}  // namespace

d3dx::Vector3 slotDirection(int slot) {
    const float sign = slot % 2 == 0 ? 1.0f : -1.0f;
    switch (slot / 2) {
        case 0: return {sign, 0, 0};
        case 1: return {0, sign, 0};
        default: return {0, 0, sign};
    }
}

d3dx::Vector2 slotPlaneSize(int slot, const d3dx::Vector3& scale) {
    // The image coordinates (below) count x along +z for +X, -z for -X, +x
    // for the Y and Z slots, and y down -y or, for the Y slots, along +z.
    // The camera on each side sees those ways: +X looks with -z to its
    // right, -X with +z, +Y and -Y with +x, and +Y with +z down its view,
    // -Y with +z up it; +Z looks with +x to its right, -Z with -x. Where
    // the count runs against the camera, the extent turns it round.
    switch (slot) {
        case 0:
        case 1: return {-scale.z, scale.y};
        case 2: return {scale.x, scale.z};
        case 3: return {scale.x, -scale.z};
        case 4: return {scale.x, scale.y};
        default: return {-scale.x, scale.y};
    }
}

bool selects(const d3dx::Vector3& faceNormal, const tbProjection& projection) {
    const float limit = float(std::min(projection.threshold, tbProjection::kMaxThreshold)) / 180.0f * kPi;
    const float towards = angleBetween(faceNormal, projection.direction);
    if (towards > limit) {
        const d3dx::Vector3 reverse = -projection.direction;
        if (angleBetween(faceNormal, reverse) > limit) return false;
    }
    return tbFaceSides::paints(tbFaceSides::of(faceNormal, projection.direction), projection.doubleSided);
}

d3dx::Vector2 imageCoordinate(const d3dx::Vector3& p, const tbProjection& projection) {
    const d3dx::Vector3& a = projection.position;
    const d3dx::Vector3& d = projection.direction;
    const d3dx::Vector3& rotation = projection.rotation;
    // The point in the image's plane, x to the image's right and y down it,
    // as a projector on the axis looking back at the model sees it.
    d3dx::Vector2 inPlane;
    float angle;
    if (d.x > 0.5f) {
        inPlane = {p.z - a.z, a.y - p.y};
        angle = -rotation.x;
    } else if (d.x < -0.5f) {
        inPlane = {a.z - p.z, a.y - p.y};
        angle = rotation.x;
    } else if (std::fabs(d.y) > 0.5f) {
        inPlane = {p.x - a.x, p.z - a.z};
        angle = rotation.y;
    } else {
        inPlane = {p.x - a.x, a.y - p.y};
        angle = rotation.z;
    }
    d3dx::Matrix turn;
    d3dx::MatrixRotationZ(&turn, angle);
    d3dx::Vector2 turned;
    d3dx::Vec2TransformCoord(&turned, &inPlane, &turn);
    return {turned.x / (2.0f * projection.planeSize.x) + 0.5f, turned.y / (2.0f * projection.planeSize.y) + 0.5f};
}

d3dx::Vector3 planePoint(const tbProjection& projection, const d3dx::Vector2& uv) {
    // The image coordinates are an affine map of the plane's two axes: take
    // it from three points and invert it.
    const d3dx::Vector3& d = projection.direction;
    const d3dx::Vector3 e1 = std::fabs(d.x) > 0.5f ? d3dx::Vector3{0, 0, 1} : d3dx::Vector3{1, 0, 0};
    const d3dx::Vector3 e2 = std::fabs(d.y) > 0.5f ? d3dx::Vector3{0, 0, 1} : d3dx::Vector3{0, 1, 0};
    const d3dx::Vector3& origin = projection.position;
    const d3dx::Vector2 at = imageCoordinate(origin, projection);
    const d3dx::Vector2 a = imageCoordinate(origin + e1, projection) - at;
    const d3dx::Vector2 b = imageCoordinate(origin + e2, projection) - at;
    const float det = a.x * b.y - a.y * b.x;
    if (det == 0.0f) return origin;
    const d3dx::Vector2 q = uv - at;
    return origin + e1 * ((q.x * b.y - q.y * b.x) / det) + e2 * ((a.x * q.y - a.y * q.x) / det);
}

uint32_t cornerColour(const d3dx::Vector2& imageUv, const tbProjection& projection) {
    if (!projection.gradient) return projection.colour0.toARGB();
    const float t = projection.axis == 0 ? imageUv.x : projection.axis == 1 ? imageUv.y : 0.0f;
    return tbBlendColours(projection.colour0, projection.colour1, std::clamp(t, 0.0f, 1.0f)).toARGB();
}

void collectPaint(const tbGeometryObject& object, const tbProjection& projection, uint32_t width, uint32_t height,
                  std::vector<simScreenTriangle>& out, simBoundingRect& touched) {
    forEachSelected(object, projection, [&](const tbTriangle& t, const d3dx::Vector2 uvs[3], const uint32_t colours[3]) {
        // At the texture's own size: a texture that is not 1024 square
        // still takes the image where the triangle lies on it.
        d3dx::Vector2 texels[3];
        for (int k = 0; k < 3; ++k) texels[k] = tbPaintSpace::texelOf(t.uvs[k], width, height);
        if (projection.extendEdges) {
            tbGeometryPaint::appendTriangle(out, t, texels, colours, uvs, touched);
            return;
        }
        out.emplace_back(texels[0], texels[1], texels[2], colours[0], colours[1], colours[2], uvs[0], uvs[1], uvs[2]);
        for (const d3dx::Vector2& texel : texels) touched.growByPoint(texel);
    });
}

void collectPreview(const tbGeometryObject& object, const tbProjection& projection,
                    std::vector<simTriangle3D>& out) {
    forEachSelected(object, projection, [&out](const tbTriangle& t, const d3dx::Vector2 uvs[3], const uint32_t colours[3]) {
        out.emplace_back(t.positions[0], t.positions[1], t.positions[2], t.normals[0], t.normals[1], t.normals[2],
                         uvs[0], uvs[1], uvs[2], colours[0], colours[1], colours[2]);
    });
}

Coverage coverage(const std::vector<std::unique_ptr<tbGeometryObject>>& objects, const tbProjection& projection) {
    Coverage found = Coverage::noFace;
    for (const auto& object : objects)
        forEachSelected(*object, projection, [&found](const tbTriangle&, const d3dx::Vector2 uvs[3], const uint32_t*) {
            if (found != Coverage::withinImage) found = overlapsImage(uvs) ? Coverage::withinImage : Coverage::outsideImage;
        });
    return found;
}

std::string paintedNothingText(const std::string& what, Coverage why) {
    const std::string start = what + " painted nothing: ";
    if (why == Coverage::outsideImage)
        return start + "its plane lies off the model. Move its plane onto the faces turned towards its axis.";
    return start + "no face of the model is turned towards its axis. Choose another axis or a wider angle.";
}

d3dx::Vector3 startOnSurface(const std::vector<std::unique_ptr<tbGeometryObject>>& objects, int slot) {
    const d3dx::Vector3 direction = slotDirection(slot);
    const int axis = slot / 2, u = (axis + 1) % 3, v = (axis + 2) % 3;
    const float sign = slot % 2 == 0 ? 1.0f : -1.0f;
    simBoundingBox box;
    tbForEachPaintablePart(objects, [&box](const tbMeshPart& part) {
        for (const auto& t : part.triangles())
            for (const d3dx::Vector3& p : t->positions) box.growByPoint(p);
    });
    if (box.isEmpty()) return {};
    const float lineU = along(box.centre, u), lineV = along(box.centre, v);
    // The line's first meeting seen from the projector is the one furthest
    // along its direction; failing that, the nearest face's middle.
    float bestHeight = -FLT_MAX, nearest = FLT_MAX;
    d3dx::Vector3 met, beside;
    tbForEachPaintablePart(objects, [&](const tbMeshPart& part) {
        for (const auto& triangle : part.triangles()) {
            const tbTriangle& t = *triangle;
            if (d3dx::Vec3Dot(&t.faceNormal, &direction) <= 0.0f) continue;
            const d3dx::Vector3 middle = (t.positions[0] + t.positions[1] + t.positions[2]) / 3.0f;
            const float du = along(middle, u) - lineU, dv = along(middle, v) - lineV;
            if (du * du + dv * dv < nearest) {
                nearest = du * du + dv * dv;
                beside = middle;
            }
            // The line's place in the triangle seen along the axis, in
            // barycentric weights.
            const d3dx::Vector2 a{along(t.positions[0], u), along(t.positions[0], v)};
            const d3dx::Vector2 b{along(t.positions[1], u), along(t.positions[1], v)};
            const d3dx::Vector2 c{along(t.positions[2], u), along(t.positions[2], v)};
            const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
            if (area == 0.0f) continue;  // edge-on: the line runs along it, never through it
            const float wb = ((lineU - a.x) * (c.y - a.y) - (c.x - a.x) * (lineV - a.y)) / area;
            const float wc = ((b.x - a.x) * (lineV - a.y) - (lineU - a.x) * (b.y - a.y)) / area;
            const float wa = 1.0f - wb - wc;
            // A line through a shared edge or corner must not slip between
            // the faces on either side of it by rounding.
            if (wa < -kOnEdge || wb < -kOnEdge || wc < -kOnEdge) continue;
            const d3dx::Vector3 hit = t.positions[0] * wa + t.positions[1] * wb + t.positions[2] * wc;
            if (sign * along(hit, axis) > bestHeight) {
                bestHeight = sign * along(hit, axis);
                met = hit;
            }
        }
    });
    if (bestHeight > -FLT_MAX) return met;
    return nearest < FLT_MAX ? beside : d3dx::Vector3{};
}

}  // namespace tbImageProjection
