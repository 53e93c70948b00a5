#pragma once
// A small balloon that points at a control with a short, possibly multi-line text. It never
// takes the focus or activation, and any key but Enter, any click, the loss of activation or
// the end of its display time hides it.

#include "platform/wintypes.h"

#include <QBasicTimer>
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>

class CMessageTip : public QWidget {
    Q_OBJECT
public:
    CMessageTip();
    ~CMessageTip() override;

    // Makes the tip's window, owned by owner. False when it cannot be made.
    bool Create(QWidget* owner);
    bool IsCreated() const { return m_pOwner != nullptr; }
    // Shows text above point (in the owner's client coordinates); an empty text does nothing.
    void Show(CPoint point, const QString& text);
    void Hide();

    // Window size for text: right and bottom give width and height.
    virtual CRect GetTipSize(const QString& text) const;
    // Window rectangle in screen coordinates for an anchor in screen coordinates.
    virtual CRect PositionTip(CPoint anchor, const CRect& size) const;
    bool IsCursorInTip() const;
    // One tick of the display timer (every m_nTimerPeriod ms).
    void OnTimer();

    const QString& GetText() const { return m_strText; }
    int Elapsed() const { return m_nElapsed; }

    // The tip that the application-wide key and mouse watch serves, if any.
    static CMessageTip* ServedTip();

    CRect m_rcMargins{6, 4, 8, 4};       // left, top, right, bottom
    CPoint m_ptOffset{-6, 0};            // with the shadow; (0, -2) without
    int m_nTimerPeriod = 500;            // ms
    int m_nDisplayTime = 5000;           // ms
    QColor m_crBack;
    QColor m_crText;
    bool m_bShadow = true;
    int m_nShadowSize = 6;

    // The percentage of brightness that the shadow leaves at step i (0 = next to the body)
    // of a strip, and of a taper.
    static int StripPercent(int size, int i);
    static int TaperPercent(int size, int i);

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DrawShadow(class QPainter& painter, const CRect& body) const;
    void InstallTipHooks(bool on);

    QPointer<QWidget> m_pOwner;
    QFont m_font;
    int m_nElapsed = 0;
    QString m_strText;
    QBasicTimer m_timer;
};
