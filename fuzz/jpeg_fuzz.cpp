// Fuzzes the image readers with JPEG files (seeds in fuzz/corpus/jpeg/),
// and the reduced decode a large picture's preview takes.
#include "fuzz/imageFuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    imagefuzz::exercise(data, size);
    // A quarter of the size the header gives, whatever it is.
    d3dx::ImageInfo info;
    if (d3dx::GetImageInfoFromFileInMemory(data, size, &info).ok()) {
        d3dx::ImageLoadDesc quarter;
        quarter.width = info.width / 4 + 1;
        quarter.height = info.height / 4 + 1;
        quarter.mipLevels = 2;
        d3dx::Image reduced;
        const d3dx::ImageResult loaded = d3dx::LoadReducedJpegFromMemory(data, size, quarter, &reduced);
        if (loaded.ok() ? !d3dx::checkImage(reduced).ok() || reduced.width != quarter.width
                        : !reduced.surfaces.empty()) {
            std::abort();
        }
    }
    return 0;
}
