/*
 * Runs a tabbed dialog over a conversion block held by reference, and moves values between that
 * block, four page widgets and m_carry. OnInitDialog fills the carry and the pages from the block
 * and ends in ShowPage, which a later tab change reaches through OnSelchangeTab. ShowPage reads
 * the page being left into the carry before it fills the page being entered, so a shared value
 * edited on one tab shows up on the next. OK hands the block to the current page to confirm, and
 * the dialog closes as accepted when that page agrees.
 */
#include "settings/ui/conversiondialog.h"

#include "settings/ui/conversionc1dlg.h"
#include "settings/ui/conversionc2dlg.h"
#include "settings/ui/conversionc3dlg.h"
#include "settings/ui/conversionc4dlg.h"
#include "settings/conversiondlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedLayout>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kTabText[4] = {QStringLiteral("简易换算"), QStringLiteral("标定表换算"),
                             QStringLiteral("标准方程换算"), QStringLiteral("实测值换算")};
// Indexed by Tab like kTabText, but used for the window title. The two tables differ at index 2,
// so one cannot stand in for the other.
const QString kCaption[4] = {QStringLiteral("简易换算"), QStringLiteral("标定表换算"),
                             QStringLiteral("校准方程换算"), QStringLiteral("实测值换算")};

// The rated values and the equation as the simple and the table page hold them.
template <typename PageT> void takeCarry(CConversionDialog::Carry& c, PageT* page)
{
    c.adHigh = page->m_nAdHigh;
    c.adLow = page->m_nAdLow;
    c.jackRatedPa = page->m_fJackRatedPa;
    c.sensorRatedPa = page->m_fSensorRatedPa;
    c.ratedForce = page->m_fJackRatedForce;
    c.equation = page->m_bOilEquation;
    c.slope = page->m_fOilSlope;
    c.offset = page->m_fOilOffset;
}

// Rated values are taken only when they are 0 or more.
template <typename PageT>
void giveRated(PageT* page, float ratedForce, float jackRatedPa, float sensorRatedPa)
{
    // A value below 0, such as -1, leaves what the page already holds; 0 overwrites it.
    if (ratedForce >= 0.0f)
        page->m_fJackRatedForce = ratedForce;
    if (jackRatedPa >= 0.0f)
        page->m_fJackRatedPa = jackRatedPa;
    if (sensorRatedPa >= 0.0f)
        page->m_fSensorRatedPa = sensorRatedPa;
}

template <typename PageT>
void giveEquation(PageT* page, int adHigh, int adLow, bool equation, float slope, float offset)
{
    page->m_nAdHigh = adHigh;
    page->m_nAdLow = adLow;
    page->m_bOilEquation = equation;
    page->m_fOilSlope = slope;
    page->m_fOilOffset = offset;
}

} // namespace

