/*
 * Builds a model from a .geo file and draws it. The constructor reads the whole file under a size
 * cap and has readGeoFile check and decode it. build then turns the records into materials, a
 * welded vertex buffer with its index buffer, and the node tree, in that order, and sets a
 * successful application status only at the end. Materials and nodes are created with the geometry
 * as owner and kept in its lists, which the destructor empties. render makes the vertex buffer
 * current and hands drawing to the root nodes, pass by pass.
 */
#include "engine/graphics/simGeometry.h"

#include <cfloat>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/simApplication.h"
#include "engine/core/simApplicationLog.h"
#include "engine/core/simGlobals.h"
#include "engine/core/simResources.h"
#include "engine/core/utilsErrors.h"
#include "engine/core/utilsStrings.h"
#include "engine/graphics/simGraphics.h"
#include "engine/graphics/simHeirachyNode.h"
#include "engine/graphics/simIndexBuffer.h"
#include "engine/graphics/simMaterial.h"
#include "engine/graphics/simOptreeNode.h"
#include "engine/graphics/simRenderer.h"
#include "engine/graphics/simRendererState.h"
#include "engine/graphics/simVertexBuffer.h"
#include "engine/graphics/simVertexWeld.h"
#include "platform/sys/wholeFile.h"

namespace {


// True when there is no application or its status still reports success; build checks it after
// each material, since a material that fails reports it only through the status.
bool statusGood() { return !g_application || g_application->getStatusSuccess(); }

}  // namespace

// An empty record (min above max) is reset before update, so it becomes the engine's empty box
// rather than an inverted one.
simBoundingBox simGeometry::toBox(const geoFileBox& record) {
    simBoundingBox box;
    box.min = record.min;
    box.max = record.max;
    if (box.isEmpty()) box.reset();
    box.update();
    return box;
}

// On either failure the constructor returns with no materials, nodes or buffers, so render draws
// nothing.
simGeometry::simGeometry(simCollectionItem* collection, std::string path, std::string optionWords)
    : simResource(collection, path, optionWords) {
    // Only a regular file, never waited on: a model that is a pipe would
    // stop the editor in open(2) for good.
    std::vector<uint8_t> bytes;
    const sys::WholeFileRead reading = sys::readWholeFile(path, bytes, kMaxFileBytes);
    if (reading.outcome != sys::WholeFileRead::Outcome::read) {
        simLog("ERROR: simGeometry - " + path + sys::wholeFileFailure(reading, kMaxFileBytes) + "\n");
        utils::seriousError("simGeometry- file handle not opened (" + path + ")");
        return;
    }
    // The vertices stay in the file's bytes until they are decoded into the
    // vertex buffer, so that they are copied once.
    geoFileData data;
    geoFileVertexRun vertices;
    std::string reason;
    // build runs while `bytes` is still in scope; the vertex run points into those bytes and would
    // dangle once they go.
    if (!readGeoFile(bytes.data(), bytes.size(), data, reason, &vertices)) {
        const std::string name = utils::getFileName(path);
        simLog("ERROR: simGeometry - " + path + ": " + reason + "\n");
        if (g_application)
            g_application->setStatus(false, "Error loading geometry - " + name + " is damaged (" + reason + ")");
        return;
    }
    build(data, vertices);
}

// If a material fails, build stops before the vertices and nodes, and the triangle count keeps the
// file's value.
void simGeometry::build(const geoFileData& data, const geoFileVertexRun& vertices) {
    const std::string& options = getOptionWords();
    const bool managed = options.find("managedResourcePool") != std::string::npos;
    m_headerWordA = data.headerWordA;
    m_headerWordB = data.headerWordB;
    m_triangleCount = data.triangleCount;
    m_box = toBox(data.box);

    for (const geoFileMaterial& record : data.materials) {
        // Materials are made in file order and stop at the first failure, so getMaterial's indices
        // match the file's for those that loaded.
        auto* material = new simMaterial(this, record, options);
        if (!statusGood()) {
            // A material that failed never joined the list.
            delete material;
            return;
        }
    }

    // The count is rebuilt from the vertices actually loaded; with no vertices it stays 0 and no
    // vertex buffer is made.
    m_triangleCount = 0;
    if (vertices.count > 0) loadVertices(vertices, managed);

    const bool sort = options.find("sortNodeHeight") != std::string::npos;
    // The nodes are made with this geometry and no parent; m_roots, which sortByHeight and
    // indexNodes read, is the list they end up in.
    for (const geoFileNode& record : data.roots) new simHeirachyNode(record, this, nullptr, sort);
    if (sort) simHeirachyNode::sortByHeight(m_roots);
    // Indexing comes after sorting so that each node's index follows the final order.
    indexNodes();

    if (g_application) g_application->setStatus(true, "success");
}

