/*
 * Builds short clips with ClipBuilder and judges the 16-bit samples that come out, then checks how
 * AudioClip derives frames and length from its format. Helpers take one channel out of the
 * interleaved data and reduce it to a peak level or a count of sign changes, which stand for
 * loudness and pitch. The cases that expect a report open a log capture before building the bad
 * clip, because they search the captured text afterwards.
 */
#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <vector>

#include "audio_test_support.h"

namespace engine::testing {
namespace {

// One channel of a clip's frames.
std::vector<int16_t> Channel(const AudioClip& clip, int channel) {
    // Samples are interleaved by frame, so in a stereo clip frame 3 of channel 1 sits at index 3 *
    // 2 + 1 = 7.
    std::vector<int16_t> out;
    for (size_t frame = 0; frame < clip.frameCount(); ++frame) {
        out.push_back(
            clip.samples()[frame * static_cast<size_t>(clip.channels()) + static_cast<size_t>(channel)]);
    }
    return out;
}

// Zeros are skipped and the last non-zero sample is remembered, so 5, 0, -5 counts as one change
// and 5, 0, 5 as none. A last of 0 means that no signed sample has been seen yet.
int SignChanges(std::span<const int16_t> samples) {
    int changes = 0;
    int16_t last = 0;
    for (int16_t sample : samples) {
        if (sample == 0) continue;
        if (last != 0 && (sample > 0) != (last > 0)) ++changes;
        last = sample;
    }
    return changes;
}

// Magnitudes are compared as int, since 32768, the magnitude of the lowest int16_t, does not fit
// in int16_t. An empty span gives 0.
int Peak(std::span<const int16_t> samples) {
    int peak = 0;
    for (int16_t sample : samples) peak = std::max(peak, std::abs(static_cast<int>(sample)));
    return peak;
}

TEST(AudioSynth, EachWaveformMakesAClickFreeToneOfItsLengthAndPitch) {
    struct Case {
        Waveform waveform;
        const char* label;
    };
    const Case cases[] = {{Waveform::kSine, "sine"},
                          {Waveform::kSquare, "square"},
                          {Waveform::kTriangle, "triangle"},
                          {Waveform::kNoise, "noise"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Tone tone{c.waveform, 220.0f, 0.5f, 0.8f, 0.01f, 0.05f};
        const auto clip = ClipBuilder(c.label).Append(tone).Build();
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name(), c.label);
        EXPECT_TRUE(clip->IsOutputFormat());
        // Half a second at 44100 frames a second is 22050 frames, counted per frame and not per
        // sample.
        EXPECT_EQ(clip->frameCount(), 22050u);
        EXPECT_FLOAT_EQ(clip->length(), 0.5f);

        const std::vector<int16_t> left = Channel(*clip, 0);
        EXPECT_EQ(left, Channel(*clip, 1)) << "both output channels carry the tone";
        // The peak must fall between 22936 and 26214; the extra 1 on the upper limit allows for
        // 0.8 * 32767 = 26213.6 being rounded up.
        EXPECT_GT(Peak(left), static_cast<int>(0.7 * 32767)) << "loud as its volume";
        EXPECT_LE(Peak(left), static_cast<int>(0.8 * 32767) + 1);
        EXPECT_EQ(left.front(), 0) << "the attack starts from silence";
        EXPECT_EQ(left.back(), 0) << "the decay ends in silence";
        // Noise has no cycle to count, so it gets just a lower limit, far above the 220 or so
        // changes of the pitched tones.
        if (c.waveform == Waveform::kNoise) {
            EXPECT_GT(SignChanges(left), 5000);
        } else {
            // 110 cycles hold 220 half periods with about 219 changes between them, which is
            // within the tolerance of 3.
            EXPECT_NEAR(SignChanges(left), 220, 3) << "two zero crossings a cycle at 220 Hz for 0.5 s";
        }
    }
}

TEST(AudioSynth, AppendLaysTonesEndToEndAndRestsLeaveSilence) {
    const Tone beep{Waveform::kTriangle, 440.0f, 0.1f, 0.5f, 0.005f, 0.02f};
    const auto clip = ClipBuilder("bed").Append(beep).Rest(0.1f).Append(beep).Build();
    // Three parts of 0.1 s give 3 * 4410 = 13230 frames, which also fixes the bounds of the three
    // spans below.
    ASSERT_EQ(clip->frameCount(), 13230u);

    const std::vector<int16_t> left = Channel(*clip, 0);
    const std::span<const int16_t> all(left);
    const auto first = all.subspan(0, 4410);
    const auto rest = all.subspan(4410, 4410);
    const auto second = all.subspan(8820, 4410);
    EXPECT_GT(Peak(first), 10000);
    EXPECT_EQ(Peak(rest), 0);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), second.begin()))
        << "each note starts at its own phase 0";
}

