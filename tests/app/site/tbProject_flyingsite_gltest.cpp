// Flying sites on the OpenGL device: a new site and its header's bytes, save
// -> open -> save giving the same bytes with one object of each kind, the
// version-1 and wind-flag migrations, opened objects hidden until a frame
// shows them, damaged files refused with the site
// left as it was, a mask that cannot be read opening white with the rest
// kept, a failed write keeping the old file, and the bars' lists kept clean
// when objects and positions go.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/shell/tbErrorBox.h"
#include "app/site/tbCollisionObjectRecords.h"
#include "app/site/tbCollisionObject_area.h"
#include "app/site/tbCollisionObject_heightMap.h"
#include "app/site/tbCollisionObject_marker.h"
#include "app/site/tbCollisionObject_primitive.h"
#include "app/site/tbCollisionObject_skyline.h"
#include "app/site/tbFlyingSiteFile.h"
#include "app/site/tbFlyingSitePosition.h"
#include "app/site/tbCheckedSiteFile.h"
#include "app/site/tbProject_flyingsite.h"
#include "app/site/tbSiteBars.h"
#include "app/site/tbWaterMask.h"
#include "engine/graphics/manipulator.h"
#include "engine/graphics/manipulatorContainer.h"
#include "engine/graphics/simSurfaceFile.h"
#include "engine/graphics/simTexture.h"
#include "engine/graphics/simTextureUpload.h"
#include "tests/app/site/recordingSiteBars.h"
#include "tests/app/site/siteOnGl.h"
#include "tests/support/imageSamples.h"
#include "tests/support/tempFolder.h"

