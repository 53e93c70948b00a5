/*
 * Plays a data box at the far end of a pseudo-terminal, answering request frames from a model of
 * jack load and gauge settlement that runs on a virtual clock. Handle takes the lock for each
 * frame. Take then filters by address, applies a set fault, moves clock and model past the
 * request's duration, and lets Answer send the acknowledgement and any reply. Tests set up and
 * read the box from their own thread under the same recursive mutex. For waiting, CountLineFromNow
 * sets the baselines from which LineQuiet compares the library's frame counters with the box's.
 */
#include "simdatabox.h"

#include "acquisition/framecodec.h"
#include "acquisition/netlib/netlib.h"
#include "hanglimit.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

// A gauge reads this much at zero settlement and less as the plate sinks: 3 mm of settlement reads
// as 22 mm.
constexpr float kGaugeBaseMm = 25.0f;
// Durations on the virtual clock, charged per request by CostOf; nothing sleeps for them.
constexpr qint64 kQueryMs = 3000;
constexpr qint64 kCommandMs = 1000;
constexpr qint64 kStepMs = 1000;
// The pump runs on this far past its target before it stops.
constexpr float kOvershootKn = 0.5f;

// Sub-codes of the control request, without the variant bit.
constexpr BYTE kSubStart = 0x01;
constexpr BYTE kSubLower = 0x02;
constexpr BYTE kSubHold = 0x04;
constexpr BYTE kSubStop = 0x08;

// Reply control bytes.
constexpr BYTE kAck = 0x01;
constexpr BYTE kDetectReply = 0x05;
constexpr BYTE kPressureReply = 0x09;
constexpr BYTE kAdRangeReply = 0x0A;
constexpr BYTE kReadingsReply = 0x0B;
constexpr BYTE kStatusReply = 0x0F;
constexpr BYTE kGpsReply = 0x0E;
// The wired link's probe of a box id and the box's identification (its id and device number).
constexpr BYTE kIdProbe = 0x43;
// Same value as kGpsReply. The bodies differ in length: five bytes here, ten for a position.
constexpr BYTE kIdentification = 0x0E;

// A float as the box sends it: IEEE single, most significant byte first.
void PutFloatBe(Bytes& out, float value)
{
    // Copying the bits keeps the IEEE pattern without an aliasing cast: 25.0f is 0x41C80000 and
    // goes out as 41 C8 00 00.
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(BYTE(bits >> shift));
}

void PutBe16(Bytes& out, unsigned v)
{
    out.push_back(BYTE(v >> 8));
    out.push_back(BYTE(v));
}

unsigned Be16(const BYTE* p) { return unsigned(p[0]) << 8 | p[1]; }

// Channel bits as the box sends them: channels 8-15 in the first byte, 0-7 in the second.
void PutChannelBits(Bytes& out, const std::array<bool, SimDataBox::kChannels>& on)
{
    // Channels 0 and 9 alone give low 0x01 and high 0x02, sent as 02 01.
    BYTE high = 0, low = 0;
    for (int ch = 0; ch < 8; ++ch) {
        if (on[size_t(ch)]) low |= BYTE(1u << ch);
        if (on[size_t(ch + 8)]) high |= BYTE(1u << ch);
    }
    out.push_back(high);
    out.push_back(low);
}

// A direct displacement word: an odd count of 0.00124 mm.
void PutGaugeWord(Bytes& out, float mm)
{
    // 25 mm is 20161.29 counts, rounded to 20161 and sent as 00 4E C1. An even count goes up by
    // one, since the lowest bit has to be set.
    unsigned count = unsigned(std::lround(double(mm) / framecodec::kMmPerCount)) | 1u;
    out.push_back(BYTE(count >> 16));
    out.push_back(BYTE(count >> 8));
    out.push_back(BYTE(count));
}

} // namespace

SimDataBox::SimDataBox(BYTE address, VirtualClock& clock) : m_address(address), m_clock(clock) { Replug(); }

// The peer's handler captures this, so the peer goes first, before the members that handler uses
// are destroyed.
SimDataBox::~SimDataBox() { m_peer.reset(); }

void SimDataBox::Unplug() { m_peer->Hangup(); }

// Puts the box on a new pseudo-terminal; the assignment destroys the old peer. Load, settlements,
// recorded commands and counters carry over. The handler is set before the peer becomes m_peer.
void SimDataBox::Replug()
{
    auto peer = std::make_unique<PtyPeer>();
    peer->SetHandler([this](PtyPeer& p, const Bytes& frame) { Handle(p, frame); });
    m_peer = std::move(peer);
}

