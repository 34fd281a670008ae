// Saves on a file system whose kernel client refuses every rename flag
// (NFS, CIFS): a new file, a file replaced by rename and a file rewritten
// in place (it has a second name) are saved, with nothing left beside them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/shell/tbAtomicSave.h"
#include "tests/support/refusedRenameFlags.h"
#include "tests/support/scopedEnv.h"
#include "tests/support/tempFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(SaveWithoutRenameFlags, ANewFileAReplacedOneAndOneRewrittenInPlaceAreSaved) {
    testsupport::TempFolder state, folder;
    const testsupport::ScopedEnv stateHome("XDG_STATE_HOME", state.path());
    folder.write("replaced.tvq", "old");
    folder.write("linked.tvq", "old");
    fs::create_hard_link(folder.file("linked.tvq"), folder.file("second.tvq"));
    const testsupport::RefusedRenameFlags refused;
    for (const char* name : {"new.tvq", "replaced.tvq", "linked.tvq"}) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_TRUE(tbSaveFileAtomically(folder.file(name), "the project", &error)) << error;
        EXPECT_EQ(folder.read(name), "the project");
    }
    EXPECT_GT(refused.refused(), 0);
    EXPECT_EQ(folder.read("second.tvq"), "the project") << "rewritten in place, through both names";
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"linked.tvq", "new.tvq", "replaced.tvq", "second.tvq"}));
}

}  // namespace