namespace {

// Runs tbProject_flyingsite through new, save, open, deletion and image loading on the OpenGL rig,
// checking the saved .tvq bytes, the site's getters, the text in boxes and the lists a
// RecordingSiteBars receives. The fixture binds the recording bars for each test and restores the
// previous ones only after the site is gone, so the site's destructor still reports to them.
// busySite builds a site with every object kind, two positions, a painted mask, wind and sound.
// Most tests save it, rewrite bytes or parsed fields through readFlyingSiteFile and
// writeFlyingSiteFile, then open the result in a fresh site. Header offsets are written as literal
// numbers.
std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

template <class T>
void put(std::vector<uint8_t>& bytes, size_t offset, T value) {
    // memcpy stores the value at any offset regardless of alignment, in the host's byte order.
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

class GlFlyingSite : public sitetest::SiteOnGl {
protected:
    void SetUp() override {
        SiteOnGl::SetUp();
        // tbBindSiteBars returns the bars bound before, and TearDown puts them back.
        previousBars = tbBindSiteBars(&bars);
    }
    void TearDown() override {
        // The site is destroyed while the recording bars are still bound, so the lists it clears
        // are the recorded ones.
        site.reset();
        tbBindSiteBars(previousBars);
        SiteOnGl::TearDown();
    }

    std::unique_ptr<tbProject_flyingsite> newSite() {
        auto s = std::make_unique<tbProject_flyingsite>();
        // onNew also makes the new site current, as the first test checks.
        EXPECT_TRUE(s->onNew(""));
        return s;
    }
    // One object of each kind, two positions, a painted mask, wind and a sound.
    std::unique_ptr<tbProject_flyingsite> busySite() {
        auto s = newSite();
        using P = tbCollisionObject_primitive;
        s->addCollisionObject(std::make_unique<P>(P::shape_cube, "Hangar", d3dx::Vector3(100, 0, 200),
                                                  d3dx::Vector3(0, 0.5f, 0), d3dx::Vector3(10, 20, 30)));
        s->addCollisionObject(std::make_unique<tbCollisionObject_heightMap>(
            "Hill", d3dx::Vector3(0, 0, 0), d3dx::Vector3(), d3dx::Vector3(10000, 1, 10000), 4));
        auto wind = std::make_unique<tbCollisionObject_area>(tbCollisionObject_area::subKind_wind, "Gust",
                                                             d3dx::Vector3(500, 0, 500));
        wind->addPoint({0, 0, 0});
        wind->addPoint({300, 0, 0});
        wind->addPoint({0, 0, 300});
        s->addCollisionObject(std::move(wind));
        s->addCollisionObject(std::make_unique<tbCollisionObject_marker>("Pylon", d3dx::Vector3(-50, 0, 70)));
        s->addCollisionObject(std::make_unique<tbCollisionObject_skyline>("Trees"));
        s->addPosition(std::make_unique<tbFlyingSitePosition>("default 1", d3dx::Vector3(0, 0, -500), 1));
        s->addPosition(std::make_unique<tbFlyingSitePosition>("Heli pad", d3dx::Vector3(300, 0, 0), 2));
        // The mask is filled black and then gets one white dab at (700, 1300) of size 40, so a
        // round trip must keep a picture that is not uniform.
        s->fillWaterMask(simColour::fromARGB(0xFF000000));
        s->waterMask().dab(700, 1300, 40, 0xFFFFFFFF, nullptr);
        s->setWaterEnabled(true);
        s->setWindSpeed(4.5f);
        s->setAmbientSound("/sounds/birds.wav");
        s->setReverb(true);
        s->setSiteName("Hilltop");
        s->setDiffuseColour(simColour::fromARGB(0xFFC0B0A0));
        return s;
    }
    std::string save(tbProject_flyingsite& s, const std::string& name) {
        // Site save errors arrive as boxes, so on failure the first box's text is shown.
        EXPECT_TRUE(s.save(temp.file(name))) << (boxes.empty() ? "" : boxes.front());
        const std::string bytes = temp.read(name);
        // Every real save may also become a fuzzer seed.
        keepAsFuzzSeed(bytes, name);
        return bytes;
    }
    // With TOLVANE_FUZZ_SEEDS set to a folder, real saves are kept there as
    // seeds for the site-file fuzzer (fuzz/corpus/tvq), their 16 MiB water
    // mask swapped for an 8 x 8 one so the fuzzer's inputs stay small.
    static void keepAsFuzzSeed(const std::string& bytes, const std::string& name) {
        const char* folder = std::getenv("TOLVANE_FUZZ_SEEDS");
        if (!folder) return;
        tbFlyingSiteFileData file;
        std::string reason;
        // The seed is rebuilt from the parsed fields, so a save that does not parse fails here
        // instead of writing a broken seed.
        ASSERT_TRUE(readFlyingSiteFile(bytes.data(), bytes.size(), tbCheckCollisionObjectRecord, file, reason));
        file.waterMask.clear();
        // The mask is replaced by an 8 x 8 white X8R8G8B8 DDS written in memory.
        d3dx::SaveImageToFileInMemory(&file.waterMask, d3dx::ImageFileFormat::Dds,
                                      imagesamples::imageOf(imagesamples::solid(8, 8, 0xFFFFFFFF),
                                                            d3dx::Format::X8R8G8B8));
        const std::vector<uint8_t> seed = writeFlyingSiteFile(file);
        std::ofstream(std::string(folder) + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(seed.data()), std::streamsize(seed.size()));
    }
    d3dx::Bitmap mask(const tbProject_flyingsite& s) {
        d3dx::Image picture;
        // Reads the water mask surface back from the device.
        EXPECT_TRUE(simReadSurface(rig->device(), s.getWaterMaskSurface(), picture));
        return imagesamples::bitmapOf(picture);
    }
    bool maskIsWhite(const tbProject_flyingsite& s) {
        const d3dx::Bitmap m = mask(s);
        // Alpha is masked off, so every pixel's RGB must be 0xFFFFFF.
        return std::all_of(m.pixels.begin(), m.pixels.end(), [](uint32_t p) { return (p & 0xFFFFFF) == 0xFFFFFF; });
    }

    testsupport::TempFolder temp;
    sitetest::RecordingSiteBars bars;
    tbSiteBars* previousBars = nullptr;
    std::unique_ptr<tbProject_flyingsite> site;
};

}  // namespace

TEST_F(GlFlyingSite, ANewSiteStartsEmptyWithAWhiteMask) {
    site = newSite();
    // The newest site is current and stops being current when destroyed, as the end of this test
    // checks.
    EXPECT_EQ(tbProject_flyingsite::current(), site.get());
    EXPECT_EQ(site->getFileName(), "New Project.tvq");
    EXPECT_EQ(site->getFileVersion(), 0u);
    for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(site->getCubeImageName(slot), "[No image]");
    EXPECT_EQ(site->getSphereImageName(), "[No image]");
    EXPECT_EQ(site->getImageMode(), 0u);
    EXPECT_FALSE(site->getWaterEnabled());
    EXPECT_EQ(site->getAmbientColour(), simColour::fromARGB(0xFF3C3C3C));
    EXPECT_EQ(site->getSpecularColour(), simColour::fromARGB(0xFFFFFFFF));
    EXPECT_TRUE(maskIsWhite(*site));
    EXPECT_NE(site->getReflectionCubemap(), gfx::TextureHandle{});
    EXPECT_EQ(bars.windSpeed, "0.0");
    // A site that was never saved adds no file name to the title; after a save it does, as the
    // next test shows.
    EXPECT_EQ(site->windowTitle("TolvaneBuilder 2.5.a"), "TolvaneBuilder 2.5.a");
    site.reset();
    EXPECT_EQ(tbProject_flyingsite::current(), nullptr);
}

TEST_F(GlFlyingSite, ANewSitesHeaderHasTheseBytes) {
    site = newSite();
    const std::vector<uint8_t> file = bytesOf(save(*site, "new.tvq"));
    // Built by hand as all zeros except the fields set below, so any stray byte in the header
    // shows up.
    std::vector<uint8_t> expected(kFlyingSiteHeaderSize, 0);
    // The 22 characters are copied without a terminator; the zero fill supplies one.
    std::memcpy(expected.data(), "TOLVANEBUILDER PROJECT", 22);
    put<uint32_t>(expected, 32, 2);
    // Seven 256-byte name fields start at 809: the six cube slots, then the sphere image at 809 +
    // 6 * 256 = 2345, as the picture tests below read them.
    for (size_t slot = 0; slot < 7; ++slot) std::memcpy(expected.data() + 809 + slot * 256, "[No image]", 10);
    put<float>(expected, 2613 + 8, 400.0f);
    for (size_t i = 0; i < 4; ++i) put<float>(expected, 2625 + i * 20, 1.0f);
    // Each colour is four int32 channels, alpha first. The first row, 255 then 60 three times, is
    // the 0xFF3C3C3C ambient a new site reports, and the second is the white specular.
    const int32_t colours[3][4] = {{255, 60, 60, 60}, {255, 255, 255, 255}, {255, 255, 255, 255}};
    for (size_t c = 0; c < 3; ++c)
        for (size_t i = 0; i < 4; ++i) put<int32_t>(expected, 2689 + c * 16 + i * 4, colours[c][i]);
    put<float>(expected, 2737 + 4, 1000.0f);
    ASSERT_GT(file.size(), kFlyingSiteHeaderSize);
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + kFlyingSiteHeaderSize), expected);
    // Then no objects: the water (off, at (0, 0, 250)) and a 2048 x 2048 DDS mask.
    EXPECT_EQ(file[kFlyingSiteHeaderSize], 0);
    uint32_t maskBytes = 0;
    // The mask's byte length is read 13 bytes past the header.
    std::memcpy(&maskBytes, file.data() + kFlyingSiteHeaderSize + 13, 4);
    // A 128-byte DDS header plus 2048 x 2048 pixels of 4 bytes each: 128 + 16,777,216 =
    // 16,777,344.
    EXPECT_EQ(maskBytes, 128u + 2048u * 2048u * 4u);
    EXPECT_EQ(site->getFileName(), "new.tvq");
    EXPECT_EQ(site->windowTitle("TolvaneBuilder 2.5.a"), "TolvaneBuilder 2.5.a - new.tvq");
}

