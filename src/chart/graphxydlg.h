#pragma once
// Dialog 164 "设定坐标尺寸": the axis limits of one chart. It edits, through pointers into the
// chart and the document, the horizontal maximum, the vertical maximum and minimum, the
// vertical direction, the curves' start point and whether the limits are the user's.

#include "chart/valueentrydlg.h"

class QRadioButton;

class CGraphXYDlg : public CValueEntryDlg {
    Q_OBJECT
public:
    enum {
        IDD = 164, IDC_LOAD_MAX = 1199, IDC_SETTLE_MAX = 1202, IDC_SETTLE_MIN = 1204,
        IDC_AUTO = 1270, IDC_USER = 1271, IDC_UP = 1800, IDC_DOWN = 1801, IDC_START_ZERO = 1802,
        IDC_START_FIRST = 1803,
    };
    CGraphXYDlg(float* loadMax, float* settleMax, float* settleMin, int* direction, int* startPoint,
                unsigned char* userLimits, bool reversed, float fitLoadMax, float fitSettleMax,
                float fitSettleMin, QWidget* parent = nullptr);

    void OnInitDialog();
    void OnLimitModeRadio(int id);
    void OnDirectionRadio(int id);
    void OnStartPointRadio(int id);
    void OnKillFocusLoadMax();
    void OnKillFocusSettleMax();
    void OnKillFocusSettleMin();
    // Controls into the members (false when a text is no number) and back.
    bool DoDataExchange(bool save);

    float m_fLoadMax = 0, m_fSettleMax = 0, m_fSettleMin = 0;
    int m_nDirection = 0;
    int m_nStartPoint = 0;
    int m_nLimitMode = 0;
    float m_fFitLoadMax, m_fFitSettleMax, m_fFitSettleMin;
    unsigned char m_bReversed;

protected:
    void OnOK() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateMinimumEdit();
    void refuse(const QString& text);

    float* m_pLoadMax;
    float* m_pSettleMax;
    float* m_pSettleMin;
    int* m_pDirection;
    int* m_pStartPoint;
    unsigned char* m_pUserLimits;
    QLineEdit* m_editLoadMax = nullptr;
    QLineEdit* m_editSettleMax = nullptr;
    QLineEdit* m_editSettleMin = nullptr;
    QRadioButton* m_radio[6] = {};  // auto, user, down, up, start (0,0), start first
    bool m_bInitialised = false;
    bool m_bInKillFocus = false;
};
