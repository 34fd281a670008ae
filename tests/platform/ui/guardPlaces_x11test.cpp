// The guard's places as they change between starts, and names in them
// that no start can clear or that two starts clear at once: starts of the
// program in processes of their own (see guardStarts.h), counting the
// editors that run.
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sys/privateFolder.h"
#include "tests/platform/ui/guardStarts.h"
#include "tests/support/childProcess.h"
#include "tests/support/otherUser.h"
#include "tests/support/tempFolder.h"

namespace {

using namespace guardstarts;

// What may appear or vanish between two starts.
enum class Between {
    runtimeFolderMade,
    squatGone,
    runtimeFolderReadOnlyForTheSecond,
    runtimeFolderOpenedToAll,
    hostRenamed
};

// Before the mend each start took the first of the places that passed at
// that moment: an editor started before the login session made the runtime
// folder and a start after it, or one started while another user's folder
// stood at the name in /tmp and one after it went, or a second start that
// saw the runtime folder read-only or opened to all, ran two editors. And
// the home's folder was named by the host name: with only the home to go
// to, an editor started before the host was renamed and one after ran side
// by side.
TEST(SingleInstance, EveryStartMeetsTheSameEditorWhateverAppearedOrVanishedBetweenThem) {
    if (std::getenv(kStartTitle)) GTEST_SKIP() << "this is a later process";
    const struct {
        const char* situation;
        Between between;
        int namespaces;  // that the starts make of their own
    } cases[] = {
        {"a runtime folder made after the first start", Between::runtimeFolderMade, 0},
        {"another user's folder in /tmp gone after the first start", Between::squatGone, 0},
        {"a runtime folder the second start sees read-only", Between::runtimeFolderReadOnlyForTheSecond, CLONE_NEWNS},
        {"a runtime folder opened to all after the first start", Between::runtimeFolderOpenedToAll, 0},
        {"the host renamed between the starts, only the home to go to", Between::hostRenamed, CLONE_NEWUTS},
    };
    std::string notTried;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        if (c.namespaces && !mayMakeNamespaces(c.namespaces)) {
            notTried += std::string("\n") + c.situation;
            continue;
        }
        // Another user may pass through to the shared temporary folder.
        testsupport::TempFolder shared;
        chmod(shared.path().c_str(), 0755);
        const std::string runtime = shared.file("runtime");
        const std::string temp = folderWithMode(shared.file("tmp"), 01777);
        const std::string squat = temp + "/tolvane-guard-" + std::to_string(geteuid());
        const bool runtimeAtFirst = c.between == Between::runtimeFolderReadOnlyForTheSecond ||
                                    c.between == Between::runtimeFolderOpenedToAll;
        if (runtimeAtFirst) folderWithMode(runtime, 0700);
        if (c.between == Between::squatGone || c.between == Between::hostRenamed) {
            ASSERT_EQ(testsupport::asNobody([&] { return std::to_string(mkdir(squat.c_str(), 0700)); }), "0");
        }
        testsupport::ChildOptions options;
        options.environment = placesFor({runtime, temp, folderWithMode(shared.file("home"), 0700), ""});
        Starts starts(options);
        std::vector<std::pair<std::string, std::string>> firstsOwn, secondsOwn;
        if (c.between == Between::hostRenamed) {
            firstsOwn.push_back({kStartHostName, "before"});
            secondsOwn.push_back({kStartHostName, "after"});
        }
        const size_t first = starts.begin(":1", firstsOwn);
        ASSERT_TRUE(eventually([&] { return starts.output(first) == kEditorRuns; })) << starts.output(first);

        switch (c.between) {
            case Between::runtimeFolderMade: folderWithMode(runtime, 0700); break;
            case Between::squatGone: ASSERT_EQ(rmdir(squat.c_str()), 0); break;
            case Between::runtimeFolderReadOnlyForTheSecond: secondsOwn.push_back({kStartReadOnly, runtime}); break;
            case Between::runtimeFolderOpenedToAll: ASSERT_EQ(chmod(runtime.c_str(), 0777), 0); break;
            case Between::hostRenamed: break;
        }
        const size_t second = starts.begin(":1", secondsOwn);
        EXPECT_EQ(starts.ended(second), 0);
        EXPECT_EQ(starts.output(second), kBroughtForward);
        EXPECT_EQ(starts.editors(), 1);
        EXPECT_EQ(starts.output(first), std::string(kEditorRuns) + kEditorRaised);
    }
    // A case this machine cannot stage is told as not run, never as passed.
    if (!notTried.empty()) GTEST_SKIP() << "no namespace may be made here for:" << notTried;
}

