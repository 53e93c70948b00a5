/*
 * Keeps the rules for the displacement gauges' settings: which gauges are in use, which way each
 * one moves, which gauges supply data to one without readings, and what limits the target
 * displacements obey. The list selections are held apart from the stored direction codes and
 * settlement flags, and validation brings the two together. The test kind steers both the form of
 * the lists and the rules, so it has to be set before PrepareForOpen. On OK, ValidateSettings runs
 * first and, for the self-balanced kind, CheckPileTopChannels follows; whichever refuses supplies
 * the message.
 */
#include "settings/sensorsetdlg.h"

#include "platform/cnum.h"
#include "platform/prompt.h"
#include "settings/initsetdlg.h"

#include <cmath>

namespace {

constexpr int kSelfBalancedKind = CInitSetDlg::kSelfBalancedKind;
constexpr float kMaxLoadDispLimit = 1000.0f;

// Kinds whose gauges in use must have the settlement flag cleared.
bool uplift(int kind) { return kind == 1 || kind == 2; }

// A text the float exchange cannot take is put back to the edit's default.
void sanitize(QString& text, const QString& fallback)
{
    // Only the trimmed copy is tested, so " 12 " stays as typed while "12a" becomes the fallback.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        text = fallback;
        return;
    }
    if (trimmed.startsWith(u'-')) return;
    for (QChar c : trimmed) {
        if ((c < u'0' || c > u'9') && c != u'.') {
            text = fallback;
            return;
        }
    }
}

} // namespace

CSensorSetDlg::CSensorSetDlg(const CSensorSetDlg& source, int dialogId)
    : m_nDialogId(dialogId)
{
    // The test kind, has-data flags and source table are not part of the copy; they keep their
    // class defaults until the owner sets them.
    CopySettings(source);
}

void CSensorSetDlg::CopySettings(const CSensorSetDlg& source)
{
    // The list selections are not copied, so FillDirectionLists must run before the next
    // validation; otherwise ApplyDirectionSelections would write the old selections over the
    // copied directions.
    for (int i = 0; i < kGauges; ++i) {
        m_bEnable[i] = source.m_bEnable[i];
        m_bPresent[i] = source.m_bPresent[i];
        m_bSettlement[i] = source.m_bSettlement[i];
        m_fSensorValue[i] = source.m_fSensorValue[i];
        m_nDirection[i] = source.m_nDirection[i];
    }
    m_fOverRange = source.m_fOverRange;
    m_fMaxLoadDisp = source.m_fMaxLoadDisp;
    m_fFinalUnloadDisp = source.m_fFinalUnloadDisp;
    m_nDecimals = source.m_nDecimals;
}

int CSensorSetDlg::CheckPileTopChannels(QString& message) const
{
    int pileTop = 0;
    int others = 0;
    for (int i = 0; i < kGauges; ++i) {
        if (!m_bEnable[i]) continue;
        if (m_nDirection[i] == kPileTop)
            ++pileTop;
        else if (m_nDirection[i] == kUpward || m_nDirection[i] == kDownward)
            ++others;
    }
    // Both failures return 5, which lets the caller test for "greater than 4" alone. Five pile-top
    // gauges fail here; two pile-top gauges with no upward or downward one fail below.
    if (pileTop > kMaxPileTopGauges) {
        message = u"桩顶通道数量不能超过4个！"_qs;
        return kMaxPileTopGauges + 1;
    }
    if (pileTop > 0 && others == 0) {
        message = u"必须有一个向上位移或向下位移通道！"_qs;
        return kMaxPileTopGauges + 1;
    }
    return pileTop;
}

