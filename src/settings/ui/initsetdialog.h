#pragma once
// The project-information dialog on a CInitSetDlg: the document form ("初始设置", template
// 132), run modally on the document's own record, and the new-test wizard's first page
// (template 142), the same rows without OK and Cancel. The controls carry their ids as
// object names; the rules are the record's, this class binds them to the controls.

#include "settings/initsetdlg.h"
#include "widgets/dialogext.h"

#include <functional>

class CFieldFilter;
class CVOK_QKIVDoc;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class CInitSetDialog : public CDialogExt {
    Q_OBJECT
public:
    enum ControlId {
        IDC_PROJECT_NAME = 1000, IDC_PILE_NO = 1001, IDC_TEST_TYPE = 1005, IDC_TEST_DATE = 1006,
        IDC_LOAD_UNIT = 1007, IDC_DEVICE_IP = 1010, IDC_DIAMETER = 1012, IDC_PLATE_AREA = 1013,
        IDC_JACK_NO = 1014, IDC_DISP_SENSOR_NO = 1015, IDC_PRESS_SENSOR_NO = 1016,
        IDC_TESTING_UNIT = 1017, IDC_DESIGN_CAPACITY = 1018, IDC_DEVICE_ID = 1163,
        IDC_LENGTH_LABEL = 1205, IDC_DIAMETER_LABEL = 1206, IDC_LENGTH = 1215,
        IDC_NUMBER_LABEL = 1238, IDC_HIDDEN_NUMBER = 1239, IDC_PLATE_SHAPE = 1244,
        IDC_CAPACITY_LABEL = 1326, IDC_SELF_BALANCED = 1356, IDC_DEVICE_NO = 1358,
    };

    // The touch keyboard for a text field: true with the typed text on OK. Settable so that
    // tests answer it; an empty function restores the on-screen keyboard.
    using TextEntry = std::function<bool(QWidget* field, const QString& title, QString* value)>;
    static TextEntry SetTextEntry(TextEntry entry);

    // Opens on the record (OnInitDialog runs at once). doc may be null.
    CInitSetDialog(CInitSetDlg& record, CVOK_QKIVDoc* doc = nullptr, QWidget* parent = nullptr);
    ~CInitSetDialog() override;

    CInitSetDlg& Record() { return m_rec; }
    bool IsPage() const { return m_rec.m_nTemplateId == CInitSetDlg::IDD_WIZARD_PAGE; }
    QLineEdit* Edit(int id) const;
    QComboBox* Combo(int id) const;

    // Members into the controls (false) or controls into the members (true). The taking
    // stops at a text that is no number: with the library's message unless quiet.
    bool UpdateData(bool save, bool quiet = false);
    // Repairs empty or malformed number fields; also the wizard's first step of its checks.
    void CheckNumberFields();

    // Handlers of the controls (public so that the wizard and the touch picker reach them).
    void OnTestTypeChanged();
    void OnLoadUnitChanged();
    void OnPlateShapeChanged();
    void OnSelfBalancedParams();

    void reject() override;

protected:
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    void OnInitDialog();
    void ApplyKindLabels();
    void ApplyTestTypeLayout();
    // Fields as wide as the texts they open with, so that none opens scrolled.
    void WidenFieldsToTheirTexts();
    void SelectLoadUnit();
    void FillDeviceLists();
    void OnDeviceListChanged(bool idList);
    void OnProjectNameChanged();
    void OnPileNoChanged();
    void OnDiameterChanged();
    void OnPlateAreaChanged();
    void OnPlateAreaKillFocus();
    void OnTextLimited(int id, bool (CInitSetDlg::*rule)(QString&), QString CInitSetDlg::*member);
    void TouchEntry(QWidget* field);
    void SetEnabled(int id, bool enabled);
    void SetLabel(int id, const QString& text);

    CInitSetDlg& m_rec;
    CVOK_QKIVDoc* m_pDocument;
    // The whole record when the dialog opened, which Cancel puts back.
    const CInitSetDlg m_atOpen;
    CFieldFilter* m_pFilter;
    // Nonzero while the dialog writes controls itself: their change handlers stay quiet.
    int m_nLoading = 0;
};

// Runs the project-information dialog on the document's own record: IDOK or IDCANCEL.
int runInitSetDialog(CVOK_QKIVDoc& doc);
