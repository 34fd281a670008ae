// The single-instance guard of the program. The engine application started
// twice, in two processes, through the wx window system: the second start
// ends with the engine's multiple-instance status and makes the first one
// bring its hidden main window back. And starts as the program makes them,
// each a process of this test program: what each prints, how it ends and
// how many editors run, whatever the folders hold or how long they are,
// whatever names another user holds, however the display is spelt and
// whichever network the start is in.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include <atomic>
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
#include "tests/platform/ui/guardStarts.h"
#include "tests/support/childProcess.h"
#include "tests/support/headlessEngine.h"
#include "tests/support/scopedEnv.h"
#include "tests/support/tempFolder.h"
#include "tests/support/ui/wxTestApp.h"

extern char** environ;

namespace {

using namespace guardstarts;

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
    // The guard's files go to this user's own folder, as the program's do;
    // the display is this test's own.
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

ui::SingleInstance::Options onDisplayOne(const sys::PrivateFolderPlaces& places) {
    ui::SingleInstance::Options options;
    options.display = ":1";
    options.places = places;
    return options;
}

TEST(SingleInstance, TheGuardIsFreeAgainOnceItsHolderIsGone) {
    if (std::getenv(kSecondStartFolder)) GTEST_SKIP() << "this is the second process";
    ASSERT_TRUE(test::startWx());
    testsupport::TempFolder scratch;
    int raised = 0;
    {
        ui::SingleInstance first(guardTitle(), [&] { ++raised; }, onDisplayOne(placesIn(scratch)));
        EXPECT_FALSE(first.otherIsRunning());
        EXPECT_TRUE(first.listening());
        EXPECT_EQ(first.setupNotice("TolvaneBuilder"), "");
    }
    // Nothing is left behind that blocks the next start.
    ui::SingleInstance next(guardTitle(), [&] { ++raised; }, onDisplayOne(placesIn(scratch)));
    EXPECT_FALSE(next.otherIsRunning());
    EXPECT_TRUE(next.listening());
    EXPECT_EQ(raised, 0);
}

// Makes this process see `path` read-only, as a sandbox shows it: a bind
// mount in a mount namespace of its own, which nothing else sees.
bool seeReadOnly(const char* path) {
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount(path, path, nullptr, MS_BIND, nullptr) == 0 &&
           mount(nullptr, path, nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// One start as the program makes it: a later start prints what it did and
// ends with status 0; the start that holds the guard runs as the editor,
// taking requests in its event loop, until it is ended.
TEST(SingleInstance, StartInAnotherProcess) {
    const char* title = std::getenv(kStartTitle);
    if (!title) GTEST_SKIP() << "started only by the tests of starts";
    if (std::getenv(kStartOwnNetwork) && unshare(CLONE_NEWNET) != 0) {
        std::perror("unshare");
        std::_Exit(2);
    }
    if (const char* readOnly = std::getenv(kStartReadOnly); readOnly && !seeReadOnly(readOnly)) {
        std::perror("read-only view");
        std::_Exit(2);
    }
    if (const char* host = std::getenv(kStartHostName);
        host && (unshare(CLONE_NEWUTS) != 0 || sethostname(host, std::strlen(host)) != 0)) {
        std::perror("host name");
        std::_Exit(2);
    }
    ASSERT_TRUE(test::startWx());
    const char* hold = std::getenv(kStartHold);
    const char* clearHold = std::getenv(kStartClearHold);
    const char* display = std::getenv(kStartDisplay);
    ui::SingleInstance::Options options;
    options.display = display ? display : "";
    if (const char* runtime = std::getenv(kStartRuntime))
        options.places = {runtime, std::getenv(kStartTemp), std::getenv(kStartHome),
                          sys::PrivateFolderPlaces::ofThisUser().machine};
    if (const char* wait = std::getenv(kStartAnswerWaitMs)) options.answerWait = std::chrono::milliseconds(std::atoi(wait));
    options.afterTaking = [&] {
        if (!hold) return;
        std::fclose(std::fopen((std::string(hold) + "/taken").c_str(), "w"));
        waitForPath(std::string(hold) + "/go");
    };
    options.beforeClearing = [&] {
        if (!clearHold) return;
        std::fclose(std::fopen((std::string(clearHold) + "/clearing").c_str(), "w"));
        waitForPath(std::string(clearHold) + "/go");
    };
    options.whileWaiting = [] {
        std::fputs(kWaiting, stderr);
        std::fflush(stderr);
    };
    ui::SingleInstance guard(
        title,
        [] {
            std::fputs(kEditorRaised, stdout);
            std::fflush(stdout);
        },
        options);
    if (const std::string notice = guard.setupNotice("TolvaneBuilder"); !notice.empty())
        std::fprintf(stderr, "%s\n", notice.c_str());
    if (guard.otherIsRunning()) {
        std::fprintf(stderr, "%s\n", guard.laterStartNotice("TolvaneBuilder").c_str());
        std::_Exit(0);
    }
    std::fputs(kEditorRuns, stdout);
    std::fflush(stdout);
    test::pumpEventsUntil([] { return false; }, 120000);
    std::_Exit(0);
}

// Where the program may keep things of its own, and how a start finds them.
enum class Folders { usual, leftovers, longRuntimeFolder, longHomeNoRuntimeFolder };

// A folder of exactly `length` characters under `base`, made 0700.
std::string folderOfLength(const std::string& base, size_t length) {
    return folderWithMode(base + "/" + std::string(length - base.size() - 1, 'r'), 0700);
}

// A Unix socket bound at `path`, listening or not; -1 when it cannot be.
int boundSocket(const std::string& path, bool listening) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        (!listening || listen(fd, 1) == 0))
        return fd;
    if (fd >= 0) close(fd);
    return -1;
}

testsupport::ChildOptions environmentFor(Folders folders, const testsupport::TempFolder& scratch) {
    testsupport::ChildOptions options;
    switch (folders) {
        case Folders::usual: options.environment = placesFor(placesIn(scratch)); break;
        case Folders::leftovers: {
            // What editors killed with the older guards left: a lock file
            // naming a process that lives on (this test's) and its socket;
            // and with this guard a lock file and a socket no one listens on.
            const std::string name = "." + std::string("Guard_test_v1_0_a_") + std::to_string(getpid()) + "-" +
                                     std::string(getpwuid(getuid())->pw_name) + "-_1";
            scratch.write(name + ".lock", std::to_string(getpid()));
            scratch.write(name + ".socket", "");
            scratch.write(guardStem() + ".lock", std::to_string(getpid()));
            close(boundSocket(scratch.file(guardStem() + ".socket"), true));
            options.environment = placesFor(placesIn(scratch));
            break;
        }
        case Folders::longRuntimeFolder:
            options.environment = placesFor(placesIn(scratch, folderOfLength(scratch.path(), 150)));
            break;
        case Folders::longHomeNoRuntimeFolder:
            options.environment = placesFor({scratch.file("none"), scratch.file("none"),
                                             folderOfLength(scratch.path(), 150), ""});
            break;
    }
    return options;
}

// Before the mend two starts at the same instant both ran (the lock file
// was made first and given its process id after, and an empty one counted
// nobody); a lock file naming a live process blocked every start; a socket
// path past 108 bytes could not be bound, so nothing was raised; and the
// editor closed each request unread, so the start's write failed and it
// said "still starting" of an editor it had raised. And a later start gave
// up on an editor that had not answered within 3 s, which a busy machine
// easily takes: it now waits, saying so, and the editor answers as its loop
// runs.
TEST(SingleInstance, WhatEachStartPrintsAndHowManyEditorsRun) {
    if (std::getenv(kSecondStartFolder) || std::getenv(kStartTitle)) GTEST_SKIP() << "this is a later process";
    const std::string waitedAndBroughtForward = std::string(kWaiting) + kBroughtForward;
    const std::string waitedInVain = std::string(kWaiting) + kStillStarting;
    const struct {
        const char* situation;
        Folders folders;
        bool secondInTheFirstsInstant;  // the first holds the guard and does not listen yet
        const char* answerWaitMs;       // the second's wait for the answer; null: the program's
        const std::string& secondPrints;
    } cases[] = {
        {"a second start while one runs", Folders::usual, false, nullptr, kBroughtForward},
        {"two starts at the same instant", Folders::usual, true, nullptr, waitedAndBroughtForward},
        {"an editor that does not answer within the wait", Folders::usual, true, "2500", waitedInVain},
        {"leftovers of killed editors", Folders::leftovers, false, nullptr, kBroughtForward},
        {"a runtime folder of 150 characters", Folders::longRuntimeFolder, false, nullptr, kBroughtForward},
        {"no runtime folder and a home of 150 characters", Folders::longHomeNoRuntimeFolder, false, nullptr,
         kBroughtForward},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        testsupport::TempFolder scratch;
        testsupport::TempFolder hold;
        Starts starts(environmentFor(c.folders, scratch));

        const size_t first =
            c.secondInTheFirstsInstant ? starts.begin(":1", {{kStartHold, hold.path()}}) : starts.begin(":1");
        if (c.secondInTheFirstsInstant) {
            ASSERT_TRUE(waitForPath(hold.file("taken")));
        } else {
            ASSERT_TRUE(eventually([&] { return starts.output(first) == kEditorRuns; }));
        }
        std::vector<std::pair<std::string, std::string>> more;
        if (c.answerWaitMs) more.push_back({kStartAnswerWaitMs, c.answerWaitMs});
        const size_t second = starts.begin(":1", more);
        if (c.secondInTheFirstsInstant && !c.answerWaitMs) {
            // The first goes on only once the second has waited a while.
            ASSERT_TRUE(eventually([&] { return starts.output(second) == kWaiting; })) << starts.output(second);
            hold.write("go", "");
        }
        EXPECT_EQ(starts.ended(second), 0);
        EXPECT_EQ(starts.output(second), c.secondPrints);
        hold.write("go", "");
        ASSERT_TRUE(eventually([&] { return starts.output(first).find(kEditorRuns) == 0; }));

        // The one editor takes every later start's request and answers it.
        const size_t third = starts.begin();
        EXPECT_EQ(starts.ended(third), 0);
        EXPECT_EQ(starts.output(third), kBroughtForward);
        EXPECT_EQ(starts.editors(), 1);
        const bool secondRaised = c.secondPrints.size() >= std::strlen(kBroughtForward) &&
                                  c.secondPrints.compare(c.secondPrints.size() - std::strlen(kBroughtForward),
                                                         std::string::npos, kBroughtForward) == 0;
        EXPECT_EQ(starts.output(first), kEditorRuns + std::string(secondRaised ? "raised\nraised\n" : "raised\n"));
    }
}

// Before the mends the guard was per user only: an editor open on another
// display stopped a start on this one; and then "unix:1" and ":1", one X
// server, were two displays to it, so two editors ran on one desktop.
TEST(SingleInstance, OneInstancePerDisplayHoweverItIsSpelt) {
    if (std::getenv(kSecondStartFolder) || std::getenv(kStartTitle)) GTEST_SKIP() << "this is a later process";
    testsupport::TempFolder scratch;
    Starts starts(environmentFor(Folders::usual, scratch));
    const size_t first = starts.begin(":1");
    ASSERT_TRUE(eventually([&] { return starts.output(first) == kEditorRuns; }));
    const size_t otherDisplay = starts.begin(":2");
    ASSERT_TRUE(eventually([&] { return starts.output(otherDisplay) == kEditorRuns; }))
        << "another display's editor blocked this one: " << starts.output(otherDisplay);
    std::string raised;
    for (const char* sameDisplay : {":1.0", "unix:1", "unix:1.0", "unix/localhost:1"}) {
        SCOPED_TRACE(sameDisplay);
        const size_t later = starts.begin(sameDisplay);
        EXPECT_EQ(starts.ended(later), 0);
        EXPECT_EQ(starts.output(later), kBroughtForward);
        raised += kEditorRaised;
    }
    EXPECT_EQ(starts.editors(), 2);
    EXPECT_EQ(starts.output(first), kEditorRuns + raised);
}

TEST(SingleInstance, TheDisplayHasOneNameHoweverItIsSpelt) {
    const struct {
        const char* display;
        const char* named;
    } cases[] = {{":0", ":0"},
                 {":0.1", ":0"},
                 {"unix:0", ":0"},
                 {"unix:0.1", ":0"},
                 {"unix/:0", ":0"},
                 {"unix/unix:0", ":0"},
                 {"unix/localhost:88", ":88"},
                 {"unix/localhost:88.0", ":88"},
                 {":00", ":0"},
                 {":010.2", ":10"},
                 {"localhost:10.0", "localhost:10"},
                 {"otherhost:0.0", "otherhost:0"},
                 {"wayland-0", "wayland-0"},
                 {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(ui::sameDisplayName(c.display), c.named) << c.display;
}

constexpr uid_t kNobody = 65534;

// A process of another user (nobody) holding a name a start of ours might
// look for, bound and listening or not, until the object goes.
class OtherUsersHold {
public:
    // The older guard's name: an abstract socket named by the title, this
    // user's id and the display.
    static OtherUsersHold abstractName(bool listening) {
        const std::string name =
            "tolvane-guard-Guard_test_v1_0_a_" + std::to_string(getpid()) + "-" + std::to_string(getuid()) + "-_1";
        return OtherUsersHold(std::string(1, '\0') + name, {}, listening);
    }
    // This guard's lock (held) and socket in `folder`.
    static OtherUsersHold lockAndSocket(const std::string& folder, bool listening) {
        return OtherUsersHold(folder + "/" + guardStem() + ".socket", folder + "/" + guardStem() + ".lock",
                              listening);
    }
    OtherUsersHold(OtherUsersHold&& other) noexcept : pid_(other.pid_), holding_(other.holding_) { other.pid_ = -1; }
    ~OtherUsersHold() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    OtherUsersHold(const OtherUsersHold&) = delete;
    OtherUsersHold& operator=(const OtherUsersHold&) = delete;

    bool holding() const { return holding_; }

private:
    OtherUsersHold(const std::string& socketName, const std::string& lockPath, bool listening) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, socketName.data(), std::min(socketName.size(), sizeof address.sun_path));
        const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + socketName.size() +
                                                 (socketName[0] == '\0' ? 0 : 1));
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // Between fork and the end only system calls: the test may run threads.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            bool held = setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
            if (held && !lockPath.empty()) {
                const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
                held = lock >= 0 && flock(lock, LOCK_EX | LOCK_NB) == 0;
            }
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            held = held && fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), size) == 0 &&
                   (!listening || listen(fd, 1) == 0);
            const char answer = held ? 'y' : 'n';
            if (write(ready[1], &answer, 1) != 1 || !held) _exit(1);
            for (;;) pause();
        }
        close(ready[1]);
        char answer = 'n';
        holding_ = pid_ > 0 && read(ready[0], &answer, 1) == 1 && answer == 'y';
        close(ready[0]);
    }

    pid_t pid_ = -1;
    bool holding_ = false;
};

