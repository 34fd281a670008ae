#include "app/site/tbSiteImageLoads.h"

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <utility>

#include "engine/graphics/simTexture.h"
#include "engine/graphics/simTextureDecode.h"

struct tbSiteImageLoads::Load {
    simTexture* texture = nullptr;
    std::future<simDecodedLevels> shown;
    std::future<std::optional<simDecodedLevels>> whole;  // runs on after `shown`; none when it had nothing to do
    std::shared_ptr<std::atomic<bool>> abandoned = std::make_shared<std::atomic<bool>>(false);
    bool shownTaken = false;
};

tbSiteImageLoads::tbSiteImageLoads() = default;
tbSiteImageLoads::~tbSiteImageLoads() { abandonAll(); }

void tbSiteImageLoads::start(simTexture& texture) {
    auto load = std::make_unique<Load>();
    load->texture = &texture;
    std::promise<simDecodedLevels> shown;
    load->shown = shown.get_future();
    auto decode = std::make_shared<simTextureDecode>(texture.getFileData(), texture.getRequest());
    load->whole = std::async(std::launch::async, [decode, shown = std::move(shown),
                                                  abandoned = load->abandoned]() mutable {
        simDecodedLevels first = decode->shown();
        const bool more = !first.whole && !*abandoned;
        shown.set_value(std::move(first));
        return more ? std::optional(decode->whole()) : std::nullopt;
    });
    m_loads.push_back(std::move(load));
}

void tbSiteImageLoads::showAll(const std::function<void(float)>& progress) {
    size_t waiting = 0, done = 0;
    for (const auto& load : m_loads) waiting += load->shownTaken ? 0 : 1;
    for (auto it = m_loads.begin(); it != m_loads.end();) {
        Load& load = **it;
        if (load.shownTaken) {
            ++it;
            continue;
        }
        const simDecodedLevels first = load.shown.get();
        load.texture->takeLevels(first);
        load.shownTaken = true;
        if (progress) progress(float(++done) / float(waiting));
        // A picture whole at once (or failed) is done with: its worker ends
        // as it hands the levels over, and its texture may go.
        it = first.whole ? m_loads.erase(it) : it + 1;
    }
}

bool tbSiteImageLoads::take(bool wait) {
    bool changed = false;
    for (auto it = m_loads.begin(); it != m_loads.end();) {
        Load& load = **it;
        const bool ready = wait || load.whole.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        if (!load.shownTaken || !ready) {
            ++it;
            continue;
        }
        if (const std::optional<simDecodedLevels> whole = load.whole.get())
            changed = load.texture->takeLevels(*whole) || changed;
        it = m_loads.erase(it);
    }
    return changed;
}

bool tbSiteImageLoads::takeReady() { return take(false); }

bool tbSiteImageLoads::finishAll() {
    showAll(nullptr);
    return take(true);
}

void tbSiteImageLoads::abandonAll() {
    for (auto& load : m_loads) *load->abandoned = true;
    for (auto& load : m_loads) load->whole.wait();
    m_loads.clear();
}
