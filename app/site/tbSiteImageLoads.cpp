#include "app/site/tbSiteImageLoads.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <functional>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "engine/graphics/simTexture.h"
#include "platform/sys/threadPriority.h"

namespace {

// How often a wait for the workers lets the progress box draw.
constexpr auto kProgressEvery = std::chrono::milliseconds(50);

}  // namespace

// The workers' share of the machine, under the mutex of the loads. The
// decodes, which an open or a choice of picture waits for, run on up to
// `workers` threads and never wait for a compression: one compression at a
// time runs beside them on `workers` threads of its own, at the lowered
// priority that leaves the cores to them and to the program.
struct tbSiteImageLoads::Shared {
    Shared(unsigned workers, uint64_t compressedLaterAbove)
        : workers(workers), compressedLaterAbove(compressedLaterAbove), freeDecodes(workers) {}
    // Takes a decode's slot, or the compression's once no decode waits.
    // False, with nothing taken, when the loads are abandoned or `givenUp()`
    // comes true first.
    bool acquire(std::unique_lock<std::mutex>& lock, bool decode, const std::function<bool()>& givenUp) {
        if (decode) ++decodesWaiting;
        changed.wait(lock, [&] {
            return abandoned || givenUp() || (decode ? freeDecodes > 0 : !compressing && decodesWaiting == 0);
        });
        if (decode) --decodesWaiting;
        if (abandoned || givenUp()) return false;
        if (decode)
            --freeDecodes;
        else
            compressing = true;
        return true;
    }
    void release(bool decode) {
        if (decode)
            ++freeDecodes;
        else
            compressing = false;
        changed.notify_all();
    }

    std::mutex mutex;
    std::condition_variable changed;
    const unsigned workers;
    const uint64_t compressedLaterAbove;
    unsigned freeDecodes;
    unsigned decodesWaiting = 0;
    bool compressing = false;
    bool abandoned = false;
};

// One picture: its worker and what it handed back, under the mutex.
struct tbSiteImageLoads::Load {
    simTexture* texture = nullptr;
    simTextureRequest request;
    std::optional<simDecodedLevels> decoded;     // set once, read by both sides after
    bool shown = false;                          // the decoded levels are on the texture
    bool claimed = false;                        // the compression is the main thread's or the worker's
    std::optional<simDecodedLevels> compressed;  // when the compression has ended
    bool ended = false;                          // the worker has nothing more to do
    std::thread worker;

    ~Load() {
        if (worker.joinable()) worker.join();
    }
    bool waitsForCompression() const { return decoded && !decoded->final && !compressed; }
    // The worker: decodes `file`, then compresses the levels (decoding the
    // file whole first where only the preview was) unless the main thread
    // claims that first.
    void run(Shared& shared, std::vector<uint8_t> file);
    // What the worker does last, under the mutex.
    void end(Shared& shared) {
        ended = true;
        shared.changed.notify_all();
    }
};

void tbSiteImageLoads::Load::run(Shared& shared, std::vector<uint8_t> file) {
    std::unique_lock lock(shared.mutex);
    if (!shared.acquire(lock, true, [] { return false; })) return end(shared);
    lock.unlock();
    simDecodedLevels levels = simDecodeTextureLevels(file.data(), file.size(), request, shared.compressedLaterAbove);
    lock.lock();
    shared.release(true);
    decoded = std::move(levels);
    if (decoded->final) return end(shared);
    lock.unlock();
    // Nobody waits for the compression but an export, which claims what is
    // not started: it takes what the program and the user's other work leave.
    sys::lowerThisThreadsPriority();
    lock.lock();
    // One compression at a time, on every worker: the first picture is
    // compressed soonest, and an export finds the most left to claim.
    if (!shared.acquire(lock, false, [this] { return claimed; })) return end(shared);
    claimed = true;
    lock.unlock();
    simDecodedLevels blocks = simCompressTextureLevels(*decoded, file.data(), file.size(), request, shared.workers);
    lock.lock();
    compressed = std::move(blocks);
    shared.release(false);
    end(shared);
}