// Before the mend another user's folder that is not empty, left at the
// lock's name while the runtime folder was open to all, could not be
// removed, so every start ran unguarded; left at the socket's name, the
// editor held the lock but could not be reached, said it ran without the
// guard, and a later start waited and said the editor was still starting.
// The guard now goes on to the next folders, and the notice says so.
TEST(SingleInstance, ANameThatCannotBeClearedLeavesTheEditorGuardedAndReachable) {
    if (std::getenv(kStartTitle)) GTEST_SKIP() << "this is a later process";
    for (const char* blocked : {".lock", ".socket"}) {
        SCOPED_TRACE(blocked);
        testsupport::TempFolder shared;
        chmod(shared.path().c_str(), 0755);
        const std::string runtime = folderWithMode(shared.file("runtime"), 0777);
        const std::string name = runtime + "/" + guardStem() + blocked;
        ASSERT_EQ(testsupport::asNobody([&] {
                      const bool made = mkdir(name.c_str(), 0700) == 0 && mkdir((name + "/inside").c_str(), 0700) == 0;
                      return std::string(made ? "made" : "not made");
                  }),
                  "made");
        ASSERT_EQ(chmod(runtime.c_str(), 0700), 0);
        testsupport::TempFolder scratch;
        const sys::PrivateFolderPlaces places = placesIn(scratch, runtime);
        folderWithMode(places.home, 0700);
        testsupport::ChildOptions options;
        options.environment = placesFor(places);
        Starts starts(options);

        const size_t first = starts.begin();
        ASSERT_TRUE(eventually([&] { return starts.output(first).find(kEditorRuns) != std::string::npos; }));
        const std::string user = std::to_string(geteuid());
        EXPECT_EQ(starts.output(first),
                  "TolvaneBuilder keeps its guard against a second editor on this display in " + scratch.path() +
                      "/tolvane-guard-" + user + ", " + places.home + "/.cache/tolvane-guard-" + user + "-" +
                      places.machine + " only (" + name +
                      " is another user's folder and cannot be removed: Directory not empty).\n" + kEditorRuns);
        // A start that would wait for a socket it cannot reach waits no minute here.
        const size_t second = starts.begin(":1", {{kStartAnswerWaitMs, "20000"}});
        EXPECT_EQ(starts.ended(second, 40000), 0);
        EXPECT_EQ(starts.output(second), kBroughtForward);
        EXPECT_EQ(starts.editors(), 1);
        EXPECT_EQ(starts.output(first).substr(starts.output(first).find(kEditorRuns)),
                  std::string(kEditorRuns) + kEditorRaised);
    }
}

// Before the mend a start removed a lock file that was not its own without
// looking again as it removed it: with a file given a second name at the
// lock's name, a start slowed between its look and its removal took away
// the new lock file another start had made and locked meanwhile, made one
// of its own and locked that too, and two editors ran. The runtime folder
// is the only place here, as the other places would keep the second apart.
TEST(SingleInstance, AStartSlowedWhileItClearsTheLockFileLeavesOneEditor) {
    if (std::getenv(kStartTitle)) GTEST_SKIP() << "this is a later process";
    testsupport::TempFolder shared;
    const std::string runtime = folderWithMode(shared.file("runtime"), 0700);
    const std::string lock = runtime + "/" + guardStem() + ".lock";
    shared.write("other", "kept");
    ASSERT_EQ(link(shared.file("other").c_str(), lock.c_str()), 0);
    testsupport::ChildOptions options;
    options.environment = placesFor({runtime, shared.file("none"), shared.file("none"), ""});
    Starts starts(options);
    testsupport::TempFolder hold;

    const size_t slowed = starts.begin(":1", {{kStartClearHold, hold.path()}});
    ASSERT_TRUE(waitForPath(hold.file("clearing")));
    const size_t other = starts.begin();
    ASSERT_TRUE(eventually([&] { return starts.output(other) == kEditorRuns; })) << starts.output(other);
    hold.write("go", "");

    EXPECT_EQ(starts.ended(slowed), 0);
    EXPECT_EQ(starts.output(slowed), kBroughtForward);
    EXPECT_EQ(starts.editors(), 1);
    EXPECT_EQ(starts.output(other), std::string(kEditorRuns) + kEditorRaised);
    EXPECT_EQ(shared.read("other"), "kept");
}

}  // namespace
