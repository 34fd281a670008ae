// One editor per user and display, as the built program decides it: later
// starts whose homes, runtime and temporary folders and spellings of the
// display all differ from the editor's meet it all the same, end well and
// bring its window above the window that covered it; an editor killed
// outright leaves nothing that holds up the next start; three starts at
// one instant leave one editor; a start made while the editor ends is the
// next editor; a start that finds the claim held by a client that does not
// answer says who holds it and ends as a failure; a start does not wait
// for the mark of a client that is no editor of the user's; the editor
// takes its claim back from a client that left it to no one; a start waits
// for an editor held back as a busy machine holds it, and names one that
// is stopped.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/editorClaim.h"
#include "tests/support/programEnvironment.h"
#include "tests/support/programHarness.h"
#include "tests/support/schemeSession.h"
#include "tests/support/selectionHolder.h"
#include "tests/support/tempFolder.h"
#include "tests/support/wholeFile.h"

// Last: its macros (None, Bool, Status) would clash with the names above.
#include <X11/Xlib.h>

namespace {

using testsupport::ChildOptions;
using testsupport::ChildProcess;
using testsupport::editorClaimName;
using testsupport::ProgramHarness;
using testsupport::SchemeSession;
using testsupport::TempFolder;

constexpr char kAskedNotice[] = "TolvaneBuilder is already running on this display: asked it to come to the front.";

// Another program's window, mapped over everything on `display`, until the
// object goes.
class CoveringWindow {
public:
    explicit CoveringWindow(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
        if (!display_) return;
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1280, 1024, 0, 0, 0);
        XMapRaised(display_, window_);
        XSync(display_, False);
    }
    ~CoveringWindow() {
        if (display_) XCloseDisplay(display_);
    }
    CoveringWindow(const CoveringWindow&) = delete;
    CoveringWindow& operator=(const CoveringWindow&) = delete;

    bool shown() const { return display_ != nullptr; }
    // Puts it above every other window again.
    void raise() {
        XRaiseWindow(display_, window_);
        XSync(display_, False);
    }
    // Whether `window` (a top-level window of the display) lies above it.
    bool isBelow(unsigned long window) const {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return false;
        // The children come bottom first.
        int mine = -1, theirs = -1;
        for (unsigned int i = 0; i < count; ++i) {
            if (children[i] == window_) mine = static_cast<int>(i);
            if (children[i] == window) theirs = static_cast<int>(i);
        }
        if (children) XFree(children);
        return mine >= 0 && theirs > mine;
    }

private:
    Display* display_;
    Window window_ = 0;
};

using Variables = std::vector<std::pair<std::string, std::string>>;

// A start of the program's with a home and folders of its own, on the
// display as `display` spells it; `more` sets (or replaces) variables
// beside those, `unset` takes them out.
struct LaterStart {
    LaterStart(const std::string& display, const std::string& output, const Variables& more = {},
               const std::vector<std::string>& unset = {}) {
        ChildOptions options = testsupport::programEnvironment(home.path(), display);
        options.outputFile = output;
        options.environment.emplace_back("TMPDIR", home.path());
        auto drop = [&](const std::string& name) {
            std::erase_if(options.environment, [&](const auto& variable) { return variable.first == name; });
        };
        for (const auto& variable : more) {
            drop(variable.first);
            options.environment.push_back(variable);
        }
        for (const std::string& name : unset) {
            drop(name);
            options.unset.push_back(name);
        }
        started = process.start({ProgramHarness::programPath()}, options);
    }

    TempFolder home;
    ChildProcess process;
    bool started = false;
};

