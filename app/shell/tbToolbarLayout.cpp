#include "app/shell/tbToolbarLayout.h"

#include <algorithm>
#include <cstdlib>

#include "app/shell/tbSecondView.h"

namespace {

// Between the second view's frame and the flying-site toolbox below it.
constexpr int kBelowSecondView = 4;
// How near a view edge a bar may start and still count as standing on it.
constexpr int kEdgeSlack = 8;
constexpr float kLeastFreeShare = 0.25f;
// How far right, as a share of the view's width, the second view's left
// edge may slide to clear the bars: further would put it over the model.
constexpr float kSecondViewSlideShare = 0.25f;

tbRect movedTo(const tbRect& rect, int x, int y) { return {x, y, rect.width, rect.height}; }

}  // namespace

tbRect tbStartPlace(tbBar bar, const tbStoredPlacement& stored, const tbRect& strip, const tbRect& barRect) {
    switch (tbBarInfoOf(bar).place) {
        case tbBarPlace::windowPosition:
            return movedTo(barRect, static_cast<int>(stored.x), static_cast<int>(stored.y));
        case tbBarPlace::rightEdge:
            // Summed as floats before the truncation, as the settings hold them.
            return movedTo(barRect, static_cast<int>(stored.x + stored.width), static_cast<int>(stored.y));
        case tbBarPlace::rightEdgeLow: {
            // Never above the window's top, however short the window.
            const int top = static_cast<int>(stored.y), bottom = static_cast<int>(stored.y + stored.height);
            return movedTo(barRect, static_cast<int>(stored.x + stored.width), std::max(top, bottom - barRect.height));
        }
        case tbBarPlace::strip: return movedTo(barRect, strip.x, strip.y);
        case tbBarPlace::popup: break;
    }
    const int left = bar == tbBar::brushShapePicker ? 575 : 25;
    return movedTo(barRect, strip.x + left, strip.bottom() + 10);
}

std::optional<tbRect> tbStripPlace(tbBar bar, const tbRect& strip, const tbRect& mainWindow, const tbRect& barRect) {
    switch (tbBarInfoOf(bar).place) {
        case tbBarPlace::strip:
            return tbRect{strip.x, strip.y, mainWindow.right() - strip.x - kStripBarMargin, kStripBarHeight};
        case tbBarPlace::popup: {
            const int left = bar == tbBar::brushShapePicker ? 525 : 10;
            return movedTo(barRect, strip.x + left, strip.bottom() + 5);
        }
        default: return std::nullopt;
    }
}

bool tbStandsBesideView(tbBar bar) {
    switch (tbBarInfoOf(bar).place) {
        case tbBarPlace::windowPosition:
        case tbBarPlace::rightEdge:
        case tbBarPlace::rightEdgeLow: return true;
        case tbBarPlace::strip:
        case tbBarPlace::popup: break;
    }
    return false;
}

