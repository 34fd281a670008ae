// The single-instance guard of the program. The engine application started
// twice, in two processes, through the wx window system: the second start
// ends with the engine's multiple-instance status and makes the first one
// bring its hidden main window back. And starts as the program makes them,
// each a process of this test program: what each prints, how it ends and
// how many editors run, whatever the folders hold or how long they are.
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "engine/core/simInputLinks.h"
#include "platform/ui/singleInstance.h"
#include "platform/ui/wxWindowSystem.h"
#include "tests/support/childProcess.h"
#include "tests/support/headlessEngine.h"
#include "tests/support/tempFolder.h"
#include "tests/support/ui/wxTestApp.h"

extern char** environ;

namespace {

// Set in the environment of the second process.
constexpr char kSecondStartFolder[] = "TOLVANE_TEST_SECOND_START";

// Starts this test program again, running only the second start.
pid_t startSecondProcess() {
    setenv(kSecondStartFolder, "1", 1);
    std::string filter = "--gtest_filter=SingleInstance.SecondStartOfTwo";
    char program[] = "/proc/self/exe";
    std::vector<char*> argv{program, filter.data(), nullptr};
    pid_t child = -1;
    const int failed = posix_spawn(&child, program, nullptr, nullptr, argv.data(), environ);
    unsetenv(kSecondStartFolder);
    return failed ? -1 : child;
}

TEST(SingleInstance, ASecondStartEndsAndBringsTheFirstToTheFront) {
    if (std::getenv(kSecondStartFolder)) GTEST_SKIP() << "this is the second process";
    ASSERT_TRUE(test::startWx());
    // The first instance: its main window hidden, as a minimised window is.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "first instance", wxPoint(30, 30), wxSize(200, 120));
    ui::WxWindowSystem windows;
    {
        testsupport::HeadlessEngine first(simLinkInputSystem, false);
        ASSERT_TRUE(first.app().getStatusSuccess()) << first.app().getStatusReason();
        EXPECT_FALSE(frame->IsShown());

        const pid_t second = startSecondProcess();
        ASSERT_GT(second, 0);
        int status = 0;
        bool ended = false;
        test::pumpEventsUntil([&] {
            if (!ended && waitpid(second, &status, WNOHANG) == second) ended = true;
            return ended;
        }, 20000);
        ASSERT_TRUE(ended) << "the second start did not end";
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the second start did not see the status it should";
        EXPECT_TRUE(test::pumpEventsUntil([&] { return frame->IsShown(); })) << "the first did not come back";
    }
    frame->Destroy();
    test::pumpEventsUntil([] { return false; }, 50);
}

// The second process of the test above; skipped when run on its own.
TEST(SingleInstance, SecondStartOfTwo) {
    if (!std::getenv(kSecondStartFolder)) GTEST_SKIP() << "started only by the test of two starts";
    ASSERT_TRUE(test::startWx());
    ui::WxWindowSystem windows;
    testsupport::HeadlessEngine second(simLinkInputSystem, false);
    EXPECT_FALSE(second.app().getStatusSuccess());
    EXPECT_EQ(second.app().getStatusReason(), "simApplication_multipleProgramInstance");
}

// A title of this test run's own: the guard's names are the machine's, so
// another run of these tests at the same time must not meet this one's.
std::string guardTitle() { return "Guard test v1.0.a " + std::to_string(getpid()); }

TEST(SingleInstance, TheGuardIsFreeAgainOnceItsHolderIsGone) {
    if (std::getenv(kSecondStartFolder)) GTEST_SKIP() << "this is the second process";
    ASSERT_TRUE(test::startWx());
    int raised = 0;
    {
        ui::SingleInstance first(guardTitle(), [&] { ++raised; }, ":1");
        EXPECT_FALSE(first.otherIsRunning());
        EXPECT_TRUE(first.listening());
    }
    // Nothing is left behind that blocks the next start.
    ui::SingleInstance next(guardTitle(), [&] { ++raised; }, ":1");
    EXPECT_FALSE(next.otherIsRunning());
    EXPECT_TRUE(next.listening());
    EXPECT_EQ(raised, 0);
}

// Set in the environment of a process that is one start of the program as
// far as the guard goes (StartInAnotherProcess): the title and the display
// it takes the guard for, and a folder where it waits after taking the guard
// (it makes <folder>/taken, then waits for <folder>/go).
constexpr char kStartTitle[] = "TOLVANE_TEST_START_TITLE";
constexpr char kStartDisplay[] = "TOLVANE_TEST_START_DISPLAY";
constexpr char kStartHold[] = "TOLVANE_TEST_START_HOLD";
// What that process writes when it holds the guard, and each time it is raised.
constexpr char kEditorRuns[] = "editor runs\n";
constexpr char kEditorRaised[] = "raised\n";

constexpr char kBroughtForward[] = "TolvaneBuilder is already running on this display: brought it to the front.\n";
constexpr char kStillStarting[] = "TolvaneBuilder is already running on this display (it is still starting).\n";

// Polls `done` until it holds or 30 s pass (a sanitised start takes seconds).
bool eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 3000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

bool waitForPath(const std::string& path) {
    return eventually([&] { return std::filesystem::exists(path); });
}

// One start as the program makes it: a later start prints what it did and
// ends with status 0; the start that holds the guard runs as the editor,
// taking requests in its event loop, until it is ended.
TEST(SingleInstance, StartInAnotherProcess) {
    const char* title = std::getenv(kStartTitle);
    if (!title) GTEST_SKIP() << "started only by the tests of starts";
    ASSERT_TRUE(test::startWx());
    const char* hold = std::getenv(kStartHold);
    const char* display = std::getenv(kStartDisplay);
    ui::SingleInstance guard(
        title,
        [] {
            std::fputs(kEditorRaised, stdout);
            std::fflush(stdout);
        },
        display ? display : "",
        [&] {
            if (!hold) return;
            std::fclose(std::fopen((std::string(hold) + "/taken").c_str(), "w"));
            waitForPath(std::string(hold) + "/go");
        });
    if (guard.otherIsRunning()) {
        std::fprintf(stderr, "%s\n", guard.laterStartNotice("TolvaneBuilder").c_str());
        std::_Exit(0);
    }
    std::fputs(kEditorRuns, stdout);
    std::fflush(stdout);
    test::pumpEventsUntil([] { return false; }, 120000);
    std::_Exit(0);
}

// The starts of one test, each a process of its own with its output in a file.
class Starts {
public:
    explicit Starts(testsupport::ChildOptions options) : options_(std::move(options)) {
        options_.environment.push_back({kStartTitle, guardTitle()});
    }