// Holds a process back with the kernel's freezer while the object lives (a
// freezer group of its own, as root): it makes no headway at all, as on a
// machine far busier than it can serve, yet it is not stopped (the kernel
// shows it sleeping, not stopped). SIGSTOP and SIGCONT in turns cannot
// hold an editor back so: in each moment it is let go on it handles what
// came, and it answered a start within a second of turns of 50 ms.
class Frozen {
public:
    explicit Frozen(pid_t pid) : pid_(pid) {
        std::error_code error;
        if (!std::filesystem::create_directory(group_, error) || error) return;
        made_ = true;
        held_ = put(group_ + "/cgroup.procs", std::to_string(pid_)) && put(group_ + "/freezer.state", "FROZEN") &&
                ProgramHarness::waitUntil(
                    [&] { return testsupport::fileText(group_ + "/freezer.state") == "FROZEN\n"; });
    }
    ~Frozen() {
        if (!made_) return;
        put(group_ + "/freezer.state", "THAWED");
        put(std::string(kFreezer) + "/cgroup.procs", std::to_string(pid_));
        rmdir(group_.c_str());
    }
    Frozen(const Frozen&) = delete;
    Frozen& operator=(const Frozen&) = delete;

    bool held() const { return held_; }

private:
    static constexpr char kFreezer[] = "/sys/fs/cgroup/freezer";
    static bool put(const std::string& path, const std::string& text) {
        const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return false;
        const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        close(fd);
        return written;
    }

    pid_t pid_;
    std::string group_ = std::string(kFreezer) + "/tolvaneTest" + std::to_string(getpid());
    bool made_ = false;
    bool held_ = false;
};

// A shown window of the process `pid` on the program's display, else 0.
unsigned long shownWindowOf(ProgramHarness& program, pid_t pid) {
    const std::optional<std::string> found =
        program.xdotool({"search", "--onlyvisible", "--pid", std::to_string(pid)});
    return found && !found->empty() ? std::stoul(*found) : 0;
}

// Before the mend the guard named a display by its text, so ":+N" and ": N"
// (Xlib reads the number with strtoul and reaches display N) were other
// displays to it than ":N": each of those starts opened a second editor and
// never ended, and the first editor stayed covered.
TEST(SingleEditor, EveryLaterStartMeetsTheEditorAndBringsItsWindowForward) {
    ProgramHarness program("laterStarts");
    SchemeSession run(program);
    run.writeSettings();
    ASSERT_TRUE(run.start("started")) << program.log();
    const unsigned long window = run.window();
    CoveringWindow cover(program.display().name());
    ASSERT_TRUE(cover.shown());

    const std::string number = program.display().name().substr(1);
    // How each start differs from the editor beside its own home, runtime
    // and temporary folders (the runtime folder is missing in the first).
    const struct {
        std::string display;
        Variables more;
        std::vector<std::string> unset;
    } cases[] = {
        {":" + number + ".0", {}, {"XDG_RUNTIME_DIR"}},
        {":+" + number, {{"XDG_RUNTIME_DIR", "/tmp"}}, {}},
        {": " + number, {{"XDG_RUNTIME_DIR", "/nonexistent"}}, {}},
        {"unix:" + number, {}, {}},
        {"unix:" + number + ".0", {{"HOME", "/"}}, {}},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("DISPLAY=\"" + c.display + "\"");
        cover.raise();
        ASSERT_FALSE(cover.isBelow(window));
        const std::string output = program.artefacts() + "/laterStart" + std::to_string(++round) + ".log";
        LaterStart later(c.display, output, c.more, c.unset);
        ASSERT_TRUE(later.started);
        EXPECT_EQ(later.process.wait(testsupport::kPatienceMs), 0) << testsupport::fileText(output);
        EXPECT_NE(testsupport::fileText(output).find(kAskedNotice), std::string::npos)
            << testsupport::fileText(output);
        EXPECT_TRUE(program.running()) << program.log();
        EXPECT_TRUE(ProgramHarness::waitUntil([&] { return cover.isBelow(window); }))
            << "the editor's window stayed under the window that covered it";
    }
}

// An editor killed outright leaves no claim behind: the server drops the
// selection with the editor's connection, and nothing else holds any state.
TEST(SingleEditor, AStartAfterTheEditorWasKilledIsTheEditorAtOnce) {
    ProgramHarness program("afterKill");
    SchemeSession run(program);
    run.writeSettings();
    ASSERT_TRUE(run.start("started")) << program.log();
    kill(program.pid(), SIGKILL);
    ASSERT_EQ(program.waitForExit(), 128 + SIGKILL);

    ASSERT_TRUE(program.start());
    EXPECT_NE(program.waitForWindow(), 0ul) << program.log();
    EXPECT_TRUE(program.running()) << program.log();
    const ProgramHarness::SecondStart second = program.startAgain();
    // The editor says there each later start it heard and answered.
    const std::string editorSaid = "; the editor's output: " + program.artefacts() + "/program.log";
    EXPECT_EQ(second.status, 0) << second.output << editorSaid;
    EXPECT_NE(second.output.find(kAskedNotice), std::string::npos) << second.output << editorSaid;
}

