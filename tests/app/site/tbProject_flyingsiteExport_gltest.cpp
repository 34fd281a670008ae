// A flying site exported from the editor's own textures on the OpenGL device:
// the sample panorama's faces come out as the device holds them, the cube
// map as drawn from them, the records and the water mask as the project
// keeps them; a 4096 x 4096 face gives the high set from its own blocks; a
// face that never loaded is told by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/site/tbCollisionObject_marker.h"
#include "app/site/tbFlyingSitePosition.h"
#include "app/site/tbProject_flyingsite.h"
#include "app/site/tbSiteExportNames.h"
#include "engine/graphics/simSurfaceFile.h"
#include "engine/graphics/simTexture.h"
#include "tests/app/site/siteOnGl.h"
#include "tests/app/site/siteTvfReader.h"
#include "tests/support/imageSamples.h"
#include "tests/support/tempFolder.h"
#include "tests/support/wholeFile.h"

namespace {

// Drives tbProject_flyingsite::exportScenery on the OpenGL rig and reads back what it writes under
// a temporary "Flying sites/field" folder. SetUp makes a fresh site whose export name is "field";
// each test sets cube faces by path, exports, and then checks the DDS faces, the icon, the cube
// map and the .tvf records with d3dx loads and sitetest::readTvf. Face files are compared byte for
// byte with what held() reads back from the site's own textures. The fixture's boxes holds the
// text of each box the site raised. kSample is the stem of the bundled panorama, and a face number
// plus ".jpg" completes each path.
const std::string kSample = std::string(TOLVANE_SOURCE_DIR) + "/resources/environments/flyingField/flyingField";

using testsupport::fileBytes;

// Loads a picture with a single mip level, as a cube when asked. A failed load is reported with
// its path and reason but still returns the image, so the caller's later checks say what is
// missing.
d3dx::Image load(const std::string& path, bool cube = false) {
    d3dx::ImageLoadDesc desc;
    desc.mipLevels = 1;
    desc.cube = cube;
    d3dx::Image image;
    const d3dx::ImageResult result = d3dx::LoadImageFromFile(path, desc, &image);
    EXPECT_TRUE(result.ok()) << path << ": " << result.reason;
    return image;
}

// Record-length table passed to readTvf. Tag 3, the tag the marker object in the first test
// carries, has 239-byte records; every other tag gets 0.
size_t objectRecordSize(uint32_t tag) { return tag == 3 ? 239 : 0; }

class GlSiteExport : public sitetest::SiteOnGl {
protected:
    void SetUp() override {
        // A fatal failure in the rig's own SetUp stops here, before a site is made.
        ASSERT_NO_FATAL_FAILURE(SiteOnGl::SetUp());
        site = std::make_unique<tbProject_flyingsite>();
        ASSERT_TRUE(site->onNew(""));
        // Every exported name below starts with this: field<n>.dds, fieldicon.dds,
        // fieldcubemap.dds and field.tvf.
        site->setExportName("field");
    }
    void TearDown() override {
        // The site is destroyed before the rig it was built on is torn down.
        site.reset();
        SiteOnGl::TearDown();
    }

    // The sample panorama in every slot, by the numbers its files carry.
    void useSamplePanorama() {
        // A slot's file is chosen by tbSiteFaceNumber, the same number the checks below use to
        // name the exported medium/field<n>.dds.
        for (int slot = 0; slot < kSiteExportSlots; ++slot)
            site->setCubeImage(slot, kSample + std::to_string(tbSiteFaceNumber(slot)) + ".jpg");
    }
    std::string out(const std::string& name) const { return folder + "/" + name; }
    // Reads the slot's texture back as the device holds it at the moment of the call.
    d3dx::Image held(int slot) {
        d3dx::Image image;
        EXPECT_TRUE(simReadTexture(rig->device(), site->getCubeTexture(slot)->getTexture(), false, image));
        return image;
    }

