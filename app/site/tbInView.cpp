#include "app/site/tbInView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/simViewpoint.h"
#include "platform/d3dx/d3dxMath.h"

namespace {

// The device moves what it draws by half a pixel to reach pixel centres,
// lines are a pixel wide and text positions are truncated to whole pixels:
// two pixels more on every side hold all of it.
constexpr float kEdgePixels = 2.0f;

// The six sides of the view volume, each >= 0 inside, as functions of the
// clip-space point (x, y, z, w). The sides are moved out in x and y so that
// a point up to the reach past the viewport still counts as inside.
struct Sides {
    float left, right, top, bottom;  // multiples of w at which the moved sides lie

    uint32_t outside(const d3dx::Vector4& c) const {
        // A comparison with a value that is no number is false: such a
        // corner is outside nothing, and its object is drawn.
        return uint32_t(c.x + left * c.w < 0.0f) | uint32_t(right * c.w - c.x < 0.0f) << 1 |
               uint32_t(top * c.w - c.y < 0.0f) << 2 | uint32_t(c.y + bottom * c.w < 0.0f) << 3 |
               uint32_t(c.z < 0.0f) << 4 | uint32_t(c.w - c.z < 0.0f) << 5;
    }
};

// Whether any corner of the part's box, its sides moved out by its reach,
// lies inside the same side of the view as every other corner does not.
bool partInView(const tbDrawBounds::Part& part, const d3dx::Matrix& toClip, float width, float height) {
    // A point drawn at screen x shows while x + (its reach to the right)
    // is past the viewport's left edge, that is while x / w in clip space
    // is above -1 - 2 x reach / width; the other sides alike. Screen y runs
    // down while clip y runs up.
    const tbScreenReach& r = part.reach;
    const Sides sides{1.0f + 2.0f * (r.right + kEdgePixels) / width, 1.0f + 2.0f * (r.left + kEdgePixels) / width,
                      1.0f + 2.0f * (r.down + kEdgePixels) / height, 1.0f + 2.0f * (r.up + kEdgePixels) / height};
    const d3dx::Vector3 &lo = part.min, &hi = part.max;
    uint32_t outsideAll = 0x3Fu;
    for (int corner = 0; corner < 8 && outsideAll; ++corner) {
        const d3dx::Vector3 p(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z);
        d3dx::Vector4 clip;
        d3dx::Vec3Transform(&clip, &p, &toClip);
        outsideAll &= sides.outside(clip);
    }
    return outsideAll == 0;
}

}  // namespace

bool tbInView(const tbDrawBounds& bounds, const d3dx::Matrix& view, const d3dx::Matrix& projection,
              const d3dx::Viewport& viewport) {
    if (bounds.isEverywhere()) return true;
    if (viewport.Width == 0 || viewport.Height == 0) return true;
    d3dx::Matrix toClip;
    d3dx::MatrixMultiply(&toClip, &view, &projection);
    bool seen = false;
    bounds.forEachPart([&](const tbDrawBounds::Part& part) {
        seen = seen || partInView(part, toClip, float(viewport.Width), float(viewport.Height));
    });
    return seen;
}

bool tbInView(const tbDrawBounds& bounds) {
    const simViewSource* source = getViewSource();
    if (!source) return true;
    return tbInView(bounds, source->getViewTransform(), source->getProjectionTransform(), source->getViewport());
}

float tbPixelsPerUnit(const d3dx::Vector3& at, float reach, const d3dx::Matrix& view,
                      const d3dx::Matrix& projection, const d3dx::Viewport& viewport) {
    if (viewport.Width == 0 || viewport.Height == 0) return 0.0f;
    d3dx::Matrix toClip;
    d3dx::MatrixMultiply(&toClip, &view, &projection);
    d3dx::Vector4 clip;
    d3dx::Vec3Transform(&clip, &at, &toClip);
    // How fast clip x, y and w change per world unit, in the direction that
    // changes them most.
    const auto rate = [&](int column) {
        return std::hypot(toClip.m[0][column], toClip.m[1][column], toClip.m[2][column]);
    };
    const float wRate = rate(3);
    const float nearest = clip.w - reach * wRate;
    // Also a point that is no number: drawn in full detail.
    if (!(nearest > 0.0f)) return std::numeric_limits<float>::infinity();
    // Screen x is x / w: besides x itself, a change of depth moves a point
    // by up to its distance from the middle of the view, at most the view's
    // half-width where it shows at all.
    const auto span = [&](int column, float offCentre, float halfPixels) {
        return halfPixels * (rate(column) + std::min(std::fabs(offCentre), 1.0f) * wRate) / nearest;
    };
    return std::max(span(0, clip.x / clip.w, float(viewport.Width) / 2),
                    span(1, clip.y / clip.w, float(viewport.Height) / 2));
}

float tbPixelsPerUnit(const d3dx::Vector3& at, float reach) {
    const simViewSource* source = getViewSource();
    if (!source) return std::numeric_limits<float>::infinity();
    return tbPixelsPerUnit(at, reach, source->getViewTransform(), source->getProjectionTransform(),
                           source->getViewport());
}
