/*
 * Lets the user edit working copies of a chart's axis values and hands them back through the
 * caller's pointers only once OnOK accepts them. The constructor copies the values in and builds
 * the controls, and the first show fills those controls from the members. From then on the radio
 * handlers update members and enabled states, and an edit that loses focus is read, clamped and
 * rewritten. In reversed mode the settlement limits are held negated in the dialog, while the fit
 * values keep the caller's sign and are negated where they are compared.
 */
#include "chart/graphxydlg.h"

#include "platform/cnum.h"
#include "platform/prompt.h"
#include "settings/ui/dialogexchange.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>

namespace {
// Both limits serve the focus-loss clamps as well as the checks in OnOK. The refusal texts there
// spell out the same numbers, so a change here needs those texts changed too.
constexpr float kLoadLimit = 200000.0f;
constexpr float kSettleLimit = 10000000.0f;
}

CGraphXYDlg::CGraphXYDlg(float* loadMax, float* settleMax, float* settleMin, int* direction,
                         int* startPoint, unsigned char* userLimits, bool reversed, float fitLoadMax,
                         float fitSettleMax, float fitSettleMin, QWidget* parent)
    : CValueEntryDlg(IDD, parent), m_fFitLoadMax(fitLoadMax), m_fFitSettleMax(fitSettleMax),
      m_fFitSettleMin(fitSettleMin), m_bReversed(reversed ? 1 : 0), m_pLoadMax(loadMax),
      m_pSettleMax(settleMax), m_pSettleMin(settleMin), m_pDirection(direction),
      m_pStartPoint(startPoint), m_pUserLimits(userLimits)
{
    // The pointers are read here and written in OnOK without a null test, so they must be valid
    // and outlive the dialog. With reversed set, a stored maximum of 40 is edited as -40 and goes
    // back as 40.
    m_fLoadMax = *loadMax;
    m_fSettleMax = reversed ? -*settleMax : *settleMax;
    m_fSettleMin = reversed ? -*settleMin : *settleMin;
    m_nDirection = *direction;
    m_nStartPoint = *startPoint;
    m_nLimitMode = *userLimits ? 1 : 0;

    setWindowTitle(QStringLiteral("设定坐标尺寸"));
    // Builds one two-button group and files its buttons in m_radio from slot first on.
    // DoDataExchange reads fixed slots, so the values 0, 2 and 4 passed below and the order of the
    // ids must stay as they are.
    const auto radioGroup = [&](const QString& title, const int* ids, const QString* texts, int first,
                                void (CGraphXYDlg::*handler)(int)) {
        auto* box = new QGroupBox(title, this);
        auto* layout = new QHBoxLayout(box);
        auto* group = new QButtonGroup(this);
        for (int i = 0; i < 2; ++i) {
            auto* r = new QRadioButton(texts[i], box);
            r->setObjectName(QString::number(ids[i]));
            group->addButton(r, ids[i]);
            layout->addWidget(r);
            m_radio[first + i] = r;
        }
        // idClicked comes from user clicks only, so the setChecked calls in DoDataExchange do not
        // run the handlers.
        connect(group, &QButtonGroup::idClicked, this, handler);
        MainLayout()->addWidget(box);
    };
    const int limitIds[2] = {IDC_AUTO, IDC_USER};
    const QString limitTexts[2] = {QStringLiteral("自动设定"), QStringLiteral("用户自定义")};
    radioGroup(QStringLiteral("坐标值设定方式"), limitIds, limitTexts, 0, &CGraphXYDlg::OnLimitModeRadio);
    const int dirIds[2] = {IDC_DOWN, IDC_UP};
    const QString dirTexts[2] = {QStringLiteral("向下"), QStringLiteral("向上")};
    radioGroup(QStringLiteral("纵坐标方向"), dirIds, dirTexts, 2, &CGraphXYDlg::OnDirectionRadio);

    auto* box = new QGroupBox(QStringLiteral("最值"), this);
    auto* grid = new QGridLayout(box);
    const auto edit = [&](int id, const QString& label, const QString& unit, int row) {
        auto* e = new QLineEdit(box);
        e->setObjectName(QString::number(id));
        grid->addWidget(new QLabel(label, box), row, 0);
        grid->addWidget(e, row, 1);
        auto* u = new QLabel(unit, box);
        u->hide();
        grid->addWidget(u, row, 2);
        WatchEdit(e);
        return e;
    };
    m_editLoadMax = edit(IDC_LOAD_MAX, QStringLiteral("横轴坐标最大值"), QStringLiteral("kN"), 0);
    m_editSettleMax = edit(IDC_SETTLE_MAX, QStringLiteral("纵轴坐标最大值"), QStringLiteral("mm"), 1);
    m_editSettleMin = edit(IDC_SETTLE_MIN, QStringLiteral("纵坐标最小值"), QStringLiteral("mm"), 2);
    MainLayout()->addWidget(box);

    const int startIds[2] = {IDC_START_ZERO, IDC_START_FIRST};
    const QString startTexts[2] = {QStringLiteral("以(0,0)为起点"), QStringLiteral("以(0,第一条数据的起始位移值)为起点")};
    radioGroup(QStringLiteral("曲线起点"), startIds, startTexts, 4, &CGraphXYDlg::OnStartPointRadio);
    AddButtons();
    m_edit = m_editLoadMax;
}