// The editor lets go of its claim as it decides to end, so a start made
// while it ends becomes the editor. Here it ends slowly: another program
// holds its settings file, so its save on the way out waits and then says
// in a box that it could not save. Before the mend the ending editor held
// its claim until its settings were saved: the start said it had asked it
// to come forward and ended, and once the first editor was gone no editor
// was left.
TEST(SingleEditor, AStartWhileTheEditorEndsBecomesTheEditor) {
    ProgramHarness program("startWhileEnding");
    SchemeSession run(program);
    run.writeSettings();
    ASSERT_TRUE(run.start("started")) << program.log();
    const int settings = open(program.settingsFile().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(settings, 0);
    ASSERT_EQ(flock(settings, LOCK_EX), 0);
    ASSERT_TRUE(run.pressQuitChord());
    const unsigned long box = program.waitForWindow("Save settings");
    ASSERT_NE(box, 0ul) << program.log();

    const std::string output = program.artefacts() + "/laterStart.log";
    LaterStart later(program.display().name(), output);
    ASSERT_TRUE(later.started);
    unsigned long laterWindow = 0;
    ASSERT_TRUE(ProgramHarness::waitUntil([&] {
        if (!later.process.running()) return true;
        const std::optional<std::string> found =
            program.xdotool({"search", "--onlyvisible", "--pid", std::to_string(later.process.pid())});
        if (found && !found->empty()) laterWindow = std::stoul(*found);
        return laterWindow != 0;
    }));
    EXPECT_NE(laterWindow, 0ul) << testsupport::fileText(output);

    close(settings);
    ASSERT_TRUE(program.focus(box));
    program.key("Return");
    EXPECT_EQ(program.waitForExit(), 0) << program.log();
    EXPECT_TRUE(later.process.running()) << testsupport::fileText(output);
}

// Another user's client holds the editor's claim (as any client that
// reaches the display may) and never answers: the start names it and says
// what to do, on its standard error and in a box, runs no editor and ends
// with status 1. Before the mend it said it had asked the editor to come
// forward and ended with status 0, and no editor ran anywhere.
TEST(SingleEditor, AStartNamesTheSilentHolderOfTheClaimAndFails) {
    if (geteuid() != 0) GTEST_SKIP() << "a client of another user is started from root";
    ProgramHarness program("silentHolder");
    ASSERT_TRUE(program.display().ready());
    const testsupport::SelectionHolder holder(program.display().name(), editorClaimName());
    ASSERT_TRUE(holder.held());
    ASSERT_TRUE(program.start());
    const unsigned long box = program.waitForWindow("TolvaneBuilder");
    ASSERT_NE(box, 0ul) << program.log();
    EXPECT_NE(program.log().find("held by process " + std::to_string(holder.pid()) + " of user nobody"),
              std::string::npos)
        << program.log();
    ASSERT_TRUE(program.focus(box));
    program.key("Return");
    EXPECT_EQ(program.waitForExit(), 1) << program.log();
}

TEST(SingleEditor, ThreeStartsAtOneInstantLeaveOneEditor) {
    ProgramHarness program("threeStarts");
    ASSERT_TRUE(program.display().ready());
    std::vector<std::unique_ptr<LaterStart>> starts;
    for (int i = 0; i < 3; ++i)
        starts.push_back(std::make_unique<LaterStart>(program.display().name(),
                                                      program.artefacts() + "/start" + std::to_string(i) + ".log"));
    for (const auto& start : starts) ASSERT_TRUE(start->started);
    // Two end, saying they asked the editor; the third is the editor.
    int asked = 0;
    ASSERT_TRUE(ProgramHarness::waitUntil([&] {
        asked = 0;
        for (const auto& start : starts)
            if (!start->process.running()) ++asked;
        return asked >= 2;
    }));
    int running = 0;
    for (int i = 0; i < 3; ++i) {
        const std::string output = testsupport::fileText(program.artefacts() + "/start" + std::to_string(i) + ".log");
        if (starts[i]->process.running()) {
            ++running;
            continue;
        }
        EXPECT_EQ(starts[i]->process.wait(0), 0) << output;
        EXPECT_NE(output.find(kAskedNotice), std::string::npos) << output;
    }
    EXPECT_EQ(running, 1);
}

// A client of the display takes the editor's claim and leaves it to no
// client: it lets go of it and stays, or gives it to the root window and
// goes. The editor takes it back, and the next start is answered by it.
// Before the mend the editor claimed again only once a taker's window was
// destroyed, which neither does: the next start became a second editor.
TEST(SingleEditor, TheEditorTakesBackAClaimLeftToNoClient) {
    ProgramHarness program("claimTakenBack");
    SchemeSession run(program);
    run.writeSettings();
    ASSERT_TRUE(run.start("started")) << program.log();
    Display* display = XOpenDisplay(program.display().name().c_str());
    ASSERT_NE(display, nullptr);
    const Atom claim = XInternAtom(display, editorClaimName().c_str(), False);
    const testsupport::GivingUp cases[] = {testsupport::kLetGo, testsupport::kGivenToRootThenGone};
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto taker = std::make_unique<testsupport::SelectionTaker>(program.display().name(), editorClaimName());
        ASSERT_TRUE(taker->owns());
        ((*taker).*c.act)();
        if (c.disconnects) taker.reset();
        EXPECT_TRUE(ProgramHarness::waitUntil([&] {
            const Window owner = XGetSelectionOwner(display, claim);
            return owner != None && owner != DefaultRootWindow(display);
        })) << "the claim stayed with no client";
        const std::string output = program.artefacts() + "/laterStart" + std::to_string(++round) + ".log";
        LaterStart later(program.display().name(), output);
        ASSERT_TRUE(later.started);
        EXPECT_EQ(later.process.wait(testsupport::kPatienceMs), 0) << testsupport::fileText(output);
        EXPECT_NE(testsupport::fileText(output).find(kAskedNotice), std::string::npos)
            << testsupport::fileText(output);
        EXPECT_TRUE(program.running()) << program.log();
    }
    XCloseDisplay(display);
}

