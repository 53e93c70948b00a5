/*
 * Keeps the loading scheme of a test: the reading intervals and stability limits taken from a
 * standard, and the load of each loading and unloading level. A standard is chosen by
 * SelectStandard and copied in from a block of integers by ApplyBlock. The setters each store one
 * value, adjust those that depend on it and rebuild the level lists, unless the user has entered
 * the lists himself. In both lists a negative entry marks an unused place, because 0 is a valid
 * load; the builders, the text conversion and the counting functions all rely on this.
 */
#include "settings/datasetdlg.h"

#include "document/exp.h"
#include "platform/archive.h"
#include "platform/cnum.h"
#include "platform/gbk.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

// Follows the command variant of the settings loaded last. It is atomic, so a reader in another
// thread gets a whole value.
std::atomic<int> g_nCommandVariant{0};

namespace {

// Test type whose first load is one step; the other types start with two.
constexpr int kCompositeFoundation = 4;
// An entry with exactly this code has its standard fields opened for editing.
const QString kCustomCode = QStringLiteral("自定义");

// A/D range and coefficient put in place of a range that cannot be right.
constexpr int kDefaultAdHigh = 3716;
constexpr int kDefaultAdLow = 456;
constexpr float kFallbackPressureCoef = 70.0f;

// Texts of 120 bytes or more in the 8-bit form are refused by the number conversion of the
// edits; the previous value stays in effect.
constexpr int kFloatTextLimit = 120;

// Leaves value alone when it returns false. The longest text accepted has 119 bytes in the 8-bit
// form.
bool parseFloat(const QString& text, float& value)
{
    if (gbk::byteLength(text) + 1 > kFloatTextLimit)
        return false;
    value = float(cnum::atof(text));
    return true;
}

} // namespace

// ---- LoadSchemeBackup

void CDataSetDlg::LoadSchemeBackup::Save(int kpa, int unloadLevels, int loadLevels,
                                         float maxLoad, float firstLoad, float loadStep,
                                         const float* loads, const float* unloads)
{
    // The unit flag is stored with the loads, but Restore neither returns it nor rescales by it.
    m_bKpa = kpa;
    m_nUnloadLevels = unloadLevels;
    m_nLoadLevels = loadLevels;
    m_fMaxLoad = maxLoad;
    m_fFirstLoad = firstLoad;
    m_fLoadStep = loadStep;
    // Copies full lists, so the caller's arrays must hold kLoadEntries and kUnloadEntries values.
    std::copy(loads, loads + kLoadEntries, m_fLoad);
    std::copy(unloads, unloads + kUnloadEntries, m_fUnload);
    m_bValid = 1;
}

// If nothing has been saved yet, the built-in scheme is returned. A saved scheme stays valid
// afterwards and can be restored again.
void CDataSetDlg::LoadSchemeBackup::Restore(int& unloadLevels, int& loadLevels, float& maxLoad,
                                            float& firstLoad, float& loadStep, float* loads,
                                            float* unloads)
{
    if (m_bValid == 0)
        Reset();
    unloadLevels = m_nUnloadLevels;
    loadLevels = m_nLoadLevels;
    maxLoad = m_fMaxLoad;
    firstLoad = m_fFirstLoad;
    loadStep = m_fLoadStep;
    std::copy(m_fLoad, m_fLoad + kLoadEntries, loads);
    std::copy(m_fUnload, m_fUnload + kUnloadEntries, unloads);
}

// The loading levels agree with the figures beside them: ten levels from 200 in steps of 100 end
// at 1100, the maximum. The backup stays marked as not saved, so Restore fills it anew until Save
// has run.
void CDataSetDlg::LoadSchemeBackup::Reset()
{
    m_bValid = 0;
    m_bKpa = 0;
    m_nUnloadLevels = 5;
    m_nLoadLevels = 10;
    m_fMaxLoad = 1100.0f;
    m_fFirstLoad = 200.0f;
    m_fLoadStep = 100.0f;
    for (int i = 0; i < kLoadEntries; ++i)
        m_fLoad[i] = i < 10 ? 200.0f + 100.0f * i : -1.0f;
    for (int i = 0; i < kUnloadEntries; ++i)
        m_fUnload[i] = i < 5 ? 1100.0f / 5 * (5 - i) : -1.0f;
}

