// The flying site's life: construction in the order the site's parts depend
// on each other, the setters of the bars, validation, the one place objects
// and positions are deleted, and destruction.
#include "app/site/tbProject_flyingsite.h"

#include <algorithm>

#include "app/shell/tbApplication.h"
#include "app/shell/tbCamera.h"
#include "app/shell/tbErrorBox.h"
#include "app/shell/tbOwnResource.h"
#include "app/shell/tbSceneLight.h"
#include "app/site/tbCollisionObject.h"
#include "app/site/tbFlyingSitePosition.h"
#include "app/site/tbReflectionCubemap.h"
#include "app/site/tbSiteBars.h"
#include "app/site/tbSiteImageLoads.h"
#include "app/site/tbSiteSelectionBars.h"
#include "app/site/tbWaterBrush.h"
#include "app/site/tbWaterMask.h"
#include "engine/core/simApplication.h"
#include "engine/core/simApplicationLog.h"
#include "engine/core/simGlobals.h"
#include "engine/core/simResources.h"
#include "engine/graphics/manipulator.h"
#include "engine/graphics/simGeometry.h"
#include "engine/graphics/simGraphics.h"
#include "engine/graphics/simScene.h"
#include "engine/graphics/simTexture.h"
#include "platform/sys/wholeFile.h"

namespace {

// Resource collection the preview models are loaded into; the destructor destroys it, so they go
// with the project.
constexpr const char* kCollection = "currentProject";
constexpr const char* kGeometryFolder = "tolvaneBuilder/geometry";
// Loaded once at construction from `kGeometryFolder`. "shinySphere.geo" is then fetched by name as
// the starting preview model.
constexpr const char* kPreviewGeometry[] = {"fixedWing.geo",        "helicopter.geo",         "arrow.geo",
                                            "unitSphere.geo",       "unitCube.geo",           "unitCylinder.geo",
                                            "unitSphereCoarse.geo", "unitCylinderCoarse.geo", "shinySphere.geo",
                                            "shinyCube.geo",        "shinyCylinder.geo",      "shinyPyramid.geo"};
// The kind `validate` demands of the "default 1" starting position.
constexpr uint32_t kFixedWing = 1;

simColour white() { return simColour::fromARGB(0xFFFFFFFF); }

// Null when there is no graphics or its scene is no `simScene`; the constructor then leaves the
// cameras as they are.
simScene* scene() { return g_graphics ? dynamic_cast<simScene*>(g_graphics->getScene()) : nullptr; }

// Makes a gizmo in container `site` with scaling off. The targets are also set on its fields by
// name, and an empty label sets no label at all, which is how the preview's gizmo is made.
std::unique_ptr<manipulator> makeManipulator(manipulatorContainer* site, bool translate, d3dx::Vector3* position,
                                             bool rotate, d3dx::Vector3* rotation, const std::string& label) {
    auto m = std::make_unique<manipulator>(translate, position, rotate, rotation, false, nullptr, site);
    m->positionTarget = position;
    m->rotationTarget = rotation;
    if (!label.empty()) m->setLabel(label, white());
    return m;
}

// Without a resource manager the current collection is left as it was.
void setCollection(const char* name) {
    if (g_resources) g_resources->setCollection(name);
}

}  // namespace

