// The scheme's readers of a file named by path (the project, the model's
// .geo) tell each refusal in their own box's words followed by the file and
// why: a named pipe, a device, a folder, another user's link, a file too
// large, no permission.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/scheme/tbGeometry.h"
#include "app/scheme/tbProject_model.h"
#include "app/shell/tbErrorBox.h"
#include "engine/core/simGlobals.h"
#include "engine/core/simResources.h"
#include "tests/support/modelResources.h"
#include "tests/support/recordingGraphics.h"
#include "tests/support/refusalCauses.h"

namespace {

class SchemeReaderRefusals : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rig.complete()) << rig.engine.log();
        previousSink = tbSetErrorBoxSink([this](const std::string& title, const std::string& text) {
            boxes.push_back(title + " / " + text);
        });
        res = std::make_unique<testsupport::ModelResources>(rig.engine);
    }
    void TearDown() override {
        res.reset();
        tbSetErrorBoxSink(previousSink);
    }
    // The boxes `work` showed, one a line.
    std::string boxesOf(const std::function<void()>& work) {
        boxes.clear();
        work();
        std::string told;
        for (const std::string& box : boxes) told += (told.empty() ? "" : "\n---\n") + box;
        return told.empty() ? "no box" : told;
    }

    testsupport::RecordingGraphics rig;
    std::unique_ptr<testsupport::ModelResources> res;
    std::vector<std::string> boxes;
    tbErrorBoxSink previousSink;
};

// Before the mend the project's box said only that the file "appears to be
// invalid, or has been deleted", and the model's the same of a pipe or a
// device: neither named the file nor why.
TEST_F(SchemeReaderRefusals, EachReaderNamesTheFileAndWhyForEachCause) {
    const struct {
        const char* what;
        const char* name;
        const char* words;  // the box's own words before the file
        std::function<void(const std::string& path)> read;
    } readers[] = {
        {"the scheme's project", "scheme.tvp",
         "Error opening project / The project file appears to be invalid, or has been deleted.\n\n",
         [](const std::string& path) { tbProject_model().open(path); }},
        {"the model's .geo", "trainer.geo",
         "Error importing geometry / The geometry file appears to be invalid, or has been deleted.\n\n",
         [](const std::string& path) { tbGeometry(nullptr).import(path); }},
    };
    testsupport::RefusalCauses causes;
    for (const auto& reader : readers) {
        for (const testsupport::RefusalCause& cause : causes.make(reader.name)) {
            SCOPED_TRACE(std::string(reader.what) + ", " + cause.what);
            const std::string told =
                testsupport::toldFor(cause, [&](const std::string& path) { return boxesOf([&] { reader.read(path); }); });
            EXPECT_EQ(told.rfind(reader.words + cause.path + cause.words, 0), 0u) << told;
        }
    }
}

// Before the mend a folder at the model's ".geo" was found by nothing, and
// New said only "Please restart".
TEST_F(SchemeReaderRefusals, AFolderAtTheModelsGeoIsToldByNameByNew) {
    std::filesystem::create_directories(res->root() + "/objects/aircraft/planes/hollow/hollow.geo");
    // Named as the resource search names every model it finds.
    const std::string geo =
        simResources::getRootFolder(simRootKind_resources) + "/objects/aircraft/planes/hollow/hollow.geo";
    const std::string told = boxesOf([] { EXPECT_FALSE(tbProject_model().onNew("planes/hollow")); });
    EXPECT_EQ(told, "Error importing geometry / The geometry file appears to be invalid, or has been deleted.\n\n" +
                        geo + " is a folder, not a file");
    // No model at all stays no box of the model's own.
    EXPECT_EQ(boxesOf([] { EXPECT_FALSE(tbProject_model().onNew("planes/nowhere")); }), "no box");
}

}  // namespace
