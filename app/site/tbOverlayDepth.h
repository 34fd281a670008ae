// tbOverlayDepth: what the site draws on the ground (the grid, cursors,
// areas and skylines, markers, positions, winds) wins over a plane or a
// height map lying at the same height, and both win over the water at that
// height, instead of flickering against each other where they meet.
//
// The device has no depth bias, so the projection carries one: every depth
// of an overlay, after the division by w, comes a constant share of the
// depth range nearer the eye, every depth of the water as much farther. In
// clip space that is z' = z -/+ bias x w, the same for perspective and
// orthographic projections. The share is four steps of a 24-bit depth
// buffer: more than lines and triangles through the same points differ by,
// and little enough that nothing shows through a surface lying above it
// where the view's depth is coarse (the view from above keeps its near
// plane close to the eye).
#pragma once

#include "platform/d3dx/d3dxMathTypes.h"

class tbOverlayDepth {
public:
    static constexpr float kBias = 1.0f / float(1 << 22);
    // The water under the surfaces, the surfaces, the overlays over both.
    enum class Layer { water, surface, overlay };

    // Takes the renderer's projection as the surfaces' one; the others are
    // biased from it. Nothing changes until `draw` says which layer follows.
    tbOverlayDepth();
    // The renderer's projection as it was.
    ~tbOverlayDepth();
    tbOverlayDepth(const tbOverlayDepth&) = delete;
    tbOverlayDepth& operator=(const tbOverlayDepth&) = delete;

    void draw(Layer layer);

    // `projection` with a layer's bias.
    static d3dx::Matrix biased(const d3dx::Matrix& projection, Layer layer);

private:
    d3dx::Matrix m_base;
    Layer m_layer = Layer::surface;
};