TEST_F(GlFlyingSite, SaveOpenSaveGivesTheSameBytes) {
    site = busySite();
    const std::string first = save(*site, "busy.tvq");
    // The painted mask is kept before the site goes, so the reopened one can be compared pixel by
    // pixel.
    const d3dx::Bitmap painted = mask(*site);
    site.reset();

    site = std::make_unique<tbProject_flyingsite>();
    // If no box explains the failure, the engine log is shown instead.
    ASSERT_TRUE(site->open(temp.file("busy.tvq"))) << (boxes.empty() ? rig->engine.log() : boxes.front());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(site->getCollisionObjects().size(), 5u);
    EXPECT_EQ(site->getPositions().size(), 2u);
    EXPECT_EQ(site->getWindSpeed(), 4.5f);
    EXPECT_EQ(site->getSiteName(), "Hilltop");
    EXPECT_EQ(site->getDiffuseColour(), simColour::fromARGB(0xFFC0B0A0));
    EXPECT_TRUE(mask(*site).pixels == painted.pixels);
    std::string message;
    EXPECT_TRUE(site->validate(message)) << message;
    // The bars list what the file holds; the wind-area in both its bars.
    EXPECT_EQ(bars.collision.size(), 5u);
    EXPECT_EQ(bars.weather.size(), 1u);
    EXPECT_EQ(bars.positions.size(), 2u);
    EXPECT_EQ(bars.windSpeed, "4.5");
    EXPECT_EQ(bars.ambientSound, "/sounds/birds.wav");
    EXPECT_TRUE(bars.reverb && bars.waterEnabled);
    // Matching the first save byte for byte shows that every field read back is written back
    // unchanged.
    EXPECT_TRUE(save(*site, "again.tvq") == first);
}

// Frames drawn while the open's progress box repaints drew the objects read
// so far, labels and all, before the site had set up its cameras for the
// view (a label at a position no camera projected: NaN to an integer).
TEST_F(GlFlyingSite, OpenedObjectsAndPositionsStayHiddenUntilTheFrameShowsThem) {
    site = busySite();
    save(*site, "busy.tvq");
    site = std::make_unique<tbProject_flyingsite>();
    ASSERT_TRUE(site->open(temp.file("busy.tvq")));
    ASSERT_EQ(site->getCollisionObjects().size(), 5u);
    for (const auto& object : site->getCollisionObjects())
        EXPECT_FALSE(object->getManipulator()->visible) << object->getName();
    for (const auto& position : site->getPositions())
        EXPECT_FALSE(position->getManipulator()->visible) << position->getName();
}

