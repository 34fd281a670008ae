/*
 * Draws a line of text with a chosen font into a texture of the tool's own, sends a small picture
 * of it to a sink, and paints that texture onto the model or straight onto the paint texture. Six
 * placements, one for each axis direction, project the text onto the model; a seventh places it as
 * a turned rectangle in the texture view. Each placement has a gizmo that writes its position,
 * scale and turn straight into the placement's fields. Changing the text or font draws it again at
 * once, and after a device is recreated it is drawn on the next use of the texture. The
 * placements, text and font go to and come back from the model's tool settings.
 */
#include "app/scheme/tbGeometryTool_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/scheme/tbGeometry.h"
#include "app/scheme/tbGeometryObject.h"
#include "app/scheme/tbGeometryUndo.h"
#include "app/scheme/tbPaintSpace.h"
#include "app/scheme/tbTextureMap.h"
#include "app/scheme/tbToolSettings.h"
#include "app/shell/tbDevice.h"
#include "app/shell/tbOwnResource.h"
#include "app/shell/tbToolState.h"
#include "engine/core/simApplication.h"
#include "engine/core/simResources.h"
#include "engine/graphics/manipulator.h"
#include "engine/graphics/simFont.h"
#include "engine/graphics/simRenderer.h"
#include "engine/graphics/simRendererState.h"
#include "engine/graphics/simTexture.h"
#include "platform/gfx/device.h"

using namespace gfx;

namespace {

constexpr uint32_t kClearWhite = 0x00FFFFFFu;  // white, alpha 0: blending keeps glyph edges white
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
const d3dx::Vector3 kPlaneScale{10.0f, 10.0f, 10.0f};
const d3dx::Vector3 kCentreOfTexture{0.5f, 0.5f, 0.0f};
// The texture-view rectangle's half-extents at start, in texture widths:
// the first text covers the texture and no more.
const d3dx::Vector3 kTextureViewScale{0.5f, 0.5f, 1.0f};
// Image coordinates of a quad's corners, in the order that the corner arrays in this file use:
// corner i of a quad always takes kQuadUvs[i].
const d3dx::Vector2 kQuadUvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// Per plane, which axes its manipulator moves and scales along (the two
// axes of the plane) and which it turns about (the projection's axis).
void restrictTo(manipulator& gizmo, int normalAxis) {
    // For normalAxis 2 this gives translate and scale (1, 1, 0) and rotate (0, 0, 1): the gizmo
    // moves and scales in x and y and turns only about z.
    for (int a = 0; a < 3; ++a) {
        const float inPlane = a == normalAxis ? 0.0f : 1.0f;
        gizmo.translateAxes[a] = inPlane;
        gizmo.scaleAxes[a] = inPlane;
        gizmo.rotateAxes[a] = 1.0f - inPlane;
    }
}

// The text's drawing bracket: a scene when none is open, no depth surface,
// and the states the text's drawing depends on, set for it (nothing of a
// material, an effect or the frame may change what the glyphs write into
// the work surface). On every way out the back buffer, its depth surface,
// the viewport, the scissor and the states come back and its scene ends.
struct TextDrawingStates {
    // The cached renderer state id, the value the text is drawn with, and the value held before,
    // which the destructor puts back.
    struct Entry {
        uint32_t id;
        simStateValue value, saved = 0;
    };
    Entry entries[8] = {
        {simRenderState_shaderEffect, 0}, {simRenderState_zWrite, 0},      {simRenderState_zFunction, 8},
        {simRenderState_lighting, 0},     {simRenderState_backfaceCullMode, 0}, {simRenderState_stencilMode, 0},
        {simRenderState_fog, 0},          {simRenderState_clipPlaneEnable, 0},
    };
    simRenderer& renderer;
    simRendererState* cache;
    Device* device;
    bool ownScene;
    uint32_t colourMask = 0xF, scissorTest = 0;
    D3DVIEWPORT9 viewport{};
    RECT scissor{};