// The file's list is copied out and welded, so the buffer holds only distinct vertices; the index
// buffer restores the list's order.
void simGeometry::loadVertices(const geoFileVertexRun& vertices, bool managed) {
    const int32_t count = vertices.count;
    std::vector<simVertex> list(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) vertices.copyTo(i, &list[size_t(i)]);

    const simWeldedVertices welded = simWeldVertices(list);
    const auto distinct = int32_t(welded.vertices.size());
    m_vertexBuffer = new simVertexBuffer(distinct, sizeof(simVertex), simVertex::kFormat, true, managed);
    // Offset 0 and size -1 lock the whole buffer.
    void* memory = m_vertexBuffer->lock(simVertexBuffer::lockPlain, 0, -1);
    if (!memory) {
        // The buffer has reported why; a model whose vertices could not be
        // written draws nothing rather than whatever the buffer held.
        delete m_vertexBuffer;
        m_vertexBuffer = nullptr;
        return;
    }
    std::memcpy(memory, welded.vertices.data(), welded.vertices.size() * sizeof(simVertex));
    m_vertexBuffer->unlock();
    // The indices share the vertices' pool, and so their device-loss handling.
    m_indexBuffer = std::make_unique<simIndexBuffer>(welded.indices, managed);

    // Growing the box by the vertices' extremes gives the box that growing
    // by every position would, without recomputing corners and sphere per
    // vertex; the distinct vertices hold every position the list does.
    float loX = FLT_MAX, loY = FLT_MAX, loZ = FLT_MAX, hiX = -FLT_MAX, hiY = -FLT_MAX, hiZ = -FLT_MAX;
    for (const simVertex& v : welded.vertices) {
        loX = std::min(loX, v.position.x);
        loY = std::min(loY, v.position.y);
        loZ = std::min(loZ, v.position.z);
        hiX = std::max(hiX, v.position.x);
        hiY = std::max(hiY, v.position.y);
        hiZ = std::max(hiZ, v.position.z);
    }
    // Only two points are needed, the corner of minima and the corner of maxima: vertices (1,5,-2)
    // and (3,0,4) give (1,0,-2) and (3,5,4).
    m_box.growByPoint(d3dx::Vector3(loX, loY, loZ));
    m_box.growByPoint(d3dx::Vector3(hiX, hiY, hiZ));
    // Integer division: 9 vertices give 3 triangles, and 10 would also give 3, with the extra
    // vertex not counted.
    m_triangleCount += static_cast<uint32_t>(count / 3);
}

// Rebuilds the flat list from scratch, so it can be called again after the tree changes.
void simGeometry::indexNodes() {
    m_allNodes.clear();
    for (simHeirachyNode* root : m_roots) indexNode(root);
}

// Pre-order: a node gets its index before its children. The recursion depth is bounded by the
// codec, which rejects nodes nested too deep.
void simGeometry::indexNode(simHeirachyNode* node) {
    node->index = static_cast<uint32_t>(m_allNodes.size());
    m_allNodes.push_back(node);
    for (simHeirachyNode* child : node->children) indexNode(child);
}

// Each loop ends only because deleting a material or node removes it from its list; the index
// buffer is freed after this body, as a member.
simGeometry::~simGeometry() {
    while (!m_materials.empty()) delete m_materials.back();
    while (!m_roots.empty()) delete m_roots.front();
    delete m_vertexBuffer;
    m_vertexBuffer = nullptr;
    m_allNodes.clear();
    m_allBatches.clear();
}

// Called as a material is destroyed; it erases every occurrence of the pointer.
void simGeometry::removeMaterial(simMaterial* material) {
    std::erase(m_materials, material);
}

simMaterial* simGeometry::getMaterial(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_materials.size()) return nullptr;
    return m_materials[static_cast<size_t>(index)];
}

// The vertex buffer is made current once for the whole tree; each pass visits every root before
// the next pass starts.
void simGeometry::render(const d3dx::Matrix* world, const simColour* colour, simShaderEffect* effect,
                         simTexture* texture) {
    if (!m_vertexBuffer) return;
    simRenderer* renderer = g_graphics ? g_graphics->getRenderer() : nullptr;
    if (!renderer || !renderer->getState()) return;
    renderer->getState()->setState(simRenderState_vertexBuffer, m_vertexBuffer);
    // Opaque layers of every root before the see-through layers of any.
    simHeirachyNode::renderInDrawOrder([&](simTextureLayer::Pass pass) {
        for (simHeirachyNode* root : m_roots) root->renderLayers(world, colour, effect, texture, pass);
    });
}

// The geometry is returned even when loading failed; the registry decides from the status whether
// to keep it.
simResource* simGeometry::load(simCollectionItem* collection, const std::string& path,
                               const std::string& optionWords) {
    return new simGeometry(collection, path, optionWords);
}

void simGeometry::registerLoader() {
    if (g_resources) g_resources->registerLoader("geo", &simGeometry::load);
}
