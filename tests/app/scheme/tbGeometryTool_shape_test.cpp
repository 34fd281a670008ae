// The shape tool without a display: editing the outline by input sequences
// (append, insert, drag points and handles, curve and straighten segments,
// delete), undoing each edit, the curves' step counts, the outline's
// triangles and fill colours, and the 3-D fill's clipping of model
// triangles under the outline with their texture coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/scheme/tbGeometry.h"
#include "app/scheme/tbGeometryTool_shape.h"
#include "app/scheme/tbGeometryUndo.h"
#include "app/scheme/tbShapeClip.h"
#include "app/scheme/tbShapeOutline.h"
#include "engine/core/simInputEvent.h"

namespace {

using V2 = d3dx::Vector2;
using Tool = tbGeometryTool_shape;

// One step of the user: a move, the left button pressed or released there,
// the right button clicked, a key released, or a curve button checked.
struct Step {
    // Only the mouse kinds read x and y, only kKeyUp and kKeyDown read key, and only kCurve reads
    // curve; run never turns a kCurve step into an input event.
    enum Kind { kMove, kPress, kRelease, kReleaseUnpressed, kRightClick, kKeyUp, kKeyDown, kCurve } kind;
    float x = 0, y = 0;
    uint32_t key = 0;
    Tool::CurveButton curve = Tool::kNoCurveButton;
};
// Fields left out of the braces keep their defaults, so a move carries key 0 and no curve button.
Step move(float x, float y) { return {Step::kMove, x, y}; }
Step keyUp(uint32_t key) { return {Step::kKeyUp, 0, 0, key}; }
Step keyDown(uint32_t key) { return {Step::kKeyDown, 0, 0, key}; }
// A curve step stands for the user checking a toolbar button; its coordinates stay zero because
// run hands it to setCurveButton, not onEvent.
Step curve(Tool::CurveButton b) { return {Step::kCurve, 0, 0, 0, b}; }
// A click as the engine reports it: the move there, the press, the release.
std::vector<Step> click(float x, float y) { return {move(x, y), {Step::kPress, x, y}, {Step::kRelease, x, y}}; }
// The press at the start lets the tool pick whatever lies under (x0, y0); the move with the button
// still down drags it, and the release at (x1, y1) ends the drag.
std::vector<Step> dragFrom(float x0, float y0, float x1, float y1) {
    return {move(x0, y0), {Step::kPress, x0, y0}, move(x1, y1), {Step::kRelease, x1, y1}};
}
// a is taken by value, so the left operand such as kSquare is left unchanged; this lets cases
// write kSquare + click(150, 112) without copying by hand.
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// Appends one step, as in kSquare + keyUp(46).
std::vector<Step> operator+(std::vector<Step> a, const Step& b) {
    a.push_back(b);
    return a;
}

// Steps are delivered strictly in order, so a curve button is set before the clicks that follow it
// and after those before it.
void run(Tool& tool, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        if (s.kind == Step::kCurve) {
            tool.setCurveButton(s.curve);
            continue;
        }
        // Each step gets a fresh event, and only the fields its kind needs are set; press and
        // release leave button as constructed, and only the right click names a button.
        simInputEvent e;
        // Coordinates are truncated to whole pixels, for example 150.9 becomes 150; the tests use
        // whole numbers, so nothing is lost.
        e.x = int32_t(s.x);
        e.y = int32_t(s.y);
        switch (s.kind) {
        case Step::kMove: e.type = simInputEvent_mouseMove; break;
        // The comma operator sets the type and the button state in one statement.
        case Step::kPress: e.type = simInputEvent_mouseButton, e.buttonState = simButtonState_pressed; break;
        case Step::kRelease: e.type = simInputEvent_mouseButton, e.buttonState = simButtonState_released; break;
        case Step::kReleaseUnpressed:
            e.type = simInputEvent_mouseButton, e.buttonState = simButtonState_releasedWithoutPress;
            break;
        case Step::kRightClick:
            e.type = simInputEvent_mouseButton, e.button = simMouseButton_right, e.buttonState = simButtonState_released;
            break;
        case Step::kKeyUp: e.type = simInputEvent_key, e.key = s.key, e.keyState = simKeyState_released; break;
        case Step::kKeyDown: e.type = simInputEvent_key, e.key = s.key, e.keyState = simKeyState_pressed; break;
        // The continue above means kCurve never reaches this switch; it is listed so that every
        // enumerator has a case.
        case Step::kCurve: break;
        }
        tool.onEvent(e);
    }
}