// ---- construction and copying

CDataSetDlg::CDataSetDlg(int /*unused*/, const CDataSetDlg* source, CInitSetDlg* projectPage)
{
    // Neither the template id nor the init pass is among the values CopySettings takes over, so a
    // page made from existing settings still goes through its own passes in InitDefaultLoads.
    m_nTemplateId = kWizardTemplate;
    m_nInitPass = 0;
    m_pProjectSettings = projectPage;
    if (source)
        CopySettings(*source);
}

// Copies field by field so that the page's own state, such as its template id, init pass, saved
// automatic scheme and load texts, is left alone. The test kind and page variant are not taken
// over, nor is the oil-pressure line, which CopyFrom omits. A new setting has to be added here by
// hand.
void CDataSetDlg::CopySettings(const CDataSetDlg& s)
{
    m_nUnloadTime = s.m_nUnloadTime;
    m_nUnloadLevels = s.m_nUnloadLevels;
    m_nLoadLevels = s.m_nLoadLevels;
    m_bFastLoad = s.m_bFastLoad;
    m_nStableCount = s.m_nStableCount;
    m_fStableSettle = s.m_fStableSettle;
    m_nHoldTime = s.m_nHoldTime;
    m_fPressureShield = s.m_fPressureShield;
    m_nLastUnloadTime = s.m_nLastUnloadTime;
    m_nLockLoad = s.m_nLockLoad;
    m_fLoadCorrection = s.m_fLoadCorrection;
    m_fFirstLoad = s.m_fFirstLoad;
    m_fPressureCoef = s.m_fPressureCoef;
    m_fLevelSettleRatio = s.m_fLevelSettleRatio;
    m_fUnevenSettleRatio = s.m_fUnevenSettleRatio;
    m_fMaxSettle = s.m_fMaxSettle;
    m_nMaxLoadingTime = s.m_nMaxLoadingTime;
    m_fMaxLoad = s.m_fMaxLoad;
    m_fLoadStep = s.m_fLoadStep;
    m_fLoadDropAllowed = s.m_fLoadDropAllowed;
    m_bPressureShieldOn = s.m_bPressureShieldOn;
    m_bHoldTimeOn = s.m_bHoldTimeOn;
    std::copy(std::begin(s.m_nLoadInterval), std::end(s.m_nLoadInterval), m_nLoadInterval);
    std::copy(std::begin(s.m_nUnloadInterval), std::end(s.m_nUnloadInterval), m_nUnloadInterval);
    m_conversion.CopyFrom(s.m_conversion);
    m_bShowPressure = s.m_bShowPressure;
    m_bShowTime = s.m_bShowTime;
    m_nCommandVariant = s.m_nCommandVariant;
    m_nAdHigh = s.m_nAdHigh;
    m_nAdLow = s.m_nAdLow;
    m_nLevelReadings = s.m_nLevelReadings;
    m_bCustomLoads = s.m_bCustomLoads;
    std::copy(std::begin(s.m_fCustomLoad), std::end(s.m_fCustomLoad), m_fCustomLoad);
    std::copy(std::begin(s.m_fCustomUnload), std::end(s.m_fCustomUnload), m_fCustomUnload);
    m_nStandard = s.m_nStandard;
    m_nGradingMode = s.m_nGradingMode;
    m_bCustomStandard = s.m_bCustomStandard;
    m_nStablePeriod = s.m_nStablePeriod;
}

// ---- standards

void CDataSetDlg::ApplyBlock(const int* block)
{
    // The block's slots are fixed: loading intervals from 0, unloading intervals from 9, single
    // values from 18 to 23. FillBlock must use the same ones.
    std::copy(block, block + kIntervals, m_nLoadInterval);
    std::copy(block + 9, block + 9 + kIntervals, m_nUnloadInterval);
    // The settlement limit is stored as the bits of a float inside an integer. An ordinary cast
    // would read the bit pattern as a huge number, and writing 0.1 that way would store 0.
    m_fStableSettle = std::bit_cast<float>(block[18]);
    m_nStableCount = block[19];
    m_nStablePeriod = block[20];
    m_nUnloadTime = block[21];
    m_nLastUnloadTime = block[22];
    m_nHoldTime = block[23];
}

