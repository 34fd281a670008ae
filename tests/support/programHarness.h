// The built program, run end to end as a user runs it: started on a display
// of the test's own (VirtualDisplay), driven with xdotool (keys, typing,
// clicks, drags, the wheel), looked at through screenshots kept as test
// artefacts, and checked by the files it writes and how it ends.
//
//   testsupport::ProgramHarness program("myTest");
//   ASSERT_TRUE(program.start()) << program.log();
//   const unsigned long window = program.waitForWindow();
//   ASSERT_TRUE(window && program.focus(window));
//   program.key("alt+f");                      // xdotool key names
//   program.click(window, 400, 300);           // window coordinates
//   testsupport::Picture shot = program.screenshot(window, "afterClick");
//   program.keyDown("shift");                 // Shift+Esc, Esc let go of first
//   program.key("Escape");
//   program.keyUp("shift");
//   EXPECT_EQ(program.waitForExit(), 0);
//   EXPECT_TRUE(program.waitForFile(program.settingsFile()));
//
// Each harness gives the program a fresh home folder (HOME and the XDG
// folders, so its settings and documents are its own), the test's
// environment otherwise (GDK_BACKEND=x11, software GL, sanitizer options),
// and the display of its own (so is its single-instance guard). Artefacts (the screenshots as PNG,
// the program's output as program.log and the log of the waits as waits.log) go to
// <build>/bin/test-artefacts/<name>/, emptied when the harness starts.
//
// Keys go through the XTEST extension to the window with the keyboard focus,
// as a real keyboard's do: xdotool's "--window" form sends synthetic events
// (XSendEvent), which GTK drops. With no window manager nothing focuses a new
// window, so focus() sets the focus on the window and waits for it.
// A chord ("shift+Escape") is let go of in the order it was pressed, Shift
// first; where the program acts on a key's release with a modifier held, hold
// the modifier with keyDown and let go of it with keyUp around the key.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/childProcess.h"
#include "tests/support/patience.h"
#include "tests/support/tempFolder.h"
#include "tests/support/virtualDisplay.h"

namespace testsupport {

class ProgramHarness {
public:
    // `name` names the artefacts' folder (the test's name).
    explicit ProgramHarness(const std::string& name);
    // Ends the program when it still runs, then the display.
    ~ProgramHarness();

    // The program beside the test programs (<build>/bin/tolvaneBuilder).
    static std::string programPath();

    VirtualDisplay& display() { return display_; }
    const std::string& artefacts() const { return artefacts_; }
    // The user's documents folder as the program sees it; its settings go to
    // <documents>/TolvaneSim/Settings/ unless "-SETTINGSPATH" says otherwise.
    const std::string& documents() const { return documents_; }
    std::string settingsFile() const;

    // Starts a window manager on the display (VirtualDisplay::startWindowManager),
    // before the program; false when none came up.
    bool startWindowManager();
    // Starts the program with the arguments; false when the display did not
    // come up or the program could not be started.
    bool start(const std::vector<std::string>& arguments = {});
    // A command the next starts go through, the program and its arguments
    // after it (as `setpriv --reuid=...` starts it as another user): the
    // program then runs as that command leaves it. Empty: started directly.
    void startThrough(std::vector<std::string> launcher) { launcher_ = std::move(launcher); }
    bool running() { return program_.running(); }
    // The program's process (for its CPU use), once started.
    pid_t pid() const { return program_.pid(); }
    // The program's exit status once it ends within the time (128 + the
    // signal when one ended it).
    std::optional<int> waitForExit(int timeoutMs = kPatienceMs);
    // What the program wrote to its standard output and error so far.
    std::string log() const;

    // Starts the program once more while it runs, as a user starting it again
    // on the same desktop (same home, same display), and waits for that start
    // to end: its exit status (nothing when it did not end within the time)
    // and what it wrote, kept as secondStart.log.
    struct SecondStart {
        std::optional<int> status;
        std::string output;
    };
    SecondStart startAgain(const std::vector<std::string>& arguments = {}, int timeoutMs = kPatienceMs);
    // The same start without waiting for it, into `process`: what it
    // writes goes to <name>.log among the artefacts. False when the display
    // did not come up or it could not be started.
    bool startBeside(ChildProcess& process, const std::string& name, const std::vector<std::string>& arguments = {});

