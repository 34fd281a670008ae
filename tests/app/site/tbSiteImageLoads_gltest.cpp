// The site's pictures decoded on workers: each is shown uncompressed as soon
// as it is decoded (a large one as its preview) and ends as the very blocks one decoding of its file
// makes; a picture that cannot be decoded is done with and the others load;
// a wait for every picture (the export's) ends with all compressed, and
// never waits for a compression behind the program; frames that take
// pictures while the open waits lose none; an owner that goes while its
// workers run waits for none of them.
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/shell/tbOwnResource.h"
#include "app/site/tbProject_flyingsite.h"
#include "app/site/tbSiteImageLoads.h"
#include "engine/graphics/simSurfaceFile.h"
#include "engine/graphics/simTexture.h"
#include "platform/d3dx/d3dxImage.h"
#include "platform/gfx/device.h"
#include "tests/app/site/siteOnGl.h"
#include "tests/support/imageSamples.h"
#include "tests/support/tempFolder.h"

namespace {

// Pictures of more pixels than this are compressed behind the view here, so
// that small pictures show it.
constexpr uint64_t kSplitAbove = 32 * 32;

// Holds every compression the workers begin behind the program, as a
// machine busy with other work holds a thread of lowered priority, until
// the test lets them go. Shared with the loads' workers, which may outlive
// the loads.
class HeldBehind {
public:
    static std::shared_ptr<HeldBehind> make() { return std::make_shared<HeldBehind>(); }
    // The loads' hook.
    static tbSiteImageLoads::Behind hook(const std::shared_ptr<HeldBehind>& held) {
        return [held] { held->pass(); };
    }
    void awaitHeld() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_held > 0; });
    }
    int passed() {
        std::lock_guard lock(m_mutex);
        return m_passed;
    }
    void letGo() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    void pass() {
        std::unique_lock lock(m_mutex);
        ++m_held;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
        ++m_passed;
    }
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    int m_held = 0;
    int m_passed = 0;
};

class SiteImageLoads : public sitetest::SiteOnGl {
protected:
    void TearDown() override {
        textures.clear();
        SiteOnGl::TearDown();
    }
    // A picture file of `edge` pixels square, its pattern shifted by `seed`:
    // a JPEG file where `name` ends so, else a PNG file.
    std::string picture(const std::string& name, uint32_t edge, uint32_t seed) {
        const bool jpeg = name.ends_with(".jpg");
        d3dx::Bitmap bitmap = imagesamples::pattern(edge, edge, false);
        for (uint32_t& pixel : bitmap.pixels) pixel = 0xFF000000 | ((pixel + seed * 0x0A1B2C) & 0xFFFFFF);
        std::vector<uint8_t> file;
        EXPECT_TRUE(d3dx::SaveImageToFileInMemory(&file, jpeg ? d3dx::ImageFileFormat::Jpg : d3dx::ImageFileFormat::Png,
                                                  imagesamples::imageOf(bitmap, d3dx::Format::X8R8G8B8))
                        .ok());
        temp.write(name, std::string(file.begin(), file.end()));
        return temp.file(name);
    }
    simTexture& texture(const std::string& path) {
        textures.push_back(
            tbMakeOwnResource<simTexture>(path, tbProject_flyingsite::kImageOptions, simTextureDecoding::later));
        return *textures.back();
    }
    gfx::D3DSURFACE_DESC level0(const simTexture& t) {
        gfx::D3DSURFACE_DESC level0{};
        EXPECT_EQ(rig->device().GetLevelDesc(t.getTexture(), 0, &level0), gfx::D3D_OK);
        return level0;
    }
    // Level 0 on the device is what one decoding of the file gives.
    void expectAsDecodedOnce(const simTexture& t) {
        ASSERT_TRUE(t.getTexture()) << t.getFilePath();
        d3dx::Image held, once;
        ASSERT_TRUE(simReadTexture(rig->device(), t.getTexture(), false, held));
        std::string reason;
        ASSERT_EQ(simDecodeTextureFile(t.getFileData().data(), t.getFileData().size(), t.getRequest(), &once, &reason),
                  gfx::D3D_OK)
            << reason;
        EXPECT_EQ(held.format, once.format) << t.getFilePath();
        EXPECT_EQ(rig->device().GetLevelCount(t.getTexture()), once.mipLevels) << t.getFilePath();
        EXPECT_TRUE(held.surfaces[0].bytes == once.surfaces[0].bytes) << t.getFilePath() << " differs";
    }

    testsupport::TempFolder temp;
    std::vector<std::unique_ptr<simTexture>> textures;
};

TEST_F(SiteImageLoads, PicturesAreShownAsDecodedAndEndAsOneDecodingCompressesThem) {
    tbSiteImageLoads loads(2, kSplitAbove);
    const uint32_t edges[] = {128, 32, 64, 128, 16, 64};  // large ones split, small ones whole at once
    // JPEG files, whose previews are decoded at a fraction of their size, and PNG files.
    for (size_t i = 0; i < std::size(edges); ++i)
        loads.start(texture(picture("face" + std::to_string(i) + (i % 2 ? ".jpg" : ".png"), edges[i], uint32_t(i))));
    std::vector<float> told;
    loads.showAll([&told](float done) { told.push_back(done); });
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_EQ(told.back(), 1.0f);
    for (size_t i = 0; i < std::size(edges); ++i) {
        ASSERT_TRUE(textures[i]->getTexture()) << "shown before showAll returns: " << i;
        const bool split = uint64_t{edges[i]} * edges[i] > kSplitAbove;
        // A split picture shows its preview, at the size halved to the
        // split's pixels; it may be compressed on its worker by now, but is
        // put on its texture only by the main thread's take.
        const gfx::D3DSURFACE_DESC shown = level0(*textures[i]);
        EXPECT_EQ(shown.Format, split ? gfx::D3DFMT_A8R8G8B8 : gfx::D3DFMT_DXT1) << i;
        EXPECT_EQ(shown.Width, split ? 32u : edges[i]) << i;
    }
    EXPECT_TRUE(loads.finishAll());
    EXPECT_FALSE(loads.busy());
    for (const auto& t : textures) expectAsDecodedOnce(*t);
    EXPECT_FALSE(loads.finishAll()) << "nothing left to put on";
}