void CDataSetDlg::FillBlock(int* block) const
{
    std::copy(std::begin(m_nLoadInterval), std::end(m_nLoadInterval), block);
    std::copy(std::begin(m_nUnloadInterval), std::end(m_nUnloadInterval), block + 9);
    block[18] = std::bit_cast<int>(m_fStableSettle);
    block[19] = m_nStableCount;
    block[20] = m_nStablePeriod;
    block[21] = m_nUnloadTime;
    block[22] = m_nLastUnloadTime;
    block[23] = m_nHoldTime;
}

std::vector<std::pair<int, QString>> CDataSetDlg::StandardFieldTexts() const
{
    std::vector<std::pair<int, QString>> texts;
    // Relies on the control ids of the intervals being consecutive, in the order of the array.
    for (int i = 0; i < kIntervals; ++i)
        texts.emplace_back(IDC_LOAD_INTERVAL_FIRST + i, cnum::qformat("%d", m_nLoadInterval[i]));
    for (int i = 0; i < kIntervals; ++i)
        texts.emplace_back(IDC_UNLOAD_INTERVAL_FIRST + i, cnum::qformat("%d", m_nUnloadInterval[i]));
    texts.emplace_back(IDC_STABLE_SETTLE, cnum::qformat("%.2f", m_fStableSettle));
    texts.emplace_back(IDC_STABLE_COUNT, cnum::qformat("%d", m_nStableCount));
    texts.emplace_back(IDC_UNLOAD_TIME, cnum::qformat("%d", m_nUnloadTime));
    texts.emplace_back(IDC_LAST_UNLOAD_TIME, cnum::qformat("%d", m_nLastUnloadTime));
    texts.emplace_back(IDC_HOLD_TIME, cnum::qformat("%d", m_nHoldTime));
    return texts;
}

// The fast-load flag is set before the index is checked, so it changes even when the index is out
// of range and no block is applied.
void CDataSetDlg::ApplyStandardBlock(CExp kind, int index, bool fastBlock, bool silent)
{
    m_bFastLoad = fastBlock ? 1 : 0;
    const int count = int(kind.m_vecStandards.size());
    if (index < 0 || index >= count)
        return;
    const CExpGuiFan& entry = kind.m_vecStandards[size_t(index)];
    ApplyBlock(fastBlock ? entry.m_nFast : entry.m_nSlow);
    // Up to here only the settings have changed; what follows brings the controls in line with
    // them and needs m_pControls.
    if (silent || !m_pControls)
        return;
    // The last entry of the list is the custom standard, as in SelectStandard and
    // StoreCustomStandard; it is refreshed through UpdateLoads instead of the field texts.
    if (index == count - 1)
        m_pControls->UpdateLoads(false);
    else
        m_pControls->SetFieldTexts(StandardFieldTexts());
    m_pControls->EnableStandardFields(entry.m_strCode == kCustomCode, fastBlock,
                                      entry.m_bSlow && entry.m_bFast, 0);
}

void CDataSetDlg::SelectStandard(CExp kind, int /*kindId*/, int index)
{
    // An index past the end selects the last entry: 9 among 5 entries becomes 4 and sets the
    // custom flag. With an empty list it becomes −1, which is still stored as the selection.
    const int count = int(kind.m_vecStandards.size());
    if (index >= count)
        index = count - 1;
    m_nStandard = index;
    m_bCustomStandard = count > 0 && index == count - 1;
    // No entry to read the slow-block flag of: nothing more to apply.
    if (index < 0)
        return;
    // The slow block is preferred; the fast one is taken only if the entry has no slow block. This
    // must be read before kind is moved away in the next call.
    const bool fast = !kind.m_vecStandards[size_t(index)].m_bSlow;
    // Silent, so the settings change but the controls are not updated from here.
    ApplyStandardBlock(std::move(kind), index, fast, true);
}

// ---- settings archive

