/*
 * Runs the built program on a virtual display with a fresh home, and drives it through xdotool,
 * xprop and xwininfo run as tools on that display. Most waits go through waitFor, which polls a
 * check every 50 ms through waitUntil and logs each wait to waits.log. When a wait runs out, it
 * also logs programState and keeps a screenshot. Progress is read from the _TOLVANE_FRAMES
 * property of the view window; frames() finds that window among the program's top-level windows
 * and caches it in frameWindow_.
 */
#include "tests/support/programHarness.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/goldenImage.h"
#include "tests/support/programEnvironment.h"
#include "tests/support/wholeFile.h"

namespace testsupport {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// xdotool matches names as extended regular expressions; the title is meant literally.
std::string prefixPattern(const std::string& text) {
    // Anchors at the start and puts a backslash before each metacharacter, so a title matches as a
    // literal prefix: "a.b (1)" becomes "^a\.b \(1\)".
    std::string pattern = "^";
    for (const char c : text) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) pattern += '\\';
        pattern += c;
    }
    return pattern;
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// What a tool run on `display` printed, or nothing when it failed.
std::optional<std::string> runOnDisplay(const std::string& display, const std::vector<std::string>& argv) {
    ChildOptions options;
    options.environment = {{"DISPLAY", display}};
    const ToolResult result = runTool(argv, options);
    // Any nonzero exit status drops the output, so callers get nothing rather than a partial or
    // error text.
    if (result.status != 0) return std::nullopt;
    return result.output;
}

}  // namespace

// Members are initialised in declaration order, and display_ and home_ are declared before
// documents_ and environment_, so both already exist when their name and path are read here.
ProgramHarness::ProgramHarness(const std::string& name)
    : documents_(home_.file("Documents")),
      artefacts_(callingProgramFolder() + "/test-artefacts/" + name),
      environment_(programEnvironment(home_.path(), display_.name())) {
    std::error_code error;
    // Artefacts of an earlier run of the same test are removed first; errors are ignored, so a
    // folder that cannot be emptied does not stop the harness.
    fs::remove_all(artefacts_, error);
    fs::create_directories(artefacts_, error);
}

// The program is stopped before any member goes; display_ is declared first and so is destroyed
// last, after the program.
ProgramHarness::~ProgramHarness() { program_.stop(); }

std::string ProgramHarness::programPath() { return builtProgramPath(); }

std::string ProgramHarness::settingsFile() const {
    return documents_ + "/TolvaneSim/Settings/tolvaneBuilderSettings.sim";
}

bool ProgramHarness::startWindowManager() { return display_.ready() && display_.startWindowManager(home_.path()); }

bool ProgramHarness::start(const std::vector<std::string>& arguments) {
    if (!display_.ready()) return false;
    ChildOptions options = environment_;
    options.outputFile = artefacts_ + "/program.log";
    // The launcher's words come first, so a launcher such as setpriv gets the program path and its
    // arguments as its command; an empty launcher starts the program directly.
    std::vector<std::string> argv = launcher_;
    argv.push_back(programPath());
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return program_.start(argv, options);
}

std::optional<int> ProgramHarness::waitForExit(int timeoutMs) { return program_.wait(timeoutMs); }

std::string ProgramHarness::log() const { return fileText(artefacts_ + "/program.log"); }

ProgramHarness::SecondStart ProgramHarness::startAgain(const std::vector<std::string>& arguments, int timeoutMs) {
    SecondStart result;
    ChildProcess second;
    // When the second start cannot begin, both status and output stay empty.
    if (!startBeside(second, "secondStart", arguments)) return result;
    result.status = second.wait(timeoutMs);
    // The log is read even when the start did not end in time, so it holds whatever was written so
    // far.
    result.output = fileText(artefacts_ + "/secondStart.log");
    return result;
}

