// Model schemes on the recording device: a new scheme from a model name,
// save -> open -> save giving the same bytes, stored shapes and the UV
// selection through a file, camera records, refusals that leave the project
// as it was, and a save that fails half-way keeping the old file.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/scheme/tbModelSchemeKind.h"
#include "app/scheme/tbSchemeEditing.h"
#include "app/shell/tbCommandWindows.h"
#include "app/shell/tbErrorBox.h"
#include "app/scheme/tbMaterial.h"
#include "engine/graphics/manipulator.h"
#include "engine/graphics/manipulatorContainer.h"
#include "app/scheme/tbGeometryTool_text.h"
#include "app/scheme/tbGeometryTool_projectImage.h"
#include "app/shell/tbProgress.h"
#include "app/shell/tbToolState.h"
#include "app/scheme/tbProjectFile.h"
#include "app/scheme/tbProject_model.h"
#include "app/shell/tbSceneCameras.h"
#include "app/scheme/tbTextureMap.h"
#include "app/shell/tbCamera.h"
#include "app/shell/tbCameraCommands.h"
#include "engine/graphics/geoFile.h"
#include "engine/graphics/simLight.h"
#include "engine/graphics/simScene.h"
#include "engine/graphics/simTexture.h"
#include "engine/core/simGlobals.h"
#include "engine/core/simResources.h"
#include "platform/d3dx/d3dxImage.h"
#include "tests/app/scheme/schemeModels.h"
#include "tests/support/editor/quietCommandWindows.h"
#include "tests/support/editor/viewCameraScene.h"
#include "tests/support/imageSamples.h"
#include "tests/support/modelResources.h"
#include "tests/support/recordingGraphics.h"
#include "tests/support/wholeFile.h"

using testsupport::ModelResources;
using testsupport::RecordingGraphics;

namespace {

// With TOLVANE_FUZZ_SEEDS set to a folder, real saves are kept there as
// seeds for the project-file fuzzer (fuzz/corpus/tvp).
void keepAsFuzzSeed(const std::string& path, const std::string& name) {
    if (const char* folder = std::getenv("TOLVANE_FUZZ_SEEDS"))
        std::filesystem::copy_file(path, std::string(folder) + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
}

using testsupport::fileText;

// Two cameras whose records are patterns; loads are recorded.
class FakeCameras : public tbSceneCameras {
public:
    size_t count() const override { return 2; }
    tbToolSettings::CameraRecord save(size_t index) const override {
        tbToolSettings::CameraRecord r{};
        for (size_t i = 0; i < r.size(); ++i) r[i] = uint8_t(i + index * 7 + stamp);
        return r;
    }
    void load(size_t index, const tbToolSettings::CameraRecord& record) override {
        loaded.push_back({index, record});
    }
    uint8_t stamp = 0;
    std::vector<std::pair<size_t, tbToolSettings::CameraRecord>> loaded;
};

class ModelScheme : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rig.complete()) << rig.engine.log();
        previousSink = tbSetErrorBoxSink([this](const std::string& title, const std::string& text) {
            boxes.push_back(title + " / " + text);
        });
        res = std::make_unique<ModelResources>(rig.engine);
        res->write("objects/aircraft/planes/trainer/trainer.bmp",
                   imagesamples::bmp24(imagesamples::pattern(8, 8, false)));
        res->writeTexture("textures/metal.bmp");
        res->writeGeo("objects/aircraft/planes/trainer/trainer.geo",
                      test::paintableModel("trainer", test::gridVertices(4, 3), 2));
        previousCameras = tbSetSceneCameras(&cameras);
    }
    void TearDown() override {
        tbSetSceneCameras(previousCameras);
        project.reset();
        res.reset();
        tbSetErrorBoxSink(previousSink);
    }

    std::unique_ptr<tbProject_model> newScheme() {
        auto p = std::make_unique<tbProject_model>();
        EXPECT_TRUE(p->onNew("trainer.tvm")) << rig.engine.log();
        return p;
    }
    std::string path(const std::string& name) const { return res->temp.file(name); }

    RecordingGraphics rig;
    std::unique_ptr<ModelResources> res;
    std::unique_ptr<tbProject_model> project;
    std::vector<std::string> boxes;
    tbErrorBoxSink previousSink;
    FakeCameras cameras;
    tbSceneCameras* previousCameras = nullptr;
};


