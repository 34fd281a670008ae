// One editor per user and display, as the built program decides it: later
// starts whose homes, runtime and temporary folders and spellings of the
// display all differ from the editor's meet it all the same, end well and
// bring its window above the window that covered it; an editor killed
// outright leaves nothing that holds up the next start; three starts at
// one instant leave one editor; a start made while the editor ends is the
// next editor; a start that finds the claim held by a client that does not
// answer says who holds it and ends as a failure; a start does not wait
// for the mark of a client that is no editor of the user's; the editor
// takes its claim back from a client that left it to no one.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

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
using testsupport::ProgramHarness;
using testsupport::SchemeSession;
using testsupport::TempFolder;

constexpr char kAskedNotice[] = "TolvaneBuilder is already running on this display: asked it to come to the front.";

// The editor's claim, as the program names it for the test's user.
std::string claimName() { return "_TOLVANE_TolvaneBuilder_v2_5_a_U" + std::to_string(geteuid()); }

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
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_NE(second.output.find(kAskedNotice), std::string::npos) << second.output;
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
    ASSERT_TRUE(program.focus(run.window()));
    program.keyDown("shift");
    program.key("Escape");
    program.keyUp("shift");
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
    const testsupport::SelectionHolder holder(program.display().name(), claimName());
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
    const Atom claim = XInternAtom(display, claimName().c_str(), False);
    const struct {
        const char* name;
        void (testsupport::SelectionTaker::*act)();
        bool disconnects;
    } cases[] = {
        {"let go", &testsupport::SelectionTaker::letGo, false},
        {"given to the root, then disconnected", &testsupport::SelectionTaker::giveToRoot, true},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto taker = std::make_unique<testsupport::SelectionTaker>(program.display().name(), claimName());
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
            holder = std::make_unique<testsupport::SelectionHolder>(program.display().name(), claimName(), true);
            ASSERT_TRUE(holder->held());
            holderPid = holder->pid();
        } else {
            taker = std::make_unique<testsupport::SelectionTaker>(program.display().name(), claimName(), true);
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

}  // namespace
