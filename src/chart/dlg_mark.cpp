/*
 * Finds a mark on a load-displacement curve from one typed quantity (load, displacement or their
 * ratio), or takes load and displacement as typed for a free mark. An edit's textChanged leads to
 * its handler, which has frontPart check the text and read the fields into the members, looks up
 * the other two values among the chart's points and writes the fields back through
 * UpdateMarkData(false). Between two neighbouring points the curve is taken as straight.
 */
#include "chart/dlg_mark.h"

#include "chart/graph.h"
#include "platform/cnum.h"
#include "platform/prompt.h"
#include "settings/ui/dialogexchange.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTextLimit = 20;

// y / x, or 0 for a level of no load (no ratio exists there).
float ratioOf(float y, float x) { return x != 0.0f ? y / x : 0.0f; }

// The size given the sign of a point of the curve.
float withSignOf(float size, float y) { return y < 0.0f ? -size : size; }

// Allows no sign and no exponent. Empty text passes, so frontPart tests for that first.
bool digitsAndPoint(const QString& text)
{
    for (QChar c : text)
        if ((c < QLatin1Char('0') || c > QLatin1Char('9')) && c != QLatin1Char('.')) return false;
    return true;
}

} // namespace

CDlg_Mark::CDlg_Mark(CGraph* chart) : CValueEntryDlg(IDD, chart), m_pChart(chart)
{
    setWindowTitle(QStringLiteral("标记"));
    auto* typeBox = new QGroupBox(QStringLiteral("标记类型"), this);
    auto* typeLayout = new QVBoxLayout(typeBox);
    // The order fixes the indices of m_radio: the change handlers test m_radio[3] for the free
    // mark. The same ids become the group's button ids, which OnMarkType receives.
    const int ids[4] = {IDC_BY_LOAD, IDC_BY_SETTLE, IDC_BY_RATIO, IDC_FREE};
    const QString texts[4] = {QStringLiteral("根据荷载"), QStringLiteral("根据位移"),
                              QStringLiteral("根据位移/荷载"), QStringLiteral("自由标记")};
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        m_radio[i] = new QRadioButton(texts[i], typeBox);
        m_radio[i]->setObjectName(QString::number(ids[i]));
        group->addButton(m_radio[i], ids[i]);
        typeLayout->addWidget(m_radio[i]);
    }
    connect(group, &QButtonGroup::idClicked, this, &CDlg_Mark::OnMarkType);
    MainLayout()->addWidget(typeBox);

    auto* valueBox = new QGroupBox(QStringLiteral("标记值"), this);
    auto* grid = new QGridLayout(valueBox);
    const auto makeEdit = [&](int id) {
        auto* e = new QLineEdit(valueBox);
        e->setObjectName(QString::number(id));
        WatchEdit(e);
        return e;
    };
    m_editLoad = makeEdit(IDC_LOAD);
    m_editSettle = makeEdit(IDC_SETTLE);
    m_editRatio = makeEdit(IDC_RATIO);
    m_editText = makeEdit(IDC_TEXT);
    m_unit = new QLabel(QStringLiteral("kN"), valueBox);
    m_unit->setObjectName(QString::number(IDC_LOAD_UNIT));
    grid->addWidget(new QLabel(QStringLiteral("标记荷载值"), valueBox), 0, 0);
    grid->addWidget(m_editLoad, 0, 1);
    grid->addWidget(m_unit, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("标记位移值"), valueBox), 1, 0);
    grid->addWidget(m_editSettle, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("mm"), valueBox), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("标记 位移/荷载 值"), valueBox), 2, 0);
    grid->addWidget(m_editRatio, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("标记内容"), valueBox), 3, 0);
    grid->addWidget(m_editText, 3, 1);
    MainLayout()->addWidget(valueBox);
    AddButtons();
    // The fields are built here and not by BuildSingleValue, so the base class's m_edit is pointed
    // at the load field by hand.
    m_edit = m_editLoad;
    m_nKeypadLimit = 6;

    // UpdateMarkData sets m_bExchanging while it writes the fields; without this test each write
    // would start the handlers again and they would overwrite one another's results.
    connect(m_editLoad, &QLineEdit::textChanged, this, [this] { if (!m_bExchanging) OnLoadChanged(); });
    connect(m_editSettle, &QLineEdit::textChanged, this, [this] { if (!m_bExchanging) OnSettleChanged(); });
    connect(m_editRatio, &QLineEdit::textChanged, this, [this] { if (!m_bExchanging) OnRatioChanged(); });
}