TEST_F(ModelScheme, ANewSchemeImportsItsModel) {
    project = std::make_unique<tbProject_model>();
    EXPECT_EQ(project->getFileName(), "New Project.tvp");
    EXPECT_EQ(project->getSchemeName(), "New scheme");
    EXPECT_EQ(project->getFileVersion(), 0);
    EXPECT_EQ(tbProject::current(), project.get());
    ASSERT_TRUE(project->onNew("objects/aircraft/planes/trainer/trainer.tvm"));
    EXPECT_EQ(project->getModelName(), "trainer");
    EXPECT_EQ(project->getFileVersion(), 1);
    ASSERT_NE(project->getModel(), nullptr);
    EXPECT_EQ(project->getModel()->triangles.size(), 24u);
    EXPECT_EQ(project->windowTitle("TolvaneBuilder 2.5.a"), "TolvaneBuilder 2.5.a - New Project.tvp (trainer/New scheme)");
    EXPECT_EQ(g_resources->getCollectionName(), "");

    auto missing = std::make_unique<tbProject_model>();
    EXPECT_FALSE(missing->onNew("nowhere"));
    EXPECT_EQ(missing->getModel(), nullptr);
    EXPECT_TRUE(boxes.empty());
}

// Two models of one name in different groups: New takes the one picked, as
// the model picker names it, never the first one found.
TEST_F(ModelScheme, ANewSchemeImportsThePickedModelOfTwoWithOneName) {
    res->writeGeo("objects/aircraft/fixedWing/aerobatic/trainer/trainer.geo",
                  test::paintableModel("trainer", test::gridVertices(2, 2), 2));
    res->writeGeo("objects/aircraft/fixedWing/scale/trainer/trainer.geo",
                  test::paintableModel("trainer", test::gridVertices(3, 2), 2));
    struct Case {
        const char* picked;
        size_t triangles;  // 0: nothing imported
    };
    const Case cases[] = {
        {"fixedWing/aerobatic/trainer", 8},
        {"fixedWing/scale/trainer", 12},
        {"planes/trainer", 24},
        {"fixedWing/scale/trainer/trainer.tvm", 12},
        {"fixedWing/gliders/trainer", 0},  // no such folder
        {"fixedWing/../planes/trainer", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked);
        project.reset();
        project = std::make_unique<tbProject_model>();
        ASSERT_EQ(project->onNew(c.picked), c.triangles != 0) << rig.engine.log();
        if (c.triangles == 0) continue;
        EXPECT_EQ(project->getModelName(), "trainer");
        ASSERT_NE(project->getModel(), nullptr);
        EXPECT_EQ(project->getModel()->triangles.size(), c.triangles);
    }
}

TEST_F(ModelScheme, SaveOpenSaveGivesTheSameBytes) {
    project = newScheme();
    project->shapes().push_back(std::make_unique<tbStoredShape>(tbStoredShape{"wave", {{1, {0, 1}, {2, 3}, {4, 5}}}}));
    project->getModel()->toolSettings.text = "G-TOLV";
    project->getModel()->roots[0]->visible = 0;
    // A part without a material must not come back as the paint material.
    project->getModel()->roots[0]->meshParts[1]->material = nullptr;
    project->getModel()->roots[0]->meshParts[1]->texture = nullptr;
    cameras.stamp = 5;
    ASSERT_TRUE(project->save(path("first.tvp")));
    EXPECT_EQ(project->getFileName(), "first.tvp");
    keepAsFuzzSeed(path("first.tvp"), "scheme.tvp");

    cameras.stamp = 0;
    project = std::make_unique<tbProject_model>();
    ASSERT_TRUE(project->open(path("first.tvp"))) << rig.engine.log();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(project->getModelName(), "trainer");
    EXPECT_EQ(project->getFileVersion(), 1);
    ASSERT_EQ(project->getShapes().size(), 1u);
    EXPECT_EQ(project->getShapes()[0]->name, "wave");
    EXPECT_EQ(project->getModel()->toolSettings.text, "G-TOLV");
    EXPECT_EQ(project->getModel()->roots[0]->visible, 0);
    EXPECT_EQ(project->getModel()->roots[0]->meshParts[0]->material, project->getModel()->getMaterial(0));
    EXPECT_EQ(project->getModel()->roots[0]->meshParts[1]->material, nullptr);
    // Each camera got its own record back.
    ASSERT_EQ(cameras.loaded.size(), 2u);
    EXPECT_EQ(cameras.loaded[1].second[0], uint8_t(7 + 5));

    cameras.stamp = 5;
    ASSERT_TRUE(project->save(path("second.tvp")));
    EXPECT_TRUE(fileText(path("second.tvp")) == fileText(path("first.tvp")));
    EXPECT_EQ(project->windowTitle("T"), "T - second.tvp (trainer/New scheme)");
}

