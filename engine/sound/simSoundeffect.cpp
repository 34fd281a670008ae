/*
 * Keeps the ids of instances started from an effect, so that destroying the effect can stop them
 * and clear their pointer back to it. Also limits how often the effect can start, using a wrapping
 * millisecond clock.
 */
#include "engine/sound/simSoundeffect.h"

#include <algorithm>

#include "engine/core/simGlobals.h"
#include "engine/sound/simSound.h"
#include "engine/sound/simSoundeffectInstance.h"
#include "platform/sys/clock.h"

simSoundeffect::simSoundeffect(simCollectionItem* collection, std::string filePath, std::string loadOptions)
    : simResource(collection, std::move(filePath), std::move(loadOptions)) {}

simSoundeffect::~simSoundeffect() {
    // Without a live sound system no instance is looked up, and the instances are left as they
    // are.
    if (!g_sound) return;
    for (uint32_t id : m_instanceIds) {
        simSoundeffectInstance* instance = g_sound->findInstance(id);
        // Only instances that still point at this effect are stopped and cleared.
        if (instance && instance->effect == this) {
            instance->stop();
            instance->effect = nullptr;
        }
    }
}

void simSoundeffect::removeInstanceId(uint32_t id) {
    // Erase-remove drops every copy of the id, not just the first.
    m_instanceIds.erase(std::remove(m_instanceIds.begin(), m_instanceIds.end(), id), m_instanceIds.end());
}

bool simSoundeffect::isLiveSystem(const simSound* sound) { return sound && g_sound == sound && g_sound->isSoundOn(); }

bool simSoundeffect::claimStart() {
    const uint32_t now = sys::timeGetTime();
    // Unsigned subtraction stays correct across the clock's wrap: a last start at 0xFFFFFFF0 and
    // now at 0x10 differ by 0x20, 32 ms.
    if (now - m_lastStartMs < kStartGuardMs) return false;
    m_lastStartMs = now;
    return true;
}