TEST_F(GlFlyingSite, VersionOneFilesAndAZeroWindFlagOpenAsTheyWereMeant) {
    site = busySite();
    const std::vector<uint8_t> saved = bytesOf(save(*site, "busy.tvq"));
    tbFlyingSiteFileData file;
    std::string reason;
    ASSERT_TRUE(readFlyingSiteFile(saved.data(), saved.size(), tbCheckCollisionObjectRecord, file, reason));
    // Version 1 is written with water and wind values a later file could hold, to see which of
    // them the open drops.
    file.version = 1;
    file.waterPosition = {1200, 330, -800};
    file.windFlag = 0;
    file.windSpeed = {7, 7, 7};
    file.windRotation = {0.5f, 0.5f, 0};
    file.windPosition = {10, 20, 30};
    const std::vector<uint8_t> v1 = writeFlyingSiteFile(file);
    temp.write("v1.tvq", std::string(v1.begin(), v1.end()));

    site = std::make_unique<tbProject_flyingsite>();
    ASSERT_TRUE(site->open(temp.file("v1.tvq")));
    EXPECT_EQ(site->getFileVersion(), 1u);
    // For version 1 the water's x and z open as 0 while y is kept, so 1200 and -800 are dropped
    // and 330 stays.
    EXPECT_EQ(site->getWaterPosition().x, 0.0f);
    EXPECT_EQ(site->getWaterPosition().y, 330.0f);
    EXPECT_EQ(site->getWaterPosition().z, 0.0f);
    // A wind flag of 0 opens as speed 0, although the file holds 7 on each axis.
    EXPECT_EQ(site->getWindSpeed(), 0.0f);
    // A still wind keeps the direction and the place the file holds.
    EXPECT_EQ(site->getWindRotation(), d3dx::Vector3(0.5f, 0.5f, 0));
    EXPECT_EQ(site->getWindPosition(), d3dx::Vector3(10, 20, 30));
    EXPECT_EQ(site->getWindManipulator()->getRotation(), d3dx::Vector3(0.5f, 0.5f, 0));
    // Sound and reverb keep a new site's values.
    EXPECT_EQ(site->getAmbientSound(), "");
    EXPECT_FALSE(site->getReverb());
    EXPECT_EQ(site->getCollisionObjects().size(), 5u);
}

TEST_F(GlFlyingSite, DamagedFilesAreRefusedAndLeaveTheSiteAsItWas) {
    site = busySite();
    const std::vector<uint8_t> good = bytesOf(save(*site, "busy.tvq"));
    tbFlyingSiteFileData file;
    std::string reason;
    ASSERT_TRUE(readFlyingSiteFile(good.data(), good.size(), tbCheckCollisionObjectRecord, file, reason));
    // The height map is the second object; its cells-a-side count follows
    // its common record and its box.
    const size_t heightMapAt = kFlyingSiteHeaderSize + 4 + file.objects[0].record.size() + 4;
    // 239 is the common record length, the same count objectRecordSize uses for tag 3; the 24
    // bytes of the box follow it.
    const size_t cellsAt = heightMapAt + 239 + 24;
    // The mask size sits 13 bytes past the header, plus four bytes and the record for each object.
    size_t maskSizeAt = kFlyingSiteHeaderSize + 13;
    for (const auto& o : file.objects) maskSizeAt += 4 + o.record.size();
    // Each case copies the good bytes and overwrites one 32-bit field, or cuts the file short, so
    // only one thing is wrong at a time.
    auto patched = [&](size_t offset, uint32_t value) {
        std::vector<uint8_t> b = good;
        put(b, offset, value);
        return b;
    };
    auto cut = [&](size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + size); };
    // Twelve damaged files, each with a label printed when its case fails.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"height map of 0 cells a side", patched(cellsAt, 0)},
        {"height map of 1 cell a side", patched(cellsAt, 1)},
        {"height map of 100000 cells a side", patched(cellsAt, 100000)},
        {"huge object count", patched(2749, 0x7FFFFFFF)},
        {"unknown tag", patched(kFlyingSiteHeaderSize, 9)},
        {"mask longer than the file", patched(maskSizeAt, 0x10000000)},
        {"cut in the header", cut(1000)},
        {"cut in the objects", cut(heightMapAt + 300)},
        {"cut in the mask", cut(maskSizeAt + 5000)},
        {"cut in the positions", cut(good.size() - 600)},
        {"cut in the wind", cut(good.size() - 530)},
        {"cut in the sound", cut(good.size() - 10)},
    };
    // A good file is opened first, so each refusal can be checked against a site that has
    // something to lose.
    site = std::make_unique<tbProject_flyingsite>();
    ASSERT_TRUE(site->open(temp.file("busy.tvq")));
    for (const auto& c : cases) {
        temp.write("bad.tvq", std::string(c.bytes.begin(), c.bytes.end()));
        boxes.clear();
        EXPECT_FALSE(site->open(temp.file("bad.tvq"))) << c.what;
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        // The reason follows the message.
        EXPECT_EQ(boxes[0].rfind("Error opening project / The project file appears to be invalid, or has been "
                                 "deleted.\n\n",
                                 0),
                  0u)
            << boxes[0];
        // After every refusal the site still holds the good file's five objects and its name.
        EXPECT_EQ(site->getCollisionObjects().size(), 5u) << c.what;
        EXPECT_EQ(site->getFileName(), "busy.tvq") << c.what;
    }
    boxes.clear();
    // A missing file is also refused with exactly one box.
    EXPECT_FALSE(site->open(temp.file("no such file.tvq")));
    EXPECT_EQ(boxes.size(), 1u);
}

