// The single-instance guard on the X server: starts, each a process of this
// test program on the test's display, claim the selection; how many become
// the editor when they claim at one instant, what the editor hears of a
// later start (its user time, for the window manager's focus rules), and
// what a start does where the selection's owner does not answer.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/instanceSelection.h"
#include "tests/support/childProcess.h"
#include "tests/support/patience.h"
#include "tests/support/selectionHolder.h"
#include "tests/support/ui/wxTestApp.h"
#include "tests/support/virtualDisplay.h"

// Last: its macros (None, Bool, Status) would clash with the names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Set in a start's environment: it is a start, not the tests.
constexpr char kStartVariable[] = "TOLVANE_TEST_SELECTION_START";
// In a start's environment: how long it waits for an owner's answer (ms).
constexpr char kAnswerWaitVariable[] = "TOLVANE_TEST_ANSWER_WAIT_MS";
// In a start's environment: an editor says at once that it has started.
constexpr char kStartedVariable[] = "TOLVANE_TEST_STARTED";
constexpr char kTitle[] = "TolvaneSelectionTest v1";
// What begins each line a start says.
constexpr char kSaid[] = "start: ";
// What begins a notice of a start's wait.
constexpr char kWaiting[] = "waiting: ";

using Variables = std::vector<std::pair<std::string, std::string>>;

// The name of the selection the tests' starts claim.
std::string selectionName() { return "_TOLVANE_TolvaneSelectionTest_v1_U" + std::to_string(geteuid()); }

// A start as a process of its own: it says "ready" once it has its window
// and the server's time, claims when told to go, says what it became
// ("editor", "later", "unanswered: " and what it tells the user, or what
// failed; "waiting: " and the notice whenever the notice of its wait
// changes) and keeps its claim until its input closes. Told to hold, an
// editor says "held" and answers nothing until told to go on, as one too
// busy to answer.
class Start {
public:
    explicit Start(Variables environment = {}) {
        int input[2];
        int output[2];
        if (pipe2(input, O_CLOEXEC) != 0) return;
        if (pipe2(output, O_CLOEXEC) != 0) return;
        testsupport::ChildOptions options;
        options.environment = std::move(environment);
        options.environment.emplace_back(kStartVariable, "1");
        options.descriptors = {{input[0], STDIN_FILENO}, {output[1], STDOUT_FILENO}};
        started_ = process_.start({"/proc/self/exe", "--gtest_filter=InstanceSelectionStart.OneStart"}, options);
        close(input[0]);
        close(output[1]);
        toChild_ = input[1];
        fromChild_ = output[0];
    }
    ~Start() {
        end();
        if (fromChild_ >= 0) close(fromChild_);
    }
    Start(const Start&) = delete;
    Start& operator=(const Start&) = delete;

    // The start's next word, once it has written it whole; empty when it
    // ended first or said nothing within `timeoutMs`. A notice of its wait
    // ("waiting: ...") is passed over and kept in waits(), unless `waits`.
    std::string line(int timeoutMs = testsupport::kPatienceMs, bool waits = false) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (started_ && pending_.find('\n') == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0) break;
            pollfd readable{fromChild_, POLLIN, 0};
            if (poll(&readable, 1, static_cast<int>(left)) <= 0) continue;
            char bytes[256];
            const ssize_t got = read(fromChild_, bytes, sizeof bytes);
            if (got <= 0) break;
            pending_.append(bytes, static_cast<size_t>(got));
        }
        const size_t end = pending_.find('\n');
        if (end == std::string::npos) return {};
        const std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        // The test framework's own lines are passed over.
        if (line.rfind(kSaid, 0) != 0) return this->line(timeoutMs, waits);
        const std::string word = line.substr(sizeof kSaid - 1);
        if (waits || word.rfind(kWaiting, 0) != 0) return word;
        waits_.push_back(word);
        return this->line(timeoutMs, waits);
    }
    const std::vector<std::string>& waits() const { return waits_; }
    void go() { [[maybe_unused]] const ssize_t written = write(toChild_, "g", 1); }
    void hold() { [[maybe_unused]] const ssize_t written = write(toChild_, "h", 1); }
    // Lets the start end (an editor lets go of the selection as it ends).
    void end() {
        if (toChild_ >= 0) close(toChild_);
        toChild_ = -1;
    }
    std::optional<int> ended() { return process_.wait(testsupport::kPatienceMs); }
    pid_t pid() const { return process_.pid(); }
    void kill9() {
        kill(process_.pid(), SIGKILL);
        process_.wait(testsupport::kPatienceMs);
    }

