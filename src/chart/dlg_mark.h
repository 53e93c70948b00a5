#pragma once
// Dialog 180 "标记": a mark on the load-settlement chart by load, by displacement, by the
// displacement/load ratio or free. The three value fields are linked through the chart's
// level points: typing one fills the other two.

#include "chart/valueentrydlg.h"

#include <QString>

class CGraph;
class QLabel;
class QRadioButton;

class CDlg_Mark : public CValueEntryDlg {
    Q_OBJECT
public:
    enum {
        IDD = 180, IDC_BY_LOAD = 1221, IDC_BY_SETTLE = 1009, IDC_BY_RATIO = 1010, IDC_FREE = 1011,
        IDC_LOAD = 1003, IDC_RATIO = 1004, IDC_SETTLE = 1005, IDC_TEXT = 1006, IDC_LOAD_UNIT = 1252,
    };
    explicit CDlg_Mark(CGraph* chart);

    // TRUE reads the fields into the members, FALSE writes the members into the fields.
    virtual bool UpdateMarkData(bool save);
    // What OnInitDialog does once the caller set m_bKPa and m_fArea (run at the first show).
    void OnInitDialog();
    void OnMarkType(int radioId);

    QString m_strText;
    float m_fLoad = 0.0f;   // kN
    float m_fSettle = 0.0f; // mm
    float m_fRatio = 0.0f;  // mm per kN
    float m_fArea = 1.0f;
    bool m_bKPa = false;
    QString m_strLoad;
    QString m_strRatio;
    CGraph* m_pChart;

protected:
    void OnOK() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    float factor() const { return m_bKPa ? m_fArea : 1.0f; }
    QLineEdit* field(int id) const;
    // The common front part of the three change handlers; true to go on.
    bool frontPart(QLineEdit* edit);
    void OnLoadChanged();
    void OnSettleChanged();
    void OnRatioChanged();

    QLineEdit* m_editLoad = nullptr;
    QLineEdit* m_editSettle = nullptr;
    QLineEdit* m_editRatio = nullptr;
    QLineEdit* m_editText = nullptr;
    QLabel* m_unit = nullptr;
    QRadioButton* m_radio[4] = {};
    bool m_bExchanging = false;
    bool m_bInitialised = false;
};