// Only the position is set, so the point compares equal to one the tool appends for a plain click.
tbShapePoint straight(float x, float y) {
    tbShapePoint p;
    p.position = {x, y};
    return p;
}
// The default handles of (10, 0) both ways are what the cases expect a Create Curve click to give
// a point, for example curved(100, 100) in the edit cases.
tbShapePoint curved(float x, float y, V2 out = {10, 0}, V2 in = {10, 0}) {
    tbShapePoint p = straight(x, y);
    p.curved = 1;
    p.outHandle = out;
    p.inHandle = in;
    return p;
}

// A square of side 100 from (100, 100), clockwise on screen.
const std::vector<Step> kSquare = click(100, 100) + click(200, 100) + click(200, 200) + click(100, 200);
// The points are in click order, so index 3 is (100, 200), the one the last click of kSquare
// leaves selected.
const std::vector<tbShapePoint> kSquarePoints = {straight(100, 100), straight(200, 100), straight(200, 200),
                                                 straight(100, 200)};

// what labels the case in failure traces, outline is the expected point list after all steps, and
// selected is the expected selection index, with -1 for none.
struct EditCase {
    const char* what;
    std::vector<Step> steps;
    std::vector<tbShapePoint> outline;
    int32_t selected;
};

TEST(ShapeTool, EditsTheOutlineAsTheUserDrawsIt) {
    // Worked distances: click(150, 112) lies 12 pixels from the top side and inserts its foot
    // (150, 100) at index 1, while click(150, 80) lies 20 pixels away and appends. (105, 95) lies
    // within 5 pixels of corner (100, 100) each way and grabs it, but (106, 100) is 6 pixels off
    // and lands on the segment. The out-handle's end is the point plus outHandle, (100, 100) +
    // (10, 0) = (110, 100), so dragging it to (130, 120) gives (30, 20). The in-handle's end is
    // the next point plus inHandle, (210, 100), so a drag to (220, 90) gives (20, -10).
    const EditCase cases[] = {
        // A press away from every point selects none; a curving click keeps it so.
        {"the first click appends a point at the mouse", click(100, 100), {straight(100, 100)}, 0},
        {"clicks away from the outline append and select", kSquare, kSquarePoints, 3},
        {"a release without a press appends nothing", click(100, 100) + Step{Step::kReleaseUnpressed, 300, 300},
         {straight(100, 100)}, 0},
        {"the right button draws nothing", std::vector<Step>{move(50, 50), {Step::kRightClick, 50, 50}}, {}, -1},
        {"delete removes the newest point and selects the one before", kSquare + keyUp(46),
         {straight(100, 100), straight(200, 100), straight(200, 200)}, 2},
        {"backspace does the same", kSquare + keyUp(8), {straight(100, 100), straight(200, 100), straight(200, 200)},
         2},
        {"a key going down deletes nothing", kSquare + keyDown(46), kSquarePoints, 3},
        {"delete on a one-point outline leaves none and no selection", click(100, 100) + keyUp(46), {}, -1},
        {"delete with nothing selected does nothing", std::vector<Step>{keyUp(46)}, {}, -1},
        {"a click near a segment inserts at the perpendicular's foot", kSquare + click(150, 112),
         {straight(100, 100), straight(150, 100), straight(200, 100), straight(200, 200), straight(100, 200)}, 1},
        {"a click near the closing segment inserts at the front", kSquare + click(88, 150),
         {straight(100, 150), straight(100, 100), straight(200, 100), straight(200, 200), straight(100, 200)}, 0},
        {"20 pixels from every segment is away from the outline", kSquare + click(150, 80),
         {straight(100, 100), straight(200, 100), straight(200, 200), straight(100, 200), straight(150, 80)}, 4},
        {"the square's corner pixel grabs the point", kSquare + dragFrom(105, 95, 130, 60),
         {straight(130, 60), straight(200, 100), straight(200, 200), straight(100, 200)}, 0},
        {"one pixel beyond the square is on the segment", kSquare + click(106, 100),
         {straight(100, 100), straight(106, 100), straight(200, 100), straight(200, 200), straight(100, 200)}, 1},
        {"Create Curve curves the segment instead of inserting",
         kSquare + curve(Tool::kCreateCurve) + click(150, 105),
         {curved(100, 100), straight(200, 100), straight(200, 200), straight(100, 200)}, -1},
        {"Create Curve on the closing segment curves the last point",
         kSquare + curve(Tool::kCreateCurve) + click(95, 150),
         {straight(100, 100), straight(200, 100), straight(200, 200), curved(100, 200)}, -1},
        {"Clear Curve straightens it again",
         kSquare + curve(Tool::kCreateCurve) + click(150, 105) + curve(Tool::kClearCurve) + click(150, 105),
         kSquarePoints, -1},
        {"a curve button is used once, then clicks insert again",
         kSquare + curve(Tool::kCreateCurve) + click(150, 112) + click(150, 118),
         {curved(100, 100), straight(150, 100), straight(200, 100), straight(200, 200), straight(100, 200)}, 1},
        {"dragging the out-handle's end sets the out-handle",
         kSquare + curve(Tool::kCreateCurve) + click(150, 105) + dragFrom(110, 100, 130, 120),
         {curved(100, 100, {30, 20}), straight(200, 100), straight(200, 200), straight(100, 200)}, 0},
        {"dragging the in-handle's end (beside the next point) sets the in-handle",
         kSquare + curve(Tool::kCreateCurve) + click(150, 105) + dragFrom(210, 100, 220, 90),
         {curved(100, 100, {10, 0}, {20, -10}), straight(200, 100), straight(200, 200), straight(100, 200)}, 0},
        {"a drag ends on the release: the next move only hovers",
         kSquare + dragFrom(200, 200, 250, 250) + move(10, 10),
         {straight(100, 100), straight(200, 100), straight(250, 250), straight(100, 200)}, 2},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh model for each case keeps points, selection and undo records from carrying over
        // between cases.
        tbGeometry model(nullptr);
        Tool& tool = model.shapeTool();
        int32_t unchecked = 0;
        // The tool reports each unchecking of a curve button through this listener; the case
        // expects one report, always kNoCurveButton, per curve step it ran.
        tool.setCurveButtonListener([&](Tool::CurveButton b) {
            EXPECT_EQ(b, Tool::kNoCurveButton);
            ++unchecked;
        });
        run(tool, c.steps);
        EXPECT_EQ(tool.points(), c.outline);
        EXPECT_EQ(tool.selectedIndex(), c.selected);
        // Every case ends with a release or no press at all, so no drag may remain.
        EXPECT_EQ(tool.dragIndex(), -1);
        // A curve button is spent by one click and then unchecked, so none stays checked after any
        // case.
        EXPECT_EQ(tool.curveButton(), Tool::kNoCurveButton);
        int32_t checked = 0;
        // Counts the curve steps that the listener's reports must match.
        for (const Step& s : c.steps) checked += s.kind == Step::kCurve ? 1 : 0;
        EXPECT_EQ(unchecked, checked);
    }
}

