// A small flying site to export: one face, a cube map and a sound, into
// `Flying sites/meadow` under a test's folder; and a stamp book of the
// test's own while it runs.
#pragma once

#include <string>

#include "app/site/tbSiteExporter.h"
#include "tests/app/site/hiddenSiteFolders.h"
#include "tests/support/imageSamples.h"
#include "tests/support/tempFolder.h"

namespace sitetest {

inline d3dx::Image solidFace(uint32_t argb) {
    return imagesamples::imageOf(imagesamples::solid(64, 64, argb), d3dx::Format::X8R8G8B8);
}

inline d3dx::Image solidCube(uint32_t argb) {
    const uint32_t colours[6] = {argb, argb, argb, argb, argb, argb};
    return imagesamples::cubeOf(8, colours);
}

struct SampleSite {
    explicit SampleSite(uint32_t argb = 0xFF204080) {
        input.folder = temp.file("Flying sites/meadow");
        input.exportName = "meadow";
        input.site.siteName = "Meadow";
        input.site.positions.resize(1);
        input.faces[0] = solidFace(argb);
        input.cubemap = solidCube(argb);
        temp.write("wind.wav", "RIFF wind");
        input.ambientSound = temp.file("wind.wav");
    }

    std::string sites() const { return temp.file("Flying sites"); }
    std::string site(const std::string& name) const { return input.folder + "/" + name; }
    tbSiteExportReport run() const {
        return tbExportSite(input, [](float) {});
    }

    OwnStampBook stamps;
    testsupport::TempFolder temp;
    tbSiteExportInput input;
};

}  // namespace sitetest
