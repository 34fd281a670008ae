#include "app/shell/tbToolbarHost.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>

#include <wx/display.h>
#include <wx/toplevel.h>

#include "engine/core/simApplicationLog.h"

tbRect tbScreenRect(const wxWindow& window) {
    const wxRect rect = window.GetScreenRect();
    return {rect.x, rect.y, rect.width, rect.height};
}

tbToolbarHost::tbToolbarHost(std::function<void(const std::string&)> statusText)
    : m_statusText(std::move(statusText)) {}

void tbToolbarHost::registerBar(tbBar bar, wxTopLevelWindow* window) {
    m_bars[index(bar)] = window;
    if (!window) return;
    const auto changed = [this](wxEvent& event) {
        event.Skip();
        if (m_barsChanged) m_barsChanged();
    };
    window->Bind(wxEVT_MOVE, [this, bar, changed](wxMoveEvent& event) {
        keepInPlace(bar);
        noteMove(bar);
        changed(event);
    });
    window->Bind(wxEVT_SIZE, [this, bar, changed](wxSizeEvent& event) {
        if (tbStandsBesideView(bar)) keepAtResetPlaces();
        changed(event);
    });
    window->Bind(wxEVT_SHOW, [this, bar, changed](wxShowEvent& event) {
        // The water editor keeps clear of the object editors that show.
        if (std::ranges::find(kObjectEditors, bar) != std::end(kObjectEditors)) keepAtResetPlaces();
        changed(event);
    });
}

std::optional<tbBar> tbToolbarHost::barOf(wxWindow* window) const {
    wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr;
    if (!top) return std::nullopt;
    for (int i = 0; i < kBarCount; ++i)
        if (m_bars[static_cast<size_t>(i)] == top) return static_cast<tbBar>(i);
    return std::nullopt;
}

void tbToolbarHost::setPopupOpener(tbBar popup, wxWindow* button, std::function<void()> release,
                                   std::function<bool()> keepOpen) {
    m_openers[index(popup)] = {button, std::move(release), std::move(keepOpen)};
}

tbRect tbToolbarHost::rectOf(tbBar bar) const {
    const wxTopLevelWindow* window = m_bars[index(bar)];
    return window ? tbScreenRect(*window) : tbRect{};
}

void tbToolbarHost::place(tbBar bar, const tbRect& rect) {
    wxTopLevelWindow* window = m_bars[index(bar)];
    if (!window) return;
    BesideView& beside = m_besideView[index(bar)];
    beside.recent[beside.placed++ % kRecentPlaces] = {rect.x, rect.y};
    beside.last = rect;
    window->SetSize(rect.x, rect.y, rect.width, rect.height);
}

void tbToolbarHost::placeAtResetPlace(tbBar bar, bool always) {
    const std::optional<tbRect> rect = tbResetPlace(bar, m_view, placedRectOf(bar), resetNeighbours());
    if (!rect) return;
    BesideView& beside = m_besideView[index(bar)];
    beside.atResetPlace = true;
    if (always || *rect != beside.last) place(bar, *rect);
}

void tbToolbarHost::keepAtResetPlaces() {
    if (m_view.width <= 0 || m_view.height <= 0) return;
    for (int i = 0; i < kBarCount; ++i) {
        const auto bar = static_cast<tbBar>(i);
        if (m_bars[index(bar)] && m_besideView[index(bar)].atResetPlace) placeAtResetPlace(bar, false);
    }
}

void tbToolbarHost::noteMove(tbBar bar) {
    BesideView& beside = m_besideView[index(bar)];
    if (!beside.atResetPlace) return;
    const wxTopLevelWindow& window = *m_bars[index(bar)];
    // A bar with no frame around it yet: either no window manager runs, and
    // nobody but the host moves a bar, or the manager has not yet framed
    // this one, newly shown, and the toolkit tells of its corner off by
    // the frame's border and title bar it does not know yet.
    const wxSize frame = window.GetSize() - window.GetClientSize();
    if (frame.x <= 0 && frame.y <= 0) return;
    // The window manager bringing a bar the host last put wholly or partly
    // off the screen back onto it is no move of the user's either: the host
    // takes the manager's place as its own, so a later move away from it is
    // the user's again.
    const wxPoint at = window.GetPosition();
    const tbRect moved{at.x, at.y, beside.last.width, beside.last.height};
    if (tbBroughtOntoDisplays(beside.last, moved, displays())) {
        beside.last = moved;
        return;
    }
    // Framed, the corner told may still be off by the frame's decoration
    // for a while: a move within it of a corner the host asked for is still
    // the host's.
    const auto ours = [&](const std::pair<int, int>& placed) {
        return std::abs(at.x - placed.first) <= frame.x && std::abs(at.y - placed.second) <= frame.y;
    };
    const auto first = beside.recent.begin();
    if (std::none_of(first, first + static_cast<std::ptrdiff_t>(std::min(beside.placed, kRecentPlaces)), ours))
        beside.atResetPlace = false;
}