private:
    testsupport::ChildProcess process_;
    bool started_ = false;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string pending_;
    std::vector<std::string> waits_;
};

void say(const std::string& text) {
    const std::string line = kSaid + text + "\n";
    [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, line.data(), line.size());
}

// In a start: whether the test has sent a command, or closed its input
// (`*command` 0: the start may end).
bool commanded(char* command) {
    pollfd readable{STDIN_FILENO, POLLIN, 0};
    if (poll(&readable, 1, 0) <= 0) return false;
    if (read(STDIN_FILENO, command, 1) <= 0) *command = 0;
    return true;
}

// One start, run by the tests above as a process of its own.
TEST(InstanceSelectionStart, OneStart) {
    if (!std::getenv(kStartVariable)) GTEST_SKIP() << "run by the tests of several starts";
    ui::InstanceSelection::Options options;
    // Read as the program reads it: before the toolkit takes it away.
    options.userTime = ui::startupUserTime(std::getenv("DESKTOP_STARTUP_ID"));
    if (const char* wait = std::getenv(kAnswerWaitVariable))
        options.answerWait = std::chrono::milliseconds(std::atol(wait));
    ASSERT_TRUE(test::startWx());
    std::string told;
    options.whileWaiting = [&told](const ui::LaterStartWait& wait) {
        const std::string notice = ui::InstanceSelection::waitingNotice("Test", wait);
        if (notice != told) say(kWaiting + notice);
        told = notice;
        return true;
    };
    options.beforeClaiming = [] {
        say("ready");
        char go = 0;
        [[maybe_unused]] const ssize_t got = read(STDIN_FILENO, &go, 1);
    };
    ui::InstanceSelection start(kTitle, {}, options);
    if (start.owned() && std::getenv(kStartedVariable)) start.started();
    if (start.owned())
        say("editor");
    else if (start.otherAnswered())
        say("later");
    else if (start.otherIsRunning())
        say("unanswered: " + start.laterStartNotice("Test"));
    else
        say("failed: " + start.setupProblem());
    // An editor answers later starts from its event loop.
    for (char command = 1; command != 0;) {
        test::pumpEventsUntil([&] { return commanded(&command); });
        if (command != 'h') continue;
        say("held");
        [[maybe_unused]] const ssize_t got = read(STDIN_FILENO, &command, 1);
    }
}

// Without the server grab around the look-up and the claim, two of three
// starts let go at one instant each found the selection free, and each
// took it and became an editor.
TEST(InstanceSelection, ThreeStartsAtOneInstantMakeOneEditor) {
    if (std::getenv(kStartVariable)) GTEST_SKIP() << "this is a start";
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<std::unique_ptr<Start>> starts;
        for (int i = 0; i < 3; ++i) starts.push_back(std::make_unique<Start>());
        for (auto& start : starts) ASSERT_EQ(start->line(), "ready");
        for (auto& start : starts) start->go();
        int editors = 0;
        int later = 0;
        for (auto& start : starts) {
            const std::string became = start->line();
            editors += became == "editor";
            later += became == "later";
        }
        EXPECT_EQ(editors, 1);
        EXPECT_EQ(later, 2);
        for (auto& start : starts) start->end();
        for (auto& start : starts) EXPECT_EQ(start->ended(), 0);
    }
}

