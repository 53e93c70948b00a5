/*
 * Keeps a moment as a double counting days from 30 December 1899, with a status beside it, and
 * converts it to and from calendar fields and text. Dates come in through SetDateTime, which
 * checks them, and go out through split, which works the fields out afresh on each call. The
 * getters read the number without looking at the status, so a value that failed to set reads as
 * midnight of that first day, while Format tests the status first.
 */
#include "oledatetime.h"

#include "cnum.h"

#include <QRegularExpression>

#include <cmath>

namespace {

const QDate kEpoch(1899, 12, 30);
constexpr double kSecondsPerDay = 86400.0;

bool validTime(int h, int mi, int s) { return h >= 0 && h < 24 && mi >= 0 && mi < 60 && s >= 0 && s < 60; }

// The day count of a date and a time of day, with OLE's rule that the fraction of a
// negative date counts forward from its day.
double toDays(const QDate& date, int hour, int minute, int second)
{
    const double day = double(kEpoch.daysTo(date));
    const double fraction = (hour * 3600 + minute * 60 + second) / kSecondsPerDay;
    // The day before the epoch at 06:00 is -1.25, not -0.75.
    return day >= 0 ? day + fraction : day - fraction;
}

} // namespace

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    SetDateTime(year, month, day, hour, minute, second);
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    const QDate date(year, month, day);
    // QDate refuses days a month lacks, such as 30 February. A refused set does not keep the
    // earlier value: the number drops to 0, and the result is 1 instead of 0.
    if (!date.isValid() || year < 100 || year > 9999 || !validTime(hour, minute, second)) {
        m_dt = 0.0;
        m_status = invalid;
        return 1;
    }
    m_dt = toDays(date, hour, minute, second);
    m_status = valid;
    return 0;
}

COleDateTime COleDateTime::fromQDateTime(const QDateTime& dt)
{
    const QTime t = dt.time();
    COleDateTime result;
    // Milliseconds are dropped. An invalid QDateTime has year 0, so it ends with the invalid
    // status.
    result.SetDateTime(dt.date().year(), dt.date().month(), dt.date().day(), t.hour(), t.minute(), t.second());
    return result;
}

COleDateTime COleDateTime::GetCurrentTime() { return fromQDateTime(QDateTime::currentDateTime()); }

COleDateTime::Parts COleDateTime::split() const
{
    Parts parts;
    // Keeps the integer conversions below in range; 31 December 9999 is day 2958465, well inside
    // the limit.
    if (!std::isfinite(m_dt) || std::fabs(m_dt) > 3.0e6) return parts;
    double whole = std::trunc(m_dt);
    // The absolute value undoes the sign rule of toDays: -1.25 gives 0.25, or 21600 seconds, hence
    // 06:00. Rounding matters because a double seldom holds a second exactly, and truncating could
    // show one second less.
    long long seconds = std::llround(std::fabs(m_dt - whole) * kSecondsPerDay);
    // Rounding can fill the whole day: 1.999999 gives 86400 seconds, which becomes day 2 at
    // 00:00:00 rather than hour 24.
    if (seconds >= 86400) {
        seconds -= 86400;
        whole += (m_dt >= 0 ? 1 : -1);
    }
    parts.date = kEpoch.addDays(static_cast<qint64>(whole));
    parts.hour = int(seconds / 3600);
    parts.minute = int(seconds / 60 % 60);
    parts.second = int(seconds % 60);
    return parts;
}

QDate COleDateTime::date() const { return split().date; }
QTime COleDateTime::time() const { const Parts p = split(); return QTime(p.hour, p.minute, p.second); }
int COleDateTime::GetYear() const { return split().date.year(); }
int COleDateTime::GetMonth() const { return split().date.month(); }
int COleDateTime::GetDay() const { return split().date.day(); }
int COleDateTime::GetHour() const { return split().hour; }
int COleDateTime::GetMinute() const { return split().minute; }
int COleDateTime::GetSecond() const { return split().second; }

QString COleDateTime::Format(const char* format) const
{
    if (m_status == invalid) return QStringLiteral("无效日期");
    if (m_status == null) return {};
    const Parts p = split();
    QString out;
    for (const char* c = format; *c; ++c) {
        // A percent sign that ends the format is copied as it stands, so the step to the next
        // character never passes the terminator.
        if (*c != '%' || !c[1]) { out += QChar::fromLatin1(*c); continue; }
        switch (*++c) {
        case 'Y': out += cnum::qformat("%04d", p.date.year()); break;
        case 'y': out += cnum::qformat("%02d", p.date.year() % 100); break;
        case 'm': out += cnum::qformat("%02d", p.date.month()); break;
        case 'd': out += cnum::qformat("%02d", p.date.day()); break;
        case 'H': out += cnum::qformat("%02d", p.hour); break;
        case 'M': out += cnum::qformat("%02d", p.minute); break;
        case 'S': out += cnum::qformat("%02d", p.second); break;
        case '%': out += QLatin1Char('%'); break;
        default: out += QLatin1Char('%'); out += QChar::fromLatin1(*c); break;
        }
    }
    return out;
}

bool COleDateTime::ParseDateTime(const QString& text)
{
    static const QRegularExpression dateTime(QStringLiteral(
        "^\\s*(?:(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})|(\\d{4})(\\d{2})(\\d{2}))"
        "(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*$"));
    static const QRegularExpression timeOnly(QStringLiteral(
        "^\\s*(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*$"));

    // A time alone falls on day 0, so 06:00 is stored as 0.25. One out of range, such as 25:00,
    // goes on to the date pattern, which needs a date, and ends invalid.
    const QRegularExpressionMatch t = timeOnly.match(text);
    if (t.hasMatch()) {
        const int h = t.captured(1).toInt(), mi = t.captured(2).toInt(), s = t.captured(3).toInt();
        if (validTime(h, mi, s)) {
            m_dt = toDays(kEpoch, h, mi, s);
            m_status = valid;
            return true;
        }
    }
    const QRegularExpressionMatch m = dateTime.match(text);
    if (m.hasMatch()) {
        // Groups 1 to 3 hold a separated date, 4 to 6 the eight-digit form. A missing time or
        // seconds is captured empty and converts to 0, so a bare date means midnight.
        const bool dashed = !m.captured(1).isEmpty();
        const int y = m.captured(dashed ? 1 : 4).toInt();
        const int mo = m.captured(dashed ? 2 : 5).toInt();
        const int d = m.captured(dashed ? 3 : 6).toInt();
        if (SetDateTime(y, mo, d, m.captured(7).toInt(), m.captured(8).toInt(), m.captured(9).toInt()) == 0)
            return true;
    }
    m_dt = 0.0;
    m_status = invalid;
    return false;
}