// Open builds each object once: the objects the file check built are the
// ones the site then holds, and their gizmos, built while the site they were
// read for did not exist yet, are the site's from then on, even once the
// project that was current at the check has gone.
TEST_F(GlFlyingSite, TheObjectsTheCheckBuiltAreTheOnesTheSiteHoldsWithTheirGizmos) {
    site = busySite();
    save(*site, "busy.tvq");
    // readFile checks the file and builds its objects and positions before any site exists to take
    // them.
    const std::shared_ptr<tbCheckedSiteFile> checked = tbProject_flyingsite::readFile(temp.file("busy.tvq"));
    ASSERT_NE(checked, nullptr);
    std::vector<const tbCollisionObject*> built;
    for (const auto& object : checked->objects) built.push_back(object.get());
    std::vector<const manipulator*> gizmos;
    for (const auto& object : checked->objects) gizmos.push_back(object->getManipulator());
    for (const auto& position : checked->positions) gizmos.push_back(position->getManipulator());
    // Five objects and two positions.
    ASSERT_EQ(gizmos.size(), 7u);
    // The site that was current during the check is destroyed before the new one opens the checked
    // file.
    site.reset();
    site = std::make_unique<tbProject_flyingsite>();
    // The new site's own gizmos are counted first, so the check below sees only the ones the open
    // adds.
    const size_t own = site->getManipulators().size();
    ASSERT_TRUE(site->open(*checked));
    std::vector<const tbCollisionObject*> held;
    for (const auto& object : site->getCollisionObjects()) held.push_back(object.get());
    EXPECT_EQ(held, built);
    // One more each: taken in, none built again.
    EXPECT_EQ(site->getManipulators().size(), own + gizmos.size());
    // Every adopted gizmo now reports the new site as its container.
    for (const manipulator* gizmo : gizmos) EXPECT_EQ(gizmo->getContainer(), site.get()) << gizmo->getLabel();
    EXPECT_EQ(site->getFileName(), "busy.tvq");
}

// A crafted file whose area holds more points than an outline may have is
// refused at once, the box naming the object.
TEST_F(GlFlyingSite, AnOutlineBeyondItsBoundIsRefusedNamingTheObject) {
    site = newSite();
    std::vector<uint8_t> bytes = bytesOf(save(*site, "empty.tvq"));
    tbFlyingSiteFileData file;
    std::string reason;
    ASSERT_TRUE(readFlyingSiteFile(bytes.data(), bytes.size(), tbCheckCollisionObjectRecord, file, reason));
    tbCollisionObject_area pond(tbCollisionObject_area::subKind_area, "Pond", {});
    // addPoint returns false once the outline is full, so the area ends with exactly kMaxPoints
    // points.
    while (pond.addPoint({5, 0, 5})) {}
    tbWriteArchive out;
    tbWriteCollisionObjectRecord(out, pond);
    std::vector<uint8_t> record = out.take();
    // The point count follows the 239-byte common record and four more bytes.
    const size_t countAt = 239 + 4;
    // Duplicates the first point's 12 bytes (three floats), so the record's bytes agree with the
    // patched count and the refusal comes from the bound, not from a short record.
    record.insert(record.begin() + countAt + 4, record.begin() + countAt + 4, record.begin() + countAt + 16);
    const uint32_t count = tbCollisionObject_area::kMaxPoints + 1;
    // kMaxPoints + 1, which is the 1001 the message below names.
    std::memcpy(record.data() + countAt, &count, 4);
    file.objects.push_back({tbCollisionObject::type_area, record});
    bytes = writeFlyingSiteFile(file);
    temp.write("pond.tvq", std::string(bytes.begin(), bytes.end()));
    boxes.clear();
    EXPECT_FALSE(site->open(temp.file("pond.tvq")));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("collision object 0: \"Pond\" has 1001 outline points, more than the 1000 it may have"),
              std::string::npos)
        << boxes[0];
}

// An area whose outline crosses itself is filled only in part: the open
// says which, by name, and keeps its points as they are.
TEST_F(GlFlyingSite, AreasWhoseOutlineCrossesItselfAreToldByName) {
    site = newSite();
    const auto area = [&](const std::string& name, std::initializer_list<d3dx::Vector3> points) {
        auto a = std::make_unique<tbCollisionObject_area>(tbCollisionObject_area::subKind_area, name,
                                                          d3dx::Vector3(0, 0, 0));
        for (const d3dx::Vector3& p : points) a->addPoint(p);
        site->addCollisionObject(std::move(a));
    };
    // The order (0,0), (100,100), (100,0), (0,100) makes the first and third edges cross in the
    // middle.
    const std::initializer_list<d3dx::Vector3> bowTie = {{0, 0, 0}, {100, 0, 100}, {100, 0, 0}, {0, 0, 100}};
    area("Pond", bowTie);
    area("Field", {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}});
    area("Reeds", bowTie);
    save(*site, "crossing.tvq");
    site = std::make_unique<tbProject_flyingsite>();
    boxes.clear();
    ASSERT_TRUE(site->open(temp.file("crossing.tvq")));
    ASSERT_EQ(boxes.size(), 1u);
    // The two crossing areas are named in one box, in file order; the simple Field is left out.
    EXPECT_EQ(boxes[0],
              "Area outline crosses itself / The outline of each of these areas crosses itself, so only part "
              "of the area is filled:\n\"Pond\"\n\"Reeds\"\nTheir points are kept as they are. Move them so "
              "that no edge crosses another.");
    const auto& pond = dynamic_cast<const tbCollisionObject_area&>(*site->getCollisionObjects().front());
    ASSERT_EQ(pond.getPoints().size(), 4u);
    // worldPoint gives each point back where it was added, since the area stands at the origin.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(pond.worldPoint(i), bowTie.begin()[i]) << i;

    // A site of simple outlines opens without a word.
    site = busySite();
    save(*site, "simple.tvq");
    boxes.clear();
    ASSERT_TRUE(site->open(temp.file("simple.tvq")));
    EXPECT_TRUE(boxes.empty());
}

