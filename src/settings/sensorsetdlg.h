#pragma once
// Settings of the 16 displacement gauges of a test: in use, channel present, direction,
// sensor-value offset, the over-range threshold, the generator's two target displacements
// and the display decimals, with the calibration tables. A plain value record with the
// rules its dialog binds its controls to; the dialog is built apart.
//
// The direction lists' state (their form and selected entries) is kept here as plain values
// too, because the rules (OK, the wizard's kind change) work on the lists' selections.

#include "platform/wintypes.h"
#include "settings/sensorset.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class CSensorSetDlg {
public:
    enum { IDD = 135, IDD_WIZARD_PAGE = 144 };
    static constexpr int kGauges = 16;
    static constexpr int kMaxPileTopGauges = 4;

    // Direction codes of m_nDirection.
    enum Direction { kUpward = 0, kDownward = 1, kPileTop = 2 };

    // Texts of the 16 sensor-value edits and of the threshold edit 1198.
    struct ValueEditTexts {
        std::array<QString, kGauges> sensor;
        QString overRange;
    };

    // Runs the data-source picker on the offered texts; false when it was dismissed,
    // otherwise *text and *index (0-based) hold the choice.
    using SourcePicker = std::function<bool(const QStringList& offer, QString* text, int* index)>;

    // Record of the document and the settings command: layout 135, class defaults.
    CSensorSetDlg() = default;
    // Wizard page: layout 144, the source's settings copied at once (not its calibration).
    CSensorSetDlg(const CSensorSetDlg& source, int dialogId);
    CSensorSetDlg(const CSensorSetDlg&) = default;
    CSensorSetDlg& operator=(const CSensorSetDlg&) = default;

    // Per gauge in-use, present, settlement, sensor value and direction; then the
    // threshold, the two target displacements and the decimals.
    void CopySettings(const CSensorSetDlg& source);

    // In-use pile-top gauges: 1..4 when valid, 0 when none, 5 (message filled) when the
    // rule is broken.
    int CheckPileTopChannels(QString& message) const;
    // Applies the lists' selections, then the kind's rules; false with the message to show.
    bool ValidateSettings(QString& message);
    // Repairs the value edits' texts before they are exchanged into the members.
    static void SanitizeValueEdits(ValueEditTexts& texts);

    // ---- direction lists
    // Refills the lists in the self-balanced form ("向下", "向上", "桩顶", selected by the
    // direction code) or the two-entry form ("沉降", "上拔", selected by the settlement flag).
    void FillDirectionLists(bool selfBalanced);
    // Selects "上拔" in every list for kinds 1 and 2, "沉降" for the others; nothing for
    // the self-balanced kind. The members are not touched.
    void ResetDirectionsForKind();
    // Entries of a direction list in its current form.
    QStringList DirectionEntries() const;
    // List of gauge i set to entry sel: its direction code and settlement flag follow.
    void OnSelchangeDirection(int gauge, int sel);
    // Touch picker choice by text (entry 0 when no entry matches).
    void OnDirectionText(int gauge, const QString& text);
    // The fields of every gauge whose list's selection is not the one its fields give; a
    // gauge left as it was keeps its fields.
    void ApplyDirectionSelections();

    // The entry of gauge i's list that its fields give, in the lists' current form.
    int DirectionSelectionOf(int gauge) const;

    // ---- decimals choice (list 1350)
    void ShowDecimalsChoice(bool show);
    void OnSelchangeDecimals(int sel);

    // ---- check boxes and data sources
    // Gauge i ticked or unticked; asks for the data source of a newly used gauge.
    void OnCheckGauge(int gauge, bool inUse, const SourcePicker& picker);
    // Asks for a data source only in layout 135 for a gauge just put in use that has no
    // readings: offers "表%d" for each gauge with readings, then "平均".
    void ChooseDataSource(int gauge, const SourcePicker& picker);

    // Opening: lists, enabled state and the decimals choice for m_nTestKind.
    void PrepareForOpen();
    // Whether the direction list and sensor-value edit of a gauge are enabled.
    bool GaugeControlsEnabled(int gauge) const { return m_bEnable[gauge] != 0; }
    // OK (and the wizard's Finish) after the edits were sanitised and exchanged: the lists'
    // selections are applied and the rules checked; a refusal shows its message and
    // returns false.
    bool ApplyOK();

    // Typing filter of the dialog's controls: digits, '.' and backspace; a digit is refused
    // once 6 characters follow the first '.' (or the whole text has 6 without one) and
    // nothing is selected.
    static bool AcceptsChar(QChar ch, const QString& text, bool hasSelection);

    // ---- values, in declaration order of the record
    BOOL m_bEnable[16] = {};
    bool m_bPresent[16] = {};
    bool m_bHasData[16] = {};
    bool m_bSource[16][16] = {};      // row: the new gauge, column: a source gauge
    bool m_bSettlement[16] = {true, true, true, true, true, true, true, true,
                              true, true, true, true, true, true, true, true};
    int m_nDirection[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    float m_fSensorValue[16] = {};    // mm added to every reading of the gauge
    float m_fPrevSensorValue[16] = {};
    CSensorSet m_SensorSet;
    int m_nTestKind = 0;
    float m_fOverRange = 50.0f;       // mm
    int m_nDialogId = IDD;
    float m_fMaxLoadDisp = 30.0f;     // mm, "加载最大位移"
    float m_fFinalUnloadDisp = 15.0f; // mm, "卸载最终位移"
    int m_nDecimals = 0;              // 0 two decimals, 1 three decimals

    // ---- state of the lists the dialog binds to
    bool m_bSelfBalancedLists = false;   // lists in the three-entry form
    int m_nDirectionSel[16] = {};        // selected entry of each direction list
    bool m_bDecimalsShown = false;       // label 1351 and list 1350 visible
    int m_nDecimalsSel = 0;              // selected entry of list 1350
};