// The shape is loaded with restore rather than clicks, so nothing starts out selected or dragged.
TEST(ShapeTool, HoveringMarksThePointOrHandleLastInOrderAndTheNearestSegment) {
    tbGeometry model(nullptr);
    Tool& tool = model.shapeTool();
    // Two points 8 pixels apart: both squares hold (104, 100); the later one wins.
    const tbStoredShape triangle{"", {straight(100, 100), straight(108, 100), straight(104, 150)}};
    tool.restore(&triangle);
    // (104, 100) lies 4 pixels from both (100, 100) and (108, 100); index 1 wins as the later
    // point, and a hovered point suppresses any insertion.
    run(tool, {move(104, 100)});
    EXPECT_EQ(tool.hoveredIndex(), 1);
    EXPECT_EQ(tool.hoveredPart(), Tool::kThePoint);
    EXPECT_EQ(tool.insertionIndex(), -1);
    // Near two segments (about 14 and 18 pixels away): the nearer one's
    // foot is taken, to go before its end point.
    run(tool, {move(120, 128)});
    EXPECT_EQ(tool.hoveredIndex(), -1);
    EXPECT_EQ(tool.insertionIndex(), 2);
    EXPECT_NEAR(tool.insertionPoint().x, 106.0f, 1.0f);
    EXPECT_NEAR(tool.insertionPoint().y, 127.0f, 1.0f);
    // Far from everything: nothing.
    run(tool, {move(400, 400)});
    // With nothing near, the insertion point falls back to (0, 0) as well as its index to -1.
    EXPECT_EQ(tool.insertionIndex(), -1);
    EXPECT_EQ(tool.insertionPoint(), (V2{0, 0}));
}