namespace {

bool overlap(const tbRect& a, const tbRect& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

// How much of `rect` shows on the displays, in square pixels.
long long areaOnDisplays(const tbRect& rect, const std::vector<tbRect>& displays) {
    long long area = 0;
    for (const tbRect& display : displays) {
        const long long width = std::min(rect.right(), display.right()) - std::max(rect.x, display.x);
        const long long height = std::min(rect.bottom(), display.bottom()) - std::max(rect.y, display.y);
        if (width > 0 && height > 0) area += width * height;
    }
    return area;
}

bool wholeOnADisplay(const tbRect& rect, const std::vector<tbRect>& displays) {
    return std::any_of(displays.begin(), displays.end(), [&](const tbRect& display) {
        return rect.x >= display.x && rect.y >= display.y && rect.right() <= display.right() &&
               rect.bottom() <= display.bottom();
    });
}

}  // namespace

std::optional<tbRect> tbResetPlace(tbBar bar, const tbRect& view, const tbRect& barRect,
                                   const tbResetNeighbours& neighbours) {
    switch (tbBarInfoOf(bar).place) {
        // A flying site draws its other camera in the view's top-left corner
        // (the second view), which its toolbox would hide.
        case tbBarPlace::windowPosition:
            return movedTo(barRect, view.x,
                           bar == tbBar::flyingSiteToolbox
                               ? view.y + static_cast<int>(view.height / kSecondViewDivisor) + kBelowSecondView
                               : view.y);
        case tbBarPlace::rightEdge: return movedTo(barRect, view.right() - barRect.width, view.y);
        // Along the top, over the site's sky: the ground below is where the
        // builder clicks and paints. Where the view is too narrow for that,
        // below the object editors rather than over them or the toolbox; in
        // a view too short for that too, beside them right of the view, over
        // nothing of the window, rather than below it, beside nothing; left
        // of the view where right of it is off the screen, where nobody
        // sees it or the window manager pulls it back over the editors.
        case tbBarPlace::rightEdgeLow: {
            const tbRect beside =
                movedTo(barRect, view.right() - neighbours.objectEditorWidth - barRect.width, view.y);
            if (beside.x >= view.x && !overlap(beside, neighbours.siteToolbox)) return beside;
            const tbRect below =
                movedTo(barRect, view.right() - barRect.width, view.y + neighbours.objectEditorHeight);
            if (below.x >= view.x && below.bottom() <= view.bottom() && !overlap(below, neighbours.siteToolbox))
                return below;
            const tbRect rightOfView = movedTo(barRect, view.right(), view.y);
            const tbRect leftOfView = movedTo(barRect, view.x - barRect.width, view.y);
            if (!wholeOnADisplay(rightOfView, neighbours.displays) && wholeOnADisplay(leftOfView, neighbours.displays))
                return leftOfView;
            return rightOfView;
        }
        case tbBarPlace::strip:
        case tbBarPlace::popup: break;
    }
    return std::nullopt;
}

tbRect tbFollowView(const tbRect& oldView, const tbRect& newView, const tbRect& barRect) {
    // By the nearer edge, not the centre: a bar taller than the view at its
    // top has its centre below the view's, yet stands on its top edge.
    const bool right = std::abs(barRect.right() - oldView.right()) < std::abs(barRect.x - oldView.x);
    const bool low = std::abs(barRect.bottom() - oldView.bottom()) < std::abs(barRect.y - oldView.y);
    int x = barRect.x + (right ? newView.right() - oldView.right() : newView.x - oldView.x);
    int y = barRect.y + (low ? newView.bottom() - oldView.bottom() : newView.y - oldView.y);
    if (barRect.x >= oldView.x) x = std::max(x, newView.x);
    if (barRect.y >= oldView.y) y = std::max(y, newView.y);
    return movedTo(barRect, x, y);
}

namespace {

// Whether `moved` lies on the straight way from `asked` to the nearest place
// where the whole of it shows on `display`, that place included.
bool onTheWayOnto(const tbRect& asked, const tbRect& moved, const tbRect& display) {
    const auto between = [](int from, int at, int least, int most) {
        const int to = std::clamp(from, least, std::max(least, most));
        return std::min(from, to) <= at && at <= std::max(from, to);
    };
    return between(asked.x, moved.x, display.x, display.right() - asked.width) &&
           between(asked.y, moved.y, display.y, display.bottom() - asked.height);
}

}  // namespace

bool tbBroughtOntoDisplays(const tbRect& asked, const tbRect& moved, const std::vector<tbRect>& displays) {
    const long long before = areaOnDisplays(asked, displays), after = areaOnDisplays(moved, displays);
    if (before == 0) return after > 0;
    const long long whole = static_cast<long long>(asked.width) * asked.height;
    return before < whole && after > before &&
           std::any_of(displays.begin(), displays.end(),
                       [&](const tbRect& display) { return onTheWayOnto(asked, moved, display); });
}

tbRect tbSecondViewPlace(const tbRect& view, bool square, const std::vector<tbRect>& shownBars) {
    const int width = static_cast<int>(view.width / kSecondViewDivisor);
    const int height = static_cast<int>((square ? view.width : view.height) / kSecondViewDivisor);
    const tbRect corner{view.x, view.y, width, height};
    const int furthest = std::min(view.x + static_cast<int>(view.width * kSecondViewSlideShare), view.right() - width);
    for (const int top : {view.y, view.bottom() - height}) {
        tbRect inset{view.x, top, width, height};
        while (inset.x <= furthest) {
            int pastBars = inset.x;
            for (const tbRect& bar : shownBars)
                if (overlap(inset, bar)) pastBars = std::max(pastBars, bar.right());
            if (pastBars == inset.x) return inset;
            inset.x = pastBars;
        }
    }
    return corner;
}

float tbCentredFreeShare(const tbRect& view, const std::vector<tbRect>& shownBars) {
    if (view.width <= 0) return 1.0f;
    int covered = 0;  // from either edge, the more of the two
    for (const tbRect& bar : shownBars) {
        const bool besideView = bar.bottom() > view.y && bar.y < view.bottom();
        if (!besideView) continue;
        if (bar.x <= view.x + kEdgeSlack && bar.right() > view.x) covered = std::max(covered, bar.right() - view.x);
        if (bar.right() >= view.right() - kEdgeSlack && bar.x < view.right())
            covered = std::max(covered, view.right() - bar.x);
    }
    const float share = float(view.width - 2 * covered) / float(view.width);
    return std::max(share, kLeastFreeShare);
}
