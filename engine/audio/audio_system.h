#pragma once

#include <array>
#include <memory>

#include "engine/audio/audio_backend.h"
#include "engine/core/engine_system.h"
#include "engine/core/object.h"

namespace engine {

class AudioSource;
class Engine;

enum class AudioOutput {
    kSilent,  // headless runs and tests: nothing is opened, everything else behaves the same
    kDevice,  // the sound card; without one, silent after one message
};

// Plays the sources' sounds on a fixed set of channels and ends each one when its clip has run out on
// the real clock, so a source reports the same playing state whether or not anything is heard.
class AudioSystem final : public EngineSystem {
public:
    static constexpr int kChannelCount = 16;

    AudioSystem(Engine& engine, AudioOutput output);
    // With a back-end made by the caller (a test's recording one, say); silent if it cannot open.
    AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    static AudioSystem* Current() { return current_; }

    AudioBackend& backend() { return *backend_; }
    // The overall volume (AudioListener's).
    float volume() const { return volume_; }
    void SetVolume(float volume);

    void Animate(float deltaTime, float unscaledDeltaTime) override;
    // A game in the background is silent; its sounds keep their timing and are heard again on return.
    void OnPause(bool paused) override;

private:
    struct Voice {
        Ref<AudioSource> source;
        std::shared_ptr<const AudioClip> clip;
        double startTime = 0.0;
        float volumeScale = 1.0f;
        bool loop = false;
        bool oneShot = false;
        bool active = false;
    };

    // Called by AudioSource once it has checked the clip.
    void Play(AudioSource& source, std::shared_ptr<const AudioClip> clip, bool loop, float volumeScale,
              bool oneShot);
    void Stop(const AudioSource& source);
    bool IsPlaying(const AudioSource& source) const;
    void UpdateVolume(const AudioSource& source);

    int FindChannel(const AudioSource& source, bool oneShot) const;
    float VolumeOf(const Voice& voice) const;
    void ApplyVolumes();

    static inline AudioSystem* current_ = nullptr;

    Engine& engine_;
    std::unique_ptr<AudioBackend> backend_;
    std::array<Voice, kChannelCount> voices_;
    float volume_ = 1.0f;
    bool paused_ = false;

    friend class AudioSource;
};

}  // namespace engine
