#pragma once
// Jack pressure/load conversion parameters of a test: which of four methods is in force,
// the data of each method, and the linear oil-pressure equation P = k·Q + c (MPa, Q the total
// load of all jacks in kN) to which every method is reduced. A plain value; the dialog that
// edits it is a separate class on a reference to it.

class CArchive;

class CConversionDlg {
public:
    enum Method { methodSimple = 0, methodTable = 1, methodEquation = 2, methodMeasured = 3 };
    static constexpr int kCalRows = 10;
    static constexpr int kRows = 5;
    // Bytes of the block in the settings archive.
    static constexpr int kArchiveBytes = 264;

    // How a reading's load is to be converted: facts of the document and of the reading
    // that the block alone does not know.
    struct LoadContext {
        bool manualTest = false;          // document is being recorded by hand
        bool previousGeneration = false;  // test read from a file of the older instrument
        bool loadEditedByHand = false;    // the reading's load was just edited in the tables
        float pressureCoef = 0.0702568f;  // loading scheme's pressure-sensor coefficient
        int adHigh = 3716;                // loading scheme's A/D high count
    };

    CConversionDlg() = default;

    // Copies the settings but not the oil-pressure equation (flag, slope, offset) nor the
    // tab confirmed last; returns *this.
    CConversionDlg& CopyFrom(const CConversionDlg& other);

    // The 264-byte block of the settings archive. Loading is all or nothing: a short archive
    // throws CArchiveException and leaves the block as it was.
    void Serialize(CArchive& ar);

    // Oil pressure (MPa) of a reading with load `load` (kN). Repairs a jack count outside
    // 1..10 to 1 in the block itself before use.
    float LoadToOilPressure(float load, const LoadContext& ctx);
    // The inverse: load (kN) for an oil pressure (MPa), by the same rule the block applies
    // forwards outside a manual-record test. 0 where the relation has no inverse.
    float OilPressureToLoad(float pressure, const LoadContext& ctx);

    // Oil pressure (MPa) that A/D count `count` of the pressure channel stands for,
    // (N − ADL)/(ADH − ADL) × sensor rated pressure; 0 for an empty span.
    float AdCountToOilPressure(int count) const;
    // Load (kN) the acquisition side takes from an A/D count: the count clamped to ADL..ADH,
    // times the coefficient rounded half up to three decimals.
    static float AdCountToLoad(int count, int adLow, int adHigh, float pressureCoef);
    static float RoundCoefficient(float pressureCoef);

    // Load per A/D count of the rated-value relation for the values confirmed on tab `tab`:
    // sensorPa·force·count/(span·jackPa) on the simple and table tabs, the same without the
    // count on the equation tab, `current` on the measured tab (and any other); 1 when
    // span·jackPa is 0.
    static float PressureCoefficient(int tab, float sensorRatedPa, float jackRatedForce,
                                     int jackCount, int span, float jackRatedPa, float current);

    // Brings the oil-pressure equation and the rated values in step with the data of
    // `m_nMethod` as the pages do when they are confirmed: derives slope and offset from the
    // method's data unless `m_bOilEquation` is set, else derives the rated pressure from the
    // entered equation; the measured method only updates the mean ratio.
    void DeriveEquation();

    // The factor the readings' loads carry: the mean measured ratio while the measured-value
    // method is in force and the ratio is above 0, else 1.
    float LoadFactorInForce() const;

    // Least-squares line P = slope·F + offset through n points, in double precision; false
    // (slope = offset = 0) for fewer than two points or points that fix no line.
    static bool FitLine(const float* load, const float* pressure, int n, float& slope,
                        float& offset);

    // ---- settings (archive order differs; see Serialize)
    int m_nOkPage = 3;          // tab in view when OK was last pressed
    int m_nAdHigh = 3716;       // A/D count at the sensor's rated working pressure
    int m_nAdLow = 456;         // A/D count at zero pressure
    float m_fJackRatedPa = 63.0f;    // MPa at which the jack group delivers its rated load
    float m_fSensorRatedPa = 70.0f;  // MPa spanned by ADH − ADL counts
    int m_nJackCount = 4;            // jacks in parallel on the line
    bool m_bOilEquation = true;      // slope and offset entered directly
    float m_fOilSlope = 1.0f;        // MPa per kN
    float m_fOilOffset = 1.0f;       // MPa
    // kN: one jack (simple and table methods), the selected jacks together (equation method)
    float m_fJackRatedForce = 200.0f;
    float m_fCalStress[kCalRows] = {};  // kN, calibration table load column
    float m_fCalPa[kCalRows] = {};      // MPa, calibration table pressure column
    int m_nCalPairs = 0;
    float m_fMeanRatio = 0.0f;          // mean measured/shown load of the rows in use
    int m_bMeasUse[kRows] = {};
    float m_fMeasLoad[kRows] = {};      // kN measured by a reference
    float m_fShownLoad[kRows] = {};     // kN shown by the system at the same time
    float m_fMeasRatio[kRows] = {};     // measured/shown, 0 when shown is 0
    int m_bJackUse[kRows] = {};
    float m_fJackForce[kRows] = {200.0f, 200.0f, 200.0f, 200.0f, 200.0f};
    float m_fJackA[kRows] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};  // MPa per kN of jack i
    float m_fJackB[kRows] = {};                              // MPa of jack i
    int m_nMethod = methodSimple;

private:
    void DeriveSimple();
    void DeriveTable();
    void DeriveJackEquations();
    void DeriveMeasured();
    void RepairJackCount();
};