// The gizmos of an opened scheme (the projected images', the text's) are the
// scheme's own: drawn and picked with it, even when another container is
// current while the scheme reads its file and makes its text tool.
TEST_F(ModelScheme, AnOpenedSchemesGizmosAreItsOwn) {
    project = newScheme();
    ASSERT_TRUE(project->save(path("gizmos.tvp")));
    project.reset();
    project = std::make_unique<tbProject_model>();
    manipulatorContainer other;
    ASSERT_EQ(manipulatorContainer::current(), &other);
    ASSERT_TRUE(project->open(path("gizmos.tvp"))) << rig.engine.log();
    tbGeometry& model = *project->getModel();
    const auto& drawn = project->getManipulators();
    auto isTheSchemes = [&](const manipulator* gizmo) {
        return gizmo->getContainer() == project.get() && std::find(drawn.begin(), drawn.end(), gizmo) != drawn.end();
    };
    for (int slot = 0; slot < tbGeometryTool_projectImage::kSlots; ++slot)
        EXPECT_TRUE(isTheSchemes(&model.projectImageTool().gizmo(slot))) << "projection " << slot;
    tbGeometryTool_text& text = model.textTool();
    EXPECT_TRUE(isTheSchemes(text.placement().gizmo.get()));
    for (uint32_t axis = 0; axis < 6; ++axis)
        EXPECT_TRUE(isTheSchemes(text.plane(axis).gizmo.get())) << "text plane " << axis;
    EXPECT_TRUE(other.getManipulators().empty());
}

// A model texture other than the paint texture belongs to the opened
// project: opened after the scheme that loaded it has gone (New, Save, New,
// Open, as a modeller does), or in a run that never loaded it, it stays
// alive through the purge that follows, held by the project's collection.
TEST_F(ModelScheme, AnOpenedSchemeHoldsItsModelTextures) {
    project = newScheme();
    ASSERT_TRUE(project->save(path("metal.tvp")));
    project.reset();
    project = newScheme();
    for (const bool loadedBefore : {true, false}) {
        SCOPED_TRACE(loadedBefore ? "after New of the same model" : "in a run that never loaded it");
        project.reset();
        if (!loadedBefore) rig.engine.app().purgeSafeDeleteObjects(true);
        ASSERT_EQ(simResources::getResource("metal.bmp", false) != nullptr, loadedBefore);
        project = std::make_unique<tbProject_model>();
        ASSERT_TRUE(project->open(path("metal.tvp"))) << rig.engine.log();
        rig.engine.app().purgeSafeDeleteObjects(true);
        const simTexture* metal = project->getModel()->getMaterial(1)->texture;
        ASSERT_NE(metal, nullptr);
        EXPECT_EQ(simResources::getResource("metal.bmp", false), metal) << "freed while the project shows it";
        EXPECT_TRUE(boxes.empty());
    }
}

// What each material of a model shows, and whether it carries the paint:
// the paint texture, nothing, or a model texture by name.
std::vector<std::string> shownMaterials(const tbGeometry& model) {
    const simTexture* paint = model.getTextureMap() ? model.getTextureMap()->getTexture() : nullptr;
    std::vector<std::string> shown;
    for (const auto& m : model.materials) {
        const std::string texture = !m->texture ? "nothing" : m->texture == paint ? "the paint" : m->texture->getName();
        const std::string name = m->textureName.empty() ? "(no slot)" : m->textureName;
        shown.push_back(name + (m->paintFlag ? " carries the paint, shows " : " shows ") + texture);
    }
    return shown;
}

