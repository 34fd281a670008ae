#include "tests/support/schemeSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {

namespace {

// The File button, first of the menu row at the window's top-left.
constexpr int kFileButtonX = 15;
constexpr int kFileButtonY = 12;

// The colour picker's size and its OK button and colour boxes.
constexpr DialogUnits kPicker{0, 0, 107, 232};
constexpr DialogUnits kPickerOk{4, 3, 49, 16};
constexpr int kPickerBoxX[3] = {5, 28, 51};
constexpr int kPickerBoxY = 136, kPickerBoxWidth = 22, kPickerBoxHeight = 12;

// A strip bar's height in dialog units.
constexpr double kStripBarUnits = 27.0;

// The file browser's size and its name box.
constexpr DialogUnits kBrowser{0, 0, 317, 217};
constexpr DialogUnits kBrowserName{60, 160, 180, 12};

bool clickScaled(ProgramHarness& program, unsigned long window, double sx, double sy, DialogUnits at) {
    return program.click(window, int((at.x + at.width / 2.0) * sx), int((at.y + at.height / 2.0) * sy));
}

}  // namespace

int pixelsOffBackdrop(const Picture& picture) {
    int off = 0;
    for (uint32_t y = picture.height / 3; y < picture.height * 2 / 3; ++y)
        for (uint32_t x = picture.width / 3; x < picture.width * 2 / 3; ++x)
            if (!near(rgbAt(picture, x, y), kSessionBackdrop)) ++off;
    return off;
}

int pixelsChangedInTheMiddle(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height) return int(a.width * a.height);
    int changed = 0;
    for (uint32_t y = a.height / 4; y < a.height * 3 / 4; ++y)
        for (uint32_t x = a.width / 4; x < a.width * 3 / 4; ++x)
            changed += differsClearly(rgbAt(a, x, y), rgbAt(b, x, y));
    return changed;
}

void startOnNewKestrelScheme(ProgramHarness& program, SchemeSession& run, const std::string& settings,
                             bool windowManager) {
    if (windowManager) {
        ASSERT_TRUE(program.startWindowManager()) << "openbox did not come up";
    }
    run.writeSettings(settings);
    ASSERT_TRUE(run.start("1-started")) << "no window with the backdrop\n" << program.log();
    ASSERT_TRUE(run.newKestrelScheme("2")) << "title: " << run.title() << "\n" << program.log();
}

std::pair<int, int> modelSpanAcrossTheMiddle(const Picture& shot) {
    const uint32_t y = shot.height / 2, left = shot.width / 5, right = shot.width * 7 / 10;
    int bestStart = 0, bestLength = 0, start = -1;
    for (uint32_t x = left; x <= right; ++x) {
        const bool model = x < right && !near(rgbAt(shot, x, y), kSessionBackdrop);
        if (model && start < 0) start = int(x);
        if (!model && start >= 0) {
            if (int(x) - start > bestLength) bestStart = start, bestLength = int(x) - start;
            start = -1;
        }
    }
    return {bestStart + bestLength / 5, bestStart + bestLength * 4 / 5};
}

void SchemeSession::writeSettings(const std::string& more) {
    const std::string settings = program_.settingsFile();
    std::filesystem::create_directories(std::filesystem::path(settings).parent_path());
    std::ofstream(settings) << "options = {backdropColour_r = " << int(kSessionBackdrop.r)
                            << ", backdropColour_g = " << int(kSessionBackdrop.g)
                            << ", backdropColour_b = " << int(kSessionBackdrop.b) << more << "}\n";
}

bool SchemeSession::start(const std::string& shotName) {
    kestrelPicked_ = false;
    if (!program_.start()) return false;
    window_ = program_.waitForWindow();
    if (!window_) return false;
    Picture shot;
    const bool drawn = program_.waitFor(
        "the backdrop drawn",
        [&] {
            shot = program_.display().capture(window_);
            return !shot.empty() && near(rgbAt(shot, shot.width / 2, shot.height / 2), kSessionBackdrop);
        },
        kPatienceMs);
    program_.screenshot(window_, shotName);
    return drawn;
}

