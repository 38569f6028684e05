#pragma once

#include <memory>
#include <utility>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

// Plays clips through the audio system: its own clip with Play (looping or once), and any number of
// overlapping one-shots. Sound runs on the real clock, so a paused or slowed game does not slow it.
// All playback state lives in the system, so a copy made by Instantiate has the settings only.
class AudioSource : public Component {
public:
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    // Takes effect at the next Play, like the loop setting.
    void SetClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }
    float volume() const { return volume_; }
    // Clamped to 0..1; heard at once, so a fade is a volume step per frame.
    void SetVolume(float volume);
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    // Plays the clip each time the source is switched on.
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool playOnAwake) { playOnAwake_ = playOnAwake; }

    // From the start, replacing the clip's earlier play; one-shots go on.
    void Play();
    // Ends the clip and the one-shots.
    void Stop();
    // True while the clip or a one-shot is sounding.
    bool isPlaying() const;
    // Plays a clip alongside everything else, once, at volume() * volumeScale (0..1).
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);

    void OnEnable() override;
    void OnDisable() override;

private:
    bool CanPlay(const AudioClip* clip, const char* call) const;

    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool playOnAwake_ = true;
};

}  // namespace engine
