#include "app/scheme/tbGeometryTool_projectImage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

#include "app/scheme/tbGeometry.h"
#include "app/scheme/tbGeometryUndo.h"
#include "app/scheme/tbTextureMap.h"
#include "app/scheme/tbToolSettings.h"
#include "app/shell/tbDevice.h"
#include "app/shell/tbToolState.h"
#include "engine/graphics/manipulator.h"
#include "engine/graphics/simChosenTexture.h"
#include "engine/graphics/simRenderer.h"
#include "engine/graphics/simRendererState.h"
#include "engine/graphics/simTexture.h"

namespace {

constexpr const char* kImageOptions = "noCompression | noMipmaps | managedResourcePool";
constexpr float kStartSize = 10.0f;
constexpr uint32_t kAddressWrap = 1, kAddressClamp = 3;
constexpr uint32_t kDepthLessEqual = 4;
constexpr uint32_t kPlaneColour = 0x64FFFFFFu;  // white, alpha 100
constexpr const char* kProjectImages = "Perform Projection";  // the bar's button, as the status line names it

// Per axis (X, Y, Z): which axes a gizmo may move, turn and scale, so an
// image stays in its projection plane and turns only about its axis.
struct AxisMasks {
    float move[3], turn[3], scale[3];
};
constexpr AxisMasks kMasks[3] = {
    {{0, 1, 1}, {1, 0, 0}, {0, 1, 1}},
    {{1, 0, 1}, {0, 1, 0}, {1, 0, 1}},
    {{1, 1, 0}, {0, 0, 1}, {1, 1, 0}},
};

void setAddressing(simRendererState& state, uint32_t mode) {
    state.setState(simRenderState_addressU, mode);
    state.setState(simRenderState_addressV, mode);
}

uint32_t addressingOf(const tbProjectionSlotSettings& settings) {
    return settings.wrapMode == 1 ? kAddressClamp : kAddressWrap;
}

}  // namespace

tbGeometryTool_projectImage::tbGeometryTool_projectImage(tbGeometry* owner) : m_owner(owner) {
    for (int slot = 0; slot < kSlots; ++slot) {
        sizes[slot] = {kStartSize, kStartSize, kStartSize};
        planeSizes[slot] = planeSizeOf(slot, sizes[slot]);
        auto gizmo = std::make_unique<manipulator>(true, &positions[slot], true, &rotations[slot], true, &sizes[slot],
                                                   owner->gizmoHolder());
        gizmo->positionTarget = &positions[slot];
        gizmo->rotationTarget = &rotations[slot];
        gizmo->scaleTarget = &sizes[slot];
        const AxisMasks& masks = kMasks[slot / 2];
        for (int a = 0; a < 3; ++a) {
            gizmo->translateAxes[a] = masks.move[a];
            gizmo->rotateAxes[a] = masks.turn[a];
            gizmo->scaleAxes[a] = masks.scale[a];
        }
        // Off until the model's drawing switches them on with the tool.
        gizmo->visible = gizmo->enabled = 0;
        m_gizmos[slot] = std::move(gizmo);
    }
}

tbGeometryTool_projectImage::~tbGeometryTool_projectImage() = default;

d3dx::Vector3 tbGeometryTool_projectImage::direction(int slot) { return tbImageProjection::slotDirection(slot); }

d3dx::Vector2 tbGeometryTool_projectImage::planeSizeOf(int slot, const d3dx::Vector3& size) {
    return tbImageProjection::slotPlaneSize(slot, size);
}

void tbGeometryTool_projectImage::planeCorners(int slot, const d3dx::Vector3& position, const d3dx::Vector3& size,
                                               const d3dx::Vector3& rotation, d3dx::Vector3 out[4]) {
    // Found from the projection itself, so the plane shows the image the
    // way round the projection paints it.
    tbProjection p;
    p.direction = direction(slot);
    p.position = position;
    p.planeSize = planeSizeOf(slot, size);
    p.rotation = rotation;
    const d3dx::Vector2 imageCorners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) out[i] = tbImageProjection::planePoint(p, imageCorners[i]);
}

void tbGeometryTool_projectImage::resetSlot(int slot) {
    m_gizmos[slot]->setPosition({0, 0, 0});
    m_gizmos[slot]->setScale({kStartSize, kStartSize, kStartSize});
    m_gizmos[slot]->setRotation({0, 0, 0});
    planeSizes[slot] = planeSizeOf(slot, sizes[slot]);
}

void tbGeometryTool_projectImage::loadImage(int slot, const std::string& path) {
    if (slot < 0 || slot >= kSlots) return;
    // Known by its path and what the file holds now: not the program's own
    // picture of that name, nor another folder's, nor the file as it was.
    m_images[slot] = path.empty() ? nullptr : simLoadChosenTexture(nullptr, path, kImageOptions);
    resetSlot(slot);
    m_gizmos[slot]->setPosition(direction(slot));
}

tbProjection tbGeometryTool_projectImage::projectionOf(int slot, const tbProjectionSlotSettings& settings) const {
    tbProjection p;
    p.threshold = settings.threshold;
    p.direction = direction(slot);
    p.doubleSided = settings.doubleSided != 0;
    p.position = positions[slot];
    p.planeSize = planeSizeOf(slot, sizes[slot]);
    p.rotation = rotations[slot];
    p.image = m_images[slot];
    p.colour0.set(255, 255, 255, 255);
    p.colour1 = p.colour0;
    return p;
}