bool ProgramHarness::startBeside(ChildProcess& process, const std::string& name,
                                 const std::vector<std::string>& arguments) {
    if (!display_.ready()) return false;
    ChildOptions options = environment_;
    options.outputFile = artefacts_ + "/" + name + ".log";
    // Unlike start, this never goes through launcher_: the extra process is always started
    // directly.
    std::vector<std::string> argv{programPath()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return process.start(argv, options);
}

std::optional<std::string> ProgramHarness::xdotool(const std::vector<std::string>& arguments) {
    if (!display_.ready()) return std::nullopt;
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return runOnDisplay(display_.name(), argv);
}

unsigned long ProgramHarness::waitForWindow(const std::string& title, int timeoutMs) {
    unsigned long window = 0;
    waitFor(
        title.empty() ? "the program's window" : "a window titled \"" + title + "\"",
        [&] {
            // A program that ended shows no window; stop waiting at once.
            if (!program_.running()) return true;
            // --pid keeps the search to the program's own windows, and --all requires every
            // condition, so a title narrows it further.
            std::vector<std::string> search{"search", "--all", "--onlyvisible", "--pid", std::to_string(program_.pid())};
            if (!title.empty()) search.insert(search.end(), {"--name", prefixPattern(title)});
            const std::optional<std::string> found = xdotool(search);
            if (!found || found->empty()) return false;
            // stoul reads the first listed id only; the wait goes on until the display gives a
            // rect for it, so a window found but not yet shown keeps polling.
            window = std::stoul(*found);
            return display_.windowRect(window).has_value();
        },
        timeoutMs);
    // Stays 0 when the program ended before a window was found, or the time ran out.
    return window;
}

std::vector<unsigned long> ProgramHarness::shownWindows() {
    const auto listed = xdotool({"search", "--all", "--onlyvisible", "--pid", std::to_string(program_.pid())});
    std::vector<unsigned long> shown;
    std::istringstream ids(listed.value_or(""));
    // Ids are read as whitespace-separated decimal numbers; failed or empty output gives an empty
    // list.
    for (unsigned long id; ids >> id;) shown.push_back(id);
    return shown;
}

unsigned long ProgramHarness::waitForNewWindow(const std::vector<unsigned long>& before, int timeoutMs) {
    unsigned long found = 0;
    waitFor(
        "a new window of the program",
        [&] {
            // When several new windows show, the last listed wins; a new id without a rect yet is
            // passed over until a later poll.
            for (const unsigned long id : shownWindows())
                if (std::find(before.begin(), before.end(), id) == before.end() && display_.windowRect(id))
                    found = id;
            return found != 0;
        },
        timeoutMs);
    return found;
}

bool ProgramHarness::focus(unsigned long window) {
    const std::string id = std::to_string(window);
    // Waits with the default patience; the windowfocus request is sent again on every 50 ms poll
    // until the focus is reported inside the window.
    return waitFor(
        "the keyboard for window " + id,
        [&] {
            // GTK may hand the focus on to a window inside its top level.
            if (display_.isWithin(display_.focusedWindow(), window)) return true;
            // The server refuses the keyboard to a window that is not
            // viewable (a bar not yet mapped, or hidden again): it is given
            // once the window shows.
            if (display_.windowRect(window)) xdotool({"windowfocus", id});
            return false;
        });
}

unsigned long ProgramHarness::waitForNewPopUp(const std::vector<unsigned long>& before, int timeoutMs) {
    unsigned long found = 0;
    waitFor(
        "a new pop-up",
        [&] {
            // Only ids missing from `before` count; when several are new, the last in the
            // display's list is taken.
            for (const unsigned long id : display_.shownPopUps())
                if (std::find(before.begin(), before.end(), id) == before.end()) found = id;
            return found != 0;
        },
        timeoutMs);
    return found;
}

bool ProgramHarness::waitForClosed(unsigned long window, int timeoutMs) {
    return waitFor(
        "window " + std::to_string(window) + " closed", [&] { return !display_.windowRect(window); }, timeoutMs);
}

std::optional<ScreenRect> ProgramHarness::shownRect(unsigned long window, int timeoutMs) {
    // A window already shown returns at once, with no wait logged; otherwise the assignment inside
    // the check keeps the last rect read.
    std::optional<ScreenRect> rect = display_.windowRect(window);
    if (!rect)
        waitFor(
            "window " + std::to_string(window) + " shown", [&] { return (rect = display_.windowRect(window)).has_value(); },
            timeoutMs);
    return rect;
}

bool ProgramHarness::waitForChange(unsigned long window, const Picture& before, int timeoutMs) {
    return waitFor(
        window ? "a change in window " + std::to_string(window) : std::string("a change on the screen"),
        [&] {
            const Picture now = window ? display_.capture(window) : display_.capture();
            // An empty capture never counts as a change, so a failed capture keeps the wait going
            // rather than ending it.
            return !now.empty() && now.pixels != before.pixels;
        },
        timeoutMs);
}

bool ProgramHarness::waitForChange(const ScreenRect& where, const Picture& before, int timeoutMs) {
    return waitFor(
        "a change at " + std::to_string(where.x) + "," + std::to_string(where.y) + " " +
            std::to_string(where.width) + "x" + std::to_string(where.height),
        [&] {
            const Picture now = display_.captureRect(where);
            return !now.empty() && now.pixels != before.pixels;
        },
        timeoutMs);
}

// --delay 50 puts 50 ms between keystrokes for key and type; keydown and keyup each send a single
// press or release.
bool ProgramHarness::key(const std::string& chord) { return xdotool({"key", "--delay", "50", chord}).has_value(); }
bool ProgramHarness::keyDown(const std::string& chord) { return xdotool({"keydown", chord}).has_value(); }
bool ProgramHarness::keyUp(const std::string& chord) { return xdotool({"keyup", chord}).has_value(); }
bool ProgramHarness::type(const std::string& text) { return xdotool({"type", "--delay", "50", text}).has_value(); }

bool ProgramHarness::moveTo(unsigned long window, int x, int y) {
    const std::optional<ScreenRect> rect = shownRect(window);
    if (!rect) return false;
    // --sync makes xdotool wait until the pointer has arrived. The rect turns window coordinates
    // into screen ones: a window at 100,50 with x=10 and y=20 moves to 110,70.
    return xdotool({"mousemove", "--sync", std::to_string(rect->x + x), std::to_string(rect->y + y)}).has_value();
}

bool ProgramHarness::click(unsigned long window, int x, int y, int button) {
    return moveTo(window, x, y) && xdotool({"click", std::to_string(button)}).has_value();
}

bool ProgramHarness::drag(unsigned long window, int fromX, int fromY, int toX, int toY, int button, int steps) {
    // Returns before any move when the start cannot be reached or the button not pressed, so no
    // button is left held then.
    if (!moveTo(window, fromX, fromY) || !xdotool({"mousedown", std::to_string(button)})) return false;
    bool moved = true;
    // A step count below 1 becomes 1, which also keeps the divisions below from dividing by zero.
    steps = std::max(steps, 1);
    // Two turns: the first may have begun before the move reached the program.
    constexpr long kTurnsPerMove = 2;
    // Each point is found by integer division from the start: from 0 to 100 in 10 steps, step 3
    // lands on 30 and step 10 exactly on the end. A failed step ends the loop early.
    for (int i = 1; i <= steps && moved; ++i) {
        moved = waitForTurns(kTurnsPerMove) &&
                moveTo(window, fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
    }
    // moved is tested last, so the button is let go even after a failed step, provided the final
    // turns come; the result is then false.
    return waitForTurns(kTurnsPerMove) && xdotool({"mouseup", std::to_string(button)}).has_value() && moved;
}

std::optional<ProgramHarness::Frames> ProgramHarness::framesOf(unsigned long window) {
    const std::optional<std::string> shown =
        runOnDisplay(display_.name(), {"xprop", "-id", std::to_string(window), "-notype", "_TOLVANE_FRAMES"});
    // "_TOLVANE_FRAMES = 120, 7"
    Frames counted;
    // Any output that does not give both numbers in this form gives nothing.
    if (!shown || std::sscanf(shown->c_str(), "_TOLVANE_FRAMES = %ld, %ld", &counted.ran, &counted.drawn) != 2)
        return std::nullopt;
    return counted;
}

std::optional<ProgramHarness::Frames> ProgramHarness::frames() {
    // The cached window is tried first; once it stops giving frames, the cache is cleared and the
    // search below runs again.
    if (frameWindow_)
        if (std::optional<Frames> counted = framesOf(frameWindow_)) return counted;
    frameWindow_ = 0;
    // An ended program gives nothing rather than a stale count.
    if (!program_.running()) return std::nullopt;
    // The view's window lies inside one of the program's top-level windows.
    const std::optional<std::string> tops =
        xdotool({"search", "--all", "--onlyvisible", "--pid", std::to_string(program_.pid())});
    std::istringstream topIds(tops.value_or(""));
    for (unsigned long top; topIds >> top;) {
        const std::optional<std::string> tree =
            runOnDisplay(display_.name(), {"xwininfo", "-tree", "-id", std::to_string(top)});
        std::istringstream lines(tree.value_or(""));
        for (std::string line; std::getline(lines, line);) {
            unsigned long id = 0;
            // Only lines that begin, after spaces, with a hexadecimal id are windows; the first
            // one carrying the property becomes the cached view window.
            if (std::sscanf(line.c_str(), " 0x%lx", &id) != 1) continue;
            if (std::optional<Frames> counted = framesOf(id)) {
                frameWindow_ = id;
                return counted;
            }
        }
    }
    return std::nullopt;
}

bool ProgramHarness::waitForTurns(long turns, int timeoutMs) {
    std::optional<Frames> start;
    // A program that ended runs no more turns; stop waiting at once.
    bool ended = false;
    const bool ran = waitFor(
        std::to_string(turns) + " turns of the program",
        [&] {
            // The assignment both records that the program ended and ends the wait.
            if (!program_.running()) return ended = true;
            const std::optional<Frames> now = frames();
            // The first poll that gives frames becomes the starting point, and nothing counts
            // before it: with turns=2 and start ran=120, the wait ends once ran reaches 122.
            if (!start) start = now;
            return now && start && now->ran - start->ran >= turns;
        },
        timeoutMs);
    // Only an ended program is noted here; a run-out is already logged by waitFor.
    if (ended) note("  the program has ended: " + programState());
    return ran && !ended;
}

bool ProgramHarness::waitForStill(unsigned long window, long frames, int timeoutMs) {
    // The picture and the frames when it was last seen to change.
    Picture last;
    std::optional<Frames> since;
    // What broke the stillness, for the log.
    int looks = 0, pictureChanges = 0, framesDrawn = 0, noFrames = 0;
    const bool still = waitFor(
        "window " + std::to_string(window) + " still through " + std::to_string(frames) + " frames",
        [&] {
            ++looks;
            const std::optional<Frames> now = this->frames();
            Picture shot = display_.capture(window);
            const bool changed = !last.empty() && shot.pixels != last.pixels;
            const bool drew = now && since && now->drawn != since->drawn;
            // Missing frames, an empty picture, the first look, a changed picture or a drawn frame
            // each restart the count from this look, which becomes the new reference.
            if (!now || shot.empty() || !since || changed || drew) {
                noFrames += !now;
                pictureChanges += changed;
                framesDrawn += drew;
                last = std::move(shot);
                since = now;
                return false;
            }
            // With frames=5 and a reference at ran=40, the look at ran 45 ends the wait, provided
            // the picture stayed the same and nothing was drawn in between.
            return now->ran - since->ran >= frames;
        },
        timeoutMs);
    // Frames drawn before it held still are noted either way: on a loaded
    // machine they tell what kept the program busy.
    if (!still || framesDrawn > 0)
        note("  in " + std::to_string(looks) + " looks the picture changed " + std::to_string(pictureChanges) +
             " times, frames were drawn between " + std::to_string(framesDrawn) + " of them and " +
             std::to_string(noFrames) + " showed no frames");
    return still;
}

bool ProgramHarness::keep(const Picture& picture, const std::string& name) const {
    // An empty picture is not written and gives false; screenshot ignores this result and returns
    // the picture either way.
    return !picture.empty() &&
           writePicture(picture.pixels, picture.width, picture.height, artefacts_ + "/" + name + ".png");
}

Picture ProgramHarness::screenshot(const std::string& name) {
    Picture picture = display_.capture();
    keep(picture, name);
    return picture;
}

Picture ProgramHarness::screenshot(unsigned long window, const std::string& name) {
    Picture picture = display_.capture(window);
    keep(picture, name);
    return picture;
}

namespace {

// Seconds with one decimal, as the wait log shows times.
std::string seconds(Clock::duration duration) {
    char text[32];
    // Milliseconds are divided by 1000 and printed with one decimal: 1234 ms shows as "1.2 s".
    std::snprintf(text, sizeof text, "%.1f s",
                  double(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count()) / 1000.0);
    return text;
}

// A name made of a wait's text for its screenshot's file.
std::string fileNameOf(const std::string& text) {
    std::string name;
    // The unsigned char cast keeps isalnum defined for bytes above 127. Anything but a letter or
    // digit turns into '-', and the name is cut to 60 characters: "window 5 shown" gives
    // "window-5-shown".
    for (const char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    return name.substr(0, 60);
}

// The process state letter and processor seconds /proc shows for `pid`.
std::string processState(pid_t pid) {
    // "pid (name) S ppid ... utime stime": the fields after the name.
    const std::string stat = fileText("/proc/" + std::to_string(pid) + "/stat");
    // The name is in parentheses and may itself hold spaces or ')', so the last ')' ends it; the
    // state field starts two characters later, after the ')' and a space.
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) return "no process state";
    std::istringstream fields(stat.substr(nameEnd + 2));
    std::string state, skip;
    long userTicks = 0, systemTicks = 0;
    fields >> state;
    // Fields 4 to 13 are skipped, leaving utime and stime (fields 14 and 15), counted in clock
    // ticks that sysconf(_SC_CLK_TCK) turns into seconds.
    for (int field = 4; field < 14; ++field) fields >> skip;
    fields >> userTicks >> systemTicks;
    const double tick = double(::sysconf(_SC_CLK_TCK));
    char text[96];
    std::snprintf(text, sizeof text, "state %s, %.1f s user %.1f s system", state.c_str(), userTicks / tick,
                  systemTicks / tick);
    return text;
}

}  // namespace

bool ProgramHarness::waitFor(const std::string& what, const std::function<bool()>& done, int timeoutMs) {
    const auto began = Clock::now();
    const bool came = waitUntil(done, timeoutMs);
    // Gives lines such as "wait at 12.3 s for a new pop-up: came after 0.4 s".
    const std::string line = "wait at " + seconds(began - born_) + " for " + what + ": " +
                             (came ? "came after " : "ran out after ") + seconds(Clock::now() - began);
    if (came) {
        note(line);
        return true;
    }
    note(line + "; the program: " + programState());
    // The counter numbers each run-out's screenshot, so two run-outs of the same wait keep
    // separate files.
    screenshot("waitRanOut-" + std::to_string(++waitsRunOut_) + "-" + fileNameOf(what));
    return false;
}

void ProgramHarness::note(const std::string& line) {
    // Each note opens waits.log for appending and closes it at the end of this statement, so lines
    // from every wait build up in call order.
    std::ofstream(artefacts_ + "/waits.log", std::ios::app) << line << "\n";
}

std::string ProgramHarness::programState() {
    if (!program_.running()) return "not running";
    std::string state = "pid " + std::to_string(program_.pid()) + ", " + processState(program_.pid());
    if (const std::optional<Frames> counted = frames())
        state += ", frames ran " + std::to_string(counted->ran) + " drawn " + std::to_string(counted->drawn);
    else
        state += ", no frames shown";
    // /proc/loadavg begins with the one-minute load average, the only field read.
    std::istringstream load(fileText("/proc/loadavg"));
    std::string minute;
    load >> minute;
    state += ", load " + minute + ", windows:";
    std::istringstream ids(
        xdotool({"search", "--all", "--onlyvisible", "--pid", std::to_string(program_.pid())}).value_or(""));
    for (std::string id; ids >> id;) {
        std::string name = xdotool({"getwindowname", id}).value_or("?");
        // The trailing newline of getwindowname is dropped; a failed lookup shows as "?".
        if (!name.empty() && name.back() == '\n') name.pop_back();
        state += " \"" + name + "\"";
    }
    return state;
}

bool ProgramHarness::waitUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // done is checked before the deadline, so a check that already holds succeeds even with a
        // timeout of 0, and every pause is followed by one more check.
        if (done()) return true;
        if (Clock::now() >= deadline) return false;
        pause(50);
    }
}