    // Whether a scene is already open is checked before one is begun, so the destructor ends only
    // a scene it began itself.
    explicit TextDrawingStates(simRenderer& r)
        : renderer(r), cache(r.getState()), device(r.getDevice()), ownScene(!r.isInScene()) {
        if (ownScene) r.beginScene(false, false, false);
        device->GetViewport(&viewport);
        device->GetScissorRect(&scissor);
        // No depth surface is bound while text is drawn, so the work and text surfaces need none;
        // the destructor binds the renderer's default one again.
        device->SetDepthStencilSurface({});
        for (Entry& e : entries) {
            // Each state is read before it is set, so the destructor can write back what was there
            // before the text was drawn.
            e.saved = cache->getState(e.id);
            cache->setState(e.id, e.value, true);
        }
        device->GetRenderState(D3DRS_COLORWRITEENABLE, &colourMask);
        device->GetRenderState(D3DRS_SCISSORTESTENABLE, &scissorTest);
        device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);  // alpha too: the text's coverage
        device->SetRenderState(D3DRS_SCISSORTESTENABLE, 0);
    }
    // Puts back what the constructor changed. Render target 0 always goes back to the back buffer,
    // whatever was bound before the text was drawn.
    ~TextDrawingStates() {
        device->SetRenderState(D3DRS_COLORWRITEENABLE, colourMask);
        device->SetRenderState(D3DRS_SCISSORTESTENABLE, scissorTest);
        for (const Entry& e : entries) cache->setState(e.id, e.saved);
        device->SetRenderTarget(0, renderer.getBackBuffer());
        device->SetDepthStencilSurface(renderer.getDefaultDepthStencil());
        device->SetViewport(&viewport);
        device->SetScissorRect(&scissor);
        if (ownScene) renderer.endScene(false, nullptr);
    }
    TextDrawingStates(const TextDrawingStates&) = delete;
    TextDrawingStates& operator=(const TextDrawingStates&) = delete;
};

}  // namespace

// Plane axis / 2 is the axis the plane projects along: planes 0 and 1 along x, 2 and 3 along y, 4
// and 5 along z. Each gizmo is given pointers into its own placement.
tbGeometryTool_text::tbGeometryTool_text(tbGeometry* owner) : m_owner(owner) {
    for (uint32_t axis = 0; axis < m_planes.size(); ++axis) {
        Placement& p = m_planes[axis];
        p.scale = kPlaneScale;
        p.gizmo = std::make_unique<manipulator>(true, &p.position, true, &p.rotation, true, &p.scale,
                                                owner->gizmoHolder());
        restrictTo(*p.gizmo, int(axis / 2));
    }
    // The texture-view placement starts at the texture's centre and turns only about z, since
    // restrictTo(…, 2) keeps its moves in the texture's x and y.
    startPlanes(false);
    m_placement.position = kCentreOfTexture;
    m_placement.scale = kTextureViewScale;
    m_placement.gizmo = std::make_unique<manipulator>(true, &m_placement.position, true, &m_placement.rotation, true,
                                                      &m_placement.scale, owner->gizmoHolder());
    restrictTo(*m_placement.gizmo, 2);
    placeGizmo(m_placement);
    // Every gizmo starts hidden and disabled.
    showManipulators(false, 0);
    // The surfaces must exist before setFont, because setFont draws the text and renderText
    // returns early while the surfaces are missing.
    makeSurfaces();
    setFont("Arial", false, false);
}

tbGeometryTool_text::~tbGeometryTool_text() { releaseSurfaces(); }

// Points the gizmo at the placement again and pushes the placement's values into it, so the gizmo
// matches a placement changed from outside it (a reset or a loaded file).
void tbGeometryTool_text::placeGizmo(Placement& p) {
    p.gizmo->positionTarget = &p.position;
    p.gizmo->rotationTarget = &p.rotation;
    p.gizmo->scaleTarget = &p.scale;
    p.gizmo->setPosition(p.position);
    p.gizmo->setRotation(p.rotation);
    p.gizmo->setScale(p.scale);
}

