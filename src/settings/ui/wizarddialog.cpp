/*
 * Runs the new-test wizard over three pages whose records belong to the wizard and start as copies
 * of the document's when there is one. Next raises the page number, runs the checks for the page
 * being left and takes the number back if they fail. Leaving page 1 also carries the test kind
 * into the other two pages, so later pages depend on that step. Finish starts with the same
 * forward step, then takes the pages' fields again and runs the remaining checks before accepting.
 */
#include "settings/ui/wizarddialog.h"

#include "document/appcontext.h"
#include "document/vok_qkivdoc.h"
#include "platform/cnum.h"
#include "platform/prompt.h"
#include "platform/savefile.h"
#include "settings/ui/datasetdialog.h"
#include "settings/ui/initsetdialog.h"
#include "settings/ui/sensorsetdialog.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kSelfBalanced = CInitSetDlg::kSelfBalancedKind;

// Readings per level of the manual-record generator for each kind.
int levelReadingsFor(int kind)
{
    // Kinds without a case of their own, such as 0, 1 and 3, get 8.
    switch (kind) {
    case 2: return 5;
    case 4: return 3;
    case 9: return 4;
    default: return 8;
    }
}

QString msg(const char* text) { return QString::fromUtf8(text); }

// Checks a to e, common to Next and Finish.
QString checkTimes(const CDataSetDlg& r)
{
    // The limits themselves pass: 500 is accepted and 501 refused, 15 stable counts are accepted
    // and 16 refused. The first failing check supplies the message.
    if (r.m_nLastUnloadTime > 500) return msg("卸载末级时间太长，请重新输入！");
    if (r.m_nLastUnloadTime < 0) return msg("卸载末级时间不能为0，请重新输入！");
    if (r.m_nUnloadTime > 500) return msg("卸载每级时间太长，请重新输入！");
    if (r.m_nUnloadTime < 0) return msg("卸载每级时间不能为小于0，请重新输入！");
    if (r.m_nStableCount > 15) return msg("判稳次数设置过大，请重新输入！");
    return {};
}

// Loading levels of max / step, truncated; computed in double so that a tiny step cannot
// overflow the integer.
double levelsOf(const CDataSetDlg& r) { return std::trunc(double(r.m_fMaxLoad / r.m_fLoadStep)); }

} // namespace

CWizardDialog::CWizardDialog(CWizard& wizard, QWidget* parent)
    : QDialog(parent), m_wizard(wizard), m_pStack(new QStackedWidget(this))
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("初始化向导"));
    // The page area; its group box stays hidden.
    auto* area = new QGroupBox(QStringLiteral("显示向导每页的范围"), this);
    area->setObjectName(QString::number(IDC_PAGE_AREA));
    area->hide();
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const std::pair<int, const char*> kButtons[] = {
        {IDC_BACK, "<上一步(&P)"}, {IDC_NEXT, "下一步(&N)>"}, {IDC_FINISH, "完成(&F)"}, {IDC_CANCEL, "取消(&C)"}};
    for (const auto& [id, text] : kButtons) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::number(id));
        // Keeps Enter in a page's field from pressing a wizard button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    connect(Button(IDC_BACK), &QPushButton::clicked, this, &CWizardDialog::OnBack);
    connect(Button(IDC_NEXT), &QPushButton::clicked, this, [this] { OnNext(); });
    connect(Button(IDC_FINISH), &QPushButton::clicked, this, &CWizardDialog::OnFinish);
    connect(Button(IDC_CANCEL), &QPushButton::clicked, this, &CWizardDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pStack, 1);
    layout->addWidget(line);
    layout->addLayout(buttons);
    // Comes last because ShowPage looks the buttons up by name and needs the stack.
    OnInitDialog();
}

CWizardDialog::~CWizardDialog() = default;

int CWizardDialog::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

