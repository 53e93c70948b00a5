#pragma once
// Loading scheme and stability criteria of a test: level counts and loads, reading intervals,
// stability rule, holding times, the selected standard and the jack conversion. All loads are
// kN; a kPa project only shows them divided by its plate area. A plain value; the dialog that
// edits it is a separate class on a reference to it.

#include "platform/wintypes.h"
#include "settings/conversiondlg.h"

#include <QString>

#include <atomic>
#include <utility>
#include <vector>

class CArchive;
class CExp;
class CInitSetDlg;
class CVOK_QKIVDoc;

// Copied from the loading scheme when the settings archive is read; the data-box frame
// builder sets bit 0x10 of its 0x46 sub-codes while it is nonzero. A running test reads it
// while the window opens documents and dialogs that set it.
extern std::atomic<int> g_nCommandVariant;

class CDataSetDlg {
public:
    static constexpr int kDocumentTemplate = 134;
    static constexpr int kWizardTemplate = 143;
    static constexpr int kIntervals = 9;
    static constexpr int kLoadEntries = 20;
    static constexpr int kUnloadEntries = 10;
    static constexpr int kBlockEntries = 24;
    // Bytes of the record's own block in the settings archive (the conversion block follows).
    static constexpr int kArchiveBytes = 113;

    // Control ids the record writes texts for.
    enum ControlId {
        IDC_CUSTOM_LOAD_FIRST = 1544,   // 1544-1563 loading, 1564-1573 unloading levels
        IDC_LOAD_INTERVAL_FIRST = 1574, // 1574-1582
        IDC_UNLOAD_INTERVAL_FIRST = 1583, // 1583-1591
        IDC_UNLOAD_TIME = 1592,
        IDC_LAST_UNLOAD_TIME = 1593,
        IDC_HOLD_TIME = 1598,
        IDC_STABLE_COUNT = 1599,
        IDC_STABLE_SETTLE = 1600,
    };

    // What an open dialog does for the record: the record calls it where the record's
    // operations write to controls, and only while a dialog has installed itself.
    class Controls {
    public:
        virtual ~Controls() = default;
        // Writes all members to the controls (UpdateLoads(FALSE) of the dialog).
        virtual void UpdateLoads(bool save) = 0;
        virtual void SetFieldTexts(const std::vector<std::pair<int, QString>>& texts) = 0;
        virtual void EnableStandardFields(bool custom, bool fast, bool bothBlocks, int unused) = 0;
    };

    // The automatic scheme kept while custom loads are on.
    struct LoadSchemeBackup {
        int m_bValid = 0;
        int m_bKpa = 0;
        int m_nUnloadLevels = 5;
        int m_nLoadLevels = 10;
        float m_fMaxLoad = 1100.0f;
        float m_fFirstLoad = 200.0f;
        float m_fLoadStep = 100.0f;
        float m_fLoad[kLoadEntries] = {};
        float m_fUnload[kUnloadEntries] = {};

        LoadSchemeBackup() { Reset(); }
        void Save(int kpa, int unloadLevels, int loadLevels, float maxLoad, float firstLoad,
                  float loadStep, const float* loads, const float* unloads);
        void Restore(int& unloadLevels, int& loadLevels, float& maxLoad, float& firstLoad,
                     float& loadStep, float* loads, float* unloads);
        void Reset();
    };

    // The document form.
    CDataSetDlg() = default;
    // The wizard page: the defaults, then a copy of the document's settings.
    CDataSetDlg(int unused, const CDataSetDlg* source, CInitSetDlg* projectPage);

    // Copies the setting values (not texts, test kind, template, pointers or the values taken
    // when the dialog opened).
    void CopySettings(const CDataSetDlg& source);

    // Applies block fastBlock/slow of entry index of kind; writes the controls unless silent.
    void ApplyStandardBlock(CExp kind, int index, bool fastBlock, bool silent);
    // Makes entry index current (clamped to the last entry) without touching any window.
    void SelectStandard(CExp kind, int kindId, int index);
    // Copies a 24-int standard block into the record (entry 18 holds a float's bits).
    void ApplyBlock(const int* block);
    // The 24-int block of the record's current values (to store into the custom standard).
    void FillBlock(int* block) const;
    // The texts ApplyStandardBlock writes for a standard other than the custom one.
    std::vector<std::pair<int, QString>> StandardFieldTexts() const;

    // The record's block of the settings archive followed by the conversion block. Loading is
    // all or nothing: a short archive throws CArchiveException and changes nothing.
    void Serialize(CArchive& ar);

    // ---- automatic level loads (kN); testType is the project's kind, 4 composite foundation
    // First load and step from the maximum and the level count; no change for no levels.
    void DeriveFirstLoadAndStep(int testType);
    // Equal steps from the first load up to the maximum.
    void BuildEqualLoads();
    // Increasing steps ("递加分级"): increments grow by a constant per level.
    void BuildIncreasingLoads();
    // Increasing or equal steps by the grading mode.
    void BuildGradedLoads();
    // Unloading levels down to 0 kN.
    void BuildUnloadLoads();
    // The default level loads a dialog builds when it opens: the wizard page resets the
    // level counts on its first two openings, the document form rebuilds the loads on every
    // opening; nothing while custom loads are on. Advances m_nInitPass.
    void InitDefaultLoads(int testType);

