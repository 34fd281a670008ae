// simTextureDecode: a 2-D texture's file decoded into the levels its device
// texture takes, on any thread, in two steps for a large picture to be
// compressed.
//
// Compressing a 4096 x 4096 picture's mip chain to DXT is seconds of work
// for every core, five times what the export's medium set costs, while the
// decoded levels can be shown at once. So `simDecodeTextureLevels` gives a
// large picture that is to be compressed as its uncompressed mip chain
// (A8R8G8B8, scaled and filtered as the texture asks), which a texture can
// show as it is, and `simCompressTextureLevels` then compresses that chain,
// on as many threads as it is given, into the levels byte for byte as one
// decoding of the file (simDecodeTextureFile) makes them. Any other picture
// (not to be compressed, compressed already in its file, or so small that
// its compression costs next to nothing) is final after the first step.
//
// Neither step touches the device or a global.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/graphics/simTextureUpload.h"
#include "platform/d3dx/d3dxImageTypes.h"

struct simDecodedLevels {
    d3dx::Image image;                  // the levels made (none on failure)
    gfx::HRESULT result = gfx::D3D_OK;  // the image module's result code
    std::string reason;                 // one line when the file could not be decoded
    bool final = true;                  // in the request's format: nothing is left to compress
};

// Pictures of more pixels than this are compressed in a second step.
constexpr uint64_t kTextureCompressedLaterAbove = 1024 * 1024;

// The first step: the file's levels for `request`, uncompressed where the
// request's format is compressed, the file's is not, and the request has
// more than `compressedLaterAbove` pixels.
simDecodedLevels simDecodeTextureLevels(const uint8_t* data, size_t size, const simTextureRequest& request,
                                        uint64_t compressedLaterAbove = kTextureCompressedLaterAbove);

// The second step: levels of the first that were not final, compressed to
// the request's format on up to `threads` threads (0: one per core).
simDecodedLevels simCompressTextureLevels(const d3dx::Image& levels, const simTextureRequest& request,
                                          unsigned threads);