// The channel indexes the array directly and must lie in 0 to kChannels - 1. The settlement
// reached so far stays and moves towards the new gauge's curve from the next model step.
void SimDataBox::SetGauge(int channel, const Gauge& gauge)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_gauges[size_t(channel)] = gauge;
}

// The rate serves both pumping and lowering. With a pump limit below target + 0.5 the load sticks
// at the limit and the pump keeps running, so the status stays busy until a hold, stop or lower.
void SimDataBox::SetJack(float ratePerSecond, float leakPerMinute, float pumpLimit)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_rate = ratePerSecond;
    m_leak = leakPerMinute;
    m_pumpLimit = pumpLimit;
}

// The count runs down with each request to this box except id probes, which are answered
// regardless. A new call replaces what is left of the old one.
void SimDataBox::Fail(Answering how, int requests)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_fault = how;
    m_faultRequests = requests;
}

// While the pump is off, an open valve lets the load fall to the target at the jack's rate. It
// does not set m_lowering, so the status still reports the box as idle.
void SimDataBox::SetHandValve(bool open)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_handValve = open;
}

void SimDataBox::SetDevice(int device)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_device = device;
}

void SimDataBox::SetGps(bool fix, float longitude, float latitude)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_gpsFix = fix;
    m_gpsLongitude = longitude;
    m_gpsLatitude = latitude;
}

void SimDataBox::SetMeasureMs(qint64 ms)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_measureMs = ms;
}

std::vector<std::string> SimDataBox::Commands()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_commands;
}

std::vector<SimDataBox::Reading> SimDataBox::Readings()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_readings;
}

// Compares whole seconds, so a reading at 1999 ms belongs to second 1. The search runs backwards
// to return the latest of several in one second; on false, *reading is untouched.
bool SimDataBox::ReadingAt(const QString& timeOfDay, Reading* reading)
{
    const QTime t = QTime::fromString(timeOfDay, QStringLiteral("hh:mm:ss"));
    if (!t.isValid()) return false;
    const qint64 second = VirtualClock::MsOf(t) / 1000;
    std::lock_guard<std::recursive_mutex> g(m_lock);
    for (auto r = m_readings.rbegin(); r != m_readings.rend(); ++r)
        if (r->ms / 1000 == second) {
            *reading = *r;
            return true;
        }
    return false;
}

// Includes id probes and requests met with silence or noise, because Take records the control byte
// before it decides how to answer.
int SimDataBox::RequestCount(BYTE control)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return int(std::count(m_controls.begin(), m_controls.end(), control));
}

float SimDataBox::Load()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_load;
}

int SimDataBox::CoefficientThousandths()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_coefficient;
}

void SimDataBox::OnCommand(std::function<void(const std::string&)> hook)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_commandHook = std::move(hook);
}

// Runs with m_lock held, after the command has changed the model. The mutex is recursive, so the
// hook may call the box's own methods on this thread.
void SimDataBox::Took(const std::string& command)
{
    m_commands.push_back(command);
    if (m_commandHook) m_commandHook(command);
}

// Call this while the line is idle: a frame already sent but not yet handled would later count on
// the box's side only and hide one that is still outstanding.
void SimDataBox::CountLineFromNow()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_sentBase = NetFramesSent();
    m_queuedBase = NetFramesQueued();
    m_handledBase = m_handled;
    m_outBase = m_framesOut;
}

// Both directions must be done: the box has handled what the library sent, and the library has
// queued what the box sent.
bool SimDataBox::LineQuiet()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_handled - m_handledBase >= NetFramesSent() - m_sentBase
        && NetFramesQueued() - m_queuedBase >= m_framesOut - m_outBase;
}

void SimDataBox::WaitForQuietLine(double ms)
{
    // A loaded machine may take the box's thread longer than the exchange's wait: the wait
    // lasts until the box has answered, and only a line that lost its frames (broken, or
    // opened anew) ends it at the longer of its time and the hang limit of ten seconds.
    const double limit = std::max(ms, double(hanglimit::Ms(10000)));
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(qint64(limit * 1000.0));
    while (!LineQuiet() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
}

// Noise is written to the peer directly instead, so LineQuiet does not wait for the library to
// queue it as a frame.
void SimDataBox::Send(PtyPeer& peer, const Bytes& frame)
{
    peer.Write(frame);
    ++m_framesOut;
}

void SimDataBox::Handle(PtyPeer& peer, const Bytes& frame)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    Take(peer, frame);
    // Counted after Take, so the replies are already in m_framesOut. Ignored and unanswered frames
    // count too, since the library counted them as sent.
    ++m_handled;
}