bool tbGeometryTool_text::hasFont() const { return m_font && m_font->hasFont(); }

// ---- Surfaces ----

bool tbGeometryTool_text::makeSurfaces() {
    simRenderer* r = tbRenderer();
    if (!r) return false;
    if (!m_texture)
        m_texture = tbMakeOwnResource<simTexture>("tbGeometryTool_text_textSurface", int32_t(kSurfaceSize),
                                                int32_t(kSurfaceSize), D3DFMT_A8R8G8B8, true, true, false);
    Device* d = r->getDevice();
    if (!m_texture->getTexture() || FAILED(d->GetSurfaceLevel(m_texture->getTexture(), 0, &m_textSurface)))
        return false;
    return r->createRenderTarget(kSurfaceSize, kSurfaceSize, D3DFMT_A8R8G8B8, false, false, &m_work) &&
           r->createRenderTarget(kThumbnailWidth, kThumbnailHeight, D3DFMT_X8R8G8B8, false, true, &m_thumbnail);
}

// Only the surfaces go here. The texture stays, because it is an own resource of the tool's.
void tbGeometryTool_text::releaseSurfaces() {
    for (SurfaceHandle* s : {&m_work, &m_textSurface, &m_thumbnail}) tbReleaseSurface(*s);
}

void tbGeometryTool_text::onDeviceReset() { releaseSurfaces(); }

void tbGeometryTool_text::onDeviceRecreate() {
    // The text is drawn again from what the tool keeps, so nothing needs
    // saving; but not before the renderer has bound its buffers again at
    // the end of this phase: the next use draws it.
    m_redraw = makeSurfaces();
}

// The texture is drawn again here, lazily, when onDeviceRecreate asked for it; otherwise the
// texture is returned as it was last drawn.
simTexture* tbGeometryTool_text::getTextTexture() {
    if (m_redraw) {
        m_redraw = false;
        renderText();
    }
    return m_texture.get();
}

// ---- The text ----

void tbGeometryTool_text::setText(std::string text) {
    m_text = std::move(text);
    showNewText();
}

// A font that cannot be made is not kept: m_font then stays empty, hasFont is false, and the text
// surface is only cleared. Then the text is drawn again with the new font.
void tbGeometryTool_text::setFont(std::string faceName, bool bold, bool italic) {
    m_fontName = std::move(faceName);
    m_bold = bold;
    m_italic = italic;
    m_font.reset();
    auto font =
        tbMakeOwnResource<simFont>("tbGeometryTool_text_font", m_fontName, kFontPoints, m_bold, m_italic);
    if (font->hasFont()) m_font = std::move(font);
    showNewText();
}

void tbGeometryTool_text::showNewText() {
    renderText();
    // Typed into the text editor, away from the view: the preview on the
    // model shows each keystroke without waiting for the pointer to move.
    simRequestRedraw();
}

void tbGeometryTool_text::setThumbnailSink(std::function<void(const std::vector<uint32_t>&)> sink) {
    m_thumbnailSink = std::move(sink);
}

// startPlanes(false) puts every plane back on the model's surface, including planes the user
// moved. The text goes back to "TEXT", and setFont draws it.
void tbGeometryTool_text::reset() {
    for (Placement& p : m_planes) {
        p.scale = kPlaneScale;
        p.rotation = {};
    }
    startPlanes(false);
    m_placement.position = kCentreOfTexture;
    m_placement.scale = kTextureViewScale;
    m_placement.rotation = {};
    placeGizmo(m_placement);
    m_text = "TEXT";
    setFont("Arial", false, false);
}