TEST(ShapeTool, UndoBringsBackTheOutlineAsItWasBeforeEachEdit) {
    tbGeometry model(nullptr);
    Tool& tool = model.shapeTool();
    tbGeometryUndo& undo = model.getUndo();
    // seen starts with the empty outline, so seen[i] is the outline after i edits.
    std::vector<std::vector<tbShapePoint>> seen{tool.points()};
    // The curving click at (125, 104) lands on the side from (100, 100) to the point inserted at
    // (150, 100).
    const std::vector<std::vector<Step>> edits = {
        click(100, 100), click(200, 100), click(200, 200),     // appended
        click(150, 110),                                       // inserted on a segment
        std::vector<Step>{curve(Tool::kCreateCurve)} + click(125, 104),  // curved
        dragFrom(200, 200, 220, 240),                          // dragged
        {keyUp(46)},                                           // deleted
    };
    for (const auto& edit : edits) {
        run(tool, edit);
        // Each edit must change the outline, otherwise it could not be told apart from its undo.
        ASSERT_NE(tool.points(), seen.back());
        seen.push_back(tool.points());
        // Each edit pushes exactly one undo record, so the count follows the number of edits made
        // so far.
        EXPECT_EQ(undo.count(), seen.size() - 1);
        EXPECT_EQ(tool.snapshotRecord().name, "undo_shape");
        EXPECT_FALSE(undo.shapeChanged());
    }
    // Undoing from the newest edit back restores each earlier outline in turn, and each undo also
    // clears selection and hover.
    for (size_t i = seen.size() - 1; i > 0; --i) {
        undo.undo();
        EXPECT_EQ(tool.points(), seen[i - 1]) << i;
        EXPECT_EQ(tool.selectedIndex(), -1);
        EXPECT_EQ(tool.hoveredIndex(), -1);
    }
    // Every record pushed by the edits has been used up.
    EXPECT_EQ(undo.count(), 0u);
}

TEST(ShapeTool, ClearingUnderADragLeavesNothingToMove) {
    tbGeometry model(nullptr);
    Tool& tool = model.shapeTool();
    // The press on (200, 200) grabs point 2 and leaves a drag open.
    run(tool, kSquare + move(200, 200) + Step{Step::kPress, 200, 200});
    // Clearing the shape mid-drag empties the outline while the button is still down.
    model.clearShape();
    // The move, the release and the delete that follow find no points, so the outline stays empty
    // rather than gaining one.
    run(tool, std::vector<Step>{move(250, 250), {Step::kRelease, 250, 250}, keyUp(46)});
    EXPECT_TRUE(tool.points().empty());
    // A null stored shape leaves the outline as it is.
    tool.restore(nullptr);  // nothing to restore from
    EXPECT_TRUE(tool.points().empty());
}

// ---- The outline's geometry

TEST(ShapeOutline, CurvesTakeOneStepPerTenPixelsFromTwelveToThirtyTwo) {
    // The expected counts follow the length divided by ten, rounded down and held within 12 to 32.
    // For example, 255 gives 25, 130 gives 13, 50 is raised to 12, 1e30 is capped at 32, and NAN
    // falls to 12.
    const struct {
        float length;
        int32_t steps;
    } cases[] = {{0, 12}, {50, 12}, {125, 12}, {130, 13}, {255, 25}, {320, 32}, {400, 32}, {1e30f, 32}, {NAN, 12}};
    for (const auto& c : cases) {
        // The length here is the distance from the curved point to the next one, laid along x.
        EXPECT_EQ(tbShapeOutline::curveSteps(curved(0, 0), straight(c.length, 0)), c.steps) << c.length;
    }
}

