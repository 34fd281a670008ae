// Opening and saving a flying site whose panorama is six 2048 x 2048 cube
// faces (the sample flying field), on the OpenGL device through EGL:
//  - open: read and check the file, load the six faces (decode, compress to
//    DXT1 across the cores, upload), draw the reflection cube map, make the
//    water mask and load its 16 MiB picture (goal: under 2 s); beside the
//    six faces' decode and compression alone, the work no open can skip;
//  - save: read the mask back, encode the file, write it atomically; beside
//    writing the 16 MiB mask's bytes alone;
//  - open of a site without a panorama whose one area has the largest
//    outline a file may hold, drawn as the teeth of a comb (the hardest
//    outline we know for the triangulator), beside the same site with a
//    200-point area (goal: under 1 s);
//  - open of a site of 20 areas of the largest outline, each a star of deep
//    notches (the triangulator's hardest shape), beside the same site with
//    20 circles (goal: under 1 s).
// The area opens go on until the first frame could draw: an area cuts its
// outline when first drawn, not while the file is read.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/tbAtomicSave.h"
#include "app/site/tbCollisionObject_area.h"
#include "app/site/tbProject_flyingsite.h"
#include "app/site/tbWaterMask.h"
#include "bench/siteBenchGraphics.h"
#include "platform/d3dx/d3dxImage.h"

namespace {

std::string face(int slot) {
    return std::string(TOLVANE_SOURCE_DIR) + "/resources/environments/flyingField/flyingField" +
           std::to_string(slot + 1) + ".jpg";
}

struct Engine {
    Engine() {
        if (!ready()) return;
        tbProject_flyingsite site;
        site.onNew("");
        for (int slot = 0; slot < tbProject_flyingsite::kCubeSlots; ++slot) site.setCubeImage(slot, face(slot));
        site.save(path);
    }
    ~Engine() {
        std::filesystem::remove(path);
    }
    bool ready() const { return graphics.ready(); }
    sitebench::Graphics graphics;
    std::string path = (std::filesystem::temp_directory_path() / "tolvaneBenchSite.tvq").string();
};
Engine& engine() {
    static Engine e;
    return e;
}

// Opens the site as far as its first frame: an area cuts its outline when it
// is first drawn, not while the file is read. False when the site does not
// open with `objects` objects.
bool openUntilDrawn(const std::string& path, size_t objects) {
    tbProject_flyingsite site;
    if (!site.open(path) || site.getCollisionObjects().size() != objects) return false;
    for (const auto& object : site.getCollisionObjects())
        if (const auto* area = dynamic_cast<const tbCollisionObject_area*>(object.get()))
            benchmark::DoNotOptimize(area->getTriangles().data());
    return true;
}

void BM_OpenSite(benchmark::State& state) {
    Engine& e = engine();
    if (!e.ready()) return state.SkipWithError("no OpenGL 3.3 context");
    for (auto _ : state) {
        tbProject_flyingsite site;
        if (!site.open(e.path) || !site.getCubeTexture(5)) state.SkipWithError("the site did not open");
    }
}
BENCHMARK(BM_OpenSite)->Unit(benchmark::kMillisecond)->UseRealTime();

// A comb of `points` outline points: teeth 5 units apart and 5000 long,
// every other one shorter, on a back 100 deep.
std::string combSite(size_t points) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("tolvaneBenchComb" + std::to_string(points) + ".tvq")).string();
    tbProject_flyingsite site;
    site.onNew("");
    auto area = std::make_unique<tbCollisionObject_area>(tbCollisionObject_area::subKind_area, "Comb",
                                                         d3dx::Vector3(0, 0, 0));
    const size_t teeth = (points - 2) / 2;
    for (size_t i = 0; i < teeth; ++i) {
        area->addPoint({float(i) * 10.0f, 0, 0});
        area->addPoint({float(i) * 10.0f + 5.0f, 0, i % 2 ? 5000.0f : 4000.0f});
    }
    area->addPoint({float(teeth) * 10.0f, 0, -100.0f});
    area->addPoint({0, 0, -100.0f});
    site.addCollisionObject(std::move(area));
    site.save(path);
    return path;
}