// A client that holds the claim with the mark of an editor still starting
// on its window, but is no editor of the user's: a client of this user
// that is another program, and (run as root) a client of another user.
// The start does not wait for it to start: it names it after the short
// wait. Before the mend any client's mark held every start for three
// minutes with nothing shown.
TEST(SingleEditor, AStartingMarkCountsOnlyFromAnEditorOfTheUser) {
    ProgramHarness program("foreignMark");
    ASSERT_TRUE(program.display().ready());
    for (const bool otherUser : {false, true}) {
        if (otherUser && geteuid() != 0) continue;
        SCOPED_TRACE(otherUser ? "another user's client" : "another program of the user");
        std::unique_ptr<testsupport::SelectionTaker> taker;
        std::unique_ptr<testsupport::SelectionHolder> holder;
        pid_t holderPid = getpid();
        if (otherUser) {
            holder = std::make_unique<testsupport::SelectionHolder>(program.display().name(), editorClaimName(), true);
            ASSERT_TRUE(holder->held());
            holderPid = holder->pid();
        } else {
            taker = std::make_unique<testsupport::SelectionTaker>(program.display().name(), editorClaimName(), true);
            ASSERT_TRUE(taker->owns());
        }
        const std::string output =
            program.artefacts() + "/markOf" + (otherUser ? "AnotherUser" : "AnotherProgram") + ".log";
        const auto began = std::chrono::steady_clock::now();
        LaterStart later(program.display().name(), output);
        ASSERT_TRUE(later.started);
        unsigned long box = 0;
        EXPECT_TRUE(ProgramHarness::waitUntil([&] {
            box = shownWindowOf(program, later.process.pid());
            return box != 0 || !later.process.running();
        }));
        // Generous: the fault held it for 180 seconds.
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(120));
        ASSERT_NE(box, 0ul) << testsupport::fileText(output);
        ASSERT_TRUE(program.focus(box));
        program.key("Return");
        EXPECT_EQ(later.process.wait(testsupport::kPatienceMs), 1) << testsupport::fileText(output);
        const std::string said = testsupport::fileText(output);
        EXPECT_NE(said.find("held by process " + std::to_string(holderPid)), std::string::npos) << said;
        EXPECT_EQ(said.find("still starting"), std::string::npos) << said;
    }
}

