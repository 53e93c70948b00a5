#pragma once
// Dialog 166 "报警设置": the alarm sound of the alarm flasher. Mode 0 silent, 1 voice, 2 the
// board's beeper with a frequency (Hz) and a duration (ms) per alarm level; only level 1
// sounds for an alarm, level 2 only through its "试听" button. The main frame keeps one.

#include "acquisition/ui/rundialogskit.h"

#include <QDialog>

#include <functional>

class QPushButton;
class QRadioButton;
class QSlider;

class CWarningDlg : public QDialog {
    Q_OBJECT
public:
    enum {
        IDD = 166,
        IDC_FREQ1 = 1201, IDC_DELAY1 = 1055, IDC_FREQ2 = 1202, IDC_DELAY2 = 1056,
        IDC_LISTEN1 = 1004, IDC_LISTEN2 = 1005,
        IDC_MODE_VOICE = 1203, IDC_MODE_BOARD = 1204, IDC_MODE_SILENT = 1205,
    };
    enum Mode { kSilent = 0, kVoice = 1, kBoard = 2 };
    static constexpr int kSliderMin = 100;
    static constexpr int kSliderMax = 1000;

    explicit CWarningDlg(QWidget* parent = nullptr);
    // Shows the members, runs the dialog; OK keeps the values, Cancel the old ones.
    int DoModal();
    static void SetRunner(ModalRunner<CWarningDlg>::Runner runner) { ModalRunner<CWarningDlg>::Set(std::move(runner)); }

    void OnInitDialog();
    // Radio buttons 1203, 1204, 1205 choose modes 1, 2, 0 (kept on OK).
    void OnMode(int mode);
    // "试听" of level 1 or 2: the slider values sounded.
    void OnListen(int level);
    void OnOK();
    // The flasher's sound: level 1 unless silent.
    void SoundAlarm() const;

    // Beep(frequency, duration): the generated tone unless a test installs another.
    using Beeper = std::function<void(int frequency, int duration)>;
    static void SetBeeper(Beeper beeper);
    static void Beep(int frequency, int duration);

    int m_nMode = kBoard;
    int m_nFreq1 = 1000;
    int m_nDelay1 = 1000;
    int m_nFreq2 = 1000;
    int m_nDelay2 = 1000;
    QSlider* m_sliderFreq1 = nullptr;
    QSlider* m_sliderDelay1 = nullptr;
    QSlider* m_sliderFreq2 = nullptr;
    QSlider* m_sliderDelay2 = nullptr;
    QPushButton* m_btnListen1 = nullptr;
    QPushButton* m_btnListen2 = nullptr;
    QRadioButton* m_radioVoice = nullptr;
    QRadioButton* m_radioBoard = nullptr;
    QRadioButton* m_radioSilent = nullptr;

private:
    void EnableBoardControls(bool on);
};
