// Loading .geo models through the resource registry on the recording
// device: what the records become, the option words, partial loads on a
// missing texture, and malformed files refused with the file named.
#include "engine/graphics/simGeometry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/core/simConsole.h"
#include "engine/core/simGlobals.h"
#include "engine/graphics/simHeirachyNode.h"
#include "engine/graphics/simIndexBuffer.h"
#include "engine/graphics/simMaterial.h"
#include "engine/graphics/simOptreeNode.h"
#include "engine/graphics/simShaderEffectBinding.h"
#include "engine/graphics/simTexture.h"
#include "engine/graphics/simTextureLayer.h"
#include "engine/graphics/simVertexBuffer.h"
#include "tests/support/geoSamples.h"
#include "tests/support/modelResources.h"
#include "tests/support/recordingGraphics.h"

namespace {

using testsupport::ModelResources;

// Compares the two vertices with memcmp over the whole struct, so every byte counts, including any
// padding and the exact float bit patterns: 0.0 and -0.0 compare as different here.
bool sameBytes(const simVertex& a, const simVertex& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A node with no layers whose box runs from the origin up to `top`; the sort test uses that top as
// the height that orders siblings, so namedNode("r1", 1) comes before namedNode("r3", 3).
geoFileNode namedNode(const std::string& name, float top) {
    geoFileNode node;
    node.name = name;
    node.box = {{0, 0, 0}, {1, top, 1}};
    return node;
}

class GeometryLoadTest : public ::testing::Test {
protected:
    GeometryLoadTest() { res.writeTexture("textures/skin.bmp"); }

    // Every call writes to the same models/model.geo path and then asks the registry for it by
    // file name. The option words go to the registry unchanged, and a failed find returns null
    // without looking the model up.
    simGeometry* load(const geoFileData& geo, const std::string& options = "") {
        res.writeGeo("models/model.geo", geo);
        if (!res.find("models", "model.geo", options)) return nullptr;
        return ModelResources::geometry("model.geo");
    }
    // A model made directly, as the registry would, kept whatever the status.
    std::unique_ptr<simGeometry> construct(const geoFileData& geo) {
        // Builds the model with empty options and no registry, so a failed or partial load can
        // still be inspected; the registry drops such a model. The caller owns it through the
        // unique_ptr.
        const std::string path = res.writeGeo("models/direct.geo", geo);
        return std::unique_ptr<simGeometry>(new simGeometry(nullptr, path, ""));
    }
    // A logged "ERROR: simGeometry - <path>: <reason>" line holding `text`.
    static bool loggedError(const std::string& text) {
        // Scans the whole console history, so a line logged by an earlier load also matches;
        // callers pass a text unique to the load they check.
        for (const std::string& line : g_console->getHistory())
            if (line.starts_with("ERROR: simGeometry - ") && line.find(text) != std::string::npos) return true;
        return false;
    }
    // What the model's device buffers hold: its distinct vertices, and its
    // indices widened.
    std::vector<simVertex> storedVertices(const simGeometry& model) {
        // Copies vertexCount whole simVertex records out of a read-only lock, so this only reads
        // correctly while the buffer holds packed simVertex values.
        const gfx::VertexBufferHandle buffer = model.getVertexBuffer()->getBuffer();
        std::vector<simVertex> out(size_t(model.getVertexBuffer()->getVertexCount()));
        void* p = nullptr;
        EXPECT_EQ(gfx.device().Lock(buffer, 0, 0, &p, gfx::D3DLOCK_READONLY), gfx::D3D_OK);
        // If the lock gives no pointer, an empty list is returned so that later size assertions
        // fail instead of reading through null.
        if (!p) return {};
        std::memcpy(out.data(), p, out.size() * sizeof(simVertex));
        gfx.device().Unlock(buffer);
        return out;
    }
    std::vector<uint32_t> storedIndices(const simGeometry& model) {
        const simIndexBuffer& indices = *model.getIndexBuffer();
        std::vector<uint32_t> out(indices.getIndexCount());
        void* p = nullptr;
        EXPECT_EQ(gfx.device().Lock(indices.getBuffer(), 0, 0, &p, gfx::D3DLOCK_READONLY), gfx::D3D_OK);
        if (!p) return {};
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = indices.isWide() ? static_cast<const uint32_t*>(p)[i] : static_cast<const uint16_t*>(p)[i];
        gfx.device().Unlock(indices.getBuffer());
        return out;
    }
    // Expects that index i of the model names a vertex equal, byte for byte,
    // to vertex i of `list`: drawn by index, the model draws the list.
    void expectIndicesDrawTheList(const simGeometry& model, const std::vector<simVertex>& list) {
        // For the sample, the six indices 0,1,2,0,2,3 name four stored corners, and each named
        // corner must match list vertex 0 to 5 in turn.
        const std::vector<simVertex> vertices = storedVertices(model);
        const std::vector<uint32_t> indices = storedIndices(model);
        ASSERT_EQ(indices.size(), list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            // The bound is checked before indexing so that a stray index fails the test instead of
            // reading past the vertices.
            ASSERT_LT(indices[i], vertices.size()) << i;
            EXPECT_TRUE(sameBytes(vertices[indices[i]], list[i])) << "list vertex " << i;
        }
    }
    // The load writes its success or failure and its reason into the global application status;
    // these two read that status back.
    bool statusGood() const { return g_application->getStatusSuccess(); }
    std::string statusReason() const { return g_application->getStatusReason(); }

    testsupport::RecordingGraphics gfx;
    ModelResources res{gfx.engine};
};

TEST_F(GeometryLoadTest, RecordsBecomeMaterialsVerticesAndTree) {
    const geoFileData geo = test::sampleGeo();
    simGeometry* model = load(geo);
    ASSERT_NE(model, nullptr) << statusReason();
    EXPECT_TRUE(statusGood());
    EXPECT_EQ(model->getTypeName(), "simGeometry");
    EXPECT_EQ(model->getHeaderWordA(), 0xAu);
    EXPECT_EQ(model->getHeaderWordB(), 0xBu);
    // The count comes out of the loaded model, not from counting batches.
    EXPECT_EQ(model->getTriangleCount(), 2u);

    ASSERT_EQ(model->getMaterials().size(), 2u);
    const simMaterial* skin = model->getMaterial(0);
    EXPECT_EQ(skin->name, "skin");
    ASSERT_EQ(skin->textures.size(), 1u);
    ASSERT_NE(skin->textures[0], nullptr);
    EXPECT_EQ(skin->textures[0]->getName(), "skin.bmp");
    EXPECT_EQ(skin->diffuse.red, 255);
    EXPECT_EQ(skin->diffuse.green, 127);  // 0.5 x 255 truncated
    EXPECT_EQ(skin->diffuse.blue, 63);
    EXPECT_EQ(skin->diffuse.alpha, 255);
    EXPECT_EQ(skin->specular.red, 25);
    EXPECT_FLOAT_EQ(skin->d3dMaterial.Power, 10.0f);  // eccentricity 0.5
    EXPECT_FLOAT_EQ(skin->d3dMaterial.Diffuse.g, 127 / 255.0f);
    // An index past the end, or a negative one, gives null rather than failing.
    EXPECT_EQ(model->getMaterial(2), nullptr);
    EXPECT_EQ(model->getMaterial(-1), nullptr);

    // The texture is held by the model, so it lives as long as the model.
    const auto& holders = skin->textures[0]->getHolders();
    // The model is among the texture's holders.
    EXPECT_NE(std::find(holders.begin(), holders.end(), model), holders.end());

    // The six vertices of the list are the quad's four corners, the two on
    // its diagonal shared by both triangles; the indices keep the list.
    ASSERT_NE(model->getVertexBuffer(), nullptr);
    // Six list vertices become four stored corners, because list vertices 3 and 4 repeat 0 and 2
    // byte for byte.
    EXPECT_EQ(model->getVertexBuffer()->getVertexCount(), 4);
    EXPECT_EQ(model->getVertexBuffer()->getFormat(), 0x352u);
    ASSERT_NE(model->getIndexBuffer(), nullptr);
    // The index list keeps the file's order, so drawing it as a triangle list gives back the same
    // two triangles.
    EXPECT_EQ(storedIndices(*model), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    expectIndicesDrawTheList(*model, geo.vertices);
    EXPECT_EQ(model->getBoundingBox().max, d3dx::Vector3(1, 1, 0));

    ASSERT_EQ(model->getRootNodes().size(), 1u);
    const simHeirachyNode* body = model->getRootNodes().front();
    EXPECT_EQ(body->name, "body");
    EXPECT_EQ(body->kind, 0u);
    EXPECT_EQ(body->parent, nullptr);
    ASSERT_EQ(body->layers.size(), 1u);
    const simTextureLayer* layer = body->layers[0];
    EXPECT_EQ(layer->material, skin);
    // The layer's kept bytes are carried over unchanged from the file record.
    EXPECT_EQ(layer->keptBytes, geo.roots[0].layers[0].keptBytes);
    ASSERT_EQ(layer->batches.size(), 1u);
    EXPECT_EQ(layer->batches[0]->firstVertex, 0);
    EXPECT_EQ(layer->batches[0]->endVertex, 6);
    // The sample's collision child has no layer of its own, so the whole model's batch list is the
    // body's single batch.
    EXPECT_EQ(model->getAllBatches(), layer->batches);
    ASSERT_EQ(body->children.size(), 1u);
    const simHeirachyNode* wing = body->children.front();
    EXPECT_EQ(wing->name, "wing__col");
    EXPECT_EQ(wing->kind, 3u);
    EXPECT_EQ(wing->parent, body);
    ASSERT_EQ(model->getAllNodes().size(), 2u);
    EXPECT_EQ(model->getAllNodes()[0], body);
    EXPECT_EQ(model->getAllNodes()[1], wing);
    // A node's index is its position in getAllNodes: body is 0 and wing is 1.
    EXPECT_EQ(wing->index, 1u);
}

// A square of two by two quads, each two triangles, as a modeller exports
// it: every triangle with its three corners in full. The upper row is
// painted another colour, so along the middle line the rows' corners differ
// in their colour alone and stay apart. Each row is a batch of its own.
TEST_F(GeometryLoadTest, SharedCornersAreStoredOnceAndDrawTheSameTriangles) {
    geoFileData geo = test::sampleGeo();
    geo.box = {{0, 0, 0}, {2, 2, 0}};
    geo.vertices.clear();
    for (int row = 0; row < 2; ++row) {
        // Only the colour differs between the rows. The corners on the line y = 1 appear in both
        // rows but stay two distinct vertices.
        const uint32_t colour = row == 0 ? 0xFF808080u : 0xFF20A040u;
        auto at = [&](int x, int y) {
            // The texture coordinates follow the position, so within one row a repeated corner is
            // the same vertex byte for byte and can be shared.
            return simVertex({float(x), float(y), 0.0f}, colour, 0.5f * float(x), 0.5f * float(y), 0, 0, 0, 0);
        };
        const int y = row;
        for (int x = 0; x < 2; ++x)
            geo.vertices.insert(geo.vertices.end(),
                                {at(x, y), at(x, y + 1), at(x + 1, y + 1), at(x, y), at(x + 1, y + 1), at(x + 1, y)});
    }
    // 2 rows × 2 quads × 2 triangles = 8.
    geo.triangleCount = 8;
    geoFileLayer& layer = geo.roots[0].layers[0];
    layer.box = geo.roots[0].box = geo.box;
    // Each batch covers one row: 12 list vertices, or four triangles.
    layer.batches = {{geo.box, 0, 12}, {geo.box, 12, 24}};
    simGeometry* model = load(geo);
    ASSERT_NE(model, nullptr) << statusReason();
    EXPECT_EQ(model->getTriangleCount(), 8u);

    // Each row's six corners once: twelve of the 24 listed vertices.
    ASSERT_NE(model->getVertexBuffer(), nullptr);
    // A row has a 3 × 2 grid of corners, six in all, and the two rows share none, so 12 vertices
    // are stored.
    EXPECT_EQ(model->getVertexBuffer()->getVertexCount(), 12);
    ASSERT_NE(model->getIndexBuffer(), nullptr);
    // One index per list vertex: 24.
    EXPECT_EQ(model->getIndexBuffer()->getIndexCount(), 24u);
    expectIndicesDrawTheList(*model, geo.vertices);

    // Drawn, each batch names the indices of its own run of the list: the
    // triangles reach the device as the file lists them.
    const std::vector<simVertex> vertices = storedVertices(*model);
    const std::vector<uint32_t> indices = storedIndices(*model);
    // The draw happens between beginScene and endScene, and the recorder is cleared first so that
    // only this render's calls are read.
    gfx.renderer().beginScene(false, false, false);
    gfx.recorder->clear();
    model->render(nullptr, nullptr, nullptr, nullptr);
    gfx.renderer().endScene(false, nullptr);
    std::vector<simVertex> drawn;
    size_t draws = 0;
    for (const auto& call : gfx.recorder->calls()) {
        if (call.name != "DrawIndexedPrimitive") continue;
        ++draws;
        EXPECT_EQ(call.args[0], uint64_t(gfx::D3DPT_TRIANGLELIST));
        EXPECT_EQ(call.args[3], vertices.size()) << "the vertices the indices may name";
        // args[4] is the first index and args[5] is the number of triangles, so each draw reads
        // three indices per triangle; the upper row's batch starts at 12 and reads 12 indices.
        const uint64_t first = call.args[4], count = 3 * call.args[5];
        ASSERT_LE(first + count, indices.size());
        for (uint64_t i = first; i < first + count; ++i) drawn.push_back(vertices[indices[i]]);
    }
    EXPECT_EQ(draws, 2u);
    EXPECT_EQ(gfx.recorder->count("DrawPrimitive"), 0u);
    // Following each draw's indices back through the stored vertices must give the file's 24
    // vertices in their listed order.
    ASSERT_EQ(drawn.size(), geo.vertices.size());
    for (size_t i = 0; i < drawn.size(); ++i) EXPECT_TRUE(sameBytes(drawn[i], geo.vertices[i])) << "drawn vertex " << i;
    EXPECT_TRUE(gfx.engine.errors.texts().empty());
}

// A suffix overrides the kind in the file: "__col" gives 3, "__shad" gives 4 and "__helper" gives
// 5. "__helper" wins over "__col" in either order, and "__shad" wins over "__col". The match is
// case-sensitive, so "X__COL" keeps the file's 0, and a name with no suffix keeps the file's kind,
// such as 7.
TEST_F(GeometryLoadTest, NodeKindsFollowTheName) {
    struct Case {
        const char* name;
        uint32_t fileKind;
        uint32_t kind;
    };
    const Case cases[] = {{"wing", 0, 0},          {"wing", 7, 7},          {"wing__col", 0, 3},
                          {"x__shad", 0, 4},       {"x__helper", 1, 5},     {"x__col__helper", 0, 5},
                          {"x__helper__col", 0, 5}, {"x__shad__col", 0, 4}, {"X__COL", 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(simHeirachyNode::kindByName(c.name, c.fileKind), c.kind) << c.name;
    }
}

// With the option, siblings are ordered by box top, and equal tops keep their file order (c1 stays
// before c1b). Roots and children are both sorted.
TEST_F(GeometryLoadTest, SortNodeHeightOrdersSiblingsAndTheIndex) {
    geoFileData geo;
    geoFileNode parent = namedNode("parent", 9);
    parent.children = {namedNode("c3", 3), namedNode("c1", 1), namedNode("c2", 2), namedNode("c1b", 1)};
    geo.roots = {namedNode("r3", 3), namedNode("r1", 1), parent, namedNode("r2", 2)};

    auto names = [](const auto& nodes) {
        std::vector<std::string> out;
        for (const simHeirachyNode* node : nodes) out.push_back(node->name);
        return out;
    };
    simGeometry* sorted = load(geo, "managedResourcePool | sortNodeHeight");
    ASSERT_NE(sorted, nullptr);
    EXPECT_EQ(names(sorted->getRootNodes()), (std::vector<std::string>{"r1", "r2", "r3", "parent"}));
    EXPECT_EQ(names(sorted->getAllNodes()),
              (std::vector<std::string>{"r1", "r2", "r3", "parent", "c1", "c1b", "c2", "c3"}));
    // The index is rewritten to follow the sorted order, so it still equals the position in
    // getAllNodes.
    for (size_t i = 0; i < sorted->getAllNodes().size(); ++i) EXPECT_EQ(sorted->getAllNodes()[i]->index, i);

    // Without the option the file order stays. Both lists are pre-order walks, with each parent's
    // children right after it.
    auto unsorted = construct(geo);
    EXPECT_EQ(names(unsorted->getAllNodes()),
              (std::vector<std::string>{"r3", "r1", "parent", "c3", "c1", "c2", "c1b", "r2"}));
}

TEST_F(GeometryLoadTest, NoVerticesMakesNoBufferAndNoTriangles) {
    geoFileData geo = test::sampleGeo();
    geo.vertices.clear();
    geo.roots[0].layers[0].batches.clear();
    // The 12 written here does not survive the load: with no vertices, the model counts no
    // triangles.
    geo.triangleCount = 12;
    simGeometry* model = load(geo);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->getVertexBuffer(), nullptr);
    EXPECT_EQ(model->getTriangleCount(), 0u);
    // The node tree is still built when there are no vertices.
    EXPECT_EQ(model->getRootNodes().size(), 1u);
}

TEST_F(GeometryLoadTest, EmptyBatchesAreDroppedAndPartialTrianglesKept) {
    geoFileData geo = test::sampleGeo();
    geo.vertices.resize(36, geo.vertices[0]);
    // 30..30 is empty and is dropped. 30..36 holds two triangles. 0..2 is shorter than a triangle
    // but is still kept.
    geo.roots[0].layers[0].batches = {{geo.box, 30, 30}, {geo.box, 30, 36}, {geo.box, 0, 2}};
    simGeometry* model = load(geo);
    ASSERT_NE(model, nullptr);
    const auto& batches = model->getAllBatches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0]->firstVertex, 30);
    EXPECT_EQ(batches[0]->triangleCount(), 2);
    EXPECT_EQ(batches[1]->triangleCount(), 0);
}

TEST_F(GeometryLoadTest, EmptySlotsAndMissingSlotsGetTheirTextures) {
    geoFileData geo = test::sampleGeo();
    // "none" names an empty slot, and the second material has no slots at all.
    geo.materials[0].textures = {"none"};
    geo.materials[1].textures = {};
    // Without "white.bmp" loaded a material without slots has one null slot.
    simGeometry* first = load(geo);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getMaterial(0)->textures, std::vector<simTexture*>{nullptr});
    EXPECT_EQ(first->getMaterial(1)->textures, std::vector<simTexture*>{nullptr});

