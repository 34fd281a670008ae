// tbOverlayDepth: what the site draws on the ground (the grid, cursors,
// areas and skylines, markers, positions, winds) wins over a plane or a
// height map lying at the same height, and both win over the water at that
// height, instead of flickering against each other where they meet. Among
// the surfaces, a height map and the shapes win over a plane in the same
// place: the shaped ground is what a user expects to see where both lie.
// While the eye is above the water, the water's height, not these offsets,
// decides what covers it (tbWaterLine.h).
//
// Two offsets do it. The projection carries a constant one: every depth of an
// overlay, after the division by w, comes a constant share of the depth
// range nearer the eye, every depth of a plane as much farther, and of the
// water twice as much. In clip space that is z' = z -/+ bias x w, the same
// for perspective and orthographic projections. The share is four steps of a 24-bit depth
// buffer: more than two triangles through the same points differ by, and
// little enough that nothing shows through a surface lying above it where
// the view's depth is coarse (the view from above keeps its near plane close
// to the eye).
//
// A line takes its depth where it passes, not at the pixel's centre as the
// triangle under it does, and on ground seen at a grazing angle the depth
// changes by hundreds of such steps from one pixel to the next: the grid's
// lines would tear on the ground and the water at their height whatever the
// constant. So the surfaces' and the water's triangles are also pushed back
// by their own depth slope (the device's slope-scaled depth bias, which
// lines do not take).
//
// Each layer lies the constant and one slope behind the one above it: the
// other surfaces at no constant and one slope, a plane at one constant and
// two slopes, the water at two and three. A step of half that let the
// plane's and the water's huge triangles, clipped at the eye, fight again.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/d3dx/d3dxMathTypes.h"

class tbOverlayDepth {
public:
    static constexpr float kBias = 1.0f / float(1 << 22);
    // The water under the surfaces, the collision plane, the other surfaces
    // (height maps and shapes), the overlays over all.
    enum class Layer { water, plane, surface, overlay };

    // Takes the renderer's projection as the surfaces' one; the others are
    // biased from it. Nothing changes until `draw` says which layer follows.
    tbOverlayDepth();
    // The renderer's projection and the device's slope-scaled bias as they
    // were.
    ~tbOverlayDepth();
    tbOverlayDepth(const tbOverlayDepth&) = delete;
    tbOverlayDepth& operator=(const tbOverlayDepth&) = delete;

    void draw(Layer layer);

    // `projection` with a layer's bias.
    static d3dx::Matrix biased(const d3dx::Matrix& projection, Layer layer);

private:
    d3dx::Matrix m_base;
    uint32_t m_baseSlopeBias = 0;
    std::optional<Layer> m_layer;  // none until the first `draw`
};