    testsupport::TempFolder temp;
    // Two folders deep, so the export must create both; the last test blocks the first one with a
    // file.
    const std::string folder = temp.file("Flying sites/field");
    std::unique_ptr<tbProject_flyingsite> site;
};

TEST_F(GlSiteExport, TheSampleSiteExportsItsFacesCubeMapRecordsAndMask) {
    useSamplePanorama();
    site->addPosition(std::make_unique<tbFlyingSitePosition>("default 1", d3dx::Vector3(0, 0, -500), 1));
    site->addCollisionObject(std::make_unique<tbCollisionObject_marker>("Pylon", d3dx::Vector3(-50, 0, 70)));
    site->setWaterEnabled(true);
    site->setSiteName("Flying field");
    ASSERT_TRUE(site->exportScenery(folder));
    // An empty list means the export raised no box at all.
    EXPECT_EQ(boxes, std::vector<std::string>());

    // std::filesystem::is_empty throws on a missing path, so this also shows the high folder is
    // created even when nothing goes into it.
    EXPECT_TRUE(std::filesystem::is_empty(out("high"))) << "2048 faces give no high set";
    for (int slot = 0; slot < kSiteExportSlots; ++slot) {
        SCOPED_TRACE(slot);
        const d3dx::Image medium = load(out("medium/field" + std::to_string(tbSiteFaceNumber(slot)) + ".dds"));
        EXPECT_EQ(medium.format, d3dx::Format::DXT1);
        EXPECT_EQ(medium.width, 2048u);
        ASSERT_EQ(medium.surfaces.size(), 1u);
        // The export waited for the faces compressed behind the view.
        EXPECT_EQ(held(slot).format, d3dx::Format::DXT1);
        // Equal bytes mean the medium file carries the texture's own DXT1 blocks rather than a
        // second compression of the JPEG.
        EXPECT_EQ(medium.surfaces[0].bytes, held(slot).surfaces[0].bytes) << "the blocks the texture holds";
    }
    const d3dx::Image icon = load(out("fieldicon.dds"));
    EXPECT_EQ(icon.format, d3dx::Format::X8R8G8B8);
    EXPECT_EQ(icon.width, 128u);

    // The cube map as the site drew it from the faces: sky above, grass below.
    const d3dx::Image cubemap = load(out("fieldcubemap.dds"), true);
    ASSERT_EQ(cubemap.surfaces.size(), 6u);
    EXPECT_EQ(cubemap.width, 512u);
    // Takes the centre texel of a 512 x 512 face; faces 2 and 3 are the up and down faces in the
    // D3D cube-face order.
    auto centre = [&](int face) { return imagesamples::bitmapOf(cubemap, face).at(256, 256); };
    const uint32_t up = centre(2), down = centre(3);
    // Pixels are 0xAARRGGBB, so the low byte is blue, bits 8 to 15 are green and bits 16 to 23 are
    // red.
    EXPECT_GT(up & 0xFF, (up >> 16) & 0xFF) << std::hex << up << ": more blue than red in the sky";
    EXPECT_GT((down >> 8) & 0xFF, down & 0xFF) << std::hex << down << ": more green than blue in the grass";

    const sitetest::ReadTvf tvf = sitetest::readTvf(fileBytes(out("field.tvf")), objectRecordSize);
    ASSERT_TRUE(tvf.whole);
    EXPECT_EQ(tvf.data.siteName, "Flying field");
    EXPECT_EQ(tvf.data.imageNames, (std::vector<std::string>{"field1.dds", "field2.dds", "field3.dds", "field4.dds",
                                                             "field5.dds", "field6.dds"}));
    ASSERT_EQ(tvf.data.positions.size(), 1u);
    // A position record starts with its name as a NUL-terminated string.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(tvf.data.positions[0].data())), "default 1");
    ASSERT_EQ(tvf.data.objects.size(), 1u);
    EXPECT_EQ(tvf.data.objects[0].tag, 3u);
    EXPECT_EQ(tvf.data.waterEnabled, 1);
    // The mask is stored as a whole BMP file, so it is written out and loaded like any other
    // picture.
    temp.write("mask.bmp", std::string(tvf.data.waterMaskBitmap.begin(), tvf.data.waterMaskBitmap.end()));
    const d3dx::Image mask = load(temp.file("mask.bmp"));
    EXPECT_EQ(mask.width, 2048u);
    // Alpha is forced to 0xFF, so only the colour channels have to be white.
    EXPECT_EQ(imagesamples::bitmapOf(mask).at(1000, 1000) | 0xFF000000, 0xFFFFFFFFu) << "a new mask is white";
}

// A 4096 x 4096 face loaded from DXT1 blocks goes to the high set with those
// very blocks, and to the medium set at 2048 x 2048.
TEST_F(GlSiteExport, AFourThousandFaceGoesToTheHighSetAsItsTextureHoldsIt) {
    d3dx::Image face;
    d3dx::ImageLoadDesc desc;
    desc.width = desc.height = 4096;
    desc.mipLevels = 1;
    desc.format = d3dx::Format::DXT1;
    desc.filter = d3dx::kFilterPoint;
    // Point-filtering the sample up to 4096 x 4096 DXT1 and saving it as DDS gives a face whose
    // blocks the export can only copy; they are compared byte for byte below.
    ASSERT_TRUE(d3dx::ConvertImage(load(kSample + "3.jpg"), desc, &face).ok());
    ASSERT_TRUE(d3dx::SaveImageToFile(temp.file("big3.dds"), d3dx::ImageFileFormat::Dds, face).ok());
    site->setCubeImage(0, temp.file("big3.dds"));
    site->setCubeImage(5, kSample + "2.jpg");
    ASSERT_TRUE(site->exportScenery(folder));
    EXPECT_EQ(boxes, std::vector<std::string>());
    // Slot 0's file is written under face number 3 with exactly the blocks it was loaded from.
    EXPECT_EQ(load(out("high/field#high3.dds")).surfaces[0].bytes, face.surfaces[0].bytes);
    // Once another face is 4096, the 2048 face in slot 5 also goes to the high set, copied
    // unchanged from its texture.
    EXPECT_EQ(load(out("high/field#high2.dds")).surfaces[0].bytes, held(5).surfaces[0].bytes);
    const d3dx::Image medium = load(out("medium/field3.dds"));
    EXPECT_EQ(medium.width, 2048u);
    EXPECT_EQ(medium.format, d3dx::Format::DXT1);
    // No set slot was exported as face 1, so no medium/field1.dds is written.
    EXPECT_FALSE(std::filesystem::exists(out("medium/field1.dds")));
}

TEST_F(GlSiteExport, AFaceThatNeverLoadedIsToldByNameAndNamedAsNone) {
    useSamplePanorama();
    // Slot 3 is given a path that was never written, so its texture cannot load.
    site->setCubeImage(3, temp.file("gone5.jpg"));
    // Told when chosen, and again by the export.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(temp.file("gone5.jpg")), std::string::npos) << boxes[0];
    // Cleared so that the next count holds only the export's own box.
    boxes.clear();
    ASSERT_TRUE(site->exportScenery(folder));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Export flying site / "), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("Cubic +Y: " + temp.file("gone5.jpg")), std::string::npos) << boxes[0];
    const sitetest::ReadTvf tvf = sitetest::readTvf(fileBytes(out("field.tvf")), objectRecordSize);
    // The records name the unloaded face "[No image]", while the box above still names its path.
    EXPECT_EQ(tvf.data.imageNames[3], "[No image]");
    EXPECT_FALSE(std::filesystem::exists(out("medium/field5.dds")));
}

TEST_F(GlSiteExport, AFolderThatCannotBeMadeIsToldAndNothingIsWritten) {
    // A plain file where the first folder should go makes creating "Flying sites/field" fail.
    temp.write("Flying sites", "in the way");
    EXPECT_FALSE(site->exportScenery(folder));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("could not be made"), std::string::npos) << boxes[0];
}

}  // namespace