unsigned long SchemeSession::popUp(const std::function<bool()>& open) {
    const std::vector<unsigned long> before = program_.display().shownPopUps();
    const Picture screen = program_.display().capture();
    if (!open()) return 0;
    const unsigned long popUp = program_.waitForNewPopUp(before);
    const auto rect = popUp ? program_.display().windowRect(popUp) : std::nullopt;
    if (!rect) return 0;
    // Drawn over what was there: GTK grabbed the keyboard for it before it
    // drew, so keys sent from now on go to it, in turn.
    const bool drawn = program_.waitFor("the pop-up drawn", [&] {
        const Picture now = program_.display().captureRect(*rect);
        for (uint32_t y = 0; y < now.height; ++y)
            for (uint32_t x = 0; x < now.width; ++x)
                if (int(x) + rect->x < int(screen.width) && int(y) + rect->y < int(screen.height) &&
                    now.at(x, y) != screen.at(uint32_t(rect->x) + x, uint32_t(rect->y) + y))
                    return true;
        return false;
    });
    return drawn ? popUp : 0;
}

bool SchemeSession::keysInPopUp(unsigned long popUp, const std::vector<std::string>& keys,
                                const std::string& shotName) {
    // The pop-up has the keyboard and takes the keys in turn, however slowly
    // (a key may also change nothing, as Home on the first entry).
    for (size_t i = 0; i < keys.size(); ++i) {
        // The pop-up before the last key chooses.
        if (i + 1 == keys.size()) program_.screenshot(shotName);
        if (!program_.key(keys[i])) return false;
    }
    // Chosen: the pop-up closes, and its submenus with it.
    return program_.waitForClosed(popUp);
}

bool SchemeSession::fileMenu(const std::vector<std::string>& keys, const std::string& shotName) {
    const unsigned long shown = fileMenuClicked();
    return shown && keysInPopUp(shown, keys, shotName);
}

unsigned long SchemeSession::fileMenuClicked() {
    // The pop-up opens below the button, over the view.
    if (!program_.focus(window_)) return 0;
    return popUp([&] { return program_.click(window_, kFileButtonX, kFileButtonY); });
}

bool SchemeSession::walkPopUp(unsigned long window, const std::function<bool()>& open,
                              const std::vector<std::string>& keys, const std::string& shotName) {
    if (!program_.focus(window)) return false;
    const unsigned long shown = popUp(open);
    return shown && keysInPopUp(shown, keys, shotName);
}

bool SchemeSession::newKestrelScheme(const std::string& shotPrefix, const std::string& saveAnswer) {
    if (!fileMenu({"Down", "Right", "Return"}, shotPrefix + "-fileNewMenu")) return false;
    answerSavePrompt("Select model", saveAnswer, shotPrefix);
    const unsigned long picker = dialog("Select model");
    if (!picker) return false;
    // helicopters, fixedWing (opened), trainers (opened), kestrel; the
    // picker opens on kestrel again once it was picked in this run.
    if (!kestrelPicked_) {
        for (const char* key : {"Down", "Down", "Right", "Down", "Right", "Down"}) {
            // Each key moves the selection or opens a folder: the next goes once it shows.
            const Picture before = program_.display().capture(picker);
            if (!program_.key(key) || !program_.waitForChange(picker, before)) return false;
        }
    }
    program_.screenshot(picker, shotPrefix + "-modelPicked");
    kestrelPicked_ = program_.key("Return") && waitClosed(picker);
    // The first change where the progress box was need not be the view's
    // last: a picture taken then can differ by thousands of pixels from one
    // taken later of the same view, which the tests compare it with.
    return kestrelPicked_ && waitForTitleWith("kestrel") && waitGone("Importing new model") &&
           program_.waitForStill(window_);
}

bool SchemeSession::saveAs(const std::string& path, const std::string& shotPrefix) {
    // The save renames its new file over the path, then closes its progress
    // box and names the file in the title: the program's word that it is done.
    const ProgramHarness::FileMark before = ProgramHarness::fileMark(path);
    return fileMenu({"Down", "Down", "Down", "Return"}, shotPrefix + "-fileSaveMenu") &&
           typeFileName("Save Project", path, shotPrefix + "-saveAs") &&
           program_.waitFor("a new file at " + path, [&] { return ProgramHarness::fileMark(path) != before; }) &&
           waitGone("Saving project") && waitForTitleWith(std::filesystem::path(path).filename().string());
}