// Returns the full-size font when the line fits the work surface. Otherwise it scales the point
// size by the ratio of surface width to measured width. For example, a line measuring twice the
// surface's width at 72 points is tried at floor(72 * 0.5) = 36. If that still overflows, the size
// drops one point and the loop measures again, stopping at 1 point.
simFont* tbGeometryTool_text::fittingFont(const std::string& line) {
    RECT measured{};
    m_font->measureText(line, -1, &measured);
    float points = kFontPoints;
    // A line wider than the work surface would lose its end: the same face,
    // smaller, until the whole line fits.
    while (measured.right > int32_t(kSurfaceSize) && points > 1.0f) {
        points = std::max(1.0f, std::floor(points * float(kSurfaceSize) / float(measured.right)));
        // The fitted font is cached across calls. It is made again only when its size, face,
        // boldness or italics differ from what is wanted now.
        if (!m_fitted || m_fitted->getSize() != points || m_fitted->getFaceName() != m_fontName ||
            m_fitted->isBold() != m_bold || m_fitted->isItalic() != m_italic)
            m_fitted = tbMakeOwnResource<simFont>("tbGeometryTool_text_fittedFont", m_fontName, points, m_bold,
                                                m_italic);
        if (!m_fitted->hasFont()) return m_font.get();
        m_fitted->measureText(line, -1, &measured);
        if (measured.right <= int32_t(kSurfaceSize)) return m_fitted.get();
        points -= 1.0f;
    }
    return m_font.get();
}

// Clears the work surface to `background` and draws the line in white at its top-left corner. With
// a null font, the surface is only cleared.
void tbGeometryTool_text::drawOntoWork(simFont* font, const std::string& line, uint32_t background) {
    Device* d = tbRenderer()->getDevice();
    d->SetRenderTarget(0, m_work);
    d->Clear(0, nullptr, D3DCLEAR_TARGET, background, 1.0f, 0);
    if (font) font->drawText(line, 0.0f, 0.0f, simColour::fromARGB(kWhite));
}

// The text goes white onto the work surface, which is cleared to white with alpha 0. The measured
// rectangle is then stretched onto the text texture with a one-texel margin left clear all round.
// The same text is drawn on black last, so the work surface holds what the thumbnail scales down.
void tbGeometryTool_text::renderText() {
    simRenderer* r = tbRenderer();
    if (!r || !m_work || !m_textSurface) return;
    Device* d = r->getDevice();
    {
        TextDrawingStates states(*r);
        d->SetRenderTarget(0, m_textSurface);
        d->Clear(0, nullptr, D3DCLEAR_TARGET, kClearWhite, 1.0f, 0);
        // A trailing space keeps the last letter's overhang (italics) inside
        // the measured rectangle.
        const std::string line = m_text + " ";
        // With empty text or no usable font, nothing is drawn: width and height stay 0, the text
        // texture stays clear and the thumbnail is all black.
        simFont* font = !m_text.empty() && hasFont() ? fittingFont(line) : nullptr;
        drawOntoWork(font, line, kClearWhite);
        int32_t width = 0, height = 0;
        if (font) {
            RECT measured{};
            font->measureText(line, -1, &measured);
            // m_extent is the text's size as a fraction of the surface. For example, a line half
            // as wide as the surface gives m_extent.x 0.5. The min below keeps the source
            // rectangle on the surface.
            m_extent = {float(measured.right) / float(kSurfaceSize), float(measured.bottom) / float(kSurfaceSize)};
            width = std::min(int32_t(m_extent.x * float(kSurfaceSize)), int32_t(kSurfaceSize));
            height = std::min(int32_t(m_extent.y * float(kSurfaceSize)), int32_t(kSurfaceSize));
            const RECT source{0, 0, width, height};
            const RECT dest{1, 1, int32_t(kSurfaceSize) - 1, int32_t(kSurfaceSize) - 1};
            if (width > 0 && height > 0) d->StretchRect(m_work, &source, m_textSurface, &dest, D3DTEXF_LINEAR);
            // The same text on black for the thumbnail.
            drawOntoWork(font, line, kOpaqueBlack);
        }
        // The back buffer is bound again before the thumbnail's lock and copy. The state bracket's
        // destructor binds it once more when it closes.
        d->SetRenderTarget(0, r->getBackBuffer());
        sendThumbnail(width, height);
    }
}

