// Starts of the program as far as the single-instance guard goes, each a
// process of the display tests of this folder running
// SingleInstance.StartInAnotherProcess: what shapes a start (its
// environment), what it prints, and the starts of one test, begun and read.
#pragma once

#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sys/privateFolder.h"
#include "platform/ui/singleInstance.h"
#include "tests/support/childProcess.h"
#include "tests/support/tempFolder.h"

namespace guardstarts {

// A title of this test run's own: the guard's names are the machine's, so
// another run of these tests at the same time must not meet this one's.
inline std::string guardTitle() { return "Guard test v1.0.a " + std::to_string(getpid()); }

// Where a start of these tests keeps the guard's files: all in `scratch`,
// the runtime folder being `scratch` itself unless given.
inline sys::PrivateFolderPlaces placesIn(const testsupport::TempFolder& scratch,
                                         const std::string& runtime = {}) {
    return {runtime.empty() ? scratch.path() : runtime, scratch.path(), scratch.file("home"),
            sys::PrivateFolderPlaces::ofThisUser().machine};
}

// Set in the environment of a process that is one start of the program as
// far as the guard goes (StartInAnotherProcess): the title and the display
// it takes the guard for, a folder where it waits after taking the guard
// (it makes <folder>/taken, then waits for <folder>/go), one where it waits
// before it clears a name (<folder>/clearing, then <folder>/go), whether it
// runs in a network namespace of its own, a folder it sees read-only (in a
// mount namespace of its own), a host name of its own (in a UTS namespace
// of its own), the places of its private folders (this user's own when the
// runtime folder is not given) and how long it waits for the running
// editor's answer.
inline constexpr char kStartTitle[] = "TOLVANE_TEST_START_TITLE";
inline constexpr char kStartDisplay[] = "TOLVANE_TEST_START_DISPLAY";
inline constexpr char kStartHold[] = "TOLVANE_TEST_START_HOLD";
inline constexpr char kStartClearHold[] = "TOLVANE_TEST_START_CLEAR_HOLD";
inline constexpr char kStartOwnNetwork[] = "TOLVANE_TEST_START_OWN_NETWORK";
inline constexpr char kStartReadOnly[] = "TOLVANE_TEST_START_READ_ONLY";
inline constexpr char kStartHostName[] = "TOLVANE_TEST_START_HOST_NAME";
inline constexpr char kStartRuntime[] = "TOLVANE_TEST_START_RUNTIME";
inline constexpr char kStartTemp[] = "TOLVANE_TEST_START_TEMP";
inline constexpr char kStartHome[] = "TOLVANE_TEST_START_HOME";
inline constexpr char kStartAnswerWaitMs[] = "TOLVANE_TEST_START_ANSWER_WAIT_MS";
// What that process writes when it holds the guard, and each time it is raised.
inline constexpr char kEditorRuns[] = "editor runs\n";
inline constexpr char kEditorRaised[] = "raised\n";

inline constexpr char kBroughtForward[] =
    "TolvaneBuilder is already running on this display: brought it to the front.\n";
inline constexpr char kStillStarting[] =
    "TolvaneBuilder is already running on this display (it is still starting).\n";
inline constexpr char kWaiting[] = "waiting\n";

// Polls `done` until it holds or 30 s pass (a sanitised start takes seconds).
inline bool eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 3000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

inline bool waitForPath(const std::string& path) {
    return eventually([&] { return std::filesystem::exists(path); });
}

// The starts of one test, each a process of its own with its output in a file.
class Starts {
public:
    explicit Starts(testsupport::ChildOptions options) : options_(std::move(options)) {
        options_.environment.push_back({kStartTitle, guardTitle()});
    }

    // Starts one more on `display`, with `more` in its environment (kStartHold
    // makes it wait in the instant after it took the guard).
    size_t begin(const std::string& display = ":1", const std::vector<std::pair<std::string, std::string>>& more = {}) {
        testsupport::ChildOptions options = options_;
        options.environment.push_back({kStartDisplay, display});
        options.environment.insert(options.environment.end(), more.begin(), more.end());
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
    testsupport::ChildOptions& options() { return options_; }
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

// A folder made at `path` with `mode` (the umask left out).
inline std::string folderWithMode(const std::string& path, mode_t mode) {
    std::filesystem::create_directories(path);
    chmod(path.c_str(), mode);
    return path;
}

// The stem of this run's guard files on display ":1".
inline std::string guardStem() { return ui::guardFileStem(guardTitle(), ":1"); }

// The places of a start's private folder, in its environment.
inline std::vector<std::pair<std::string, std::string>> placesFor(const sys::PrivateFolderPlaces& places) {
    return {{kStartRuntime, places.runtime}, {kStartTemp, places.sharedTemp}, {kStartHome, places.home}};
}

// Whether this process may make namespaces of the `kinds` (CLONE_NEW*; a
// container may refuse).
inline bool mayMakeNamespaces(int kinds) {
    const pid_t child = fork();
    if (child == 0) _exit(unshare(kinds) == 0 ? 0 : 1);
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace guardstarts
