#include "engine/audio/mixer_audio_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <spdlog/spdlog.h>

#include <cmath>
#include <utility>
#include <vector>

namespace engine {

namespace {

constexpr int kBufferFrames = 1024;  // about 23 ms at the output rate

int MixerVolume(float volume) {
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

}  // namespace

struct MixerAudioBackend::State {
    struct Channel {
        Mix_Chunk* chunk = nullptr;
        std::shared_ptr<const AudioClip> clip;  // the memory the chunk points into
    };

    // Only once the mixer has let go of a channel (halted, finished or closed) may its memory go.
    static void Release(Channel& channel) {
        if (channel.chunk != nullptr) Mix_FreeChunk(channel.chunk);  // frees the header, not the samples
        channel.chunk = nullptr;
        channel.clip.reset();
    }

    Channel* Find(int index) {
        if (open && index >= 0 && static_cast<size_t>(index) < channels.size()) {
            return &channels[static_cast<size_t>(index)];
        }
        spdlog::error("MixerAudioBackend: channel {} is not open", index);
        return nullptr;
    }

    std::vector<Channel> channels;
    bool open = false;
};

MixerAudioBackend::MixerAudioBackend() : state_(std::make_unique<State>()) {}

MixerAudioBackend::~MixerAudioBackend() {
    Close();
}

bool MixerAudioBackend::Open(int channelCount, std::string& why) {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = std::string("no audio driver: ") + SDL_GetError();
        return false;
    }
    // No changes allowed: the platform converts to the device, so clip memory can be played as it is.
    if (Mix_OpenAudioDevice(kOutputSampleRate, AUDIO_S16SYS, kOutputChannels, kBufferFrames, nullptr, 0) !=
        0) {
        why = std::string("no output device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(channelCount);
    state_->channels.assign(static_cast<size_t>(channelCount), State::Channel{});
    state_->open = true;
    return true;
}

void MixerAudioBackend::Play(int channel, std::shared_ptr<const AudioClip> clip, bool loop, float volume) {
    State::Channel* slot = state_->Find(channel);
    if (slot == nullptr || !clip) return;
    Mix_HaltChannel(channel);
    State::Release(*slot);
    // The mixer only reads the samples; its loader takes them as writable bytes all the same.
    auto* bytes = reinterpret_cast<Uint8*>(const_cast<int16_t*>(clip->samples().data()));
    const auto byteCount = static_cast<Uint32>(clip->samples().size_bytes());
    slot->chunk = Mix_QuickLoad_RAW(bytes, byteCount);
    if (slot->chunk == nullptr) {
        spdlog::error("MixerAudioBackend: clip '{}' cannot be loaded: {}", clip->name(), Mix_GetError());
        return;
    }
    slot->clip = std::move(clip);
    Mix_Volume(channel, MixerVolume(volume));
    if (Mix_PlayChannel(channel, slot->chunk, loop ? -1 : 0) < 0) {
        spdlog::error("MixerAudioBackend: clip '{}' cannot be played on channel {}: {}", slot->clip->name(),
                      channel, Mix_GetError());
    }
}

void MixerAudioBackend::Stop(int channel) {
    State::Channel* slot = state_->Find(channel);
    if (slot == nullptr) return;
    Mix_HaltChannel(channel);
    State::Release(*slot);
}

void MixerAudioBackend::SetVolume(int channel, float volume) {
    if (state_->Find(channel) != nullptr) Mix_Volume(channel, MixerVolume(volume));
}

bool MixerAudioBackend::IsPlaying(int channel) const {
    return state_->open && channel >= 0 && static_cast<size_t>(channel) < state_->channels.size() &&
           Mix_Playing(channel) != 0;
}

void MixerAudioBackend::Close() {
    if (!state_->open) return;
    Mix_HaltChannel(-1);
    for (State::Channel& channel : state_->channels) State::Release(channel);
    state_->channels.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    state_->open = false;
}

}  // namespace engine
