// A session of the built program, driven as a user drives it: the File menu
// by its button and the keys, the dialogs by their titles, the file
// browser's name box, the controls of the bars and dialogs by their place in
// dialog units, the colour picker, the view's model and the quit chord. The
// program tests share it (the round trip of a new scheme, the painting
// workflow, a flying site built end to end).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/programHarness.h"

namespace testsupport {

// The backdrop colour the sessions' settings file gives the view, so the
// model and the paint stand out from it.
inline constexpr Rgb kSessionBackdrop{40, 90, 160};

// Pixels of the view's middle (a third of the window each way) that are not
// the backdrop: the model drawn over it.
int pixelsOffBackdrop(const Picture& picture);

// The longest run of model pixels (not the backdrop) along the view's middle
// row, as the start and end x of a stroke over the model, a fifth of the run
// in from either end; the toolbox and the object bar stand over the view's
// left and right edges.
std::pair<int, int> modelSpanAcrossTheMiddle(const Picture& shot);

// Pixels of the view's middle (half the window each way) that differ clearly
// between two pictures; every pixel when their sizes differ.
int pixelsChangedInTheMiddle(const Picture& a, const Picture& b);

// A control's rectangle, or a dialog's size, in dialog units (the numbers of
// the control tables).
struct DialogUnits {
    int x = 0, y = 0, width = 0, height = 0;
};

class SchemeSession {
public:
    explicit SchemeSession(ProgramHarness& program) : program_(program) {}

    // Writes the settings file with the backdrop colour and `more` (Lua
    // assignments of the options table, comma first), before the first start.
    void writeSettings(const std::string& more = "");
    // Starts the program and waits until the engine draws the backdrop.
    bool start(const std::string& shotName);

    // Pops up the File menu with its button, then walks it with the keys
    // (xdotool names) once it has drawn, until the last has closed it.
    bool fileMenu(const std::vector<std::string>& keys, const std::string& shotName);
    // Pops up the File menu with its button, the main window given the
    // keyboard first, and walks nothing: the pop-up once it has drawn (and
    // so holds the pointer and the keys), 0 when none came.
    unsigned long fileMenuClicked();
    // The same for a pop-up (a drop-down list, a menu) that `open` (a click,
    // a key) pops up from `window`, which is given the keyboard first.
    bool walkPopUp(unsigned long window, const std::function<bool()>& open, const std::vector<std::string>& keys,
                   const std::string& shotName);
    // File/New/Model scheme on the bundled trainer (kestrel), through the
    // model picker (which opens on it again once it was picked in the same
    // run), until the import's progress box has gone and the window holds
    // still (the view drawn over the box's last pixels); a question
    // whether to save the open project first is answered with `saveAnswer`
    // (Yes by default: it is saved where it came from).
    bool newKestrelScheme(const std::string& shotPrefix, const std::string& saveAnswer = "Return");
    // File/Save, the path typed into the browser, until the program has put
    // a new file there and says it is saved (no progress box, the file's
    // name in the title).
    bool saveAs(const std::string& path, const std::string& shotPrefix);
    // File/Open/Model scheme with the path typed into the browser; a question
    // whether to save the open scheme first is answered No.
    bool open(const std::string& path, const std::string& titlePart, const std::string& shotPrefix);

    // Waits for a dialog by its title, gives it the keyboard and waits until
    // it has drawn itself and stays so.
    unsigned long dialog(const std::string& title);
    // Replaces the file browser's name box with `path` (clicked first) and confirms it.
    bool typeFileName(const std::string& title, const std::string& path, const std::string& shotName);
    bool waitClosed(unsigned long dialog);
    // Waits until no window titled `title` shows (the progress box of a
    // step) and, where one was seen, until the view has drawn over where it
    // was: the screen keeps a closed window's pixels until the next frame.
    bool waitGone(const std::string& title);