bool CSensorSetDlg::ValidateSettings(QString& message)
{
    // Must come first, because the checks below read the settlement flags and not the lists. The
    // members stay updated even if a later check refuses.
    ApplyDirectionSelections();

    bool any = false;
    for (int i = 0; i < kGauges; ++i) any = any || m_bEnable[i];
    if (!any) {
        message = u"请至少选择一个传感器表！"_qs;
        return false;
    }
    // Self-balanced tests mix directions, so the common-direction rule does not apply; the
    // displacement limits are skipped as well.
    if (m_nTestKind == kSelfBalancedKind) return true;

    const bool required = !uplift(m_nTestKind);
    for (int i = 0; i < kGauges; ++i) {
        if (m_bEnable[i] && m_bSettlement[i] != required) {
            message = u"当前试验类型为:"_qs + CInitSetDlg::kindLayout(m_nTestKind).name
                      + u",所有传感器的方向应该为:"_qs + (required ? u"沉降"_qs : u"上拔"_qs)
                      + u", 请重新设置!"_qs;
            return false;
        }
    }
    // Written as "not within" so that a value that is no number is refused too.
    if (!(m_fMaxLoadDisp >= 0.0f && m_fMaxLoadDisp <= kMaxLoadDispLimit)) {
        message = u"加载最大位移超出范围（0~1000），请重新输入!"_qs;
        return false;
    }
    // Relies on the maximum having just passed its own check. With a maximum of 30, a final value
    // of 15 passes and 31 is refused.
    if (!(m_fFinalUnloadDisp >= 0.0f && m_fFinalUnloadDisp <= m_fMaxLoadDisp)) {
        message = u"卸载最终位移超出范围（0~"_qs + cnum::qformat("%f", double(m_fMaxLoadDisp))
                  + u"），请重新输入!"_qs;
        return false;
    }
    return true;
}

void CSensorSetDlg::SanitizeValueEdits(ValueEditTexts& texts)
{
    for (QString& text : texts.sensor) sanitize(text, u"0"_qs);
    sanitize(texts.overRange, u"50"_qs);
}

void CSensorSetDlg::FillDirectionLists(bool selfBalanced)
{
    // Set before the loop, since DirectionSelectionOf reads the form to choose its mapping.
    m_bSelfBalancedLists = selfBalanced;
    for (int i = 0; i < kGauges; ++i) m_nDirectionSel[i] = DirectionSelectionOf(i);
}

int CSensorSetDlg::DirectionSelectionOf(int gauge) const
{
    // Entry order differs from the code order: code 1 (downward) is entry 0, code 0 (upward) is
    // entry 1, and pile top is 2 in both.
    if (m_bSelfBalancedLists)
        return m_nDirection[gauge] == kPileTop ? 2 : m_nDirection[gauge] == kUpward ? 1 : 0;
    return m_bSettlement[gauge] ? 0 : 1;
}

void CSensorSetDlg::ResetDirectionsForKind()
{
    if (m_nTestKind == kSelfBalancedKind) return;
    // Only the selections move here; they reach the codes and flags at the next ValidateSettings.
    for (int& sel : m_nDirectionSel) sel = uplift(m_nTestKind) ? 1 : 0;
}

QStringList CSensorSetDlg::DirectionEntries() const
{
    if (m_bSelfBalancedLists) return {u"向下"_qs, u"向上"_qs, u"桩顶"_qs};
    return {u"沉降"_qs, u"上拔"_qs};
}

void CSensorSetDlg::OnSelchangeDirection(int gauge, int sel)
{
    if (gauge < 0 || gauge >= kGauges) return;
    // The bound depends on the form: entry 2 is pile top in the three-entry form but falls back to
    // entry 0 in the two-entry form.
    if (sel < 0 || sel >= int(DirectionEntries().size())) sel = 0;
    m_nDirectionSel[gauge] = sel;
    switch (sel) {
    case 0:
        // Code and flag are written together in either form, so the gauge still reads the same way
        // after the lists change form.
        m_nDirection[gauge] = kDownward;
        m_bSettlement[gauge] = true;
        break;
    case 1:
        m_nDirection[gauge] = kUpward;
        m_bSettlement[gauge] = false;
        break;
    default:
        // A pile-top gauge keeps the settlement flag it had.
        m_nDirection[gauge] = kPileTop;
        break;
    }
}