void CDataSetDlg::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The order is the file format, and the reading branch must match it item by item. The
        // pressure-shield flag takes two places, and on reading the second one wins. Of the
        // unloading intervals only the first is carried, and the conversion block follows at the
        // end.
        ar << m_nUnloadTime << m_nUnloadLevels << m_nLoadLevels << m_bFastLoad
           << m_nStableCount << m_nStablePeriod << m_fStableSettle << m_nHoldTime
           << m_fPressureShield << m_nLastUnloadTime << m_nLockLoad << m_fLoadCorrection
           << m_fFirstLoad << m_fLevelSettleRatio << m_fUnevenSettleRatio << m_fMaxSettle
           << m_nMaxLoadingTime << m_fMaxLoad << m_fLoadStep << m_fLoadDropAllowed
           << m_nUnloadInterval[0] << m_bPressureShieldOn << m_bPressureShieldOn
           << m_bHoldTimeOn << uint8_t(m_bPageVariant ? 1 : 0) << m_nTestKind << m_bShowTime
           << m_bShowPressure << m_nCommandVariant;
        m_conversion.Serialize(ar);
        return;
    }

    // Read into a copy and take it only when the whole block, the conversion's included,
    // was there.
    CDataSetDlg t(*this);
    // The page variant takes one byte in the archive, and a value other than 0 counts as true.
    uint8_t pageVariant = 0;
    ar >> t.m_nUnloadTime >> t.m_nUnloadLevels >> t.m_nLoadLevels >> t.m_bFastLoad
       >> t.m_nStableCount >> t.m_nStablePeriod >> t.m_fStableSettle >> t.m_nHoldTime
       >> t.m_fPressureShield >> t.m_nLastUnloadTime >> t.m_nLockLoad >> t.m_fLoadCorrection
       >> t.m_fFirstLoad >> t.m_fLevelSettleRatio >> t.m_fUnevenSettleRatio >> t.m_fMaxSettle
       >> t.m_nMaxLoadingTime >> t.m_fMaxLoad >> t.m_fLoadStep >> t.m_fLoadDropAllowed
       >> t.m_nUnloadInterval[0] >> t.m_bPressureShieldOn >> t.m_bPressureShieldOn
       >> t.m_bHoldTimeOn >> pageVariant >> t.m_nTestKind >> t.m_bShowTime
       >> t.m_bShowPressure >> t.m_nCommandVariant;
    t.m_bPageVariant = pageVariant != 0;

    // The archive does not carry the A/D range; repair the one held in memory.
    if (t.m_nAdHigh <= 0) {
        t.m_nAdHigh = kDefaultAdHigh;
        t.m_fPressureCoef = kFallbackPressureCoef;
    }
    if (t.m_nAdLow < 0) {
        t.m_nAdLow = kDefaultAdLow;
        t.m_fPressureCoef = kFallbackPressureCoef;
    }
    // Checked last, so that it sees the repaired values: a low count of −1 with a high count of
    // 300 first becomes 456, then 300 < 456 replaces both.
    if (t.m_nAdHigh < t.m_nAdLow) {
        t.m_nAdHigh = kDefaultAdHigh;
        t.m_nAdLow = kDefaultAdLow;
        t.m_fPressureCoef = kFallbackPressureCoef;
    }

    t.m_conversion.Serialize(ar);
    *this = t;
    // Published after the copy has been taken over, so a read that throws leaves this as it was,
    // too.
    g_nCommandVariant = m_nCommandVariant;
}

// ---- automatic level loads

void CDataSetDlg::DeriveFirstLoadAndStep(int testType)
{
    // Zero levels would divide by zero; first load and step then stay as they are.
    if (m_nLoadLevels <= 0)
        return;
    // A maximum of 1000 in 10 levels gives a step of 100 and a first load of 200, or 100 for a
    // composite foundation.
    m_fFirstLoad = testType == kCompositeFoundation ? m_fMaxLoad / m_nLoadLevels
                                                    : 2 * m_fMaxLoad / m_nLoadLevels;
    m_fLoadStep = m_fMaxLoad / m_nLoadLevels;
}

// Works from first load, step and maximum and does not read the level count. First load 200, step
// 100 and maximum 1050 give 200, 300 and so on to 1000, then 1050 in place of 1100, and −1 from
// there on.
void CDataSetDlg::BuildEqualLoads()
{
    bool reached = false;
    for (int i = 0; i < kLoadEntries; ++i) {
        if (reached) {
            m_fCustomLoad[i] = -1.0f;
            continue;
        }
        m_fCustomLoad[i] = m_fFirstLoad + i * m_fLoadStep;
        if (m_fCustomLoad[i] >= m_fMaxLoad) {
            m_fCustomLoad[i] = m_fMaxLoad;
            reached = true;
        }
    }
}