    // Starts one more; `hold` makes it wait in the instant after it took the guard.
    size_t begin(const std::string& display = ":1", const std::string& hold = {}) {
        testsupport::ChildOptions options = options_;
        options.environment.push_back({kStartDisplay, display});
        if (!hold.empty()) options.environment.push_back({kStartHold, hold});
        options.outputFile = outputs_.file(std::to_string(starts_.size()));
        starts_.push_back(std::make_unique<testsupport::ChildProcess>());
        const std::string filter = "--gtest_filter=SingleInstance.StartInAnotherProcess";
        EXPECT_TRUE(starts_.back()->start({std::filesystem::read_symlink("/proc/self/exe").string(), filter},
                                          options));
        return starts_.size() - 1;
    }
    // A start that ends: its exit status (nothing when it runs on) and what it printed.
    std::optional<int> ended(size_t start, int timeoutMs = 20000) { return starts_[start]->wait(timeoutMs); }
    std::string output(size_t start) const {
        return testOutputOnly(outputs_.read(std::to_string(start)));
    }
    // The starts that run as the editor: they said so and have not ended.
    int editors() {
        int running = 0;
        for (size_t i = 0; i < starts_.size(); ++i)
            running += starts_[i]->running() && output(i).find(kEditorRuns) != std::string::npos;
        return running;
    }

private:
    // The child's lines less GoogleTest's own.
    static std::string testOutputOnly(const std::string& text) {
        std::string kept;
        for (size_t at = 0; at < text.size();) {
            const size_t end = std::min(text.find('\n', at), text.size() - 1);
            const std::string line = text.substr(at, end + 1 - at);
            const bool gtests = line.rfind("[", 0) == 0 || line.rfind("Note: Google Test filter", 0) == 0 ||
                                line.rfind("Running main() from", 0) == 0 || line == "\n";
            if (!gtests) kept += line;
            at = end + 1;
        }
        return kept;
    }