void CSensorSetDlg::OnDirectionText(int gauge, const QString& text)
{
    const int index = int(DirectionEntries().indexOf(text));
    OnSelchangeDirection(gauge, index < 0 ? 0 : index);
}

void CSensorSetDlg::ApplyDirectionSelections()
{
    // An unused gauge's stored code may not match its settlement flag; a dialog left as it
    // was must not rewrite it.
    for (int i = 0; i < kGauges; ++i)
        if (m_nDirectionSel[i] != DirectionSelectionOf(i)) OnSelchangeDirection(i, m_nDirectionSel[i]);
}

void CSensorSetDlg::ShowDecimalsChoice(bool show)
{
    m_bDecimalsShown = show;
    m_nDecimalsSel = 0;
}

void CSensorSetDlg::OnSelchangeDecimals(int sel) { m_nDecimals = sel == 1 ? 1 : 0; m_nDecimalsSel = m_nDecimals; }

void CSensorSetDlg::OnCheckGauge(int gauge, bool inUse, const SourcePicker& picker)
{
    if (gauge < 0 || gauge >= kGauges) return;
    // Stored before the call below, which returns at once for a gauge not in use. Unticking
    // therefore asks nothing and leaves the gauge's source row as it was.
    m_bEnable[gauge] = inUse ? TRUE : FALSE;
    ChooseDataSource(gauge, picker);
}

void CSensorSetDlg::ChooseDataSource(int gauge, const SourcePicker& picker)
{
    if (gauge < 0 || gauge >= kGauges) return;
    if (m_nDialogId != IDD || !m_bEnable[gauge] || m_bHasData[gauge]) return;

    // Cleared before the picker runs, so dismissing it leaves the gauge with no source.
    for (bool& source : m_bSource[gauge]) source = false;
    QStringList offer;
    std::vector<int> listed;
    // Remembers which gauge stands behind each offered entry. With readings on gauges 2 and 5 the
    // offer is "表3", "表6", "平均", and index 1 leads back to gauge 5.
    for (int j = 0; j < kGauges; ++j) {
        if (!m_bHasData[j]) continue;
        offer << cnum::qformat("表%d", j + 1);
        listed.push_back(j);
    }
    offer << u"平均"_qs;

    QString text;
    int index = 0;
    // A dismissed picker chooses nothing rather than its first entry.
    if (!picker || !picker(offer, &text, &index)) return;
    // Matched by text before the index is used, because the average entry lies one past the end of
    // the gauge list. If no gauge has readings, it marks nothing.
    if (text == u"平均"_qs) {
        for (int j : listed) m_bSource[gauge][j] = true;
    } else if (index >= 0 && index < int(listed.size())) {
        m_bSource[gauge][listed[size_t(index)]] = true;
    }
}

void CSensorSetDlg::PrepareForOpen()
{
    FillDirectionLists(m_nTestKind == kSelfBalancedKind);
    ShowDecimalsChoice(m_nTestKind == 9);
    // Has to follow ShowDecimalsChoice, which resets the selection to 0.
    m_nDecimalsSel = m_nDecimals == 1 ? 1 : 0;
}

bool CSensorSetDlg::ApplyOK()
{
    QString message;
    if (!ValidateSettings(message)) {
        AfxMessageBox(message);
        return false;
    }
    if (m_nTestKind == kSelfBalancedKind && CheckPileTopChannels(message) > kMaxPileTopGauges) {
        AfxMessageBox(message);
        return false;
    }
    return true;
}

bool CSensorSetDlg::AcceptsChar(QChar ch, const QString& text, bool hasSelection)
{
    if (ch == u'.' || ch == QChar(0x08)) return true;
    if (ch < u'0' || ch > u'9') return false;
    const QString trimmed = text.trimmed();
    const qsizetype point = trimmed.indexOf(u'.');
    // Digits are counted after the point if there is one: "123.45" counts 2 and takes another
    // digit, while "123456" counts 6 and refuses a seventh.
    const QString part = point >= 0 ? trimmed.mid(point + 1) : trimmed;
    return hasSelection || part.length() < 6;
}
