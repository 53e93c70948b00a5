/*
 * Stores a text of up to 7 UTF-16 units in the cell itself and a longer one as a QString on the
 * heap that the cell owns. m_len decides which union member is valid: 0 to 7 is the inline length,
 * kLong marks the pointer, so both must change together.
 */
#pragma once
// Text of one grid cell. Short texts (the readings of the tables) live inside the cell;
// longer ones are a shared QString, so a cell never carries a text buffer of its own.

#include <QString>

#include <cstring>

class CellText {
public:
    CellText() = default;
    CellText(const QString& text) { assign(text); }
    CellText(const CellText& o) { copyFrom(o); }
    // The bytes are taken over as they are, pointer included. Resetting o.m_len leaves a single
    // owner; otherwise both destructors would delete the same QString.
    CellText(CellText&& o) noexcept { std::memcpy(static_cast<void*>(this), &o, sizeof *this); o.m_len = 0; }
    CellText& operator=(const CellText& o)
    {
        // Without the self check, release would delete the text before copyFrom reads it.
        if (this != &o) { release(); copyFrom(o); }
        return *this;
    }
    CellText& operator=(CellText&& o) noexcept
    {
        if (this != &o) {
            release();
            std::memcpy(static_cast<void*>(this), &o, sizeof *this);
            o.m_len = 0;
        }
        return *this;
    }
    CellText& operator=(const QString& text) { release(); assign(text); return *this; }
    ~CellText() { release(); }

    QString toString() const
    {
        if (m_len == kLong) return *m_long;
        return QString(reinterpret_cast<const QChar*>(m_inline), m_len);
    }
    bool isEmpty() const { return m_len == 0 || (m_len == kLong && m_long->isEmpty()); }
    bool equals(const QString& text) const
    {
        if (m_len == kLong) return *m_long == text;
        return text.size() == m_len && std::memcmp(text.constData(), m_inline, m_len * sizeof(char16_t)) == 0;
    }
    void clear() { release(); }

private:
    static constexpr int kInline = 7;
    static constexpr signed char kLong = -1;

    void assign(const QString& text)
    {
        if (text.size() <= kInline) {
            std::memcpy(m_inline, text.constData(), text.size() * sizeof(char16_t));
            m_len = static_cast<signed char>(text.size());
        } else {
            m_long = new QString(text);
            m_len = kLong;
        }
    }
    // Overwrites the union without freeing it, so the caller must have called release or be
    // constructing the object.
    void copyFrom(const CellText& o)
    {
        if (o.m_len == kLong) { m_long = new QString(*o.m_long); m_len = kLong; }
        else { std::memcpy(static_cast<void*>(this), &o, sizeof *this); }
    }
    void release()
    {
        if (m_len == kLong) delete m_long;
        m_len = 0;
    }

    union {
        char16_t m_inline[kInline];
        QString* m_long;
    };
    signed char m_len = 0;
};
