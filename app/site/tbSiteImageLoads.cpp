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

namespace {

// How often a wait for the workers lets the progress box draw.
constexpr auto kProgressEvery = std::chrono::milliseconds(50);
// The part of a wait for every picture that waits for their decodes (at the
// program's priority already, and mostly done by the time anyone asks).
constexpr float kDecodesPart = 0.1f;

// The 4x4 blocks of the levels a request makes.
uint64_t blocksOf(const simTextureRequest& request) {
    const uint32_t chain = d3dx::fullMipChainLength(request.width, request.height);
    const uint32_t levels = request.mipLevels == 0 ? chain : std::min(request.mipLevels, chain);
    uint64_t blocks = 0;
    for (uint32_t level = 0; level < levels; ++level)
        blocks += uint64_t{(std::max(1u, request.width >> level) + 3) / 4} *
                  ((std::max(1u, request.height >> level) + 3) / 4);
    return blocks;
}

}  // namespace

// The workers' share of the machine, under the mutex of the loads. The
// decodes, which an open or a choice of picture waits for, run on up to
// `workers` threads and never wait for a compression: one compression at a
// time runs beside them on `workers` threads of its own, at the lowered
// priority that leaves the cores to them and to the program.
struct tbSiteImageLoads::Shared {
    Shared(unsigned workers, uint64_t compressedLaterAbove, Behind behind)
        : workers(workers), compressedLaterAbove(compressedLaterAbove), behind(std::move(behind)),
          freeDecodes(workers) {}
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
    const Behind behind;
    unsigned freeDecodes;
    unsigned decodesWaiting = 0;
    bool compressing = false;
    bool abandoned = false;
};

// One picture: what its worker handed back, under the mutex. The worker
// holds a share of it, so a load dropped while its worker runs stays whole
// until the worker ends.
struct tbSiteImageLoads::Load {
    simTexture* texture = nullptr;  // the main thread's alone
    simTextureRequest request;
    std::optional<simDecodedLevels> decoded;     // set once, read by both sides after
    bool shown = false;                          // the decoded levels are on the texture
    bool claimed = false;                        // the compression is a worker's or a waiter's
    std::optional<simDecodedLevels> compressed;  // when the compression has ended
    // The worker's compression: stopped once a waiter took the picture over
    // or the loads are abandoned, and then its slot is free.
    d3dx::ImageWork behind;

    bool waitsForCompression() const { return decoded && !decoded->final && !compressed; }
    bool compressedBehind() const { return claimed && !behind.stopped(); }
    // The worker: decodes `file`, then compresses the levels (decoding the
    // file whole first where only the preview was) unless a waiter claims
    // that first.
    static void run(const std::shared_ptr<Shared>& shared, const std::shared_ptr<Load>& load,
                    std::vector<uint8_t> file);
};

void tbSiteImageLoads::Load::run(const std::shared_ptr<Shared>& shared, const std::shared_ptr<Load>& load,
                                 std::vector<uint8_t> file) {
    Shared& s = *shared;
    Load& l = *load;
    std::unique_lock lock(s.mutex);
    if (!s.acquire(lock, true, [] { return false; })) return;
    lock.unlock();
    simDecodedLevels levels = simDecodeTextureLevels(file.data(), file.size(), l.request, s.compressedLaterAbove);
    lock.lock();
    s.release(true);
    l.decoded = std::move(levels);
    if (l.decoded->final) return;
    // One compression at a time, on every worker: the first picture is
    // compressed soonest, and a waiter finds the most left to claim.
    if (!s.acquire(lock, false, [&l] { return l.claimed; })) return;
    l.claimed = true;
    lock.unlock();
    // Nobody waits for it yet: it takes what the program and the user's
    // other work leave. A waiter takes it over rather than wait for it.
    s.behind();
    simDecodedLevels blocks =
        simCompressTextureLevels(*l.decoded, file.data(), file.size(), l.request, s.workers, &l.behind);
    lock.lock();
    // Whoever stopped it has freed its slot, and owns its result.
    if (l.behind.stopped()) return;
    l.compressed = std::move(blocks);
    s.release(false);
}

unsigned tbSiteImageLoads::defaultWorkers() { return std::max(2u, std::thread::hardware_concurrency()) - 1; }

tbSiteImageLoads::tbSiteImageLoads(unsigned workers, uint64_t compressedLaterAbove, Behind behind)
    : m_shared(std::make_shared<Shared>(std::max(workers, 1u), compressedLaterAbove, std::move(behind))) {}

