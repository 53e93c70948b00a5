#pragma once
// The small waiting window of a long exchange: a text and a bar that fills in one second
// and starts again, for as long as the work lasts.

#include <QBasicTimer>
#include <QDialog>

class QLabel;
class QProgressBar;

class CprogressDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 174, IDC_PROGRESS = 1000, IDC_TEXT = 1001 };

    explicit CprogressDlg(QWidget* parent = nullptr);

    QProgressBar* Progress() const { return m_progress; }
    QLabel* Text() const { return m_text; }
    // One tick of timer 1 (every 100 ms): a step of 10, wrapping past the end.
    void OnTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QProgressBar* m_progress;
    QLabel* m_text;
    QBasicTimer m_timer;
};
