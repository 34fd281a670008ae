// simTextureDecode: a 2-D texture's file decoded into the levels its device
// texture takes, on any thread, in two steps for a large picture to be
// compressed.
//
// Compressing a 4096 x 4096 picture's mip chain to DXT is seconds of work
// for every core, five times what the export's medium set costs, and its
// 85 MB of uncompressed levels cost the main thread more to put on a
// software device than the whole export (every fresh page of the device's
// copy is a fault of its own, dear on a virtual machine). So
// `simDecodeTextureLevels` gives a large picture that is to be compressed
// as a preview to be shown meanwhile: A8R8G8B8 levels at the request's size
// halved until they have no more than `compressedLaterAbove` pixels (a 4096
// face shows first at 1024 x 1024, about the view's own pixels). A JPEG
// file's preview is decoded at a fraction of its size, which skips most of
// the decode; any other file is decoded into its whole uncompressed chain
// (kept in `image`) and the preview is its smaller levels. Then
// `simCompressTextureLevels` makes the request's levels, on as many threads
// as it is given, byte for byte as one decoding of the file
// (simDecodeTextureFile) makes them. Any other picture (not to be
// compressed, compressed already in its file, or so small that its
// compression costs next to nothing) is final after the first step.
//
// Neither step touches the device or a global.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/graphics/simTextureUpload.h"
#include "platform/d3dx/d3dxImageTypes.h"

struct simDecodedLevels {
    d3dx::Image image;                  // the levels made (none on failure or for a JPEG's preview)
    d3dx::Image preview;                // when not final: the small levels shown until compressed
    gfx::HRESULT result = gfx::D3D_OK;  // the image module's result code
    std::string reason;                 // one line when the file could not be decoded
    bool final = true;                  // in the request's format: nothing is left to compress

    // What a texture shows of these levels now.
    const d3dx::Image& shown() const { return final ? image : preview; }
};

// Pictures of more pixels than this are compressed in a second step.
constexpr uint64_t kTextureCompressedLaterAbove = 1024 * 1024;

// The first step: the file's levels for `request`, uncompressed where the
// request's format is compressed, the file's is not, and the request has
// more than `compressedLaterAbove` pixels; then with their preview, and for
// a JPEG file the preview alone.
simDecodedLevels simDecodeTextureLevels(const uint8_t* data, size_t size, const simTextureRequest& request,
                                        uint64_t compressedLaterAbove = kTextureCompressedLaterAbove);

// The second step: the levels of a first step that was not final,
// compressed to the request's format on up to `threads` threads (0: one per
// core): its uncompressed levels, or the file (`data`, `size`) where the
// first step decoded only the preview. `work` (may be null) counts the
// blocks made, and once stopped ends the step early with a failure.
simDecodedLevels simCompressTextureLevels(const simDecodedLevels& first, const uint8_t* data, size_t size,
                                          const simTextureRequest& request, unsigned threads,
                                          d3dx::ImageWork* work = nullptr);