// Each step is larger than the one before by d, so n = 1 + 2 + … + (levels − 1) parts make up the
// whole range. From 200 to 1100 in 10 levels, n is 45 and d is 20: 200, 220, 260, 320, 400, 500,
// 620, 760, 920, 1100.
void CDataSetDlg::BuildIncreasingLoads()
{
    const int n = (m_nLoadLevels - 1) * m_nLoadLevels / 2;
    // With one level (n = 0) the loop below is empty and the increment is never used.
    const float d = n != 0 ? (m_fMaxLoad - m_fFirstLoad) / n : 0.0f;
    float v = m_fFirstLoad;
    for (int j = 0; j <= m_nLoadLevels - 2; ++j) {
        v = v + j * d;
        // A level count beyond the size of the list must not write past its end.
        if (j < kLoadEntries)
            m_fCustomLoad[j] = v;
    }
    if (m_nLoadLevels >= 1 && m_nLoadLevels <= kLoadEntries) {
        // The last level is set directly, so it equals the maximum without the rounding of the
        // summed steps.
        m_fCustomLoad[m_nLoadLevels - 1] = m_fMaxLoad;
        // The list ends after the last level; loads of an earlier, longer scheme would
        // otherwise follow the maximum.
        for (int i = m_nLoadLevels; i < kLoadEntries; ++i)
            m_fCustomLoad[i] = -1.0f;
    }
}

void CDataSetDlg::BuildGradedLoads()
{
    // Mode 0 lets the steps grow; other values give equal steps.
    if (m_nGradingMode == 0)
        BuildIncreasingLoads();
    else
        BuildEqualLoads();
}

// Unloads in equal parts down to 0: a maximum of 1000 in 5 levels gives 800, 600, 400, 200, 0.
// With 0 levels the division is never reached and the list is all −1.
void CDataSetDlg::BuildUnloadLoads()
{
    for (int k = 0; k < kUnloadEntries; ++k) {
        m_fCustomUnload[k] = k < m_nUnloadLevels
                                 ? m_fMaxLoad - (k + 1) * m_fMaxLoad / m_nUnloadLevels
                                 : -1.0f;
    }
}

// The wizard page counts its calls: the first builds both lists, the second builds the loading
// list again, and later ones do nothing. With the document template each call rebuilds both lists
// from the level counts already held. Lists entered by the user are left alone, though the pass
// still advances.
void CDataSetDlg::InitDefaultLoads(int testType)
{
    const bool page = m_nTemplateId == kWizardTemplate;
    // The second pass is tested before the first. The other way round, one call would go from pass
    // 0 through 1 to 2 and leave nothing for the next call.
    if (m_nInitPass == 1 && page) {
        m_nInitPass = 2;
        if (!m_bCustomLoads) {
            m_nLoadLevels = 10;
            m_nUnloadLevels = 5;
            DeriveFirstLoadAndStep(testType);
            BuildGradedLoads();
        }
    }
    if ((m_nInitPass == 0 && page) || m_nTemplateId == kDocumentTemplate) {
        m_nInitPass = 1;
        if (!m_bCustomLoads) {
            if (page) {
                m_nLoadLevels = 10;
                m_nUnloadLevels = 5;
                DeriveFirstLoadAndStep(testType);
            }
            BuildGradedLoads();
            BuildUnloadLoads();
        }
    }
}

// ---- scheme edits

bool CDataSetDlg::SetMaxLoad(float load, int testType)
{
    // Returns true when the load was cut to kMaxLoadLimit, so the caller can tell that its value
    // was not taken as given.
    m_fMaxLoad = load;
    const bool capped = m_fMaxLoad > kMaxLoadLimit;
    if (capped)
        m_fMaxLoad = kMaxLoadLimit;
    if (!m_bCustomLoads) {
        // Growing steps are fitted between the present first load and the new maximum. Equal steps
        // need first load and step worked out anew from the maximum.
        if (m_nGradingMode == 0) {
            BuildIncreasingLoads();
        } else {
            DeriveFirstLoadAndStep(testType);
            BuildEqualLoads();
        }
        // Unloading levels are fractions of the maximum, so they change with it in both modes.
        BuildUnloadLoads();
    }
    return capped;
}