// Scales the measured text region of the work surface onto the thumbnail, then copies it row by
// row. Rows are read by the lock's pitch, which may be wider than kThumbnailWidth * 4 bytes. If
// the stretch or the lock fails, nothing is sent.
void tbGeometryTool_text::sendThumbnail(int32_t width, int32_t height) {
    if (!m_thumbnailSink || !m_thumbnail) return;
    Device* d = tbRenderer()->getDevice();
    std::vector<uint32_t> pixels(size_t(kThumbnailWidth) * kThumbnailHeight, kOpaqueBlack);
    if (width > 0 && height > 0) {
        const RECT source{0, 0, width, height};
        D3DLOCKED_RECT locked{};
        if (FAILED(d->StretchRect(m_work, &source, m_thumbnail, nullptr, D3DTEXF_LINEAR)) ||
            FAILED(d->LockRect(m_thumbnail, &locked, nullptr, D3DLOCK_READONLY)))
            return;
        for (uint32_t row = 0; row < kThumbnailHeight; ++row)
            std::memcpy(&pixels[size_t(row) * kThumbnailWidth],
                        static_cast<const uint8_t*>(locked.pBits) + size_t(row) * size_t(locked.Pitch),
                        kThumbnailWidth * 4);
        d->UnlockRect(m_thumbnail);
        // The thumbnail's format has no alpha, so its top byte is set opaque before the pixels go
        // to the sink.
        for (uint32_t& p : pixels) p |= kOpaqueBlack;
    }
    m_thumbnailSink(pixels);
}

// ---- Placement ----

namespace {

// The paintable parts the modeller sees now, in the walks' order.
std::vector<const tbMeshPart*> shownParts(const tbGeometry& model) {
    // The list is compared by pointer and by order in followShownParts, so it must be collected in
    // the same walk order every time.
    std::vector<const tbMeshPart*> out;
    tbForEachPaintablePart(model.roots, [&out](const tbMeshPart& part) { out.push_back(&part); });
    return out;
}

}  // namespace

// With unmovedOnly, a plane whose position differs from where it last started keeps the user's
// placement, and only untouched planes move. The shown parts are recorded so that followShownParts
// can tell when they change.
void tbGeometryTool_text::startPlanes(bool unmovedOnly) {
    m_startedOn = shownParts(*m_owner);
    for (uint32_t axis = 0; axis < m_planes.size(); ++axis) {
        Placement& p = m_planes[axis];
        if (unmovedOnly && p.position != p.start) continue;
        // On the model, not at its origin: a model's origin often lies at
        // wheel level, below the fuselage, where the text would paint nothing.
        p.start = p.position = tbImageProjection::startOnSurface(m_owner->roots, int(axis));
        placeGizmo(p);
    }
}

// When the set of shown parts changes, for example when a part is hidden, the planes the user has
// not moved are put on the surface of what is now shown.
void tbGeometryTool_text::followShownParts() {
    if (shownParts(*m_owner) != m_startedOn) startPlanes(true);
}

// axis %= 6 keeps any value, such as the list selection, on a valid plane. Sidedness, colouring
// and gradient come from the bar's settings, the two colours from the tool state, and the image is
// always the text texture.
tbProjection tbGeometryTool_text::projectionFor(uint32_t axis) const {
    axis %= 6;
    const Placement& p = m_planes[axis];
    const tbToolSettings& bar = m_owner->toolSettings;
    const tbToolState& tools = m_owner->tools();
    tbProjection out;
    out.threshold = kThreshold;
    out.direction = tbImageProjection::slotDirection(int(axis));
    out.doubleSided = bar.textSided != 0;
    out.position = p.position;
    out.planeSize = tbImageProjection::slotPlaneSize(int(axis), p.scale);
    out.rotation = p.rotation;
    out.image = m_texture.get();
    out.colour0 = tools.mainColour();
    out.colour1 = tools.secondColour();
    out.gradient = bar.textColourMode != 0;
    out.axis = bar.textGradientDirection;
    out.extendEdges = false;
    return out;
}