std::vector<tbRect> tbToolbarHost::displays() {
    std::vector<tbRect> rects;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
        const wxRect area = wxDisplay(i).GetGeometry();
        rects.push_back({area.x, area.y, area.width, area.height});
    }
    return rects;
}

tbResetNeighbours tbToolbarHost::resetNeighbours() const {
    tbResetNeighbours neighbours;
    for (const tbBar editor : kObjectEditors) {
        if (!isShown(editor)) continue;
        const tbRect rect = placedRectOf(editor);
        neighbours.objectEditorWidth = std::max(neighbours.objectEditorWidth, rect.width);
        neighbours.objectEditorHeight = std::max(neighbours.objectEditorHeight, rect.height);
    }
    neighbours.displays = displays();
    if (m_bars[index(tbBar::flyingSiteToolbox)])
        neighbours.siteToolbox =
            tbResetPlace(tbBar::flyingSiteToolbox, m_view, placedRectOf(tbBar::flyingSiteToolbox), {}).value();
    return neighbours;
}

void tbToolbarHost::initToolbars(const tbStoredPlacement& stored, const tbRect& strip) {
    simLog("[CtolvaneBuilderApp::initToolbars-\n");
    for (int i = 0; i < kBarCount; ++i) {
        const tbBarInfo& info = tbBarInfoOf(static_cast<tbBar>(i));
        if (info.logLine) simLog(info.logLine);
        if (!m_bars[static_cast<size_t>(i)]) continue;
        place(info.bar, tbStartPlace(info.bar, stored, strip, rectOf(info.bar)));
        // Which bars show is the tool state's: the mode selected right after
        // this shows the toolboxes and the object bar it needs. (A bar shown
        // and hidden again at once would come back: GTK shows a new window
        // late, once its frame is known.)
        hide(info.bar);
    }
    simLog("-CtolvaneBuilderApp::initToolbars]\n");
}

void tbToolbarHost::layout(const tbRect& strip, const tbRect& mainWindow, const tbRect& view) {
    m_strip = strip;
    m_mainWindow = mainWindow;
    // Before the window is laid out the view has no size to follow.
    const bool follow = m_view.width > 0 && m_view.height > 0 && view.width > 0 && view.height > 0;
    const tbRect oldView = std::exchange(m_view, view);
    for (int i = 0; i < kBarCount; ++i) {
        const auto bar = static_cast<tbBar>(i);
        if (!m_bars[index(bar)]) continue;
        if (const std::optional<tbRect> rect = stripPlaceOf(bar)) {
            place(bar, *rect);
        } else if (!follow || view == oldView || !tbStandsBesideView(bar)) {
            continue;
        } else if (m_besideView[index(bar)].atResetPlace) {
            placeAtResetPlace(bar, false);
        } else {
            place(bar, tbFollowView(oldView, view, placedRectOf(bar)));
        }
    }
}

std::optional<tbRect> tbToolbarHost::stripPlaceOf(tbBar bar) const {
    if (!m_bars[index(bar)] || m_mainWindow.width <= 0) return std::nullopt;
    return tbStripPlace(bar, m_strip, m_mainWindow, rectOf(bar));
}

void tbToolbarHost::keepInPlace(tbBar bar) {
    const std::optional<tbRect> rect = stripPlaceOf(bar);
    if (!rect || !isShown(bar) || m_putBack[index(bar)]) return;
    // Where the toolkit was last told the bar is: by the program, or by the
    // window manager after it moved it.
    const wxPoint shown = m_bars[index(bar)]->GetPosition();
    if (shown.x == rect->x && shown.y == rect->y) return;
    m_putBack[index(bar)] = true;
    place(bar, *rect);
}

void tbToolbarHost::reset(const tbRect& view) {
    m_view = view;
    for (int i = 0; i < kBarCount; ++i) {
        const auto bar = static_cast<tbBar>(i);
        if (m_bars[index(bar)]) placeAtResetPlace(bar, true);
    }
    for (tbBar toolbox : {tbBar::toolbox, tbBar::flyingSiteToolbox})
        if (wxTopLevelWindow* window = m_bars[index(toolbox)]) window->Refresh();
}