// Saving stops at the first edit that fails: members read before it already hold new values, while
// later ones and the radio states keep the old ones.
bool CGraphXYDlg::DoDataExchange(bool save)
{
    if (save) {
        if (!ddx::takeFloat(m_editLoadMax, m_fLoadMax)) return false;
        if (!ddx::takeFloat(m_editSettleMax, m_fSettleMax)) return false;
        if (!ddx::takeFloat(m_editSettleMin, m_fSettleMin)) return false;
        m_nLimitMode = m_radio[1]->isChecked() ? 1 : 0;
        // With a direction other than 0 or 1 neither button is checked, so such a value, 2 for
        // instance, passes through unchanged.
        if (m_radio[2]->isChecked()) m_nDirection = 0;
        else if (m_radio[3]->isChecked()) m_nDirection = 1;
        m_nStartPoint = m_radio[5]->isChecked() ? 1 : 0;
        return true;
    }
    ddx::putText(m_editLoadMax, ddx::floatText(m_fLoadMax));
    ddx::putText(m_editSettleMax, ddx::floatText(m_fSettleMax));
    ddx::putText(m_editSettleMin, ddx::floatText(m_fSettleMin));
    m_radio[m_nLimitMode == 1 ? 1 : 0]->setChecked(true);
    if (m_nDirection == 0) m_radio[2]->setChecked(true);
    else if (m_nDirection == 1) m_radio[3]->setChecked(true);
    m_radio[m_nStartPoint == 1 ? 5 : 4]->setChecked(true);
    return true;
}

// The minimum can be typed only with a direction of 0 or 1, a start at the first record and user
// limits; in other states the edit is disabled.
void CGraphXYDlg::updateMinimumEdit()
{
    if (m_nDirection != 0 && m_nDirection != 1) {
        m_editSettleMin->setEnabled(false);
    } else if (m_nStartPoint == 0) {
        m_editSettleMin->setEnabled(false);
        // This changes the text alone; m_fSettleMin follows at the next DoDataExchange(true).
        // Switching the start point back does not bring the earlier text back.
        m_editSettleMin->setText(QStringLiteral("0"));
    } else {
        m_editSettleMin->setEnabled(m_nLimitMode == 1);
    }
}

void CGraphXYDlg::OnInitDialog()
{
    m_bInitialised = true;
    // The edits are filled before updateMinimumEdit, which may put 0 over the minimum just
    // written.
    DoDataExchange(false);
    if (m_nDirection != 0 && m_nDirection != 1) {
        m_radio[2]->setEnabled(false);
        m_radio[3]->setEnabled(false);
    }
    updateMinimumEdit();
    m_editLoadMax->setEnabled(m_nLimitMode == 1);
    m_editSettleMax->setEnabled(m_nLimitMode == 1);
    FocusValue(m_editLoadMax, 8);
}

void CGraphXYDlg::showEvent(QShowEvent* event)
{
    CValueEntryDlg::showEvent(event);
    if (!m_bInitialised) OnInitDialog();
}

void CGraphXYDlg::OnLimitModeRadio(int id)
{
    m_nLimitMode = id == IDC_USER ? 1 : 0;
    m_editLoadMax->setEnabled(m_nLimitMode == 1);
    m_editSettleMax->setEnabled(m_nLimitMode == 1);
    updateMinimumEdit();
}

void CGraphXYDlg::OnDirectionRadio(int id) { m_nDirection = id == IDC_UP ? 1 : 0; }

void CGraphXYDlg::OnStartPointRadio(int id)
{
    m_nStartPoint = id == IDC_START_FIRST ? 1 : 0;
    updateMinimumEdit();
}

// An input of -5 becomes 1000 and 250000 becomes 200000, while 0 stays. The exchange reads all
// three edits, so a text that is no number in another edit also leaves this value unclamped.
void CGraphXYDlg::OnKillFocusLoadMax()
{
    if (!DoDataExchange(true)) return;
    if (m_fLoadMax < 0.0f) m_fLoadMax = 1000.0f;
    else if (m_fLoadMax > kLoadLimit) m_fLoadMax = kLoadLimit;
    DoDataExchange(false);
}

