#pragma once
// Dialog 175 "GPS位置信息": shows and edits the test site's position in degrees. The window
// that shows it installs itself as the runner.

#include "acquisition/modalrunner.h"

#include <QString>

#include <functional>

class CDlgGpsInfo {
public:
    enum { IDD = 175, IDC_LONGITUDE = 1003, IDC_LATITUDE = 1004, IDC_FETCH = 1005 };

    float m_fLongitude = 0.0f;
    float m_fLatitude = 0.0f;

    // The text of the edit id (IDC_LONGITUDE or IDC_LATITUDE) for its member.
    QString Text(int id) const;
    // Takes an edit's text into its member as the class library reads a number: the leading
    // number, 0 when there is none.
    void SetText(int id, const QString& text);

    // Runs the dialog: IDOK (members read back) or IDCANCEL; IDCANCEL when no runner is
    // installed.
    int DoModal();

    using Runner = ModalRunner<CDlgGpsInfo>::Runner;
    static void SetRunner(Runner runner);

private:
    float* Member(int id);
};