tbProject_flyingsite::tbProject_flyingsite() {
    simLog("[tbProject_flyingsite- ");
    // `current()` names this site from here on, for the rest of construction too; the destructor
    // clears it only while it still points here, so a newer site holding the slot keeps it.
    s_current = this;
    m_fileName = "New Project.tvq";
    // "[No image]" is what `namesImage` treats as no picture, so nothing is loaded or reported for
    // an empty slot.
    m_cubeImageNames.fill(kNoImage);
    m_sphereImageName = kNoImage;

    m_imageLoads = std::make_unique<tbSiteImageLoads>();
    m_reflectionCubemap = std::make_unique<tbReflectionCubemap>();
    // A cube map that fails is only logged; construction carries on.
    if (!m_reflectionCubemap->create()) simLog("ERROR: reflection cubemap not created\n");
    m_waterMask = std::make_unique<tbWaterMask>();

    m_panoramaManipulator =
        makeManipulator(this, true, &m_panoramaPosition, true, &m_panoramaRotation, "Pano orientation");
    m_panoramaManipulator->matrixTarget = &m_panoramaOrientation;

    const d3dx::Vector3 helperStart(0, 0, 600), unitScale(1, 1, 1);
    // Unlike the other gizmos it scales and does not rotate, starting at (0, 0, 600).
    m_distanceHelper = std::make_unique<manipulator>(true, &helperStart, false, nullptr, true, &unitScale, this);
    m_distanceHelper->setLabel("Distance helper", white());
    m_distanceHelper->labelMode = 3;
    // Translation is enabled on the first and third axes and scaling on the second alone.
    std::copy_n(std::begin({1.0f, 0.0f, 1.0f}), 3, m_distanceHelper->translateAxes);
    std::copy_n(std::begin({0.0f, 1.0f, 0.0f}), 3, m_distanceHelper->scaleAxes);

    // The previews join the collection so they go with it. Setting the collection back to ""
    // afterwards keeps later loads, such as the site's own images (made with no collection), out
    // of it.
    setCollection(kCollection);
    for (const char* name : kPreviewGeometry)
        if (g_resources) g_resources->findResource(nullptr, kGeometryFolder, name, "", true, true, 0);
    setCollection("");
    // Stays null when the sphere was not found or is no `simGeometry`, as when there is no
    // resource manager.
    m_previewGeometry = dynamic_cast<simGeometry*>(simResources::getResource("shinySphere.geo", false));

    m_previewManipulator = makeManipulator(this, true, &m_previewPosition, false, nullptr, "");
    m_sunManipulator = makeManipulator(this, true, &m_sunPosition, false, nullptr, "Sun position");
    m_waterManipulator = makeManipulator(this, true, &m_waterPosition, false, nullptr, "Water");
    m_waterManipulator->labelMode = 3;
    // The water editor's "Enabled" may still show the last site's water.
    if (tbSiteBars* bars = tbCurrentSiteBars()) {
        bars->setChecked(tbSiteBars::Toggle::water, false);
        bars->showWaterEnabled(false);
    }

    m_windManipulator = makeManipulator(this, true, &m_windPosition, true, &m_windRotation, "Global wind");
    std::copy_n(std::begin({1.0f, 1.0f, 0.0f}), 3, m_windManipulator->rotateAxes);
    std::copy_n(std::begin({0.0f, 0.0f, 1.0f}), 3, m_windManipulator->scaleAxes);

    // Through the setters rather than the fields, so the scene's light takes the starting colours
    // at once.
    setAmbientColour(simColour::fromARGB(0xFF3C3C3C));
    setDiffuseColour(white());
    setSpecularColour(white());
    if (tbApp()) tbApp()->tools().setBrushSize(100.0f, 0.0f, 100.0f);
    m_paintStopwatch.start();
    if (simScene* s = scene()) {
        // A new or opened site starts from the views a site has after the
        // program's start, not from where the site before left them.
        // The site's own cameras are the pilot's eye and the view from above.
        for (const tbCameraPreset* preset : {&kStartCameraPresets[2], &kStartCameraPresets[3]})
            if (auto* camera = dynamic_cast<tbCamera*>(s->findCamera(preset->name))) camera->reset(*preset);
        // With the default eye height the pilot's view looks at (0, 160, 0).
        if (auto* pov = dynamic_cast<tbCamera*>(s->findCamera("POV"))) pov->setTarget({0, m_pilotEyeHeight, 0});
    }
    simLog("tbProject_flyingsite]\n");
}

tbProject_flyingsite::~tbProject_flyingsite() {
    simLog("[~tbProject_flyingsite");
    releaseCameras();
    if (g_resources) g_resources->destroyCollection(kCollection);
    m_panoramaManipulator.reset();
    m_distanceHelper.reset();
    m_previewManipulator.reset();
    m_sunManipulator.reset();
    m_waterManipulator.reset();
    m_windManipulator.reset();
    m_waterMask.reset();
    m_reflectionCubemap.reset();
    // Goes through the single deletions, so every bar unlists each object and position before it
    // is freed.
    deleteAll();
    // The loads act on textures that `m_images` owns, so they end before the map frees those
    // textures.
    m_imageLoads.reset();
    m_images.clear();
    // A newer site that has already taken the slot is not cleared.
    if (s_current == this) s_current = nullptr;
    simLog("~tbProject_flyingsite]");
}

