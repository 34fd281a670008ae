// Pictures the user chose, on the recording device: known by their whole
// path and the bytes their file holds, never by their file name alone, so
// neither a resource of the program's own of that name nor a picture of the
// same name elsewhere, nor the file as it was before it changed, is taken
// for the one chosen, and a chosen picture is never taken for the program's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/simResources.h"
#include "engine/graphics/simChosenTexture.h"
#include "engine/graphics/simTexture.h"
#include "tests/support/imageSamples.h"
#include "tests/support/recordingGraphics.h"
#include "tests/support/tempFolder.h"

namespace {

constexpr const char* kWords = "noCompression | noMipmaps | managedResourcePool";

class ChosenTexture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rig.complete());
        simTexture::registerLoaders(resources);
        for (const char* sub : {"own", "a", "b"}) std::filesystem::create_directories(folder.file(sub));
    }
    // Writes a `side`-square picture of one colour; gives its path.
    std::string picture(const std::string& name, uint32_t side) const {
        const imagesamples::Bytes bytes = imagesamples::bmp24(imagesamples::solid(side, side, 0xFF336699u));
        folder.write(name, std::string(bytes.begin(), bytes.end()));
        return folder.file(name);
    }
    // The program's own resource of that name, found and shared as it is.
    simTexture* programs(const std::string& path) {
        if (!resources.findResource(nullptr, "", path, "", false, true, simRootKind_ownFolder)) return nullptr;
        return dynamic_cast<simTexture*>(simResources::getResource(std::filesystem::path(path).filename(), false));
    }

    testsupport::RecordingGraphics rig;
    simResources resources;
    testsupport::TempFolder folder;
};

// A picture named like one of the program's own, chosen after it was loaded
// and before: each is its own texture, and the look-up by name keeps
// giving the program's.
TEST_F(ChosenTexture, AChosenPictureAndTheProgramsOwnOfItsNameAreApart) {
    for (const bool programsFirst : {true, false}) {
        SCOPED_TRACE(programsFirst ? "the program's first" : "the chosen first");
        const std::string name = programsFirst ? "arrow.bmp" : "white.bmp";
        const std::string ownPath = picture("own/" + name, 4), chosenPath = picture("a/" + name, 8);
        simTexture* own = programsFirst ? programs(ownPath) : nullptr;
        simTexture* chosen = simLoadChosenTexture(nullptr, chosenPath, kWords);
        if (!programsFirst) own = programs(ownPath);
        ASSERT_NE(own, nullptr);
        ASSERT_NE(chosen, nullptr);
        EXPECT_NE(own, chosen);
        EXPECT_EQ(chosen->getWidth(), 8);
        EXPECT_EQ(own->getWidth(), 4);
        EXPECT_EQ(simResources::getResource(name, false), own);
    }
}

// Two pictures of one name in two folders are two textures; a picture is
// shared while its file holds the same bytes, loaded again once it changed,
// and the earlier load is shared again once the file holds its bytes again.
TEST_F(ChosenTexture, APictureIsSharedOnlyWhileItsFileHoldsTheSameBytes) {
    const std::string a = picture("a/logo.bmp", 4), b = picture("b/logo.bmp", 8);
    simTexture* first = simLoadChosenTexture(nullptr, a, kWords);
    simTexture* second = simLoadChosenTexture(nullptr, b, kWords);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->getWidth(), 8);
    EXPECT_EQ(simLoadChosenTexture(nullptr, a, kWords), first);

    picture("a/logo.bmp", 16);  // repainted
    simTexture* repainted = simLoadChosenTexture(nullptr, a, kWords);
    ASSERT_NE(repainted, nullptr);
    EXPECT_NE(repainted, first);
    EXPECT_EQ(repainted->getWidth(), 16);
    picture("a/logo.bmp", 4);  // back as it was
    EXPECT_EQ(simLoadChosenTexture(nullptr, a, kWords), first);
}

TEST_F(ChosenTexture, AFileThatCannotBeReadOrDecodedGivesNone) {
    EXPECT_EQ(simLoadChosenTexture(nullptr, folder.file("a/none.bmp"), kWords), nullptr);
    folder.write("a/bad.png", "not a picture");
    EXPECT_EQ(simLoadChosenTexture(nullptr, folder.file("a/bad.png"), kWords), nullptr);
    EXPECT_EQ(simResources::getResource(folder.file("a/bad.png"), false), nullptr);
}

}  // namespace
