#pragma once
// The report upload dialog "分析结果报告上传": user name, password, serial number and verdict;
// on "上传" it writes the Word report of the test and hands it with these values to the
// upload program.

#include <QDialog>
#include <QString>

class CVOK_QKIVDoc;
class QComboBox;
class QLineEdit;

class CUploadFileDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 2044, IDC_USER = 1341, IDC_PASSWORD = 1342, IDC_SERIAL = 1065, IDC_VERDICT = 1343 };

    explicit CUploadFileDlg(CVOK_QKIVDoc* pDoc);

    void DoDataExchange(bool save);
    bool OnInitDialog();
    void OnBnClickedOk();
    void OnTimer(int id);

    // Settings of the upload: the program (default "QK_VarOdoza_Upload.exe" in the program
    // folder) and the user name and password offered first.
    static QString UploadProgram();
    static QString DefaultUser();
    static QString DefaultPassword();
    // The report file handed over.
    static QString ReportPath();

    QString m_strUser;
    QString m_strPassword;
    QString m_strSerial = QStringLiteral("10001001");
    QString m_strVerdict;
    CVOK_QKIVDoc* m_pDoc;
    int m_nTimerId = 1000;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    QLineEdit* m_editUser;
    QLineEdit* m_editPassword;
    QLineEdit* m_editSerial;
    QComboBox* m_comboVerdict;
    int m_qtTimer = 0;
};
