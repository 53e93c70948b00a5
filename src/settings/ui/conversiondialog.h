#pragma once
// The jack-conversion dialog ("系数设置"): one tab per conversion method, each showing its
// page; the shared values are carried from page to page while the dialog is open, and OK
// writes the values of the page in view into the conversion block, which it edits in place.

#include <QDialog>

class CConversionC1Dlg;
class CConversionC2Dlg;
class CConversionC3Dlg;
class CConversionC4Dlg;
class CConversionDlg;
class CConversionPage;
class QTabBar;

class CConversionDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplate = 149;
    enum ControlId { IDC_TAB = 1071, IDC_PAGE_AREA = 1152 };
    enum Tab { tabSimple = 0, tabTable = 1, tabEquation = 2, tabMeasured = 3 };

    CConversionDialog(CConversionDlg& block, QWidget* parent = nullptr);

    // The values shared between the pages while the dialog is open.
    struct Carry {
        int adHigh = 0;
        int adLow = 0;
        float jackRatedPa = 0.0f;
        float sensorRatedPa = 0.0f;
        float ratedForce = 0.0f;
        int jackCount = 1;
        bool equation = false;
        float slope = 0.0f;
        float offset = 0.0f;
    };

    void ShowPage(int tab, int prevTab);
    void OnSelchangeTab();
    void OnBnClickedOk();
    // Selects a tab as a click on it does.
    void SelectTab(int tab);
    int CurrentTab() const;
    CConversionPage* Page(int tab) const;

    // The pages stay after the dialog has closed: the caller reads the confirmed values.
    CConversionC1Dlg* m_pSimplePage;
    CConversionC2Dlg* m_pTablePage;
    CConversionC4Dlg* m_pEquationPage;
    CConversionC3Dlg* m_pMeasuredPage;
    Carry m_carry;
    int m_nCurTab = 0;
    int m_nPrevTab = 0;

private:
    void OnInitDialog();
    static void ShowPageWindow(QWidget* page, bool show);

    CConversionDlg& m_block;
    QTabBar* m_pTab;
};