    // The bar shown on the strip above the view: a window without a title,
    // wide and low, near the top of the screen, other than `other` (the bar
    // being replaced, which may show a moment longer), once one shows; 0
    // when none came in time.
    unsigned long stripBar(unsigned long other = 0);
    // The same without waiting: 0 when none shows now.
    unsigned long stripBarShown(unsigned long other = 0);
    // A click at the middle of control `at` of a dialog or bar laid out in
    // `size` dialog units, the units scaled to the window's size on screen.
    bool clickControl(unsigned long window, DialogUnits size, DialogUnits at);
    // The same on a strip bar: as wide as the window allows, its controls
    // drawn at the one scale that fits its 27 units to its height.
    bool clickStripControl(unsigned long bar, DialogUnits at);
    // A toggle of a strip bar clicked, done once it shows its new state: the
    // program has handled the click, as a user sees before going on. Until
    // then a click in the view could come first, and the keyboard the bar
    // takes on the press (with no window manager) would leave the view as
    // that click came, losing it. The pointer rests on the toggle first, so
    // its look under the pointer is not taken for the click's.
    bool pressStripToggle(unsigned long bar, DialogUnits at);
    // A drop-down list `list` of a strip bar (a box showing the chosen entry,
    // which takes the arrow keys once clicked): clicked, then `keys` (Up,
    // Down), each once the box shows the one before, then Return.
    bool stepThroughList(unsigned long bar, DialogUnits list, const std::vector<std::string>& keys);
    // Where control `at` of a strip bar shows on the screen.
    std::optional<ScreenRect> stripControlRect(unsigned long bar, DialogUnits at);
    // The flying-site toolbox's tool in row `row` (0 the panorama, 1 the
    // lighting, 2 the collision objects, 3 the starting positions, 4 the
    // weather) chosen with a click: the bar it shows on the strip, 0 when
    // none came.
    unsigned long chooseSiteTool(int row);
    // A left click or drag in the view, the main window given the keyboard
    // first (the view acts on keys held during it).
    bool clickView(int x, int y);
    bool dragView(int fromX, int fromY, int toX, int toY, int steps = 10);
    // Runs `action` (a click, a key, a drag) and waits until what shows
    // where the main window is changes: the program has acted on it and
    // drawn it, however long a busy machine makes that take.
    bool viewChanges(const std::function<bool()>& action);
    // In the colour picker the program has opened: red, green and blue typed
    // into their boxes, then OK.
    bool pickColour(const Rgb& colour, const std::string& shotName);

    // The model in the view: the middle of the view away from the backdrop,
    // and the texture view in the view's top-left corner (a strip at the
    // window's left edge that only a scheme draws on).
    bool showsModel(int emptyView, Picture& shot);

    // With a project open the program may ask whether to save it before the
    // window titled `nextTitle` shows: `answer` is the key that answers it
    // ("Return" the default, Yes; "alt+n" No).
    void answerSavePrompt(const std::string& nextTitle, const std::string& answer, const std::string& shotPrefix);

    std::string title();
    bool waitForTitleWith(const std::string& part);

    // The main window's client area made `width` by `height` pixels, its
    // top-left corner kept, as a window manager or a task bar sizes it;
    // once it has that size.
    bool resizeWindow(int width, int height);
    // A double click on the main window's title bar, as a user maximises or
    // restores it under a window manager; once its size has changed.
    bool toggleMaximised();

    // Shift+Esc, with Shift held until Esc is let go of; a save prompt, should
    // one come, is answered with `saveAnswer`: its default (Yes: save where
    // the file came from), or "alt+n" (No) for a project never saved, where
    // Yes would ask for a file name.
    std::optional<int> quit(const std::string& saveAnswer = "Return");
    // The same chord on `window` (the main window when 0), without waiting
    // for anything: the program may ask, or end, as the test then watches.
    bool pressQuitChord(unsigned long window = 0);

    unsigned long window() const { return window_; }

private:
    // Runs `open` and waits until the pop-up it opens shows, drawn; the
    // pop-up, 0 when none came.
    unsigned long popUp(const std::function<bool()>& open);
    // Presses `keys` in `popUp`, the last kept as a shot of the pop-up
    // before it, and waits until the pop-up has closed.
    bool keysInPopUp(unsigned long popUp, const std::vector<std::string>& keys, const std::string& shotName);

    ProgramHarness& program_;
    unsigned long window_ = 0;
    bool kestrelPicked_ = false;
};

// The first steps of most program tests, as fatal GoogleTest failures: a
// window manager started first when asked, the settings written with
// `settings`, the program started (shot "1-started") and a New scheme made
// on the trainer (shots "2-...").
void startOnNewKestrelScheme(ProgramHarness& program, SchemeSession& run, const std::string& settings,
                             bool windowManager = false);

}  // namespace testsupport
