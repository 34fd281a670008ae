// The back-buffer read of the recording graphics, apart from the rest because
// it reports through GoogleTest, which the fuzz targets on the rig do not link.
#include <gtest/gtest.h>

#include "tests/support/backBufferPixels.h"
#include "tests/support/recordingGraphics.h"

namespace testsupport {

std::vector<uint32_t> RecordingGraphics::backBufferPixels() {
    std::vector<uint32_t> pixels;
    EXPECT_EQ(readBackBuffer(renderer(), m_width, m_height, pixels), gfx::D3D_OK);
    return pixels;
}

}  // namespace testsupport
