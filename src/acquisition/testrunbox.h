#pragma once
// The exchanges a test's run makes with its data box, each one a locked exchange. The
// document's own implementation takes the network lock around the document's exchange (and,
// on the run thread, passes the run's gate under that lock, so that a paused or stopped run
// sends nothing more); tests put a simulated box in its place.

class CVOK_QKIVDoc;

class RunBox {
public:
    virtual ~RunBox() = default;
    // The same results as the document's exchanges: 0 done, -1 failed.
    virtual int ApplyLoad() = 0;
    virtual int ReadReadings(char present[17], float values[16], float* load, bool raiseAlarm) = 0;
    virtual int ReadPressure(float* load) = 0;
    virtual int ReadStatusFlag(char* flag) = 0;
    virtual int SendControl(int code, bool pressureMaskOn) = 0;
    virtual int SendLoadValues(int targetLoad) = 0;
    virtual int SendWordValue(int value) = 0;
    virtual bool UpdateSetupForLoad(int targetLoad) = 0;
    virtual int SendSetup(const char flags[18], float coefficient) = 0;
    virtual int DetectSensors(char flags[17]) = 0;
};

class DocRunBox final : public RunBox {
public:
    explicit DocRunBox(CVOK_QKIVDoc& doc) : m_doc(doc) {}
    int ApplyLoad() override;
    int ReadReadings(char present[17], float values[16], float* load, bool raiseAlarm) override;
    int ReadPressure(float* load) override;
    int ReadStatusFlag(char* flag) override;
    int SendControl(int code, bool pressureMaskOn) override;
    int SendLoadValues(int targetLoad) override;
    int SendWordValue(int value) override;
    bool UpdateSetupForLoad(int targetLoad) override;
    int SendSetup(const char flags[18], float coefficient) override;
    int DetectSensors(char flags[17]) override;

private:
    template <class F>
    auto Locked(F exchange);
    CVOK_QKIVDoc& m_doc;
};
