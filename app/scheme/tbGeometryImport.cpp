// tbGeometry::import: a simulator model (.geo) becomes the paintable model.
#include <string>

#include "app/shell/tbErrorBox.h"
#include "app/shell/tbFileBytes.h"
#include "app/scheme/tbGeometry.h"
#include "app/scheme/tbTextureCoordinate.h"
#include "app/scheme/tbTextureMap.h"
#include "engine/core/simApplication.h"
#include "engine/core/simApplicationLog.h"
#include "engine/core/simGlobals.h"
#include "engine/core/simResources.h"
#include "engine/core/utilsStrings.h"
#include "engine/graphics/geoFile.h"
#include "engine/graphics/simTexture.h"

namespace {

constexpr const char* kImportTitle = "Error importing geometry";
constexpr const char* kUnreadable = "The geometry file appears to be invalid, or has been deleted.";
constexpr const char* kNoPaintMaterial =
    "The model has no paintable texture: none of its textures is named after the model file.";
constexpr const char* kNoSurface =
    "The texture surface could not be created.\nYou may not have enough video memory, or you may need to "
    "update your video-card drivers.";
constexpr const char* kTextureOptions = "noCompression | noMipmaps | managedResourcePool";
// The largest model file read into memory; the simulator's models are a few megabytes.
constexpr uint64_t kMaxGeoBytes = 1ull << 30;

// The file name without folder or extension; e.g. "models/plane.geo" gives "plane".
std::string bareName(const std::string& path) { return utils::stripExtension(utils::getFileName(path)); }

void importBox(simBoundingBox& box, const geoFileBox& from) {
    box.reset();
    box.growByPoint(from.min);
    box.growByPoint(from.max);
}

// Builds one object from a node, then its children recursively. Batches whose end is not past
// their start are dropped, and every part takes the layer's box. Any part whose texture name
// contains "rotorDisk" makes the whole object a helper, overriding the kind from kindForName.
std::unique_ptr<tbGeometryObject> importObject(tbGeometry& model, const geoFileNode& node) {
    auto object = std::make_unique<tbGeometryObject>(&model);
    object->name = node.name;
    object->kind = tbGeometryObject::kindForName(node.name, node.kind);
    importBox(object->box, node.box);
    // Every batch of a layer is a mesh part of its own with the layer's
    // material, so each one is drawn, picked and painted as the engine draws it.
    for (const geoFileLayer& layer : node.layers) {
        tbMaterial* material = model.getMaterial(layer.materialIndex);
        for (const geoFileBatch& batch : layer.batches) {
            if (batch.endVertex <= batch.firstVertex) continue;
            auto part = std::make_unique<tbMeshPart>(object.get());
            importBox(part->box, layer.box);
            part->material = material;
            part->texture = material ? material->texture : nullptr;
            part->firstVertex = uint32_t(batch.firstVertex);
            part->endVertex = uint32_t(batch.endVertex);
            if (part->texture && part->texture->getName().find("rotorDisk") != std::string::npos)
                object->kind = tbGeometryObject::kHelper;
            object->meshParts.push_back(std::move(part));
        }
    }
    // The reader has already refused trees nested deeper than it allows.
    for (const geoFileNode& child : node.children) object->children.push_back(importObject(model, child));
    return object;
}

}  // namespace

// The test is a substring search on the bare names; e.g. with model plane.geo, both
// plane_paint.dds and airplane.dds match.
bool tbGeometry::isPaintTextureName(const std::string& texturePath, const std::string& modelPath) {
    return bareName(texturePath).find(bareName(modelPath)) != std::string::npos;
}

// The first match wins; the pointer refers into texturePaths and is valid only while that vector
// lives.
const std::string* tbGeometry::paintSlot(const std::vector<std::string>& texturePaths,
                                         const std::string& modelPath) {
    for (const std::string& path : texturePaths)
        if (isPaintTextureName(path, modelPath)) return &path;
    return nullptr;
}

// Paint materials show the texture map, so it must exist before this is called for them; other
// materials look up their own named texture.
simTexture* tbGeometry::shownTexture(const tbMaterial& material) const {
    if (material.paintFlag) return m_textureMap ? m_textureMap->getTexture() : nullptr;
    return findModelTexture(material.textureName);
}

