// The alarm tone: the samples have the set frequency and length and start and end
// softly; playing on a machine without an audio device does nothing and fails quietly.

#include "platform/tone.h"

#include <QAudioDevice>
#include <QMediaDevices>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

int signChanges(const std::vector<qint16>& s)
{
    int changes = 0;
    int previous = 0;
    for (qint16 v : s) {
        const int sign = v > 0 ? 1 : v < 0 ? -1 : 0;
        if (sign && previous && sign != previous) ++changes;
        if (sign) previous = sign;
    }
    return changes;
}

} // namespace

TEST(Tone, SamplesHaveTheFrequencyAndDuration)
{
    struct Case {
        int frequency;
        int durationMs;
    };
    for (const Case c : {Case{1000, 1000}, Case{100, 500}, Case{440, 250}, Case{1000, 100}}) {
        SCOPED_TRACE(c.frequency);
        const std::vector<qint16> s = tone::Samples(c.frequency, c.durationMs);
        EXPECT_EQ(int(s.size()), tone::kSampleRate * c.durationMs / 1000);
        // Two sign changes a period.
        const int expected = 2 * c.frequency * c.durationMs / 1000;
        EXPECT_NEAR(signChanges(s), expected, 2);
        const auto peak = *std::max_element(s.begin(), s.end());
        EXPECT_GT(peak, 15000);
        EXPECT_LE(peak, 32767);
        // No click at either end.
        EXPECT_LT(std::abs(s.front()), 200);
        EXPECT_LT(std::abs(s.back()), 200);
    }
}

TEST(Tone, NoToneForNothing)
{
    EXPECT_TRUE(tone::Samples(0, 1000).empty());
    EXPECT_TRUE(tone::Samples(1000, 0).empty());
    EXPECT_TRUE(tone::Samples(-5, 100).empty());
    EXPECT_FALSE(tone::Beep(0, 100));
}

TEST(Tone, WithoutAnAudioDeviceBeepDoesNothing)
{
    if (!QMediaDevices::defaultAudioOutput().isNull()) GTEST_SKIP() << "this machine has an audio output";
    EXPECT_FALSE(tone::Beep(1000, 200));
}