// An editor killed outright holds nothing: the next start is the editor at
// once, and the one after it asks that one.
TEST(InstanceSelection, AKilledEditorLeavesTheSelectionToTheNextStart) {
    if (std::getenv(kStartVariable)) GTEST_SKIP() << "this is a start";
    Start first;
    ASSERT_EQ(first.line(), "ready");
    first.go();
    ASSERT_EQ(first.line(), "editor");
    first.kill9();

    Start next;
    ASSERT_EQ(next.line(), "ready");
    next.go();
    EXPECT_EQ(next.line(), "editor");
    Start after;
    ASSERT_EQ(after.line(), "ready");
    after.go();
    EXPECT_EQ(after.line(), "later");
}

// The editor hears each later start with that start's user time: the one
// its launcher gave it in the startup notification, else the server's time
// as it started (never 0, which a window manager reads as "no time").
// Before the mend the editor was told only to come forward.
TEST(InstanceSelection, TheEditorHearsEachLaterStartWithItsUserTime) {
    if (std::getenv(kStartVariable)) GTEST_SKIP() << "this is a start";
    ASSERT_TRUE(test::startWx());
    std::vector<unsigned long> heard;
    const ui::InstanceSelection editor(kTitle, [&](unsigned long time) { heard.push_back(time); });
    ASSERT_TRUE(editor.owned()) << editor.setupProblem();
    EXPECT_FALSE(editor.otherIsRunning());

    for (const char* startupId : {"launcher-42_TIME4242", ""}) {
        SCOPED_TRACE(startupId);
        heard.clear();
        Start later(Variables{{"DESKTOP_STARTUP_ID", startupId}});
        ASSERT_EQ(later.line(), "ready");
        later.go();
        // The start waits for the editor's answer, given from this loop.
        ASSERT_TRUE(test::pumpEventsUntil([&] { return !heard.empty(); }));
        EXPECT_EQ(later.line(), "later");
        if (*startupId)
            EXPECT_EQ(heard.front(), 4242u);
        else
            EXPECT_NE(heard.front(), 0u);
    }
}

