// The flying site's whole frame through the editor's own frame, side by
// side: a new, empty site (argument 0), and a busy one (31: the sample
// panorama, a 256 x 256 height map, 49 more objects of every kind, a
// position, water showing its painted mask, the second view on), with each
// part alone between them. Goal: a site with the height map, the objects and
// the painted mask (22) within 2x of the empty one's frame. A new height map
// is flat, and flat ground costs a view little; 48 and 63 shape the map with
// hills all over, the dearest map there is, alone and in the busy site.
// OpenGL through headless EGL (llvmpipe); every frame ends with glFinish, so
// the rasteriser's work is counted.
//
// A frame of the empty site while a 1000-point area is edited (its points
// shown, the edit toggle on), beside the same site with the area not edited.
// Goal: under 5 ms; the outline is cut once, not every frame. The area is a
// wavy ring, as users draw round fields; a star of deep notches beside it
// shows what its walls cost to draw, a thousand tall walls seen through one
// another.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "app/shell/tbOptions.h"
#include "app/site/tbCollisionObject_area.h"
#include "app/site/tbCollisionObject_heightMap.h"
#include "app/site/tbCollisionObject_marker.h"
#include "app/site/tbCollisionObject_primitive.h"
#include "app/site/tbFlyingSitePosition.h"
#include "app/site/tbProject_flyingsite.h"
#include "app/site/tbSiteBars.h"
#include "app/site/tbSiteEditorSettings.h"
#include "engine/core/simGlobals.h"
#include "engine/graphics/simGraphics.h"
#include "engine/graphics/simWindow.h"
#include "tests/app/site/recordingSiteBars.h"
#include "tests/support/editor/editorOnEgl.h"

namespace {

constexpr int32_t kCollisionTool = 10;
const std::string kSample = std::string(TOLVANE_SOURCE_DIR) + "/resources/environments/flyingField/flyingField";
constexpr int kSampleDigit[6] = {3, 1, 6, 5, 4, 2};

// The editor with a new site, every bar shown and nothing checked, the
// water editor editing.
struct Editor : testsupport::EditorOnEgl {
    sitetest::RecordingSiteBars bars;
    std::unique_ptr<tbProject_flyingsite> site;

