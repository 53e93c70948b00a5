/*
 * Carries a run's data-box exchanges to its document, most of them through Locked, which takes
 * g_csNetwork, passes the run's gate and makes the exchange before the lock is released. ApplyLoad
 * and UpdateSetupForLoad pass the gate without holding that lock. A stop shows up here as the
 * RunExit thrown by the gate, before anything is sent.
 */
#include "acquisition/testrunbox.h"

#include "acquisition/locks.h"
#include "acquisition/testrungate.h"
#include "document/vok_qkivdoc.h"

template <class F>
auto DocRunBox::Locked(F exchange)
{
    // A unique_lock because Pass may release and retake it during a pause; if Pass throws,
    // unwinding frees it only when it is still held.
    std::unique_lock<std::mutex> lock(g_csNetwork);
    // Only the run thread of this document waits at its gate; commands pass straight on.
    if (RunGate::Current() == &m_doc.m_runGate) m_doc.m_runGate.Pass(lock);
    return exchange();
}

int DocRunBox::ApplyLoad()
{
    // Takes the lock around each of its steps itself.
    if (RunGate::Current() == &m_doc.m_runGate) m_doc.m_runGate.Pass();
    return m_doc.ApplyLoad();
}

int DocRunBox::ReadReadings(char present[17], float values[16], float* load, bool raiseAlarm)
{
    return Locked([&] { return m_doc.ReadReadings(present, values, load, raiseAlarm); });
}

int DocRunBox::ReadPressure(float* load)
{
    return Locked([&] { return m_doc.ReadPressure(load); });
}

int DocRunBox::ReadStatusFlag(char* flag)
{
    return Locked([&] { return m_doc.ReadStatusFlag(flag); });
}

int DocRunBox::SendControl(int code, bool pressureMaskOn)
{
    return Locked([&] { return m_doc.SendControl(code, pressureMaskOn); });
}

int DocRunBox::SendLoadValues(int targetLoad)
{
    return Locked([&] { return m_doc.SendLoadValues(targetLoad); });
}

int DocRunBox::SendWordValue(int value)
{
    return Locked([&] { return m_doc.SendWordValue(value); });
}

bool DocRunBox::UpdateSetupForLoad(int targetLoad)
{
    // Passed without the network lock, so a run paused here holds up no other exchange.
    if (RunGate::Current() == &m_doc.m_runGate) m_doc.m_runGate.Pass();
    return m_doc.UpdateSetupForLoad(targetLoad);
}

int DocRunBox::SendSetup(const char flags[18], float coefficient)
{
    return Locked([&] { return m_doc.SendSetup(flags, coefficient); });
}

int DocRunBox::DetectSensors(char flags[17])
{
    return Locked([&] { return m_doc.DetectSensors(flags); });
}