    // The model is built directly so that the slot lookup runs again now that white.bmp is
    // registered.
    res.writeTexture("textures/white.bmp", 0xFFFFFFFF);
    ASSERT_TRUE(res.find("textures", "white.bmp"));
    auto second = construct(geo);
    // An empty "none" slot stays null even when white.bmp exists; only a material without slots
    // gets white.bmp.
    EXPECT_EQ(second->getMaterial(0)->textures, std::vector<simTexture*>{nullptr});
    ASSERT_EQ(second->getMaterial(1)->textures.size(), 1u);
    ASSERT_NE(second->getMaterial(1)->textures[0], nullptr);
    EXPECT_EQ(second->getMaterial(1)->textures[0]->getName(), "white.bmp");
}

TEST_F(GeometryLoadTest, TexturesAreFoundOutsideTheTexturesFolderToo) {
    geoFileData geo = test::sampleGeo();
    geo.materials[0].textures = {"paint.bmp"};
    // The texture sits several folders below objects, not in textures, and is still found by its
    // file name.
    res.writeTexture("objects/aircraft/a/b/c/paint.bmp");
    simGeometry* model = load(geo);
    ASSERT_NE(model, nullptr) << statusReason();
    ASSERT_NE(model->getMaterial(0)->textures[0], nullptr);
    EXPECT_EQ(model->getMaterial(0)->textures[0]->getName(), "paint.bmp");
}