bool SchemeSession::open(const std::string& path, const std::string& titlePart, const std::string& shotPrefix) {
    if (!fileMenu({"Down", "Down", "Right", "Return"}, shotPrefix + "-fileOpenMenu")) return false;
    answerSavePrompt("Open model scheme", "alt+n", shotPrefix);
    return typeFileName("Open model scheme", path, shotPrefix + "-open") && waitForTitleWith(titlePart) &&
           waitGone("Opening project");
}

void SchemeSession::answerSavePrompt(const std::string& nextTitle, const std::string& answer,
                                     const std::string& shotPrefix) {
    unsigned long prompt = 0;
    program_.waitFor("the save question or \"" + nextTitle + "\"", [&] {
        const auto asked = program_.xdotool({"search", "--onlyvisible", "--name", "^Save current project$"});
        if (asked && !asked->empty()) {
            prompt = std::stoul(*asked);
            return true;
        }
        const auto next = program_.xdotool({"search", "--onlyvisible", "--name", "^" + nextTitle + "$"});
        return next && !next->empty();
    });
    // Answered as any dialog is used, once it has drawn itself and set its
    // own focus on its default button: a key that came before (a busy
    // machine shows the box long before it is done) went nowhere, and the
    // question stayed, with the next window waited for in vain.
    if (!prompt || !program_.focus(prompt) || !program_.waitForStill(prompt)) return;
    program_.screenshot(shotPrefix + "-savePrompt");
    if (program_.key(answer)) waitClosed(prompt);
}

unsigned long SchemeSession::dialog(const std::string& title) {
    const unsigned long dialog = program_.waitForWindow(title);
    if (!dialog || !program_.focus(dialog)) return 0;
    // Drawn and done drawing: the dialog has laid itself out and set its own
    // focus (which may change how it looks) before keys come.
    return program_.waitForStill(dialog) ? dialog : 0;
}

bool SchemeSession::typeFileName(const std::string& title, const std::string& path, const std::string& shotName) {
    const unsigned long browser = dialog(title);
    if (!browser) return false;
    // A click puts the typing into the name box whatever holds the focus.
    if (!clickControl(browser, kBrowser, kBrowserName) || !program_.key("ctrl+a") || !program_.type(path))
        return false;
    program_.screenshot(browser, shotName);
    return program_.key("Return") && waitClosed(browser);
}

// The box gone, and the program's answer to its going handled too: with no
// window manager the main window turns active again and maps its bars
// again, and a click on a bar meanwhile could find it off the screen.
bool SchemeSession::waitClosed(unsigned long dialog) {
    return program_.waitForClosed(dialog) && program_.waitForTurns(2);
}

bool SchemeSession::waitGone(const std::string& title) {
    // Where the window was last seen, what showed there, and the frames the
    // view had drawn before it was seen there.
    std::optional<ScreenRect> where;
    Picture seen;
    std::optional<ProgramHarness::Frames> drawnBefore;
    const bool gone = program_.waitFor("\"" + title + "\" gone", [&] {
        const std::optional<ProgramHarness::Frames> frames = program_.frames();
        const auto shown = program_.xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"});
        if (!shown || shown->empty()) return true;
        drawnBefore = frames;
        // The screen is read where the window was a moment before; the
        // picture is the window's only if it still shows after the reading
        // (on a busy machine it may have gone and the view drawn there in
        // between, and that picture would never change again).
        const unsigned long id = std::stoul(*shown);
        if (const auto rect = program_.display().windowRect(id)) {
            Picture shot = program_.display().captureRect(*rect);
            if (program_.display().windowRect(id)) {
                where = rect;
                seen = std::move(shot);
            }
        }
        return false;
    });
    if (!gone || !where) return gone;
    // The screen keeps a closed window's pixels until the view draws its
    // next frame there: done once something else shows there, or once the
    // view has drawn since the window was last seen (a box closed before it
    // was painted, which a busy machine makes likely, showed the view's own
    // pixels, and the view may draw the same again).
    return program_.waitFor("the view drawn where \"" + title + "\" was", [&] {
        const Picture now = program_.display().captureRect(*where);
        const std::optional<ProgramHarness::Frames> frames = program_.frames();
        return (!now.empty() && now.pixels != seen.pixels) ||
               (frames && drawnBefore && frames->drawn > drawnBefore->drawn);
    });
}