// Before the mend another user could stop every start: a socket bound under
// the guard's abstract name and not listening (a full queue did the same)
// made a start say "still starting" and end without a window, and one
// listening switched the guard off, so two editors ran. The folder cases
// hold what a guard that took the runtime folder on trust would meet. And
// before the next mend a lock file that another user made while our folder
// was open to all, held and listened beside, passed for a running editor
// once the folder was ours again: no start made an editor.
TEST(SingleInstance, NoNameAnotherUserHoldsStopsAStartOrLetsASecondEditorRun) {
    if (std::getenv(kSecondStartFolder) || std::getenv(kStartTitle)) GTEST_SKIP() << "this is a later process";
    enum class Held { olderAbstractName, inTheirRuntimeFolder, inARuntimeFolderOpenToAll, inOurFolderOnceOpen };
    const struct {
        const char* situation;
        Held held;
        bool listening;
    } cases[] = {
        {"the older guard's abstract name, bound", Held::olderAbstractName, false},
        {"the older guard's abstract name, listening", Held::olderAbstractName, true},
        {"the lock and the socket in their runtime folder (sudo kept it), bound", Held::inTheirRuntimeFolder, false},
        {"the lock and the socket in their runtime folder, listening", Held::inTheirRuntimeFolder, true},
        {"the lock and the socket in a runtime folder open to all, listening", Held::inARuntimeFolderOpenToAll,
         true},
        {"the lock and the socket left in our runtime folder while it was open to all, listening",
         Held::inOurFolderOnceOpen, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        testsupport::TempFolder scratch;
        testsupport::ChildOptions options = environmentFor(Folders::usual, scratch);
        // Nobody may pass through to folders made for them here.
        testsupport::TempFolder shared;
        chmod(shared.path().c_str(), 0755);
        std::optional<OtherUsersHold> squatter;
        if (c.held == Held::olderAbstractName) {
            squatter.emplace(OtherUsersHold::abstractName(c.listening));
        } else {
            const bool openToAll = c.held == Held::inARuntimeFolderOpenToAll || c.held == Held::inOurFolderOnceOpen;
            const std::string runtime = folderWithMode(shared.file("runtime"), openToAll ? 01777 : 0700);
            if (c.held == Held::inTheirRuntimeFolder) {
                ASSERT_EQ(chown(runtime.c_str(), kNobody, kNobody), 0);
            }
            for (auto& [name, value] : options.environment)
                if (name == kStartRuntime) value = runtime;
            squatter.emplace(OtherUsersHold::lockAndSocket(runtime, c.listening));
            if (c.held == Held::inOurFolderOnceOpen) {
                ASSERT_EQ(chmod(runtime.c_str(), 0700), 0);
            }
        }
        ASSERT_TRUE(squatter->holding());
        Starts starts(options);

        const size_t first = starts.begin();
        // A start that another user stopped ends at once.
        eventually([&] { return starts.output(first) == kEditorRuns || starts.ended(first, 0).has_value(); });
        ASSERT_EQ(starts.output(first), kEditorRuns);
        const size_t second = starts.begin();
        EXPECT_EQ(starts.ended(second), 0);
        EXPECT_EQ(starts.output(second), kBroughtForward);
        EXPECT_EQ(starts.editors(), 1);
        EXPECT_EQ(starts.output(first), std::string(kEditorRuns) + kEditorRaised);
    }
}

// Before the mend the guard was an abstract socket name, and those are a
// network namespace's own: a start in a sandbox of its own network (as
// `unshare -n` makes) ran a second editor on the same display.
TEST(SingleInstance, AStartInANetworkOfItsOwnMeetsTheSameEditor) {
    if (std::getenv(kSecondStartFolder) || std::getenv(kStartTitle)) GTEST_SKIP() << "this is a later process";
    if (!mayMakeNamespaces(CLONE_NEWNET)) GTEST_SKIP() << "no network namespace may be made here";
    testsupport::TempFolder scratch;
    Starts starts(environmentFor(Folders::usual, scratch));
    const size_t first = starts.begin();
    ASSERT_TRUE(eventually([&] { return starts.output(first) == kEditorRuns; }));
    const size_t sandboxed = starts.begin(":1", {{kStartOwnNetwork, "1"}});
    EXPECT_EQ(starts.ended(sandboxed), 0);
    EXPECT_EQ(starts.output(sandboxed), kBroughtForward);
    EXPECT_EQ(starts.editors(), 1);
    EXPECT_EQ(starts.output(first), std::string(kEditorRuns) + kEditorRaised);
}

// A process of this user that keeps connecting to the editor's socket and
// never says a word: a new connection each tenth of a second (one of them
// begins a request and never ends it), all kept open until the object goes.
class SilentConnections {
public:
    explicit SilentConnections(const std::string& socketPath) {
        address_.sun_family = AF_UNIX;
        std::memcpy(address_.sun_path, socketPath.data(), std::min(socketPath.size(), sizeof address_.sun_path - 1));
        connecting_ = std::thread([this] {
            while (!stop_) {
                const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
                if (connect(fd, reinterpret_cast<const sockaddr*>(&address_), sizeof address_) == 0) {
                    if (made_++ == 0) (void)!write(fd, "rai", 3);
                }
                fds_.push_back(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    }
    ~SilentConnections() {
        stop_ = true;
        connecting_.join();
        for (const int fd : fds_) close(fd);
    }
    SilentConnections(const SilentConnections&) = delete;
    SilentConnections& operator=(const SilentConnections&) = delete;

    int made() const { return made_; }

private:
    sockaddr_un address_{};
    std::atomic<bool> stop_{false};
    std::atomic<int> made_{0};
    std::vector<int> fds_;
    std::thread connecting_;
};

// Before the mend the editor read each connection's request on the GUI
// thread, waiting up to half a second for it: connections that said nothing
// held the window as long, and a later start behind them gave up on the
// editor ("still starting").
TEST(SingleInstance, ConnectionsThatSayNothingHoldUpNoLaterStart) {
    if (std::getenv(kSecondStartFolder) || std::getenv(kStartTitle)) GTEST_SKIP() << "this is a later process";
    testsupport::TempFolder scratch;
    Starts starts(environmentFor(Folders::usual, scratch));
    const size_t first = starts.begin();
    ASSERT_TRUE(eventually([&] { return starts.output(first) == kEditorRuns; }));

    const SilentConnections silent(scratch.file(guardStem() + ".socket"));
    ASSERT_TRUE(eventually([&] { return silent.made() >= 10; }));
    const size_t later = starts.begin();
    EXPECT_EQ(starts.ended(later), 0);
    EXPECT_EQ(starts.output(later), kBroughtForward);
    EXPECT_EQ(starts.output(first), std::string(kEditorRuns) + kEditorRaised);
}

// Before the mend each start took its folder from its own environment: one
// started with $XDG_RUNTIME_DIR and one without (as su, cron or ssh start
// it), or two without it and with different cache homes, ran two editors
// on one display. These starts use this user's own places, as the program
// does; the display name is this run's own.
TEST(SingleInstance, EveryStartOfTheUserMeetsTheSameEditorWhateverItsEnvironment) {
    if (std::getenv(kSecondStartFolder) || std::getenv(kStartTitle)) GTEST_SKIP() << "this is a later process";
    testsupport::TempFolder scratch;
    const std::string runtime = folderWithMode(scratch.file("runtime"), 0700);
    const std::string display = ":" + std::to_string(40000 + getpid() % 20000);
    Starts starts({});
    const size_t first = starts.begin(display, {{"XDG_RUNTIME_DIR", runtime}, {"XDG_CACHE_HOME", scratch.file("a")}});
    ASSERT_TRUE(eventually([&] { return starts.output(first) == kEditorRuns; })) << starts.output(first);
    const struct {
        const char* situation;
        std::vector<std::pair<std::string, std::string>> environment;
        std::vector<std::string> unset;
    } cases[] = {
        {"no runtime folder", {}, {"XDG_RUNTIME_DIR"}},
        {"no runtime folder and another cache home", {{"XDG_CACHE_HOME", scratch.file("b")}}, {"XDG_RUNTIME_DIR"}},
        {"no runtime folder, no cache home, another home",
         {{"HOME", folderWithMode(scratch.file("home"), 0700)}},
         {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME"}},
        {"another runtime folder", {{"XDG_RUNTIME_DIR", folderWithMode(scratch.file("other"), 0700)}}, {}},
    };
    std::string raised;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        testsupport::ChildOptions options;
        options.unset = c.unset;
        Starts later(options);
        const size_t start = later.begin(display, c.environment);
        EXPECT_EQ(later.ended(start), 0);
        EXPECT_EQ(later.output(start), kBroughtForward);
        raised += kEditorRaised;
    }
    EXPECT_EQ(starts.editors(), 1);
    EXPECT_EQ(starts.output(first), kEditorRuns + raised);
    // The guard's files stay for the next start; this run's go with it.
    for (const sys::PrivateFolder& folder : sys::openPrivateFolders("tolvane-guard"))
        for (const char* kind : {".lock", ".socket"})
            unlinkat(folder.fd(), (ui::guardFileStem(guardTitle(), display) + kind).c_str(), 0);
}

// The lock file in our folder, as a start finds it.
enum class Planted { nobodysHeld, hardLinkToAnother, linkElsewhere, folder, fifo };

// Before the mend the guard took the lock file as it found it: another
// user's file (made while the folder was open to others) was held against
// us; a second name of another file, or a link, made the guard lock that
// file; a folder or a fifo left the start unguarded. And the guard's files
// had no sticky bit, so a cleaner of the runtime folder or /tmp could take
// the lock file from under a running editor and let a second one run.
TEST(SingleInstance, TheLockFileIsOurOwnAndCleanersLeaveIt) {
    if (std::getenv(kSecondStartFolder) || std::getenv(kStartTitle)) GTEST_SKIP() << "this is a later process";
    const struct {
        const char* situation;
        Planted planted;
    } cases[] = {
        {"another user's lock file, held", Planted::nobodysHeld},
        {"a second name of another file", Planted::hardLinkToAnother},
        {"a link to a file elsewhere", Planted::linkElsewhere},
        {"an empty folder", Planted::folder},
        {"a fifo", Planted::fifo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        testsupport::TempFolder shared;
        chmod(shared.path().c_str(), 0755);
        const std::string runtime = folderWithMode(shared.file("runtime"), 0777);
        const std::string lock = runtime + "/" + guardStem() + ".lock";
        const std::string other = shared.file("other");
        shared.write("other", "kept");
        std::optional<OtherUsersHold> squatter;
        switch (c.planted) {
            case Planted::nobodysHeld: squatter.emplace(OtherUsersHold::lockAndSocket(runtime, true)); break;
            case Planted::hardLinkToAnother: ASSERT_EQ(link(other.c_str(), lock.c_str()), 0); break;
            case Planted::linkElsewhere: ASSERT_EQ(symlink(other.c_str(), lock.c_str()), 0); break;
            case Planted::folder: ASSERT_EQ(mkdir(lock.c_str(), 0700), 0); break;
            case Planted::fifo: ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0); break;
        }
        ASSERT_EQ(chmod(runtime.c_str(), 0700), 0);
        testsupport::TempFolder scratch;
        Starts starts(environmentFor(Folders::usual, scratch));
        for (auto& [name, value] : starts.options().environment)
            if (name == kStartRuntime) value = runtime;

        const size_t first = starts.begin();
        ASSERT_TRUE(eventually([&] { return starts.output(first) == kEditorRuns; })) << starts.output(first);
        const size_t second = starts.begin();
        EXPECT_EQ(starts.ended(second), 0);
        EXPECT_EQ(starts.output(second), kBroughtForward);
        EXPECT_EQ(starts.editors(), 1);
        struct stat status {};
        ASSERT_EQ(lstat(lock.c_str(), &status), 0);
        EXPECT_TRUE(S_ISREG(status.st_mode));
        EXPECT_EQ(status.st_uid, geteuid());
        EXPECT_EQ(status.st_nlink, 1u);
        EXPECT_EQ(status.st_mode & 07777, unsigned(S_ISVTX | 0600));
        ASSERT_EQ(lstat((runtime + "/" + guardStem() + ".socket").c_str(), &status), 0);
        EXPECT_TRUE(status.st_mode & S_ISVTX);
        EXPECT_EQ(shared.read("other"), "kept");
    }
}

// Before the mend a start that could not set up the guard ran unguarded
// without a word.
TEST(SingleInstance, AStartThatCannotSetUpTheGuardSaysSoAndRuns) {
    if (std::getenv(kSecondStartFolder) || std::getenv(kStartTitle)) GTEST_SKIP() << "this is a later process";
    testsupport::TempFolder scratch;
    // The runtime folder another user's, the others missing.
    const std::string runtime = folderWithMode(scratch.file("runtime"), 0700);
    ASSERT_EQ(chown(runtime.c_str(), kNobody, kNobody), 0);
    const std::string missing = scratch.file("missing");
    testsupport::ChildOptions options;
    options.environment = placesFor({runtime, missing, missing, ""});
    Starts starts(options);
    const size_t first = starts.begin();
    ASSERT_TRUE(eventually([&] { return starts.output(first).find(kEditorRuns) != std::string::npos; }));
    EXPECT_EQ(starts.output(first),
              "TolvaneBuilder could not set up its guard against a second editor on this display (no folder of "
              "this user's own could be had in " +
                  runtime + ", " + missing + " or " + missing + "/.cache); it runs without it.\n" + kEditorRuns);
}

}  // namespace