// A reopened scheme draws every material as the new scheme did, and a
// material that carries the paint shows it: a slot named for the paint
// texture followed by an empty "none" slot or another texture, as well as
// every aircraft bundled with the program.
TEST_F(ModelScheme, AReopenedSchemeShowsEveryMaterialAsTheNewSchemeDid) {
    geoFileData slots = test::paintableModel("glider", test::gridVertices(2, 2), 2);
    auto withSlots = [](std::string name, std::vector<std::string> textures) {
        geoFileMaterial m;
        m.name = std::move(name);
        m.textures = std::move(textures);
        return m;
    };
    slots.materials.push_back(withSlots("canopy", {"gliderCanopy.bmp", "none"}));
    slots.materials.push_back(withSlots("decal", {"gliderDecal.bmp", "metal.bmp"}));
    slots.materials.push_back(withSlots("glass", {"metal.bmp", "none"}));
    slots.materials.push_back(withSlots("rubber", {}));
    const std::string folder = "objects/aircraft/planes/glider/";
    res->write(folder + "glider.bmp", imagesamples::bmp24(imagesamples::pattern(8, 8, false)));
    res->writeTexture(folder + "gliderCanopy.bmp");
    res->writeTexture(folder + "gliderDecal.bmp");
    res->writeGeo(folder + "glider.geo", slots);
    std::vector<std::string> picked{"planes/glider"};

    // Each bundled aircraft with its own materials and textures, but only
    // its first triangle and a paint picture of 8 x 8: the materials are
    // what is compared, and the thousands of triangles and the large paint
    // picture would only cost time.
    std::vector<uint8_t> smallPaint;
    ASSERT_TRUE(d3dx::SaveImageToFileInMemory(&smallPaint, d3dx::ImageFileFormat::Png,
                                              imagesamples::imageOf(imagesamples::pattern(8, 8, false)))
                    .ok());
    const std::filesystem::path bundled = std::filesystem::path(TOLVANE_SOURCE_DIR) / "resources/objects/aircraft";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(bundled)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".tvm") continue;
        const std::filesystem::path model = entry.path().parent_path();
        // The model file last, as its small paint picture replaces the large one.
        std::vector<std::filesystem::path> files;
        for (const auto& file : std::filesystem::directory_iterator(model)) files.push_back(file.path());
        std::stable_partition(files.begin(), files.end(),
                              [](const std::filesystem::path& f) { return f.extension() != ".geo"; });
        for (const std::filesystem::path& file : files) {
            const std::string target = "objects/aircraft/" + std::filesystem::relative(file, bundled).string();
            const std::vector<uint8_t> bytes = testsupport::fileBytes(file.string());
            if (file.extension() != ".geo") {
                res->write(target, bytes);
                continue;
            }
            geoFileData geo;
            std::string error;
            ASSERT_TRUE(readGeoFile(bytes.data(), bytes.size(), geo, error)) << error;
            for (const geoFileMaterial& m : geo.materials)
                if (const std::string* paint = tbGeometry::paintSlot(m.textures, file.string()))
                    res->write((std::filesystem::path(target).parent_path() / *paint).string(), smallPaint);
            geo.vertices.resize(3);
            geo.triangleCount = 1;
            geoFileNode& root = geo.roots.at(0);
            root.children.clear();
            geoFileLayer first;
            first.box = geo.box;
            first.batches = {{geo.box, 0, 3}};
            root.layers = {first};
            res->writeGeo(target, geo);
        }
        picked.push_back(std::filesystem::relative(model, bundled).string());
    }
    EXPECT_GE(picked.size(), 5u);

    for (const std::string& model : picked) {
        SCOPED_TRACE(model);
        project.reset();
        project = std::make_unique<tbProject_model>();
        ASSERT_TRUE(project->onNew(model)) << rig.engine.log();
        const std::vector<std::string> fresh = shownMaterials(*project->getModel());
        for (const auto& m : project->getModel()->materials)
            EXPECT_EQ(m->paintFlag != 0, m->texture && m->texture == project->getModel()->getTextureMap()->getTexture())
                << m->textureName;
        ASSERT_TRUE(project->save(path("reopened.tvp")));
        project.reset();
        project = std::make_unique<tbProject_model>();
        ASSERT_TRUE(project->open(path("reopened.tvp"))) << rig.engine.log();
        EXPECT_EQ(shownMaterials(*project->getModel()), fresh);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ModelScheme, AFaceSelectionComesBackWithItsCentre) {
    project = newScheme();
    tbGeometry& model = *project->getModel();
    model.selection.mode = tbUVSelection::kFaces;
    for (int i : {0, 5, 23}) model.selection.faces.push_back(model.getTriangle(i));
    ASSERT_TRUE(project->save(path("selection.tvp")));
    keepAsFuzzSeed(path("selection.tvp"), "selection.tvp");

    project = std::make_unique<tbProject_model>();
    ASSERT_TRUE(project->open(path("selection.tvp")));
    const tbUVSelection& s = project->getModel()->selection;
    ASSERT_EQ(s.mode, tbUVSelection::kFaces);
    std::vector<uint32_t> indices;
    for (const tbTriangle* t : s.faces) indices.push_back(t->index);
    EXPECT_EQ(indices, (std::vector<uint32_t>{0, 5, 23}));
    // The centre of the rectangle around the faces' centres' x and y.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const tbTriangle* t : s.faces) {
        minX = std::min(minX, t->centre.x);
        maxX = std::max(maxX, t->centre.x);
        minY = std::min(minY, t->centre.y);
        maxY = std::max(maxY, t->centre.y);
    }
    EXPECT_FLOAT_EQ(s.textureCentre.x, (minX + maxX) / 2);
    EXPECT_FLOAT_EQ(s.textureCentre.y, (minY + maxY) / 2);
    EXPECT_LT(minY, maxY);
}