QLineEdit* CDlg_Mark::field(int id) const
{
    switch (id) {
    case IDC_LOAD: return m_editLoad;
    case IDC_SETTLE: return m_editSettle;
    case IDC_RATIO: return m_editRatio;
    default: return m_editText;
    }
}

// Runs once, at the first show, so a unit set in m_bKPa after construction still reaches the label
// and the fields.
void CDlg_Mark::OnInitDialog()
{
    m_bInitialised = true;
    m_radio[0]->setChecked(true);
    // setChecked does not emit idClicked, so OnMarkType has not run and the enabled fields are set
    // here to match the first radio button.
    m_editLoad->setEnabled(true);
    m_editRatio->setEnabled(false);
    m_editSettle->setEnabled(false);
    m_unit->setText(m_bKPa ? QStringLiteral("kPa") : QStringLiteral("kN"));
    UpdateMarkData(false);
    FocusValue(m_editLoad, 8);
}

void CDlg_Mark::showEvent(QShowEvent* event)
{
    CValueEntryDlg::showEvent(event);
    if (!m_bInitialised) OnInitDialog();
}

// A free mark opens both load and displacement, the other types only their own field. The text
// field stays usable in each type.
void CDlg_Mark::OnMarkType(int radioId)
{
    const bool load = radioId == IDC_BY_LOAD || radioId == IDC_FREE;
    const bool settle = radioId == IDC_BY_SETTLE || radioId == IDC_FREE;
    const bool ratio = radioId == IDC_BY_RATIO;
    m_editLoad->setEnabled(load);
    m_editSettle->setEnabled(settle);
    m_editRatio->setEnabled(ratio);
    FocusValue(load ? m_editLoad : settle ? m_editSettle : m_editRatio, 8);
}

// The fields show load and ratio in the chart's unit, the members hold them scaled by factor().
// With a factor of 2, a typed load of 100 is stored as 200 and a typed ratio of 0.5 as 0.25;
// writing back reverses both. When takeFloat refuses the displacement, m_fLoad and m_fRatio keep
// their former values and the result is false.
bool CDlg_Mark::UpdateMarkData(bool save)
{
    m_bExchanging = true;
    const float f = factor();
    bool ok = true;
    if (save) {
        m_strLoad = m_editLoad->text();
        m_strRatio = m_editRatio->text();
        ok = ddx::takeFloat(m_editSettle, m_fSettle);
        m_strText = m_editText->text();
        if (ok) {
            m_fLoad = float(cnum::atof(m_strLoad)) * f;
            m_fRatio = f != 0.0f ? float(cnum::atof(m_strRatio)) / f : 0.0f;
        }
    } else {
        m_strLoad = cnum::qformat("%.0f", double(m_fLoad / f));
        m_strRatio = cnum::qformat("%.6f", double(m_fRatio * f));
        ddx::putText(m_editLoad, m_strLoad);
        ddx::putText(m_editRatio, m_strRatio);
        ddx::putText(m_editSettle, ddx::floatText(m_fSettle));
        ddx::putText(m_editText, m_strText);
    }
    m_bExchanging = false;
    return ok;
}

// True only when the text is a finished number and the fields have been read into the members, so
// a handler may calculate from them straight away.
bool CDlg_Mark::frontPart(QLineEdit* edit)
{
    const QString text = edit->text().trimmed();
    if (text.isEmpty()) {
        AfxMessageBox(QStringLiteral("输入不能为空！"), MB_OK);
        // m_bExchanging is not set here, so this setText runs the field's handler again with "0"
        // before the outer call returns false and stops.
        edit->setText(QStringLiteral("0"));
        return false;
    }
    if (!text.startsWith(QLatin1Char('-')) && !digitsAndPoint(text)) {
        edit->setText(QStringLiteral("0"));
        AfxMessageBox(QStringLiteral("输入的格式不正确！"), MB_OK);
        return false;
    }
    // Typing in progress: "12." and "12.50" are not yet the number meant.
    if (text.endsWith(QLatin1Char('.')) || (text.contains(QLatin1Char('.')) && text.endsWith(QLatin1Char('0'))))
        return false;
    return UpdateMarkData(true);
}

