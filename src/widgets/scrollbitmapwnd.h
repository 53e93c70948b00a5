#pragma once
// Shows a picture larger than itself with scroll bars, on silver around the picture, and
// remembers the last click in picture coordinates.

#include <QImage>
#include <QPoint>
#include <QScrollArea>

class QLabel;

class CScrollBitmapWnd : public QScrollArea {
    Q_OBJECT
public:
    explicit CScrollBitmapWnd(QWidget* parent = nullptr);

    bool SetBitmap(const QImage& image);
    // The last click point in picture coordinates; reset to (0, 0) by the call.
    QPoint GetClickPoint();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_label;
    QImage m_image;
    QPoint m_ptClick;
};
