#pragma once

#include "engine/core/component.h"

namespace engine {

// The ear of the scene, kept on the camera. Sound is not positional, so all it carries is the overall
// volume, which every source is heard through.
class AudioListener : public Component {
public:
    // 1 when there is no audio system.
    static float volume();
    // Clamped to 0..1; 0 mutes everything, and the sources keep their own volumes for when it comes back.
    static void SetVolume(float volume);
};

}  // namespace engine