QPushButton* CWizardDialog::Button(int id) const
{
    // Only direct children are searched, since the pages name their own controls by number too and
    // an id could occur twice.
    return findChild<QPushButton*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

QWidget* CWizardDialog::Page(int number) const
{
    return number >= 1 && number <= int(m_pages.size()) ? m_pages[size_t(number - 1)] : nullptr;
}

// ---------------------------------------------------------------- pages

void CWizardDialog::OnInitDialog()
{
    // The order is fixed: the loading record is built with the address of the project record,
    // which must be filled by then, and OnNext chooses its checks by page number.
    AddPage(CInitSetDlg::IDD_WIZARD_PAGE);
    AddPage(CDataSetDlg::kWizardTemplate);
    AddPage(CSensorSetDlg::IDD_WIZARD_PAGE);
    ShowPage(1);
}

void CWizardDialog::AddPage(int templateId)
{
    CWizard& w = m_wizard;
    CVOK_QKIVDoc* doc = w.m_pDoc;
    QWidget* page = nullptr;
    if (templateId == CInitSetDlg::IDD_WIZARD_PAGE) {
        // A separate copy is needed because, without a document, the source is the very record
        // assigned on the next line. The page dialog keeps a reference to the wizard's member, so
        // that member is filled first.
        const CInitSetDlg source = doc ? doc->m_dlgInitSet : w.m_initPage;
        w.m_initPage = CInitSetDlg(source, CInitSetDlg::IDD_WIZARD_PAGE);
        w.m_initPage.m_strPileNo = QStringLiteral("102");
        m_pInitPage = new CInitSetDialog(w.m_initPage, doc, this);
        page = m_pInitPage;
    } else if (templateId == CDataSetDlg::kWizardTemplate) {
        const CDataSetDlg source = doc ? doc->m_dlgDataSet : w.m_dataPage;
        w.m_dataPage = CDataSetDlg(0, &source, &w.m_initPage);
        m_pDataPage = new CDataSetDialog(w.m_dataPage, doc, this);
        page = m_pDataPage;
    } else {
        const CSensorSetDlg source = doc ? doc->m_dlgSensorSet : w.m_sensorPage;
        w.m_sensorPage = CSensorSetDlg(source, CSensorSetDlg::IDD_WIZARD_PAGE);
        m_pSensorPage = new CSensorSetDialog(w.m_sensorPage, doc, this);
        page = m_pSensorPage;
    }
    // A child page without border or caption.
    page->setWindowFlags(Qt::Widget);
    m_pStack->addWidget(page);
    m_pages.push_back(page);
    ++m_nPageCount;
}

void CWizardDialog::ShowPage(int n)
{
    if (QWidget* page = Page(n)) m_pStack->setCurrentWidget(page);
    // Callers may step one past either end: with three pages, 0 becomes 1 and 4 becomes 3. The
    // second setCurrentWidget below shows the page that was settled on.
    if (n >= m_nPageCount)
        m_nCurPage = m_nPageCount;
    else if (n <= 1)
        m_nCurPage = 1;
    else
        m_nCurPage = n;
    if (QWidget* page = Page(m_nCurPage)) m_pStack->setCurrentWidget(page);
    EnableButtons();
}

void CWizardDialog::EnableButtons()
{
    // Enabled afresh and then restricted at the two ends, so no state from the previous page
    // remains. Finish stays available on the first page as well.
    for (int id : {IDC_BACK, IDC_NEXT, IDC_FINISH, IDC_CANCEL}) Button(id)->setEnabled(true);
    if (m_nCurPage <= 1) Button(IDC_BACK)->setEnabled(false);
    if (m_nCurPage >= m_nPageCount) Button(IDC_NEXT)->setEnabled(false);
}

void CWizardDialog::ApplyTestType(int kind)
{
    CWizard& w = m_wizard;
    // Page 1's unit first, so that the loading page shows its loads in it.
    w.m_initPage.m_nLoadUnit = kind > 3 ? 1 : 0;
    m_pInitPage->UpdateData(false);
    CDataSetDlg& data = w.m_dataPage;
    data.m_nTestKind = kind;
    // The page opens again on the first standard of the kind, whose block it applies.
    data.m_nStandard = 0;
    m_pDataPage->OnInitDialog();
    // Set after the page has opened again, so the kind's own count stands over whatever that
    // opening applied.
    data.m_nLevelReadings = levelReadingsFor(kind);
    m_pSensorPage->ApplyTestKind(kind);
}

// ---------------------------------------------------------------- checks

QString CWizardDialog::CheckLoadingPage(const CDataSetDlg& r)
{
    if (r.m_fMaxLoad > CDataSetDlg::kMaxLoadLimit) return msg("最大荷载值大于200000kN，请重新设定！");
    // Custom loads come from the lists, so this branch returns before the checks of step and level
    // count.
    if (r.m_bCustomLoads) {
        if (r.m_fMaxLoad <= 0.0f) return msg("自定义荷载的最大值异常，请输入大于零的数！");
        if (r.m_fFirstLoad <= 0.0f) return msg("第一级荷载值异常，请输入大于零的数！");
        if (r.m_fMaxLoad < r.m_fFirstLoad) return msg("第一级荷载值大于自定义荷载的最大值，请重新输入！");
        if (r.m_nUnloadLevels < 0) return msg("卸载的级数异常，请输入自定义卸载！");
        for (int k = 1; k <= CDataSetDlg::kLoadEntries; ++k) {
            if (r.m_fCustomLoad[k - 1] > r.m_fMaxLoad) return cnum::qformat("第%d级的加载值大于最大荷载值！", k);
            if (k <= CDataSetDlg::kUnloadEntries && r.m_fCustomUnload[k - 1] > r.m_fMaxLoad)
                return cnum::qformat("第%d级的卸载值大于最大荷载值！", k);
        }
        int n = 0;
        // A negative entry counts as not filled in, and n is the last one filled: 100, 200, -1
        // gives n = 2. A gap is caught below, as in 100, -1, 300, where 100 is not less than -1.
        for (int k = 1; k <= CDataSetDlg::kLoadEntries; ++k)
            if (r.m_fCustomLoad[k - 1] >= 0.0f) n = k;
        for (int k = 2; k <= n; ++k)
            if (r.m_fCustomLoad[k - 2] >= r.m_fCustomLoad[k - 1])
                return cnum::qformat("第%d级的加载值不大于第%d级的加载值，请重新输入自定义加载第%d级的加载值或第%d级的加载值！",
                                     k, k - 1, k - 1, k);
        int m = 0;
        for (int k = 1; k <= CDataSetDlg::kUnloadEntries; ++k)
            if (r.m_fCustomUnload[k - 1] >= 0.0f) m = k;
        // Unloading may stay level but not rise: 300, 300, 100 passes, 100, 200 is refused at
        // level 2.
        for (int k = 2; k <= m; ++k)
            if (r.m_fCustomUnload[k - 2] < r.m_fCustomUnload[k - 1])
                return cnum::qformat("第%d级的卸载值大于第%d级的卸载值，请重新输入自定义卸载第%d级的卸载值或第%d级的卸载值！",
                                     k, k - 1, k - 1, k);
        if (const QString problem = r.CustomListProblem(); !problem.isEmpty()) return problem;
        return checkTimes(r);
    }
    // The level count divides by the step: a step of zero is refused before it is used.
    if (!(r.m_fLoadStep > 0.0f)) return msg("单级加荷值异常，请输入大于零的数！");
    // A maximum of 1000 with step 10 makes 100 levels and passes; with step 9.9 it makes 101 and
    // is refused.
    if (levelsOf(r) > 100) return msg("加载分级太多，请重新输入最大荷载值、首级荷载或单级加荷值！");
    if (r.m_nUnloadLevels > 50) return msg("卸载分级太多，请重新输入！");
    if (r.m_fFirstLoad <= 0.0f) return msg("首级荷载值异常，请输入大于零的数！");
    if (r.m_fMaxLoad < r.m_fFirstLoad) return msg("首级荷载值大于最大荷载值，请重新输入！");
    // The line above lets equal values through; this one refuses them.
    if (!(r.m_fFirstLoad < r.m_fMaxLoad)) return msg("最大荷载值异常，请输入大于首级荷载的数！");
    if (r.m_fMaxLoad <= float(r.m_nLoadLevels)) return msg("最大荷载值异常，请输入大于加载级数的数！");
    // So does the largest step: no level count, no step limit.
    if (r.m_nLoadLevels <= 0) return msg("加载级数异常，请输入大于零的数！");
    const float perLevel = r.m_fMaxLoad / float(r.m_nLoadLevels);
    // The margin allows for a quotient rounded by hand: 2000 over 3 levels is 666.6667, so a step
    // of 666.667 passes while 666.67 is refused.
    if (double(r.m_fLoadStep) > double(perLevel) + 0.0005)
        return cnum::qformat("单级加荷值异常，请输入小于%.f(最大加载值/加载级数)的数！", double(perLevel));
    if (r.m_nUnloadLevels < 0) return msg("卸载分级值异常，请输入大于零的数！");
    return checkTimes(r);
}

// Used when Finish was pressed on page 1. Both level limits are 30 here, against 100 and 50 in
// CheckLoadingPage, so 1000 in steps of 25 passes there and is refused here.
QString CWizardDialog::CheckLoadingPageAtFinish(const CDataSetDlg& r)
{
    if (r.m_fMaxLoad > CDataSetDlg::kMaxLoadLimit) return msg("最大荷载值大于200000kN，请重新设定！");
    if (!(r.m_fLoadStep > 0.0f)) return msg("单级加荷值异常，请输入大于零的数！");
    if (levelsOf(r) > 30) return msg("加载分级太多，请重新输入最大荷载值、首级荷载或单级加荷值！");
    if (r.m_nUnloadLevels > 30) return msg("卸载分级太多，请重新输入！");
    return checkTimes(r);
}

bool CWizardDialog::LeaveProjectPage()
{
    CInitSetDlg& project = m_wizard.m_initPage;
    m_pInitPage->CheckNumberFields();
    if (!m_pInitPage->UpdateData(true)) return false;
    // The position of the name in the list is the kind's number. An unlisted text gives -1 and
    // leaves the kind and the other pages as they are.
    const int kind = int(CInitSetDlg::testKindNames().indexOf(project.m_strTestType));
    if (kind >= 0) {
        project.m_nTestType = kind;
        // Runs on each forward step from page 1, also after Back, so the loading page then starts
        // again on standard 0. It has already happened when the overwrite question below is
        // answered with No.
        ApplyTestType(kind);
    }
    // Pile number 102 gives Pile102.org in the current directory. The file is only looked for
    // here, not written.
    const QString path = QDir::current().filePath(QStringLiteral("Pile") + project.m_strPileNo + QStringLiteral(".org"));
    if (nameTaken(path)) {
        const QString question = QStringLiteral("当前目录中已存在编号为：") + project.m_strPileNo
                                 + QStringLiteral(" 的文件，是否覆盖？ 是：覆盖，否：重新输入");
        if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDNO) return false;
    }
    m_pDataPage->UpdateLoads(false);
    return true;
}

