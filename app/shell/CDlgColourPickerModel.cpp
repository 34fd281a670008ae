/*
 * Implements the window-free colour picker model. The constructor derives hue, saturation and
 * darkness from the start colour. Each input handler then updates those values and the current
 * colour, and returns whether a picture needs redrawing. Clicks in the hue bar or square rebuild
 * the colour from that position; typed channels go the other way and re-derive the position from
 * the colour. Swatches are a span into the caller's storage: a left press reads one, a right press
 * overwrites one. All input is gated by a timer that shown() restarts, and the draw methods render
 * the current state into RGB buffers.
 */
#include "app/shell/CDlgColourPickerModel.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "app/shell/colourHsd.h"

namespace shell {
namespace {

// Input before this many milliseconds after showing is the click that opened
// the picker, not a pick.
constexpr double kInputDelayMs = 500.0;

// Keeps typed values inside a byte's range, as RgbPicture::set casts channels to uint8_t: 300
// gives 255 and -4 gives 0.
int clampChannel(int value) { return std::clamp(value, 0, 255); }

// The colour field an edit shows (red, green or blue).
template <class Colour>
auto& fieldOf(Colour& colour, PickerChannel channel) {
    if (channel == PickerChannel::green) return colour.green;
    if (channel == PickerChannel::blue) return colour.blue;
    // Anything but green or blue lands here, alpha included; typed and valueOf handle alpha before
    // calling this.
    return colour.red;
}

// The marker colour for the cross-hair and the hue mark; only red, green and blue are set, so
// alpha keeps simColour's default.
const simColour kWhite = [] {
    simColour c;
    c.red = c.green = c.blue = 255;
    return c;
}();

}  // namespace

int readInteger(const std::string& text) {
    // Cleared first so that an ERANGE left by an earlier call is not read as this one's overflow.
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // strtol reports long overflow with ERANGE; where long is wider than int, the INT_MAX test
    // catches the rest. "99999999999" gives INT_MAX, and text with no leading digits gives 0.
    if (errno == ERANGE || value > INT_MAX) return value < 0 ? INT_MIN : INT_MAX;
    // A long below INT_MIN without ERANGE (64-bit long) is raised to INT_MIN here.
    return static_cast<int>(std::max<long>(value, INT_MIN));
}

// Finds the column first, then the row; the index runs column by column, matching drawSwatches.
// For example, (30, 5): column 0 spans 5..26 and misses, column 1 spans 28..49 and hits, row 0
// spans 5..26 and hits, so the index is 5. The gap at x = 27 gives -1.
int swatchAt(int x, int y) {
    for (int c = 0; c < kSwatchColumns; ++c) {
        const int left = kSwatchPitch * c + kSwatchMargin;
        if (x < left || x > left + 21) continue;
        for (int r = 0; r < kSwatchRows; ++r) {
            const int top = kSwatchPitch * r + kSwatchMargin;
            if (y >= top && y <= top + 21) return c * kSwatchRows + r;
        }
    }
    return -1;
}

// Negative sizes become 0, and the size_t cast keeps width times height from overflowing int.
void RgbPicture::resize(int w, int h) {
    width = std::max(w, 0);
    height = std::max(h, 0);
    bytes.resize(static_cast<size_t>(width) * height * 3);
}

void RgbPicture::set(int x, int y, const simColour& c) {
    // Points off the picture are dropped, so callers may draw lines and fills past its edges.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &bytes[(static_cast<size_t>(y) * width + x) * 3];
    p[0] = static_cast<uint8_t>(c.red);
    p[1] = static_cast<uint8_t>(c.green);
    p[2] = static_cast<uint8_t>(c.blue);
}

// alpha_ takes the start alpha, and the position comes from findHueSaturationDarkness. hueColour_
// is first copied from start and then replaced by the search result.
ColourPickerModel::ColourPickerModel(const simColour& start, std::span<simColour, kSwatchCount> swatches)
    : alpha_(start.alpha), hueColour_(start), current_(start), start_(start), swatches_(swatches) {
    const HueSaturationDarkness found = findHueSaturationDarkness(current_);
    hue_ = found.hue;
    saturation_ = found.saturation;
    darkness_ = found.darkness;
    hueColour_ = found.hueColour;
}

void ColourPickerModel::shown() {
    // Reset before start so the 500 ms count always begins at this show.
    inputWatch_.reset();
    inputWatch_.start();
}

bool ColourPickerModel::acceptsInput() const { return inputWatch_.getElapsed() >= kInputDelayMs; }

bool ColourPickerModel::leftButton(PickerArea area, int x, int y, int width, int height, bool pressed) {
    // Hue bar and square react to presses and drags alike, and only inside the area; a drag
    // outside changes nothing.
    if (!acceptsInput()) return false;
    const bool inside = x >= 0 && y >= 0 && x < width && y < height;
    if (area == PickerArea::hueBar && inside) {
        // Hue runs from 0 at the left edge towards 1: x = 50 on a 200-pixel bar gives 0.25.
        // Saturation and darkness are kept.
        hue_ = static_cast<float>(x) / static_cast<float>(width);
        hueColour_ = hueToColour(hue_);
        current_ = shadeOfHue(saturation_, darkness_, hueColour_);
        return true;
    }
    if (area == PickerArea::square && inside) {
        // Top-left is saturation 0 and darkness 0; saturation grows to the right and darkness
        // downwards.
        saturation_ = static_cast<float>(x) / static_cast<float>(width);
        darkness_ = static_cast<float>(y) / static_cast<float>(height);
        current_ = shadeOfHue(saturation_, darkness_, hueColour_);
        return true;
    }
    if (area == PickerArea::swatches && pressed) {
        const int index = swatchAt(x, y);
        if (index < 0) return false;
        // A picked swatch's alpha moves into alpha_, while current_ itself carries 255, as typed
        // edits leave it.
        current_ = swatches_[index];
        alpha_ = swatches_[index].alpha;
        current_.alpha = 255;
        return true;
    }
    return false;
}

bool ColourPickerModel::rightButton(PickerArea area, int x, int y) {
    if (!acceptsInput() || area != PickerArea::swatches) return false;
    const int index = swatchAt(x, y);
    if (index < 0) return false;
    // Writes straight into the caller's stored colours, with the picker's alpha rather than
    // current_'s.
    swatches_[index] = current_;
    swatches_[index].alpha = alpha_;
    return true;
}

bool ColourPickerModel::typed(PickerChannel channel, const std::string& text) {
    const int value = clampChannel(readInteger(text));
    // Alpha is only stored; no picture shows it, so no redraw is asked for.
    if (channel == PickerChannel::alpha) {
        alpha_ = value;
        return false;
    }
    simColour edited = current_;
    fieldOf(edited, channel) = value;
    edited.alpha = 255;
    // Retyping the same value returns false and leaves the cross-hair and hue mark where they are.
    if (edited == current_) return false;
    current_ = edited;
    followCurrentColour();
    return true;
}

void ColourPickerModel::followCurrentColour() {
    // The square and the hue bar show the typed colour at once. A grey has
    // no hue and black no saturation either: those stay where the user left
    // them rather than jumping to the search's first candidate.
    const HueSaturationDarkness found = findHueSaturationDarkness(current_);
    // Example: typed (128,128,128) moves darkness and puts saturation at 0, keeping hue and
    // hueColour_. (0,0,0) moves darkness only.
    darkness_ = found.darkness;
    if (current_.red == current_.green && current_.green == current_.blue) {
        if (current_.red != 0) saturation_ = 0.0f;
        return;
    }
    hue_ = found.hue;
    saturation_ = found.saturation;
    hueColour_ = found.hueColour;
}

int ColourPickerModel::valueOf(PickerChannel channel) const {
    if (channel == PickerChannel::alpha) return alpha_;
    return fieldOf(current_, channel);
}

bool ColourPickerModel::editNeedsRewrite(PickerChannel channel, const std::string& text) const {
    // Compares numbers, not text: "007" showing 7 is left alone, while "300" against the clamped
    // 255 is rewritten.
    return readInteger(text) != valueOf(channel);
}

simColour ColourPickerModel::accepted() const {
    // current_ carries alpha 255 after edits, so the picker's own alpha is put back here.
    simColour result = current_;
    result.alpha = alpha_;
    return result;
}

void ColourPickerModel::drawSquare(RgbPicture& picture, int width, int height) const {
    picture.resize(width, height);
    for (int j = 0; j < picture.height; ++j) {
        // Each row j has darkness j/height and each column i saturation i/width, all shaded from
        // hueColour_.
        const float darkness = static_cast<float>(j) / static_cast<float>(height);
        for (int i = 0; i < picture.width; ++i) {
            const float saturation = static_cast<float>(i) / static_cast<float>(width);
            picture.set(i, j, shadeOfHue(saturation, darkness, hueColour_));
        }
    }
    // At saturation 1.0, crossX equals width, a column set ignores.
    const int crossX = static_cast<int>(saturation_ * static_cast<float>(width));
    const int crossY = static_cast<int>(darkness_ * static_cast<float>(height));
    for (int i = 0; i < picture.width; ++i) picture.set(i, crossY, kWhite);
    for (int j = 0; j < picture.height; ++j) picture.set(crossX, j, kWhite);
}

void ColourPickerModel::drawHueBar(RgbPicture& picture, int width, int height) const {
    picture.resize(width, height);
    // The one column whose index equals hue times width is painted white its full height; hue 0.25
    // on a 200-pixel bar marks column 50.
    const int markX = static_cast<int>(hue_ * static_cast<float>(width));
    for (int i = 0; i < picture.width; ++i) {
        const simColour c = i == markX ? kWhite : hueToColour(static_cast<float>(i) / static_cast<float>(width));
        for (int j = 0; j < picture.height; ++j) picture.set(i, j, c);
    }
}

void ColourPickerModel::drawSwatches(RgbPicture& picture, int width, int height, const simColour& background) const {
    picture.resize(width, height);
    auto fill = [&](int left, int top, int size, const simColour& c) {
        for (int y = top; y < top + size; ++y)
            for (int x = left; x < left + size; ++x) picture.set(x, y, c);
    };
    // A square with the larger side covers the whole picture; set clips what falls outside.
    fill(0, 0, std::max(width, height), background);
    const simColour black;
    for (int c = 0; c < kSwatchColumns; ++c) {
        for (int r = 0; r < kSwatchRows; ++r) {
            // A 21-pixel border square, then the colour inset by one pixel at 19 pixels, leaving a
            // one-pixel frame.
            fill(kSwatchPitch * c + kSwatchMargin, kSwatchPitch * r + kSwatchMargin, 21, black);
            fill(kSwatchPitch * c + kSwatchMargin + 1, kSwatchPitch * r + kSwatchMargin + 1, 19,
                 swatches_[c * kSwatchRows + r]);
        }
    }
}

}  // namespace shell