// Counts the outlines that every area together cuts while it lives.
struct CutCount {
    // A static counter, so the capture-free lambda that every area's observer calls has somewhere
    // to count.
    static inline uint64_t cuts = 0;
    CutCount() {
        cuts = 0;
        tbCollisionObject_area::setCutObserver([] { ++cuts; });
    }
    ~CutCount() { tbCollisionObject_area::setCutObserver(nullptr); }
    // Not copyable, because a copy's destructor would remove the observer while the original is
    // still counting.
    CutCount(const CutCount&) = delete;
    CutCount& operator=(const CutCount&) = delete;
};

// Cutting a large outline is the dearest part of an open: the file's check
// builds every object without cutting any, and the opened site cuts each
// area once, whether it is then drawn, told crossing or saved.
TEST_F(GlFlyingSite, AnOpenCutsEachAreaOnceThroughItsFramesAndSave) {
    site = newSite();
    const auto area = [&](const std::string& name, const d3dx::Vector3& at,
                          std::initializer_list<d3dx::Vector3> points) {
        auto a = std::make_unique<tbCollisionObject_area>(tbCollisionObject_area::subKind_area, name, at);
        for (const d3dx::Vector3& p : points) a->addPoint(p);
        site->addCollisionObject(std::move(a));
    };
    // One at the origin, where the gizmo stands where the last frame left it.
    area("Field", {0, 0, 0}, {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}});
    area("Pond", {500, 0, 0}, {{0, 0, 0}, {100, 0, 100}, {100, 0, 0}, {0, 0, 100}});
    area("Reeds", {0, 0, 500}, {{0, 0, 0}, {100, 0, 0}, {50, 0, 80}});
    const std::string saved = save(*site, "areas.tvq");

    // Counting starts after the first save, so only the check, the open, the frames and the second
    // save are counted.
    CutCount count;
    tbFlyingSiteFileData file;
    std::string reason;
    ASSERT_TRUE(readFlyingSiteFile(reinterpret_cast<const uint8_t*>(saved.data()), saved.size(),
                                   tbCheckCollisionObjectRecord, file, reason))
        << reason;
    EXPECT_EQ(CutCount::cuts, 0u) << "the check alone";

    site = std::make_unique<tbProject_flyingsite>();
    boxes.clear();
    ASSERT_TRUE(site->open(temp.file("areas.tvq")));
    // The Pond's outline crosses itself, and the open tells it in one box.
    EXPECT_EQ(boxes.size(), 1u) << "the pond crosses itself";
    // Two frames of bounds and render calls for every object.
    for (int frame = 0; frame < 2; ++frame)
        for (const auto& object : site->getCollisionObjects()) {
            object->drawBounds();
            object->render();
        }
    // Three areas give three cuts; the second frame cut nothing again.
    EXPECT_EQ(CutCount::cuts, 3u) << "each drawn";
    for (const auto& object : site->getCollisionObjects())
        EXPECT_FALSE(dynamic_cast<const tbCollisionObject_area&>(*object).getTriangles().empty());
    EXPECT_EQ(save(*site, "again.tvq"), saved);
    EXPECT_EQ(CutCount::cuts, 3u) << "and saved";
}

TEST_F(GlFlyingSite, AMaskThatCannotBeReadOpensWhiteAndKeepsTheRest) {
    site = busySite();
    std::vector<uint8_t> bytes = bytesOf(save(*site, "busy.tvq"));
    tbFlyingSiteFileData file;
    std::string reason;
    ASSERT_TRUE(readFlyingSiteFile(bytes.data(), bytes.size(), tbCheckCollisionObjectRecord, file, reason));
    // Five thousand bytes of one repeated value replace the mask, so it cannot be read as an image
    // while the rest of the file stays intact.
    file.waterMask.assign(5000, 0x5A);
    bytes = writeFlyingSiteFile(file);
    temp.write("badmask.tvq", std::string(bytes.begin(), bytes.end()));

    site = std::make_unique<tbProject_flyingsite>();
    ASSERT_TRUE(site->open(temp.file("badmask.tvq")));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("white water mask"), std::string::npos) << boxes[0];
    EXPECT_TRUE(maskIsWhite(*site));
    EXPECT_EQ(site->getCollisionObjects().size(), 5u);
    EXPECT_EQ(site->getPositions().size(), 2u);
    EXPECT_EQ(site->getWindSpeed(), 4.5f);
}