void SimDataBox::Take(PtyPeer& peer, const Bytes& frame)
{
    const BYTE control = netframe::ControlByte(frame.data());
    // A short frame has its address after the control byte; a long one has four header bytes and
    // the control byte before it.
    const BYTE address = frame[0] == netframe::kShortStart ? frame[2] : frame[5];
    if (address != m_address) return;
    m_controls.push_back(control);
    if (control == kIdProbe) {
        const unsigned d = unsigned(m_device);
        Send(peer, PtyPeer::Long(kIdentification, {m_address, BYTE(d >> 24), BYTE(d >> 16), BYTE(d >> 8), BYTE(d)}));
        return;
    }
    Answering answering = Answering::kNormal;
    if (m_faultRequests > 0) {
        --m_faultRequests;
        answering = m_fault;
    }
    // Silence and noise return before the clock moves, so a failed request costs no virtual time
    // and leaves the model as it was.
    if (answering == Answering::kSilent) return;
    if (answering == Answering::kGarbage) {
        // Line noise: a short frame with a wrong checksum, a cut long frame and stray bytes.
        peer.Write({0x10, kAck, m_address, 0x00, 0xFF, 0x16, 0x68, 0x09, 0x09, 0x68, 0x0B, m_address, 0x00,
                    0x55, 0xAA, 0x16, 0x16, 0x68});
        return;
    }
    Advance(m_clock.NowMs());
    m_clock.Advance(CostOf(control));
    // The model catches up with the request's duration before the answer is built. A readings
    // request at 10000 ms that takes 4000 ms reports and records the state at 14000 ms, and a
    // start command begins pumping only after its own second.
    Advance(m_clock.NowMs());
    Answer(peer, control, frame);
}

qint64 SimDataBox::CostOf(BYTE control) const
{
    switch (control) {
    case framecodec::kCtlReadings: return m_measureMs;
    case framecodec::kCtlPressure:
    case framecodec::kCtlStatusFlag: return kQueryMs;
    default: return kCommandMs;
    }
}

void SimDataBox::Advance(qint64 now)
{
    while (m_modelMs < now) {
        // The last step is cut to fit: 2500 ms runs as 1000, 1000 and 500.
        const qint64 stepMs = std::min(kStepMs, now - m_modelMs);
        m_modelMs += stepMs;
        const float seconds = float(stepMs) / 1000.0f;
        if (m_pumping) {
            const float stop = float(m_target) + kOvershootKn;
            m_load = std::min({m_load + m_rate * seconds, stop, m_pumpLimit});
            if (m_load >= stop) m_pumping = false;
        } else if (m_lowering || (m_handValve && m_load > float(m_target))) {
            m_load = std::max(m_load - m_rate * seconds, float(m_target));
            if (m_load <= float(m_target)) m_lowering = false;
        } else {
            // The leak is per minute: at 0.6 a one-second step loses 0.01. It acts only while the
            // load is neither pumped nor being let down.
            m_load = std::max(0.0f, m_load - m_leak * seconds / 60.0f);
        }
        const float minutes = seconds / 60.0f;
        for (int ch = 0; ch < kChannels; ++ch) {
            const Gauge& gauge = m_gauges[size_t(ch)];
            float& s = m_settlement[size_t(ch)];
            // Two straight lines meeting at the yield load: with yield 50, slopes 0.01 and 0.05
            // and a load of 80, the plate tends to 0.5 + 1.5 = 2.0 mm.
            const float settled = std::min(m_load, gauge.yieldKn) * gauge.mmPerKn
                                + std::max(0.0f, m_load - gauge.yieldKn) * gauge.mmPerKnAbove;
            // Closes a share of the gap that depends on the step length; with tauMin 1, one second
            // closes about 1.7 %. After unloading the same line brings the settlement back down.
            s += (settled - s) * (1.0f - std::exp(-minutes / gauge.tauMin));
            if (m_load > 0.0f) s += gauge.creepMmPerMin * minutes;
        }
    }
}

int SimDataBox::AdOf(float load) const
{
    // The sensor reads at least the jack's load: the box stops the pump at its target.
    const double perCount = m_coefficient / 1000.0;
    // Rounds up to whole counts: at coefficient 50 a count is 0.05, so a load of 10.01 gives 201.
    // The small deduction keeps float noise from turning an exact 200 into 201. Without a
    // coefficient the result is kAdLow.
    const int counts = perCount > 0 ? int(std::ceil(double(load) / perCount - 1e-4)) : 0;
    return std::clamp(kAdLow + counts, kAdLow, kAdHigh);
}