void CDataSetDlg::SetFirstLoad(float load, int testType)
{
    m_fFirstLoad = load;
    if (m_nLoadLevels > 0 && m_fLoadStep > 0.0f) {
        // The limit is the first load that DeriveFirstLoadAndStep would choose. Above it fewer
        // steps are needed: maximum 1000, step 100, 10 levels and a first load of 350 give
        // ceil(6.5) + 1 = 8 levels, 350 to 950 and then 1000.
        const float limit = testType == kCompositeFoundation ? m_fMaxLoad / m_nLoadLevels
                                                             : 2 * m_fMaxLoad / m_nLoadLevels;
        if (m_fFirstLoad > limit)
            m_nLoadLevels = int(std::ceil((m_fMaxLoad - m_fFirstLoad) / m_fLoadStep)) + 1;
    }
    if (!m_bCustomLoads)
        BuildGradedLoads();
}

void CDataSetDlg::SetLoadStep(float step)
{
    m_fLoadStep = step;
    // A step of 0 (or less) reaches no maximum; the level count stays.
    if (m_fLoadStep > 0.0f && m_fMaxLoad / m_fLoadStep > m_nLoadLevels) {
        // Compared with the cap while still a double, since a tiny step can give a quotient too
        // large for an int. A maximum of 1000 with a step of 80 raises 10 levels to 13; a step of
        // 200 leaves them at 10, as the count is only ever raised here.
        const double levels = std::ceil(m_fMaxLoad / m_fLoadStep);
        m_nLoadLevels = levels > kMaxLoadLevels ? kMaxLoadLevels : int(levels);
    }
    m_nLoadLevels = std::min(m_nLoadLevels, kMaxLoadLevels);
    // Growing steps do not use m_fLoadStep, so their list needs no rebuild.
    if (!m_bCustomLoads && m_nGradingMode == 1)
        BuildEqualLoads();
}

void CDataSetDlg::SetLoadLevels(int levels)
{
    // The first load is kept; only the step follows the count, so 1000 in 8 levels gives 125. A
    // count of 0 keeps the old step.
    m_nLoadLevels = levels;
    if (m_nLoadLevels > 0)
        m_fLoadStep = m_fMaxLoad / m_nLoadLevels;
    if (!m_bCustomLoads)
        BuildGradedLoads();
}

void CDataSetDlg::SetUnloadLevels(int levels)
{
    m_nUnloadLevels = levels;
    if (!m_bCustomLoads)
        BuildUnloadLoads();
}

void CDataSetDlg::SetCustomLoads(bool on, int kpa)
{
    m_bCustomLoads = on ? 1 : 0;
    if (on) {
        // Saved before the counts are limited, so switching back returns the automatic scheme
        // unchanged. The lists are not cleared, so the user starts from the automatic loads. Every
        // call with on replaces what was saved before.
        m_autoScheme.Save(kpa, m_nUnloadLevels, m_nLoadLevels, m_fMaxLoad, m_fFirstLoad,
                          m_fLoadStep, m_fCustomLoad, m_fCustomUnload);
        m_nUnloadLevels = std::min(m_nUnloadLevels, 50);
        m_nLoadLevels = std::min(m_nLoadLevels, kMaxLoadLevels);
        CountCustomUnloadLevels();
    } else {
        m_autoScheme.Restore(m_nUnloadLevels, m_nLoadLevels, m_fMaxLoad, m_fFirstLoad,
                             m_fLoadStep, m_fCustomLoad, m_fCustomUnload);
    }
}

// Counts up to the last filled entry, gaps included: 600, −1, 200 gives 3, where CustomUnloadCount
// stops at the gap and gives 1.
void CDataSetDlg::CountCustomUnloadLevels()
{
    int last = -1;
    for (int i = 0; i < kUnloadEntries; ++i)
        if (m_fCustomUnload[i] >= 0.0f)
            last = i;
    m_nUnloadLevels = last + 1;
}

// Adds up the loading intervals until they cover the hold, repeating the last one when the list
// runs out. Intervals of 5, 10, 15 and then 15 throughout reach 60 minutes after 5 readings. A
// hold of 0 needs none.
int CDataSetDlg::HoldReadingCount(int holdMinutes) const
{
    int c = 0;
    int s = 0;
    while (s < holdMinutes) {
        ++c;
        const int interval = m_nLoadInterval[std::min(c, kIntervals) - 1];
        // Zero intervals never reach the hold: count it as too long.
        if (interval <= 0)
            return kLoadEntries;
        s += interval;
    }
    return c;
}