std::vector<tbRect> tbToolbarHost::shownRects(bool besideView) const {
    std::vector<tbRect> shown;
    for (int i = 0; i < kBarCount; ++i) {
        const auto bar = static_cast<tbBar>(i);
        if (!isShown(bar) || (besideView && !tbStandsBesideView(bar))) continue;
        shown.push_back(placedRectOf(bar));
    }
    return shown;
}

tbRect tbToolbarHost::placedRectOf(tbBar bar) const {
    // Where the program put the bar (or the window manager moved it), not
    // where the display server has it yet: a bar placed while hidden and
    // just shown is still at its old place there until it is mapped, and no
    // move follows to tell of the new one. It is also the corner place()
    // sets, frame included where a manager frames the bar.
    const wxRect rect = m_bars[index(bar)]->GetRect();
    return {rect.x, rect.y, rect.width, rect.height};
}

float tbToolbarHost::freeViewShare(const tbRect& view) const { return tbCentredFreeShare(view, shownRects()); }

tbRect tbToolbarHost::secondViewPlace(const tbRect& view, bool square) const {
    return tbSecondViewPlace(view, square, shownRects(true));
}

void tbToolbarHost::show(tbBar bar) {
    wxTopLevelWindow* window = m_bars[index(bar)];
    if (!window) return;
    if (!window->IsShown()) {
        m_putBack[index(bar)] = false;
        if (const std::optional<tbRect> rect = stripPlaceOf(bar)) place(bar, *rect);
    }
    window->Show();
}

void tbToolbarHost::hide(tbBar bar) {
    if (wxTopLevelWindow* window = m_bars[index(bar)]) window->Hide();
}

bool tbToolbarHost::isShown(tbBar bar) const {
    const wxTopLevelWindow* window = m_bars[index(bar)];
    return window && window->IsShown();
}

void tbToolbarHost::closePopups(wxWindow* window) {
    for (tbBar popup : kPopups) {
        const PopupOpener& opener = m_openers[index(popup)];
        if (!isShown(popup) || barOf(window) == popup) continue;
        // A press on the opening button (or inside it) is the button's to handle.
        bool onButton = false;
        for (wxWindow* w = window; w && !onButton; w = w->GetParent()) onButton = w == opener.button;
        if (onButton || (opener.keepOpen && opener.keepOpen())) continue;
        closePopup(popup);
    }
}

void tbToolbarHost::closePopup(tbBar popup) {
    hide(popup);
    if (const std::function<void()>& release = m_openers[index(popup)].release) release();
}

void tbToolbarHost::showModeBars(bool toolbox, bool flyingSiteToolbox, bool objectBar, bool hideStripBars) {
    // A pop-up belongs to the project it was opened over: a mode change
    // (a project replaced, or gone) closes it, however the change was asked
    // for (a menu chosen from the keyboard presses no mouse button).
    for (tbBar popup : kPopups)
        if (isShown(popup)) closePopup(popup);
    if (m_firstPlacement && (toolbox || flyingSiteToolbox || objectBar)) std::exchange(m_firstPlacement, {})();
    const std::pair<tbBar, bool> bars[] = {
        {tbBar::toolbox, toolbox}, {tbBar::flyingSiteToolbox, flyingSiteToolbox}, {tbBar::objectBar, objectBar}};
    for (const auto& [bar, shown] : bars) shown ? show(bar) : hide(bar);
    if (hideStripBars) hideToolBars();
}

void tbToolbarHost::hideToolBars() {
    for (int i = 0; i < kToolBarCount; ++i) hide(tbBarOf(static_cast<tbToolBar>(i)));
    for (tbToolStateView* follower : m_followers) follower->hideToolBars();
}

void tbToolbarHost::showToolBar(tbToolBar bar) {
    show(tbBarOf(bar));
    for (tbToolStateView* follower : m_followers) follower->showToolBar(bar);
}

void tbToolbarHost::releaseToolButtons() {
    for (tbToolStateView* toolbox : m_toolboxes) toolbox->releaseToolButtons();
}

void tbToolbarHost::pressToolButton(tbToolButton button) {
    for (tbToolStateView* toolbox : m_toolboxes) toolbox->pressToolButton(button);
}

void tbToolbarHost::setToolIcon(int32_t bitmapId) {
    for (tbToolStateView* toolbox : m_toolboxes) toolbox->setToolIcon(bitmapId);
}

void tbToolbarHost::repaintColourSwatches() {
    for (tbToolStateView* toolbox : m_toolboxes) toolbox->repaintColourSwatches();
}

void tbToolbarHost::setStatusText(const std::string& text) {
    if (m_statusText) m_statusText(text);
}
