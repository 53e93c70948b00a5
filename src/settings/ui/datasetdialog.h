#pragma once
// The loading-scheme dialog on a CDataSetDlg: the document form ("参数设置", template 134),
// run modally on the document's own record, and the new-test wizard's page (template 143),
// the same controls without OK and Cancel. The automatic level loads follow the maximum,
// first load, step and level counts as they are typed; Cancel of the document form puts
// back the custom standard's values it stored.

#include "settings/datasetdlg.h"
#include "widgets/dialogext.h"

#include <functional>
#include <vector>

class CExp;
class CFieldFilter;
class QCheckBox;
class QComboBox;
class QLineEdit;

class CDataSetDialog : public CDialogExt, public CDataSetDlg::Controls {
    Q_OBJECT
public:
    enum ControlId {
        IDC_PRESSURE_COEF = 1601, IDC_CONVERSION = 1602, IDC_GRADING = 1339,
        IDC_MAX_LOAD = 1595, IDC_FIRST_LOAD = 1596, IDC_LOAD_STEP = 1597,
        IDC_MAX_LOAD_LABEL = 1329, IDC_FIRST_LOAD_LABEL = 1330, IDC_LOAD_STEP_LABEL = 1331,
        IDC_HOLD_TIME = 1598, IDC_STABLE_COUNT = 1599, IDC_STABLE_SETTLE = 1600,
        IDC_SHOW_TIME = 1222, IDC_SHOW_PRESSURE = 1223, IDC_LOAD_LEVELS = 1605,
        IDC_CUSTOM_LOADS = 1603, IDC_CUSTOM_LOAD_FIRST = 1544, IDC_CUSTOM_UNLOAD_FIRST = 1564,
        IDC_LOAD_GROUP = 1327, IDC_UNLOAD_GROUP = 1328, IDC_UNLOAD_LEVELS = 1594,
        IDC_STANDARD = 1604, IDC_LOAD_INTERVAL_FIRST = 1574, IDC_UNLOAD_INTERVAL_FIRST = 1583,
        IDC_UNLOAD_TIME = 1592, IDC_LAST_UNLOAD_TIME = 1593,
    };

    // Opens on the record: initialises it as the dialog's opening does. doc gives the
    // standards table, the project settings of the document form and the readings whose oil
    // pressure a changed conversion marks; it may be null (a wizard page in a test).
    CDataSetDialog(CDataSetDlg& record, CVOK_QKIVDoc* doc, QWidget* parent = nullptr);
    ~CDataSetDialog() override;

    CDataSetDlg& Record() { return m_rec; }
    QLineEdit* Edit(int id) const;

    // The opening: default level loads by pass, texts, standards, enabling. The wizard runs
    // it again when the test kind changes.
    void OnInitDialog();
    // Default texts into the empty edits (not the level loads).
    void FillEmptyFields();
    // The page's OK checks; false (message shown) keeps the page.
    bool CheckPage();
    // The keypad's range check of a value for edit id; may store the value.
    bool ValidateKeypadValue(int id, QString& msg, QString value);

    // CDataSetDlg::Controls
    void UpdateLoads(bool save) override;
    void SetFieldTexts(const std::vector<std::pair<int, QString>>& texts) override;
    void EnableStandardFields(bool custom, bool fast, bool bothBlocks, int unused) override;

    void OnConversion();
    void OnCustomLoads();
    void OnSelchangeGrading();
    void OnSelchangeStandard();

    void reject() override;

protected:
    void OnOK() override;

private:
    void Build();
    void UpdateData(bool save);
    bool IsPage() const { return m_rec.m_nTemplateId == CDataSetDlg::kWizardTemplate; }
    int TestKind() const;
    float Scale() const;
    bool KpaMode() const;
    CExp* Kind();
    void SetEnabled(int id, bool enabled);
    void LimitText(int id, int length);
    // A field's text set as typing would set it: its change handler runs.
    void EnterText(int id, const QString& text);
    void OnTextChanged(int id);
    void OnChangeMaxLoad();
    void OnChangeFirstLoad();
    void OnChangeLoadStep();
    void OnChangeUnloadLevels();
    void OnChangeLoadLevels();
    void StoreCustomStandard();
    void OnFocusLost(QWidget* field);
    void OnKillFocus(int id);
    void ResetField(int id, const QString& message);
    void TidyCustomLoads(int id);
    void TouchEntry(QWidget* field);
    void OnKeypadText(int id, const QString& text);

    CDataSetDlg& m_rec;
    CVOK_QKIVDoc* m_pDocument;
    CFieldFilter* m_pFilter;
    // The custom standard's block when the dialog opened, which Cancel puts back; the
    // data-settings command puts back the record and the readings' oil pressures.
    std::vector<int> m_customBlockAtOpen;
};

// Runs the loading-scheme dialog on the document's own record: IDOK or IDCANCEL.
int runDataSetDialog(CVOK_QKIVDoc& doc);
// Installs the document's settings-dialog runner: the data-settings command opens the
// loading-scheme dialog, every other command goes to `others` (cancelled without one).
void installSettingsDialogs(std::function<int(CVOK_QKIVDoc&, int)> others = {});