TEST_F(ModelScheme, ABadFileIsRefusedAndChangesNothing) {
    project = newScheme();
    tbGeometry* model = project->getModel();
    ASSERT_TRUE(project->save(path("good.tvp")));
    const std::string good = fileText(path("good.tvp"));

    // The triangles' count follows the header, the model's box, the texture
    // (size, count and picture), the materials and the vertices.
    tbProjectFileData parsed;
    std::string error;
    ASSERT_TRUE(readProjectFile(good.data(), good.size(), 2, parsed, error)) << error;
    const size_t triangles = kProjectHeaderSize + 24 + 12 + parsed.geometry.texture.bmp.size() + 4 +
                             parsed.geometry.materials.size() * kProjectMaterialSize + 4 +
                             parsed.geometry.vertices.size() * 52;

    // The box says the file is damaged; the log says what was wrong and where.
    const struct {
        const char* what;
        std::string bytes;
        std::string logged;
    } files[] = {
        {"empty", "", "the file ends early (0 bytes), in the header block at byte 0"},
        // The last field is the stored shapes' count: its four bytes are cut.
        {"truncated", good.substr(0, good.size() - 1),
         "the file ends early (" + std::to_string(good.size() - 1) + " bytes), in the stored shapes block at byte " +
             std::to_string(good.size() - 4)},
        {"cut in the texture", good.substr(0, kProjectHeaderSize + 40),
         "a paint texture picture larger than the file, in the paint texture block at byte "},
        {"cut in the triangles", good.substr(0, triangles + 100),
         "count of triangles larger than the file, in the triangles block at byte " + std::to_string(triangles)},
        {"not a project", std::string(5000, 'x'), "in the paint texture block at byte "},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.what);
        res->temp.write("bad.tvp", f.bytes);
        boxes.clear();
        const size_t logBefore = rig.engine.log().size();
        EXPECT_FALSE(project->open(path("bad.tvp")));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "Error opening project / The project file is damaged or incomplete, and was not opened.");
        const std::string logged = rig.engine.log().substr(logBefore);
        EXPECT_NE(logged.find(path("bad.tvp") + ": refused, "), std::string::npos) << logged;
        EXPECT_NE(logged.find(f.logged), std::string::npos) << logged;
        EXPECT_EQ(project->getModel(), model);
        EXPECT_EQ(project->getFileName(), "good.tvp");
    }
    // A file that is not there is not called damaged.
    boxes.clear();
    EXPECT_FALSE(project->open(path("missing.tvp")));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Error opening project / The project file appears to be invalid, or has been deleted.\n\n" +
                            path("missing.tvp") + ": No such file or directory");

    // A file whose picture is not an image: the texture fails, the project stays.
    tbProjectFileData data = parsed;
    data.geometry.texture.bmp.assign(64, 0x11);
    const std::vector<uint8_t> bytes = writeProjectFile(data);
    res->temp.write("picture.tvp", std::string(bytes.begin(), bytes.end()));
    boxes.clear();
    EXPECT_FALSE(project->open(path("picture.tvp")));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Error opening project / The texture surface could not be created."), std::string::npos);
    EXPECT_EQ(project->getModel(), model);
}