    testsupport::ChildOptions options_;
    testsupport::TempFolder outputs_;
    std::vector<std::unique_ptr<testsupport::ChildProcess>> starts_;
};

// Where the program may keep things of its own, and how a start finds them.
enum class Folders { usual, leftoverLock, longRuntimeFolder, longHomeNoRuntimeFolder };

// A folder of exactly `length` characters under `base`, made.
std::string folderOfLength(const std::string& base, size_t length) {
    const std::string path = base + "/" + std::string(length - base.size() - 1, 'r');
    std::filesystem::create_directories(path);
    return path;
}

testsupport::ChildOptions environmentFor(Folders folders, const testsupport::TempFolder& scratch) {
    testsupport::ChildOptions options;
    switch (folders) {
        case Folders::usual: options.environment = {{"XDG_RUNTIME_DIR", scratch.path()}}; break;
        case Folders::leftoverLock: {
            // What an editor killed with the older guard left: a lock file
            // naming a process that lives on (this test's), and its socket.
            const std::string name = "." + std::string("Guard_test_v1_0_a_") + std::to_string(getpid()) + "-" +
                                     std::string(getpwuid(getuid())->pw_name) + "-_1";
            scratch.write(name + ".lock", std::to_string(getpid()));
            scratch.write(name + ".socket", "");
            options.environment = {{"XDG_RUNTIME_DIR", scratch.path()}};
            break;
        }
        case Folders::longRuntimeFolder:
            options.environment = {{"XDG_RUNTIME_DIR", folderOfLength(scratch.path(), 150)}};
            break;
        case Folders::longHomeNoRuntimeFolder:
            options.environment = {{"HOME", folderOfLength(scratch.path(), 150)}};
            options.unset = {"XDG_RUNTIME_DIR"};
            break;
    }
    return options;
}

// Before the mend two starts at the same instant both ran (the lock file
// was made first and given its process id after, and an empty one counted
// nobody); a lock file naming a live process blocked every start; a socket
// path past 108 bytes could not be bound, so nothing was raised; and the
// editor closed each request unread, so the start's write failed and it
// said "still starting" of an editor it had raised.
TEST(SingleInstance, WhatEachStartPrintsAndHowManyEditorsRun) {
    if (std::getenv(kSecondStartFolder) || std::getenv(kStartTitle)) GTEST_SKIP() << "this is a later process";
    const struct {
        const char* situation;
        Folders folders;
        bool secondInTheFirstsInstant;  // the first holds the guard and does not listen yet
        const char* secondPrints;
    } cases[] = {
        {"a second start while one runs", Folders::usual, false, kBroughtForward},
        {"two starts at the same instant", Folders::usual, true, kStillStarting},
        {"a leftover lock naming a live unrelated process", Folders::leftoverLock, false, kBroughtForward},
        {"a runtime folder of 150 characters", Folders::longRuntimeFolder, false, kBroughtForward},
        {"no runtime folder and a home of 150 characters", Folders::longHomeNoRuntimeFolder, false, kBroughtForward},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        testsupport::TempFolder scratch;
        testsupport::TempFolder hold;
        Starts starts(environmentFor(c.folders, scratch));

        const size_t first = starts.begin(":1", c.secondInTheFirstsInstant ? hold.path() : std::string());
        if (c.secondInTheFirstsInstant) {
            ASSERT_TRUE(waitForPath(hold.file("taken")));
        } else {
            ASSERT_TRUE(eventually([&] { return starts.output(first) == kEditorRuns; }));
        }
        const size_t second = starts.begin();
        EXPECT_EQ(starts.ended(second), 0);
        EXPECT_EQ(starts.output(second), c.secondPrints);
        hold.write("go", "");
        ASSERT_TRUE(eventually([&] { return starts.output(first).find(kEditorRuns) == 0; }));

        // The one editor takes every later start's request and answers it.
        const size_t third = starts.begin();
        EXPECT_EQ(starts.ended(third), 0);
        EXPECT_EQ(starts.output(third), kBroughtForward);
        EXPECT_EQ(starts.editors(), 1);
        const std::string raised = c.secondPrints == kBroughtForward ? "raised\nraised\n" : "raised\n";
        EXPECT_EQ(starts.output(first), kEditorRuns + raised);
    }
}

// Before the mend the guard was per user only: an editor open on another
// display stopped a start on this one.
TEST(SingleInstance, OneInstancePerDisplayWhateverTheScreenNumber) {
    if (std::getenv(kSecondStartFolder) || std::getenv(kStartTitle)) GTEST_SKIP() << "this is a later process";
    testsupport::TempFolder scratch;
    Starts starts(environmentFor(Folders::usual, scratch));
    const size_t first = starts.begin(":1");
    ASSERT_TRUE(eventually([&] { return starts.output(first) == kEditorRuns; }));
    const size_t otherDisplay = starts.begin(":2");
    ASSERT_TRUE(eventually([&] { return starts.output(otherDisplay) == kEditorRuns; }))
        << "another display's editor blocked this one: " << starts.output(otherDisplay);
    const size_t sameDisplay = starts.begin(":1.0");
    EXPECT_EQ(starts.ended(sameDisplay), 0);
    EXPECT_EQ(starts.output(sameDisplay), kBroughtForward);
    EXPECT_EQ(starts.editors(), 2);
    EXPECT_EQ(starts.output(first), std::string(kEditorRuns) + kEditorRaised);
}

TEST(SingleInstance, TheDisplayIsNamedWithoutItsScreenNumber) {
    const struct {
        const char* display;
        const char* named;
    } cases[] = {{":0", ":0"}, {":0.1", ":0"}, {"localhost:10.0", "localhost:10"}, {"wayland-0", "wayland-0"},
                 {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(ui::withoutScreenNumber(c.display), c.named) << c.display;
}

}  // namespace
