/*
 * Sets the opening rebound, checks it on OK and limits the digits typed.
 */
#include "settings/xiezai.h"

#include "platform/cnum.h"

void CXieZai::PrepareForOpen()
{
    m_nReboundMode = 0;
    m_fMaxRebound = m_fHalfSettlement;
    // Without settlement the division is skipped and the old rate stays; otherwise the result is
    // 100.
    if (m_fHalfSettlement != 0.0f) m_fReboundRate = m_fMaxRebound / m_fHalfSettlement * 100.0f;
}

bool CXieZai::CheckOK(QString& message) const
{
    // Written as "not at most" so that a rebound that is no number is refused too.
    if (!(m_fMaxRebound <= MaxSettlement())) {
        message = cnum::qformat("最大回弹量不能大于最大沉降量:%f", double(MaxSettlement()));
        return false;
    }
    return true;
}

bool CXieZai::AcceptsChar(QChar ch, const QString& text, bool hasSelection)
{
    if (ch == u'.' || ch == QChar(0x08)) return true;
    if (ch < u'0' || ch > u'9') return false;
    if (hasSelection) return true;
    // "12.34567" has five digits after the point, so one more is accepted and the next refused.
    const QString trimmed = text.trimmed();
    const qsizetype point = trimmed.lastIndexOf(u'.');
    return (point >= 0 ? trimmed.size() - point - 1 : trimmed.size()) < kDigitLimit;
}