// A file naming a model the simulator does not have still opens from the
// geometry it holds, and says so once, in a box and in the log; a file
// naming an installed model opens without a word.
TEST_F(ModelScheme, AFileNamingAModelNotInstalledOpensAndSaysSoOnce) {
    project = newScheme();
    ASSERT_TRUE(project->save(path("kept.tvp")));
    const std::string good = fileText(path("kept.tvp"));
    tbProjectFileData data;
    std::string error;
    ASSERT_TRUE(readProjectFile(good.data(), good.size(), 2, data, error)) << error;
    const struct {
        const char* modelName;
        bool installed;
    } cases[] = {{"trainer", true}, {"Xrainer", false}, {"trainer2", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modelName);
        data.modelName = c.modelName;
        const std::vector<uint8_t> bytes = writeProjectFile(data);
        res->temp.write("named.tvp", std::string(bytes.begin(), bytes.end()));
        boxes.clear();
        const size_t logBefore = rig.engine.log().size();
        project = std::make_unique<tbProject_model>();
        ASSERT_TRUE(project->open(path("named.tvp"))) << rig.engine.log();
        ASSERT_NE(project->getModel(), nullptr);
        EXPECT_EQ(project->getModel()->triangles.size(), 24u);
        EXPECT_EQ(project->getModelName(), c.modelName);
        const std::string logged = rig.engine.log().substr(logBefore);
        if (c.installed) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(logged.find("not installed"), std::string::npos);
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("Model not installed / The project's model \"" + std::string(c.modelName) +
                                "\" is not installed."),
                  std::string::npos)
            << boxes[0];
        EXPECT_NE(logged.find("is not installed"), std::string::npos) << logged;
    }
}

// View > Camera > Reset frames the whole model after any zoom, pan and turn:
// the perspective camera looks at the model's centre from just far enough
// for its bounding sphere, not from a fixed distance that cuts a large model;
// and the model is picked where it now shows.
TEST_F(ModelScheme, ResetFramesTheWholeModel) {
    res->write("objects/aircraft/planes/glider/glider.bmp", imagesamples::bmp24(imagesamples::pattern(8, 8, false)));
    res->writeGeo("objects/aircraft/planes/glider/glider.geo",
                  test::paintableModel("glider", test::gridVertices(400, 3), 2));
    testsupport::PerspectiveViewScene scene;
    tbCamera& perspective = scene.perspective;
    ASSERT_EQ(tbCurrentScene()->getCamera(1), &perspective);
    for (const char* model : {"trainer", "glider"}) {
        SCOPED_TRACE(model);
        project.reset();
        project = std::make_unique<tbProject_model>();
        ASSERT_TRUE(project->onNew(model)) << rig.engine.log();
        const simBoundingBox& box = project->getModel()->box;
        perspective.setDistance(3.0f);
        perspective.setTarget({1, 2, 3});
        perspective.setOrientationMode(3);
        tbResetViewCamera(1.0f);
        EXPECT_EQ(perspective.orientationMode(), 0u);
        EXPECT_NEAR(perspective.target().x, -box.centre.x, 1e-4f);
        EXPECT_NEAR(perspective.target().y, -box.centre.y, 1e-4f);
        EXPECT_NEAR(perspective.target().z, -box.centre.z, 1e-4f);
        // Far enough for the sphere within the view's vertical angle, and no
        // further than the narrower angle asks.
        EXPECT_GE(perspective.distance(), box.radius / std::sin(0.785375f / 2.0f) * 0.999f);
        EXPECT_LE(perspective.distance(), box.radius / std::sin(0.2f));
        // Picking follows: the triangles' places on the screen are the new view's.
        std::vector<d3dx::Vector2> picked;
        for (const auto& t : project->getModel()->triangles)
            picked.insert(picked.end(), std::begin(t->screenCorners), std::end(t->screenCorners));
        project->getModel()->updateTriangleScreenPositions();
        size_t i = 0;
        for (const auto& t : project->getModel()->triangles)
            for (const d3dx::Vector2& corner : t->screenCorners) {
                ASSERT_NEAR(corner.x, picked[i].x, 1e-3f) << "triangle corner " << i;
                ASSERT_NEAR(corner.y, picked[i].y, 1e-3f) << "triangle corner " << i;
                ++i;
            }
    }
    project.reset();
}