TEST_F(GeometryLoadTest, AMissingTextureStopsTheLoadAfterTheMaterialsBeforeIt) {
    geoFileData geo = test::sampleGeo();
    // A material whose texture cannot be found is inserted between the two sample materials.
    geo.materials.insert(geo.materials.begin() + 1, geo.materials[0]);
    geo.materials[1].name = "lost";
    geo.materials[1].textures = {"nowhere.bmp"};

    EXPECT_FALSE(load(geo));
    EXPECT_FALSE(statusGood());
    EXPECT_EQ(statusReason(),
              "Error loading geometry - a texture resource was not located\nYou may need to reinstall TolvaneSim");
    // A failed model is not kept in the registry.
    EXPECT_EQ(ModelResources::geometry("model.geo"), nullptr);  // the registry let it go

    auto partial = construct(geo);
    // The load stops at the second material. Only skin, which comes before it, is kept, and the
    // vertices and nodes after it are never read.
    ASSERT_EQ(partial->getMaterials().size(), 1u);
    EXPECT_EQ(partial->getMaterial(0)->name, "skin");
    EXPECT_EQ(partial->getVertexBuffer(), nullptr);
    EXPECT_TRUE(partial->getRootNodes().empty());
    EXPECT_EQ(partial->getTriangleCount(), 2u);  // the stored count stays
}