bool ProgramHarness::waitForFile(const std::string& path,
                                 const std::function<bool(const std::vector<uint8_t>&)>& whole, int timeoutMs) {
    return waitUntil(
        [&] {
            // Uses waitUntil, so the wait is not logged. A missing file fails without a read; an
            // existing one is read whole on every poll and handed to `whole`.
            return fileMark(path).exists && whole(fileBytes(path));
        },
        timeoutMs);
}

bool ProgramHarness::wholeBitmap(const std::vector<uint8_t>& bytes) {
    // "BM", then the file's length as a little-endian 32-bit number.
    constexpr size_t kHeader = 14;
    if (bytes.size() < kHeader || bytes[0] != 'B' || bytes[1] != 'M') return false;
    // Bytes 2 to 5 give the length, lowest byte first: 36 00 00 00 gives 54, so a 54-byte file is
    // whole and a shorter one is not.
    const uint32_t length = uint32_t(bytes[2]) | uint32_t(bytes[3]) << 8 | uint32_t(bytes[4]) << 16 |
                            uint32_t(bytes[5]) << 24;
    return length == bytes.size();
}

ProgramHarness::FileMark ProgramHarness::fileMark(const std::string& path) {
    struct stat seen {};
    // A failed stat gives the default mark (exists false, all else zero), so two missing paths
    // compare equal.
    if (stat(path.c_str(), &seen) != 0) return {};
    // The modification time is folded into nanoseconds: 2 s and 5 ns give 2000000005.
    return {true, static_cast<unsigned long>(seen.st_dev), static_cast<unsigned long>(seen.st_ino),
            static_cast<long long>(seen.st_size),
            static_cast<long long>(seen.st_mtim.tv_sec) * 1000000000LL + seen.st_mtim.tv_nsec};
}

}  // namespace testsupport
