/*
 * Asks for the upload values, writes a fresh Word report to a fixed path and runs an external
 * program on it. The dialog's fields travel through DoDataExchange into the string members, which
 * OnBnClickedOk checks before it starts the export. Export and upload run one after the other
 * inside that click handler, and the dialog closes when both are over. The document owns both
 * ends: it opens the dialog and starts the program.
 */
#include "report/ui/reportupload.h"

#include "document/vok_qkivdoc.h"
#include "platform/cnum.h"
#include "platform/programdir.h"
#include "platform/prompt.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

const char* const kTitle = "分析结果报告上传";
// Five minutes in milliseconds, the longest the upload program may run.
constexpr int kWaitMs = 300000;

// Opened anew for each read, so a changed setting counts from the next call.
QSettings settings() { return QSettings(QStringLiteral("VOK_QKIV"), QStringLiteral("VOK_QKIV")); }

} // namespace

QString CUploadFileDlg::UploadProgram()
{
    // A stored program path takes precedence over the default.
    return settings().value(QStringLiteral("Upload/Program"),
                            programFile(QStringLiteral("QK_VarOdoza_Upload.exe"))).toString();
}

QString CUploadFileDlg::DefaultUser() { return settings().value(QStringLiteral("Upload/User")).toString(); }

QString CUploadFileDlg::DefaultPassword()
{
    return settings().value(QStringLiteral("Upload/Password")).toString();
}

// The file name is appended without a separator, so the directory has to end with one.
QString CUploadFileDlg::ReportPath() { return CVOK_QKIVDoc::GetExeDirectory() + QStringLiteral("TestTemp.doc"); }