TEST(AudioSynth, AddMixesOverlappingTonesAndHoldsTheSumAtFullScale) {
    // At a quarter of full scale two copies add up to a half, so the doubling check is not
    // disturbed by the limit at full scale.
    const Tone quiet{Waveform::kSine, 330.0f, 0.2f, 0.25f, 0.0f, 0.0f};
    const auto once = ClipBuilder("one").Add(quiet, 0.0f).Build();
    const auto twice = ClipBuilder("two").Add(quiet, 0.0f).Add(quiet, 0.0f).Build();
    ASSERT_EQ(once->frameCount(), twice->frameCount());
    for (size_t i = 0; i < once->samples().size(); ++i) {
        // Converting to whole numbers after mixing can differ by one from doubling a converted
        // sample: 100.4 is stored as 100, yet twice it, 200.8, may be stored as 201.
        ASSERT_NEAR(twice->samples()[i], 2 * once->samples()[i], 1) << "sample " << i;
    }

    const auto late = ClipBuilder("late").Add(quiet, 0.3f).Build();
    EXPECT_NEAR(late->length(), 0.5f, 1e-4f) << "a tone added later lengthens the clip";
    EXPECT_EQ(Peak(Channel(*late, 0)), Peak(Channel(*once, 0)));

    const Tone loud{Waveform::kSquare, 100.0f, 0.05f, 1.0f, 0.0f, 0.0f};
    const auto clipped = ClipBuilder("loud").Add(loud, 0.0f).Add(loud, 0.0f).Build();
    const std::vector<int16_t> left = Channel(*clipped, 0);
    // The first half period is all positive; a sum that wrapped around would turn it negative.
    EXPECT_TRUE(std::all_of(left.begin(), left.begin() + 200, [](int16_t s) { return s == 32767; }));
    // The lower limit is the full int16_t minimum, one step further from zero than the upper limit
    // of 32767.
    EXPECT_EQ(*std::min_element(left.begin(), left.end()), -32768);
}

TEST(AudioSynth, SilentTonesAreReportedAndLeftOut) {
    AudioLogCapture capture;
    // The rows are silent for different reasons: no length, no frequency, a negative length and a
    // frequency that is not a number. The noise row fails by its length alone, as the last check
    // of this test shows.
    const Tone silent[] = {{Waveform::kSine, 440.0f, 0.0f},
                           {Waveform::kSquare, 0.0f, 0.2f},
                           {Waveform::kNoise, 0.0f, -1.0f},
                           {Waveform::kTriangle, std::nanf(""), 0.2f}};
    ClipBuilder builder("empty");
    for (const Tone& tone : silent) builder.Append(tone);
    const auto clip = builder.Build();
    EXPECT_EQ(clip->frameCount(), 0u);
    EXPECT_NE(capture.Text().find("ClipBuilder 'empty'"), std::string::npos) << capture.Text();

    const auto noise = ClipBuilder("hiss").Append({Waveform::kNoise, 0.0f, 0.1f}).Build();
    EXPECT_EQ(noise->frameCount(), 4410u) << "noise needs no frequency";
}

TEST(AudioSynth, NoteFrequencyFollowsTheEqualTemperedScale) {
    // Notes count semitones with 69 at 440 Hz. Twelve more double the frequency, and nine fewer
    // give 440 * 2^(-9/12) = 261.63 Hz.
    EXPECT_FLOAT_EQ(NoteFrequency(69), 440.0f);
    EXPECT_FLOAT_EQ(NoteFrequency(81), 880.0f);
    EXPECT_NEAR(NoteFrequency(60), 261.63f, 0.01f);
}

TEST(AudioClip, FramesAndLengthFollowTheFormatAndBadFormatsGiveAnEmptyClip) {
    const AudioClip mono("mono", 22050, 1, std::vector<int16_t>(11025, 5));
    EXPECT_EQ(mono.frameCount(), 11025u);
    EXPECT_FLOAT_EQ(mono.length(), 0.5f);
    EXPECT_FALSE(mono.IsOutputFormat());

    AudioLogCapture capture;
    // Five samples in two channels make two whole frames and one stray sample, so four samples
    // stay.
    const AudioClip ragged("ragged", kOutputSampleRate, 2, {1, 2, 3, 4, 5});
    EXPECT_EQ(ragged.samples().size(), 4u) << "the half frame at the end is dropped";
    const AudioClip noChannels("broken", kOutputSampleRate, 0, {1, 2, 3});
    EXPECT_EQ(noChannels.frameCount(), 0u);
    // The clip was given no channels yet reports the output format, so a bad format is replaced
    // and not kept.
    EXPECT_TRUE(noChannels.IsOutputFormat());
    const AudioClip noRate("broken", 0, 2, {1, 2});
    EXPECT_EQ(noRate.frameCount(), 0u);
    EXPECT_NE(capture.Text().find("'ragged'"), std::string::npos);
    EXPECT_NE(capture.Text().find("'broken'"), std::string::npos);
}

}  // namespace
}  // namespace engine::testing
