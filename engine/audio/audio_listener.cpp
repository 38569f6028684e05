/*
 * Forwards the overall volume to the current audio system and keeps no copy, so a volume set while
 * no system exists is lost and reading it then gives 1.
 */
#include "engine/audio/audio_listener.h"

#include <spdlog/spdlog.h>

#include "engine/audio/audio_system.h"

namespace engine {

float AudioListener::volume() {
    const AudioSystem* system = AudioSystem::Current();
    return system != nullptr ? system->volume() : 1.0f;
}

void AudioListener::SetVolume(float volume) {
    AudioSystem* system = AudioSystem::Current();
    if (system == nullptr) {
        spdlog::error("AudioListener::SetVolume({}): there is no AudioSystem; the volume is not changed",
                      volume);
        return;
    }
    system->SetVolume(volume);
}

}  // namespace engine
