/*
 * Plays clips through AudioSource against a silent back-end that logs the calls it receives, and
 * checks that log together with what isPlaying reports. Most tests make a source, clear the log to
 * drop the calls from setup, act, and compare the rest as short lines. Sounds end as frames are
 * stepped at 60 a second, so durations are given as frame counts. The tests at the end swap in a
 * device that fails to open, or have no AudioSystem at all.
 */
#include "engine/audio/audio_source.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/time.h"

namespace engine::testing {
namespace {

using Calls = std::vector<std::string>;

// The back-end's log as short lines, so a whole sequence of calls compares at once.
Calls Describe(const SilentAudioBackend& backend) {
    // The channel comes before the clip name, and "loop" is added only when set, as in "play 0 bed
    // 0.500 loop". Three decimals hide float rounding in volumes that are products of two others.
    Calls lines;
    for (const SilentAudioBackend::Call& call : backend.calls()) {
        switch (call.kind) {
            case SilentAudioBackend::CallKind::kOpen:
                lines.push_back(fmt::format("open {}", call.channel));
                break;
            case SilentAudioBackend::CallKind::kPlay:
                lines.push_back(fmt::format("play {} {} {:.3f}{}", call.channel, call.clip, call.volume,
                                            call.loop ? " loop" : ""));
                break;
            case SilentAudioBackend::CallKind::kStop:
                lines.push_back(fmt::format("stop {}", call.channel));
                break;
            case SilentAudioBackend::CallKind::kSetVolume:
                lines.push_back(fmt::format("volume {} {:.3f}", call.channel, call.volume));
                break;
            case SilentAudioBackend::CallKind::kClose:
                lines.push_back("close");
                break;
        }
    }
    return lines;
}

class AudioSourceTest : public AudioTest {
protected:
    // Play on awake is turned off so that the source stays silent until a test plays it and the
    // log holds only the calls the test made.
    AudioSource& MakeSource(const std::string& name, std::shared_ptr<const AudioClip> clip,
                            bool loop = false) {
        auto& source = GameObject::Create(name).AddComponent<AudioSource>();
        source.SetPlayOnAwake(false);
        source.SetClip(std::move(clip));
        source.SetLoop(loop);
        return source;
    }

    // At 60 frames a second the bed lasts 30 frames and the coin 6; the step counts below depend
    // on these lengths.
    std::shared_ptr<const AudioClip> bed = ClipOfLength("bed", 0.5);
    std::shared_ptr<const AudioClip> coin = ClipOfLength("coin", 0.1);
};

TEST_F(AudioSourceTest, VolumesAreClampedOnSet) {
    struct Case {
        float set;
        float expected;
    };
    // NaN has its own case because it compares false with everything, so a plain range check would
    // let it through. It is expected to become 0.
    const Case cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.3f, 0.3f},
                          {1.0f, 1.0f},  {1.7f, 1.0f}, {std::nanf(""), 0.0f}};
    AudioSource& source = MakeSource("Music", bed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        source.SetVolume(c.set);
        EXPECT_EQ(source.volume(), c.expected);
        AudioListener::SetVolume(c.set);
        EXPECT_EQ(AudioListener::volume(), c.expected);
    }
}

// The back-end gets the source volume times the listener volume, sent again whenever either
// changes during playback. With the source at 0.8 and the listener at 0.5 it hears 0.400. Listener
// volume 0 mutes without stopping, which is why going back to 1 restores 0.500.
TEST_F(AudioSourceTest, BackendHearsPlaysVolumesAndStops) {
    AudioSource& music = MakeSource("Music", bed, true);
    music.SetVolume(0.5f);
    backend.ClearCalls();

    music.Play();
    EXPECT_TRUE(music.isPlaying());
    EXPECT_TRUE(backend.IsPlaying(0));
    AudioListener::SetVolume(0.0f);
    AudioListener::SetVolume(1.0f);
    music.SetVolume(0.8f);  // a fade step
    AudioListener::SetVolume(0.5f);
    music.Stop();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_FALSE(backend.IsPlaying(0));
    music.SetVolume(0.2f);  // nothing playing: nothing to tell the back-end

    EXPECT_EQ(Describe(backend), (Calls{"play 0 bed 0.500 loop", "volume 0 0.000", "volume 0 0.500",
                                        "volume 0 0.800", "volume 0 0.400", "stop 0"}));
}

// Playing again while the sound is still running restarts it on channel 0, with no stop in between
// and no second channel taken.
TEST_F(AudioSourceTest, PlayStartsAtTheOverallVolumeAndReplayKeepsTheChannel) {
    AudioListener::SetVolume(0.5f);
    AudioSource& music = MakeSource("Music", bed, true);
    backend.ClearCalls();
    music.Play();
    Step(10);
    music.Play();
    EXPECT_EQ(Describe(backend), (Calls{"play 0 bed 0.500 loop", "play 0 bed 0.500 loop"}));
}

