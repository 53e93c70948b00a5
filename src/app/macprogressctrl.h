#pragma once
// The progress bar over status pane 3: a raised, banded bar in one colour, with its lighter
// and darker shades derived from it, and an indeterminate striped mode.

#include "platform/wintypes.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

class CMacProgressCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CMacProgressCtrl(QWidget* parent = nullptr);

    static constexpr DWORD MakeRGB(int r, int g, int b) { return DWORD(r) | (DWORD(g) << 8) | (DWORD(b) << 16); }
    static constexpr int GetR(DWORD c) { return int(c & 0xFF); }
    static constexpr int GetG(DWORD c) { return int((c >> 8) & 0xFF); }
    static constexpr int GetB(DWORD c) { return int((c >> 16) & 0xFF); }
    // A step of 51 per channel; a channel that would leave 0..255 keeps its value.
    static DWORD LightenColor(DWORD c, int amount = 51);
    static DWORD DarkenColor(DWORD c, int amount = 51);

    void SetRange(int lower, int upper);
    void GetRange(int& lower, int& upper) const { lower = m_nLower; upper = m_nUpper; }
    int SetPos(int pos);   // returns the previous position
    int GetPos() const { return m_nPos; }
    void SetStep(int step) { m_nStep = step; }
    int StepIt();

    void SetColor(DWORD color);
    DWORD GetColor() const { return m_crColor; }
    void SetIndeterminate(bool on);
    bool GetIndeterminate() const { return m_bIndeterminate; }

    // The derived shades, in the order of the pens.
    DWORD LightColor() const { return m_crLight; }
    DWORD LighterColor() const { return m_crLighter; }
    DWORD LightestColor() const { return m_crLightest; }
    DWORD DarkColor() const { return m_crDark; }
    DWORD DarkerColor() const { return m_crDarker; }
    DWORD ShadowColor() const { return m_crShadow; }
    DWORD DkShadowColor() const { return m_crDkShadow; }
    DWORD LiteShadowColor() const { return m_crLiteShadow; }
    DWORD ButtonFaceColor() const;

    // What a paint puts on the screen, at the control's size.
    QImage Render() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void GetColors();
    void OnTimer();
    void DrawHorizontalBar(QImage& img, const CRect& bar) const;
    void DrawIndeterminateStripes(QImage& img, const CRect& bar) const;

    int m_nIndOffset = 0;
    bool m_bIndeterminate = false;
    DWORD m_crColor;
    DWORD m_crLight = 0, m_crLighter = 0, m_crLightest = 0;
    DWORD m_crDark = 0, m_crDarker = 0;
    DWORD m_crDkShadow = 0, m_crShadow = 0, m_crLiteShadow = 0;
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
    int m_nStep = 10;
    QTimer m_indTimer;   // timer 100
};
