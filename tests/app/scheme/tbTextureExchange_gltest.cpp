// The paint texture out to an image editor and back on the OpenGL device:
// every format read back by our readers and by ImageMagick's identify, the
// names that are refused, the UV layout image, opaque exports from a
// reopened project, failures that report false and leave no file behind,
// the import's snapshot, and the scheme bitmap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/tbErrorBox.h"
#include "app/scheme/tbGeometry.h"
#include "app/scheme/tbGeometryUndo.h"
#include "app/scheme/tbProject_model.h"
#include "app/scheme/tbTextureMap.h"
#include "platform/d3dx/d3dxImage.h"
#include "platform/gfx/device.h"
#include "tests/app/scheme/mapSurface.h"
#include "tests/app/scheme/schemeModels.h"
#include "tests/support/graphicsOnGl.h"
#include "tests/support/imageSamples.h"
#include "tests/support/modelResources.h"

using testsupport::ModelResources;
namespace fs = std::filesystem;

namespace {

// Side of the trainer bitmap written in SetUp, and the width and height every exported picture and
// layout must have; UVs become pixels by multiplying by it, so u 0.5 is column 32.
constexpr uint32_t kSize = 64;

// identify's "<format> <width>x<height> <opaque>" for a file, empty when it fails.
std::string identify(const std::string& path) {
    // The format asks for the format name, width x height, and whether every pixel is opaque, so
    // an opaque 64x64 PNG gives "PNG 64x64 true"; errors are discarded.
    const std::string command = "identify -format '%m %wx%h %[opaque]' '" + path + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    // A non-zero exit status, such as identify being absent or unable to read the file, yields an
    // empty string, so the comparisons fail rather than matching partial output.
    return pclose(pipe) == 0 ? out : std::string{};
}

// Records a non-fatal failure with the loader's reason and returns an empty Bitmap, so callers'
// width checks then fail instead of reading pixels that were never loaded.
d3dx::Bitmap readBack(const std::string& path) {
    d3dx::Image image;
    const d3dx::ImageResult result = d3dx::LoadImageFromFile(path, {}, &image);
    EXPECT_TRUE(result.ok()) << path << ": " << result.reason;
    return result.ok() ? imagesamples::bitmapOf(image) : d3dx::Bitmap{};
}

// Sorted because directory_iterator gives no order, and the tests compare against sorted lists.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class GlTextureExchange : public testsupport::GraphicsOnGl {
protected:
    GlTextureExchange() : GraphicsOnGl(64, 48) {}
    void SetUp() override {
        GraphicsOnGl::SetUp();
        // When the base SetUp failed fatally, rig and its engine must not be touched.
        if (HasFatalFailure()) return;
        // Error boxes are diverted into `boxes`, recording only their titles, so tests can assert
        // which boxes appeared; the sink in place before is kept for TearDown to restore.
        previousSink = tbSetErrorBoxSink([this](const std::string& title, const std::string&) { boxes.push_back(title); });
        res = std::make_unique<ModelResources>(rig->engine);
        // The opaque pattern is written as a 24-bit BMP at the trainer's bitmap path, so the new
        // project's surfaces start with exactly these pixels, which the tests compare against.
        picture = imagesamples::pattern(kSize, kSize, false);
        res->write("objects/aircraft/planes/trainer/trainer.bmp", imagesamples::bmp24(picture));
        res->writeTexture("textures/metal.bmp");
        res->writeGeo("objects/aircraft/planes/trainer/trainer.geo",
                      test::paintableModel("trainer", test::gridVertices(4, 3), 2));
        project = std::make_unique<tbProject_model>();
        // Every test needs a model and texture map, so a failing onNew stops the test and prints
        // the engine log.
        ASSERT_TRUE(project->onNew("trainer.tvm")) << rig->engine.log();
        // All exports go into this folder, which lets filesIn(out) check what was written.
        out = res->temp.file("out");
        fs::create_directory(out);
    }
    void TearDown() override {
        // Released in reverse order of creation, so the project and resources go before the rig
        // whose engine they were built on.
        project.reset();
        res.reset();
        rig.reset();
        tbSetErrorBoxSink(previousSink);
    }

    // Dereferenced without checks; valid only while the project holds a model, as it does after
    // onNew.
    tbTextureMap& map() { return *project->getModel()->getTextureMap(); }
    d3dx::Bitmap surface(gfx::SurfaceHandle handle) { return testsupport::mapSurface(map(), handle); }
    std::string file(const std::string& name) const { return out + "/" + name; }

    std::unique_ptr<ModelResources> res;
    std::unique_ptr<tbProject_model> project;
    d3dx::Bitmap picture;
    std::string out;
    std::vector<std::string> boxes;
    tbErrorBoxSink previousSink;
};

