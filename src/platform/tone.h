#pragma once
// Beep(frequency, duration): a generated sine tone played on the default audio output, so
// that the alarm sounds at the frequency and for the time set (the system bell ignores
// both, and is often silent). Without an audio device it does nothing.

#include <QtGlobal>

#include <vector>

namespace tone {

constexpr int kSampleRate = 44100;

// Signed 16-bit mono samples of the tone: durationMs long, faded in and out over a few
// milliseconds so that it starts and stops without a click. Empty for a frequency or
// duration that is not positive.
std::vector<qint16> Samples(int frequency, int durationMs, int sampleRate = kSampleRate);

// Starts the tone and returns at once (the caller waits for it when it must); on the window
// thread. False when nothing is played: no device, a format it does not take, no tone.
bool Beep(int frequency, int durationMs);

} // namespace tone
