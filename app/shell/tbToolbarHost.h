// The tool-bar host: the main window's floating tool bars and pop-ups.
//
// Each bar is made by its own unit and registered here under its place in
// the bar table (tbBars.h); the host places them at start-up, keeps the
// strip bars on the strip above the view and the others beside the view
// while the main window moves or changes size, puts the toolboxes, side
// bars and editors back beside the view on Reset toolbars,
// shows and hides them for the tool state (as its tbToolStateView), and
// closes an open pop-up when the user presses a mouse button anywhere but
// on the pop-up or the button that opened it, and at every change of mode.
// A bar nobody registered is absent and every operation passes it by.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/tbBars.h"
#include "app/shell/tbToolStateView.h"
#include "app/shell/tbToolbarLayout.h"

class wxTopLevelWindow;
class wxWindow;

class tbToolbarHost : public tbToolStateView {
public:
    // `statusText` shows a tool's help text in the main window's status line.
    explicit tbToolbarHost(std::function<void(const std::string&)> statusText);

    void registerBar(tbBar bar, wxTopLevelWindow* window);
    wxTopLevelWindow* window(tbBar bar) const { return m_bars[index(bar)]; }
    // The bar whose window `window` is or lies in, if any.
    std::optional<tbBar> barOf(wxWindow* window) const;

    // A pop-up's opening button: a press on it leaves the pop-up to the
    // button; `release` lifts the button when the host closes the pop-up;
    // `keepOpen` (may be empty) holds the pop-up open (a list of it dropped
    // down).
    void setPopupOpener(tbBar popup, wxWindow* button, std::function<void()> release,
                        std::function<bool()> keepOpen = {});
    // A toolbox's side of the tool state (its buttons, the tool icon and the
    // colour swatches): the model scheme's and the flying site's toolboxes
    // each add theirs, and releasing, pressing, the icon and the swatches
    // reach every one; each toolbox presses only the buttons it has.
    void addToolbox(tbToolStateView* toolbox) { m_toolboxes.push_back(toolbox); }
    // Windows of a kind that go with one tool without being its bar (the
    // flying site's collision editors): told when the tool bars hide (a
    // tool change, a mode without a project) and which tool's bar shows.
    void addToolBarFollower(tbToolStateView* follower) { m_followers.push_back(follower); }
    // How the brush bar shows the tool state's brush again.
    void setBrushBarRefresh(std::function<void()> refresh) { m_refreshBrushBar = std::move(refresh); }
    void refreshBrushBar() override {
        if (m_refreshBrushBar) m_refreshBrushBar();
    }

    // Places every bar as the table says, hidden until the mode shows it.
    void initToolbars(const tbStoredPlacement& stored, const tbRect& strip);
    // The strip bars and pop-ups follow the strip (screen pixels). Each
    // shows there, and one a window manager maps elsewhere (it may map a bar
    // shown again where it had withdrawn it, over the menu bar) is put back.
    // The bars beside the view, shown or not, go along with the view since
    // the last layout or reset, so a window moved, resized, maximised or
    // restored leaves none behind over its title or the desktop: one still
    // where Reset toolbars put it goes where Reset puts it by the new view,
    // one the user moved keeps its distance from the view's nearest corner
    // (tbFollowView).
    void layout(const tbRect& strip, const tbRect& mainWindow, const tbRect& view);
    // Workspace/Reset toolbars, from the view's screen rectangle: the
    // toolboxes, side bars and editors beside the view (tbResetPlace). Each
    // stays at that place, for its own size and the view's, until the user
    // moves it: a bar placed before it was ever shown gets its frame only
    // once the window manager has framed it, and is placed again for it.
    void reset(const tbRect& view);
    // Runs `place` (which puts the bars beside the view) once, just before a
    // mode first shows a toolbox or the object bar: by then the main window
    // has its real size, which a window opened maximised gets only after it
    // first showed.
    void placeBeforeFirstShow(std::function<void()> place) { m_firstPlacement = std::move(place); }
    // The middle share of the view's width the shown bars beside it leave
    // free (tbCentredFreeShare), from the view's screen rectangle.
    float freeViewShare(const tbRect& view) const;
    // Where the second view's inset goes (tbSecondViewPlace) among the shown
    // bars beside the view, from the view's screen rectangle.
    tbRect secondViewPlace(const tbRect& view, bool square) const;
    // Called whenever a registered bar moves, changes size, shows or hides.
    void setBarsChangedHandler(std::function<void()> handler) { m_barsChanged = std::move(handler); }