TEST_F(GlFlyingSite, AFailedSaveKeepsTheOldFile) {
    site = busySite();
    temp.write("kept.tvq", "the old site");
    // Ignoring SIGXFSZ makes a write past the file-size limit fail with an error instead of ending
    // the process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    // 64 KiB is far below the 16 MiB mask, so the save must fail partway through.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = site->save(temp.file("kept.tvq"));
    // The limit and the handler are restored before any check runs.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(temp.read("kept.tvq"), "the old site");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Error saving project / The project could not be saved to ", 0), 0u) << boxes[0];
    // The failed save does not take the new file name.
    EXPECT_EQ(site->getFileName(), "New Project.tvq");
    // Only kept.tvq is in the folder, so nothing the failed save wrote is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()), {}), 1);
}

TEST_F(GlFlyingSite, ADeletedObjectLeavesEveryListAndSelection) {
    site = busySite();
    ASSERT_TRUE(site->save(temp.file("busy.tvq")));
    site = std::make_unique<tbProject_flyingsite>();
    ASSERT_TRUE(site->open(temp.file("busy.tvq")));
    tbCollisionObject* wind = nullptr;
    for (const auto& o : site->getCollisionObjects())
        if (o->isWindArea()) wind = o.get();
    ASSERT_NE(wind, nullptr);
    bars.selectedObject = wind;
    // activate makes the current manipulator container select the wind area's gizmo.
    wind->activate();
    ASSERT_EQ(manipulatorContainer::current()->selected, wind->getManipulator());

    site->deleteCollisionObject(wind);
    // Deleting must drop the object from the collision and weather lists, the bars' selection and
    // the container's selection.
    EXPECT_EQ(std::count(bars.collision.begin(), bars.collision.end(), wind), 0);
    EXPECT_TRUE(bars.weather.empty());
    EXPECT_EQ(bars.selectedObject, nullptr);
    EXPECT_EQ(manipulatorContainer::current()->selected, nullptr);
    EXPECT_EQ(site->getCollisionObjects().size(), 4u);

    tbFlyingSitePosition* pad = site->getPositions().back().get();
    bars.selectedPosition = pad;
    site->deletePosition(pad);
    EXPECT_EQ(bars.positions.size(), 1u);
    EXPECT_EQ(bars.selectedPosition, nullptr);

    // Opening another site and closing this one empty the lists.
    ASSERT_TRUE(site->open(temp.file("busy.tvq")));
    EXPECT_EQ(bars.collision.size(), 5u);
    site.reset();
    // Destroying the site empties every list.
    EXPECT_TRUE(bars.collision.empty() && bars.weather.empty() && bars.positions.empty());
}

TEST_F(GlFlyingSite, AMaskThatCannotBeReadBackStopsTheSaveAndKeepsTheOldFile) {
    site = busySite();
    temp.write("kept.tvq", "the old site");
    // The mask's texture gone behind the site's back: its surface reads nothing.
    rig->device().Release(site->getWaterMaskTexture()->getTexture());
    EXPECT_FALSE(site->save(temp.file("kept.tvq")));
    EXPECT_EQ(temp.read("kept.tvq"), "the old site");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Error saving project / The water mask could not be read back; the project was not saved.");
}

TEST_F(GlFlyingSite, ImagesOfOneNameInTwoFoldersStayApart) {
    std::filesystem::create_directories(temp.file("A"));
    std::filesystem::create_directories(temp.file("B"));
    // Two 16 x 16 BMPs of different solid colours, saved under the same name in A and B.
    const auto red = imagesamples::bmp24(imagesamples::solid(16, 16, 0xFFFF0000));
    const auto blue = imagesamples::bmp24(imagesamples::solid(16, 16, 0xFF0000FF));
    temp.write("A/pano1.bmp", std::string(red.begin(), red.end()));
    temp.write("B/pano1.bmp", std::string(blue.begin(), blue.end()));
    site = newSite();
    site->setCubeImage(0, temp.file("A/pano1.bmp"));
    site->setCubeImage(1, temp.file("B/pano1.bmp"));
    site->setCubeImage(2, temp.file("A/pano1.bmp"));
    ASSERT_NE(site->getCubeTexture(0), nullptr);
    ASSERT_NE(site->getCubeTexture(1), nullptr);
    EXPECT_NE(site->getCubeTexture(0), site->getCubeTexture(1));
    EXPECT_EQ(site->getCubeTexture(0), site->getCubeTexture(2)) << "one path is loaded once";
    EXPECT_EQ(site->getCubeTexture(1)->getFilePath(), temp.file("B/pano1.bmp"));
    const std::string file = save(*site, "images.tvq");
    // Slot 1's 256-byte name field holds B's full path, so the two files stay apart in the saved
    // file too.
    EXPECT_EQ(file.substr(809 + 256, temp.file("B/pano1.bmp").size()), temp.file("B/pano1.bmp"));
}