// Another client's conversion of the selection, as ICCCM has any client
// ask a selection's owner: the property the owner gave the answer in (None
// for a refusal) and its first 32-bit item.
struct Conversion {
    Atom property = None;
    long first = 0;
};
Conversion convert(Display* display, Atom selection, const char* target) {
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom property = XInternAtom(display, "TOLVANE_TEST_ANSWER", False);
    XConvertSelection(display, selection, XInternAtom(display, target, False), property, window, CurrentTime);
    XFlush(display);
    Conversion got;
    XEvent event{};
    // The owner answers from the test's event loop.
    test::pumpEventsUntil([&] { return XCheckTypedWindowEvent(display, window, SelectionNotify, &event); });
    got.property = event.xselection.property;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (got.property != None &&
        XGetWindowProperty(display, window, property, 0, 16, True, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        format == 32 && count > 0)
        got.first = *reinterpret_cast<const long*>(data);
    if (data) XFree(data);
    XDestroyWindow(display, window);
    return got;
}

// The owner answers the conversions every selection owner makes (the time
// it took the selection, the targets it converts to) and refuses the rest.
TEST(InstanceSelection, TheEditorAnswersForItsSelectionAsOwnersDo) {
    if (std::getenv(kStartVariable)) GTEST_SKIP() << "this is a start";
    ASSERT_TRUE(test::startWx());
    const ui::InstanceSelection editor(kTitle, {});
    ASSERT_TRUE(editor.owned()) << editor.setupProblem();
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Atom selection = XInternAtom(display, selectionName().c_str(), False);
    EXPECT_NE(XGetSelectionOwner(display, selection), static_cast<Window>(None));

    const Conversion time = convert(display, selection, "TIMESTAMP");
    EXPECT_NE(time.property, static_cast<Atom>(None));
    EXPECT_NE(time.first, 0);
    const Conversion targets = convert(display, selection, "TARGETS");
    EXPECT_NE(targets.property, static_cast<Atom>(None));
    EXPECT_EQ(static_cast<Atom>(targets.first), XInternAtom(display, "TARGETS", False));
    EXPECT_EQ(convert(display, selection, "UTF8_STRING").property, static_cast<Atom>(None));
    XCloseDisplay(display);
}

// Before the mend the selection was named for the screen the display's
// name picked, and claimed there: a start on ":N.1" found no editor and
// became a second one beside the editor on ":N.0".
TEST(InstanceSelection, AStartOnAnotherScreenOfTheDisplayMeetsTheEditor) {
    if (std::getenv(kStartVariable)) GTEST_SKIP() << "this is a start";
    testsupport::VirtualDisplay twoScreens(640, 480, 2);
    ASSERT_TRUE(twoScreens.ready());
    Start editor(Variables{{"DISPLAY", twoScreens.name() + ".0"}});
    ASSERT_EQ(editor.line(), "ready");
    editor.go();
    ASSERT_EQ(editor.line(), "editor");
    for (const std::string screen : {".1", ".0"}) {
        SCOPED_TRACE("DISPLAY=" + twoScreens.name() + screen);
        Start later(Variables{{"DISPLAY", twoScreens.name() + screen}});
        ASSERT_EQ(later.line(), "ready");
        later.go();
        EXPECT_EQ(later.line(), "later");
    }
}

// A client of another user that holds the selection (as any client that
// reaches the display may) and never answers: the start says so, naming
// the holder's process and user, and is no editor. Before the mend it said
// it had asked the editor to come forward, and no editor ran.
TEST(InstanceSelection, AStartNamesTheSilentHolderOfTheSelection) {
    if (std::getenv(kStartVariable)) GTEST_SKIP() << "this is a start";
    if (geteuid() != 0) GTEST_SKIP() << "a client of another user is started from root";
    const testsupport::SelectionHolder holder(std::getenv("DISPLAY"), selectionName());
    ASSERT_TRUE(holder.held());

    Start later;
    ASSERT_EQ(later.line(), "ready");
    later.go();
    const std::string said = later.line();
    EXPECT_EQ(said.rfind("unanswered: ", 0), 0u) << said;
    EXPECT_NE(said.find("process " + std::to_string(holder.pid()) + " of user nobody"), std::string::npos) << said;
    later.end();
    EXPECT_EQ(later.ended(), 0);
}

// An editor at work may answer nothing for many seconds: one still
// starting until its event loop runs, one that has started while it is
// busy, on a busy machine. A later start waits for it as long as its
// process runs, saying at once that it waits (and for what), and is
// answered once the editor goes on; an editor that is stopped is named
// after the short wait, starting or not. Before the mend a later start
// waited for a starting editor without a word (stopped or not), and gave
// up on a busy editor that had started after the short wait and told the
// user to end it.
TEST(InstanceSelection, ALaterStartWaitsForAnEditorAtWorkAndNamesAStoppedOne) {
    if (std::getenv(kStartVariable)) GTEST_SKIP() << "this is a start";
    constexpr int kShortWaitMs = 300;
    const struct {
        bool started;
        bool stopped;
        const char* said;  // the start's first word
    } cases[] = {
        {false, false, "waiting: Test is already running on this display (process %) and is still starting"},
        {true, false, "waiting: Test is already running on this display (process %) and has not answered yet"},
        {false, true, "unanswered: Test did not start: its claim on this display is held by process %"},
        {true, true, "unanswered: Test did not start: its claim on this display is held by process %"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.started ? "started" : "starting") + (c.stopped ? ", stopped" : ", busy"));
        Start editor(c.started ? Variables{{kStartedVariable, "1"}} : Variables{});
        ASSERT_EQ(editor.line(), "ready");
        editor.go();
        ASSERT_EQ(editor.line(), "editor");
        if (c.stopped) {
            kill(editor.pid(), SIGSTOP);
        } else {
            editor.hold();
            ASSERT_EQ(editor.line(), "held");
        }
        Start later(Variables{{kAnswerWaitVariable, std::to_string(kShortWaitMs)}});
        ASSERT_EQ(later.line(), "ready");
        later.go();
        std::string expected = c.said;
        expected.replace(expected.find('%'), 1, std::to_string(editor.pid()));
        // A stopped editor may be told as starting before it is named.
        const std::string said = later.line(testsupport::kPatienceMs, !c.stopped);
        EXPECT_EQ(said.rfind(expected, 0), 0u) << said;
        if (c.stopped) {
            EXPECT_NE(said.find("is stopped"), std::string::npos) << said;
            kill(editor.pid(), SIGCONT);
        } else {
            // Goes on: it answers the start that waited.
            editor.go();
            EXPECT_EQ(later.line(), "later");
        }
        later.end();
        editor.end();
        EXPECT_EQ(later.ended(), 0);
        EXPECT_EQ(editor.ended(), 0);
    }
}