void CDlg_Mark::OnLoadChanged()
{
    if (!frontPart(m_editLoad)) return;
    // A free mark need not lie on the curve, so nothing is looked up and the typed pair stands.
    if (m_radio[3]->isChecked()) {
        UpdateMarkData(false);
        return;
    }
    const std::vector<Dot_Struct>& P = m_pChart->m_vecQs;
    const size_t n = P.size();
    const float Q = m_fLoad;
    // The axis maximum is in the unit the chart shows.
    const float shownQ = m_bKPa && m_fArea > 0.0f ? Q / m_fArea : Q;
    if (shownQ > m_pChart->m_fLoadAxisMax || Q <= 0.0f) {
        m_fSettle = 0.0f;
        m_fRatio = 0.0f;
    } else if (n > 0 && P[0].x > Q) {
        // Below the first point the curve is a straight line from the origin: with a first point
        // of load 200 and displacement 4 the ratio is 0.02, and a load of 100 gives 2.
        m_fRatio = ratioOf(P[0].y, P[0].x);
        m_fSettle = Q * m_fRatio;
    } else {
        for (size_t i = 0; i < n; ++i) {
            if (std::fabs(Q - P[i].x) < 0.1f) {
                m_fRatio = ratioOf(P[i].y, P[i].x);
                m_fSettle = P[i].y;
                break;
            }
            if (i + 1 < n && P[i].x < Q && Q < P[i + 1].x) {
                // Linear interpolation: between (200, 4) and (400, 10) a load of 250 gives 4 + 50
                // * 6 / 200 = 5.5. The strict comparisons on both sides also rule out a zero
                // divisor.
                m_fSettle = P[i].y + (Q - P[i].x) * (P[i + 1].y - P[i].y) / (P[i + 1].x - P[i].x);
                m_fRatio = ratioOf(m_fSettle, Q);
                break;
            }
        }
    }
    UpdateMarkData(false);
}

void CDlg_Mark::OnSettleChanged()
{
    if (!frontPart(m_editSettle)) return;
    if (m_radio[3]->isChecked()) {
        UpdateMarkData(false);
        return;
    }
    // Displacements are compared by size: a test may record them negative, and the mark is
    // typed with or without the sign; the mark found and its ratio take the sign of the curve
    // it stands on.
    const std::vector<Dot_Struct>& P = m_pChart->m_vecQs;
    const size_t n = P.size();
    const auto y = [&P](size_t i) { return std::fabs(P[i].y); };
    // The largest size is sought over the whole curve, because the last point need not be the
    // deepest.
    float sMax = 0.0f;
    for (size_t i = 0; i < n; ++i) sMax = std::max(sMax, y(i));
    if (sMax < std::fabs(m_fSettle)) {
        AfxMessageBox(QStringLiteral("您输入的标记位移超出累计位移,请重新选择！"), MB_OK);
        m_fSettle = 0.0f;
        UpdateMarkData(false);
    }
    // Taken after the check above, so a refused displacement continues as 0 and clears load and
    // ratio below.
    const float s = std::fabs(m_fSettle);
    const auto onCurve = [this](float size, float ratio, float curveY) {
        m_fSettle = withSignOf(size, curveY);
        m_fRatio = withSignOf(ratio, curveY);
    };
    if (s > m_pChart->m_fSettleAxisMax || s <= 0.0f) {
        m_fLoad = 0.0f;
        m_fRatio = 0.0f;
    } else if (n > 0 && y(0) > s) {
        // The line from the origin again, solved for the load: with a first point of (200, 4) a
        // displacement of 1 gives 1 / 0.02 = 50. A first point without load has ratio 0 and gives
        // load 0.
        const float ratio = ratioOf(y(0), P[0].x);
        m_fLoad = ratio != 0.0f ? s / ratio : 0.0f;
        onCurve(s, ratio, P[0].y);
    } else {
        bool found = false;
        for (size_t i = 0; i + 1 < n && !found; ++i) {
            if (std::fabs(s - y(i)) < 0.001f) {
                m_fLoad = P[i].x;
                onCurve(s, ratioOf(y(i), P[i].x), P[i].y);
                found = true;
            } else if (y(i) < s && s < y(i + 1)) {
                // The slope is displacement per load, so dividing by it gives the load: between
                // (200, 4) and (400, 10) it is 0.03, and a displacement of 7 gives 200 + 3 / 0.03
                // = 300. Where the displacement grew under an unchanged load the slope is 0 and
                // that load is taken.
                const float k = ratioOf(y(i + 1) - y(i), P[i + 1].x - P[i].x);
                m_fLoad = k != 0.0f ? P[i].x + (s - y(i)) / k : P[i].x;
                // The sign comes from the far point: its size is above s and so not 0, while the
                // near point may be 0 and would count as positive.
                onCurve(s, ratioOf(s, m_fLoad), P[i + 1].y);
                found = true;
            }
        }
        if (!found) {
            m_fLoad = 0.0f;
            m_fRatio = 0.0f;
        }
    }
    UpdateMarkData(false);
}

