/*
 * Checks the music fades, the sound effects and the generated clips without real audio output. The
 * fixture builds a controller with two sources on a silent backend that records its calls; tests
 * write the switches into the preference store, call the controller and watch the music volume
 * frame by frame. A switch of 0 or none stored means on, and 1 means off. The controller reads it
 * when asked to play, so a test writes the preference first and calls afterwards. The clip tests
 * at the end need no engine and look at the samples themselves.
 */
#include "game/ui/sound_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/engine_fixture.h"
#include "common/param_names.h"
#include "content/sounds.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/core/time.h"
#include "engine/storage/prefs.h"
#include "game/services/player_prefs.h"
#include "game/ui/audio_controller.h"

namespace game {
namespace {

// Each sample is a constant 900, as these tests care about a clip's name and length and not its
// sound. Samples are interleaved, hence frames times channels; a fraction of a frame is cut off.
std::shared_ptr<const engine::AudioClip> Tone(const std::string& name, double seconds) {
    const auto frames = static_cast<size_t>(seconds * engine::kOutputSampleRate);
    return std::make_shared<const engine::AudioClip>(
        name, engine::kOutputSampleRate, engine::kOutputChannels,
        std::vector<int16_t>(frames * engine::kOutputChannels, 900));
}

// The start-up scene's controller on a recording silent output, with a store of the test's own.
class SoundControllerTest : public engine::testing::EngineTest {
protected:
    SoundControllerTest() {
        prefs = engine::Prefs::Open(":memory:");
        PlayerPrefs::SetStore(prefs.get());
    }
    ~SoundControllerTest() override {
        // The controller goes down while its store is still there; only then is the pointer to it
        // dropped.
        engine.Shutdown();
        PlayerPrefs::SetStore(nullptr);
    }

    // The controller is added before its sources exist, so they have to be assigned before the
    // first Step(), when it starts the music. Play-on-awake is off so that each start comes from
    // the controller, and the loop keeps the 8 s track sounding through long fades.
    SoundController& MakeController() {
        engine::GameObject& object = engine::GameObject::Create("SoundController");
        auto& controller = object.AddComponent<SoundController>();
        music = &object.AddComponent<engine::AudioSource>();
        music->SetClip(Tone("music", 8.0));
        music->SetLoop(true);
        music->SetPlayOnAwake(false);
        effects = &object.AddComponent<engine::AudioSource>();
        effects->SetPlayOnAwake(false);
        controller.audioMusic = music;
        controller.audioSound = effects;
        controller.sound_melee = Tone("melee", 0.2);
        controller.sound_bravo = Tone("bravo", 1.0);
        return controller;
    }

    // The music volume each time it changes within `frames` frames, with the frame it changed in.
    struct Change {
        int frame;
        float volume;
    };
    // Frames are numbered from 1 within this call. The assignment inside push_back also moves
    // `last` on, so a volume that holds still is recorded once and not on every frame.
    std::vector<Change> Fade(int frames) {
        std::vector<Change> changes;
        float last = music->volume();
        for (int frame = 1; frame <= frames; ++frame) {
            Step();
            if (music->volume() != last) changes.push_back({frame, last = music->volume()});
        }
        return changes;
    }
    // Ten changes of 0.1 towards `goal`, one every two frames at least, ending exactly on it.
    static void ExpectTenSteps(const std::vector<Change>& changes, float from, float goal) {
        // Asserted first, because back() below needs a non-empty list. The end value is compared
        // exactly: ten float steps of 0.1 may miss the goal slightly, so the fade has to land on
        // it by itself.
        ASSERT_EQ(changes.size(), 10u);
        const float step = goal > from ? 0.1f : -0.1f;
        for (size_t i = 0; i < changes.size(); ++i) {
            EXPECT_NEAR(changes[i].volume, from + step * static_cast<float>(i + 1), 1e-5f) << "step " << i;
            if (i > 0) {
                EXPECT_GE(changes[i].frame - changes[i - 1].frame, 2) << "0.02 s between steps";
            }
        }
        EXPECT_EQ(changes.back().volume, goal);
    }
    // Counts the play commands that reached the backend, which tells a track that kept playing
    // from one that was started again.
    int MusicPlays() const {
        return static_cast<int>(
            std::count_if(backend.calls().begin(), backend.calls().end(), [](const auto& call) {
                return call.kind == engine::SilentAudioBackend::CallKind::kPlay && call.clip == "music";
            }));
    }

