// A scheme painted end to end in the built program, as a modeller paints
// one: New model scheme on the bundled trainer, a brush stroke over the
// model in the 3-D view, a stroke on the flat texture that is then undone,
// Save, quit; start again, Open, select faces of the model by dragging over
// it (the saved file carries the selection mode, which no tool sets), Export
// the scheme, and find the paint in the exported bitmap where the simulator
// looks for it. Every step leaves a screenshot among the artefacts, and the
// saved project and the exported bitmap are kept beside them. A shape
// projected from the Top camera lands on the faces turned up only, and a
// text projected along +X, its plane dragged onto the fuselage's side in
// the Left camera, on the faces turned towards +X only, as the saved paint
// texture shows. A text on +Z seen from the Front camera and a picture on
// -Z seen from the Back camera, each coloured from yellow at its start to
// cyan at its end, run across the saved texels the way that camera reads
// them, not mirrored.
// A scheme saved and opened again, after a New of the same model and in a
// fresh run, looks as it did when it was saved: no error box, the canopy
// see-through.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "app/scheme/tbProjectFile.h"
#include "platform/d3dx/d3dxImageDecode.h"
#include "platform/d3dx/d3dxMath.h"
#include "tests/support/imageSamples.h"
#include "tests/app/scheme/schemePainter.h"
#include "tests/support/schemeSession.h"

namespace {

using schemetest::kPaints;
using schemetest::Paint;
using schemetest::Painter;
using schemetest::isPaint;

using testsupport::Picture;
using testsupport::ProgramHarness;
using testsupport::Rgb;
using testsupport::SchemeSession;
using testsupport::kSessionBackdrop;
using testsupport::modelSpanAcrossTheMiddle;
using testsupport::near;
using testsupport::rgbAt;


// The texels of an exported scheme bitmap in each paint; empty when it cannot be read.
std::vector<int> paintTexels(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    d3dx::Bitmap bitmap;
    d3dx::ImageInfo info;
    if (bytes.empty() || !d3dx::readPicture(bytes.data(), bytes.size(), &bitmap, &info).ok()) return {};
    std::vector<int> counts(3);
    for (const uint32_t argb : bitmap.pixels)
        for (const Paint paint : {Paint::red, Paint::green, Paint::blue})
            counts[size_t(paint)] += isPaint(paint, uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb));
    return counts;
}

// A saved project as the program wrote it (the scene's two cameras), or
// nothing when it cannot be read.
std::optional<tbProjectFileData> readProject(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    tbProjectFileData data;
    std::string error;
    if (!readProjectFile(bytes.data(), bytes.size(), 2, data, error)) return std::nullopt;
    return data;
}

// Gives a saved project the face selection mode.
bool selectFacesInFile(const std::string& path) {
    std::optional<tbProjectFileData> data = readProject(path);
    if (!data) return false;
    data->geometry.settings.uvMode = 2;
    const std::vector<uint8_t> bytes = writeProjectFile(*data);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file.flush());
}

// Marks the triangles of an object's parts (and its children's) whose
// material takes paint: only they lie on the paint texture, the others'
// texture coordinates may cover it anywhere.
void markPaintTriangles(const tbFileGeometry& g, const tbFileObject& object, std::vector<bool>& paint) {
    for (const tbFileMeshPart& part : object.meshParts)
        if (part.material < g.materials.size() && g.materials[part.material].paintFlag)
            for (uint32_t v = part.firstVertex; v + 2 < part.endVertex && v / 3 < paint.size(); v += 3)
                paint[v / 3] = true;
    for (const tbFileObject& child : object.children) markPaintTriangles(g, child, paint);
}

