#pragma once
// The registration data of one test for the upload server: who and where, and the
// instrument. The document owns one; dialog 171 edits it (its window installs itself as the
// runner) and the GPRS packets read it. The identity fields start from this installation's
// settings (QSettings "VOK_QKIV", group "GprsRegister"), empty until the user has registered
// once.

#include "acquisition/modalrunner.h"

#include <QString>

#include <functional>

class CGPRSREGISTER {
public:
    enum { IDD = 171 };
    // Control ids of dialog 171.
    enum Control {
        IDC_DEVICE_ID = 1207,
        IDC_INSPECTOR = 1208,
        IDC_SITE_ADDRESS = 1209,
        IDC_USER_NAME = 1006,
        IDC_LONGITUDE = 1007,
        IDC_LATITUDE = 1008,
        IDC_MODEL = 1009,
    };
    // Character limits of the edits.
    static constexpr int kDeviceIdChars = 20;
    static constexpr int kInspectorChars = 20;
    static constexpr int kSiteAddressChars = 60;
    static constexpr int kUserNameChars = 10;
    static constexpr int kModelChars = 16;

    CGPRSREGISTER();

    QString m_strDeviceId;
    QString m_strInspector;
    QString m_strSiteAddress;
    QString m_strUserName;
    double m_dLongitude = 99.99;
    double m_dLatitude = 99.99;
    QString m_strModel = QStringLiteral("VOK_QKIII");

    // The check of OK: the message of the first empty text in the dialog's order, or an
    // empty text when all are present.
    QString MissingFieldMessage() const;
    // The control of the first empty text (0 when none), for the dialog's focus.
    int MissingFieldControl() const;

    // The identity texts as the next test's start values.
    void SaveAsDefaults() const;

    // Runs dialog 171 on a copy, which the record takes on IDOK; IDCANCEL when no runner is
    // installed.
    int DoModal();
    using Runner = ModalRunner<CGPRSREGISTER>::Runner;
    static void SetRunner(Runner runner);
};
