// Opening and exporting a flying site whose panorama is six 4096 x 4096 cube
// faces (JPEG files of the DXT benchmarks' picture), on the OpenGL device
// through EGL, the way the site editor does both:
//  - open until the view can draw the panorama (every face's small levels on
//    the device): what the user waits for;
//  - open until every face is whole on the device, its full-size level
//    compressed too: what an export or a frame that needs level 0 waits for;
//  - the export of the opened site (faces read back from the device, the
//    medium set compressed, the site folder written).
// The goal: the open the user waits for takes no longer than the export.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/site/tbProject_flyingsite.h"
#include "bench/dxtBenchPicture.h"
#include "engine/core/utilsErrors.h"
#include "engine/graphics/simGraphics.h"
#include "platform/gfx/direct3d.h"
#include "platform/gfx/eglContext.h"

namespace {

std::filesystem::path folder() { return dxtbench::workFolder() / "largeFaces"; }

struct Engine {
    Engine() {
        context.makeCurrent();
        utils::setSeriousErrorSink([](const std::string&, const std::string&) {});  // no window: expected
        gfx::setDirect3DFactory(nullptr);
        const int32_t resolution[3] = {800, 600, 60};
        graphics = std::make_unique<simGraphics>(40, d3dx::Vector2(0, 0), d3dx::Vector2(800, 600), resolution, false,
                                                 false, false, 1, false, 3, 1);
        if (!ready()) return;
        std::filesystem::create_directories(folder());
        tbProject_flyingsite site;
        site.onNew("");
        for (int slot = 0; slot < tbProject_flyingsite::kCubeSlots; ++slot) {
            const std::string face = (folder() / ("face" + std::to_string(slot + 1) + ".jpg")).string();
            d3dx::SaveImageToFile(face, d3dx::ImageFileFormat::Jpg, dxtbench::sourceImage());
            site.setCubeImage(slot, face);
        }
        site.finishImages();
        site.save(path);
    }
    ~Engine() {
        std::filesystem::remove_all(folder());
        context.makeCurrent();
        graphics.reset();
    }
    bool ready() const { return graphics && graphics->getRenderer(); }
    gfx::EglContext context;
    std::unique_ptr<simGraphics> graphics;
    std::string path = (folder() / "largeFaces.tvq").string();
};
Engine& engine() {
    static Engine e;
    return e;
}

bool opened(tbProject_flyingsite& site, const std::string& path) {
    if (!site.open(path)) return false;
    for (int slot = 0; slot < tbProject_flyingsite::kCubeSlots; ++slot)
        if (!site.getCubeTexture(slot)) return false;
    return true;
}

void BM_OpenSiteSixLargeFacesUntilShown(benchmark::State& state) {
    Engine& e = engine();
    if (!e.ready()) return state.SkipWithError("no OpenGL 3.3 context");
    for (auto _ : state) {
        tbProject_flyingsite site;
        if (!opened(site, e.path)) state.SkipWithError("the site did not open");
        state.PauseTiming();
        site.finishImages();  // not timed: the next open starts on an idle machine
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenSiteSixLargeFacesUntilShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_OpenSiteSixLargeFacesUntilWhole(benchmark::State& state) {
    Engine& e = engine();
    if (!e.ready()) return state.SkipWithError("no OpenGL 3.3 context");
    for (auto _ : state) {
        tbProject_flyingsite site;
        if (!opened(site, e.path)) state.SkipWithError("the site did not open");
        site.finishImages();
    }
}
BENCHMARK(BM_OpenSiteSixLargeFacesUntilWhole)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ExportSiteSixLargeFaces(benchmark::State& state) {
    Engine& e = engine();
    if (!e.ready()) return state.SkipWithError("no OpenGL 3.3 context");
    tbProject_flyingsite site;
    if (!opened(site, e.path)) return state.SkipWithError("the site did not open");
    site.finishImages();
    const std::string target = (folder() / "export").string();
    for (auto _ : state)
        if (!site.exportScenery(target)) state.SkipWithError("the site was not exported");
}
BENCHMARK(BM_ExportSiteSixLargeFaces)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