// The faces under each texel of a saved project's paint texture, against
// `towards` (a unit axis): bit 1 for a face turned towards it, 2 away, 4
// edge-on (the normal within a tenth of a right angle's cosine of square
// to it), every texel a face touches at all, not only those whose centre
// it covers: a sliver of a face takes the paint of the faces beside it at
// texels whose centres it holds (the nose's fan of faces). With each texel,
// the model-space x of its centre on the last face turned towards the axis.
struct TexelFaces {
    int width = 0, height = 0;
    d3dx::Bitmap bitmap;
    std::vector<uint8_t> kinds;
    std::vector<float> x;
};
std::optional<TexelFaces> texelFaces(const tbProjectFileData& project, const d3dx::Vector3& towards) {
    const tbFileGeometry& g = project.geometry;
    TexelFaces out;
    d3dx::ImageInfo info;
    if (!d3dx::readPicture(g.texture.bmp.data(), g.texture.bmp.size(), &out.bitmap, &info).ok()) return std::nullopt;
    const int w = out.width = int(out.bitmap.width), h = out.height = int(out.bitmap.height);
    out.kinds.assign(size_t(w) * size_t(h), 0);
    out.x.assign(size_t(w) * size_t(h), 0.0f);
    std::vector<bool> painted(g.triangles.size(), false);
    for (const tbFileObject& object : g.objects) markPaintTriangles(g, object, painted);
    for (size_t i = 0; i < g.triangles.size(); ++i) {
        if (!painted[i]) continue;
        const tbFileTriangle& t = g.triangles[i];
        const float along = d3dx::Vec3Dot(&t.faceNormal, &towards);
        const uint8_t kind = along > 0.1f ? 1 : along < -0.1f ? 2 : 4;
        d3dx::Vector2 p[3];
        for (int k = 0; k < 3; ++k) p[k] = {t.uvs[k].x * float(w), t.uvs[k].y * float(h)};
        const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
        if (area == 0.0f) continue;
        const int x0 = std::max(0, int(std::floor(std::min({p[0].x, p[1].x, p[2].x})))),
                  x1 = std::min(w - 1, int(std::ceil(std::max({p[0].x, p[1].x, p[2].x})))),
                  y0 = std::max(0, int(std::floor(std::min({p[0].y, p[1].y, p[2].y})))),
                  y1 = std::min(h - 1, int(std::ceil(std::max({p[0].y, p[1].y, p[2].y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                bool touches = true;
                for (int k = 0; k < 3 && touches; ++k) {
                    const d3dx::Vector2 &a = p[k], &b = p[(k + 1) % 3];
                    bool outside = true;
                    for (const auto& [cx, cy] : {std::pair{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}}) {
                        const float side = (b.x - a.x) * (float(cy) - a.y) - (float(cx) - a.x) * (b.y - a.y);
                        outside = outside && side * area < 0.0f;
                    }
                    touches = !outside;
                }
                if (!touches) continue;
                const size_t at = size_t(y) * size_t(w) + size_t(x);
                out.kinds[at] |= kind;
                if (kind != 1) continue;
                // The centre's barycentric weights, a little outside the
                // face for a texel it only touches.
                const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
                const float w1 = ((cx - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (cy - p[0].y)) / area;
                const float w2 = ((p[1].x - p[0].x) * (cy - p[0].y) - (cx - p[0].x) * (p[1].y - p[0].y)) / area;
                out.x[at] = t.positions[0].x * (1 - w1 - w2) + t.positions[1].x * w1 + t.positions[2].x * w2;
            }
    }
    return out;
}

// Whether texel (x, y) lies under faces of one kind only, with every texel
// two steps along either axis under that kind alone: where faces of two
// kinds meet in the texture, the drawing of one may spill a texel or two
// onto the other (the brush's and the fill's seam strips reach two texels
// past a layout border; a sliver of a face beside its neighbours takes
// their paint at its edges).
constexpr int kSeamReach = 2;
bool amongItsKind(const TexelFaces& t, int x, int y) {
    if (x < kSeamReach || y < kSeamReach || x + kSeamReach >= t.width || y + kSeamReach >= t.height) return false;
    const size_t i = size_t(y) * size_t(t.width) + size_t(x);
    const uint8_t kind = t.kinds[i];
    if (kind != 1 && kind != 2 && kind != 4) return false;
    for (int step = -kSeamReach; step <= kSeamReach; ++step)
        if (t.kinds[i + size_t(step)] != kind || t.kinds[i + size_t(step * t.width)] != kind) return false;
    return true;
}

// Which way the faces under a painted texel of a saved project turn
// against `towards`: the texels in each paint, among their own kind of
// face only, on faces turned towards it, turned away and edge-on.
struct PaintBySide {
    int towards = 0, away = 0, edgeOn = 0;
};
PaintBySide paintBySide(const tbProjectFileData& project, Paint paint, const d3dx::Vector3& towards) {
    const std::optional<TexelFaces> faces = texelFaces(project, towards);
    if (!faces) return {-1, -1, -1};
    PaintBySide out;
    for (int y = 0; y < faces->height; ++y)
        for (int x = 0; x < faces->width; ++x) {
            if (!amongItsKind(*faces, x, y)) continue;
            const size_t i = size_t(y) * size_t(faces->width) + size_t(x);
            const uint32_t argb = faces->bitmap.pixels[i];
            if (!isPaint(paint, uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb))) continue;
            const uint8_t kind = faces->kinds[i];
            (kind == 1 ? out.towards : kind == 2 ? out.away : out.edgeOn) += 1;
        }
    return out;
}

// The ends of the gradients that tell which way round a text or an image
// was painted: its start (its left as it reads) and its end.
constexpr Rgb kGradientStart{220, 220, 20}, kGradientEnd{20, 210, 210};

// How the yellow-to-cyan gradient lies across the model's x on the faces
// turned towards `towards` in a saved project: the correlation of the
// place along the gradient (cyan less yellow) with x over the texels in
// its colours (near 1: it runs towards +x; near -1: towards -x), and how
// many there were. Its blends with other paint and the model's grey are
// left out: each has another sum of red and blue.
struct GradientAcross {
    double correlation = 0;
    int texels = 0;
};
GradientAcross gradientAcross(const tbProjectFileData& project, const d3dx::Vector3& towards) {
    const std::optional<TexelFaces> faces = texelFaces(project, towards);
    if (!faces) return {};
    double n = 0, st = 0, sx = 0, stt = 0, sxx = 0, stx = 0;
    for (int y = 0; y < faces->height; ++y)
        for (int x = 0; x < faces->width; ++x) {
            if (!amongItsKind(*faces, x, y)) continue;
            const size_t i = size_t(y) * size_t(faces->width) + size_t(x);
            if (faces->kinds[i] != 1) continue;
            const uint32_t argb = faces->bitmap.pixels[i];
            const int r = int(argb >> 16 & 0xFF), g = int(argb >> 8 & 0xFF), b = int(argb & 0xFF);
            if (g < 180 || std::abs(r + b - 235) > 30) continue;
            const double t = b - r, along = faces->x[i];
            n += 1, st += t, sx += along, stt += t * t, sxx += along * along, stx += t * along;
        }
    GradientAcross out;
    out.texels = int(n);
    const double vt = stt - st * st / n, vx = sxx - sx * sx / n;
    if (n > 1 && vt > 0 && vx > 0) out.correlation = (stx - st * sx / n) / std::sqrt(vt * vx);
    return out;
}


// The top and bottom row of the model in column x of a picture of the
// view, going up from row `below`: the first run of ten pixels or more off
// the backdrop.
std::optional<std::pair<int, int>> modelAbove(const Picture& shot, int x, int below) {
    int run = 0;
    for (int y = below; y >= 0; --y) {
        if (!near(rgbAt(shot, uint32_t(x), uint32_t(y)), kSessionBackdrop)) {
            ++run;
        } else {
            if (run >= 10) return std::pair{y + 1, y + run};
            run = 0;
        }
    }
    return std::nullopt;
}



TEST(Program, PaintsASchemeSavesItAndExportsTheSchemeBitmap) {
    ProgramHarness program("schemePainting");
    SchemeSession run(program);
    run.writeSettings();
    const std::string saved = program.documents() + "/painted.tvp";
    Painter painter(program, run);
    const Rgb red = kPaints[size_t(Paint::red)], green = kPaints[size_t(Paint::green)];

    ASSERT_TRUE(run.start("01-started")) << program.log();
    ASSERT_TRUE(run.newKestrelScheme("02")) << "title: " << run.title() << "\n" << program.log();
    Picture scheme;
    ASSERT_TRUE(ProgramHarness::waitUntil([&] { return run.showsModel(0, scheme); })) << program.log();
    program.screenshot(run.window(), "03-newScheme");
    const auto [fromX, toX] = modelSpanAcrossTheMiddle(scheme);
    ASSERT_GT(toX - fromX, 20) << "no model across the view's middle";
    const int middleY = int(scheme.height / 2);

    // Two notches of Shift+wheel over the model grow the brush by one each
    // (the settings written at the first quit hold the size).
    // Each notch shows in the brush's outline before the next.
    ASSERT_TRUE(program.moveTo(run.window(), (fromX + toX) / 2, middleY) && program.keyDown("shift"));
    for (int notch = 0; notch < 2; ++notch)
        ASSERT_TRUE(run.viewChanges([&] { return program.xdotool({"click", "4"}).has_value(); }));
    ASSERT_TRUE(program.keyUp("shift"));

    // Green chosen in the colour picker, then a flood fill of the part under the view's middle.
    ASSERT_TRUE(painter.chooseMainColour(green, "04-green")) << program.log();
    ASSERT_TRUE(painter.chooseTool(Painter::flood));
    const int beforeFlood = painter.count(Paint::green);
    ASSERT_TRUE(painter.click((fromX + toX) / 2, middleY));
    EXPECT_TRUE(painter.grows(Paint::green, beforeFlood, 3000, "05-flood")) << "no green fill on the model";

    // Red, and a brush stroke over the model in the 3-D view.
    ASSERT_TRUE(painter.chooseMainColour(red, "06-red")) << program.log();
    ASSERT_TRUE(painter.chooseTool(Painter::brush));
    const int beforeStroke = painter.count(Paint::red);
    ASSERT_TRUE(painter.stroke(fromX, toX, middleY));
    EXPECT_TRUE(painter.grows(Paint::red, beforeStroke, 300, "07-strokeIn3D")) << "no red paint on the model";

    // The texture view (Space), a stroke on the flat texture, then Ctrl+Z takes it back.
    ASSERT_TRUE(run.viewChanges([&] { return program.focus(run.window()) && program.key("space"); }));
    ASSERT_TRUE(program.waitForStill(run.window()));
    program.screenshot(run.window(), "08-textureView");
    // Counted with the pointer off the view, where no brush disc shows.
    ASSERT_TRUE(painter.pointerAway());
    const int beforeFlat = painter.count(Paint::red);
    const int w = int(scheme.width), h = int(scheme.height);
    ASSERT_TRUE(painter.stroke(w / 2 - 60, w / 2 + 60, h / 2 + 40));
    EXPECT_TRUE(painter.grows(Paint::red, beforeFlat, 300, "09-strokeOnTexture")) << "no red paint on the texture";
    // Ctrl+Shift+Z is no undo (elsewhere it redoes; here there is no redo).
    // Each count with the pointer off the view, once the brush disc has gone:
    // the view has taken the key by then. Keys go to the view while the
    // pointer is over it.
    const auto onAndOff = [&](const std::function<bool()>& keys) {
        return run.viewChanges([&] { return program.moveTo(run.window(), w / 2, h / 2 + 40); }) && keys() &&
               run.viewChanges([&] { return painter.pointerAway(); });
    };
    ASSERT_TRUE(run.viewChanges([&] { return painter.pointerAway(); }));
    const int stroked = painter.count(Paint::red);
    ASSERT_TRUE(onAndOff([&] { return painter.ctrlKey("z", true); }));
    EXPECT_GE(painter.count(Paint::red), stroked - 20) << "Ctrl+Shift+Z took the stroke back";
    ASSERT_TRUE(onAndOff([&] { return painter.ctrlKey("z"); }));
    EXPECT_TRUE(ProgramHarness::waitUntil([&] { return painter.count(Paint::red) <= beforeFlat + 50; }))
        << "Ctrl+Z left the texture stroke";
    program.screenshot(run.window(), "10-undone");

    // Blue: a shape of four points on the flat texture filled from the shape
    // bar, then the text tool's line placed on the texture from the text bar.
    ASSERT_TRUE(painter.chooseMainColour(kPaints[size_t(Paint::blue)], "11-blue")) << program.log();
    ASSERT_TRUE(painter.chooseTool(Painter::shape));
    EXPECT_TRUE(painter.projectShape({{w / 2 + 20, h / 2 - 120}, {w / 2 + 120, h / 2 - 120}, {w / 2 + 120, h / 2 - 20},
                                      {w / 2 + 20, h / 2 - 20}},
                                     Paint::blue, 3000, "12-shapeOutline", "13-shapeFilled"))
        << "no blue shape on the texture";

    // The text's preview is blue too: its paint is counted once the brush is back.
    const int beforeText = painter.count(Paint::blue);
    ASSERT_TRUE(painter.chooseTool(Painter::text));
    EXPECT_TRUE(ProgramHarness::waitUntil([&] { return painter.count(Paint::blue) > beforeText; }))
        << "no text preview";
    program.screenshot(run.window(), "14-textPreview");
    ASSERT_TRUE(painter.projectText()) << "no text bar";
    ASSERT_TRUE(program.waitForStill(run.window()));
    ASSERT_TRUE(painter.chooseTool(Painter::brush));
    EXPECT_TRUE(painter.grows(Paint::blue, beforeText, 200, "15-text")) << "no blue text on the texture";
    // The painted scheme on the model in the 3-D view (the picture the
    // README shows), then back to the texture view it is saved in. The view
    // takes keys while the mouse is over it.
    const auto viewKey = [&](const std::string& key) {
        return program.focus(run.window()) && program.moveTo(run.window(), w / 2, h * 4 / 5) && program.key(key);
    };
    ASSERT_TRUE(run.viewChanges([&] { return viewKey("space"); }) && program.waitForStill(run.window()));
    program.screenshot(run.window(), "15b-painted3D");
    // View > Camera > a camera: the view turns to it and is drawn so.
    const auto cameraMenu = [&](const std::vector<std::string>& keys, const std::string& shotName) {
        return run.viewChanges([&] { return run.fileMenu(keys, shotName); }) && program.waitForStill(run.window());
    };

    // View > Camera > Top, magenta, and a shape over the middle of the model
    // seen from above: it paints the faces on top, none underneath and none
    // edge-on to the view (the fin's sides). The outline of the texture view
    // goes first, point by point with Delete.
    // The View menu opens with nothing chosen; Camera is its third entry, and
    // Top the fifth from the end of the Camera menu.
    ASSERT_TRUE(cameraMenu({"Right", "Right", "Down", "Down", "Down", "Right", "End", "Up", "Up", "Up", "Up", "Up",
                            "Return"},
                           "15c-viewCameraTopMenu"))
        << program.log();
    program.screenshot(run.window(), "15d-topCamera");
    ASSERT_TRUE(painter.chooseMainColour(kPaints[size_t(Paint::magenta)], "15e-magenta")) << program.log();
    ASSERT_TRUE(painter.chooseTool(Painter::shape));
    ASSERT_TRUE(program.focus(run.window()) && program.moveTo(run.window(), w / 2, h / 2));
    // The view takes keys and clicks in turn: the clicks below come after these.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(program.key("Delete"));
    EXPECT_TRUE(painter.projectShape({{w / 2, h / 5}, {w * 3 / 10, h * 17 / 20}, {w * 2 / 3, h * 17 / 20}},
                                     Paint::magenta, 300, "15f-shapeOverTheTop", "15g-shapeFromTop"))
        << "no magenta on the model";

    // View > Camera > Left (fourth from the end of the Camera menu), orange,
    // and the text tool on its first axis, +X, one-sided. Its plane starts
    // on the model, where the axis through the middle of the model's box
    // meets the side turned towards +X, and is projected where it starts:
    // the text crosses that side, the top and the wing's root, both edge-on
    // to +X, and has the other side behind it.
    ASSERT_TRUE(cameraMenu({"Right", "Right", "Down", "Down", "Down", "Right", "End", "Up", "Up", "Up", "Return"},
                           "15h-viewCameraLeftMenu"))
        << program.log();
    ASSERT_TRUE(painter.chooseMainColour(kPaints[size_t(Paint::orange)], "15i-orange")) << program.log();
    // The brush draws nothing over the view while the pointer is off it.
    ASSERT_TRUE(painter.chooseTool(Painter::brush) && program.waitForStill(run.window()));
    program.screenshot(run.window(), "15j-leftCamera");
    const int beforeAxisText = painter.count(Paint::orange);
    ASSERT_TRUE(painter.chooseTool(Painter::text));
    ASSERT_TRUE(painter.manipulator().has_value()) << "no text plane manipulator in the view";
    program.screenshot(run.window(), "15k-textPlaneWhereItStarts");
    ASSERT_TRUE(painter.projectText()) << "no text bar";
    ASSERT_TRUE(program.waitForStill(run.window()));
    ASSERT_TRUE(painter.chooseTool(Painter::brush));
    // The whole model fills a third of the view, so the letters are small
    // on the screen; the saved texels below tell where they landed.
    EXPECT_TRUE(painter.grows(Paint::orange, beforeAxisText, 30, "15m-textAlongX")) << "no orange text on the model";

    ASSERT_TRUE(run.viewChanges([&] { return viewKey("space"); }) && program.waitForStill(run.window()));

    // Shift+Esc with the work unsaved asks first, and Cancel keeps it.
    const int beforeQuestion = painter.count(Paint::blue);
    ASSERT_TRUE(program.focus(run.window()) && program.keyDown("shift") && program.key("Escape") &&
                program.keyUp("shift"));
    unsigned long question = 0;
    ASSERT_TRUE(ProgramHarness::waitUntil(
        [&] {
            const auto found = program.xdotool({"search", "--onlyvisible", "--name", "^Save current project$"});
            if (found && !found->empty()) question = std::stoul(*found);
            return question != 0;
        }))
        << "Shift+Esc asked nothing\n" << program.log();
    program.screenshot(question, "15b-exitQuestion");
    ASSERT_TRUE(program.focus(question) && program.key("Escape"));
    EXPECT_FALSE(program.waitForExit(3000).has_value()) << "Cancel let the program end";
    EXPECT_GE(painter.count(Paint::blue), beforeQuestion) << "the work is still there";

    ASSERT_TRUE(run.saveAs(saved, "16")) << program.log();
    // The shape from the Top camera and the text along +X, in the saved
    // paint texture: on the faces turned towards them only.
    {
        const std::optional<tbProjectFileData> painted = readProject(saved);
        ASSERT_TRUE(painted.has_value());
        const PaintBySide shape = paintBySide(*painted, Paint::magenta, {0, 1, 0});
        EXPECT_GT(shape.towards, 100) << "the shape from Top painted little on top";
        EXPECT_EQ(shape.away, 0) << "the shape from Top painted faces underneath";
        EXPECT_EQ(shape.edgeOn, 0) << "the shape from Top painted faces edge-on to it";
        // The text along +X, one-sided as the text bar starts.
        EXPECT_EQ(painted->geometry.settings.textListSelection, 0u) << "the text was not along +X";
        EXPECT_EQ(painted->geometry.settings.textSided, 0u) << "the text was not one-sided";
        const PaintBySide text = paintBySide(*painted, Paint::orange, {1, 0, 0});
        EXPECT_GT(text.towards, 1000) << "the text along +X painted little on the side turned to +X";
        EXPECT_EQ(text.away, 0) << "the text along +X painted faces turned away from it";
        EXPECT_EQ(text.edgeOn, 0) << "the text along +X painted faces edge-on to it";
    }

    // The Z slots, each read from its own camera: the text on +Z from the
    // Front camera, the image on -Z from the Back camera, each a gradient
    // from yellow at its start (its left as it reads) to cyan at its end.
    // The Front camera has +x on its right, the Back camera -x: the text's
    // gradient must run towards +x on the faces turned to +Z, the image's
    // towards -x on those turned to -Z, or they read mirrored. The text's
    // plane starts on the model and stays there; the image's starts at the
    // origin, below the fuselage, and is dragged up onto it.
    const std::string acrossZ = program.documents() + "/acrossZ.tvp";
    const std::string picture = program.documents() + "/pictures/gradient.bmp";
    {
        d3dx::Bitmap gradient(32, 8);
        for (uint32_t y = 0; y < gradient.height; ++y)
            for (uint32_t x = 0; x < gradient.width; ++x) {
                const float t = float(x) / float(gradient.width - 1);
                const auto mix = [t](int a, int b) { return uint32_t(float(a) + float(b - a) * t); };
                gradient.pixels[y * gradient.width + x] = 0xFF000000u | mix(kGradientStart.r, kGradientEnd.r) << 16 |
                                                           mix(kGradientStart.g, kGradientEnd.g) << 8 |
                                                           mix(kGradientStart.b, kGradientEnd.b);
            }
        std::filesystem::create_directories(std::filesystem::path(picture).parent_path());
        const std::vector<uint8_t> bytes = imagesamples::bmp24(gradient);
        std::ofstream(picture, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // A plane's manipulator dragged from where it stands to a quarter of the
    // fuselage's height below its top line, the fuselage found in `bare`,
    // the view before the plane showed; a plane that starts on the model
    // stays where it is.
    const auto planeOntoTheFuselage = [&](const Picture& bare, const std::string& shotName) {
        const auto centre = painter.manipulator();
        program.screenshot(run.window(), shotName + "WhereItStarts");
        if (!centre) return false;
        if (!near(rgbAt(bare, uint32_t(centre->first), uint32_t(centre->second)), kSessionBackdrop)) return true;
        const auto body = modelAbove(bare, centre->first + 5, centre->second);
        if (!body) return false;
        const bool dragged = run.viewChanges([&] {
            return run.dragView(centre->first, centre->second, centre->first,
                                body->first + (body->second - body->first) / 4, 20);
        }) && program.waitForStill(run.window());
        program.screenshot(run.window(), shotName + "OnTheFuselage");
        return dragged;
    };
    ASSERT_TRUE(viewKey("space"));
    // View > Camera > Front, the second from the end of the Camera menu.
    ASSERT_TRUE(cameraMenu({"Right", "Right", "Down", "Down", "Down", "Right", "End", "Up", "Return"},
                           "17a-viewCameraFrontMenu"))
        << program.log();
    ASSERT_TRUE(painter.chooseMainColour(kGradientStart, "17b-yellow")) << program.log();
    ASSERT_TRUE(painter.chooseTool(Painter::brush) && program.waitForStill(run.window()));
    const Picture front = program.screenshot(run.window(), "17c-frontCamera");
    // The brush's bar may still show as the text tool is chosen: the text bar
    // is the one shown beside it or after it.
    const unsigned long brushBar = run.stripBar();
    ASSERT_TRUE(painter.chooseTool(Painter::text));
    const unsigned long textBar = run.stripBar(brushBar);
    ASSERT_NE(textBar, 0u) << "no text bar";
    // The axis from +X, four down to +Z; the gradient, its end cyan, along
    // the text (Horizontal, the first of the list).
    ASSERT_TRUE(run.stepThroughList(textBar, {36, 7, 70, 14}, {"Down", "Down", "Down", "Down"}));
    ASSERT_TRUE(program.focus(textBar) && run.clickStripControl(textBar, {132, 5, 20, 17}));
    ASSERT_TRUE(run.clickStripControl(textBar, {206, 5, 16, 17}) && run.pickColour(kGradientEnd, "17d-cyan"))
        << program.log();
    ASSERT_TRUE(run.stepThroughList(textBar, {226, 7, 78, 14}, {"Up"}));
    ASSERT_TRUE(planeOntoTheFuselage(front, "17e-textPlane")) << "no text plane manipulator with the fuselage above it";
    ASSERT_TRUE(painter.projectText()) << "no text bar";
    ASSERT_TRUE(program.waitForStill(run.window()));
    ASSERT_TRUE(painter.chooseTool(Painter::brush));
    ASSERT_TRUE(painter.pointerAway() && program.waitForStill(run.window()));
    program.screenshot(run.window(), "17f-textAlongZFromTheFront");

    // View > Camera > Back, the last of the Camera menu; the image bar's
    // slot from +X five down to -Z, Clamp (the picture's ends run on past
    // its plane rather than the picture repeating along the wings), a
    // threshold that reaches the faces turned most of the way from the
    // axis, and the picture.
    ASSERT_TRUE(cameraMenu({"Right", "Right", "Down", "Down", "Down", "Right", "End", "Return"},
                           "18a-viewCameraBackMenu"))
        << program.log();
    const Picture back = program.screenshot(run.window(), "18b-backCamera");
    ASSERT_TRUE(painter.chooseTool(Painter::projectImage));
    const unsigned long imageBar = run.stripBar(textBar);
    ASSERT_NE(imageBar, 0u) << "no image projection bar";
    ASSERT_TRUE(run.stepThroughList(imageBar, {51, 7, 70, 14}, {"Down", "Down", "Down", "Down", "Down"}));
    ASSERT_TRUE(run.stepThroughList(imageBar, {228, 7, 66, 14}, {"Down"}));
    ASSERT_TRUE(program.focus(imageBar) && run.clickStripControl(imageBar, {336, 7, 24, 13}) &&
                program.key("ctrl+a") && program.type("85") && program.key("Tab"));
    ASSERT_TRUE(program.focus(imageBar) && run.clickStripControl(imageBar, {186, 5, 39, 17}) &&
                run.typeFileName("Select Image", picture, "18c-selectImage"))
        << program.log();
    ASSERT_TRUE(planeOntoTheFuselage(back, "18d-imagePlane")) << "no image plane manipulator below the fuselage";
    // "Perform Projection".
    ASSERT_TRUE(program.focus(imageBar) && run.clickStripControl(imageBar, {430, 5, 78, 17}));
    ASSERT_TRUE(program.waitForStill(run.window()));
    ASSERT_TRUE(painter.chooseTool(Painter::brush));
    ASSERT_TRUE(painter.pointerAway() && program.waitForStill(run.window()));
    program.screenshot(run.window(), "18e-imageAlongMinusZFromTheBack");
    ASSERT_TRUE(run.saveAs(acrossZ, "19")) << program.log();
    std::filesystem::copy_file(acrossZ, program.artefacts() + "/acrossZ.tvp",
                               std::filesystem::copy_options::overwrite_existing);
    {
        const std::optional<tbProjectFileData> painted = readProject(acrossZ);
        ASSERT_TRUE(painted.has_value());
        const tbToolSettings& settings = painted->geometry.settings;
        EXPECT_EQ(settings.textListSelection, 4u) << "the text was not along +Z";
        EXPECT_EQ(settings.textColourMode, 1u) << "the text was not in a gradient";
        EXPECT_EQ(settings.textGradientDirection, 0u) << "the text's gradient did not run along it";
        EXPECT_EQ(settings.projectionSlot, 5u) << "the image was not along -Z";
        EXPECT_EQ(settings.projectionSlots[5].wrapMode, 1u) << "the image was not clamped";
        const GradientAcross text = gradientAcross(*painted, {0, 0, 1});
        EXPECT_GT(text.texels, 100) << "little of the text on the faces turned to +Z";
        EXPECT_GT(text.correlation, 0.5) << "the text on +Z reads mirrored from the Front camera";
        const GradientAcross image = gradientAcross(*painted, {0, 0, -1});
        EXPECT_GT(image.texels, 100) << "little of the image on the faces turned to -Z";
        EXPECT_LT(image.correlation, -0.5) << "the image on -Z reads mirrored from the Back camera";
    }
    const std::optional<int> first = run.quit();
    ASSERT_TRUE(first.has_value()) << program.log();
    EXPECT_EQ(*first, 0) << program.log();
    std::ifstream settingsFile(program.settingsFile());
    const std::string settings{std::istreambuf_iterator<char>(settingsFile), std::istreambuf_iterator<char>()};
    EXPECT_NE(settings.find("brushSize = 27"), std::string::npos) << "two notches of Shift+wheel: " << settings;

    // Open again, in the texture view it was saved in, with faces to select:
    // a drag over the texture selects the faces inside it, a Ctrl drag over
    // the same place takes them out again and Ctrl+Z puts them back; each
    // state saved and read back.
    ASSERT_TRUE(selectFacesInFile(saved));
    std::filesystem::copy_file(program.artefacts() + "/program.log", program.artefacts() + "/program-first.log");
    ASSERT_TRUE(run.start("20-startedAgain")) << program.log();
    ASSERT_TRUE(run.open(saved, "painted", "21")) << "title: " << run.title() << "\n" << program.log();
    program.screenshot(run.window(), "22-opened");
    ASSERT_TRUE(painter.chooseTool(Painter::colourPicker));  // a tool that paints nothing
    const int midX = (fromX + toX) / 2;
    const std::string selected = program.documents() + "/selected.tvp", cleared = program.documents() + "/cleared.tvp",
                      restored = program.documents() + "/restored.tvp";
    ASSERT_TRUE(painter.dragWith("", midX - 50, middleY - 30, midX + 50, middleY + 30));
    ASSERT_TRUE(run.saveAs(selected, "22a")) << program.log();
    ASSERT_TRUE(painter.dragWith("ctrl", midX - 50, middleY - 30, midX + 50, middleY + 30));
    ASSERT_TRUE(run.saveAs(cleared, "22b")) << program.log();
    // The view takes keys while the mouse is over it, and the File menu's button is not.
    ASSERT_TRUE(program.moveTo(run.window(), midX, middleY) && painter.ctrlKey("z"));
    ASSERT_TRUE(run.saveAs(restored, "22c")) << program.log();
    const std::optional<tbProjectFileData> afterDrag = readProject(selected), afterCtrlDrag = readProject(cleared),
                                           afterUndo = readProject(restored);
    ASSERT_TRUE(afterDrag && afterCtrlDrag && afterUndo);
    EXPECT_EQ(afterDrag->geometry.settings.uvMode, 2);
    EXPECT_EQ(afterDrag->geometry.settings.viewMode, 1u) << "the texture view was not restored or not saved";
    EXPECT_GT(afterDrag->geometry.settings.selectedFaces.size(), 5u) << "the drag selected no faces";
    EXPECT_TRUE(afterCtrlDrag->geometry.settings.selectedFaces.empty()) << "the Ctrl drag left faces selected";
    EXPECT_EQ(afterUndo->geometry.settings.selectedFaces, afterDrag->geometry.settings.selectedFaces);
    ASSERT_TRUE(run.fileMenu({"Down", "Down", "Down", "Down", "Return"}, "23-fileExportMenu")) << program.log();
    const unsigned long names = run.dialog("Export paint scheme");
    ASSERT_NE(names, 0u) << program.log();
    // The name box, then the Export button.
    ASSERT_TRUE(run.clickControl(names, {0, 0, 184, 249}, {7, 195, 170, 12}) && program.key("ctrl+a") &&
                program.type("e2eScheme"));
    program.screenshot(names, "24-schemeName");
    ASSERT_TRUE(run.clickControl(names, {0, 0, 184, 249}, {7, 228, 52, 16}) && run.waitClosed(names))
        << program.log();
    const std::string bitmap = program.documents() + "/TolvaneSim/Schemes/kestrel#e2eScheme.bmp";
    ASSERT_TRUE(ProgramHarness::waitForFile(bitmap, ProgramHarness::wholeBitmap)) << program.log();
    run.waitGone("Exporting project");
    program.screenshot(run.window(), "25-exported");
    // What the program wrote stays with the run, for other tools to read.
    for (const std::string& written : {saved, bitmap})
        std::filesystem::copy_file(written, program.artefacts() + "/" + std::filesystem::path(written).filename().string(),
                                   std::filesystem::copy_options::overwrite_existing);
    const std::vector<int> texels = paintTexels(bitmap);
    ASSERT_EQ(texels.size(), 3u) << "the exported scheme cannot be read";
    EXPECT_GT(texels[size_t(Paint::green)], 20000) << "the exported scheme holds no flood fill";
    EXPECT_GT(texels[size_t(Paint::red)], 200) << "the exported scheme holds no paint of the stroke";
    EXPECT_GT(texels[size_t(Paint::blue)], 2000) << "the exported scheme holds no shape";

    const std::optional<int> second = run.quit();
    ASSERT_TRUE(second.has_value()) << program.log();
    EXPECT_EQ(*second, 0) << program.log();
}

// How many pixels of the view's middle (two fifths each way: the trainer's
// canopy, clear of the toolbox and the object bar, which may or may not be
// shown) differ between two pictures of the view by more than a little in
// any channel.
int changedInTheMiddle(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height) return int(a.width * a.height);
    int changed = 0;
    for (uint32_t y = a.height * 3 / 10; y < a.height * 7 / 10; ++y)
        for (uint32_t x = a.width * 3 / 10; x < a.width * 7 / 10; ++x) {
            const Rgb p = rgbAt(a, x, y), q = rgbAt(b, x, y);
            changed += std::abs(p.r - q.r) > 24 || std::abs(p.g - q.g) > 24 || std::abs(p.b - q.b) > 24;
        }
    return changed;
}

// New on the trainer, Save, New on the trainer again (the first scheme's
// textures go, the second's are the same files), Open the saved file: the
// opened scheme is drawn as the saved one was, frame after frame, with no
// error box, and its see-through canopy shows what lies behind it. Then the
// same file in a fresh run, where no model texture was loaded before.
TEST(Program, OpensASavedSchemeAfterANewOneOfTheSameModelAndInAFreshRun) {
    ProgramHarness program("schemeReopened");
    SchemeSession run(program);
    run.writeSettings(", showPaintableObjectsOnly = 0");  // the canopy is drawn too
    const std::string saved = program.documents() + "/reopened.tvp";
    auto errorBoxes = [&] {
        const auto shown = program.xdotool({"search", "--onlyvisible", "--name", "^Tolvane has encountered an error$"});
        return shown && !shown->empty();
    };
    // The view once it shows the model and the program holds still, having
    // drawn all it was asked to: a slow import or open is waited for, a
    // quick one not, however long a busy machine keeps a frame from coming.
    auto settled = [&](const std::string& shotName) {
        Picture shown;
        EXPECT_TRUE(ProgramHarness::waitUntil([&] { return run.showsModel(0, shown); }) &&
                    program.waitForStill(run.window()))
            << "the model did not show, or the view did not hold still";
        return program.screenshot(run.window(), shotName);
    };

    ASSERT_TRUE(run.start("01-started")) << program.log();
    ASSERT_TRUE(run.newKestrelScheme("02")) << program.log();
    const Picture asSaved = settled("03-newScheme");
    ASSERT_GT(testsupport::pixelsOffBackdrop(asSaved), 2000) << "no model in the view";
    ASSERT_TRUE(run.saveAs(saved, "04")) << program.log();
    ASSERT_TRUE(run.newKestrelScheme("05")) << program.log();
    ASSERT_TRUE(run.open(saved, "reopened", "06")) << program.log();
    const Picture reopened = settled("07-opened");
    EXPECT_FALSE(errorBoxes()) << "an error box after Open";
    EXPECT_EQ(program.log().find("SERIOUS ERROR"), std::string::npos) << program.log();
    EXPECT_LT(changedInTheMiddle(asSaved, reopened), 40) << "the opened scheme is drawn unlike the saved one";
    const std::optional<int> first = run.quit();
    ASSERT_TRUE(first.has_value()) << program.log();
    EXPECT_EQ(*first, 0) << program.log();

    std::filesystem::copy_file(program.artefacts() + "/program.log", program.artefacts() + "/program-first.log");
    ASSERT_TRUE(run.start("10-startedAgain")) << program.log();
    ASSERT_TRUE(run.open(saved, "reopened", "11")) << program.log();
    const Picture fresh = settled("12-openedInAFreshRun");
    EXPECT_FALSE(errorBoxes()) << "an error box after Open in a fresh run";
    EXPECT_EQ(program.log().find("SERIOUS ERROR"), std::string::npos) << program.log();
    EXPECT_LT(changedInTheMiddle(asSaved, fresh), 40) << "the scheme opened in a fresh run is drawn unlike the saved one";
    const std::optional<int> second = run.quit();
    ASSERT_TRUE(second.has_value()) << program.log();
    EXPECT_EQ(*second, 0) << program.log();
}

}  // namespace