// Empty paths and "none" give null. The lookup tries the "textures" folder first, then the empty
// folder, then fetches the resource by file name alone.
simTexture* tbGeometry::findModelTexture(const std::string& path) {
    if (!g_resources || path.empty() || path == "none") return nullptr;
    if (!g_resources->findResource(nullptr, "textures", path, kTextureOptions, false, true, simRootKind_resources))
        g_resources->findResource(nullptr, "", path, kTextureOptions, false, true, simRootKind_resources);
    return dynamic_cast<simTexture*>(simResources::getResource(utils::getFileName(path), false));
}

// Reads the whole file up to kMaxGeoBytes and parses every vertex, then hands over to importData.
// A read failure shows the reader's refusal text; a parse failure only logs its reason.
bool tbGeometry::import(std::string path) {
    simLog("[tbGeometry::import: " + path + " - ");
    std::vector<uint8_t> bytes;
    geoFileData geo;
    std::string refusal;
    if (!tbReadWholeFile(path, bytes, kMaxGeoBytes, &refusal)) {
        tbErrorBox(kImportTitle, std::string(kUnreadable) + "\n\n" + refusal);
        return false;
    }
    std::string reason;
    if (!readGeoFile(bytes.data(), bytes.size(), geo, reason, geoVertexReading::everyVertex)) {
        simLog(path + ": " + reason + "\n");
        tbErrorBox(kImportTitle, kUnreadable);
        return false;
    }
    return importData(geo, path);
}

// Clears the model and records the path, then refuses a model with no paint slot before building
// anything. Materials come before the objects because importObject looks up each layer's material,
// and the vertices come before buildTriangles. A failure in importMaterials clears the model
// again.
bool tbGeometry::importData(const geoFileData& geo, const std::string& path) {
    clear();
    m_modelPath = path;
    // A model none of whose textures is the paint texture could be neither
    // painted nor saved in a form that opens again: refuse it here.
    bool hasPaintMaterial = false;
    for (const geoFileMaterial& m : geo.materials) hasPaintMaterial |= paintSlot(m.textures, path) != nullptr;
    if (!hasPaintMaterial) {
        tbErrorBox(kImportTitle, kNoPaintMaterial);
        return false;
    }

    simLog("header...");
    importBox(box, geo.box);
    progress(5);

    simLog("materials...(" + std::to_string(geo.materials.size()) + ")...\n");
    if (!importMaterials(geo)) {
        clear();
        return false;
    }
    progress(10);

    simLog("vertex buffer...(" + std::to_string(geo.vertices.size()) + ")...\n");
    vertices.reserve(geo.vertices.size());
    for (const simVertex& v : geo.vertices) {
        simVertex vertex = v;
        // UVs are normalised as they are read; the box, already set from the header, grows to
        // include every vertex.
        vertex.uv[0].x = tbTextureCoordinate::normalise(vertex.uv[0].x);
        vertex.uv[0].y = tbTextureCoordinate::normalise(vertex.uv[0].y);
        box.growByPoint(vertex.position);
        vertices.push_back(vertex);
    }
    progress(20);

    simLog("sub objects...(" + std::to_string(geo.roots.size()) + ")...\n");
    for (const geoFileNode& node : geo.roots) roots.push_back(importObject(*this, node));
    progress(40);

    buildTriangles();
    progress(95);
    if (g_resources) g_resources->setCollection("");
    updateTriangleScreenPositions();
    // Restarting the stopwatch begins the settle period during which tbRoutePaintEvent ignores
    // events.
    stopwatch.reset();
    stopwatch.start();
    simLog("-tbGeometry::import]\n");
    return true;
}

bool tbGeometry::importMaterials(const geoFileData& geo) {
    for (const geoFileMaterial& source : geo.materials) {
        auto material = std::make_unique<tbMaterial>(this, uint32_t(materials.size()));
        // Each slot names the texture in turn, so the last one's name stays.
        if (!source.textures.empty()) material->textureName = source.textures.back();
        if (const std::string* paint = paintSlot(source.textures, m_modelPath)) {
            if (!createTextureMap(*paint)) {
                tbErrorBox(kImportTitle, kNoSurface);
                if (g_application) g_application->setStatus(false, "the paint texture could not be made");
                return false;
            }
            // Set before shownTexture, so this material shows the new texture map.
            material->paintFlag = 1;
        }
        material->texture = shownTexture(*material);
        material->setFromGeo(source);
        materials.push_back(std::move(material));
    }
    return true;
}