// Needs no test for the free mark, since OnMarkType enables the ratio field only for the ratio
// type.
void CDlg_Mark::OnRatioChanged()
{
    if (!frontPart(m_editRatio)) return;
    // Ratios are compared by size, as displacements are; the displacement found keeps the
    // sign the test records.
    const std::vector<Dot_Struct>& P = m_pChart->m_vecQsLoading;
    const size_t n = P.size();
    const float r = std::fabs(m_fRatio);
    const auto ratioAt = [&P](size_t i) { return ratioOf(std::fabs(P[i].y), P[i].x); };
    bool found = false;
    for (size_t i = 0; i + 1 < n && !found; ++i) {
        const float r1 = ratioAt(i), r2 = ratioAt(i + 1);
        if (std::fabs(r - r1) < 0.0001f) {
            m_fLoad = P[i].x;
            m_fSettle = P[i].y;
            found = true;
        } else if (std::fabs(r - r2) < 0.0001f) {
            m_fLoad = P[i + 1].x;
            m_fSettle = P[i + 1].y;
            // The ratio may rise or fall from one point to the next, hence the min and max.
            found = true;
        } else if (std::min(r1, r2) < r && r < std::max(r1, r2)) {
            // Tries loads in steps of 1 and takes the first whose ratio is within 0.0001. Between
            // (200, 4) and (400, 12) a ratio of 0.025 stops at load 265 with displacement 6.6,
            // ratio about 0.0249, although the exact crossing is near 266.7.
            for (float L = std::trunc(P[i].x); L < P[i + 1].x && !found; L += 1.0f) {
                // Starting from a first load below 1 the truncated value is 0, which would be a
                // zero divisor below.
                if (L == 0.0f) continue;
                const float sL = P[i].y + (L - P[i].x) * (P[i + 1].y - P[i].y) / (P[i + 1].x - P[i].x);
                if (std::fabs(std::fabs(sL) / L - r) < 0.0001f) {
                    m_fLoad = L;
                    m_fSettle = sL;
                    found = true;
                }
            }
        }
    }
    if (!found) {
        m_fLoad = 0.0f;
        m_fSettle = 0.0f;
    }
    UpdateMarkData(false);
}

bool CDlg_Mark::eventFilter(QObject* watched, QEvent* event)
{
    // The text is cut to the limit when the focus leaves the field, not while it is being typed.
    if (watched == m_editText && event->type() == QEvent::FocusOut) {
        if (m_editText->text().size() > kTextLimit) {
            m_strText = m_editText->text().left(kTextLimit);
            m_editText->setText(m_strText);
        }
    }
    return CValueEntryDlg::eventFilter(watched, event);
}

void CDlg_Mark::OnOK()
{
    // The members are read back from the fields, so the caller gets the load as displayed: with a
    // factor of 1, a calculated 266.7 is shown and returned as 267. The dialog stays open when the
    // displacement cannot be read.
    if (UpdateMarkData(true)) CValueEntryDlg::OnOK();
}
