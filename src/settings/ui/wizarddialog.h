#pragma once
// The window of the new-test wizard ("初始化向导"): the three pages (project information,
// loading scheme, gauges) one at a time, built on the wizard's page records, with Back, Next,
// Finish and Cancel. Next checks the page it leaves and prepares pages 2 and 3 for the test
// kind of page 1; Finish ends with IDOK only when every check passes.

#include "settings/wizard.h"

#include <QDialog>

#include <vector>

class CDataSetDialog;
class CInitSetDialog;
class CSensorSetDialog;
class QPushButton;
class QStackedWidget;

class CWizardDialog : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 138, IDC_BACK = 1002, IDC_NEXT = 1003, IDC_FINISH = 1004, IDC_CANCEL = 1005,
           IDC_PAGE_AREA = 1007 };

    explicit CWizardDialog(CWizard& wizard, QWidget* parent = nullptr);
    ~CWizardDialog() override;

    int DoModal();

    // The wizard's own buttons (the pages have controls with the same ids).
    QPushButton* Button(int id) const;
    CInitSetDialog* InitPage() const { return m_pInitPage; }
    CDataSetDialog* DataPage() const { return m_pDataPage; }
    CSensorSetDialog* SensorPage() const { return m_pSensorPage; }
    QWidget* Page(int number) const;

    void ShowPage(int page);
    void OnBack();
    // Checks the page being left; false (message shown) keeps the page.
    bool OnNext();
    void OnFinish();
    // Asks before it gives up the entries.
    void reject() override;

    // Pages 2 and 3 prepared for a test kind chosen on page 1.
    void ApplyTestType(int kind);

    // The checks of the loading page when it is left forward; the message of the first
    // that fails, empty when all pass.
    static QString CheckLoadingPage(const CDataSetDlg& page);
    // The shorter limits that apply when Finish is pressed on the first page.
    static QString CheckLoadingPageAtFinish(const CDataSetDlg& page);

    int m_nPageCount = 0;
    int m_nCurPage = 0;

private:
    void OnInitDialog();
    void AddPage(int templateId);
    void EnableButtons();
    bool LeaveProjectPage();
    bool ShowSensorPageWith(const QString& message);

    CWizard& m_wizard;
    QStackedWidget* m_pStack;
    std::vector<QWidget*> m_pages;   // page n is m_pages[n - 1]
    CInitSetDialog* m_pInitPage = nullptr;
    CDataSetDialog* m_pDataPage = nullptr;
    CSensorSetDialog* m_pSensorPage = nullptr;
};

// Makes the wizard's DoModal show this window; the application calls it at start.
void installWizard();