    void show(tbBar bar);
    void hide(tbBar bar);
    bool isShown(tbBar bar) const;

    // A mouse button went down on `window` (null: outside the program).
    void closePopups(wxWindow* window);

    // ---- tbToolStateView.
    void showModeBars(bool toolbox, bool flyingSiteToolbox, bool objectBar, bool hideStripBars) override;
    void hideShapeManager() override { hide(tbBar::shapeManager); }
    void releaseToolButtons() override;
    void hideToolBars() override;
    void pressToolButton(tbToolButton button) override;
    void showToolBar(tbToolBar bar) override;
    void setToolIcon(int32_t bitmapId) override;
    void setStatusText(const std::string& text) override;
    void repaintColourSwatches() override;

private:
    struct PopupOpener {
        wxWindow* button = nullptr;
        std::function<void()> release;
        std::function<bool()> keepOpen;
    };
    static constexpr tbBar kPopups[] = {tbBar::brushShapePicker, tbBar::textEditor};
    // How many of the corners the host put a bar at it remembers.
    static constexpr size_t kRecentPlaces = 8;
    // What the host did with a bar beside the view.
    struct BesideView {
        // Put where Reset toolbars puts it and not moved since by anyone
        // else (the user, the window manager).
        bool atResetPlace = false;
        // The corners the host put the bar at last: the display server tells
        // of a move late, and may tell of an earlier one after a later one
        // was asked for, so a move to any of them is the host's own.
        std::array<std::pair<int, int>, kRecentPlaces> recent{};
        size_t placed = 0;
        // Where the host put the bar last, size included. The toolkit's own
        // idea of a newly framed bar's corner may be off by the frame: the
        // host places a bar again only for a place of its own that changed,
        // never to chase that idea round and round.
        tbRect last;
    };
    static size_t index(tbBar bar) { return static_cast<size_t>(bar); }
    // Hides the pop-up and lifts its opening button.
    void closePopup(tbBar popup);
    void place(tbBar bar, const tbRect& rect);
    // Puts a bar beside the view where Reset toolbars puts it by the view of
    // the last layout or reset, for its size now: always on Reset (the user
    // may have moved it), otherwise when that place differs from where the
    // host put it last.
    void placeAtResetPlace(tbBar bar, bool always);
    // After a bar beside the view changed size (its frame came with its
    // first showing), or an object editor showed or hid: each bar still at
    // its reset place goes to it again, the water editor's hanging on the
    // object editors shown.
    void keepAtResetPlaces();
    // A bar beside the view moved, by the host or by someone else.
    void noteMove(tbBar bar);
    // The displays' screen rectangles.
    static std::vector<tbRect> displays();
    // What the water editor keeps clear of where Reset puts it (tbResetPlace).
    tbResetNeighbours resetNeighbours() const;
    // Where a strip bar or pop-up stands by the last layout; nothing for the
    // other bars.
    std::optional<tbRect> stripPlaceOf(tbBar bar) const;
    // A shown strip bar or pop-up found away from its place is put back,
    // once each time it shows, so a manager that insists is not fought.
    void keepInPlace(tbBar bar);
    tbRect rectOf(tbBar bar) const;
    // Where the program last put a registered bar, or the window manager moved it.
    tbRect placedRectOf(tbBar bar) const;
    // Where the shown bars are; with `besideView`, only the bars beside the
    // view (tbStandsBesideView).
    std::vector<tbRect> shownRects(bool besideView = false) const;

    std::array<wxTopLevelWindow*, kBarCount> m_bars{};
    std::array<PopupOpener, kBarCount> m_openers{};
    std::array<bool, kBarCount> m_putBack{};
    std::array<BesideView, kBarCount> m_besideView{};
    tbRect m_strip, m_mainWindow;
    // The view the bars beside it were last placed or moved for.
    tbRect m_view;
    std::vector<tbToolStateView*> m_toolboxes;
    std::vector<tbToolStateView*> m_followers;
    std::function<void()> m_refreshBrushBar;
    std::function<void()> m_barsChanged;
    std::function<void()> m_firstPlacement;
    std::function<void(const std::string&)> m_statusText;
};

// A window's screen rectangle.
tbRect tbScreenRect(const wxWindow& window);