tbSiteImageLoads::~tbSiteImageLoads() {
    std::lock_guard lock(m_shared->mutex);
    m_shared->abandoned = true;
    for (const auto& load : m_loads) load->behind.stop = true;
    m_shared->changed.notify_all();
}

void tbSiteImageLoads::start(simTexture& texture) {
    auto load = std::make_shared<Load>();
    load->texture = &texture;
    load->request = texture.getRequest();
    std::thread(&Load::run, m_shared, load, texture.getFileData()).detach();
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
        const std::shared_ptr<Load> load = *ready;
        load->shown = true;
        lock.unlock();
        // Both sides only read the decoded levels now.
        const bool onDevice = load->texture->takeLevels(*load->decoded);
        lock.lock();
        if (!onDevice && load->waitsForCompression()) {
            // Nothing to put the compression on: any under way is dropped.
            if (load->compressedBehind()) m_shared->release(false);
            load->behind.stop = true;
            load->claimed = true;
            m_shared->changed.notify_all();
        }
        if (load->decoded->final || !onDevice) m_loads.remove(load);
        ++done;
        if (progress) {
            lock.unlock();
            progress(float(done) / float(waiting));
            lock.lock();
        }
    }
}

bool tbSiteImageLoads::takeReady() {
    bool changed = false;
    std::unique_lock lock(m_shared->mutex);
    for (auto it = m_loads.begin(); it != m_loads.end();) {
        const std::shared_ptr<Load> load = *it;
        if (!load->shown || !load->compressed) {
            ++it;
            continue;
        }
        // Only the main thread changes the list: `it` stays good.
        it = m_loads.erase(it);
        lock.unlock();
        changed = load->texture->takeLevels(*load->compressed) || changed;
        lock.lock();
    }
    return changed;
}

bool tbSiteImageLoads::compressWaiting(const std::function<void(float)>& progress) {
    // One picture compressed here: on threads of its own, at the program's
    // priority, from its own copy of the file.
    struct Job {
        std::shared_ptr<Load> load;
        std::vector<uint8_t> file;
        d3dx::ImageWork work;
        std::optional<simDecodedLevels> result;
        std::thread thread;
    };
    std::list<Job> jobs;
    uint64_t blocks = 0;
    std::unique_lock lock(m_shared->mutex);
    for (const auto& load : m_loads) {
        if (!load->shown || !load->waitsForCompression()) continue;
        if (load->compressedBehind()) {
            // Under way at the lowered priority: dropped and done again here.
            load->behind.stop = true;
            m_shared->release(false);
        }
        load->claimed = true;
        jobs.emplace_back().load = load;
        blocks += blocksOf(load->request);
    }
    if (jobs.empty()) return false;
    m_shared->changed.notify_all();  // a worker waiting for the compression's slot gives up
    lock.unlock();
    size_t ended = 0;
    for (Job& job : jobs) {
        job.file = job.load->texture->getFileData();
        job.thread = std::thread([&job, &ended, this, threads = m_shared->workers + 1] {
            simDecodedLevels levels = simCompressTextureLevels(*job.load->decoded, job.file.data(), job.file.size(),
                                                               job.load->request, threads, &job.work);
            std::lock_guard ending(m_shared->mutex);
            job.result = std::move(levels);
            ++ended;
            m_shared->changed.notify_all();
        });
    }
    lock.lock();
    while (ended < jobs.size()) {
        m_shared->changed.wait_for(lock, kProgressEvery);
        if (!progress) continue;
        uint64_t made = 0;
        for (const Job& job : jobs) made += job.work.blocksDone.load(std::memory_order_relaxed);
        const float part = float(std::min(made, blocks)) / float(std::max(blocks, uint64_t{1}));
        lock.unlock();
        progress(kDecodesPart + (1.0f - kDecodesPart) * part);
        lock.lock();
    }
    for (Job& job : jobs) job.load->compressed = std::move(job.result);
    lock.unlock();
    for (Job& job : jobs) job.thread.join();
    return true;
}

bool tbSiteImageLoads::finishAll(const std::function<void(float)>& progress) {
    bool changed = false;
    // A frame drawn while it waits may start another picture: it is waited
    // for too.
    do {
        showAll([&progress](float done) {
            if (progress) progress(kDecodesPart * done);
        });
        changed = takeReady() || changed;
    } while (compressWaiting(progress));
    if (progress) progress(1.0f);
    return takeReady() || changed;
}