// An editor held back by a busy machine answers a later start late, and
// one that is stopped never does. The start waits for the first for as
// long as it runs, saying so at once on its standard error and in a box
// after a few seconds, and ends as a success once it is answered; it names
// the second, says how to continue it, and ends as a failure. Before the
// mend a start gave up on any editor silent for two seconds and told the
// user to end it, which on a busy machine was an editor at work.
TEST(SingleEditor, AStartWaitsForAnEditorHeldBackAndNamesAStoppedOne) {
    ProgramHarness program("heldBackEditor");
    SchemeSession run(program);
    run.writeSettings();
    ASSERT_TRUE(run.start("started")) << program.log();
    const std::string editor = std::to_string(program.pid());

    {
        SCOPED_TRACE("held back");
        const std::string output = program.artefacts() + "/startWhileHeldBack.log";
        std::optional<LaterStart> later;
        {
            const Frozen held(program.pid());
            if (!held.held()) GTEST_SKIP() << "no freezer group can be made here (it needs root and the freezer)";
            later.emplace(program.display().name(), output);
            ASSERT_TRUE(later->started);
            // Its box shows once it has waited past its short wait and a
            // few seconds more.
            ASSERT_TRUE(program.waitFor("the start's box while it waits", [&] {
                return shownWindowOf(program, later->process.pid()) != 0 || !later->process.running();
            }));
            const std::string said = testsupport::fileText(output);
            EXPECT_NE(said.find("is already running on this display (process " + editor +
                                ") and has not answered yet: waiting for it to come to the front."),
                      std::string::npos)
                << said;
            EXPECT_TRUE(later->process.running()) << said;
        }
        // Let go on, the editor answers, and the start ends well.
        EXPECT_EQ(later->process.wait(testsupport::kPatienceMs), 0) << testsupport::fileText(output);
        const std::string said = testsupport::fileText(output);
        EXPECT_NE(said.find(kAskedNotice), std::string::npos) << said;
        EXPECT_EQ(said.find("did not start"), std::string::npos) << said;
    }
    {
        SCOPED_TRACE("stopped");
        ASSERT_EQ(kill(program.pid(), SIGSTOP), 0);
        const std::string output = program.artefacts() + "/startWhileStopped.log";
        LaterStart later(program.display().name(), output);
        ASSERT_TRUE(later.started);
        // Named on its standard error before its box shows.
        ASSERT_TRUE(program.waitFor("the start naming the stopped editor", [&] {
            return testsupport::fileText(output).find("did not start") != std::string::npos ||
                   !later.process.running();
        }));
        const std::string said = testsupport::fileText(output);
        EXPECT_NE(said.find("held by process " + editor + " of user "), std::string::npos) << said;
        EXPECT_NE(said.find("that is stopped and cannot answer. Continue it (kill -CONT " + editor + ")"),
                  std::string::npos)
            << said;
        unsigned long box = 0;
        ASSERT_TRUE(program.waitFor("the start's box naming the editor", [&] {
            box = shownWindowOf(program, later.process.pid());
            return box != 0 || !later.process.running();
        }));
        ASSERT_NE(box, 0ul) << said;
        ASSERT_TRUE(program.focus(box));
        program.key("Return");
        EXPECT_EQ(later.process.wait(testsupport::kPatienceMs), 1) << testsupport::fileText(output);
        kill(program.pid(), SIGCONT);
    }
    EXPECT_TRUE(program.running()) << program.log();
}

}  // namespace
