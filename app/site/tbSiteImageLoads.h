// tbSiteImageLoads: the site's panorama pictures decoded and compressed on
// every core at once, what the view needs first on the device first.
//
// Six 4096 x 4096 faces with their mip chains are seconds of compression for
// every core; one after another on the main thread they held the window for
// a minute on a busy machine. Here each picture is decoded on a worker
// thread of its own (simTextureDecode): `showAll` waits only for every
// picture's small levels, which are all the second view's inset samples, and
// puts them on their textures; the full-size levels follow on the same
// workers and go onto their textures at the frames after (`takeReady`), or
// at once where the whole picture is needed (`finishAll`: the export reads
// level 0 back from the device).
//
// Everything that touches a texture or the device runs on the main thread:
// the workers hold only their own copy of the file and hand back images.
// A texture must outlive its load: `abandonAll` before the textures go.
#pragma once

#include <functional>
#include <memory>
#include <vector>

class simTexture;

class tbSiteImageLoads {
public:
    tbSiteImageLoads();
    tbSiteImageLoads(const tbSiteImageLoads&) = delete;
    tbSiteImageLoads& operator=(const tbSiteImageLoads&) = delete;
    ~tbSiteImageLoads();

    // Starts decoding the file of `texture`, made with simTextureDecoding::later.
    void start(simTexture& texture);
    // Waits for every started picture's first levels and puts them on their
    // textures; `progress` gets the share done, 0..1, as each arrives. A
    // picture that cannot be decoded leaves its texture without one.
    void showAll(const std::function<void(float)>& progress);
    // Puts every whole picture its worker has finished on its texture,
    // without waiting. True when a texture changed.
    bool takeReady();
    // Waits for every picture to be whole on its texture. True when a texture changed.
    bool finishAll();
    // Drops every load, waiting for workers still busy; their pictures are
    // not put on the textures.
    void abandonAll();

private:
    struct Load;
    bool take(bool wait);
    std::vector<std::unique_ptr<Load>> m_loads;
};
