/*
 * Synthesises a sine tone in memory and plays it without blocking the caller. Beep gets the
 * waveform from Samples, checks the default device and its format support before it creates a
 * sink, then leaves the sink to delete itself through its state changes.
 */
#include "platform/tone.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QMediaDevices>

#include <algorithm>
#include <cmath>

namespace tone {

namespace {

constexpr double kAmplitude = 0.6 * 32767.0;
constexpr int kFadeMs = 5;

} // namespace

std::vector<qint16> Samples(int frequency, int durationMs, int sampleRate)
{
    if (frequency <= 0 || durationMs <= 0 || sampleRate <= 0) return {};
    // Multiplied in 64 bits, because at 44100 samples a second a 32-bit product overflows beyond
    // about 48 seconds.
    const int count = int(qint64(sampleRate) * durationMs / 1000);
    // 5 ms is 220 samples at 44100. A 1 ms tone has 44 samples, so its fade shrinks to 22; the
    // floor of 1 keeps the divisions below from dividing by zero.
    const int fade = std::max(1, std::min(count / 2, sampleRate * kFadeMs / 1000));
    std::vector<qint16> samples(static_cast<size_t>(count));
    const double step = 2.0 * M_PI * frequency / sampleRate;
    for (int i = 0; i < count; ++i) {
        const double edge = std::min({1.0, double(i) / fade, double(count - 1 - i) / fade});
        samples[size_t(i)] = qint16(std::lround(kAmplitude * edge * std::sin(step * i)));
    }
    return samples;
}

bool Beep(int frequency, int durationMs)
{
    const std::vector<qint16> samples = Samples(frequency, durationMs);
    if (samples.empty()) return false;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return false;
    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) return false;

    auto* sink = new QAudioSink(device, format, QCoreApplication::instance());
    auto* buffer = new QBuffer(sink);
    // QBuffer copies these bytes, so the local vector may go away while the tone still plays.
    buffer->setData(reinterpret_cast<const char*>(samples.data()), qsizetype(samples.size() * sizeof(qint16)));
    buffer->open(QIODevice::ReadOnly);
    // The sink lives until the tone has played out.
    QObject::connect(sink, &QAudioSink::stateChanged, sink, [sink](QAudio::State state) {
        // Running out of data makes the sink idle; stopping it brings on the stopped state, which
        // deletes it and its child buffer.
        if (state == QAudio::IdleState) sink->stop();
        else if (state == QAudio::StoppedState) sink->deleteLater();
    });
    sink->start(buffer);
    if (sink->error() != QAudio::NoError) {
        sink->deleteLater();
        return false;
    }
    return true;
}

} // namespace tone
