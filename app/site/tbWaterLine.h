// tbWaterLine: what lies at or above the site's water draws over it, and
// what lies below it stays hidden under it, at every heading and angle.
//
// Told by depths, ground at the water's height fought the water: the
// water's quad and a plane's are each a couple of huge triangles, clipped
// at the eye, and their depths round differently by far more than any
// offset that leaves the ground under the water hidden, so at some headings
// and at grazing angles wedges of the near ground vanished under the water.
// Told by height, it cannot: while the eye is above the water, the water is
// drawn without writing depth, and everything drawn after it is cut in the
// world at the water's height (a hair below it, so ground lying on the
// water is kept whole). Ground under the water is then not drawn at all, as
// the water's depth hid it before, and whatever is kept draws over the water
// in the order the site's layers give (tbOverlayDepth.h).
//
// An eye at or under the water sees the water in front of what stands above
// it; there the depths decide, as before. An eye within the hair of the
// water's height counts as at it: the camera's position comes out of its
// view matrix with a rounding that changes with each turn, so an eye placed
// at the water's height lay a little above it at some pitches and a little
// under it at others, and the whole ground under the water vanished and
// came back as the view was pitched. Seen from within the hair the water is
// near edge-on (or nearer than the eye's near plane), so it hides little
// either way; one side of the boundary for all of that band keeps the view
// steady.
//
// The cut is a plane of the world: what follows the water is drawn without
// a shader effect, and the device takes the plane in world space for that.
// It cuts everywhere, also past the water's edge 50000 units out, farther
// than the site's ground is laid.
#pragma once

#include "engine/graphics/simRendererStateObject.h"

class simRendererState;

class tbWaterLine {
public:
    // How far under the water the cut lies, and how far above the water
    // the eye must be to count as above it (world units).
    static constexpr float kHair = 1.0f;

    // For water at `height` seen from `eyeHeight`, drawn through `state`
    // (null: nothing changes).
    tbWaterLine(simRendererState* state, float height, float eyeHeight);
    // The cut off and depth writes as they were.
    ~tbWaterLine();
    tbWaterLine(const tbWaterLine&) = delete;
    tbWaterLine& operator=(const tbWaterLine&) = delete;

    // Around the water's own drawing: no depth written while the eye is
    // above it, then the cut for everything after.
    void beforeWater();
    void afterWater();

private:
    simRendererState* m_state;
    float m_height;
    bool m_above;
    simStateValue m_baseDepthWrite = 1;
};
