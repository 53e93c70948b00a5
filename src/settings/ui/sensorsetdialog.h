#pragma once
// The gauge-settings dialog on a CSensorSetDlg: the document form ("位移传感器设置", layout
// 135), run modally on the document's own record, and the new-test wizard's third page
// (layout 144) without OK and Cancel. The controls carry their ids as object names; the
// rules are the record's, this class binds them to the controls.

#include "settings/sensorsetdlg.h"
#include "widgets/dialogext.h"

#include <array>

class CFieldFilter;
class CVOK_QKIVDoc;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class CSensorSetDialog : public CDialogExt {
    Q_OBJECT
public:
    static constexpr int kGauges = CSensorSetDlg::kGauges;
    // Per gauge: check box, direction list, sensor-value edit.
    static constexpr std::array<int, kGauges> kCheckIds = {1035, 1036, 1218, 1037, 1170, 1039, 1040, 1041,
                                                           1042, 1043, 1044, 1045, 1046, 1047, 1048, 1049};
    static constexpr std::array<int, kGauges> kListIds = {1009, 1113, 1217, 1012, 1013, 1014, 1015, 1016,
                                                          1017, 1018, 1019, 1422, 1323, 1022, 1023, 1024};
    static constexpr std::array<int, kGauges> kValueIds = {1139, 1004, 1005, 1006, 1212, 1216, 1140, 1141,
                                                           1142, 1143, 1144, 1145, 1146, 1147, 1421, 1322};
    enum ControlId {
        IDC_CALIBRATION = 1007, IDC_OVER_RANGE = 1198, IDC_MAX_LOAD_DISP = 1338,
        IDC_FINAL_UNLOAD_DISP = 1029, IDC_DECIMALS = 1350, IDC_DECIMALS_LABEL = 1351,
    };

    // Opens on the record (OnInitDialog runs at once). doc may be null.
    CSensorSetDialog(CSensorSetDlg& record, CVOK_QKIVDoc* doc = nullptr, QWidget* parent = nullptr);
    ~CSensorSetDialog() override;

    CSensorSetDlg& Record() { return m_rec; }
    bool IsPage() const { return m_rec.m_nDialogId == CSensorSetDlg::IDD_WIZARD_PAGE; }
    QCheckBox* Check(int gauge) const { return m_checks[size_t(gauge)]; }
    QComboBox* List(int gauge) const { return m_lists[size_t(gauge)]; }
    QLineEdit* ValueEdit(int gauge) const { return m_values[size_t(gauge)]; }
    QLineEdit* Edit(int id) const;

    // Members into the controls (false) or controls into the members (true); a text that
    // is no number stops the taking, with the library's message unless quiet.
    bool UpdateData(bool save, bool quiet = false);
    // Repairs the sensor-value and threshold texts before an exchange.
    void SanitizeValueEdits();
    // The wizard's kind change: the lists' form and entries, every gauge's direction for
    // the kind, and the decimals choice.
    void ApplyTestKind(int kind);
    // OK's checks without closing (the wizard's Finish runs them on its page).
    bool CheckAndTake();

    void OnCheckGauge(int gauge);
    void OnSelchangeDirection(int gauge);
    void OnCalibration();

    void reject() override;

protected:
    void OnOK() override;

private:
    void Build();
    void OnInitDialog();
    void FillLists();
    void EnableGaugeControls();
    void TouchEntry(QWidget* field);

    CSensorSetDlg& m_rec;
    CVOK_QKIVDoc* m_pDocument;
    const CSensorSetDlg m_atOpen;
    CFieldFilter* m_pFilter;
    std::array<QCheckBox*, kGauges> m_checks{};
    std::array<QComboBox*, kGauges> m_lists{};
    std::array<QLineEdit*, kGauges> m_values{};
};

// Runs the gauge-settings dialog on the document's own record: IDOK or IDCANCEL.
int runSensorSetDialog(CVOK_QKIVDoc& doc);
// The document's project-information and gauge-settings commands: runs the dialog of the
// command on the document's own record; IDCANCEL for any other command. Meant as the
// `others` of installSettingsDialogs.
int runProjectOrGaugeDialog(CVOK_QKIVDoc& doc, int commandId);
