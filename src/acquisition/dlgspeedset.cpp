/*
 * Checks and converts the pump speed entries, while showing the dialog is left to the installed
 * runner. One function turns a text into a usable percentage, the other only judges it.
 */
#include "acquisition/dlgspeedset.h"

#include "record/mathoperation.h"

#include <tuple>

namespace {

constexpr int kSpeedGap = 10;

} // namespace

// "5a" gives 50 and "250" stops at 100. Leaving the loop there also keeps long digit strings from
// overflowing.
int PercentFromText(const QString& text)
{
    int value = 0;
    for (QChar c : text) {
        const int digit = c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : 0;
        value = value * 10 + digit;
        if (value >= CDlgSpeedSet::kPercentMax) {
            value = CDlgSpeedSet::kPercentMax;
            break;
        }
    }
    return value == 0 ? 10 : value;
}

// An empty text fails because its value stays 0; "007" passes as 7.
bool IsValidPercent(const QString& text)
{
    int value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        value = value * 10 + (c.unicode() - '0');
        if (value > CDlgSpeedSet::kPercentMax) return false;
    }
    return value >= 1 && value <= CDlgSpeedSet::kPercentMax;
}

int CDlgSpeedSet::DoModal() { return ModalRunner<CDlgSpeedSet>::Run(*this); }

void CDlgSpeedSet::SetRunner(Runner runner) { ModalRunner<CDlgSpeedSet>::Set(std::move(runner)); }

// The ticked entries are checked in order, then the gap: 50 against 40 passes, 49 against 40 does
// not.
QString CDlgSpeedSet::CheckSpeeds() const
{
    const std::tuple<int, const QString*, const char*> checks[] = {
        {m_bLoadSpeed, &m_strLoadSpeed, "加载速度输入不合法"},
        {m_bTopUpSpeed, &m_strTopUpSpeed, "补载速度输入不合法"},
        {m_bPromptSpeed, &m_strPromptSpeed, "及时速度输入不合法"},
    };
    for (const auto& [ticked, text, message] : checks) {
        if (ticked && !IsValidPercent(*text)) return QString::fromUtf8(message);
    }
    int loading = 0, topUp = 0;
    MathOperation::CStringToInt(m_strLoadSpeed, &loading);
    MathOperation::CStringToInt(m_strTopUpSpeed, &topUp);
    if (loading < topUp + kSpeedGap) return QStringLiteral("加载速度至少应该比补载速度大10");
    return QString();
}