void BM_OpenSiteWithAnArea(benchmark::State& state) {
    Engine& e = engine();
    if (!e.ready()) return state.SkipWithError("no OpenGL 3.3 context");
    const std::string path = combSite(size_t(state.range(0)));
    for (auto _ : state)
        if (!openUntilDrawn(path, 1)) state.SkipWithError("the site did not open");
    std::filesystem::remove(path);
}
BENCHMARK(BM_OpenSiteWithAnArea)
    ->Arg(200)
    ->Arg(tbCollisionObject_area::kMaxPoints)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A site of 20 areas of the most points an outline may have, side by side:
// stars whose points reach ten times as far out as their notches, or
// circles.
std::string twentyAreasSite(bool stars) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              (stars ? "tolvaneBenchStars.tvq" : "tolvaneBenchCircles.tvq"))
                                 .string();
    tbProject_flyingsite site;
    site.onNew("");
    const size_t points = tbCollisionObject_area::kMaxPoints;
    for (int a = 0; a < 20; ++a) {
        auto area = std::make_unique<tbCollisionObject_area>(tbCollisionObject_area::subKind_area,
                                                             "Area " + std::to_string(a),
                                                             d3dx::Vector3(float(a % 5) * 12000, 0, float(a / 5) * 12000));
        for (size_t i = 0; i < points; ++i) {
            const double angle = 2.0 * M_PI * double(i) / double(points);
            const double radius = stars && i % 2 ? 500.0 : 5000.0;
            area->addPoint({float(radius * std::cos(angle)), 0, float(radius * std::sin(angle))});
        }
        site.addCollisionObject(std::move(area));
    }
    site.save(path);
    return path;
}

void BM_OpenSiteWithTwentyAreas(benchmark::State& state) {
    Engine& e = engine();
    if (!e.ready()) return state.SkipWithError("no OpenGL 3.3 context");
    const std::string path = twentyAreasSite(state.range(0) == 1);
    for (auto _ : state)
        if (!openUntilDrawn(path, 20)) state.SkipWithError("the site did not open");
    std::filesystem::remove(path);
}
// 1: stars, 0: circles.
BENCHMARK(BM_OpenSiteWithTwentyAreas)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CompressSixFacesAlone(benchmark::State& state) {
    d3dx::ImageLoadDesc desc;
    desc.mipLevels = 1;
    desc.format = d3dx::Format::DXT1;
    for (auto _ : state) {
        for (int slot = 0; slot < tbProject_flyingsite::kCubeSlots; ++slot) {
            d3dx::Image image;
            d3dx::LoadImageFromFile(face(slot), desc, &image);
            benchmark::DoNotOptimize(image.surfaces.data());
        }
    }
}
BENCHMARK(BM_CompressSixFacesAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveSite(benchmark::State& state) {
    Engine& e = engine();
    if (!e.ready()) return state.SkipWithError("no OpenGL 3.3 context");
    tbProject_flyingsite site;
    site.open(e.path);
    const std::string target = e.path + ".saved";
    for (auto _ : state)
        if (!site.save(target)) state.SkipWithError("the site was not saved");
    std::filesystem::remove(target);
}
BENCHMARK(BM_SaveSite)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteMaskAlone(benchmark::State& state) {
    const std::vector<uint8_t> mask = tbWaterMask::whiteDds();
    const std::string target = (std::filesystem::temp_directory_path() / "tolvaneBenchMask.dds").string();
    for (auto _ : state)
        tbSaveFileAtomically(target, std::string_view(reinterpret_cast<const char*>(mask.data()), mask.size()));
    std::filesystem::remove(target);
}
BENCHMARK(BM_WriteMaskAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