// Corner i is the one that kQuadUvs[i] samples, with y up: image (0, 0) is at (-half.x, +half.y).
// For example, position (0.5, 0.5), scale (0.5, 0.5) and no turn give the corners (0, 1), (1, 1),
// (1, 0) and (0, 0).
std::array<d3dx::Vector2, 4> tbGeometryTool_text::textureViewCorners() const {
    // The scale holds the half-extents, as the project file has always kept it.
    const d3dx::Vector2 half{m_placement.scale.x, m_placement.scale.y};
    const float angle = m_placement.rotation.z, c = std::cos(angle), sn = std::sin(angle);
    const d3dx::Vector2 local[4] = {{-half.x, half.y}, {half.x, half.y}, {half.x, -half.y}, {-half.x, -half.y}};
    std::array<d3dx::Vector2, 4> out;
    for (int i = 0; i < 4; ++i)
        out[size_t(i)] = {local[i].x * c - local[i].y * sn + m_placement.position.x,
                          local[i].x * sn + local[i].y * c + m_placement.position.y};
    return out;
}

void tbGeometryTool_text::quadColours(uint32_t out[4]) const {
    // The colouring is the projection's, whatever its axis.
    const tbProjection colouring = projectionFor(0);
    for (int i = 0; i < 4; ++i) out[i] = tbImageProjection::cornerColour(kQuadUvs[i], colouring);
}

// viewMode 0 enables only the gizmo of the plane selected in the bar's list; viewMode 1 enables
// only the texture-view gizmo. When `current` is false, every gizmo is off.
void tbGeometryTool_text::showManipulators(bool current, int32_t viewMode) {
    const uint32_t axis = m_owner->toolSettings.textListSelection % 6;
    for (uint32_t i = 0; i < m_planes.size(); ++i) {
        const uint8_t on = current && viewMode == 0 && i == axis ? 1 : 0;
        m_planes[i].gizmo->visible = on;
        m_planes[i].gizmo->enabled = on;
    }
    const uint8_t on = current && viewMode == 1 ? 1 : 0;
    m_placement.gizmo->visible = on;
    m_placement.gizmo->enabled = on;
}

// ---- Applying ----

namespace {

// Addressing clamped while the text texture is sampled: its transparent
// border then runs on beyond the plane instead of the text repeating.
class ClampedAddressing {
public:
    // Sets clamped addressing on both texture axes for the object's life. The destructor always
    // sets wrap, whatever was set before.
    explicit ClampedAddressing(simRendererState* cache) : m_cache(cache) {
        m_cache->setState(simRenderState_addressU, D3DTADDRESS_CLAMP);
        m_cache->setState(simRenderState_addressV, D3DTADDRESS_CLAMP);
    }
    ~ClampedAddressing() {
        m_cache->setState(simRenderState_addressU, D3DTADDRESS_WRAP);
        m_cache->setState(simRenderState_addressV, D3DTADDRESS_WRAP);
    }
    ClampedAddressing(const ClampedAddressing&) = delete;
    ClampedAddressing& operator=(const ClampedAddressing&) = delete;

private:
    simRendererState* m_cache;
};

}  // namespace