void tbGeometryTool_projectImage::project() {
    tbTextureMap* map = m_owner->getTextureMap();
    simRenderer* r = tbRenderer();
    if (!map || !r || !r->getState()) return;
    simRendererState& state = *r->getState();
    tbTextureMap::Drawing drawing(*map);  // blending on
    simBoundingRect all;
    bool shown = false, painted = false;
    for (int slot = 0; slot < kSlots; ++slot) {
        const tbProjectionSlotSettings& settings = m_owner->toolSettings.projectionSlots[slot];
        if (!settings.show || !m_images[slot]) continue;
        shown = true;
        planeSizes[slot] = planeSizeOf(slot, sizes[slot]);
        std::vector<simScreenTriangle> batch;
        simBoundingRect touched;
        const tbProjection projection = projectionOf(slot, settings);
        for (const auto& root : m_owner->roots)
            tbImageProjection::collectPaint(*root, projection, map->getWidth(), map->getHeight(), batch, touched);
        if (batch.empty()) continue;
        painted = true;
        setAddressing(state, addressingOf(settings));
        r->drawTriangles2D(batch, m_images[slot]);
        setAddressing(state, kAddressWrap);
        m_owner->getUndo().addRect(touched);
        all.growByRect(touched);
    }
    drawing.finish(all);
    tbToolState* tools = m_owner->toolsIfAny();
    if (!tools) return;
    if (painted) {
        // A word on an earlier projection that painted nothing would be false now.
        tools->showToolStatusText();
        return;
    }
    // Wrapped or clamped, a picture covers every face it selects: it paints
    // nothing only without a shown picture or a face turned towards one.
    tools->setStatusText(shown ? tbImageProjection::paintedNothingText(kProjectImages, tbImageProjection::Coverage::noFace)
                               : std::string(kProjectImages) + " painted nothing: no slot shows a picture. Choose one and press Show.");
}

void tbGeometryTool_projectImage::renderPreview3D() {
    simRenderer* r = tbRenderer();
    if (!r || !r->getState()) return;
    simRendererState& state = *r->getState();
    state.setState(simRenderState_backfaceCullMode, 0);
    state.setState(simRenderState_zFunction, kDepthLessEqual);
    const d3dx::Vector2 imageCorners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Where two slots' previews overlap (the same faces, crossing planes) the
    // one drawn last shows: the selected slot goes last, so the slot the user
    // works on is the one seen.
    std::array<int, kSlots> order;
    std::iota(order.begin(), order.end(), 0);
    const uint32_t selected = m_owner->toolSettings.projectionSlot;
    if (selected < uint32_t(kSlots)) std::rotate(order.begin() + selected, order.begin() + selected + 1, order.end());
    for (const int slot : order) {
        const tbProjectionSlotSettings& settings = m_owner->toolSettings.projectionSlots[slot];
        if (!settings.show || !m_images[slot]) continue;
        setAddressing(state, addressingOf(settings));
        planeSizes[slot] = planeSizeOf(slot, sizes[slot]);
        d3dx::Vector3 corners[4];
        planeCorners(slot, positions[slot], sizes[slot], rotations[slot], corners);
        state.setState(simRenderState_zWrite, 1);
        std::vector<simTriangle3D> faces;
        const tbProjection projection = projectionOf(slot, settings);
        for (const auto& root : m_owner->roots) tbImageProjection::collectPreview(*root, projection, faces);
        r->drawTriangles3D(faces, m_images[slot]);
        r->drawQuad3D(corners[0], corners[1], corners[2], corners[3], kPlaneColour, m_images[slot], imageCorners,
                      imageCorners);
        setAddressing(state, kAddressClamp);
    }
    state.setState(simRenderState_zFunction, kDepthLessEqual);
}

void tbGeometryTool_projectImage::showGizmos(bool inUse) {
    for (int slot = 0; slot < kSlots; ++slot) {
        const bool placed = m_owner->toolSettings.projectionSlots[slot].show && m_images[slot];
        m_gizmos[slot]->visible = m_gizmos[slot]->enabled = inUse && placed ? 1 : 0;
    }
}

void tbGeometryTool_projectImage::storePlacements(tbProjectorPlacements& out) const {
    for (int slot = 0; slot < kSlots; ++slot) {
        out.positions[slot] = positions[slot];
        out.scales[slot] = sizes[slot];
        out.rotations[slot] = rotations[slot];
        out.extents[slot] = planeSizes[slot];
    }
}

void tbGeometryTool_projectImage::restorePlacements(const tbProjectorPlacements& in) {
    for (int slot = 0; slot < kSlots; ++slot) {
        // A placement without extent in its plane (a file that kept none)
        // would divide the image coordinates by zero: the slot keeps its start.
        const d3dx::Vector2 extent = planeSizeOf(slot, in.scales[slot]);
        if (!(std::fabs(extent.x) > 0.0f && std::fabs(extent.y) > 0.0f)) continue;
        m_gizmos[slot]->setPosition(in.positions[slot]);
        m_gizmos[slot]->setScale(in.scales[slot]);
        m_gizmos[slot]->setRotation(in.rotations[slot]);
        // Not the stored extent: an older file signed some slots' otherwise.
        planeSizes[slot] = extent;
    }
}

void tbGeometry::loadProjectionImage(int32_t slot, const std::string& path) {
    m_projectImageTool->loadImage(slot, path);
}

void tbGeometry::projectImages() { m_projectImageTool->project(); }
