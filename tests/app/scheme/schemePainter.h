// The painter of the scheme program tests: the paints they use and how a
// picture of the view counts them, and a modeller's moves in the running
// program (a tool chosen in the toolbox, a colour picked, a stroke, a shape
// or a text projected from its bar), each waiting for what the program
// shows rather than for time.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/schemeSession.h"

namespace schemetest {

using testsupport::Picture;
using testsupport::ProgramHarness;
using testsupport::Rgb;
using testsupport::SchemeSession;
using testsupport::rgbAt;

// The paints the tests use, each far from the model's pale grey, the
// texture's grey and the backdrop.
enum class Paint { red, green, blue, magenta, orange };
inline constexpr Rgb kPaints[] = {{230, 20, 20}, {20, 200, 20}, {20, 20, 220}, {220, 20, 220}, {240, 140, 20}};

inline bool isPaint(Paint paint, uint8_t r, uint8_t g, uint8_t b) {
    switch (paint) {
    case Paint::red: return r > 180 && g < 70 && b < 70;
    case Paint::green: return g > 150 && r < 70 && b < 70;
    case Paint::blue: return b > 170 && r < 70 && g < 70;
    case Paint::magenta: return r > 170 && b > 170 && g < 70;
    case Paint::orange: return r > 200 && g > 100 && g < 180 && b < 70;
    }
    return false;
}

inline int paintPixels(const Picture& picture, Paint paint) {
    int count = 0;
    for (uint32_t y = 0; y < picture.height; ++y)
        for (uint32_t x = 0; x < picture.width; ++x) {
            const Rgb c = rgbAt(picture, x, y);
            count += isPaint(paint, c.r, c.g, c.b);
        }
    return count;
}

// The middle of the text plane's manipulator in a picture of the view: the
// centre of its yellow box, the only yellow the view shows.
inline std::optional<std::pair<int, int>> manipulatorCentre(const Picture& shot) {
    int left = int(shot.width), right = -1, top = int(shot.height), bottom = -1;
    for (uint32_t y = 0; y < shot.height; ++y)
        for (uint32_t x = 0; x < shot.width; ++x) {
            const Rgb c = rgbAt(shot, x, y);
            if (c.r < 230 || c.g < 230 || c.b > 80) continue;
            left = std::min(left, int(x)), right = std::max(right, int(x));
            top = std::min(top, int(y)), bottom = std::max(bottom, int(y));
        }
    if (right < 0 || right - left > 40 || bottom - top > 40) return std::nullopt;
    return std::pair{(left + right) / 2, (top + bottom) / 2};
}

using Units = testsupport::DialogUnits;

class Painter {
public:
    Painter(ProgramHarness& program, SchemeSession& run) : program_(program), run_(run) {}

    int count(Paint paint) { return paintPixels(program_.display().capture(run_.window()), paint); }

    // Waits until the view shows at least `more` pixels of `paint` beyond `before`.
    bool grows(Paint paint, int before, int more, const std::string& shotName) {
        const bool grew = ProgramHarness::waitUntil([&] { return count(paint) >= before + more; });
        program_.screenshot(run_.window(), shotName);
        return grew;
    }

    bool stroke(int fromX, int toX, int y) { return run_.dragView(fromX, y, toX, y, 20); }
    bool click(int x, int y) { return run_.clickView(x, y); }
    // A left-button drag over the view with `modifier` held (none when empty).
    bool dragWith(const std::string& modifier, int fromX, int fromY, int toX, int toY) {
        if (!program_.focus(run_.window())) return false;
        if (!modifier.empty() && !program_.keyDown(modifier)) return false;
        const bool dragged = run_.dragView(fromX, fromY, toX, toY);
        return (modifier.empty() || program_.keyUp(modifier)) && dragged;
    }

    // A key with Ctrl held through its release, as the view acts on it.
    // Ctrl (and Shift when asked) held around the key.
    bool ctrlKey(const std::string& key, bool withShift = false) {
        return program_.focus(run_.window()) && program_.keyDown("ctrl") &&
               (!withShift || program_.keyDown("shift")) && program_.key(key) &&
               (!withShift || program_.keyUp("shift")) && program_.keyUp("ctrl");
    }

    // The pointer onto the toolbox, off the view: no brush outline shows.
    bool pointerAway() {
        const unsigned long toolbox = program_.waitForWindow("Toolbox");
        return toolbox && program_.moveTo(toolbox, 40, 30);
    }

    // With the shape tool: a point clicked in the view at each of `points`,
    // then the shape bar's "Project Shape"; true once the view shows `more`
    // pixels of `paint` than before it. The two shots show the outline and
    // the projected shape.
    bool projectShape(const std::vector<std::pair<int, int>>& points, Paint paint, int more,
                      const std::string& outlineShot, const std::string& projectedShot) {
        // Each point shows before the next is clicked.
        for (const auto& [x, y] : points)
            if (!run_.viewChanges([&] { return click(x, y); })) return false;
        program_.screenshot(run_.window(), outlineShot);
        const unsigned long bar = run_.stripBar();
        const int before = count(paint);
        return bar && run_.clickStripControl(bar, {519, 5, 60, 17}) && grows(paint, before, more, projectedShot);
    }

    // The text or image plane's manipulator in the view, once it shows.
    std::optional<std::pair<int, int>> manipulator() {
        std::optional<std::pair<int, int>> centre;
        ProgramHarness::waitUntil(
            [&] { return (centre = manipulatorCentre(program_.display().capture(run_.window()))).has_value(); });
        return centre;
    }

    // The text bar's "Project text", with the text tool chosen; `replaced` is
    // the bar the text bar took the place of, which may show a moment longer.
    bool projectText(unsigned long replaced = 0) {
        const unsigned long bar = run_.stripBar(replaced);
        return bar && run_.clickStripControl(bar, {375, 5, 53, 17});
    }

    // The toolbox's tool buttons, top to bottom, and its main colour swatch.
    bool chooseTool(int row) {
        const unsigned long toolbox = program_.waitForWindow("Toolbox");
        return toolbox && run_.clickControl(toolbox, kToolbox, {4, 40 + row * 18, 88, 16});
    }

    // The main colour through the toolbox's swatch and the colour picker.
    bool chooseMainColour(const Rgb& colour, const std::string& shotName) {
        const unsigned long toolbox = program_.waitForWindow("Toolbox");
        return toolbox && run_.clickControl(toolbox, kToolbox, {4, 6, 20, 20}) && run_.pickColour(colour, shotName);
    }

    static constexpr Units kToolbox{0, 0, 96, 190};
    enum Tool { brush, shape, flood, projectImage, text, mirror, colourPicker };

private:
    ProgramHarness& program_;
    SchemeSession& run_;
};

}  // namespace schemetest
