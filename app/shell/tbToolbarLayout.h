// Where the floating bars go, in screen pixels: at start-up, while the main
// window moves or changes size (the strip bars and their pop-ups follow the
// strip above the view, the bars beside the view go along with the view)
// and on Workspace/Reset toolbars (the toolboxes, the side bars and the
// editors beside the view). Pure geometry, so it is tested without a
// display; tbToolbarHost applies it.
#pragma once

#include <optional>
#include <vector>

#include "app/shell/tbBars.h"

struct tbRect {
    int x = 0, y = 0, width = 0, height = 0;
    int right() const { return x + width; }
    int bottom() const { return y + height; }
    bool operator==(const tbRect&) const = default;
};

// The main window's stored placement (the settings' floats).
struct tbStoredPlacement {
    float x = 0, y = 0, width = 0, height = 0;
};

// Strip bars are as high as this, and as wide as the main window leaves
// right of the strip's left edge, less this margin.
constexpr int kStripBarHeight = 40;
constexpr int kStripBarMargin = 4;

// The first place of a bar made at start-up, keeping its size: the toolboxes
// at the stored position, the side bars and editors right of the stored
// rectangle (the water editor at its bottom, the others at its top), the
// strip bars on the strip, the pop-ups below it.
tbRect tbStartPlace(tbBar bar, const tbStoredPlacement& stored, const tbRect& strip, const tbRect& barRect);

// While the main window moves or changes size: the strip bars over the strip,
// as wide as the window allows, and the two pop-ups below it keeping their
// size; nothing for the other bars.
std::optional<tbRect> tbStripPlace(tbBar bar, const tbRect& strip, const tbRect& mainWindow, const tbRect& barRect);

// Whether a bar keeps a place beside the view: the toolboxes, the object bar,
// the shape manager and the collision-object and water editors (the bars
// the strip does not place).
bool tbStandsBesideView(tbBar bar);

// What the water editor keeps clear of at Reset toolbars: the object
// editors shown beside it (only one shows at a time, so the widest and the
// tallest of those shown, frame included; none when none shows) and the
// flying-site toolbox where Reset puts it; and the displays, the screen
// rectangles it may stand on outside the window (none known: any place).
struct tbResetNeighbours {
    int objectEditorWidth = 0, objectEditorHeight = 0;
    tbRect siteToolbox;
    std::vector<tbRect> displays;
};

// Reset toolbars (and the first placement beside the view): the painting
// toolbox at the view's top-left corner, the flying-site toolbox at its left
// edge just below the second view (tbSecondView.h), the object bar, the
// shape manager and the collision-object editors with their right edge on
// the view's, at its top, the water editor (shown beside an object editor)
// at the top too, its right edge on the left edge of the object editors,
// all keeping their size; nothing for the bars the strip places. A flying
// site's editors thus stand over its sky, and the ground where the builder
// works stays clear. In a view too narrow for the water editor beside the
// object editors and clear of the site's toolbox, it stands below the
// object editors on the view's right edge; in one too short for that as
// well, beside them still, right of the view (outside the window, where the
// program first puts it), or left of the view where only that lies wholly
// on a display: editors never cover each other or the toolbox, and each
// stays inside the view where it fits.
std::optional<tbRect> tbResetPlace(tbBar bar, const tbRect& view, const tbRect& barRect,
                                   const tbResetNeighbours& neighbours);

// Where a bar beside the view that the user moved goes when the view moves
// or changes size from `oldView` to `newView` (the main window moved,
// resized, maximised or restored): it keeps its distance from the view's
// edges nearest to its own (so a bar taller or wider than the view goes
// with the edge it starts at), goes along with the view and stays on the
// edges it stood on, even off the window; but a bar that stood at or below
// the view's top (or right of its left edge) never ends above (or left of)
// the new view's, over the window's title, menu bar and strip. (A bar still
// where Reset toolbars put it goes where Reset puts it beside the new view:
// tbToolbarHost.)
tbRect tbFollowView(const tbRect& oldView, const tbRect& newView, const tbRect& barRect);

// Whether a bar found at `moved` after the host asked for `asked` (the same
// size) was brought onto the displays by the window manager rather than
// moved by the user. A manager keeps a window from standing off the
// displays, and a bar beside the view stands there for a moment when a
// maximise or restore reaches the program as a move and a resize one after
// the other (the new corner with the old size). Put wholly off every
// display, where nobody could have grabbed it, the bar was brought once any
// of it shows. Put partly off, it was brought when more of it shows and it
// went straight towards a display, no further than to where the whole of it
// shows there (openbox pulls such a bar a few pixels in, where a user's drag
// goes on past): a drag as short and as straight towards the display's edge
// is taken for the manager's, and only sends the bar back to its Reset
// place at the view's next change.
bool tbBroughtOntoDisplays(const tbRect& asked, const tbRect& moved, const std::vector<tbRect>& displays);

// Where the second view's inset goes (tbSecondView.h), in screen pixels: the
// view's top-left corner unless a shown bar covers the inset there; then
// along the view's top edge, right of the bars in the way, then along its
// bottom edge the same way, but never with its left edge past the view's
// left quarter (the model lies in the middle). Where every such place is
// covered, the corner. `shownBars` are the bars beside the view
// (tbStandsBesideView): a pop-up hanging from the strip is open only for a
// while and moves nothing.
// The inset is a 3.5th of the view's width across and a 3.5th of its height
// down, or of its width when `square` (a model scheme's, whose 3-D view
// draws a square).
tbRect tbSecondViewPlace(const tbRect& view, bool square, const std::vector<tbRect>& shownBars);

// The share of the view's width, centred on it, that the shown bars standing
// at its left or right edge leave uncovered (the toolbox, the object bar):
// a model framed within it starts out clear of them. Bars elsewhere (above
// or below the view, or moved over its middle) are passed by, and the share
// never drops below a quarter, however wide the bars.
float tbCentredFreeShare(const tbRect& view, const std::vector<tbRect>& shownBars);