CConversionDialog::CConversionDialog(CConversionDlg& block, QWidget* parent)
    : QDialog(parent), m_block(block)
{
    setObjectName(QString::number(kTemplate));
    setWindowTitle(QStringLiteral("系数设置"));
    auto* layout = new QVBoxLayout(this);
    m_pTab = new QTabBar(this);
    m_pTab->setObjectName(QString::number(IDC_TAB));
    layout->addWidget(m_pTab);
    auto* area = new QWidget(this);
    area->setObjectName(QString::number(IDC_PAGE_AREA));
    auto* stack = new QStackedLayout(area);
    // With StackAll the layout does not hide the pages behind the current one, so ShowPageWindow
    // alone decides which page is seen. In the default mode the layout would show its own current
    // page, and nothing here moves that index.
    stack->setStackingMode(QStackedLayout::StackAll);
    layout->addWidget(area, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("1"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("2"));
    // Enter in a page moves the focus on; no button closes the dialog by default.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &CConversionDialog::OnBnClickedOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The pages are children of the area and go with the dialog, so the page pointers hold until
    // the dialog object itself is destroyed, not just until it closes.
    m_pSimplePage = new CConversionC1Dlg(area);
    m_pTablePage = new CConversionC2Dlg(area);
    m_pEquationPage = new CConversionC4Dlg(area);
    m_pMeasuredPage = new CConversionC3Dlg(area);
    for (QWidget* page : {static_cast<QWidget*>(m_pSimplePage), static_cast<QWidget*>(m_pTablePage),
                          static_cast<QWidget*>(m_pEquationPage), static_cast<QWidget*>(m_pMeasuredPage)})
        stack->addWidget(page);
    OnInitDialog();
    // Connected after OnInitDialog on purpose of order: adding the first tab already changes the
    // current index, and an earlier connection would run OnSelchangeTab before the carry is
    // filled.
    connect(m_pTab, &QTabBar::currentChanged, this, [this] { OnSelchangeTab(); });
}

CConversionPage* CConversionDialog::Page(int tab) const
{
    switch (tab) {
    case tabSimple: return m_pSimplePage;
    case tabTable: return m_pTablePage;
    case tabEquation: return m_pEquationPage;
    case tabMeasured: return m_pMeasuredPage;
    default: return nullptr;
    }
}

int CConversionDialog::CurrentTab() const { return m_pTab->currentIndex(); }

void CConversionDialog::SelectTab(int tab) { m_pTab->setCurrentIndex(tab); }

void CConversionDialog::OnInitDialog()
{
    const CConversionDlg& b = m_block;
    for (const QString& text : kTabText)
        m_pTab->addTab(text);
    m_pTab->setCurrentIndex(0);

    m_carry.adHigh = b.m_nAdHigh;
    m_carry.adLow = b.m_nAdLow;
    m_carry.jackRatedPa = b.m_fJackRatedPa;
    m_carry.sensorRatedPa = b.m_fSensorRatedPa;
    m_carry.ratedForce = b.m_fJackRatedForce;
    m_carry.jackCount = b.m_nJackCount;
    m_carry.equation = b.m_bOilEquation;
    m_carry.slope = b.m_fOilSlope;
    m_carry.offset = b.m_fOilOffset;

    // The pages open with the carried equation (and the block's jack count).
    m_pSimplePage->m_fOilSlope = m_carry.slope;
    m_pSimplePage->m_fOilOffset = m_carry.offset;
    m_pSimplePage->m_nJackCount = b.m_nJackCount;
    m_pTablePage->m_fOilSlope = m_carry.slope;
    m_pTablePage->m_fOilOffset = m_carry.offset;
    m_pTablePage->m_nJackCount = b.m_nJackCount;
    std::copy(std::begin(b.m_bMeasUse), std::end(b.m_bMeasUse), m_pMeasuredPage->m_bMeasUse);
    std::copy(std::begin(b.m_fMeasLoad), std::end(b.m_fMeasLoad), m_pMeasuredPage->m_fMeasLoad);
    std::copy(std::begin(b.m_fShownLoad), std::end(b.m_fShownLoad), m_pMeasuredPage->m_fShownLoad);
    std::copy(std::begin(b.m_fMeasRatio), std::end(b.m_fMeasRatio), m_pMeasuredPage->m_fMeasRatio);
    m_pEquationPage->m_fOilSlope = m_carry.slope;
    m_pEquationPage->m_fOilOffset = m_carry.offset;
    // Opening a page transfers its members into its controls, so the members above are set first.
    // The block's values written below come after it and are therefore the ones the pages end up
    // showing.
    m_pSimplePage->OnInitDialog();
    m_pTablePage->OnInitDialog();
    m_pMeasuredPage->OnInitDialog();
    m_pEquationPage->OnInitDialog();

    giveEquation(m_pSimplePage, b.m_nAdHigh, b.m_nAdLow, b.m_bOilEquation, b.m_fOilSlope, b.m_fOilOffset);
    m_pSimplePage->m_nJackCount = b.m_nJackCount;
    // The list index is the count less one: 4 jacks select index 3, and a count of 0 gives -1,
    // which clears the selection.
    m_pSimplePage->Combo(CConversionPage::IDC_JACK_COUNT)->setCurrentIndex(b.m_nJackCount - 1);
    giveRated(m_pSimplePage, b.m_fJackRatedForce, b.m_fJackRatedPa, b.m_fSensorRatedPa);
    m_pSimplePage->UpdateData(false);

    giveEquation(m_pTablePage, b.m_nAdHigh, b.m_nAdLow, b.m_bOilEquation, b.m_fOilSlope, b.m_fOilOffset);
    m_pTablePage->m_nJackCount = b.m_nJackCount;
    m_pTablePage->Combo(CConversionPage::IDC_JACK_COUNT)->setCurrentIndex(b.m_nJackCount - 1);
    giveRated(m_pTablePage, b.m_fJackRatedForce, b.m_fJackRatedPa, b.m_fSensorRatedPa);
    // The stored pair count is limited to the array size before it drives the loop: -1 copies
    // nothing, and a count above kCalRows copies kCalRows rows. Rows past the count keep what the
    // page put there on opening.
    const int pairs = std::clamp(b.m_nCalPairs, 0, CConversionDlg::kCalRows);
    for (int i = 0; i < pairs; ++i) {
        m_pTablePage->m_fCalStress[i] = b.m_fCalStress[i];
        m_pTablePage->m_fCalPa[i] = b.m_fCalPa[i];
    }
    m_pTablePage->UpdateData(false);

    m_pMeasuredPage->UpdateData(false);

    giveEquation(m_pEquationPage, b.m_nAdHigh, b.m_nAdLow, b.m_bOilEquation, b.m_fOilSlope, b.m_fOilOffset);
    giveRated(m_pEquationPage, b.m_fJackRatedForce, b.m_fJackRatedPa, b.m_fSensorRatedPa);
    for (int i = 0; i < CConversionDlg::kRows; ++i) {
        m_pEquationPage->m_bJackUse[i] = b.m_bJackUse[i];
        // The use flag is copied for each row, but a row not in use keeps the page's own
        // m_fJackForce, m_fJackA and m_fJackB.
        if (b.m_bJackUse[i]) {
            m_pEquationPage->m_fJackForce[i] = b.m_fJackForce[i];
            m_pEquationPage->m_fJackA[i] = b.m_fJackA[i];
            m_pEquationPage->m_fJackB[i] = b.m_fJackB[i];
        }
    }
    m_pEquationPage->UpdateData(false);
    m_pEquationPage->UpdateAllRows();

    // A stored method outside the tabs is pulled to the nearest one: -1 opens tab 0 and 7 opens
    // tab 3.
    const int method = std::clamp(b.m_nMethod, 0, 3);
    m_nPrevTab = method;
    m_nCurTab = method;
    // Passing the same tab twice reads the page just filled back into the carry and then enters it
    // again. For the first three tabs the carry thus starts from the values as the fields show
    // them.
    ShowPage(method, method);
    const QSignalBlocker block(m_pTab);
    m_pTab->setCurrentIndex(method);
}

void CConversionDialog::ShowPageWindow(QWidget* page, bool show)
{
    page->setEnabled(show);
    page->setVisible(show);
}

void CConversionDialog::ShowPage(int tab, int prevTab)
{
    tab = std::clamp(tab, 0, 3);
    ShowPageWindow(m_pSimplePage, tab == tabSimple);
    ShowPageWindow(m_pTablePage, tab == tabTable);
    ShowPageWindow(m_pEquationPage, tab == tabEquation);
    ShowPageWindow(m_pMeasuredPage, tab == tabMeasured);

    // The page being left is hidden by now, but its controls still hold their texts. The measured
    // page has no branch here: leaving it keeps the carry as the last of the other pages left it.
    if (prevTab == tabSimple) {
        m_pSimplePage->UpdateData(true);
        takeCarry(m_carry, m_pSimplePage);
        m_carry.jackCount = m_pSimplePage->m_nJackCount;
    } else if (prevTab == tabTable) {
        m_pTablePage->UpdateData(true);
        takeCarry(m_carry, m_pTablePage);
        m_carry.jackCount = m_pTablePage->m_nJackCount;
    } else if (prevTab == tabEquation) {
        m_pEquationPage->UpdateData(true);
        takeCarry(m_carry, m_pEquationPage);
        // The equation page works with one jack. Going from the simple page with 4 jacks to the
        // equation page and on to the table page therefore shows 1 jack there, not 4.
        m_carry.jackCount = 1;
    }

    setWindowTitle(kCaption[tab]);
    // This must stay a reference: the equation flag set further down in m_carry has to be seen
    // through c when the equation page is filled.
    const Carry& c = m_carry;
    auto enterRatedPage = [&c](auto* page) {
        giveEquation(page, c.adHigh, c.adLow, c.equation, c.slope, c.offset);
        page->m_nJackCount = c.jackCount;
        page->Combo(CConversionPage::IDC_JACK_COUNT)->setCurrentIndex(c.jackCount - 1);
        giveRated(page, c.ratedForce, c.jackRatedPa, c.sensorRatedPa);
        page->UpdateData(false);
        page->SetEquationMode(c.equation);
    };
    if (tab == tabSimple) {
        enterRatedPage(m_pSimplePage);
    } else if (tab == tabTable) {
        enterRatedPage(m_pTablePage);
    } else if (tab == tabEquation) {
        // Coming from the simple or the table page turns the equation on. Coming from the measured
        // page, or on opening, the carried flag decides.
        if (prevTab == tabSimple || prevTab == tabTable)
            m_carry.equation = true;
        giveEquation(m_pEquationPage, c.adHigh, c.adLow, c.equation, c.slope, c.offset);
        giveRated(m_pEquationPage, c.ratedForce, c.jackRatedPa, c.sensorRatedPa);
        m_pEquationPage->UpdateData(false);
        m_pEquationPage->SetEquationMode(c.equation);
    }
}

void CConversionDialog::OnSelchangeTab()
{
    m_nPrevTab = m_nCurTab;
    // Both indexes move together, so m_nPrevTab names the page whose fields ShowPage has to read.
    // The index is -1 when no tab is current, and no page is switched then.
    m_nCurTab = m_pTab->currentIndex();
    if (m_nCurTab >= 0)
        ShowPage(m_nCurTab, m_nPrevTab);
}

void CConversionDialog::OnBnClickedOk()
{
    // Stored before Confirm runs, so the block already names the page while that page writes into
    // it. The caller uses the same index to choose which page's values to read.
    m_block.m_nOkPage = CurrentTab();
    bool confirmed = false;
    switch (m_block.m_nOkPage) {
    case tabSimple: confirmed = m_pSimplePage->Confirm(m_block); break;
    case tabTable: confirmed = m_pTablePage->Confirm(m_block); break;
    case tabEquation: confirmed = m_pEquationPage->Confirm(m_block); break;
    case tabMeasured: confirmed = m_pMeasuredPage->Confirm(m_block); break;
    default: break;
    }
    // On a refusal the dialog stays open with the fields as typed, so the user can correct them.
    if (confirmed)
        accept();
}