bool tbProject_flyingsite::onNew(std::string) {
    // A mask that fails is only logged; `onNew` still returns true.
    if (!m_waterMask->create()) simLog("ERROR: water mask not created\n");
    simRequestRedraw();
    // Every bar shows the new site's values, none of them the last site's.
    showInBars();
    return true;
}

bool tbProject_flyingsite::validate(std::string& message) {
    message.clear();
    // The first exact match of name and kind ends the scan with an empty message. An empty list,
    // or a "default 1" of another kind, gives the message instead.
    for (const auto& position : m_positions)
        if (position->getName() == "default 1" && position->getKind() == kFixedWing) return true;
    message =
        "You must add at least the \"default 1\" starting position for fixed-wing models or your scenery will not "
        "load correctly in Tolvane.";
    return false;
}

// ---- Panorama and lighting.

bool tbProject_flyingsite::namesImage(const std::string& path) { return !path.empty() && path != kNoImage; }

void tbProject_flyingsite::tellUnreadableImages(const std::vector<std::string>& paths) {
    // An empty list shows no box.
    if (paths.empty()) return;
    std::string text = paths.size() == 1 ? "This panorama picture could not be read:"
                                         : "These panorama pictures could not be read:";
    // Each with why: what stands at its name, or, where a file does, that
    // its bytes are no picture the editor reads (the log tells what was wrong).
    for (const std::string& path : paths) {
        // Each file is looked at again, with the same byte cap, only to say why it failed. If the
        // bytes were read, the fault lies in the format; any other outcome is worded by
        // `wholeFileFailure`.
        const sys::WholeFileRead looked = sys::lookAtWholeFile(path, simTexture::kMaxFileBytes);
        text += "\n" + path +
                (looked.outcome == sys::WholeFileRead::Outcome::read
                     ? std::string(" holds no picture the editor can read")
                     : sys::wholeFileFailure(looked, simTexture::kMaxFileBytes));
    }
    text += "\nThe site keeps the path, and the export reports the picture missing.";
    tbErrorBox("Error loading image", text);
}

void tbProject_flyingsite::startSiteImage(const std::string& path) {
    // Nothing starts for "" or "[No image]", and a path already in the map is not read again, so
    // two slots naming one file share one texture.
    if (!namesImage(path) || m_images.count(path)) return;
    // The site's own: no collection, so the index's sharing by file name
    // cannot hand another folder's image of the same name to this path.
    auto texture = tbMakeOwnResource<simTexture>(path, kImageOptions, simTextureDecoding::later);
    // Only a texture still waiting for its levels is handed to the background loads.
    if (texture->awaitsLevels()) m_imageLoads->start(*texture);
    m_images[path] = std::move(texture);
}

void tbProject_flyingsite::showImages(const std::function<void(float)>& progress) {
    m_imageLoads->showAll(progress);
    if (g_application) g_application->setStatus(true, "success");
}

simTexture* tbProject_flyingsite::shownSiteImage(const std::string& path) {
    auto found = m_images.find(path);
    if (found == m_images.end()) return nullptr;
    // A texture with no device texture was not readable. Erasing it frees it and lets
    // `startSiteImage`'s count check read the file again on a later choice.
    if (found->second->getTexture()) return found->second.get();
    m_images.erase(found);
    return nullptr;
}

void tbProject_flyingsite::finishImages(const std::function<void(float)>& progress) {
    if (!m_imageLoads->finishAll(progress)) return;
    buildReflectionCubemap();
    simRequestRedraw();
}

void tbProject_flyingsite::setCubeImage(uint32_t slot, const std::string& path) {
    // Slot 6 or above is ignored entirely; the path is not stored.
    if (slot >= kCubeSlots) return;
    m_cubeImageNames[slot] = path;
    startSiteImage(path);
    // Shown at once with no progress sink, so `shownSiteImage` finds the texture with its levels.
    showImages(nullptr);
    m_cubeTextures[slot] = shownSiteImage(path);
    // A failed picture keeps its name in the slot with a null texture, and the user is told; a
    // slot set to no picture is cleared silently.
    if (!m_cubeTextures[slot] && namesImage(path)) tellUnreadableImages({path});
    buildReflectionCubemap();
    simRequestRedraw();
}