    // The order of these three matters: `backend` is bound to the object before `audio` takes
    // ownership of it, after which `made` is empty.
    std::unique_ptr<engine::SilentAudioBackend> made = std::make_unique<engine::SilentAudioBackend>(true);
    engine::SilentAudioBackend& backend = *made;
    engine::AudioSystem audio{engine, std::move(made)};
    std::unique_ptr<engine::Prefs> prefs;
    engine::AudioSource* music = nullptr;
    engine::AudioSource* effects = nullptr;
};

TEST_F(SoundControllerTest, FreshInstallFadesTheMusicInFromSilenceInTenSteps) {
    SoundController& controller = MakeController();
    EXPECT_EQ(SoundController::Instance.Get(), &controller);
    Step();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->volume(), 0.0f);

    // Ten steps two frames apart need about 20 frames, so 40 leave room for the whole fade.
    ExpectTenSteps(Fade(40), 0.0f, 1.0f);
    EXPECT_TRUE(Fade(30).empty()) << "the chain ends at full volume";
    EXPECT_EQ(MusicPlays(), 1);
}

TEST_F(SoundControllerTest, TheMusicSwitchFadesAPlayingClipDownAndUpWithoutRestartingIt) {
    SoundController& controller = MakeController();
    Step();
    Fade(30);

    // Writing the preference changes nothing by itself; the call after it reads the switch and
    // sets the fade's new goal.
    prefs->SetInt("musicState", 1);
    controller.PlayMusicBgr();
    ExpectTenSteps(Fade(40), 1.0f, 0.0f);
    EXPECT_TRUE(music->isPlaying()) << "silent, not stopped";

    prefs->SetInt("musicState", 0);
    controller.PlayMusicBgr();
    ExpectTenSteps(Fade(40), 0.0f, 1.0f);
    EXPECT_EQ(MusicPlays(), 1);
}

TEST_F(SoundControllerTest, ASwitchFlippedMidFadeTurnsTheOneRunningFade) {
    SoundController& controller = MakeController();
    Step();
    Fade(30);
    prefs->SetInt("musicState", 1);
    controller.PlayMusicBgr();
    // Five steps fit into ten frames: 1.0 - 5 x 0.1 = 0.5.
    Fade(10);
    ASSERT_NEAR(music->volume(), 0.5f, 1e-5f);

    // Two quick taps, and a call from a new level's start: still one fade, back up from where it was.
    prefs->SetInt("musicState", 0);
    controller.PlayMusicBgr();
    controller.PlayMusicBgr();
    controller.PlayMusicBgr();
    const std::vector<Change> up = Fade(40);
    // From 0.5 back to 1.0 takes five steps. Three fades running side by side would bring the
    // steps closer together than the two frames checked below.
    ASSERT_EQ(up.size(), 5u);
    for (size_t i = 1; i < up.size(); ++i) {
        EXPECT_GE(up[i].frame - up[i - 1].frame, 2);
    }
    EXPECT_EQ(up.back().volume, 1.0f);
}

TEST_F(SoundControllerTest, FadesRunOnTheScaledClockAndStopShortOfAVolumeAboveOne) {
    SoundController& controller = MakeController();
    // The source holds its volume at 1.0, so a fade that waited to reach 1.5 would go on for good.
    // It has to end once the volume stops rising.
    controller.volumeMusic = 1.5f;
    engine::Time::SetTimeScale(0.0f);
    Step();
    EXPECT_TRUE(Fade(30).empty()) << "held while the game is paused";

    engine::Time::SetTimeScale(1.0f);
    ExpectTenSteps(Fade(40), 0.0f, 1.0f);
    EXPECT_TRUE(Fade(30).empty()) << "the source's ceiling ends the fade";
}

TEST_F(SoundControllerTest, AStoppedTrackStartsAgainFromTheTopAtTheVolumeItHad) {
    SoundController& controller = MakeController();
    Step();
    Fade(30);
    music->Stop();  // a won level
    EXPECT_FALSE(music->isPlaying());
    // The stopped source keeps its volume of 1.0, so the restart needs no fade and the second play
    // command is heard at full volume straight away.
    controller.PlayMusicBgr();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(MusicPlays(), 2);
    EXPECT_EQ(music->volume(), 1.0f);
}

TEST_F(SoundControllerTest, EffectsFollowTheSoundSwitchAndCutEachOtherOff) {
    SoundController& controller = MakeController();
    Step();
    controller.PlaySoundByClip(controller.sound_bravo);
    EXPECT_EQ(effects->volume(), 1.0f);
    EXPECT_EQ(effects->clip(), controller.sound_bravo);

    prefs->SetInt("soundState", 1);
    // Both effects share one source, so assigning the 0.2 s melee clip ends the 1 s cheer. The
    // switch is turned into a volume at each play, which is why the muted clip still runs.
    controller.PlaySoundByClip(controller.sound_melee);
    EXPECT_EQ(effects->clip(), controller.sound_melee) << "still assigned and played, silently";
    EXPECT_EQ(effects->volume(), 0.0f);
    EXPECT_TRUE(effects->isPlaying());
    Step(15);  // past the melee clip's 0.2 s: had the cheer gone on, the source would still sound
    EXPECT_FALSE(effects->isPlaying());
    EXPECT_GT(music->volume(), 0.0f) << "the sound switch leaves the music alone";
}

TEST_F(SoundControllerTest, AudioControllerPlaysItsSourceOnEveryEnableAsTheSoundSwitchSays) {
    engine::GameObject& coin = engine::GameObject::Create("CoinSound");
    // Kept inactive until both components are on it, so that enabling happens in one go with the
    // clip already set.
    coin.SetActive(false);
    // The controller comes first on purpose: the source after it is switched on later.
    coin.AddComponent<AudioController>();
    auto& source = coin.AddComponent<engine::AudioSource>();
    source.SetPlayOnAwake(false);
    source.SetClip(Tone("coin", 0.3));

    coin.SetActive(true);
    Step();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.volume(), 1.0f);