// The text texture is fetched first, since fetching it may draw the text again. Planes then follow
// the shown parts, and coverage is checked before anything is painted. Triangles are collected in
// the paint texture's pixels and drawn inside the map's drawing bracket; the touched rectangle
// goes to the undo history before the drawing is finished.
void tbGeometryTool_text::project() {
    tbTextureMap* map = m_owner->getTextureMap();
    simRenderer* r = tbRenderer();
    simTexture* texture = getTextTexture();
    if (!map || !r || !texture) return;
    followShownParts();
    const tbProjection projection = projectionFor(m_owner->toolSettings.textListSelection);
    // The letters are clear beyond the text's rectangle: faces outside it
    // take nothing, and the user is told why rather than left guessing.
    const tbImageProjection::Coverage covered = tbImageProjection::coverage(m_owner->roots, projection);
    tbToolState* tools = m_owner->toolsIfAny();
    // Any coverage other than withinImage paints nothing. The status line says why, and the map
    // and undo history stay untouched.
    if (covered != tbImageProjection::Coverage::withinImage) {
        if (tools) tools->setStatusText(tbImageProjection::paintedNothingText("Project text", covered));
        return;
    }
    // A word on an earlier projection that painted nothing would be false now.
    if (tools) tools->showToolStatusText();
    std::vector<simScreenTriangle> triangles;
    simBoundingRect touched;
    for (const auto& root : m_owner->roots)
        tbImageProjection::collectPaint(*root, projection, map->getWidth(), map->getHeight(), triangles, touched);
    tbTextureMap::Drawing drawing(*map);
    {
        ClampedAddressing clamped(r->getState());
        r->drawTriangles2D(triangles, texture);
    }
    m_owner->getUndo().addRect(touched);
    drawing.finish(touched);
}

// Corners in texture coordinates become pixels with y flipped. For example, corner (0, 1) on a 512
// by 512 map gives pixel (0, 0). The touched rectangle grows to the bounding box of the turned
// quad, while the undo history records the quad itself.
void tbGeometryTool_text::applyInTextureView() {
    tbTextureMap* map = m_owner->getTextureMap();
    simRenderer* r = tbRenderer();
    simTexture* texture = getTextTexture();
    if (!map || !r || !texture) return;
    const float width = float(map->getWidth()), height = float(map->getHeight());
    d3dx::Vector2 texels[4];
    simBoundingRect touched;
    const std::array<d3dx::Vector2, 4> corners = textureViewCorners();
    for (int i = 0; i < 4; ++i) {
        texels[i] = {corners[size_t(i)].x * width, (1.0f - corners[size_t(i)].y) * height};
        touched.growByPoint(texels[i]);
    }
    uint32_t colours[4];
    quadColours(colours);
    tbTextureMap::Drawing drawing(*map);
    {
        ClampedAddressing clamped(r->getState());
        r->drawQuadColours(texels[0], texels[1], texels[2], texels[3], colours[0], colours[1], colours[2], colours[3],
                           texture, kQuadUvs[0], kQuadUvs[1], kQuadUvs[2], kQuadUvs[3]);
    }
    m_owner->getUndo().addQuad(texels[0], texels[1], texels[2], texels[3]);
    drawing.finish(touched);
}

// ---- Previews ----

void tbGeometryTool_text::renderPreview3D() {
    simRenderer* r = tbRenderer();
    simTexture* texture = getTextTexture();
    if (!r || !texture) return;
    followShownParts();
    simRendererState* cache = r->getState();
    const tbProjection projection = projectionFor(m_owner->toolSettings.textListSelection);
    const simStateValue blending = cache->getState(simRenderState_alphaBlend);
    cache->setState(simRenderState_alphaBlend, 1);
    cache->setState(simRenderState_backfaceCullMode, 0);
    cache->setState(simRenderState_zFunction, 4);
    {
        ClampedAddressing clamped(cache);
        std::vector<simTriangle3D> faces;
        for (const auto& root : m_owner->roots) tbImageProjection::collectPreview(*root, projection, faces);
        r->drawTriangles3D(faces, texture);
        d3dx::Vector3 corners[4];
        uint32_t colours[4];
        for (int i = 0; i < 4; ++i) {
            corners[i] = tbImageProjection::planePoint(projection, kQuadUvs[i]);
            colours[i] = tbImageProjection::cornerColour(kQuadUvs[i], projection);
        }
        r->drawQuad3DColours(corners[0], corners[1], corners[2], corners[3], colours[0], colours[1], colours[2],
                             colours[3], texture, kQuadUvs[0], kQuadUvs[1], kQuadUvs[2], kQuadUvs[3]);
    }
    cache->setState(simRenderState_alphaBlend, blending);
}

