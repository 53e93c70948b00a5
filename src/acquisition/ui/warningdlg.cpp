/*
 * Edits the alarm mode and the tone of two levels, and also sounds the tones. DoModal copies the
 * members into the widgets, and only OnOK copies them back, so the members stay valid as the live
 * setting while the dialog is open. The trial buttons play the slider values, whereas SoundAlarm
 * plays the stored level 1. Both go through the static Beep, which uses an installed beeper or
 * else the tone generator.
 */
#include "acquisition/ui/warningdlg.h"

#include "platform/tone.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

CWarningDlg::Beeper& beeper()
{
    // One beeper is shared by all instances. It starts empty, and an empty one makes Beep fall
    // back to tone::Beep.
    static CWarningDlg::Beeper installed;
    return installed;
}

} // namespace

void CWarningDlg::SetBeeper(Beeper b) { beeper() = std::move(b); }

void CWarningDlg::Beep(int frequency, int duration)
{
    if (beeper()) beeper()(frequency, duration);
    else tone::Beep(frequency, duration);
}

CWarningDlg::CWarningDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("报警设置"));
    auto slider = [this](int id) {
        auto* s = new QSlider(Qt::Horizontal, this);
        s->setObjectName(QString::number(id));
        return s;
    };
    auto radio = [this](int id, const char* text, int mode) {
        auto* r = new QRadioButton(QString::fromUtf8(text), this);
        r->setObjectName(QString::number(id));
        // OnMode follows user clicks only, since setChecked does not emit clicked.
        connect(r, &QRadioButton::clicked, this, [this, mode] { OnMode(mode); });
        return r;
    };
    m_radioSilent = radio(IDC_MODE_SILENT, "静音", kSilent);
    m_radioVoice = radio(IDC_MODE_VOICE, "人声报警(需声卡支持)", kVoice);
    m_radioBoard = radio(IDC_MODE_BOARD, "主板报警", kBoard);
    m_sliderFreq1 = slider(IDC_FREQ1);
    m_sliderDelay1 = slider(IDC_DELAY1);
    m_sliderFreq2 = slider(IDC_FREQ2);
    m_sliderDelay2 = slider(IDC_DELAY2);
    m_btnListen1 = new QPushButton(QStringLiteral("试听"), this);
    m_btnListen1->setObjectName(QString::number(IDC_LISTEN1));
    m_btnListen2 = new QPushButton(QStringLiteral("试听"), this);
    m_btnListen2->setObjectName(QString::number(IDC_LISTEN2));
    connect(m_btnListen1, &QPushButton::clicked, this, [this] { OnListen(1); });
    connect(m_btnListen2, &QPushButton::clicked, this, [this] { OnListen(2); });

    auto* box = new QGroupBox(QStringLiteral("报警声音设置"), this);
    auto* grid = new QGridLayout(box);
    grid->addWidget(m_radioSilent, 0, 0);
    grid->addWidget(m_radioVoice, 0, 1);
    grid->addWidget(m_radioBoard, 0, 2);
    const struct { const char* name; QSlider* freq; QSlider* delay; QPushButton* listen; } rows[] = {
        {"一级", m_sliderFreq1, m_sliderDelay1, m_btnListen1},
        {"二级", m_sliderFreq2, m_sliderDelay2, m_btnListen2},
    };
    int row = 1;
    for (const auto& r : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(r.name), box), row, 0);
        grid->addWidget(new QLabel(QStringLiteral("频率："), box), row, 1);
        grid->addWidget(r.freq, row, 2);
        grid->addWidget(new QLabel(QStringLiteral("延时："), box), row, 3);
        grid->addWidget(r.delay, row, 4);
        grid->addWidget(r.listen, row, 5);
        ++row;
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(MakeRunDialogButtons(this, QStringLiteral("确定"), QStringLiteral("取消"), [this] { OnOK(); }));
}

int CWarningDlg::DoModal()
{
    // Runs before the choice between runner and user, so an installed runner also finds the
    // widgets filled from the members.
    OnInitDialog();
    return RunModalDialog(*this);
}

void CWarningDlg::OnInitDialog()
{
    const std::pair<QSlider*, int> sliders[] = {
        {m_sliderFreq1, m_nFreq1}, {m_sliderDelay1, m_nDelay1}, {m_sliderFreq2, m_nFreq2}, {m_sliderDelay2, m_nDelay2}};
    for (const auto& [slider, value] : sliders) {
        // The range has to be set before the value: a new QSlider covers 0 to 99 and would cut a
        // value of 1000 down to 99. Values outside kSliderMin to kSliderMax are clamped, so 50
        // would show as 100.
        slider->setRange(kSliderMin, kSliderMax);
        slider->setValue(value);
    }
    // A mode that is neither kSilent nor kVoice selects the board button.
    QRadioButton* checked = m_nMode == kSilent ? m_radioSilent : m_nMode == kVoice ? m_radioVoice : m_radioBoard;
    checked->setChecked(true);
    // Called directly because checking the button above does not trigger OnMode. It also resets
    // the enabled state left by an earlier run of the same dialog.
    EnableBoardControls(m_nMode == kBoard);
}

void CWarningDlg::EnableBoardControls(bool on)
{
    // The sliders and trial buttons can be used only in board mode. Disabled sliders keep their
    // values, and OnOK still stores them.
    for (QWidget* w : std::initializer_list<QWidget*>{m_sliderFreq1, m_sliderDelay1, m_sliderFreq2, m_sliderDelay2,
                                                      m_btnListen1, m_btnListen2})
        w->setEnabled(on);
}

void CWarningDlg::OnMode(int mode)
{
    // The mode is kept on OK only: a cancelled dialog leaves the frame's setting alone.
    EnableBoardControls(mode == kBoard);
}

void CWarningDlg::OnListen(int level)
{
    // The sliders are read instead of the members, so a tone can be tried before OK. Any level
    // other than 1 plays the second pair.
    if (level == 1) Beep(m_sliderFreq1->value(), m_sliderDelay1->value());
    else Beep(m_sliderFreq2->value(), m_sliderDelay2->value());
}

void CWarningDlg::OnOK()
{
    m_nFreq1 = m_sliderFreq1->value();
    m_nDelay1 = m_sliderDelay1->value();
    m_nFreq2 = m_sliderFreq2->value();
    m_nDelay2 = m_sliderDelay2->value();
    // Tests the buttons in the same order as OnInitDialog, with kBoard as the remaining case.
    m_nMode = m_radioSilent->isChecked() ? kSilent : m_radioVoice->isChecked() ? kVoice : kBoard;
    accept();
}

void CWarningDlg::SoundAlarm() const
{
    // Uses the stored members, so slider changes in an open dialog have no effect on the alarm
    // until OnOK.
    if (m_nMode != kSilent) Beep(m_nFreq1, m_nDelay1);
}