void tbProject_flyingsite::setSphereImage(const std::string& path) {
    m_sphereImageName = path;
    startSiteImage(path);
    showImages(nullptr);
    m_sphereTexture = shownSiteImage(path);
    if (!m_sphereTexture && namesImage(path)) tellUnreadableImages({path});
    simRequestRedraw();
}

void tbProject_flyingsite::setImageMode(uint32_t mode) {
    m_imageMode = mode;
    buildReflectionCubemap();
    simRequestRedraw();
}

void tbProject_flyingsite::setPreviewGeometry(simGeometry* geometry) {
    m_previewGeometry = geometry;
    simRequestRedraw();
}

void tbProject_flyingsite::buildReflectionCubemap() {
    // A spherical panorama has no cube faces to reflect, whatever cube
    // pictures the site still names for a switch back: plain white faces.
    m_reflectionCubemap->build(m_imageMode == 0 ? m_cubeTextures : decltype(m_cubeTextures){});
}

gfx::TextureHandle tbProject_flyingsite::getReflectionCubemap() const { return m_reflectionCubemap->texture(); }

// The scene's light takes the site's colours; the lighting preview and the
// site's models show them at the next frame.
void tbProject_flyingsite::applyLightColours() const {
    tbSetSceneLightColours({m_ambientColour, m_diffuseColour, m_specularColour});
}

void tbProject_flyingsite::setAmbientColour(const simColour& colour) {
    m_ambientColour = colour;
    applyLightColours();
}

void tbProject_flyingsite::setDiffuseColour(const simColour& colour) {
    m_diffuseColour = colour;
    applyLightColours();
}

void tbProject_flyingsite::setSpecularColour(const simColour& colour) {
    m_specularColour = colour;
    applyLightColours();
}

void tbProject_flyingsite::resetSunPosition() {
    m_sunPosition = {0, 250, 0};
    // The gizmo is moved as well, so it stands where the reset field now says.
    m_sunManipulator->setPosition(m_sunPosition);
    simRequestRedraw();
}

void tbProject_flyingsite::resetPanoramaOrientation() {
    m_panoramaPosition = {0, 0, 400};
    m_panoramaRotation = {0, 0, 0};
    m_panoramaManipulator->setPosition(m_panoramaPosition);
    m_panoramaManipulator->setRotation(m_panoramaRotation);
    simRequestRedraw();
}

// ---- Water.

void tbProject_flyingsite::setWaterEnabled(bool enabled) {
    m_waterEnabled = enabled ? 1 : 0;
    m_waterManipulator->enabled = m_waterEnabled;
    simRequestRedraw();
}

// The weather tool's arrows show the global wind's speed.
void tbProject_flyingsite::setWindSpeed(float metresPerSecond) {
    m_windSpeed = metresPerSecond;
    simRequestRedraw();
}

void tbProject_flyingsite::fillWaterMask(const simColour& colour) { m_waterMask->fill(colour.toARGB()); }

simTexture* tbProject_flyingsite::getWaterMaskTexture() const { return m_waterMask->texture(); }
gfx::SurfaceHandle tbProject_flyingsite::getWaterMaskSurface() const { return m_waterMask->surface(); }

void tbProject_flyingsite::paintWaterMask() {
    const d3dx::Vector3 none;
    // No mask exists before `onNew` or `open`, and a brush point of (0, 0, 0) means none yet;
    // either case skips the dab.
    if (!m_waterMask->exists() || (m_brushPoint.x == none.x && m_brushPoint.y == none.y && m_brushPoint.z == none.z))
        return;
    const tbSiteBars* bars = tbCurrentSiteBars();
    // The mask covers a square of 20000 units centred on the water.
    const float size = float(tbWaterMask::kSize);
    // The world is mapped onto mask texels around the water's centre. With a 2048 mask, a point
    // 5000 units past the centre in x gives u = 2048·(15000/20000) = 1536; the centre gives 1024,
    // and points beyond ±10000 fall outside 0..2048.
    const float u = size * ((m_brushPoint.x - m_waterPosition.x + kWaterMaskExtent / 2) / kWaterMaskExtent);
    const float v = size * ((m_brushPoint.z - m_waterPosition.z + kWaterMaskExtent / 2) / kWaterMaskExtent);
    // Without bars, 10 stands in for both the radius and the strength.
    const float radius = tbWaterBrushTexelRadius(bars ? bars->waterBrushRadius() : 10);
    // Clamped to fit the alpha byte: a strength of 300 becomes 255.
    const uint32_t alpha = uint32_t(std::clamp(bars ? bars->waterBrushStrength() : 10, 0, 255));
    // White is water; the "clear" check paints it out, as "Clear" fills the mask black.
    const uint32_t rgb = bars && bars->waterBrushClears() ? 0u : 0xFFFFFFu;
    // A strength of 128 paints 0x80FFFFFF, or 0x80000000 when clearing.
    m_waterMask->dab(u, v, radius, alpha << 24 | rgb, tbApp() ? tbApp()->tools().getBrushTexture() : nullptr);
}

