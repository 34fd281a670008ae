// Opening and exporting a flying site whose panorama is six 4096 x 4096 cube
// faces (JPEG files of the DXT benchmarks' picture), on the OpenGL device
// through EGL, the way the site editor does both:
//  - the stages of one face's load: on a worker, the preview (the JPEG
//    decoded at a quarter of its size, its 1024 and 512 levels); the four
//    full-size levels decoded uncompressed (what the open showed first
//    before the preview); the file decoded whole and its four levels
//    compressed to DXT1 on every core (what follows behind the view); on
//    the main thread, a texture made of each of those;
//  - the open until every face is shown: its preview on its texture, what
//    the user waits for;
//  - the open until every face is compressed on its texture at its full
//    size, as an export started at once after the open waits for;
//  - the export of the opened site (faces read back from the device, the
//    medium set compressed, the site folder written);
//  - the same export started at once after the open, while the faces are
//    still compressed behind the program: it compresses them itself.
// The goals: the open until shown takes no longer than the export; the
// export at once after the open takes no longer than the export of the
// compressed faces plus the six faces' compression (decode_compress_ms),
// however busy the machine is with other work.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/tbDevice.h"
#include "app/shell/tbOwnResource.h"
#include "app/site/tbProject_flyingsite.h"
#include "bench/dxtBenchPicture.h"
#include "bench/siteBenchGraphics.h"
#include "engine/graphics/simTexture.h"
#include "engine/graphics/simTextureDecode.h"
#include "platform/gfx/device.h"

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

// The milliseconds a texture of `image` takes to make on the device.
double uploadMilliseconds(const d3dx::Image& image, simTextureRequest request) {
    const auto start = std::chrono::steady_clock::now();
    request.format = static_cast<gfx::D3DFORMAT>(image.format);
    gfx::TextureHandle texture;
    if (gfx::FAILED(simUploadTexture(*tbDevice(), image, request, &texture))) return 0;
    const double taken = millisecondsSince(start);
    tbDevice()->Release(texture);
    return taken;
}

void BM_LargeFaceLoadStages(benchmark::State& state) {
    Engine& e = engine();
    if (!e.ready()) return state.SkipWithError("no OpenGL 3.3 context");
    const auto face = tbMakeOwnResource<simTexture>(facePath(0), tbProject_flyingsite::kImageOptions,
                                                    simTextureDecoding::later);
    const std::vector<uint8_t>& file = face->getFileData();
    const simTextureRequest request = face->getRequest();
    simTextureRequest uncompressed = request;
    uncompressed.format = gfx::D3DFMT_A8R8G8B8;
    double preview = 0, decode = 0, compress = 0, uploadFull = 0, uploadPreview = 0, uploadCompressed = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const simDecodedLevels levels = simDecodeTextureLevels(file.data(), file.size(), request);
        preview += millisecondsSince(start);
        if (levels.final) return state.SkipWithError("the face was not split");
        start = std::chrono::steady_clock::now();
        d3dx::Image full;
        simDecodeTextureFile(file.data(), file.size(), uncompressed, &full, nullptr);
        decode += millisecondsSince(start);
        start = std::chrono::steady_clock::now();
        const simDecodedLevels compressed = simCompressTextureLevels(levels, file.data(), file.size(), request, 0);
        compress += millisecondsSince(start);
        uploadFull += uploadMilliseconds(full, request);
        uploadPreview += uploadMilliseconds(levels.preview, request);
        uploadCompressed += uploadMilliseconds(compressed.image, request);
    }
    const double n = double(state.iterations());
    state.counters["preview_ms"] = preview / n;
    state.counters["decode_full_ms"] = decode / n;
    state.counters["decode_compress_ms"] = compress / n;
    state.counters["upload_full_ms"] = uploadFull / n;
    state.counters["upload_preview_ms"] = uploadPreview / n;
    state.counters["upload_compressed_ms"] = uploadCompressed / n;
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

void BM_ExportSiteSixLargeFacesAtOnceAfterTheOpen(benchmark::State& state) {
    Engine& e = engine();
    if (!e.ready()) return state.SkipWithError("no OpenGL 3.3 context");
    const std::string target = (folder() / "export").string();
    for (auto _ : state) {
        state.PauseTiming();
        auto site = std::make_unique<tbProject_flyingsite>();
        if (!opened(*site, e.path)) return state.SkipWithError("the site did not open");
        state.ResumeTiming();
        if (!site->exportScenery(target)) state.SkipWithError("the site was not exported");
        state.PauseTiming();
        site.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExportSiteSixLargeFacesAtOnceAfterTheOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