TEST_F(GlTextureExchange, EveryFormatIsWrittenWithItsLayoutAndReadsBack) {
    const struct {
        const char* name;
        const char* identified;
        bool lossless;
    } cases[] = {
        {"scheme.bmp", "BMP3", true}, {"scheme.png", "PNG", true}, {"scheme.tga", "TGA", true},
        {"scheme.dds", "DDS", true}, {"SCHEME.PNG", "PNG", true}, {"scheme.jpg", "JPEG", false},
        {"a.b/scheme.tga", "TGA", true},
    };
    // The folder name's dot checks that the extension is taken from the end of the whole path.
    fs::create_directory(file("a.b"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(project->exportTexture(file(c.name), true));
        const std::string name = file(c.name);
        // "_UVs" goes before the last four characters, so "a.b/scheme.tga" becomes
        // "a.b/scheme_UVs.tga"; every case therefore has a three-letter extension.
        const std::string layout = name.substr(0, name.size() - 4) + "_UVs" + name.substr(name.size() - 4);
        for (const std::string& written : {name, layout}) {
            EXPECT_EQ(identify(written), std::string(c.identified) + " 64x64 true") << written;
            const d3dx::Bitmap back = readBack(written);
            ASSERT_EQ(back.width, kSize);
            // Every pixel's alpha byte must be 0xFF.
            for (uint32_t p : back.pixels) ASSERT_EQ(p >> 24, 0xFFu);
        }
        // JPEG is lossy, so only lossless formats are compared pixel for pixel with the original.
        if (c.lossless) {
            EXPECT_EQ(readBack(name).pixels, picture.pixels);
        }
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(GlTextureExchange, NamesWithoutAKnownExtensionAreRefusedAndWriteNothing) {
    // Case and spelling matter: "SCHEME.PNG" and ".jpg" succeed in the previous test while "Png"
    // and "jpeg" are refused here.
    for (const char* name : {"picture.Png", "picture.jpeg", "picture", "picture.gif", "picture."}) {
        EXPECT_FALSE(project->exportTexture(file(name), true)) << name;
    }
    EXPECT_TRUE(filesIn(out).empty());
    // A default-constructed project with no onNew call refuses both export and import.
    tbProject_model empty;
    EXPECT_FALSE(empty.exportTexture(file("none.bmp"), false));
    EXPECT_FALSE(empty.importTexture(file("none.bmp")));
}

TEST_F(GlTextureExchange, TheLayoutOutlinesEveryPaintableTriangleAndLeavesThePictureAlone) {
    // Hidden and disabled objects are still in the layout.
    project->getModel()->roots[0]->enabled = 0;
    project->getModel()->roots[0]->visible = 0;
    ASSERT_TRUE(project->exportTexture(file("scheme.png"), true));
    const d3dx::Bitmap layout = readBack(file("scheme_UVs.png"));
    ASSERT_EQ(layout.width, kSize);
    size_t white = 0;
    for (uint32_t p : layout.pixels) {
        // The layout holds only opaque black and opaque white.
        ASSERT_TRUE(p == 0xFF000000u || p == 0xFFFFFFFFu) << std::hex << p;
        white += p == 0xFFFFFFFFu;
    }
    EXPECT_GT(white, 0u);
    for (const auto& t : project->getModel()->triangles) {
        for (const d3dx::Vector2& uv : t->uvs) {
            // Clamped because uv 1.0 gives 64, one past the last column, so it maps to 63.
            const uint32_t x = std::min(kSize - 1, uint32_t(uv.x * kSize)), y = std::min(kSize - 1, uint32_t(uv.y * kSize));
            EXPECT_EQ(layout.at(x, y), 0xFFFFFFFFu) << x << "," << y;
        }
        // The centroid must stay black because triangles are outlined, not filled; this relies on
        // each triangle being wide enough that its centroid is off every edge.
        const d3dx::Vector2 c = (t->uvs[0] + t->uvs[1] + t->uvs[2]) / 3.0f;
        EXPECT_EQ(layout.at(uint32_t(c.x * kSize), uint32_t(c.y * kSize)), 0xFF000000u);
    }
    // Drawing the layout must leave all three surfaces holding the original picture.
    EXPECT_EQ(surface(map().getPaintSurface()).pixels, picture.pixels);
    EXPECT_EQ(surface(map().getDrawingSurface()).pixels, picture.pixels);
    EXPECT_EQ(surface(map().getSnapshotSurface()).pixels, picture.pixels);

    // A model without a paintable part gives an all-black layout.
    for (auto& part : project->getModel()->roots[0]->meshParts) part->material = nullptr;
    ASSERT_TRUE(project->exportTexture(file("bare.png"), true));
    for (uint32_t p : readBack(file("bare_UVs.png")).pixels) ASSERT_EQ(p, 0xFF000000u);
}

TEST_F(GlTextureExchange, AReopenedProjectExportsOpaque) {
    // Saving and reopening into a fresh project makes the export run on loaded state.
    ASSERT_TRUE(project->save(file("scheme.tvp")));
    project = std::make_unique<tbProject_model>();
    ASSERT_TRUE(project->open(file("scheme.tvp"))) << rig->engine.log();
    // Paint that left partial alpha in the drawing surface, as blended strokes do.
    {
        tbTextureMap::Drawing drawing(map());
        // While the Drawing is open the target is cleared to red at alpha 0x80; the exports below
        // must give 0xFFFF0000, alpha forced full and the colour kept.
        rig->device().Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0x80FF0000, 1.0f, 0);
        drawing.finish();
    }
    for (const char* name : {"open.png", "open.tga", "open.dds", "open.bmp"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(project->exportTexture(file(name), false));
        // Only size and opacity are checked, since the format name differs per file.
        EXPECT_TRUE(identify(file(name)).ends_with(" 64x64 true")) << identify(file(name));
        for (uint32_t p : readBack(file(name)).pixels) ASSERT_EQ(p, 0xFFFF0000u);
    }
}

TEST_F(GlTextureExchange, FailedWritesReportFalseAndLeaveNoFileBehind) {
    // A file that cannot be written says so in a box with the reason, which
    // the command that exported puts under its own words.
    EXPECT_FALSE(project->exportTexture(file("missing/scheme.png"), true));
    EXPECT_EQ(boxes, std::vector<std::string>{"Error exporting texture"});
    boxes.clear();

    // The picture is written; its layout cannot replace a folder of that name.
    fs::create_directory(file("scheme_UVs.png"));
    EXPECT_FALSE(project->exportTexture(file("scheme.png"), true));
    EXPECT_EQ(boxes, (std::vector<std::string>{"Error exporting texture", "Error exporting UV mapping"}));
    // The picture was written and the folder remains; no layout file was created.
    EXPECT_EQ(filesIn(out), (std::vector<std::string>{"scheme.png", "scheme_UVs.png"}));
    EXPECT_EQ(surface(map().getPaintSurface()).pixels, picture.pixels);
}

TEST_F(GlTextureExchange, AnImportReplacesThePictureAndTheSnapshot) {
    // A 32x32 green BMP is imported; the surfaces must then hold it stretched to 64x64.
    const d3dx::Bitmap green = imagesamples::solid(kSize / 2, kSize / 2, 0xFF00FF00);
    res->temp.write("green.bmp", std::string(reinterpret_cast<const char*>(imagesamples::bmp24(green).data()),
                                             imagesamples::bmp24(green).size()));
    ASSERT_TRUE(project->importTexture(res->temp.file("green.bmp")));
    const d3dx::Bitmap scaled = imagesamples::solid(kSize, kSize, 0xFF00FF00);
    EXPECT_EQ(surface(map().getPaintSurface()).pixels, scaled.pixels);
    EXPECT_EQ(surface(map().getDrawingSurface()).pixels, scaled.pixels);
    // The next undo step saves the imported picture as its "before", not the old one.
    EXPECT_EQ(surface(map().getSnapshotSurface()).pixels, scaled.pixels);

    // Files that are missing or no picture fail and change nothing.
    res->temp.write("junk.png", std::string(100, 'x'));
    EXPECT_FALSE(project->importTexture(res->temp.file("junk.png")));
    EXPECT_FALSE(project->importTexture(res->temp.file("nowhere.png")));
    EXPECT_EQ(surface(map().getPaintSurface()).pixels, scaled.pixels);
    EXPECT_EQ(surface(map().getSnapshotSurface()).pixels, scaled.pixels);

    // The import is one undo step: undoing it brings back the exact picture
    // from before it, on every surface, and only the successful import made a step.
    tbGeometryUndo& undo = project->getModel()->getUndo();
    // One step only: the two failed imports added none.
    EXPECT_EQ(undo.count(), 1u);
    undo.undo();
    EXPECT_EQ(undo.count(), 0u);
    EXPECT_EQ(surface(map().getPaintSurface()).pixels, picture.pixels);
    EXPECT_EQ(surface(map().getDrawingSurface()).pixels, picture.pixels);
    EXPECT_EQ(surface(map().getSnapshotSurface()).pixels, picture.pixels);
}

TEST_F(GlTextureExchange, TheSchemeBitmapIsTheEditorsBitmapWithoutALayout) {
    // The path is the folder, "Schemes/", the model name, '#', the scheme name "New scheme" and
    // ".bmp".
    EXPECT_EQ(project->schemeBitmapPath("/home/pilot/TolvaneSim/"),
              "/home/pilot/TolvaneSim/Schemes/trainer#New scheme.bmp");
    // The Schemes folder is created first, since the export writes into it.
    fs::create_directory(file("Schemes"));
    const std::string scheme = project->schemeBitmapPath(out + "/");
    ASSERT_TRUE(project->exportTexture(scheme, false));
    ASSERT_TRUE(project->exportTexture(file("editor.bmp"), true));
    // The scheme export without a layout and the editor export with one write byte-identical
    // pictures.
    EXPECT_EQ(res->temp.read("out/Schemes/trainer#New scheme.bmp"), res->temp.read("out/editor.bmp"));
    // The scheme export wrote no _UVs layout beside the bitmap.
    EXPECT_EQ(filesIn(file("Schemes")), std::vector<std::string>{"trainer#New scheme.bmp"});
}

}  // namespace