// A fixed view (Top, Back, Left...) left by the last project does not
// outlive it: the new scheme is drawn through the free perspective, and the
// view's label names it.
TEST_F(ModelScheme, ANewSchemeIsSeenInTheFreePerspective) {
    testsupport::PerspectiveViewScene scene;
    tbCamera& perspective = scene.perspective;
    for (uint32_t fixed : {2u, 3u, 5u}) {
        SCOPED_TRACE(fixed);
        perspective.setOrientationMode(fixed);
        project.reset();
        project = std::make_unique<tbProject_model>();
        ASSERT_TRUE(project->onNew("trainer")) << rig.engine.log();
        EXPECT_EQ(perspective.orientationMode(), 0u);
        EXPECT_EQ(perspective.projectionMode(), tbCamera::kOrbit);
        ASSERT_EQ(tbCamera::viewCamera(), &perspective);
        EXPECT_EQ(tbCamera::viewCamera()->getName(), "Perspective");
        EXPECT_FLOAT_EQ(perspective.angles().x, 0.52358335f);
        EXPECT_FLOAT_EQ(perspective.angles().y, -0.785375f);
    }
    project.reset();
}

TEST_F(ModelScheme, AFailedSaveKeepsTheOldFile) {
    project = newScheme();
    res->temp.write("kept.tvp", "the old project");
    // Writes past 4 KB fail (and do not raise the file-size signal).
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = project->save(path("kept.tvp"));
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(fileText(path("kept.tvp")), "the old project");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Error saving project / The project could not be saved to ", 0), 0u);
    EXPECT_NE(boxes[0].find("\nThe file that was there is unchanged."), std::string::npos) << boxes[0];
    EXPECT_EQ(project->getFileName(), "New Project.tvp");
    // With no file there, the message claims none.
    boxes.clear();
    EXPECT_FALSE(project->save(path("missing folder/new.tvp")));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("its folder " + path("missing folder") + " is missing"), std::string::npos) << boxes[0];
    EXPECT_EQ(boxes[0].find("unchanged"), std::string::npos) << boxes[0];
    // Nothing but the old file is left in the folder.
    EXPECT_TRUE(project->save(path("kept.tvp")));
    EXPECT_NE(fileText(path("kept.tvp")), "the old project");

    // A project without a model is not saved at all.
    tbProject_model empty;
    EXPECT_FALSE(empty.save(path("empty.tvp")));
}

TEST_F(ModelScheme, TheScenesFirstTwoCamerasTravelWithTheFile) {
    tbSetSceneCameras(nullptr);  // the scene's own cameras
    new simScene();              // owned by the graphics system, as are its cameras
    new tbCamera(kStartCameraPresets[0]);
    auto* second = new tbCamera(kStartCameraPresets[1]);
    new tbCamera(kStartCameraPresets[2]);  // only the first two are stored
    project = newScheme();
    // A new scheme turns the perspective camera to 30 and -45 degrees.
    EXPECT_FLOAT_EQ(second->angles().x, 0.5235833f);
    EXPECT_FLOAT_EQ(second->angles().y, -0.785375f);
    second->setDistance(42.0f);
    second->updateMatrices();
    ASSERT_TRUE(project->save(path("cameras.tvp")));
    const std::string bytes = fileText(path("cameras.tvp"));
    tbProjectFileData data;
    std::string error;
    EXPECT_TRUE(readProjectFile(bytes.data(), bytes.size(), 2, data, error)) << error;

    second->setDistance(7.0f);
    project = std::make_unique<tbProject_model>();
    ASSERT_TRUE(project->open(path("cameras.tvp")));
    EXPECT_FLOAT_EQ(second->distance(), 42.0f);

    // Refreshing moves the scene's first light to the active camera and turns
    // it along the camera's view.
    simColour white;
    white.set(255, 255, 255, 255);
    auto light = std::make_unique<simLight>("sun", simLight::directional, d3dx::Vector3{0, 10, 0},
                                            d3dx::Vector3{0, -1, 0}, 0.0f, 0.0f, white, white, white);
    project->refresh();
    auto* scene = dynamic_cast<simScene*>(rig.graphics().getScene());
    ASSERT_NE(scene->getActiveCamera(), nullptr);
    const d3dx::Vector3 forward = scene->getActiveCamera()->getForward();
    ASSERT_GT(std::fabs(forward.x) + std::fabs(forward.y) + std::fabs(forward.z), 0.5f);
    ASSERT_NE(-forward.y, -1.0f);  // not where the light pointed before
    EXPECT_NEAR(light->getDirection().x, -forward.x, 1e-5f);
    EXPECT_NEAR(light->getDirection().y, -forward.y, 1e-5f);
    EXPECT_NEAR(light->getDirection().z, -forward.z, 1e-5f);
    const d3dx::Vector3 eye = scene->getActiveCamera()->getPosition();
    EXPECT_NEAR(light->getPosition().x, eye.x, 1e-4f);
    EXPECT_NEAR(light->getPosition().y, eye.y, 1e-4f);
    EXPECT_NEAR(light->getPosition().z, eye.z, 1e-4f);
}