unsigned long SchemeSession::stripBarShown(unsigned long other) {
    const auto listed = program_.xdotool({"search", "--onlyvisible", "--class", "."});
    std::istringstream ids(listed.value_or(""));
    for (unsigned long id; ids >> id;) {
        const auto rect = program_.display().windowRect(id);
        if (id != window_ && id != other && rect && rect->y < 100 && rect->height < 100 && rect->width > 600)
            return id;
    }
    return 0;
}

unsigned long SchemeSession::stripBar(unsigned long other) {
    // A bar just shown may be on its way to its place (a window manager puts
    // a new window somewhere of its own first), and a click meant for it
    // would land on whatever it left: it counts once it stands where it
    // stood before the program took two more turns.
    unsigned long found = 0;
    program_.waitFor("a bar on the strip, at its place", [&] {
        const unsigned long id = stripBarShown(other);
        const auto rect = id ? program_.display().windowRect(id) : std::nullopt;
        if (!rect || !program_.waitForTurns(2)) return false;
        const auto after = program_.display().windowRect(id);
        const bool stood = stripBarShown(other) == id && after && after->x == rect->x && after->y == rect->y &&
                           after->width == rect->width && after->height == rect->height;
        if (stood) found = id;
        return stood;
    });
    return found;
}

bool SchemeSession::clickControl(unsigned long window, DialogUnits size, DialogUnits at) {
    const auto rect = program_.shownRect(window);
    return rect && clickScaled(program_, window, double(rect->width) / size.width,
                               double(rect->height) / size.height, at);
}

std::optional<ScreenRect> SchemeSession::stripControlRect(unsigned long bar, DialogUnits at) {
    const auto rect = program_.shownRect(bar);
    if (!rect) return std::nullopt;
    const double scale = rect->height / kStripBarUnits;
    return ScreenRect{rect->x + int(at.x * scale), rect->y + int(at.y * scale), int(at.width * scale),
                      int(at.height * scale)};
}

bool SchemeSession::clickStripControl(unsigned long bar, DialogUnits at) {
    const auto rect = program_.shownRect(bar);
    return rect && clickScaled(program_, bar, rect->height / kStripBarUnits, rect->height / kStripBarUnits, at);
}

bool SchemeSession::pressStripToggle(unsigned long bar, DialogUnits at) {
    const auto toggle = stripControlRect(bar, at);
    const auto rect = program_.shownRect(bar);
    if (!toggle || !rect ||
        !program_.moveTo(bar, toggle->x - rect->x + toggle->width / 2, toggle->y - rect->y + toggle->height / 2) ||
        !program_.waitForStill(bar))
        return false;
    const Picture before = program_.display().captureRect(*toggle);
    return clickStripControl(bar, at) && program_.waitForChange(*toggle, before);
}

bool SchemeSession::clickView(int x, int y) { return program_.focus(window_) && program_.click(window_, x, y); }

bool SchemeSession::stepThroughList(unsigned long bar, DialogUnits list, const std::vector<std::string>& keys) {
    const auto box = stripControlRect(bar, list);
    if (!box || !program_.focus(bar) || !clickStripControl(bar, list)) return false;
    for (const std::string& key : keys) {
        const Picture before = program_.display().captureRect(*box);
        if (!program_.key(key) || !program_.waitForChange(*box, before)) return false;
    }
    return program_.key("Return");
}