TEST_F(GeometryLoadTest, AnUnopenedFileIsASeriousErrorAndAnEmptyModel) {
    const std::string path = res.root() + "/models/absent.geo";
    simGeometry model(nullptr, path, "");
    // A missing file gives exactly one error, naming the full path.
    EXPECT_EQ(gfx.engine.errors.texts(), std::vector<std::string>{"simGeometry- file handle not opened (" + path + ")"});
    EXPECT_EQ(model.getVertexBuffer(), nullptr);
    EXPECT_TRUE(model.getRootNodes().empty());
    // Rendering the empty model must still return, with nothing to draw.
    model.render(nullptr, nullptr, nullptr, nullptr);
}

// Byte offset of the vertex count, and of the first batch's first vertex,
// in the sample file (fixed-size records before them).
size_t vertexCountOffset(const geoFileData& geo) {
    // The material count sits at offset 41, which the huge-count case below overwrites. Each
    // material then adds fixed-size parts plus 512 bytes per texture slot, so the result depends
    // on the sample's materials.
    size_t offset = 41 + 4;
    for (const auto& m : geo.materials) offset += 128 + 4 + 512 * m.textures.size() + 48 + 24;
    return offset;
}
size_t firstBatchOffset(const geoFileData& geo) {
    // Adds the vertex count, 52 bytes per vertex, and the first root's fields before its first
    // batch. The first int32 found there is that batch's first vertex and the next is its end
    // vertex, as the cases below use it.
    return vertexCountOffset(geo) + 4 + 52 * geo.vertices.size() + 4 + 128 + 4 + 24 + 64 + 4 + 24 + 4 + 10 + 4 + 24;
}