// ---------------------------------------------------------------- buttons

void CWizardDialog::OnBack()
{
    // Going back takes no fields and checks nothing.
    --m_nCurPage;
    ShowPage(m_nCurPage);
}

bool CWizardDialog::OnNext()
{
    const int from = m_nCurPage;
    ++m_nCurPage;
    bool ok = true;
    // The number already names the page to be entered, so 2 means leaving page 1. From page 3 it
    // becomes 4, which matches no check, and ShowPage brings it back to 3.
    if (m_nCurPage == 2) {
        ok = LeaveProjectPage();
    } else if (m_nCurPage == 3) {
        const QString message = CheckLoadingPage(m_wizard.m_dataPage);
        if (!message.isEmpty()) {
            AfxMessageBox(message);
            ok = false;
        }
    }
    if (!ok) {
        m_nCurPage = from;
        return false;
    }
    ShowPage(m_nCurPage);
    return true;
}

bool CWizardDialog::ShowSensorPageWith(const QString& message)
{
    AfxMessageBox(message);
    m_nCurPage = 3;
    ShowPage(3);
    return false;
}

void CWizardDialog::OnFinish()
{
    CWizard& w = m_wizard;
    // Finish obeys the same checks as Next for the current page. Success also moves on, so
    // afterwards the current page is 2 or 3, not 1.
    if (!OnNext()) return;
    // Empty or malformed fields are repaired on the three pages before the taking, which would
    // otherwise stop at them.
    m_pInitPage->CheckNumberFields();
    m_pDataPage->FillEmptyFields();
    m_pSensorPage->SanitizeValueEdits();
    if (!m_pInitPage->UpdateData(true)) return;
    m_pDataPage->UpdateLoads(true);
    if (!m_pSensorPage->UpdateData(true)) return;

    // With manual recording on, no device is needed; without it both the id and the address must
    // be filled.
    if (!AfxGetAppContext().m_bManualRecord
        && (w.m_initPage.m_strDeviceId.isEmpty() || w.m_initPage.m_strDeviceIp.isEmpty())) {
        AfxMessageBox(QStringLiteral("请选择设备ID或设备IP"));
        return;
    }
    if (m_nCurPage == 2) {
        m_pDataPage->FillEmptyFields();
        m_pDataPage->UpdateLoads(true);
        // The loading page was never left forward: what Next refuses there is refused here too.
        QString message = CheckLoadingPageAtFinish(w.m_dataPage);
        // The Finish limits come first, so their message wins when both checks would refuse.
        if (message.isEmpty()) message = CheckLoadingPage(w.m_dataPage);
        if (!message.isEmpty()) {
            AfxMessageBox(message);
            return;
        }
    }
    CSensorSetDlg& gauges = w.m_sensorPage;
    // The kind comes from page 1 before validation, because the gauge rules and the test below
    // depend on it.
    gauges.m_nTestKind = w.m_initPage.m_nTestType;
    QString message;
    if (!gauges.ValidateSettings(message)) {
        ShowSensorPageWith(message);
        return;
    }
    // The message is filled by the count itself and shown only when the count exceeds the limit;
    // reaching the limit exactly is accepted.
    if (gauges.m_nTestKind == kSelfBalanced && gauges.CheckPileTopChannels(message) > CSensorSetDlg::kMaxPileTopGauges) {
        ShowSensorPageWith(message);
        return;
    }
    accept();
}

void CWizardDialog::reject()
{
    // Escape and the window's close button end up here too, so they ask the same question. The
    // pages edited the wizard's own records, so none is restored.
    if (AfxMessageBox(QStringLiteral("参数设置尚未完成，\n确定退出吗？"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    QDialog::reject();
}

// ---------------------------------------------------------------- the document's runner

void installWizard()
{
    CWizard::SetRunner([](CWizard& wizard) {
        // The parent is looked up when the wizard runs, not when the runner is installed.
        CWizardDialog dialog(wizard, QApplication::activeWindow());
        return dialog.DoModal();
    });
}