unsigned long SchemeSession::chooseSiteTool(int row) {
    const unsigned long toolbox = program_.waitForWindow("Toolbox");
    const auto rect = toolbox ? program_.display().windowRect(toolbox) : std::nullopt;
    if (!rect) return 0;
    const double sx = rect->width / 68.0, sy = rect->height / 96.0;
    const unsigned long before = stripBarShown();
    if (!program_.click(toolbox, int(34 * sx), int((12 + row * 18) * sy))) return 0;
    return stripBar(before);
}

bool SchemeSession::dragView(int fromX, int fromY, int toX, int toY, int steps) {
    return program_.focus(window_) && program_.drag(window_, fromX, fromY, toX, toY, 1, steps);
}

bool SchemeSession::viewChanges(const std::function<bool()>& action) {
    const Picture before = program_.display().capture(window_);
    return action() && program_.waitForChange(window_, before);
}

bool SchemeSession::pickColour(const Rgb& colour, const std::string& shotName) {
    const unsigned long picker = dialog("Colour Picker");
    if (!picker) return false;
    const int value[3] = {colour.r, colour.g, colour.b};
    for (int i = 0; i < 3; ++i) {
        if (!clickControl(picker, kPicker, {kPickerBoxX[i], kPickerBoxY, kPickerBoxWidth, kPickerBoxHeight}) ||
            !program_.key("ctrl+a") || !program_.type(std::to_string(value[i])))
            return false;
    }
    program_.screenshot(picker, shotName);
    return clickControl(picker, kPicker, kPickerOk) && waitClosed(picker);
}

bool SchemeSession::showsModel(int emptyView, Picture& shot) {
    shot = program_.display().capture(window_);
    if (shot.empty() || pixelsOffBackdrop(shot) < emptyView + 2000) return false;
    int texture = 0;
    for (uint32_t y = 80; y < 300; ++y)
        for (uint32_t x = 2; x < 50; ++x) texture += !near(rgbAt(shot, x, y), kSessionBackdrop);
    return texture > 220 * 48 / 2;
}

std::string SchemeSession::title() {
    const auto name = program_.xdotool({"getwindowname", std::to_string(window_)});
    return name ? *name : "";
}

bool SchemeSession::waitForTitleWith(const std::string& part) {
    return program_.waitFor("a title with \"" + part + "\"",
                            [&] { return title().find(part) != std::string::npos; });
}

bool SchemeSession::resizeWindow(int width, int height) {
    return program_.xdotool({"windowsize", std::to_string(window_), std::to_string(width), std::to_string(height)}) &&
           program_.waitFor("the main window resized", [&] {
               const auto now = program_.display().windowRect(window_);
               return now && now->width == width && now->height == height;
           });
}

bool SchemeSession::toggleMaximised() {
    const auto frame = [&] { return program_.display().windowRect(program_.display().topLevelOf(window_)); };
    const auto outer = frame(), inner = program_.display().windowRect(window_);
    if (!outer || !inner || inner->y <= outer->y) return false;
    const int x = outer->x + outer->width / 2, y = outer->y + (inner->y - outer->y) / 2;
    return program_.xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)}) &&
           program_.xdotool({"click", "--repeat", "2", "--delay", "80", "1"}) &&
           program_.waitFor("the main window maximised or restored", [&] {
               const auto now = frame();
               return now && now->width != outer->width;
           });
}

bool SchemeSession::pressQuitChord(unsigned long window) {
    if (!program_.focus(window ? window : window_)) return false;
    // Shift is let go of whatever became of Esc.
    const bool held = program_.keyDown("shift");
    const bool pressed = held && program_.key("Escape");
    return program_.keyUp("shift") && pressed;
}

std::optional<int> SchemeSession::quit(const std::string& saveAnswer) {
    if (!pressQuitChord()) return std::nullopt;
    for (int waited = 0; waited < kPatienceMs; waited += 500) {
        if (const std::optional<int> status = program_.waitForExit(500)) return status;
        const auto prompt = program_.xdotool({"search", "--onlyvisible", "--name", "^Save current project$"});
        if (prompt && !prompt->empty() && program_.focus(std::stoul(*prompt))) program_.key(saveAnswer);
    }
    return std::nullopt;
}

}  // namespace testsupport