// A pause is passed on as volume 0, not as a stop. The source keeps its channel and still counts
// as playing, so resuming only has to send the volume again.
TEST_F(AudioSourceTest, PausingTheAppSilencesPlayingSoundsUntilItResumes) {
    AudioSource& music = MakeSource("Music", bed, true);
    music.Play();
    backend.ClearCalls();
    engine.SetPaused(true);
    EXPECT_TRUE(music.isPlaying());
    engine.SetPaused(false);
    EXPECT_EQ(Describe(backend), (Calls{"volume 0 0.000", "volume 0 1.000"}));
}

// At scale 0 game time stands still, yet the clip still has to end, so its length is counted in
// unscaled time. The 30th frame completes the 0.5 s.
TEST_F(AudioSourceTest, OnceEndsAfterItsLengthInRealTimeWhateverTheTimeScale) {
    for (const float scale : {0.0f, 0.25f, 1.0f, 3.0f}) {
        SCOPED_TRACE(scale);
        Time::SetTimeScale(scale);
        AudioSource& effect = MakeSource("Gate", bed);
        effect.Play();
        Step(29);
        EXPECT_TRUE(effect.isPlaying()) << "29 frames are 0.483 s of the 0.5 s clip";
        Step(1);
        EXPECT_FALSE(effect.isPlaying());
    }
}

TEST_F(AudioSourceTest, LoopPlaysOnUntilStopped) {
    AudioSource& music = MakeSource("Music", bed, true);
    backend.ClearCalls();
    music.Play();
    Step(240);  // eight lengths of the clip
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(Describe(backend), (Calls{"play 0 bed 1.000 loop"})) << "the back-end loops it; no replays";
    music.Stop();
    EXPECT_FALSE(music.isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapOnTheirOwnChannelsAndEndOnTheirOwn) {
    AudioSource& player = MakeSource("Player", bed, true);
    player.SetVolume(0.8f);
    player.Play();
    backend.ClearCalls();

    // The scale is limited to 1 before it is multiplied by the source volume: 0.5 gives 0.5 x 0.8
    // = 0.4, and 2.0 gives 0.8, not 1.6. The looping bed holds channel 0, so the one-shots start
    // at channel 1.
    player.PlayOneShot(coin, 0.5f);
    Step(3);
    player.PlayOneShot(coin, 2.0f);
    EXPECT_EQ(Describe(backend), (Calls{"play 1 coin 0.400", "play 2 coin 0.800"}));

    Step(5);  // the first coin (6 frames long) has run out, the second has not
    // Eight frames after the first coin began, channel 1 is free again and is reused, while
    // channel 2 still has a frame to go.
    player.PlayOneShot(coin);
    player.Stop();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(Describe(backend), (Calls{"play 1 coin 0.400", "play 2 coin 0.800", "play 1 coin 0.800",
                                        "stop 0", "stop 1", "stop 2"}))
        << "a finished one-shot frees its channel; Stop ends the clip and every one-shot";

    // One-shots bring their own clip, so a source with none can play them.
    AudioSource& pickup = MakeSource("Coin", nullptr);
    pickup.PlayOneShot(coin);
    EXPECT_TRUE(pickup.isPlaying()) << "a one-shot alone counts as playing";
    Step(6);
    EXPECT_FALSE(pickup.isPlaying());
}

TEST_F(AudioSourceTest, WhenEveryChannelIsBusyANewSoundIsDroppedAndReported) {
    AudioSource& pickups = MakeSource("Pickups", nullptr);
    // Each one-shot takes a channel of its own, so this loop uses up all of them.
    for (int i = 0; i < AudioSystem::kChannelCount; ++i) pickups.PlayOneShot(coin);
    backend.ClearCalls();
    AudioLogCapture capture;
    AudioSource& music = MakeSource("Music", bed, true);
    music.Play();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_TRUE(Describe(backend).empty());
    EXPECT_NE(capture.Text().find("'bed' on 'Music' is not played"), std::string::npos) << capture.Text();

    // The dropped sound is not queued. Once the coins have run out after six frames, the music has
    // to be played again by its caller.
    Step(6);
    music.Play();
    EXPECT_TRUE(music.isPlaying());
}

// Play and PlayOneShot both have to refuse a missing clip, an empty one and one in a format that
// does not fit. The mono clip does hold samples, so its format is the only thing to complain
// about. Nothing may reach the back-end.
TEST_F(AudioSourceTest, BadClipsAreReportedWithTheObjectAndPlayNothing) {
    struct Case {
        const char* object;
        std::shared_ptr<const AudioClip> clip;
        const char* message;
    };
    const Case cases[] = {
        {"NoClip", nullptr, "AudioSource on 'NoClip': Play with no clip"},
        {"Empty", ClipOfLength("empty", 0.0), "'empty', which holds no samples"},
        {"Mono", std::make_shared<const AudioClip>("mono", 22050, 1, std::vector<int16_t>(100, 1)),
         "'mono' is 22050 Hz with 1 channels"},
    };
    backend.ClearCalls();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        AudioLogCapture capture;
        AudioSource& source = MakeSource(c.object, c.clip);
        source.Play();
        source.PlayOneShot(c.clip);
        Step();
        EXPECT_FALSE(source.isPlaying());
        EXPECT_NE(capture.Text().find(c.message), std::string::npos) << capture.Text();
    }
    EXPECT_TRUE(Describe(backend).empty());
}