// A picture that cannot be read leaves its slot empty but is no silent
// choice: the user is told which file it is, and its path stays in the file
// (it was written as "[No image]" and lost), so reopening tells again and
// the export still reports it missing.
TEST_F(GlFlyingSite, APictureThatCannotBeReadIsToldAndItsPathKept) {
    site = newSite();
    const std::string missing = temp.file("C/missing.png"), broken = temp.file("broken.jpg");
    temp.write("broken.jpg", "not a picture");
    boxes.clear();
    site->setCubeImage(3, missing);
    site->setSphereImage(broken);
    // Neither picture loads, yet slot 3 keeps the missing path as its name.
    EXPECT_EQ(site->getCubeTexture(3), nullptr);
    EXPECT_EQ(site->getSphereTexture(), nullptr);
    EXPECT_EQ(site->getCubeImageName(3), missing);
    // One box for each failed picture, in the order they were chosen.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find(missing), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[1].find(broken), std::string::npos) << boxes[1];
    site->setCubeImage(4, "[No image]");  // choosing none is no failure
    EXPECT_EQ(boxes.size(), 2u);

    const std::string file = save(*site, "images.tvq");
    // Slot 3's field at 809 + 3 * 256 keeps the unreadable path; 2345 is the sphere's field.
    EXPECT_STREQ(file.c_str() + 809 + 3 * 256, missing.c_str());
    EXPECT_STREQ(file.c_str() + 809 + 4 * 256, "[No image]");
    EXPECT_STREQ(file.c_str() + 2345, broken.c_str());
    boxes.clear();
    site = std::make_unique<tbProject_flyingsite>();
    ASSERT_TRUE(site->open(temp.file("images.tvq")));
    ASSERT_EQ(boxes.size(), 1u) << "one box for every picture of the file";
    EXPECT_NE(boxes[0].find(missing), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find(broken), std::string::npos) << boxes[0];
    EXPECT_EQ(site->getCubeImageName(3), missing);
    // The reopened site writes the same bytes, unreadable paths included.
    EXPECT_EQ(save(*site, "again.tvq"), file);
}

// A saved panorama opens with every face it can read, while frames run (the
// progress box lets them) and take the pictures compressed by then; the face
// that cannot be decoded is told once, and the others end compressed as one
// decoding of their files makes them.
TEST_F(GlFlyingSite, ASavedPanoramaOpensEveryReadableFaceAndTellsTheOtherOnce) {
    const std::string sample = std::string(TOLVANE_SOURCE_DIR) + "/resources/environments/flyingField/flyingField";
    // Reads sample face 6 whole before half of it is cut off.
    std::ifstream in(sample + "6.jpg", std::ios::binary);
    std::string cut((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    cut.resize(cut.size() / 2);  // its header whole, its pixels cut off
    temp.write("cut.jpg", cut);
    site = newSite();
    // Slots 0 to kCubeSlots - 2 get sample faces 1 to kCubeSlots - 1, and the last slot gets the
    // cut file.
    for (int slot = 0; slot < tbProject_flyingsite::kCubeSlots - 1; ++slot)
        site->setCubeImage(uint32_t(slot), sample + std::to_string(slot + 1) + ".jpg");
    site->setCubeImage(tbProject_flyingsite::kCubeSlots - 1, temp.file("cut.jpg"));
    save(*site, "panorama.tvq");
    boxes.clear();

    site = std::make_unique<tbProject_flyingsite>();
    int frames = 0;
    // Each progress report runs one update of the site being opened, so frames pass during the
    // open and are counted.
    site->setProgressSink([opening = site.get(), &frames](float) {
        opening->update();
        ++frames;
    });
    ASSERT_TRUE(site->open(temp.file("panorama.tvq")));
    EXPECT_GT(frames, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(temp.file("cut.jpg")), std::string::npos) << boxes[0];
    EXPECT_EQ(site->getCubeTexture(tbProject_flyingsite::kCubeSlots - 1), nullptr);
    site->finishImages();
    for (int slot = 0; slot < tbProject_flyingsite::kCubeSlots - 1; ++slot) {
        SCOPED_TRACE(slot);
        const simTexture* texture = site->getCubeTexture(slot);
        ASSERT_NE(texture, nullptr);
        d3dx::Image held, once;
        ASSERT_TRUE(simReadTexture(rig->device(), texture->getTexture(), false, held));
        std::string reason;
        // Decodes the face's file once more with the texture's own request, giving the bytes a
        // single decoding makes.
        ASSERT_EQ(simDecodeTextureFile(texture->getFileData().data(), texture->getFileData().size(),
                                       texture->getRequest(), &once, &reason),
                  gfx::D3D_OK);
        EXPECT_EQ(held.format, d3dx::Format::DXT1);
        // Byte equality shows the held blocks are what one decoding gives, whatever frames ran
        // during the open.
        EXPECT_TRUE(held.surfaces[0].bytes == once.surfaces[0].bytes);
    }
    // finishImages raised no second box for the cut face.
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(GlFlyingSite, ThePaintedMaskAndTheCubeMapSurviveALostDevice) {
    site = busySite();
    const d3dx::Bitmap painted = mask(*site);
    // After the simulated loss, two default frames run before the checks.
    rig->device().SimulateDeviceLoss();
    rig->graphics().renderFrameDefault();
    rig->graphics().renderFrameDefault();
    ASSERT_TRUE(rig->state().isValid());
    ASSERT_TRUE(site->getWaterMaskSurface());
    // The painted pixels are the same after the loss as before it.
    EXPECT_TRUE(mask(*site).pixels == painted.pixels);
    EXPECT_NE(site->getReflectionCubemap(), gfx::TextureHandle{});
    // And it still saves.
    EXPECT_TRUE(site->save(temp.file("after.tvq")));
}