// A later start's request read off the editor's connection by an X call
// the editor made outside its event loop's watch is answered all the same:
// here the call that takes its starting mark off, on a busy machine where
// the server's word of that change is in beside the request by the time
// the call reads (the test takes the mark off itself, so that word is in
// at once and no other follows). Before the mend Xlib read both into its
// queue as it sent that call, the loop's watch on the socket saw nothing
// more, and the editor sat idle, its mark gone, while the start waited for
// it in vain.
TEST(InstanceSelection, ARequestReadInAsTheEditorTakesItsMarkOffIsAnswered) {
    if (std::getenv(kStartVariable)) GTEST_SKIP() << "this is a start";
    ASSERT_TRUE(test::startWx());
    int heard = 0;
    ui::InstanceSelection editor(kTitle, [&](unsigned long) { ++heard; });
    ASSERT_TRUE(editor.owned()) << editor.setupProblem();
    Start later;
    ASSERT_EQ(later.line(), "ready");
    later.go();
    // It waits for the editor that is still starting: its request is on
    // the editor's connection, which this loop does not read meanwhile.
    const std::string waits = later.line(testsupport::kPatienceMs, true);
    EXPECT_EQ(waits.rfind("waiting: Test is already running on this display (process " +
                              std::to_string(getpid()) + ") and is still starting",
                          0),
              0u)
        << waits;
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window owner = XGetSelectionOwner(display, XInternAtom(display, selectionName().c_str(), False));
    ASSERT_NE(owner, static_cast<Window>(None));
    XDeleteProperty(display, owner, XInternAtom(display, "_TOLVANE_STARTING", False));
    XSync(display, False);
    XCloseDisplay(display);

    editor.started();
    EXPECT_TRUE(test::pumpEventsUntil([&] { return heard > 0; }));
    EXPECT_EQ(later.line(), "later");
    later.end();
    EXPECT_EQ(later.ended(), 0);
}

// A client that gave the selection to the root window (as any client may)
// leaves no one to ask: the start says that another client of the display
// took the claim, and names no process. Before the mend it named the X
// server's own process, of user root, as the holder and told the user to
// end it.
TEST(InstanceSelection, AStartWhoseClaimIsOnTheRootWindowSaysAnotherClientTookIt) {
    if (std::getenv(kStartVariable)) GTEST_SKIP() << "this is a start";
    testsupport::SelectionTaker taker(std::getenv("DISPLAY"), selectionName());
    ASSERT_TRUE(taker.owns());
    taker.giveToRoot();
    Start later(Variables{{kAnswerWaitVariable, "300"}});
    ASSERT_EQ(later.line(), "ready");
    later.go();
    const std::string said = later.line();
    EXPECT_EQ(said.rfind("unanswered: Test did not start: another client of this display took its claim", 0), 0u)
        << said;
    EXPECT_EQ(said.find("process"), std::string::npos) << said;
    later.end();
    EXPECT_EQ(later.ended(), 0);
}

// An owner that goes without answering (an editor that ends as it is
// asked) leaves the selection to the start, which looks again and becomes
// the editor. Before the mend the start said it had asked the editor and
// ended, and no editor was left.
TEST(InstanceSelection, AStartWhoseOwnerGoesUnansweredBecomesTheEditor) {
    if (std::getenv(kStartVariable)) GTEST_SKIP() << "this is a start";
    ASSERT_TRUE(test::startWx());
    auto owner = std::make_unique<testsupport::SelectionTaker>(std::getenv("DISPLAY"), selectionName());
    ASSERT_TRUE(owner->owns());
    // Waits as long as the test's patience: the owner goes only once it was asked.
    Start start(Variables{{kAnswerWaitVariable, std::to_string(testsupport::kPatienceMs)}});
    ASSERT_EQ(start.line(), "ready");
    start.go();
    ASSERT_TRUE(test::pumpEventsUntil([&] { return owner->messaged(); }));
    owner.reset();
    EXPECT_EQ(start.line(), "editor");
}