Bytes SimDataBox::LongReply(BYTE control, const Bytes& data) const
{
    // Filled throughout with the address; the copy then overwrites all but the first byte.
    Bytes body(data.size() + 1, m_address);
    std::copy(data.begin(), data.end(), body.begin() + 1);
    return PtyPeer::Long(control, body);
}

Bytes SimDataBox::ReadingsReply()
{
    std::array<bool, kChannels> on{};
    for (int ch = 0; ch < kChannels; ++ch) on[size_t(ch)] = m_gauges[size_t(ch)].present;
    Bytes data;
    PutChannelBits(data, on);
    Reading reading;
    reading.ms = m_clock.NowMs();
    reading.load = m_load;
    for (int ch = 0; ch < kChannels; ++ch) {
        if (!on[size_t(ch)]) continue;
        PutGaugeWord(data, kGaugeBaseMm - m_settlement[size_t(ch)]);
        // The record keeps the settlement before rounding to counts, so a decoded value can differ
        // from it slightly.
        reading.settlement[size_t(ch)] = m_settlement[size_t(ch)];
    }
    PutBe16(data, unsigned(AdOf(m_load)));
    m_readings.push_back(reading);
    return LongReply(kReadingsReply, data);
}

void SimDataBox::Answer(PtyPeer& peer, BYTE control, const Bytes& frame)
{
    Send(peer, PtyPeer::Short(kAck, m_address, 0));
    switch (control) {
    case framecodec::kCtlReadings: Send(peer, ReadingsReply()); break;
    case framecodec::kCtlPressure: {
        Bytes data;
        PutBe16(data, unsigned(AdOf(m_load)));
        Send(peer, LongReply(kPressureReply, data));
        break;
    }
    case framecodec::kCtlStatusFlag:
        // 1 means neither pumping nor lowering.
        Send(peer, PtyPeer::Short(kStatusReply, m_address, !m_pumping && !m_lowering ? 1 : 0));
        break;
    case framecodec::kCtlAdRange: {
        Bytes data{0x00, 0x00, 0x00};
        PutBe16(data, kAdLow);
        PutBe16(data, kAdHigh);
        Send(peer, LongReply(kAdRangeReply, data));
        break;
    }
    case framecodec::kCtlDetect: {
        std::array<bool, kChannels> on{};
        for (int ch = 0; ch < kChannels; ++ch) on[size_t(ch)] = m_gauges[size_t(ch)].present;
        Bytes data;
        PutChannelBits(data, on);
        data.push_back(0x01);
        Send(peer, LongReply(kDetectReply, data));
        break;
    }
    case framecodec::kCtlGps: {
        // Without a fix the request gets the acknowledgement alone.
        if (!m_gpsFix) break;
        // Radians on the wire.
        Bytes data{0x01};
        PutFloatBe(data, float(double(m_gpsLongitude) * 3.1415926 / 180.0));
        PutFloatBe(data, float(double(m_gpsLatitude) * 3.1415926 / 180.0));
        Send(peer, LongReply(kGpsReply, data));
        break;
    }
    case framecodec::kCtlLoadValues: {
        // Only sets the target; the pump waits for a start. Bytes 6 and 7 follow the address, high
        // byte first: 00 64 is 100.
        m_target = int(Be16(frame.data() + 6));
        Took("values " + std::to_string(m_target));
        break;
    }
    case framecodec::kCtlSetup:
        m_coefficient = int(Be16(frame.data() + 9));
        Took("setup");
        break;
    case framecodec::kCtlControl: {
        // Only the low four bits choose the action, so 0x12 lowers just as 0x02 does. A value
        // matching no sub-code is acknowledged but neither acted on nor recorded.
        const BYTE sub = frame[3] & 0x0F;
        if (sub == kSubStart) {
            // At or above the target a start pumps nothing and the status is idle at once. After a
            // stop at 100.5 for target 100, the load must first leak below 100.
            m_pumping = m_load < float(m_target);
            m_lowering = false;
            Took("start");
        } else if (sub == kSubLower) {
            m_lowering = m_load > float(m_target);
            m_pumping = false;
            Took("lower");
        } else if (sub == kSubHold || sub == kSubStop) {
            // Hold and stop act alike on the model; only the recorded name differs.
            m_pumping = m_lowering = false;
            Took(sub == kSubHold ? "hold" : "stop");
        }
        break;
    }
    default: break;
    }
}