unsigned tbSiteImageLoads::defaultWorkers() { return std::max(2u, std::thread::hardware_concurrency()) - 1; }

tbSiteImageLoads::tbSiteImageLoads(unsigned workers, uint64_t compressedLaterAbove)
    : m_shared(std::make_unique<Shared>(std::max(workers, 1u), compressedLaterAbove)) {}

tbSiteImageLoads::~tbSiteImageLoads() {
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->abandoned = true;
    }
    m_shared->changed.notify_all();
    m_loads.clear();  // each joins its worker
}

void tbSiteImageLoads::start(simTexture& texture) {
    auto load = std::make_unique<Load>();
    load->texture = &texture;
    load->request = texture.getRequest();
    load->worker = std::thread(&Load::run, load.get(), std::ref(*m_shared), texture.getFileData());
    m_loads.push_back(std::move(load));
}

void tbSiteImageLoads::showAll(const std::function<void(float)>& progress) {
    std::unique_lock lock(m_shared->mutex);
    const auto unshown = [this] {
        return size_t(std::count_if(m_loads.begin(), m_loads.end(), [](const auto& load) { return !load->shown; }));
    };
    const size_t waiting = unshown();
    size_t done = 0;
    // The progress box draws while it shows, and a frame's update takes the
    // pictures compressed by then (`takeReady`): the list is looked through
    // afresh after every call out, never held across one.
    while (done < waiting) {
        const auto ready = std::find_if(m_loads.begin(), m_loads.end(),
                                        [](const auto& load) { return !load->shown && load->decoded; });
        if (ready == m_loads.end()) {
            if (unshown() == 0) break;
            m_shared->changed.wait_for(lock, kProgressEvery);
            if (progress) {
                lock.unlock();
                progress(float(done) / float(waiting));
                lock.lock();
            }
            continue;
        }
        Load& load = **ready;
        load.shown = true;
        lock.unlock();
        // Both sides only read the decoded levels now.
        const bool onDevice = load.texture->takeLevels(*load.decoded);
        lock.lock();
        if (!onDevice && load.waitsForCompression() && !load.claimed) {
            // Nothing to put the compression on.
            load.claimed = true;
            m_shared->changed.notify_all();
        }
        if (load.decoded->final || !onDevice) {
            m_shared->changed.wait(lock, [&load] { return load.ended; });
            m_loads.erase(ready);
        }
        ++done;
        if (progress) {
            lock.unlock();
            progress(float(done) / float(waiting));
            lock.lock();
        }
    }
}

bool tbSiteImageLoads::take(bool wait) {
    bool changed = false;
    std::unique_lock lock(m_shared->mutex);
    for (auto it = m_loads.begin(); it != m_loads.end();) {
        Load& load = **it;
        if (wait && load.waitsForCompression() && !load.claimed) {
            // The export waits for it: compressed here, on every core at the
            // program's own priority, rather than behind the user's work.
            load.claimed = true;
            lock.unlock();
            const std::vector<uint8_t>& file = load.texture->getFileData();
            load.compressed =
                simCompressTextureLevels(*load.decoded, file.data(), file.size(), load.request, m_shared->workers + 1);
            lock.lock();
            m_shared->changed.notify_all();
        }
        if (wait) m_shared->changed.wait(lock, [&load] { return load.ended && load.decoded; });
        if (!load.shown || !load.ended || !load.compressed) {
            ++it;
            continue;
        }
        lock.unlock();
        changed = load.texture->takeLevels(*load.compressed) || changed;
        lock.lock();
        it = m_loads.erase(it);
    }
    return changed;
}

bool tbSiteImageLoads::takeReady() { return take(false); }

bool tbSiteImageLoads::finishAll() {
    showAll(nullptr);
    return take(true);
}
