#include "app/site/tbCollisionObject_primitive.h"

#include <algorithm>
#include <cmath>

#include "app/site/tbInView.h"
#include "engine/core/simGlobals.h"
#include "engine/core/simResources.h"
#include "engine/graphics/manipulator.h"
#include "engine/graphics/simGeometry.h"
#include "engine/graphics/simGraphics.h"
#include "engine/graphics/simRenderer.h"
#include "engine/graphics/simRendererState.h"
#include "engine/graphics/simTexture.h"
#include "platform/d3dx/d3dxMath.h"

namespace {

constexpr uint32_t kPlaneColour = 0x6400FF00u;  // green, alpha 100
// Half the side of the square that shows an infinite plane (world units).
constexpr float kPlaneHalfSize = 15000.0f;
constexpr uint32_t kDepthLessEqual = 4, kCullNone = 0, kCullClockwise = 1;

}  // namespace

const char* tbCollisionObject_primitive::modelName(uint32_t shape, float radiusPixels) {
    const bool coarse = radiusPixels <= kCoarseRadiusPixels;
    switch (shape) {
    case shape_sphere: return coarse ? "unitSphereCoarse.geo" : "unitSphere.geo";
    case shape_cube: return "unitCube.geo";
    case shape_cylinder: return coarse ? "unitCylinderCoarse.geo" : "unitCylinder.geo";
    default: return nullptr;
    }
}

tbCollisionObject_primitive::tbCollisionObject_primitive(Shape shape, const std::string& name,
                                                         const d3dx::Vector3& position, const d3dx::Vector3& angles,
                                                         const d3dx::Vector3& scale)
    : tbCollisionObject(type_primitive, name, position, angles, scale), m_shape(shape) {
    linkScaleAxes();
    const d3dx::Vector3 up(0, 1, 0);
    d3dx::PlaneFromPointNormal(&m_plane, &m_position, &up);
    updateDerived();
}

tbCollisionObject_primitive::tbCollisionObject_primitive(tbReadArchive& in) : tbCollisionObject(in) {
    in.u32(m_shape);
    in.f32(m_plane.a);
    in.f32(m_plane.b);
    in.f32(m_plane.c);
    in.f32(m_plane.d);
    if (in.ok() && m_shape >= kShapeCount) in.fail("unknown primitive shape " + std::to_string(m_shape));
    linkScaleAxes();
    // What drawing derives is settled now, as for a new primitive, whatever
    // the file's writer stored: a frame (one drawn while the open goes on,
    // or the first after it) then changes nothing a save writes, and the
    // opened site counts as saved.
    if (in.ok()) updateDerived();
}

tbCollisionObject_primitive::tbCollisionObject_primitive(const tbCollisionObject_primitive& other)
    : tbCollisionObject(other), m_shape(other.m_shape), m_plane(other.m_plane) {
    linkScaleAxes();
}

void tbCollisionObject_primitive::linkScaleAxes() {
    manipulator& m = *getManipulator();
    if (m_shape == shape_sphere) {
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                if (a != b) m.linkScaleAxes(a, b);
    } else if (m_shape == shape_cylinder) {
        m.linkScaleAxes(0, 2);
        m.linkScaleAxes(2, 0);
    }
}

std::unique_ptr<tbCollisionObject> tbCollisionObject_primitive::clone(const d3dx::Vector3& position) const {
    auto copy = std::make_unique<tbCollisionObject_primitive>(*this);
    copy->setPosition(position);
    return copy;
}

void tbCollisionObject_primitive::save(tbWriteArchive& out) const {
    tbCollisionObject::save(out);
    out.u32(m_shape);
    out.f32(m_plane.a);
    out.f32(m_plane.b);
    out.f32(m_plane.c);
    out.f32(m_plane.d);
}

void tbCollisionObject_primitive::updatePlane() {
    const d3dx::Vector3 up(0, 1, 0);
    d3dx::Vector3 normal;
    d3dx::Vec3TransformCoord(&normal, &up, &m_rotation);
    d3dx::PlaneFromPointNormal(&m_plane, &m_position, &normal);
}

void tbCollisionObject_primitive::updateDerived() {
    updateWorldMatrix();
    if (m_shape == shape_plane) updatePlane();
}

simGeometry* tbCollisionObject_primitive::model(float radiusPixels) const {
    return dynamic_cast<simGeometry*>(simResources::getResource(modelName(m_shape, radiusPixels), false));
}

float tbCollisionObject_primitive::roundRadiusPixels() const {
    // The unit shapes are 1 across: a sphere's outline has half its
    // largest scale for radius, a cylinder's half the larger of x and z.
    const d3dx::Vector3 size(std::fabs(m_scale.x), std::fabs(m_scale.y), std::fabs(m_scale.z));
    const float radius = 0.5f * (m_shape == shape_sphere ? std::max({size.x, size.y, size.z}) : std::max(size.x, size.z));
    // Every point of the shape lies within half its box's diagonal.
    return radius * tbPixelsPerUnit(m_position, 0.5f * d3dx::Vec3Length(&size));
}

tbDrawBounds tbCollisionObject_primitive::drawBounds() {
    if (!isVisible()) return {};
    updateDerived();
    tbDrawBounds bounds = tbCollisionObject::drawBounds();
    if (m_shape == shape_plane) {
        // The square's corners lie this far from its centre whichever way
        // it faces.
        const float reach = kPlaneHalfSize * std::sqrt(2.0f);
        bounds.include(m_position - d3dx::Vector3(reach, reach, reach));
        bounds.include(m_position + d3dx::Vector3(reach, reach, reach));
    } else if (const simGeometry* shape = model(); shape && !shape->getBoundingBox().isEmpty()) {
        // The model's box holds every vertex it was loaded with.
        for (const d3dx::Vector3& corner : shape->getBoundingBox().corners) {
            d3dx::Vector3 placed;
            d3dx::Vec3TransformCoord(&placed, &corner, &m_world);
            bounds.include(placed);
        }
    }
    return bounds;
}

void tbCollisionObject_primitive::render() {
    if (!isVisible()) return;
    updateDerived();
    simRenderer* renderer = g_graphics ? g_graphics->getRenderer() : nullptr;
    if (!renderer) return;
    simRendererState* state = renderer->getState();
    state->setState(simRenderState_zWrite, 1);
    state->setState(simRenderState_zFunction, kDepthLessEqual);
    state->setState(simRenderState_backfaceCullMode, kCullClockwise);
    if (m_shape == shape_plane) {
        // The square is flat: culled by its winding it vanished from the
        // side it faces, the ground seen from above among them.
        state->setState(simRenderState_backfaceCullMode, kCullNone);
        renderer->setTransform(1, nullptr);
        renderer->drawOrientedQuad3D(m_position, {m_plane.a, m_plane.b, m_plane.c}, kPlaneHalfSize, kPlaneColour);
    } else if (simGeometry* shape = model(roundRadiusPixels())) {
        auto* texture = dynamic_cast<simTexture*>(simResources::getResource("red_trans.bmp", false));
        shape->render(&m_world, nullptr, nullptr, texture);
    }
    tbCollisionObject::render();
}