TEST_F(SiteImageLoads, APictureThatCannotBeDecodedIsDoneWithAndTheOthersLoad) {
    // Its header is whole, so the texture reads and lays it out; its
    // pixels are cut off, so the worker's decode fails.
    const std::string whole = picture("whole.png", 128, 1);
    std::string cut = temp.read("whole.png");
    cut.resize(cut.size() / 3);
    temp.write("cut.png", cut);
    tbSiteImageLoads loads(2, kSplitAbove);
    loads.start(texture(whole));
    simTexture& broken = texture(temp.file("cut.png"));
    ASSERT_TRUE(broken.awaitsLevels());
    loads.start(broken);
    loads.start(texture(picture("other.png", 64, 2)));
    loads.showAll(nullptr);
    EXPECT_FALSE(broken.getTexture());
    EXPECT_TRUE(textures[0]->getTexture());
    EXPECT_TRUE(textures[2]->getTexture());
    loads.finishAll();
    EXPECT_FALSE(broken.getTexture());
    expectAsDecodedOnce(*textures[0]);
    expectAsDecodedOnce(*textures[2]);
}

// The progress box lets frames run while the open waits, and a frame takes
// the pictures compressed by then: the pictures still waiting are all shown.
TEST_F(SiteImageLoads, FramesThatTakePicturesWhileTheOpenWaitsLoseNone) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        textures.clear();
        tbSiteImageLoads loads(3, kSplitAbove);
        for (int i = 0; i < 8; ++i)
            loads.start(texture(picture("p" + std::to_string(i) + ".png", i % 2 ? 64 : 256, uint32_t(i))));
        int frames = 0;
        loads.showAll([&](float) {
            loads.takeReady();
            ++frames;
        });
        EXPECT_GT(frames, 0);
        for (const auto& t : textures) EXPECT_TRUE(t->getTexture()) << t->getFilePath();
        loads.finishAll();
        for (const auto& t : textures) expectAsDecodedOnce(*t);
    }
}

// The export's wait: a compression under way behind the program may make
// no headway at all on a busy machine; the wait takes it over, and every
// other picture, and ends with all of them compressed while it is held.
TEST_F(SiteImageLoads, AWaitForEveryPictureEndsWhileTheCompressionBehindTheProgramIsHeld) {
    const auto held = HeldBehind::make();
    tbSiteImageLoads loads(2, kSplitAbove, HeldBehind::hook(held));
    for (int i = 0; i < 4; ++i)
        loads.start(texture(picture("p" + std::to_string(i) + (i % 2 ? ".jpg" : ".png"), 128, uint32_t(i))));
    loads.showAll(nullptr);
    held->awaitHeld();
    std::vector<float> told;
    EXPECT_TRUE(loads.finishAll([&told](float done) { told.push_back(done); }));
    EXPECT_EQ(held->passed(), 0) << "the wait ended before the held compression went on";
    EXPECT_FALSE(loads.busy());
    for (const auto& t : textures) expectAsDecodedOnce(*t);
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_EQ(told.back(), 1.0f);
    held->letGo();
}

// New, Open and Exit drop the site's pictures: they wait for no
// compression behind the program, held or not.
TEST_F(SiteImageLoads, AnOwnerThatGoesWhileACompressionIsHeldWaitsForNone) {
    const auto held = HeldBehind::make();
    auto loads = std::make_unique<tbSiteImageLoads>(2, kSplitAbove, HeldBehind::hook(held));
    for (int i = 0; i < 3; ++i) loads->start(texture(picture("p" + std::to_string(i) + ".png", 128, uint32_t(i))));
    loads->showAll(nullptr);
    held->awaitHeld();
    loads.reset();
    EXPECT_EQ(held->passed(), 0);
    for (const auto& t : textures) EXPECT_EQ(level0(*t).Format, gfx::D3DFMT_A8R8G8B8) << "the shown levels stay";
    held->letGo();
}

TEST_F(SiteImageLoads, AnOwnerThatGoesWhileItsWorkersRunLeavesTheShownLevels) {
    auto loads = std::make_unique<tbSiteImageLoads>(2, kSplitAbove);
    for (int i = 0; i < 4; ++i) loads->start(texture(picture("p" + std::to_string(i) + ".png", 256, uint32_t(i))));
    loads.reset();  // before any picture was shown
    loads = std::make_unique<tbSiteImageLoads>(2, kSplitAbove);
    for (const auto& t : textures) loads->start(*t);
    loads->showAll(nullptr);
    loads.reset();  // while the compressions run
    for (const auto& t : textures) EXPECT_EQ(level0(*t).Format, gfx::D3DFMT_A8R8G8B8) << "the shown levels stay";
}

}  // namespace