// The windows the scheme's record asks: the model picker and the
// export-scheme dialog answer from a script.
class PickingWindows : public testsupport::QuietCommandWindows {
public:
    std::string pickModel() override { return model; }
    std::string chooseSchemeName(const std::string& scheme, const std::string& model_) override {
        asked = scheme + " of " + model_;
        return name;
    }
    std::string model, name, asked;
};

class ExportRecorder : public tbSchemeEditing {
public:
    bool isOpen() const override { return true; }
    void undo() override {}
    void createRestorePoint() override {}
    void revertToRestorePoint() override {}
    bool exportTexture(const std::string& path, bool withUvLayout) override {
        exported.push_back(path + (withUvLayout ? " with UV" : ""));
        return true;
    }
    bool importTexture(const std::string&) override { return false; }
    std::vector<std::string> exported;
};

// The scheme's record reaches the scheme's own factory and procedures: a
// tbProject_model made with the small brush, the model picker for New, the
// file's own check for Open, the scheme bitmap's path for Export, the
// scheme's title.
TEST_F(ModelScheme, TheSchemeKindReachesTheSchemesOwnProcedures) {
    tbToolState tools;
    tbProgress progress({});
    ExportRecorder editing;
    PickingWindows windows;
    const tbProjectKind kind = tbModelSchemeKind(tools, progress, editing);
    EXPECT_EQ(kind.mode, tbToolState::kModeScheme);
    EXPECT_EQ(kind.extension, ".tvp");
    EXPECT_EQ(kind.openTitle, "Open model scheme");
    EXPECT_TRUE(kind.showsObjectBar);
    EXPECT_TRUE(kind.exchangesToolSettings);
    EXPECT_EQ(kind.brushSize, 25.0f);
    EXPECT_FALSE(kind.newTool) << "a new scheme keeps the current tool";
    EXPECT_EQ(kind.openTool, 0);
    EXPECT_TRUE(kind.unavailable.empty());

    EXPECT_FALSE(kind.chooseNewName(windows)) << "the picker cancelled";
    windows.model = "trainer";
    EXPECT_EQ(kind.chooseNewName(windows), std::optional<std::string>("trainer"));

    project.reset(dynamic_cast<tbProject_model*>(kind.make()));
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(tbProject::current(), project.get());
    EXPECT_EQ(tools.brushSize(), 5.0f) << "a scheme starts with the small brush";
    ASSERT_TRUE(project->onNew("trainer"));
    EXPECT_EQ(kind.windowTitle(*project, "T"), "T - New Project.tvp (trainer/New scheme)");

    // Open's check reads the whole file and builds nothing.
    ASSERT_TRUE(project->save(path("good.tvp")));
    tbGeometry* model = project->getModel();
    EXPECT_TRUE(kind.checkFile(path("good.tvp")));
    const std::string good = fileText(path("good.tvp"));
    res->temp.write("cut.tvp", good.substr(0, good.size() - 1));
    const std::pair<const char*, std::string> refusals[] = {
        {"cut.tvp", "The project file is damaged or incomplete, and was not opened."},
        {"missing.tvp", "The project file appears to be invalid, or has been deleted.\n\n" + path("missing.tvp") +
                            ": No such file or directory"},
    };
    for (const auto& [name, text] : refusals) {
        boxes.clear();
        EXPECT_FALSE(kind.checkFile(path(name))) << name;
        EXPECT_EQ(boxes, std::vector<std::string>{std::string("Error opening project / ") + text});
    }
    EXPECT_EQ(project->getModel(), model);
    EXPECT_EQ(project->getFileName(), "good.tvp");

    EXPECT_FALSE(kind.chooseExportNames(*project, windows)) << "the name dialog cancelled";
    EXPECT_EQ(windows.asked, "New scheme of trainer");
    windows.name = "Red";
    EXPECT_TRUE(kind.chooseExportNames(*project, windows));
    EXPECT_EQ(project->getSchemeName(), "Red");
    EXPECT_TRUE(kind.exportProject(*project, "/home/u/TolvaneSim/"));
    EXPECT_EQ(editing.exported, std::vector<std::string>{"/home/u/TolvaneSim/Schemes/trainer#Red.bmp"});
    EXPECT_EQ(kind.exportFailed.title, "Export texture");
}

}  // namespace
