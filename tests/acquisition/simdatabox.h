#pragma once
// A field data box simulated on a pseudo-terminal, for tests that run a whole live test
// through the network library and the port. It answers the program's requests as a box
// does: a jack that follows the load values and the start, lower and hold controls (and
// loses oil while it holds), settlement gauges that settle towards what the load gives, a
// pressure sensor on an A/D range, and the status flag. Every request costs the box some
// virtual time; the jack and the gauges move with the virtual clock.

#include "acquisition/netlib/ptypeer.h"
#include "virtualclock.h"

#include <QtGlobal>

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class SimDataBox {
public:
    static constexpr int kChannels = 16;
    static constexpr int kAdLow = 456;
    static constexpr int kAdHigh = 20000;

    // How the box treats the requests of a fault.
    enum class Answering { kNormal, kSilent, kGarbage };

    // One readings reply as the box sent it: its virtual time, the load and the settlement
    // of each channel (mm, as the program computes it from the zero reading).
    struct Reading {
        qint64 ms = 0;
        float load = 0.0f;
        std::array<float, kChannels> settlement{};
    };

    SimDataBox(BYTE address, VirtualClock& clock);
    // The line's reader stops before the box's state goes.
    ~SimDataBox();
    SimDataBox(const SimDataBox&) = delete;
    SimDataBox& operator=(const SimDataBox&) = delete;

    // Device path of the line end the library opens.
    const std::string& Path() const { return m_peer->Path(); }
    PtyPeer& Peer() { return *m_peer; }
    // The adapter is pulled: the line breaks. Plugged in again it shows under a new path;
    // the box itself stood on meanwhile, its jack and gauges as they were.
    void Unplug();
    void Replug();

    // ---- the box's make-up; set before the test or between steps
    struct Gauge {
        bool present = false;
        float mmPerKn = 0.0f;        // settled settlement per kN of load up to yieldKn
        float tauMin = 10.0f;        // settling time constant, minutes
        float creepMmPerMin = 0.0f;  // settlement that never stops while loaded
        float yieldKn = 1.0e6f;      // above this load the pile gives way:
        float mmPerKnAbove = 0.0f;   // settlement per kN beyond the yield load
    };
    void SetGauge(int channel, const Gauge& gauge);
    // kN per second the pump raises or lowers the load, kN per minute lost while holding,
    // and the highest load the pump can give (the oil pressure it can reach).
    void SetJack(float ratePerSecond, float leakPerMinute, float pumpLimit);
    // The next requests get no answer, or line noise, then the box answers again.
    void Fail(Answering how, int requests);
    // The engineer at the jack lets the load down to the box's target by hand whenever it
    // stands above it (manual unloading).
    void SetHandValve(bool open);
    // Virtual milliseconds a readings exchange takes on the box.
    void SetMeasureMs(qint64 ms);
    // The device number the box names when a wired link probes its address.
    void SetDevice(int device);
    // The box's GPS: with a fix it answers a position query with the position (degrees);
    // without one it acknowledges the query and sends nothing more.
    void SetGps(bool fix, float longitude, float latitude);

    // ---- what happened
    // Commands the box took, decoded: "setup", "values 200", "start", "lower", "hold",
    // "stop", in order (queries are not listed).
    std::vector<std::string> Commands();
    std::vector<Reading> Readings();
    // The readings reply sent at a time of day (to the second); null when there was none.
    bool ReadingAt(const QString& timeOfDay, Reading* reading);
    // The line is quiet when the box has dealt with every frame the library sent and the
    // library has queued every frame the box sent, counted from CountLineFromNow (a broken
    // line loses the frames on it: count again once it is open anew).
    void CountLineFromNow();
    bool LineQuiet();
    // The exchanges' wait of a test (acqtiming::SetWaitHook): until the line is quiet, at
    // most the longer of ms and the hang limit of ten seconds.
    void WaitForQuietLine(double ms);
    // Requests of a control byte received so far.
    int RequestCount(BYTE control);
    float Load();
    // Coefficient (thousandths) of the last setup frame.
    int CoefficientThousandths();
    // Calls hook on the box's thread after the box took a command, with its decoded name.
    void OnCommand(std::function<void(const std::string& command)> hook);

private:
    void Handle(PtyPeer& peer, const Bytes& frame);
    void Take(PtyPeer& peer, const Bytes& frame);
    void Send(PtyPeer& peer, const Bytes& frame);
    // Moves the jack and the gauges on to the clock's time.
    void Advance(qint64 now);
    void Answer(PtyPeer& peer, BYTE control, const Bytes& frame);
    Bytes ReadingsReply();
    int AdOf(float load) const;
    qint64 CostOf(BYTE control) const;
    Bytes LongReply(BYTE control, const Bytes& data) const;
    void Took(const std::string& command);

    std::unique_ptr<PtyPeer> m_peer;
    BYTE m_address;
    VirtualClock& m_clock;
    std::recursive_mutex m_lock;
    Answering m_fault = Answering::kNormal;
    int m_faultRequests = 0;
    bool m_handValve = false;
    int m_device = 0;
    bool m_gpsFix = false;
    float m_gpsLongitude = 0.0f;
    float m_gpsLatitude = 0.0f;
    unsigned m_handled = 0;
    unsigned m_framesOut = 0;
    unsigned m_sentBase = 0, m_queuedBase = 0, m_handledBase = 0, m_outBase = 0;
    qint64 m_measureMs = 30000;
    qint64 m_modelMs = 0;
    float m_load = 0.0f;
    int m_target = 0;
    bool m_pumping = false;
    bool m_lowering = false;
    float m_rate = 2.0f;
    float m_leak = 0.0f;
    float m_pumpLimit = 1.0e6f;
    int m_coefficient = 70;
    std::array<Gauge, kChannels> m_gauges{};
    std::array<float, kChannels> m_settlement{};
    std::vector<std::string> m_commands;
    std::vector<Reading> m_readings;
    std::vector<BYTE> m_controls;
    std::function<void(const std::string&)> m_commandHook;
};
