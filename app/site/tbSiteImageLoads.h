// tbSiteImageLoads: the site's panorama pictures decoded on worker threads,
// shown as soon as they are decoded, and compressed behind the program.
//
// Six 4096 x 4096 faces are six JPEG decodes, and then the DXT compression
// of six mip chains: five times the blocks the export's medium set costs.
// One after another on the main thread they held the window for many
// seconds. Here each picture is decoded on a worker of its own
// (simDecodeTextureLevels) and `showAll` puts its levels on its texture as
// they come, uncompressed; a large picture shows its preview (a 4096 face at
// 1024 x 1024, a JPEG file decoded at a quarter of its size): the site is
// shown whole once the previews are done. The full-size levels follow
// compressed (simCompressTextureLevels), one picture at a time on all the
// workers, at a lowered priority, so that it takes only what the program
// and the user's other work leave; a compressed picture takes the place of
// its preview at a later frame (`takeReady`), or at once where the
// compressed levels are needed (`finishAll`: the export reads level 0 back
// from the device as the high set).
//
// Whatever the user waits for runs at the program's own priority: a lowered
// thread cannot be raised again, and on a busy machine it may make next to
// no headway, so `finishAll` never waits for one. It takes every picture
// not yet compressed, one under way behind the program included (that
// compression is stopped and its work dropped), and compresses them all at
// once, each on threads of its own at the program's priority, telling its
// progress box how many blocks are made. An owner that goes (a site closed
// by New, Open or Exit) stops the compressions under way and waits for no
// worker: each ends on its own, holding its own share of what it works on.
// The full-size levels never go on the device uncompressed: on a software
// device, their fresh memory alone cost the main thread half a second a
// face.
//
// At most `workers` decodes run at a time (one core is left for the
// window), and beside them one compression on `workers` threads at the
// lowered priority; a decode never waits for a compression, and a
// compression starts only while no decode waits.
//
// Only the main thread touches a texture or the device: the workers hold
// their own copy of the file and hand back images. A texture handed to
// `start` must outlive this object, or see `finishAll` first.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>

#include "engine/graphics/simTextureDecode.h"
#include "platform/sys/threadPriority.h"

class simTexture;

class tbSiteImageLoads {
public:
    // One worker per core but one, and at least one.
    static unsigned defaultWorkers();

    // What a worker does as it begins a compression nobody waits for yet:
    // steps out of the program's way (by default, lowers its thread's
    // priority for good).
    using Behind = std::function<void()>;

    // `compressedLaterAbove`: the pixels above which a picture is shown
    // before it is compressed (simDecodeTextureLevels).
    explicit tbSiteImageLoads(unsigned workers = defaultWorkers(),
                              uint64_t compressedLaterAbove = kTextureCompressedLaterAbove,
                              Behind behind = sys::lowerThisThreadsPriority);
    tbSiteImageLoads(const tbSiteImageLoads&) = delete;
    tbSiteImageLoads& operator=(const tbSiteImageLoads&) = delete;
    // Drops the work not started, stops the compressions under way and
    // waits for none of it.
    ~tbSiteImageLoads();

    // Starts decoding the file of `texture` (made with simTextureDecoding::later).
    void start(simTexture& texture);
    // Waits until every started picture is decoded, putting each on its
    // texture as it comes; `progress` (may be null) is told the part shown,
    // 0 to 1, after each and while it waits. A picture that could not be
    // decoded or put on the device is left without a device texture and
    // done with.
    void showAll(const std::function<void(float)>& progress);
    // Puts the pictures compressed by now on their textures; true when one
    // was put on.
    bool takeReady();
    // Waits for every picture and puts it on its texture, compressing what
    // is not compressed yet at the program's priority, every picture at
    // once; true when one was put on. `progress` (may be null) is told the
    // part done, 0 to 1, while it waits.
    bool finishAll(const std::function<void(float)>& progress = nullptr);
    // Whether any picture is still decoded or compressed.
    bool busy() const { return !m_loads.empty(); }

private:
    struct Load;
    struct Shared;
    // Compresses here every picture still waiting for its compression;
    // false when none was.
    bool compressWaiting(const std::function<void(float)>& progress);

    // Shared with the workers, which outlive this object where it goes
    // while they run.
    std::shared_ptr<Shared> m_shared;
    std::list<std::shared_ptr<Load>> m_loads;
};