    bool init(benchmark::State& state) {
        if (!context.valid()) {
            state.SkipWithError("no OpenGL context");
            return false;
        }
        if (!startApplication("/tmp/tolvane_site_scene_bench", 800, 600)) {
            state.SkipWithError("the editor did not start");
            return false;
        }
        // The frames are timed by their work, not paced by a display's refresh.
        g_graphics->getWindow()->setVsync(false);
        g_graphics->getWindow()->applyChanges();
        app->tools().setMode(tbToolState::kModeFlyingSite);
        app->tools().setTool(kCollisionTool);
        app->options()->showSecondView = false;
        bars.waterEditing = true;
        bars.brushRadius = 20;
        bars.brushStrength = 200;
        tbBindSiteBars(&bars);
        site = std::make_unique<tbProject_flyingsite>();
        site->onNew("");
        return true;
    }
    // What a site holds, in parts, so each part's cost shows on its own.
    enum Part { panorama = 1, objects = 2, water = 4, inset = 8, heightMap = 16, hills = 32 };
    void furnish(int parts) {
        if (parts & panorama)
            for (int slot = 0; slot < 6; ++slot)
                site->setCubeImage(uint32_t(slot), kSample + std::to_string(kSampleDigit[slot]) + ".jpg");
        if (parts & heightMap) {
            auto map = std::make_unique<tbCollisionObject_heightMap>(
                "Ground", d3dx::Vector3(0, 0, 2000), d3dx::Vector3(), d3dx::Vector3(4000, 1, 4000), 256);
            if (parts & hills)
                for (uint32_t r = 0; r < 256; ++r)
                    for (uint32_t c = 0; c < 256; ++c)
                        map->setHeight(r, c, 60.0f * std::sin(float(r) * 0.07f) * std::cos(float(c) * 0.05f) +
                                                 float((r * 7 + c * 13) % 5));
            site->addCollisionObject(std::move(map));
        }
        if (parts & objects) addObjects();
        if (parts & water) {
            site->setWaterEnabled(true);
            for (int dab = 0; dab < 40; ++dab) {
                site->setBrushPoint({float(dab % 8) * 300 - 1200, 0, float(dab / 8) * 300 + 300});
                site->paintWaterMask();
            }
        }
        app->options()->showSecondView = (parts & inset) != 0;
    }
    void addObjects() {
        using P = tbCollisionObject_primitive;
        for (int i = 0; i < 49; ++i) {
            const d3dx::Vector3 at(float(i % 7) * 200 - 600, 0, 800 + float(i / 7) * 200);
            switch (i % 4) {
                case 0: site->addCollisionObject(std::make_unique<P>(P::shape_cube, "Box", at, d3dx::Vector3(), d3dx::Vector3(30, 30, 30))); break;
                case 1: site->addCollisionObject(std::make_unique<P>(P::shape_sphere, "Ball", at, d3dx::Vector3(), d3dx::Vector3(30, 30, 30))); break;
                case 2: site->addCollisionObject(std::make_unique<tbCollisionObject_marker>("Flag", at)); break;
                default: {
                    auto area = std::make_unique<tbCollisionObject_area>(tbCollisionObject_area::subKind_area, "Patch", at);
                    for (const d3dx::Vector3& p : {d3dx::Vector3(-60, 0, -60), {60, 0, -60}, {60, 0, 60}, {-60, 0, 60}})
                        area->addPoint(p);
                    site->addCollisionObject(std::move(area));
                }
            }
        }
        site->addPosition(std::make_unique<tbFlyingSitePosition>("default 1", d3dx::Vector3(0, 0, 500), 1));
    }
    void frame() {
        app->update();
        app->purgeSafeDeleteObjects(false);
        app->redraw();
        glFinish();
    }
    ~Editor() {
        site.reset();
        tbBindSiteBars(nullptr);
        stopApplication();
    }
};

// The area editor's "Edit/add points" checked, as while a user edits.
struct EditingPoints : tbSiteEditorSettings {
    bool areaEditPoints() const override { return true; }
    bool skylineEditPoints() const override { return false; }
    bool heightMapEditSurface() const override { return false; }
    int brushRadius() const override { return 10; }
    int brushStrength() const override { return 10; }
    bool depress() const override { return false; }
    std::optional<float> minimumHeight() const override { return std::nullopt; }
    std::optional<float> maximumHeight() const override { return std::nullopt; }
    bool viewHasKeyboard() const override { return true; }
};

void BM_SiteFrameWithALargeArea(benchmark::State& state) {
    Editor editor;
    if (!editor.init(state)) return;
    const bool edited = state.range(0) == 1, star = state.range(1) == 1;
    auto area = std::make_unique<tbCollisionObject_area>(tbCollisionObject_area::subKind_area, "Field",
                                                         d3dx::Vector3(0, 0, 3000));
    for (size_t i = 0; i < tbCollisionObject_area::kMaxPoints; ++i) {
        const double angle = 2.0 * M_PI * double(i) / double(tbCollisionObject_area::kMaxPoints);
        const double radius = star ? (i % 2 ? 150.0 : 1500.0)
                                   : 1500.0 + (i % 2 ? 40.0 : 0.0) + 150.0 * std::sin(5.0 * angle);
        area->addPoint({float(radius * std::cos(angle)), 0, float(radius * std::sin(angle))});
    }
    tbCollisionObject_area* field = area.get();
    editor.site->addCollisionObject(std::move(area));
    EditingPoints editing;
    if (edited) {
        tbSiteEditorSettings::install(&editing);
        field->activate();
        if (!field->isEditing()) state.SkipWithError("the area is not being edited");
    }
    for (auto _ : state) editor.frame();
    tbSiteEditorSettings::install(nullptr);
}
// First argument 1: the area edited, 0: shown only; second 0: a wavy ring,
// 1: a star.
BENCHMARK(BM_SiteFrameWithALargeArea)
    ->Args({1, 0})->Args({0, 0})->Args({1, 1})->Args({0, 1})
    ->Unit(benchmark::kMillisecond);

void BM_SiteFrame(benchmark::State& state) {
    Editor editor;
    if (!editor.init(state)) return;
    editor.furnish(int(state.range(0)));
    for (auto _ : state) editor.frame();
}
// 0 the empty site, 31 the busy one; between them each part alone: 1 the
// panorama, 2 the 49 objects and a position, 4 the water with its mask, 8
// the second view, 16 the height map; 20 the ground and the painted water
// the goal's site shows under its objects; 22 the site of the goal, the
// height map, the objects and the painted mask without panorama or second
// view; 48 the map shaped all over, 63 the busy site with it.
BENCHMARK(BM_SiteFrame)
    ->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Arg(20)->Arg(22)->Arg(31)->Arg(48)->Arg(63)
    ->Unit(benchmark::kMillisecond);

}  // namespace
