// Every engine reader of a file a user or another file names (a site's
// picture, a sound, a model, the file dialog's preview and the import from
// an external editor) ends at once with its error when the name holds a named
// pipe, a device, a folder or a link to one of them: nothing is opened that
// could wait for good. Each read runs in a child that is killed, and the
// case failed, if it never ends.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/simGeometry.h"
#include "engine/graphics/simTexture.h"
#include "engine/sound/waveRiff.h"
#include "platform/d3dx/d3dxImage.h"
#include "tests/support/boundedChild.h"
#include "tests/support/recordingGraphics.h"
#include "tests/support/seriousErrorRecorder.h"
#include "tests/support/tempFolder.h"

namespace {

namespace fs = std::filesystem;

// What a reader told when given `path`: its error text where it has one,
// "refused" where it only says no, "read" when it took the bytes.
struct Reader {
    const char* what;
    std::function<std::string(testsupport::RecordingGraphics& rig, const std::string& path)> read;
    bool namesTheKind;  // its text says what is there
};

const Reader kReaders[] = {
    {"site picture (the engine's texture)",
     [](testsupport::RecordingGraphics& rig, const std::string& path) {
         rig.engine.clearLog();
         const simTexture texture(nullptr, path, "");
         return texture.getTexture() ? std::string("read") : rig.engine.log();
     },
     true},
    {"sound",
     [](testsupport::RecordingGraphics&, const std::string& path) {
         std::vector<uint8_t> bytes;
         return std::string(wave::readFile(path, bytes) ? "read" : "refused");
     },
     false},
    {"model",
     [](testsupport::RecordingGraphics& rig, const std::string& path) {
         rig.engine.clearLog();
         const testsupport::SeriousErrorRecorder errors;
         const simGeometry geometry(nullptr, path, "");
         return errors.texts().empty() ? std::string("read") : rig.engine.log();
     },
     true},
    {"file dialog's preview and import (the picture loader)",
     [](testsupport::RecordingGraphics&, const std::string& path) {
         d3dx::Image image;
         const d3dx::ImageResult result = d3dx::LoadImageFromFile(path, d3dx::ImageLoadDesc{}, &image);
         return result.ok() ? std::string("read") : result.reason;
     },
     true},
};

class NamedFileReaders : public ::testing::TestWithParam<Reader> {};

TEST_P(NamedFileReaders, APipeADeviceAFolderOrALinkToOneEndsAtOnceWithAnError) {
    const Reader& reader = GetParam();
    testsupport::RecordingGraphics rig;
    ASSERT_TRUE(rig.complete());
    testsupport::TempFolder folder;
    ASSERT_EQ(::mkfifo(folder.file("sky.png").c_str(), 0600), 0);
    fs::create_directory(folder.file("folder.png"));
    // A device of the test's own (the one /dev/zero is: major 1, minor 5),
    // where the kernel lets root make one; /dev/zero itself otherwise.
    constexpr dev_t kZero = (1 << 8) | 5;
    const std::string device = ::mknod(folder.file("zero.png").c_str(), S_IFCHR | 0600, kZero) == 0
                                   ? folder.file("zero.png")
                                   : std::string("/dev/zero");
    fs::create_symlink(folder.file("sky.png"), folder.file("sky link.png"));
    fs::create_symlink(device, folder.file("zero link.png"));
    fs::create_symlink(folder.file("folder.png"), folder.file("folder link.png"));
    const struct {
        std::string path;
        const char* kind;
    } cases[] = {
        {folder.file("sky.png"), "a named pipe"},      {device, "a character device"},
        {folder.file("folder.png"), "a folder"},       {folder.file("sky link.png"), "a named pipe"},
        {folder.file("zero link.png"), "a character device"}, {folder.file("folder link.png"), "a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::optional<std::string> told =
            testsupport::inBoundedChild([&] { return reader.read(rig, c.path); });
        ASSERT_TRUE(told.has_value()) << reader.what << " never ended";
        EXPECT_NE(*told, "read");
        if (reader.namesTheKind) {
            EXPECT_NE(told->find(std::string(" is ") + c.kind + ", not a file"), std::string::npos) << *told;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, NamedFileReaders, ::testing::ValuesIn(kReaders),
                         [](const ::testing::TestParamInfo<Reader>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c && *c != ' '; ++c) name += *c;
                             return name;
                         });

}  // namespace