TEST(ShapeOutline, ACurveRunsFromItsPointToTheNextAndItsHandlesBendIt) {
    const tbShapePoint from = curved(0, 0, {0, 5}, {0, 5}), to = straight(100, 0);
    // At t = 0 the curve starts exactly on its own point; t = 1 reaches the next one only within
    // rounding.
    EXPECT_EQ(tbShapeOutline::curvePoint(from, to, 0.0f), (V2{0, 0}));
    const V2 end = tbShapeOutline::curvePoint(from, to, 1.0f);
    EXPECT_NEAR(end.x, 100.0f, 1e-3f);
    EXPECT_NEAR(end.y, 0.0f, 1e-3f);
    // Both handles along +y shape the spline through points above the ends
    // (each handle reaches ten times its length back): it leaves along +y.
    EXPECT_GT(tbShapeOutline::curvePoint(from, to, 0.5f).y, 1.0f);
    // Handles along the chord leave it straight.
    const V2 mid = tbShapeOutline::curvePoint(curved(0, 0, {-10, 0}, {10, 0}), to, 0.5f);
    // Handles along the chord keep the middle on the line y = 0.
    EXPECT_NEAR(mid.y, 0.0f, 1e-3f);
}

TEST(ShapeOutline, ThePolygonAndItsTriangles) {
    // Two points enclose no area, so no triangles come back.
    EXPECT_TRUE(tbShapeOutline::triangles({straight(0, 0), straight(10, 0)}).empty());
    // The square splits into two triangles of three corners each.
    const std::vector<V2> square = tbShapeOutline::triangles(kSquarePoints);
    ASSERT_EQ(square.size(), 6u);
    // Sums half the absolute cross product of each consecutive triple, the area of each triangle.
    auto area = [](const std::vector<V2>& t) {
        float sum = 0;
        for (size_t i = 0; i + 2 < t.size(); i += 3)
            sum += std::fabs((t[i + 1].x - t[i].x) * (t[i + 2].y - t[i].y) -
                             (t[i + 2].x - t[i].x) * (t[i + 1].y - t[i].y)) / 2;
        return sum;
    };
    // 100 by 100 pixels gives 10000.
    EXPECT_FLOAT_EQ(area(square), 10000.0f);
    // A curved side of 100 pixels adds 12 points, its own first.
    std::vector<tbShapePoint> bent = kSquarePoints;
    bent[0] = curved(100, 100, {0, -20}, {0, 20});
    // The curved side from (100, 100) to (200, 100) is 100 long, so it takes 12 steps, and the
    // three straight corners follow: 15 points. ring[12] is the second corner.
    const std::vector<V2> ring = tbShapeOutline::polygon(bent);
    ASSERT_EQ(ring.size(), 3u + 12u);
    EXPECT_EQ(ring[0], (V2{100, 100}));
    EXPECT_EQ(ring[12], (V2{200, 100}));
    EXPECT_GT(area(tbShapeOutline::triangles(bent)), 10000.0f);  // the side bulges out (up)
}

TEST(ShapeOutline, CornerColoursGradeAcrossTheRectangleAlongTheAxis) {
    simBoundingRect rect;
    rect.growByPoint({100, 200});
    rect.growByPoint({200, 400});
    // Black is the main colour and white the second; the rectangle spans x 100 to 200 and y 200 to
    // 400.
    const simColour black = simColour::fromARGB(0xFF000000u), white = simColour::fromARGB(0xFFFFFFFFu);
    const struct {
        V2 corner;
        bool gradient;
        uint32_t axis;
        uint32_t argb;
    } cases[] = {
        {{150, 300}, false, 0, 0xFF000000u}, {{100, 400}, true, 0, 0xFF000000u}, {{200, 200}, true, 0, 0xFFFFFFFFu},
        {{150, 200}, true, 0, 0xFF7F7F7Fu},  {{150, 300}, true, 1, 0xFF7F7F7Fu}, {{150, 400}, true, 1, 0xFFFFFFFFu},
        {{150, 200}, true, 2, 0xFF7F7F7Fu},  // Z has no screen axis: it grades along x
    };
    // Without gradient the main colour is used everywhere. Along x, 100 gives black, 200 white and
    // 150 is halfway: 127.5 of 255 becomes 0x7F. Along y, 300 is halfway and 400 gives white.
    for (const auto& c : cases)
        EXPECT_EQ(tbShapeOutline::cornerColour(c.corner, rect, black, white, c.gradient, c.axis), c.argb)
            << c.corner.x << ", " << c.corner.y << " axis " << c.axis;
    // A rectangle with no height has nothing to grade along y.
    simBoundingRect flat;
    // Both points share y = 5, so the rectangle has zero height and a y gradient stays at the main
    // colour.
    flat.growByPoint({0, 5});
    flat.growByPoint({10, 5});
    EXPECT_EQ(tbShapeOutline::cornerColour({5, 5}, flat, black, white, true, 1), 0xFF000000u);
}

