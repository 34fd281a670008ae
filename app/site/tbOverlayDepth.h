// tbOverlayDepth: what the site draws on the ground (the grid, cursors,
// areas and skylines, markers, positions, winds, the water plane) wins over
// a plane or a height map lying at the same height, instead of flickering
// against it where the two meet.
//
// The device has no depth bias, so the projection carries one: every depth
// of an overlay, after the division by w, comes a constant share of the
// depth range nearer the eye. In clip space that is z' = z - bias x w, the
// same for perspective and orthographic projections. The share is some
// hundred steps of a 24-bit depth buffer: more than lines and triangles
// through the same points ever differ by, too little to show a line through
// a surface that lies visibly above it.
#pragma once

#include "platform/d3dx/d3dxMathTypes.h"

class tbOverlayDepth {
public:
    static constexpr float kBias = 1.0f / float(1 << 17);

    // Takes the renderer's projection as the one solid surfaces use; the
    // overlays' is biased from it. Nothing changes until `draw` says which.
    tbOverlayDepth();
    // The renderer's projection as it was.
    ~tbOverlayDepth();
    tbOverlayDepth(const tbOverlayDepth&) = delete;
    tbOverlayDepth& operator=(const tbOverlayDepth&) = delete;

    // What follows is an overlay, or a solid surface.
    void draw(bool overlay);

    // `projection` with the overlays' bias.
    static d3dx::Matrix biased(const d3dx::Matrix& projection);

private:
    d3dx::Matrix m_base;
    bool m_overlay = false;
};