TEST_F(AudioSourceTest, SwitchingTheObjectOffStopsItAndPlayOnAwakeStartsItAgain) {
    GameObject& object = GameObject::Create("Music");
    // With the object off while the source is added, the clip and the loop flag are in place
    // before it first wakes. Play on awake is left at its default here, and that is what starts
    // the sound at each activation.
    object.SetActive(false);
    auto& music = object.AddComponent<AudioSource>();
    music.SetClip(bed);
    music.SetLoop(true);
    backend.ClearCalls();

    object.SetActive(true);
    EXPECT_TRUE(music.isPlaying());
    object.SetActive(false);
    EXPECT_FALSE(music.isPlaying());
    object.SetActive(true);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(Describe(backend), (Calls{"play 0 bed 1.000 loop", "stop 0", "play 0 bed 1.000 loop"}));

    AudioLogCapture capture;
    music.SetEnabled(false);
    music.Play();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_NE(capture.Text().find("while the source is switched off"), std::string::npos) << capture.Text();

    music.SetEnabled(true);
    Destroy(object);
    Step();
    EXPECT_EQ(Describe(backend).back(), "stop 0") << "a destroyed source leaves no sound behind";
}

// If the copy also took over the channel, stopping it would silence the original. The settings are
// copied, and the copy begins with nothing playing.
TEST_F(AudioSourceTest, CopiesTakeTheSettingsButNotThePlayback) {
    AudioSource& original = MakeSource("Gate", coin);
    original.SetVolume(0.3f);
    original.Play();
    auto& copy = Instantiate(original);
    EXPECT_EQ(copy.clip(), coin);
    EXPECT_EQ(copy.volume(), 0.3f);
    EXPECT_FALSE(copy.playOnAwake());
    EXPECT_FALSE(copy.isPlaying());
    copy.Stop();
    EXPECT_TRUE(original.isPlaying()) << "stopping the copy leaves the original's sound alone";
}

// A device that is not there, as on a machine with no sound card.
class NoDeviceBackend final : public AudioBackend {
public:
    // After a failed Open the system has to let go of this device. Play, Stop and SetVolume
    // therefore count as test failures, while Close and IsPlaying are tolerated.
    bool Open(int /*channelCount*/, std::string& why) override {
        why = "no output device: none here";
        return false;
    }
    void Play(int, std::shared_ptr<const AudioClip>, bool, float) override {
        ADD_FAILURE() << "played unopened";
    }
    void Stop(int) override { ADD_FAILURE() << "stopped unopened"; }
    void SetVolume(int, float) override { ADD_FAILURE() << "volume set unopened"; }
    bool IsPlaying(int) const override { return false; }
    void Close() override {}
};

using AudioSystemTest = EngineTest;

TEST_F(AudioSystemTest, AnOutputThatCannotOpenFallsBackToSilenceOnce) {
    // The capture begins before the system is constructed, because the failed open is reported
    // during construction.
    AudioLogCapture capture;
    AudioSystem audio(engine, std::make_unique<NoDeviceBackend>());
    EXPECT_NE(dynamic_cast<SilentAudioBackend*>(&audio.backend()), nullptr);
    const std::string text = capture.Text();
    EXPECT_NE(text.find("cannot be opened (no output device: none here)"), std::string::npos) << text;

    auto& gate = GameObject::Create("Gate").AddComponent<AudioSource>();
    gate.SetClip(ClipOfLength("gate", 0.25));
    gate.Play();
    EXPECT_TRUE(gate.isPlaying()) << "timing goes on without a device";
    // Fifteen frames are exactly the 0.25 s of the clip.
    Step(15);
    EXPECT_FALSE(gate.isPlaying());
    EXPECT_EQ(capture.Text(), text) << "nothing more is reported";
}

// A source keeps and clamps its own volume without a system, so 2 becomes 1. The listener volume
// has nowhere to be stored: setting it is reported and dropped, and reading it gives 1.
TEST_F(AudioSystemTest, WithoutAnAudioSystemSourcesReportAndDoNothing) {
    AudioLogCapture capture;
    auto& music = GameObject::Create("Music").AddComponent<AudioSource>();
    music.SetClip(ClipOfLength("bed", 0.5));
    music.Play();
    music.PlayOneShot(music.clip());
    EXPECT_FALSE(music.isPlaying());
    music.SetVolume(2.0f);
    EXPECT_EQ(music.volume(), 1.0f);
    AudioListener::SetVolume(0.0f);
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    music.Stop();
    Step();
    const std::string text = capture.Text();
    EXPECT_NE(text.find("AudioSource on 'Music': Play with no AudioSystem"), std::string::npos) << text;
    EXPECT_NE(text.find("AudioListener::SetVolume(0): there is no AudioSystem"), std::string::npos) << text;
}

}  // namespace
}  // namespace engine::testing