void CGraphXYDlg::OnKillFocusSettleMax()
{
    if (!DoDataExchange(true)) return;
    // Only the far end is clamped, and in reversed mode that is the negative one: -20000000
    // becomes -10000000.
    if (!m_bReversed && m_fSettleMax > kSettleLimit) m_fSettleMax = kSettleLimit;
    if (m_bReversed && m_fSettleMax < -kSettleLimit) m_fSettleMax = -kSettleLimit;
    DoDataExchange(false);
}

void CGraphXYDlg::OnKillFocusSettleMin()
{
    if (!DoDataExchange(true)) return;
    if (!m_bReversed && m_fSettleMin > kSettleLimit) m_fSettleMin = kSettleLimit;
    if (m_bReversed && m_fSettleMin < -kSettleLimit) m_fSettleMin = -kSettleLimit;
    DoDataExchange(false);
}

bool CGraphXYDlg::eventFilter(QObject* watched, QEvent* event)
{
    // A refusal's message box takes the focus itself; that must not check the edit again.
    if (event->type() == QEvent::FocusOut && !m_bInKillFocus) {
        m_bInKillFocus = true;
        if (watched == m_editLoadMax) OnKillFocusLoadMax();
        else if (watched == m_editSettleMax) OnKillFocusSettleMax();
        else if (watched == m_editSettleMin) OnKillFocusSettleMin();
        m_bInKillFocus = false;
    }
    return CValueEntryDlg::eventFilter(watched, event);
}

void CGraphXYDlg::refuse(const QString& text) { AfxMessageBox(text, MB_OK); }

void CGraphXYDlg::OnOK()
{
    if (!DoDataExchange(true)) return;
    // Automatic limits skip the checks and leave the caller's three limits alone. With user
    // limits, every refusal returns before the first write, so the caller's values stay untouched.
    if (m_nLimitMode == 1) {
        if (m_fFitLoadMax > m_fLoadMax)
            return refuse(cnum::qformat("横轴坐标的最大值小于数据的最大值%.1f，请重新设定！", double(m_fFitLoadMax)));
        if (m_fLoadMax > kLoadLimit) return refuse(QStringLiteral("横轴坐标的最大值大于200000kN，请重新设定！"));
        if (!m_bReversed) {
            // A maximum within 0.01 of the data's is taken as the data's: 49.995 against 50 would
            // otherwise be refused by the next check.
            if (std::fabs(m_fSettleMax - m_fFitSettleMax) < 0.01f) m_fSettleMax = m_fFitSettleMax;
            if (m_fFitSettleMax > m_fSettleMax)
                return refuse(cnum::qformat("纵轴坐标的最大值小于数据的最大值%.1f，请重新设定！", double(m_fFitSettleMax)));
            if (m_fSettleMax > kSettleLimit) return refuse(QStringLiteral("纵轴坐标的最大值大于10000000.0，请重新设定！"));
            if (m_fFitSettleMin < m_fSettleMin)
                return refuse(cnum::qformat("纵轴坐标的最小值大于数据的最小值%.1f，请重新设定！", double(m_fFitSettleMin)));
            if (!(m_fSettleMin < m_fSettleMax))
                return refuse(QStringLiteral("纵轴坐标的最大值不大于纵轴坐标的最小值，请重新设定！"));
        } else {
            // Negated values turn the comparisons round. With data from 2 to 50, a maximum of -45
            // is refused and -60 passes; a minimum of -3 is refused and -1 passes.
            if (m_fSettleMax > -m_fFitSettleMax)
                return refuse(cnum::qformat("纵轴坐标的最大值大于数据的最大值%.1f，请重新设定！", double(-m_fFitSettleMax)));
            if (m_fSettleMin > 0.0f) return refuse(QStringLiteral("纵轴坐标的最小值大于零，请重新设定！"));
            if (m_fSettleMin < -m_fFitSettleMin)
                return refuse(cnum::qformat("纵轴坐标的最小值小于数据的最小值%.1f，请重新设定！", double(-m_fFitSettleMin)));
            if (!(m_fSettleMax < m_fSettleMin))
                return refuse(cnum::qformat("纵轴坐标的最大值不小于纵轴的最小值%.1f，请重新设定！", double(m_fSettleMin)));
        }
        *m_pSettleMax = m_bReversed ? -m_fSettleMax : m_fSettleMax;
        *m_pSettleMin = m_bReversed ? -m_fSettleMin : m_fSettleMin;
        *m_pLoadMax = m_fLoadMax;
    }
    if (*m_pDirection != 2) *m_pDirection = m_nDirection;
    *m_pStartPoint = m_nStartPoint;
    *m_pUserLimits = m_nLimitMode == 1 ? 1 : 0;
    CValueEntryDlg::OnOK();
}
