#pragma once
// An OLE automation date: days since 1899-12-30 as a double, the time of day in the fraction.
// The day count is kept exactly as files store it; formatting and parsing use fixed formats,
// never the user's locale.

#include <QDateTime>
#include <QString>

class COleDateTime {
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default;
    explicit COleDateTime(double days) : m_dt(days) {}
    COleDateTime(int year, int month, int day, int hour, int minute, int second);

    static COleDateTime GetCurrentTime();
    static COleDateTime fromQDateTime(const QDateTime& dt);

    double m_dt = 0.0;
    DateTimeStatus m_status = valid;

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    bool IsValid() const { return m_status == valid; }

    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }

    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;

    QDate date() const;
    QTime time() const;
    QDateTime toQDateTime() const { return QDateTime(date(), time()); }

    // Fixed-format output: %Y %m %d %H %M %S %y and %% are understood.
    QString Format(const char* format) const;

    // Accepts "YYYY-MM-DD", "YYYY/MM/DD", "YYYYMMDD" (8 digits), each optionally followed by
    // " hh:mm[:ss]", and a time alone "hh:mm[:ss]" (on day 0). Surrounding blanks are ignored.
    // On failure the status becomes invalid and false is returned.
    bool ParseDateTime(const QString& text);

    bool operator==(const COleDateTime& o) const { return m_dt == o.m_dt && m_status == o.m_status; }
    bool operator<(const COleDateTime& o) const { return m_dt < o.m_dt; }
    bool operator>(const COleDateTime& o) const { return m_dt > o.m_dt; }
    bool operator<=(const COleDateTime& o) const { return m_dt <= o.m_dt; }
    bool operator>=(const COleDateTime& o) const { return m_dt >= o.m_dt; }

private:
    struct Parts { QDate date; int hour = 0, minute = 0, second = 0; };
    Parts split() const;
};