    // The switch changes while the object is off, so the second enable has to read it afresh: the
    // coin plays again, now at volume 0.
    coin.SetActive(false);
    prefs->SetInt("soundState", 1);
    coin.SetActive(true);
    Step();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.volume(), 0.0f);
}

// ---- the synthesised clips ----

struct ClipCase {
    const char* name;
    std::shared_ptr<const engine::AudioClip> (*make)();
    float maxSeconds;
};

using engine::testing::PrintTo;

class SynthesisedClipTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(SynthesisedClipTest, IsPlayableStartsAndEndsInSilenceAndNeverClips) {
    const auto clip = GetParam().make();
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->IsOutputFormat());
    ASSERT_GT(clip->frameCount(), 0u);
    EXPECT_LE(clip->length(), GetParam().maxSeconds);
    const auto samples = clip->samples();
    int peak = 0;
    // Widened to int first, so the magnitude of -32768 fits.
    for (const int16_t sample : samples) peak = std::max(peak, std::abs(static_cast<int>(sample)));
    EXPECT_GT(peak, 3000) << "audible";
    EXPECT_LT(peak, 32767) << "no tone mix is held at full scale";
    // Ends meet the silence around them, so starting or stopping makes no click.
    EXPECT_LE(std::abs(samples.front()), 300);
    EXPECT_LE(std::abs(samples.back()), 300);
    // Compares pointers: a second call has to return the same clip and not an equal copy.
    EXPECT_EQ(GetParam().make(), clip) << "made once and shared";
}

INSTANTIATE_TEST_SUITE_P(Clips, SynthesisedClipTest,
                         ::testing::Values(ClipCase{"Music", &content::MusicClip, 20.0f},
                                           ClipCase{"Melee", &content::MeleeClip, 1.0f},
                                           ClipCase{"Bravo", &content::BravoClip, 2.0f},
                                           ClipCase{"Click", &content::ClickClip, 0.2f},
                                           ClipCase{"Coin", &content::CoinClip, 0.5f}),
                         engine::testing::kCaseName);

TEST(MusicLoopTest, LoopsSampleExactlyOnTheBeatWithoutAJumpAtTheSeam) {
    const auto clip = content::MusicClip();
    // Frames per beat: the frames in a minute divided by the beats in a minute. This is integer
    // division, so the clip has to be built from the same whole number to match.
    const size_t beatFrames = engine::kOutputSampleRate * 60 / content::kMusicBeatsPerMinute;
    EXPECT_EQ(clip->frameCount(), beatFrames * content::kMusicBeats) << "a whole number of beats";

    // The step from the last frame back to the first is no bigger than the steps inside the loop.
    const auto samples = clip->samples();
    const auto channels = static_cast<size_t>(clip->channels());
    const size_t frames = clip->frameCount();
    int largestStep = 0;
    for (size_t frame = 1; frame < frames; ++frame) {
        // Compares neighbouring frames of the first channel; the check of samples 0 and 1 at the
        // end covers the second channel for the first frame.
        largestStep =
            std::max(largestStep, std::abs(samples[frame * channels] - samples[(frame - 1) * channels]));
    }
    const int seam = std::abs(samples[0] - samples[(frames - 1) * channels]);
    // The seam may be at most a twentieth of the largest step in the loop, so with a largest step
    // of 2000 the join could differ by 100.
    EXPECT_LE(seam, largestStep / 20) << "first and last samples meet";
    EXPECT_EQ(samples[0], samples[1]) << "channels carry the same signal";
}

}  // namespace
}  // namespace game