// ---- The 3-D fill's clip

// A model triangle seen on screen at `screen`, textured with `uv`, its face
// towards -z (the camera below stands at z = -10).
std::unique_ptr<tbTriangle> seen(const V2 (&screen)[3], const V2 (&uv)[3]) {
    // The model positions copy the screen corners at z = 0, so the view maps model to screen one
    // to one.
    auto t = std::make_unique<tbTriangle>();
    for (int k = 0; k < 3; ++k) {
        t->screenCorners[k] = screen[k];
        t->uvs[k] = uv[k];
        t->positions[k] = {screen[k].x, screen[k].y, 0.0f};
    }
    // The centre at the origin is the point the perspective cases look towards.
    t->centre = {0, 0, 0};
    t->faceNormal = {0, 0, -1};
    return t;
}

// The texture coordinate the triangle's affine map gives a screen point.
V2 affineUv(const tbTriangle& t, const V2& p) {
    // Solves p = a + s*b + r*c for s and r by Cramer's rule, then mixes the corner uvs with those
    // weights; the triangle must have area for det to be nonzero.
    const V2 a = t.screenCorners[0], b = t.screenCorners[1] - a, c = t.screenCorners[2] - a, d = p - a;
    const float det = b.x * c.y - b.y * c.x;
    const float s = (d.x * c.y - d.y * c.x) / det, r = (b.x * d.y - b.y * d.x) / det;
    return t.uvs[0] + (t.uvs[1] - t.uvs[0]) * s + (t.uvs[2] - t.uvs[0]) * r;
}