// Builds a chain of `depth` nodes all named "deep", each the only child of the one above it, and
// returns the written file.
std::vector<uint8_t> nested(int depth) {
    geoFileData geo;
    geoFileNode node = namedNode("deep", 1);
    for (int i = 1; i < depth; ++i) {
        geoFileNode parent = namedNode("deep", 1);
        parent.children = {std::move(node)};
        node = std::move(parent);
    }
    geo.roots = {std::move(node)};
    return writeGeoFile(geo);
}

TEST_F(GeometryLoadTest, MalformedFilesAreRefusedWithTheirNameAndLeaveAnEmptyModel) {
    const geoFileData sample = test::sampleGeo();
    const std::vector<uint8_t> good = writeGeoFile(sample);
    // Copies the good file and overwrites four bytes at `offset` with `value` in host byte order.
    auto withI32 = [&](size_t offset, int32_t value) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;  // part of the status text
    };
    // Cutting 60 bytes past the vertex count leaves room for only part of the six 52-byte
    // vertices, 312 bytes in all, so the refusal names the vertex count.
    const Case cases[] = {
        {"empty", {}, "truncated header"},
        {"truncated in the vertices", std::vector<uint8_t>(good.begin(), good.begin() + vertexCountOffset(sample) + 60),
         "vertex count"},
        {"truncated at the end", std::vector<uint8_t>(good.begin(), good.end() - 3), "exceeds the file"},
        {"huge material count", withI32(41, 0x7FFFFFFF), "material count"},
        {"huge vertex count", withI32(vertexCountOffset(sample), 0x7FFFFFF0), "vertex count"},
        {"batch past the vertices", withI32(firstBatchOffset(sample) + 4, 40), "batch 0..40 outside 6 vertices"},
        {"batch backwards", withI32(firstBatchOffset(sample), 7), "batch 7..6"},
        {"negative first vertex", withI32(firstBatchOffset(sample), -3), "batch -3..6"},
        {"nested too deep", nested(kGeoFileMaxDepth + 1), "nested deeper"},
    };
    // Each case gets a name of its own, because the console history keeps the lines of earlier
    // cases.
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A name of its own each, so that the log line found is this case's.
        const std::string name = "broken" + std::to_string(number++) + ".geo";
        const std::string path = res.write("models/" + name, c.bytes);
        // A damaged file is refused through the registry, and the status reason names both the
        // file and the cause.
        EXPECT_FALSE(res.find("models", name));
        EXPECT_FALSE(statusGood());
        EXPECT_NE(statusReason().find("Error loading geometry - " + name + " is damaged ("), std::string::npos)
            << statusReason();
        EXPECT_NE(statusReason().find(c.reason), std::string::npos) << statusReason();
        EXPECT_TRUE(loggedError("/" + name + ": "));
        EXPECT_EQ(ModelResources::geometry(name), nullptr);

        // Unlike the missing texture above, a damaged file leaves no partial content: even
        // materials read before the fault are gone.
        simGeometry direct(nullptr, path, "");
        EXPECT_TRUE(direct.getMaterials().empty());
        EXPECT_EQ(direct.getVertexBuffer(), nullptr);
        EXPECT_TRUE(direct.getRootNodes().empty());
        EXPECT_TRUE(direct.getAllBatches().empty());
    }
    // The deepest nesting allowed still loads.
    res.write("models/deepest.geo", nested(kGeoFileMaxDepth));
    EXPECT_TRUE(res.find("models", "deepest.geo"));
    ASSERT_NE(ModelResources::geometry("deepest.geo"), nullptr);
    // One node per level, so the deepest chain allowed gives kGeoFileMaxDepth nodes.
    EXPECT_EQ(ModelResources::geometry("deepest.geo")->getAllNodes().size(), size_t(kGeoFileMaxDepth));
}