CUploadFileDlg::CUploadFileDlg(CVOK_QKIVDoc* pDoc)
    : m_strUser(DefaultUser()), m_strPassword(DefaultPassword()), m_strVerdict(u("不合格")), m_pDoc(pDoc)
{
    setWindowTitle(u(kTitle));
    // Object names are the control ids in digits, so a widget can be found by its number; "1" and
    // "2" below are the Windows ids for OK and Cancel.
    setObjectName(QString::number(IDD));
    m_editUser = new QLineEdit(this);
    m_editUser->setObjectName(QString::number(IDC_USER));
    m_editPassword = new QLineEdit(this);
    m_editPassword->setObjectName(QString::number(IDC_PASSWORD));
    m_editPassword->setEchoMode(QLineEdit::Password);
    m_editSerial = new QLineEdit(this);
    m_editSerial->setObjectName(QString::number(IDC_SERIAL));
    m_comboVerdict = new QComboBox(this);
    m_comboVerdict->setObjectName(QString::number(IDC_VERDICT));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(u("用户名："), this), 0, 0);
    grid->addWidget(m_editUser, 0, 1);
    grid->addWidget(new QLabel(u("密码："), this), 1, 0);
    grid->addWidget(m_editPassword, 1, 1);
    grid->addWidget(new QLabel(u("流水号："), this), 2, 0);
    grid->addWidget(m_editSerial, 2, 1);
    grid->addWidget(new QLabel(u("分析结果："), this), 3, 0);
    grid->addWidget(m_comboVerdict, 3, 1);
    auto* ok = new QPushButton(u("上传"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(u("取消"), this);
    cancel->setObjectName(QStringLiteral("2"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &CUploadFileDlg::OnBnClickedOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because it reads and fills the widgets created above.
    OnInitDialog();
}

// True copies the widgets into the members, false the members into the widgets.
void CUploadFileDlg::DoDataExchange(bool save)
{
    if (save) {
        m_strUser = m_editUser->text();
        m_strPassword = m_editPassword->text();
        m_strSerial = m_editSerial->text();
        m_strVerdict = m_comboVerdict->currentText();
    } else {
        m_editUser->setText(m_strUser);
        m_editPassword->setText(m_strPassword);
        m_editSerial->setText(m_strSerial);
        m_comboVerdict->setCurrentText(m_strVerdict);
    }
}

bool CUploadFileDlg::OnInitDialog()
{
    DoDataExchange(false);
    // The combo box has no items yet, so this leaves the verdict empty; the value to send is read
    // again when the user confirms.
    DoDataExchange(true);
    // A sorted list: "不合格" sorts before "合格" and is selected.
    QStringList verdicts{u("合格"), u("不合格")};
    verdicts.sort();
    m_comboVerdict->addItems(verdicts);
    m_comboVerdict->setCurrentIndex(0);
    return true;
}

void CUploadFileDlg::OnBnClickedOk()
{
    DoDataExchange(true);
    // Checked in the order of the form; the first empty value is reported and the dialog stays
    // open for correction.
    const struct { const QString& value; const char* message; } checks[] = {
        {m_strUser, "用户名为空!请重新输入!"},
        {m_strPassword, "密码为空!请重新输入!"},
        {m_strSerial, "流水号为空!请重新输入!"},
        {m_strVerdict, "分析结果为空!请重新输入!"},
    };
    for (const auto& c : checks)
        if (c.value.isEmpty()) {
            AfxMessageBox(u(c.message), MB_OK);
            return;
        }
    if (!m_pDoc) {
        AfxMessageBox(u("上传失败！"), MB_OK);
        accept();
        return;
    }
    setWindowTitle(u(kTitle) + u("          正在上传，请稍后......"));
    // The export lets window events through between its steps; a disabled dialog cannot start a
    // second upload or be cancelled meanwhile.
    setEnabled(false);
    m_qtTimer = startTimer(200);

    const QString path = ReportPath();
    // Only a report written now is handed over, never one left by an earlier upload.
    QFile::remove(path);
    // The result is also false for a report that was saved but lacks a table or picture, so an
    // incomplete one is not handed over.
    const bool written = m_pDoc->ExportWordReport(path);
    if (written) {
        // The upload program takes its values by position, so this order must not change. The
        // maximum load goes as a whole number: 1500.4 becomes "1500".
        const QStringList arguments{m_strUser, m_strPassword, path, m_strSerial,
                                    cnum::qformat("%.0f", double(m_pDoc->m_dlgDataSet.m_fMaxLoad)),
                                    m_strVerdict};
        m_pDoc->RunUploadProgram(arguments);
    } else {
        AfxMessageBox(u("上传失败！"), MB_OK);
    }

    if (m_qtTimer) killTimer(m_qtTimer);
    m_qtTimer = 0;
    setWindowTitle(u(kTitle));
    setEnabled(true);
    accept();
}

void CUploadFileDlg::OnTimer(int id)
{
    // Compares with the dialog's own timer number, not with the id that Qt gave out.
    if (id == m_nTimerId)
        setWindowTitle(u(kTitle) + u("          正在上传，请稍后"));
}

void CUploadFileDlg::timerEvent(QTimerEvent* event)
{
    // Qt picks timer ids at run time, so its id is translated here to the fixed number that
    // OnTimer expects.
    if (event->timerId() == m_qtTimer)
        OnTimer(m_nTimerId);
}

void CVOK_QKIVDoc::OnUploadReport()
{
    CUploadFileDlg dlg(this);
    dlg.exec();
}

// Returns the program's exit code, or -1 when it did not start, ran too long or crashed. The call
// blocks until then.
int CVOK_QKIVDoc::RunUploadProgram(const QStringList& arguments)
{
    // The values go as an argument list straight to the program: no shell, no quoting.
    QProcess process;
    process.setProgram(CUploadFileDlg::UploadProgram());
    process.setArguments(arguments);
    process.start();
    if (!process.waitForStarted()) {
        prompt().MessageBox(QStringLiteral("出错 "), QStringLiteral("提示 "), MB_OK | MB_ICONINFORMATION);
        return -1;
    }
    if (!process.waitForFinished(kWaitMs)) {
        // A program that hangs is not left running behind the closed dialog.
        process.kill();
        // Gives the killed process up to a second to end before the QProcess object is destroyed.
        process.waitForFinished(1000);
        return -1;
    }
    // After a crash the exit code carries no meaning, hence the check of the exit status first.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}