// The texture-view rectangle is drawn as a flat quad at z 0 in texture coordinates, blended and
// with clamped addressing, like the applied text.
void tbGeometryTool_text::renderPreviewTexture() {
    simRenderer* r = tbRenderer();
    simTexture* texture = getTextTexture();
    if (!r || !texture) return;
    simRendererState* cache = r->getState();
    const std::array<d3dx::Vector2, 4> corners = textureViewCorners();
    uint32_t colours[4];
    quadColours(colours);
    const simStateValue blending = cache->getState(simRenderState_alphaBlend);
    cache->setState(simRenderState_alphaBlend, 1);
    {
        ClampedAddressing clamped(cache);
        r->drawQuad3DColours({corners[0].x, corners[0].y, 0}, {corners[1].x, corners[1].y, 0},
                             {corners[2].x, corners[2].y, 0}, {corners[3].x, corners[3].y, 0}, colours[0],
                             colours[1], colours[2], colours[3], texture, kQuadUvs[0], kQuadUvs[1],
                             kQuadUvs[2], kQuadUvs[3]);
    }
    cache->setState(simRenderState_alphaBlend, blending);
}

// ---- The project file ----

void tbGeometryTool_text::store(tbToolSettings& settings) const {
    settings.text = m_text;
    settings.fontName = m_fontName;
    settings.italic = m_italic ? 1 : 0;
    settings.bold = m_bold ? 1 : 0;
    for (uint32_t axis = 0; axis < m_planes.size(); ++axis) {
        settings.textProjection.positions[axis] = m_planes[axis].position;
        settings.textProjection.scales[axis] = m_planes[axis].scale;
        settings.textProjection.rotations[axis] = m_planes[axis].rotation;
        settings.textProjection.extents[axis] = projectionFor(axis).planeSize;
    }
    settings.textPosition = m_placement.position;
    settings.textScale = m_placement.scale;
    settings.textRotation = m_placement.rotation;
}

// Each plane, and the texture-view placement, is taken only when its stored scale is not zero. An
// empty font name falls back to Arial, and setFont draws the restored text.
void tbGeometryTool_text::show(const tbToolSettings& settings) {
    // A placement of no size was never stored (the tool had not been made
    // when the file was saved): the tool keeps its own.
    const auto take = [this](Placement& p, const d3dx::Vector3& position, const d3dx::Vector3& scale,
                             const d3dx::Vector3& rotation) {
        if (scale == d3dx::Vector3()) return;
        p.position = position;
        p.scale = scale;
        p.rotation = rotation;
        placeGizmo(p);
    };
    for (uint32_t axis = 0; axis < m_planes.size(); ++axis)
        take(m_planes[axis], settings.textProjection.positions[axis], settings.textProjection.scales[axis],
             settings.textProjection.rotations[axis]);
    take(m_placement, settings.textPosition, settings.textScale, settings.textRotation);
    m_text = settings.text;
    setFont(settings.fontName.empty() ? std::string("Arial") : settings.fontName, settings.bold != 0,
            settings.italic != 0);
}

// ---- The model's side ----

tbGeometryTool_text& tbGeometry::textTool() {
    // The tool is made on first use, so a model whose text tool is never used makes no surfaces or
    // fonts for it.
    if (!m_textTool) m_textTool = std::make_unique<tbGeometryTool_text>(this);
    return *m_textTool;
}

void tbGeometry::projectText() { textTool().project(); }

void tbGeometry::applyTextInTextureView() { textTool().applyInTextureView(); }