// The editor whose selection another client took leaves it to that client
// while it lives and claims it again once it is gone, so a later start
// meets the editor again. Before the mend it never claimed again: the
// next start became a second editor.
TEST(InstanceSelection, TheEditorClaimsAgainOnceTheClientThatTookItIsGone) {
    if (std::getenv(kStartVariable)) GTEST_SKIP() << "this is a start";
    ASSERT_TRUE(test::startWx());
    int heard = 0;
    const ui::InstanceSelection editor(kTitle, [&](unsigned long) { ++heard; });
    ASSERT_TRUE(editor.owned()) << editor.setupProblem();
    {
        const testsupport::SelectionTaker taker(std::getenv("DISPLAY"), selectionName());
        ASSERT_TRUE(test::pumpEventsUntil([&] { return !editor.owned(); }));
        EXPECT_TRUE(taker.owns());
    }
    ASSERT_TRUE(test::pumpEventsUntil([&] { return editor.owned(); }));
    Start later;
    ASSERT_EQ(later.line(), "ready");
    later.go();
    ASSERT_TRUE(test::pumpEventsUntil([&] { return heard > 0; }));
    EXPECT_EQ(later.line(), "later");
}

// A client that takes the editor's selection and lets go of it (owner
// None) while it stays, or gives it to the root window and stays or goes,
// leaves the selection to no client: the editor claims it again at once
// and a later start meets it. Before the mend the editor claimed again
// only once the taker's window was destroyed, which none of these does:
// the name stayed free, and the next start became a second editor.
TEST(InstanceSelection, TheEditorClaimsAgainWhatAnotherClientLetGoOfOrGaveToTheRoot) {
    if (std::getenv(kStartVariable)) GTEST_SKIP() << "this is a start";
    ASSERT_TRUE(test::startWx());
    int heard = 0;
    const ui::InstanceSelection editor(kTitle, [&](unsigned long) { ++heard; });
    ASSERT_TRUE(editor.owned()) << editor.setupProblem();
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Atom selection = XInternAtom(display, selectionName().c_str(), False);
    // Owned by a client's window again: the editor's, once it claimed again.
    auto ownedByAClient = [&] {
        const Window owner = XGetSelectionOwner(display, selection);
        return owner != None && owner != DefaultRootWindow(display);
    };
    const testsupport::GivingUp cases[] = {testsupport::kLetGo, testsupport::kGivenToRoot,
                                           testsupport::kGivenToRootThenGone};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto taker = std::make_unique<testsupport::SelectionTaker>(std::getenv("DISPLAY"), selectionName());
        ASSERT_TRUE(taker->owns());
        ((*taker).*c.act)();
        if (c.disconnects) taker.reset();
        ASSERT_TRUE(test::pumpEventsUntil([&] { return ownedByAClient() && editor.owned(); }));
        heard = 0;
        Start later;
        ASSERT_EQ(later.line(), "ready");
        later.go();
        ASSERT_TRUE(test::pumpEventsUntil([&] { return heard > 0; }));
        EXPECT_EQ(later.line(), "later");
    }
    XCloseDisplay(display);
}

TEST(InstanceSelection, AStartupNotificationsTimeIsReadOnlyWhenItIsOne) {
    const struct {
        const char* id;
        unsigned long time;
    } cases[] = {
        {nullptr, 0},
        {"", 0},
        {"gnome-shell-1234-host-prog-1_TIME98765", 98765},
        {"no time here", 0},
        {"x_TIME", 0},
        {"x_TIME12ab", 0},
        {"x_TIME-5", 0},
        {"x_TIME99999999999", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id ? c.id : "(none)");
        EXPECT_EQ(ui::startupUserTime(c.id), c.time);
    }
}

}  // namespace