void tbProject_flyingsite::onDeviceReset() {
    m_waterMask->onDeviceReset();
    m_reflectionCubemap->onDeviceReset();
}

void tbProject_flyingsite::onDeviceRestore() {
    m_waterMask->onDeviceRestore();
    m_reflectionCubemap->onDeviceRestore();
}

// ---- Objects and positions.

void tbProject_flyingsite::addCollisionObject(std::unique_ptr<tbCollisionObject> object) {
    // A null object is ignored, so nothing is adopted or listed.
    if (!object) return;
    // Its gizmo is the site's from now on: an object is built belonging to
    // no container (a file's objects are built before the site exists).
    adopt(object->getManipulator());
    m_collisionObjects.push_back(std::move(object));
    simRequestRedraw();
}

void tbProject_flyingsite::addPosition(std::unique_ptr<tbFlyingSitePosition> position) {
    if (!position) return;
    adopt(position->getManipulator());
    m_positions.push_back(std::move(position));
    simRequestRedraw();
}

void tbProject_flyingsite::deleteCollisionObject(tbCollisionObject* object) {
    // Found by identity. A pointer the site does not hold returns without touching any bar, so a
    // second delete of the same object does nothing.
    auto found = std::find_if(m_collisionObjects.begin(), m_collisionObjects.end(),
                              [object](const auto& o) { return o.get() == object; });
    if (found == m_collisionObjects.end()) return;
    // The bars are told while the object still lives: they compare against it, and `isWindArea`
    // reads it, before the erase frees it.
    if (tbSiteBars* bars = tbCurrentSiteBars()) bars->unlistObject(object);
    if (tbSiteSelectionBars* shown = tbSiteSelectionBars::installed()) {
        if (shown->collisionBarObject() == object) shown->showInCollisionBar(nullptr);
        if (object->isWindArea()) shown->showInWeatherBar(nullptr);
    }
    // Its manipulator leaves the container with it, and with it any
    // selection of it.
    m_collisionObjects.erase(found);
    simRequestRedraw();
}

void tbProject_flyingsite::deletePosition(tbFlyingSitePosition* position) {
    auto found = std::find_if(m_positions.begin(), m_positions.end(),
                              [position](const auto& p) { return p.get() == position; });
    if (found == m_positions.end()) return;
    if (tbSiteBars* bars = tbCurrentSiteBars()) bars->unlistPosition(position);
    if (tbSiteSelectionBars* shown = tbSiteSelectionBars::installed())
        if (shown->positionsBarPosition() == position) shown->showInPositionsBar(nullptr);
    m_positions.erase(found);
    simRequestRedraw();
}

void tbProject_flyingsite::deleteAll() {
    while (!m_collisionObjects.empty()) deleteCollisionObject(m_collisionObjects.front().get());
    while (!m_positions.empty()) deletePosition(m_positions.front().get());
    // Clears whatever remains in the bar lists after the single unlistings.
    if (tbSiteBars* bars = tbCurrentSiteBars()) bars->clearLists();
}

std::string tbProject_flyingsite::windowTitle(const std::string& applicationTitle) const {
    // The export name wins even without a file: an unsaved site exported as "Coast" shows "<title>
    // - New Project.tvq (Coast)".
    if (!m_exportName.empty()) return applicationTitle + " - " + m_fileName + " (" + m_exportName + ")";
    return m_hasFile ? applicationTitle + " - " + m_fileName : applicationTitle;
}
