// Opening and exporting a flying site whose panorama is six 4096 x 4096 cube
// faces (JPEG files of the DXT benchmarks' picture), on the OpenGL device
// through EGL, the way the site editor does both:
//  - the stages of one face's load, one after another: the JPEG decoded, its
//    three smaller mip levels made, the four levels compressed to DXT1 on
//    every core (what an open did six times over on the main thread);
//  - the open until every face is shown at its full size: what the user
//    waits for;
//  - the open until every face is compressed on its texture as well: what
//    an export started at once after the open waits for;
//  - the export of the opened site (faces read back from the device, the
//    medium set compressed, the site folder written).
// The goal: the open until shown takes no longer than the export.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/tbOwnResource.h"
#include "app/site/tbProject_flyingsite.h"
#include "bench/dxtBenchPicture.h"
#include "bench/siteBenchGraphics.h"
#include "engine/graphics/simTexture.h"
#include "platform/d3dx/d3dxImageDxt.h"
#include "platform/sys/wholeFile.h"

namespace {

std::filesystem::path folder() { return dxtbench::workFolder() / "largeFaces"; }

std::string facePath(int slot) { return (folder() / ("face" + std::to_string(slot + 1) + ".jpg")).string(); }

struct Engine {
    Engine() {
        if (!ready()) return;
        std::filesystem::create_directories(folder());
        tbProject_flyingsite site;
        site.onNew("");
        for (int slot = 0; slot < tbProject_flyingsite::kCubeSlots; ++slot) {
            d3dx::SaveImageToFile(facePath(slot), d3dx::ImageFileFormat::Jpg, dxtbench::sourceImage());
            site.setCubeImage(uint32_t(slot), facePath(slot));
        }
        site.save(path);
    }
    ~Engine() { std::filesystem::remove_all(folder()); }
    bool ready() const { return graphics.ready(); }
    sitebench::Graphics graphics;
    std::string path = (folder() / "largeFaces.tvq").string();
};
Engine& engine() {
    static Engine e;
    return e;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_LargeFaceLoadStages(benchmark::State& state) {
    Engine& e = engine();
    if (!e.ready()) return state.SkipWithError("no OpenGL 3.3 context");
    std::vector<uint8_t> file;
    sys::readWholeFile(facePath(0), file, 1u << 30);
    double decode = 0, mips = 0, compress = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        d3dx::ImageLoadDesc desc;
        desc.format = d3dx::Format::A8R8G8B8;
        desc.mipLevels = 1;
        d3dx::Image decoded;
        d3dx::LoadImageFromFileInMemory(file.data(), file.size(), desc, &decoded);
        decode += millisecondsSince(start);
        start = std::chrono::steady_clock::now();
        std::vector<d3dx::Bitmap> levels(1);
        levels[0].width = decoded.width;
        levels[0].height = decoded.height;
        levels[0].pixels.resize(size_t{decoded.width} * decoded.height);
        std::memcpy(levels[0].pixels.data(), decoded.surfaces[0].bytes.data(), decoded.surfaces[0].bytes.size());
        while (levels.size() < 4) levels.push_back(d3dx::nextMipLevel(levels.back(), d3dx::kFilterLinear));
        mips += millisecondsSince(start);
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(d3dx::compressDxt(levels, d3dx::Format::DXT1));
        compress += millisecondsSince(start);
    }
    const double n = double(state.iterations());
    state.counters["decode_ms"] = decode / n;
    state.counters["mips_ms"] = mips / n;
    state.counters["compress_ms"] = compress / n;
}
BENCHMARK(BM_LargeFaceLoadStages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The six faces' textures made one after another on this thread, each
// decoded and compressed before the next: the picture work of an open as it
// was before the workers.
void BM_SixLargeFacesLoadedOneAfterAnother(benchmark::State& state) {
    Engine& e = engine();
    if (!e.ready()) return state.SkipWithError("no OpenGL 3.3 context");
    for (auto _ : state) {
        for (int slot = 0; slot < tbProject_flyingsite::kCubeSlots; ++slot) {
            auto texture = tbMakeOwnResource<simTexture>(facePath(slot), tbProject_flyingsite::kImageOptions);
            if (!texture->getTexture()) state.SkipWithError("a face did not load");
        }
    }
}
BENCHMARK(BM_SixLargeFacesLoadedOneAfterAnother)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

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
        auto site = std::make_unique<tbProject_flyingsite>();
        if (!opened(*site, e.path)) state.SkipWithError("the site did not open");
        state.PauseTiming();
        site.reset();  // waits for the compression: the next open starts on an idle machine
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenSiteSixLargeFacesUntilShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_OpenSiteSixLargeFacesUntilCompressed(benchmark::State& state) {
    Engine& e = engine();
    if (!e.ready()) return state.SkipWithError("no OpenGL 3.3 context");
    for (auto _ : state) {
        tbProject_flyingsite site;
        if (!opened(site, e.path)) state.SkipWithError("the site did not open");
        site.finishImages();
    }
}
BENCHMARK(BM_OpenSiteSixLargeFacesUntilCompressed)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ExportSiteSixLargeFaces(benchmark::State& state) {
    Engine& e = engine();
    if (!e.ready()) return state.SkipWithError("no OpenGL 3.3 context");
    tbProject_flyingsite site;
    if (!opened(site, e.path)) return state.SkipWithError("the site did not open");
    site.finishImages();  // not the export's: the open's work
    const std::string target = (folder() / "export").string();
    for (auto _ : state)
        if (!site.exportScenery(target)) state.SkipWithError("the site was not exported");
}
BENCHMARK(BM_ExportSiteSixLargeFaces)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