TEST_F(GeometryLoadTest, ManagedModelsKeepNoMemoryCopy) {
    simGeometry* managed = load(test::sampleGeo(), "managedResourcePool");
    ASSERT_NE(managed, nullptr);
    // The managedResourcePool option gives pool 1; the direct build below, with no options, gives
    // pool 0.
    EXPECT_EQ(managed->getVertexBuffer()->getPool(), 1u);
    auto plain = construct(test::sampleGeo());
    EXPECT_EQ(plain->getVertexBuffer()->getPool(), 0u);
}

TEST_F(GeometryLoadTest, MaterialValuesFromTheFile) {
    // Eccentricity 0 gives power 0, and 0.5 gives 10.
    EXPECT_EQ(simMaterial::specularPower(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(simMaterial::specularPower(0.5f), 10.0f);

    geoFileData geo = test::sampleGeo();
    // Colour channels are clamped: 2 becomes 255, -1 becomes 0 and 1e30 becomes 255.
    geo.materials[1].diffuse = {2.0f, -1.0f, 1e30f};
    geo.materials[1].reflectivity = 0.001f;
    geo.materials[1].eccentricity = 0.0f;
    simGeometry* model = load(geo);
    ASSERT_NE(model, nullptr);
    const simMaterial* glass = model->getMaterial(1);
    EXPECT_EQ(glass->diffuse.red, 255);
    EXPECT_EQ(glass->diffuse.green, 0);
    EXPECT_EQ(glass->diffuse.blue, 255);
    // 0.001 × 255 = 0.255 truncates to 0; the skin's 0.25 gives 63.
    EXPECT_EQ(glass->reflectivityAlpha(), 0);
    EXPECT_EQ(glass->d3dMaterial.Power, 0.0f);
    EXPECT_EQ(model->getMaterial(0)->reflectivityAlpha(), 63);  // 0.25 x 255

    // What effects read of the current material.
    simShaderMaterialValues values;
    // shaderValues copies a material's values for effects and returns false for any other state
    // object, such as the vertex buffer.
    ASSERT_TRUE(simMaterial::shaderValues(glass, &values));
    EXPECT_EQ(values.diffuse, glass->diffuse);
    EXPECT_EQ(values.transparency, glass->transparency);
    EXPECT_FALSE(simMaterial::shaderValues(model->getVertexBuffer(), &values));

    // A material made without a file keeps these defaults and no texture slots.
    simMaterial standard(nullptr);
    EXPECT_EQ(standard.name, "newMaterial");
    EXPECT_EQ(standard.diffuse.red, 1);
    EXPECT_EQ(standard.diffuse.alpha, 1);
    EXPECT_EQ(standard.ambient.alpha, 1);
    EXPECT_EQ(standard.ambient.red, 0);
    EXPECT_TRUE(standard.textures.empty());
}

TEST(GeometryGeneratedFiles, TheProgramsModelsAndTheSampleAircraftParse) {
    const std::string root = std::string(TOLVANE_SOURCE_DIR) + "/resources/";
    for (const char* file : {"tolvaneBuilder/geometry/unitCube.geo", "tolvaneBuilder/geometry/unitSphere.geo",
                             "tolvaneBuilder/geometry/unitCylinder.geo", "tolvaneBuilder/geometry/shinyCube.geo",
                             "tolvaneBuilder/geometry/shinyCylinder.geo", "tolvaneBuilder/geometry/shinyPyramid.geo",
                             "tolvaneBuilder/geometry/shinySphere.geo", "tolvaneBuilder/geometry/arrow.geo",
                             "tolvaneBuilder/geometry/fixedWing.geo", "tolvaneBuilder/geometry/helicopter.geo",
                             "objects/aircraft/fixedWing/trainers/sparrow/sparrow.geo"}) {
        SCOPED_TRACE(file);
        FILE* in = std::fopen((root + file).c_str(), "rb");
        ASSERT_NE(in, nullptr);
        // Reads at most 1 << 22 bytes, so a longer file would be parsed only in part.
        std::vector<uint8_t> bytes(1 << 22);
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
        std::fclose(in);
        geoFileData geo;
        std::string error;
        ASSERT_TRUE(readGeoFile(bytes.data(), bytes.size(), geo, error)) << error;
        EXPECT_GT(geo.vertices.size(), 0u);
        // Each generated model lists whole triangles: three list vertices apiece.
        EXPECT_EQ(geo.vertices.size() % 3, 0u);
        ASSERT_FALSE(geo.roots.empty());
    }
}

}  // namespace

namespace {

TEST(GeometryVertexRun, DecodesAsTheParsedRecords) {
    const std::vector<uint8_t> bytes = writeGeoFile(test::sampleGeo());
    geoFileData records, rest;
    geoFileVertexRun run;
    std::string error;
    ASSERT_TRUE(readGeoFile(bytes.data(), bytes.size(), records, error)) << error;
    // With a run given, the parser leaves the vertices out of the records and hands them over as a
    // run over the file's bytes, while the rest of the records still parse.
    ASSERT_TRUE(readGeoFile(bytes.data(), bytes.size(), rest, error, &run)) << error;
    EXPECT_TRUE(rest.vertices.empty());
    EXPECT_EQ(rest.roots.size(), records.roots.size());
    ASSERT_EQ(run.count, 6);
    for (int32_t i = 0; i < run.count; ++i) {
        simVertex v;
        // copyTo decodes vertex i byte for byte as the record parser would, and coordinate(i, 1)
        // gives its y.
        run.copyTo(i, &v);
        EXPECT_EQ(std::memcmp(&v, &records.vertices[size_t(i)], sizeof v), 0) << i;
        EXPECT_EQ(run.coordinate(i, 1), records.vertices[size_t(i)].position.y);
    }
    // A refused file leaves no run.
    ASSERT_FALSE(readGeoFile(bytes.data(), bytes.size() - 1, rest, error, &run));
    EXPECT_EQ(run.count, 0);
    EXPECT_EQ(run.bytes, nullptr);
}

}  // namespace

namespace {

// The sample aircraft as the program finds it: its textures beside it, far
// below the resource root.
TEST_F(GeometryLoadTest, TheSampleAircraftLoadsWithItsTexturesAndNodeKinds) {
    const std::string folder = "objects/aircraft/fixedWing/trainers/sparrow";
    // Copies the aircraft's files into the test's resource root under the same relative folder, so
    // the textures sit beside the model.
    for (const char* file : {"sparrow.geo", "sparrow.png", "canopyGlass.png", "sparrow.tvm"}) {
        std::ifstream in(std::string(TOLVANE_SOURCE_DIR) + "/resources/" + folder + "/" + file, std::ios::binary);
        res.write(folder + "/" + file, std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
    }
    // The search starts at objects/aircraft, several levels above the model.
    ASSERT_TRUE(res.find("objects/aircraft", "sparrow.geo")) << statusReason();
    simGeometry* model = ModelResources::geometry("sparrow.geo");
    ASSERT_NE(model, nullptr);

    ASSERT_EQ(model->getMaterials().size(), 4u);
    const auto& paint = model->getMaterial(0)->textures;
    ASSERT_EQ(paint.size(), 1u);
    ASSERT_NE(paint[0], nullptr);
    EXPECT_EQ(paint[0]->getName(), "sparrow.png");
    const auto& glass = model->getMaterial(1)->textures;
    ASSERT_EQ(glass.size(), 2u);
    ASSERT_NE(glass[0], nullptr);
    EXPECT_EQ(glass[0]->getName(), "canopyGlass.png");
    // The glass material's second slot is empty and stays null.
    EXPECT_EQ(glass[1], nullptr);
    // The third material ends up with a single null slot.
    EXPECT_EQ(model->getMaterial(2)->textures, std::vector<simTexture*>{nullptr});

    std::map<std::string, uint32_t> kinds;
    // Keyed by name, so if two nodes shared a name the later one's kind would win.
    for (const simHeirachyNode* node : model->getAllNodes()) kinds[node->name] = node->kind;
    EXPECT_EQ(kinds["sparrow"], 0u);
    EXPECT_EQ(kinds["fin"], 0u);
    EXPECT_EQ(kinds["body__col"], 3u);
    EXPECT_EQ(kinds["body__shad"], 4u);
    EXPECT_EQ(kinds["centreOfGravity__helper"], 5u);
    EXPECT_GT(model->getTriangleCount(), 100u);
    EXPECT_GE(model->getAllBatches().size(), 10u);
}

}  // namespace