// Like the area lambda above, but over the screen positions of clip corners, taken three at a
// time.
float piecesArea(const std::vector<tbClipCorner>& pieces) {
    float sum = 0;
    for (size_t i = 0; i + 2 < pieces.size(); i += 3) {
        const V2 a = pieces[i].screen, b = pieces[i + 1].screen, c = pieces[i + 2].screen;
        sum += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return sum;
}

TEST(ShapeClip, PiecesUnderTheOutlineKeepTheModelsTextureCoordinates) {
    const std::vector<V2> outline = tbShapeOutline::triangles(kSquarePoints);  // 100..200 square
    const V2 uv[3] = {{0.1f, 0.2f}, {0.9f, 0.3f}, {0.4f, 0.8f}};
    // Areas: the inside triangle's edges (80, 10) and (40, 80) give (6400 - 400) / 2 = 3000. The
    // left-edge case meets x = 100 at y = 150, leaving 50 by 30 / 2 = 750. The corner case's
    // hypotenuse x + y = 400 passes through (200, 200), so the full 50 by 50 corner is covered.
    const struct {
        const char* what;
        V2 screen[3];
        float area;  // of the part under the square
    } cases[] = {
        {"wholly inside", {{110, 110}, {190, 120}, {150, 190}}, 0.5f * std::fabs(80.0f * 80.0f - 10.0f * 40.0f)},
        {"wholly outside", {{300, 300}, {390, 320}, {350, 390}}, 0.0f},
        {"across the left edge", {{50, 120}, {150, 120}, {50, 180}}, 0.5f * 50 * 30},
        {"holding the whole square", {{0, 0}, {500, 0}, {0, 500}}, 10000.0f},
        {"over a corner", {{150, 150}, {250, 150}, {150, 250}}, 50.0f * 50.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto t = seen(c.screen, uv);
        // false selects one-sided painting; the camera at z = -10 looks along +z at the face
        // turned towards it.
        tbShapeClip clip(outline, false, tbViewer{{0, 0, -10}, {0, 0, 1}});
        std::vector<tbClipCorner> pieces;
        clip.clipTriangle(*t, pieces);
        // Pieces come as whole triangles.
        EXPECT_EQ(pieces.size() % 3, 0u);
        EXPECT_NEAR(piecesArea(pieces), c.area, 0.5f);
        // Every piece corner stays within the square's columns and carries the uv the original
        // triangle's affine map gives its screen point.
        for (const tbClipCorner& corner : pieces) {
            EXPECT_GE(corner.screen.x, 100.0f - 1e-3f);
            EXPECT_LE(corner.screen.x, 200.0f + 1e-3f);
            const V2 expected = affineUv(*t, corner.screen);
            EXPECT_NEAR(corner.uv.x, expected.x, 1e-4f);
            EXPECT_NEAR(corner.uv.y, expected.y, 1e-4f);
        }
    }
}

// One-sided, only faces turned towards the view are painted; double-sided
// those facing away too; never those edge-on to it (a fin seen from above),
// whose triangles show as a line and would be taken whole. An orthographic
// view looks along its direction everywhere; a perspective one from its
// position.
TEST(ShapeClip, OnlyFacesTurnedToTheViewOrAwayFromItArePainted) {
    const std::vector<V2> outline = tbShapeOutline::triangles(kSquarePoints);
    const V2 uv[3] = {{0, 0}, {1, 0}, {0, 1}};
    // The off-axis camera stands at x = 5, so the line to the centre is (-5, 0, 10). The normal
    // (1, 0, 0) meets it at a dot product of -5 and counts as turned towards it. From (0, 0, -10)
    // the product is 0, which is edge-on.
    const tbViewer perspective{{0, 0, -10}, {0, 0, 1}}, offAxis{{5, 0, -10}, {0, 0, 1}};
    // true makes the viewer orthographic, so it looks along (0, 0, 1) everywhere, and its position
    // plays no part in what faces it.
    const tbViewer orthographic{{5, 0, -10}, {0, 0, 1}, true};
    const struct {
        const char* what;
        d3dx::Vector3 normal;
        tbViewer viewer;
        bool oneSided, doubleSided;
    } cases[] = {
        {"towards", {0, 0, -1}, perspective, true, true},
        {"away", {0, 0, 1}, perspective, false, true},
        {"edge-on", {1, 0, 0}, perspective, false, false},
        {"edge-on, rounded", {1, 0, -1e-5f}, perspective, false, false},
        {"nearly edge-on: 4 degrees", {0.9976f, 0, -0.0698f}, perspective, false, false},
        {"turned 8 degrees towards", {0.9903f, 0, -0.1392f}, perspective, true, true},
        {"the other side edge-on", {-1, 0, 0}, perspective, false, false},
        {"turned to a camera off the axis", {1, 0, 0}, offAxis, true, true},
        {"edge-on to an orthographic view", {1, 0, 0}, orthographic, false, false},
        {"towards an orthographic view", {0.6f, 0, -0.8f}, orthographic, true, true},
        {"away from an orthographic view", {0.6f, 0, 0.8f}, orthographic, false, true},
    };
    for (const auto& c : cases) {
        // The same triangle lies wholly inside the square in every case; only its normal changes.
        const auto t = seen({{110, 110}, {190, 110}, {110, 190}}, uv);
        t->faceNormal = c.normal;
        std::vector<tbClipCorner> oneSided, doubleSided;
        // Both sidedness settings are tried on each face.
        tbShapeClip(outline, false, c.viewer).clipTriangle(*t, oneSided);
        tbShapeClip(outline, true, c.viewer).clipTriangle(*t, doubleSided);
        // A painted triangle inside the square comes back whole as three corners; a rejected one
        // gives none. The 4 and 8 degree cases show the cut-off is an angle between those, not a
        // sign test.
        EXPECT_EQ(oneSided.size(), c.oneSided ? 3u : 0u) << c.what;
        EXPECT_EQ(doubleSided.size(), c.doubleSided ? 3u : 0u) << c.what;
    }
}

TEST(ShapeClip, UvAtAScreenPointFollowsTheTriangle) {
    const V2 uv[3] = {{0.1f, 0.2f}, {0.9f, 0.3f}, {0.4f, 0.8f}};
    const auto t = seen({{0, 0}, {100, 10}, {30, 90}}, uv);
    // Corner 0 and three points whose weights (s, r) are all positive with sums below 1, for
    // example (30, 60) with s = 0.10 and r = 0.66.
    for (const V2 p : {V2{0, 0}, V2{40, 30}, V2{60, 20}, V2{30, 60}}) {
        const V2 got = t->uvAtScreenPoint(p), expected = affineUv(*t, p);
        EXPECT_NEAR(got.x, expected.x, 1e-4f) << p.x << ", " << p.y;
        EXPECT_NEAR(got.y, expected.y, 1e-4f) << p.x << ", " << p.y;
    }
    // A line from corner 0 that runs beside the opposite edge never meets it.
    EXPECT_EQ(t->uvAtScreenPoint({-70, 80}), (V2{0, 0}));
}

}  // namespace
