#pragma once
// The window of dialog 161 "卸载确认" on its record: "加载已成功结束,是否进入卸载?" with the
// unloading mode (手动, 电动) as a radio group, 是 and 否.

#include "acquisition/enterxiezai.h"

#include <QDialog>

class QRadioButton;

class CEnterXieZaiDialog : public QDialog {
    Q_OBJECT
public:
    explicit CEnterXieZaiDialog(CEnterXieZai& record, QWidget* parent = nullptr);
    // Shows the record's mode, then asks.
    int DoModal();
    // Takes the radio group into the record and closes with IDOK.
    void OnOK();

    QRadioButton* m_radioManual = nullptr;
    QRadioButton* m_radioElectric = nullptr;

private:
    CEnterXieZai& m_record;
};
