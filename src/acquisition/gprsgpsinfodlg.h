#pragma once
// Dialog 175 "GPS位置信息": shows and edits the test site's position in degrees.

#include <QDialog>

#include <functional>

class QLineEdit;

class CDlgGpsInfo : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 175, IDC_LONGITUDE = 1003, IDC_LATITUDE = 1004, IDC_FETCH = 1005 };

    explicit CDlgGpsInfo(QWidget* parent = nullptr);

    float m_fLongitude = 0.0f;
    float m_fLatitude = 0.0f;

    // Shows the members in the edits, then runs: IDOK (members read back) or IDCANCEL.
    int DoModal();
    void OnOK();
    QLineEdit* Edit(int id) const;

    using Runner = std::function<int(CDlgGpsInfo&)>;
    static void SetRunner(Runner runner);

private:
    void ShowValues();
};
