// simTextureDecode: a 2-D texture's file decoded into the levels its device
// texture takes, on any thread, in two steps for a large picture.
//
// Decoding a 4096 x 4096 picture and compressing it with its mip chain is
// seconds of work for every core, while a view that shows the picture on a
// few hundred pixels samples only its small levels. So a large picture that
// is compressed for the device gives its levels from the first of at most
// kShownEdge pixels first (`shown`), and its whole chain after (`whole`): the
// small levels taken over from the first step, the large ones compressed
// then. The whole chain is byte for byte what one decoding of the file
// (simCreateTextureFromFileInMemory) makes. Any other picture (small, one
// level, not compressed, or compressed already in its file) is whole after
// the first step.
//
// Neither step touches the device or a global: both run on worker threads,
// one object per picture, `whole` after `shown`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/simTextureUpload.h"
#include "platform/d3dx/d3dxImageTypes.h"

struct simDecodedLevels {
    d3dx::Image image;                    // the levels made (none on failure)
    gfx::HRESULT result = gfx::D3D_OK;    // the image module's result code
    std::string reason;                   // one line when the file could not be decoded
    bool whole = true;                    // no second step follows: the whole chain, or a failure
};

class simTextureDecode {
public:
    // The longest side of the first level a large picture shows.
    static constexpr uint32_t kShownEdge = 1024;

    // `file` is the whole image file; `request` the texture's layout;
    // `shownEdge` the longest side of the first level shown of a picture
    // larger than it.
    simTextureDecode(std::vector<uint8_t> file, const simTextureRequest& request, uint32_t shownEdge = kShownEdge);

    // The first step: the small levels of a large picture, else its whole chain.
    simDecodedLevels shown();
    // The second step, once `shown` gave levels that were not whole: the
    // whole chain. Empty, with a failed result, when called out of turn.
    simDecodedLevels whole();

private:
    std::vector<uint8_t> m_file;
    simTextureRequest m_request;
    uint32_t m_shownEdge;
    d3dx::Image m_levels;     // between the steps: every level decoded, not yet compressed
    d3dx::Image m_shown;      // between the steps: the small levels as shown
    uint32_t m_firstShown = 0;  // the level the shown levels start at
};
