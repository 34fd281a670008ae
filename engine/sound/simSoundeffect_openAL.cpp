/*
 * Loads the whole wave into one OpenAL buffer at construction; each start creates a new source
 * bound to that buffer, so all instances share the audio data. Sample rate and bytes per frame are
 * copied from the wave for the duration. The destructor frees the buffer only while the same sound
 * system is still live, after taking the sources away from the instances.
 */
#include "engine/sound/simSoundeffect_openAL.h"

#include "engine/core/simApplication.h"
#include "engine/core/simGlobals.h"
#include "engine/sound/openALVectors.h"
#include "engine/sound/simSound_openAL.h"
#include "engine/sound/simSoundeffectInstance_openAL.h"

simSoundeffect_openAL::simSoundeffect_openAL(simSound_openAL* sound, simCollectionItem* collection,
                                             std::string filePath, std::string loadOptions)
    : simSoundeffect(collection, std::move(filePath), std::move(loadOptions)), m_sound(sound) {
    // With sound off no buffer is made, and play always refuses.
    if (!m_sound->isSoundOn()) return;
    m_3d = getOptionWords().find("3D") != std::string::npos;
    simSound_openAL::Wave wave;
    bool loaded = false;
    if (m_sound->loadWave(getFilePath(), wave)) {
        // Clears any earlier error, so the check after alBufferData sees only errors from
        // generating and filling the buffer.
        alGetError();
        alGenBuffers(1, &m_buffer);
        alBufferData(m_buffer, wave.format, wave.data, static_cast<ALsizei>(wave.size),
                     static_cast<ALsizei>(wave.frequency));
        loaded = alGetError() == AL_NO_ERROR;
        // The wave is freed once its data has been copied, whether or not the buffer took it.
        m_sound->releaseWave();
    }
    if (!loaded) {
        // A buffer that was generated but not filled is deleted, and 0 then marks the effect as
        // having no buffer.
        if (m_buffer) alDeleteBuffers(1, &m_buffer);
        m_buffer = 0;
        if (g_application) g_application->setStatus(false, "simSoundeffect()->Create - failed");
        return;
    }
    m_dataSize = static_cast<float>(wave.size);
    m_sampleRate = wave.frequency;
    m_bytesPerFrame = wave.bytesPerFrame;
    if (g_application) g_application->setStatus(true, "success");
}

simSoundeffect_openAL::~simSoundeffect_openAL() {
    // The buffer belongs to the back end's device: once that is gone, so is it.
    if (m_buffer && isLiveSystem(m_sound)) {
        // A source still holding the buffer would keep it from going; the
        // instances lose their sources and end at their next update.
        for (uint32_t id : getInstanceIds()) {
            // g_sound is m_sound here, since isLiveSystem checked that they are the same.
            simSoundeffectInstance* instance = g_sound->findInstance(id);
            if (instance && instance->effect == this)
                static_cast<simSoundeffectInstance_openAL*>(instance)->releaseSource();
        }
        // Deleted only after every source that used it has let go.
        alDeleteBuffers(1, &m_buffer);
    }
}

float simSoundeffect_openAL::getDuration() {
    if (m_sampleRate == 0 || m_bytesPerFrame == 0) return 0.0f;
    // 88200 bytes at 44100 Hz with 2 bytes per frame give 1000 ms; an unknown rate or frame size
    // gives 0.
    return m_dataSize / static_cast<float>(m_sampleRate * m_bytesPerFrame) * 1000.0f;
}

simSoundeffectInstance* simSoundeffect_openAL::play(bool looping, float volume, float pitch,
                                                    d3dx::Vector3* position, d3dx::Vector3* velocity) {
    if (!isLiveSystem(m_sound) || !m_buffer || !claimStart()) return nullptr;
    const float clamped = volume < 0.0f ? 0.0f : (volume > 100.0f ? 100.0f : volume);
    // Volume is clamped to 0 to 100 and squared into gain: 50 gives 0.25.
    const float gain = (clamped / 100.0f) * (clamped / 100.0f);
    // Clears old errors so a failed alGenSources is noticed; claimStart has already recorded this
    // start by then.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return nullptr;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(m_buffer));
    alSourcei(source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_PITCH, simSoundeffectInstance_openAL::pitchValue(pitch, 1.0f));
    alSourcef(source, AL_GAIN, gain);
    const d3dx::Vector3 origin(0.0f, 0.0f, 0.0f);
    // A missing position or velocity is taken as the origin; both are scaled by 0.01 through
    // toOpenAL.
    alSourcefv(source, AL_POSITION, toOpenAL(position ? *position : origin, 0.01f).data());
    alSourcefv(source, AL_VELOCITY, toOpenAL(velocity ? *velocity : origin, 0.01f).data());
    alSourcef(source, AL_REFERENCE_DISTANCE, 25.0f);
    // The source is already playing when the instance is made around it.
    alSourcePlay(source);
    // The instance gets the unclamped volume, not the gain.
    return new simSoundeffectInstance_openAL(this, source, volume, pitch, looping, position, velocity);
}
