// The flood fill: a whole sub-object painted at once, in the main colour or
// in a gradient to the second colour along one model axis.
#include "app/scheme/tbGeometryTool_flood.h"

#include <cmath>

#include "app/scheme/tbGeometry.h"
#include "app/scheme/tbGeometryPaint.h"
#include "app/scheme/tbGeometryUndo.h"
#include "app/scheme/tbPaintSpace.h"
#include "app/scheme/tbTextureMap.h"
#include "engine/core/simGlobals.h"
#include "engine/graphics/simGraphics.h"
#include "engine/graphics/simRenderer.h"

// Blends each channel linearly from `a` at t = 0 to `b` at t = 1, truncating toward zero: a red of
// 0 blended to 255 at t = 0.5 gives int32_t(127.5) = 127.
simColour tbBlendColours(const simColour& a, const simColour& b, float t) {
    auto mix = [t](int32_t from, int32_t to) { return int32_t(float(to) * t + float(from) * (1.0f - t)); };
    simColour out;
    out.set(mix(a.alpha, b.alpha), mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue));
    return out;
}

namespace {

// Axis 0 reads x, 1 reads y, and any other value reads z.
float along(const d3dx::Vector3& v, uint32_t axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

void tbGeometry::floodFill(const std::vector<tbTriangle*>& region, const simColour& main, const simColour& second,
                           bool gradient, uint32_t axis) {
    tbTextureMap* map = getTextureMap();
    simRenderer* r = g_graphics ? g_graphics->getRenderer() : nullptr;
    if (!map || !r) return;
    simBoundingBox regionBox;
    for (const tbTriangle* t : region)
        for (const d3dx::Vector3& p : t->positions) regionBox.growByPoint(p);
    // A gradient needs an axis of 0, 1 or 2. Example: a region from y = 2 to y = 6 gives low 2 and
    // span 4, so a corner at y = 5 takes t = 0.75, three quarters of the way to the second colour.
    const bool blends = gradient && axis <= 2;
    const float low = blends ? along(regionBox.min, axis) : 0.0f;
    const float span = blends ? std::fabs(along(regionBox.max, axis) - low) : 0.0f;

    const uint32_t mainARGB = main.toARGB();
    // The batch is drawn with no texture, so every corner gets zero UVs.
    const d3dx::Vector2 noUVs[3] = {};
    std::vector<simScreenTriangle> batch;
    batch.reserve(region.size());
    simBoundingRect touched;
    for (const tbTriangle* t : region) {
        d3dx::Vector2 texels[3];
        uint32_t colours[3];
        for (int i = 0; i < 3; ++i) {
            texels[i] = tbPaintSpace::texelOf(t->uvs[i], map->getWidth(), map->getHeight());
            // A region flat along the axis has no gradient to follow: the
            // main colour everywhere rather than 0 / 0.
            colours[i] = blends && span > 0.0f
                             ? tbBlendColours(main, second, (along(t->positions[i], axis) - low) / span).toARGB()
                             : mainARGB;
        }
        tbGeometryPaint::appendTriangle(batch, *t, texels, colours, noUVs, touched);
        // Undo records each triangle's texel outline, one per triangle of the region.
        getUndo().addTriangle(texels[0], texels[1], texels[2]);
    }
    // The bracket opens with no rectangle. Its finish takes the area that appendTriangle grew over
    // the whole batch.
    tbTextureMap::Drawing drawing(*map);
    r->drawTriangles2D(batch, nullptr);
    drawing.finish(touched);
}