    // ---- what the scheme edits change (values in kN; the dialog shows the messages)
    static constexpr float kMaxLoadLimit = 200000.0f;
    static constexpr int kMaxLoadLevels = 100;
    // Maximum load typed: capped at 200000 kN (true when it was), then the automatic loads.
    bool SetMaxLoad(float load, int testType);
    // First load typed: more levels when it exceeds what the level count allows.
    void SetFirstLoad(float load, int testType);
    // Step typed: enough levels to reach the maximum, at most 100.
    void SetLoadStep(float step);
    void SetLoadLevels(int levels);
    void SetUnloadLevels(int levels);
    // Custom loads switched on (keeps the automatic scheme) or off (brings it back).
    void SetCustomLoads(bool on, int kpa);
    // With custom loads, the unloading levels are the entries of the custom unloading list.
    void CountCustomUnloadLevels();
    // Readings one hold of `holdMinutes` spans with the loading intervals; a hold is accepted
    // while this plus one is at most 20.
    int HoldReadingCount(int holdMinutes) const;
    // While the custom standard (last entry of kind) is selected, stores the record's values
    // as its slow block; false when another standard is selected.
    bool StoreCustomStandard(CExp& kind) const;

    // Custom levels in use: the entries before the first unset one (-1.0).
    int CustomLoadCount() const;
    int CustomUnloadCount() const;
    // With custom loads, the message when the loading list does not end at the maximum load
    // or a non-empty unloading list does not end at 0; empty when both do.
    QString CustomListProblem() const;

    // ---- load texts in display units: scale is the plate area (m²) in kPa mode, else 1
    // save FALSE side of UpdateLoads: "%.0f" texts of the level and scheme loads.
    void FormatLoadTexts(float scale);
    // save TRUE side of UpdateLoads: empty level text → -1, else parsed × scale.
    void ParseLoadTexts(float scale);

    // ---- members, in the order of the settings they describe
    int m_nUnloadTime = 60;          // minutes each unloading level is held
    int m_bFastLoad = 0;             // fast maintained-load method
    int m_nStablePeriod = 60;        // minutes; carried only
    bool m_bAskUnload = true;        // offer unloading at the end of loading
    int m_nHoldTime = 60;            // minutes a level is held in the fast method
    int m_nStableCount = 2;          // consecutive checks that must pass
    float m_fStableSettle = 0.1f;    // mm
    int m_nLastUnloadTime = 180;     // minutes after the last unloading level
    float m_fPressureShield = 0.0f;  // kN added to decoded loads while shielding is on
    int m_nLockLoad = 0;
    float m_fLoadCorrection = 20.0f; // kN
    float m_fPressureCoef = 0.0702568f;  // kN per A/D count above m_nAdLow
    float m_fLevelSettleRatio = 5.0f;
    float m_fUnevenSettleRatio = 10.0f;
    float m_fMaxSettle = 10.0f;      // mm
    int m_nMaxLoadingTime = 600;     // seconds
    float m_fMaxLoad = 1000.0f;      // kN
    float m_fFirstLoad = 200.0f;     // kN
    float m_fLoadStep = 100.0f;      // kN
    int m_nUnloadLevels = 5;
    int m_nLoadLevels = 10;
    QString m_strMaxLoad, m_strFirstLoad, m_strLoadStep;  // display units
    float m_fLoadDropAllowed = 2.0f; // kN tolerated before topping up
    int m_nLoadInterval[kIntervals] = {5, 10, 15, 15, 15, 30, 30, 30, 30};
    int m_nUnloadInterval[kIntervals] = {15, 15, 30, 30, 30, 30, 30, 30, 30};
    int m_bPressureShieldOn = 0;
    int m_bHoldTimeOn = 0;
    int m_nTestKind = 0;
    int m_nTemplateId = kDocumentTemplate;
    bool m_bPageVariant = false;
    int m_nInitPass = 0;
    CConversionDlg m_conversion;
    CInitSetDlg* m_pProjectSettings = nullptr;
    int m_nAdHigh = 3716;
    int m_nAdLow = 456;
    int m_nStandard = 0;
    int m_nGradingMode = 1;          // 0 increasing steps, 1 equal steps
    bool m_bCustomStandard = false;
    CVOK_QKIVDoc* m_pDoc = nullptr;
    int m_bCustomLoads = 0;
    float m_fCustomLoad[kLoadEntries] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
                                         -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
                                         -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
    float m_fCustomUnload[kUnloadEntries] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
                                             -1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
    QString m_strCustomLoad[kLoadEntries + kUnloadEntries];
    LoadSchemeBackup m_autoScheme;
    int m_bShowTime = 1;
    int m_bShowPressure = 1;
    int m_nCommandVariant = 0;
    int m_nInitPressureShieldOn = 0;
    int m_nInitShowPressure = 1;
    int m_nInitShowTime = 1;
    int m_nInitCommandVariant = 0;
    int m_nLevelReadings = 8;        // readings per level of the manual-record generator

    // The open dialog, if any; never copied by CopySettings.
    Controls* m_pControls = nullptr;
};
