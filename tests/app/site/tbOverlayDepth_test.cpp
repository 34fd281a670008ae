// The layers' projections: every point's depth after the division by w
// comes the bias nearer the eye for an overlay and twice as much farther for
// the water, through perspective and orthographic projections alike, and lands
// on the same pixel.
#include <gtest/gtest.h>

#include "app/site/tbOverlayDepth.h"
#include "platform/d3dx/d3dxMath.h"

TEST(OverlayDepth, PullsEveryDepthForwardByTheBiasAndMovesNoPixel) {
    d3dx::Matrix perspective, orthographic;
    d3dx::MatrixPerspectiveFovRH(&perspective, 0.8f, 4.0f / 3.0f, 1.0f, 100000.0f);
    d3dx::MatrixOrthoRH(&orthographic, 4000.0f, 3000.0f, 0.1f, 25000.1f);
    for (const d3dx::Matrix* projection : {&perspective, &orthographic}) {
        const d3dx::Matrix biased = tbOverlayDepth::biased(*projection, tbOverlayDepth::Layer::overlay);
        const d3dx::Matrix under = tbOverlayDepth::biased(*projection, tbOverlayDepth::Layer::water);
        for (const d3dx::Vector3 eye : {d3dx::Vector3(0, 0, -2), {300, -40, -160}, {-2000, 900, -9000},
                                        {10, 10, -24000}}) {
            d3dx::Vector4 plain, pulled, pushed;
            d3dx::Vec3Transform(&plain, &eye, projection);
            d3dx::Vec3Transform(&pulled, &eye, &biased);
            d3dx::Vec3Transform(&pushed, &eye, &under);
            EXPECT_FLOAT_EQ(pulled.w, plain.w);
            EXPECT_FLOAT_EQ(pulled.x / pulled.w, plain.x / plain.w);
            EXPECT_FLOAT_EQ(pulled.y / pulled.w, plain.y / plain.w);
            EXPECT_NEAR(plain.z / plain.w - pulled.z / pulled.w, tbOverlayDepth::kBias, 1.2e-7) << eye.z;
            EXPECT_NEAR(pushed.z / pushed.w - plain.z / plain.w, 2 * tbOverlayDepth::kBias, 1.2e-7) << eye.z;
        }
    }
}

// The layers lie in a fixed order, each a share of the depth range behind
// the next: the water, a plane, the other surfaces, the overlays. Two of them
// in one place never fight, a height map over a plane included.
TEST(OverlayDepth, LayersLieInOrderFromTheWaterUp) {
    using Layer = tbOverlayDepth::Layer;
    d3dx::Matrix perspective;
    d3dx::MatrixPerspectiveFovRH(&perspective, 0.8f, 4.0f / 3.0f, 1.0f, 100000.0f);
    const Layer kUpwards[] = {Layer::water, Layer::plane, Layer::surface, Layer::overlay};
    for (const d3dx::Vector3 point : {d3dx::Vector3(0, -1.6f, -20), {300, -160, -2600}, {10, -160, -24000}}) {
        float below = 2.0f;
        for (const Layer layer : kUpwards) {
            const d3dx::Matrix biased = tbOverlayDepth::biased(perspective, layer);
            d3dx::Vector4 clip;
            d3dx::Vec3Transform(&clip, &point, &biased);
            const float depth = clip.z / clip.w;
            EXPECT_GT(below - depth, tbOverlayDepth::kBias / 2.0f) << int(layer) << " at " << point.z;
            below = depth;
        }
    }
}