// Writes the present values into the caller's list, but only while the last entry, the custom
// standard, is selected; false means nothing was stored.
bool CDataSetDlg::StoreCustomStandard(CExp& kind) const
{
    const int count = int(kind.m_vecStandards.size());
    if (count == 0 || m_nStandard != count - 1)
        return false;
    FillBlock(kind.m_vecStandards[size_t(count - 1)].m_nSlow);
    return true;
}

// ---- load texts

void CDataSetDlg::FormatLoadTexts(float scale)
{
    // A kPa project without a plate area has no display value to show.
    if (!(scale > 0.0f))
        return;
    // An unused entry shows as an empty text, which ParseLoadTexts turns back into −1. Texts carry
    // whole numbers, so formatting and parsing again drops fractions: at scale 1, 333.4 comes back
    // as 333.
    auto text = [scale](float load) {
        return load < 0.0f ? QString() : cnum::qformat("%.0f", load / scale);
    };
    // One text array serves both lists: the loading levels first, the unloading levels from
    // kLoadEntries on.
    for (int i = 0; i < kLoadEntries; ++i)
        m_strCustomLoad[i] = text(m_fCustomLoad[i]);
    for (int i = 0; i < kUnloadEntries; ++i)
        m_strCustomLoad[kLoadEntries + i] = text(m_fCustomUnload[i]);
    m_strMaxLoad = text(m_fMaxLoad);
    m_strFirstLoad = text(m_fFirstLoad);
    m_strLoadStep = text(m_fLoadStep);
}

void CDataSetDlg::ParseLoadTexts(float scale)
{
    // A blank level text means the place is unused. A text that parseFloat refuses leaves the old
    // load standing, so the two cases must stay apart.
    auto level = [scale](const QString& text, float& load) {
        float v = 0.0f;
        if (text.trimmed().isEmpty())
            load = -1.0f;
        else if (parseFloat(text, v))
            load = v * scale;
    };
    // Maximum, first load and step have no unused state, so a blank text gets no special treatment
    // here.
    auto scheme = [scale](const QString& text, float& load) {
        float v = 0.0f;
        if (parseFloat(text, v))
            load = v * scale;
    };
    for (int i = 0; i < kLoadEntries; ++i)
        level(m_strCustomLoad[i], m_fCustomLoad[i]);
    for (int i = 0; i < kUnloadEntries; ++i)
        level(m_strCustomLoad[kLoadEntries + i], m_fCustomUnload[i]);
    scheme(m_strMaxLoad, m_fMaxLoad);
    scheme(m_strFirstLoad, m_fFirstLoad);
    scheme(m_strLoadStep, m_fLoadStep);
}

namespace {

// Counts the entries before the first negative one. A load of 0 counts, so a list that unloads to
// zero includes its last level.
int entriesInUse(const float* entries, int size)
{
    int n = 0;
    while (n < size && entries[n] >= 0.0f)
        ++n;
    return n;
}

} // namespace

int CDataSetDlg::CustomLoadCount() const { return entriesInUse(m_fCustomLoad, kLoadEntries); }

int CDataSetDlg::CustomUnloadCount() const { return entriesInUse(m_fCustomUnload, kUnloadEntries); }

// Returns the message to show, or an empty text when the lists can be used; automatic lists are
// not checked.
QString CDataSetDlg::CustomListProblem() const
{
    if (!m_bCustomLoads)
        return {};
    // The empty list is tested first, as the index would otherwise be −1. The margin of 0.01
    // allows for float rounding in the comparison with the maximum.
    const int loads = CustomLoadCount();
    if (loads == 0 || std::fabs(m_fCustomLoad[loads - 1] - m_fMaxLoad) > 0.01f)
        return QStringLiteral("自定义加载的最后一级荷载值不等于最大荷载值，请重新输入！");
    // Having no unloading levels is accepted; if there are some, the last must come down to 0
    // within the same margin.
    const int unloads = CustomUnloadCount();
    if (unloads > 0 && m_fCustomUnload[unloads - 1] > 0.01f)
        return QStringLiteral("自定义卸载的最后一级荷载值不为0，请重新输入！");
    return {};
}