    // A shown top-level window of the program whose title begins with
    // `title` (any of its windows for an empty title: the main window at
    // start); 0 when none shows within the time.
    unsigned long waitForWindow(const std::string& title = "", int timeoutMs = kPatienceMs);
    // The program's windows shown now (xdotool's search by its process).
    std::vector<unsigned long> shownWindows();
    // A window of the program shown now that is not among `before` (from
    // shownWindows), once one shows on the screen; 0 when none came in time.
    unsigned long waitForNewWindow(const std::vector<unsigned long>& before, int timeoutMs = kPatienceMs);
    // Gives `window` the keyboard focus and waits until the server says it
    // has it; the focus is asked for only while the window is viewable.
    bool focus(unsigned long window);
    // A pop-up (VirtualDisplay::shownPopUps: a menu or a list the program
    // pops up) shown now that is not among `before`, once one shows; 0 when
    // none came in time. A bar or a dialog the program shows meanwhile is
    // not taken for it: the bars of a project just made show after the menu
    // that made it has closed, later still on a busy machine.
    unsigned long waitForNewPopUp(const std::vector<unsigned long>& before, int timeoutMs = kPatienceMs);
    // Waits until `window` is no longer shown.
    bool waitForClosed(unsigned long window, int timeoutMs = kPatienceMs);
    // Where `window` stands once it is shown, waiting while it is not: with
    // no window manager the program maps its bars again each time the main
    // window turns active, and a bar between the two is briefly not on the
    // screen. Nothing when it did not show in time.
    std::optional<ScreenRect> shownRect(unsigned long window, int timeoutMs = kPatienceMs);
    // Waits until what shows where `window` is (the whole screen for 0)
    // differs from `before`: the program has drawn what it was asked to.
    bool waitForChange(unsigned long window, const Picture& before, int timeoutMs = kPatienceMs);
    bool waitForChange(const ScreenRect& where, const Picture& before, int timeoutMs = kPatienceMs);
    // The program's frames so far, as its view shows them to the outside
    // (the _TOLVANE_FRAMES property of the view's window): how many turns it
    // ran (frames, and the ticks a box shown inside a frame held back from
    // one) and how many frames it drew. Nothing before its engine has started.
    struct Frames {
        long ran = 0, drawn = 0;
    };
    std::optional<Frames> frames();
    // The window of the program's view (where it shows its frames), once
    // its engine has started; 0 before.
    unsigned long viewWindow() { return frames() ? frameWindow_ : 0; }
    // Waits until the program has run `turns` more turns (Frames::ran) than
    // now: whatever reached it before has been handled, however slowly a
    // busy machine runs it. False when it ended, or ran too few (stopped,
    // or its engine not started) within the time.
    bool waitForTurns(long turns, int timeoutMs = kPatienceMs);
    // How many frames of the program's own a picture must stay the same
    // through to count as still.
    static constexpr long kStillFrames = 5;
    // Waits until the program holds still: what shows where `window` is
    // stays the same while the program runs `frames` frames and draws none
    // of them, so it has drawn all it was asked to and handled what came
    // before. A program that runs no frames (stopped, or stuck in a step)
    // never holds still, however long its picture stays the same. False
    // when it did not in time.
    bool waitForStill(unsigned long window, long frames = kStillFrames, int timeoutMs = kPatienceMs);

    // A key chord in xdotool's names ("shift+Escape", "alt+f", "Down", "F1").
    bool key(const std::string& chord);
    // Holds or lets go of a key (the held-key actions).
    bool keyDown(const std::string& chord);
    bool keyUp(const std::string& chord);
    bool type(const std::string& text);
    // Pointer actions in `window`'s own coordinates. Buttons: 1 left,
    // 2 middle, 3 right, 4 wheel towards the screen (up), 5 away.
    bool moveTo(unsigned long window, int x, int y);
    bool click(unsigned long window, int x, int y, int button = 1);
    // Presses at the start, moves in `steps` even steps and lets go at the
    // end; each step waits for the program's next turns, so it sees every
    // move on its own.
    bool drag(unsigned long window, int fromX, int fromY, int toX, int toY, int button = 1, int steps = 10);

    // The whole screen, or what shows where `window` is, kept as <name>.png
    // in the artefacts' folder.
    Picture screenshot(const std::string& name);
    Picture screenshot(unsigned long window, const std::string& name);

    // Polls `done` every 50 ms until it gives true or the time passes.
    static bool waitUntil(const std::function<bool()>& done, int timeoutMs = kPatienceMs);
    // The same, noted in waits.log among the artefacts (beside the
    // screenshots): what was waited for, when the wait began (seconds since
    // the harness was made), how long it took and whether it came. A wait
    // that ran out also notes what the program was doing then (programState)
    // and keeps a screenshot named for the wait, so a test that failed on a
    // busy machine says which wait it was and why.
    bool waitFor(const std::string& what, const std::function<bool()>& done, int timeoutMs = kPatienceMs);
    // A line of the test's own in waits.log (a step begun, a detail).
    void note(const std::string& line);
    // What the program is doing now, on one line: running or ended, its
    // process state and processor time, its frames, the machine's load and
    // the titles of the windows it shows.
    std::string programState();
    // Waits until `path` holds a whole file: `whole` accepts its bytes (the
    // format's reader, or its length against its header). Every file the
    // program writes is made beside its target and renamed over it, so a
    // whole one shows at once; no time without change stands for the end
    // of a write.
    static bool waitForFile(const std::string& path, const std::function<bool(const std::vector<uint8_t>&)>& whole,
                            int timeoutMs = kPatienceMs);
    // Whether `bytes` are a whole BMP file: as long as its header says.
    static bool wholeBitmap(const std::vector<uint8_t>& bytes);
    // What stands at a path: the file's identity, size and time of change,
    // or nothing. A save renames a new file over its target, so each save
    // leaves a mark of its own.
    struct FileMark {
        bool exists = false;
        unsigned long device = 0, inode = 0;
        long long size = 0, changedNs = 0;
        bool operator==(const FileMark&) const = default;
    };
    static FileMark fileMark(const std::string& path);

    // Runs xdotool on the display with the arguments; its output, or nothing
    // when it failed.
    std::optional<std::string> xdotool(const std::vector<std::string>& arguments);

private:
    bool keep(const Picture& picture, const std::string& name) const;
    // The frames `window` shows in its _TOLVANE_FRAMES, if it has them.
    std::optional<Frames> framesOf(unsigned long window);
    // The program's view window, once `frames` has found it.
    unsigned long frameWindow_ = 0;

    // When the harness was made: the waits' times count from it.
    std::chrono::steady_clock::time_point born_ = std::chrono::steady_clock::now();
    int waitsRunOut_ = 0;

    VirtualDisplay display_;
    TempFolder home_;
    std::string documents_;
    std::string artefacts_;
    ChildOptions environment_;  // made with the home's folders
    std::vector<std::string> launcher_;
    ChildProcess program_;
};

}  // namespace testsupport
