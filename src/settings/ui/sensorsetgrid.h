#pragma once
// The calibration-table dialog ("传感器参数设置") on a CSensorSet: a grid of the 16 gauges'
// 21 points ("S" displacement and "F" frequency columns) and the line parameter. OK reads
// the grid back into the tables, then takes the parameter; Cancel leaves the record as it
// was when the dialog opened.

#include "settings/sensorset.h"

#include <QDialog>

class CGridCtrl;
class QLineEdit;
class QVBoxLayout;

class CSensorSetGrid : public QDialog {
    Q_OBJECT
public:
    enum { IDC_GRID = 100, IDC_LINE_PARAM = 1224 };

    explicit CSensorSetGrid(CSensorSet& record, QWidget* parent = nullptr);
    ~CSensorSetGrid() override;

    int DoModal();
    CGridCtrl* Grid() const { return m_pGrid; }
    QLineEdit* LineParamEdit() const { return m_pParam; }

    // Builds the grid and fills it from the tables; false (and no grid) when it cannot be made.
    bool CreateGrid();
    // Every displacement cell, then every frequency cell, into the tables.
    void ReadGrid();

    void accept() override;
    void reject() override;

private:
    CSensorSet& m_rec;
    const CSensorSet m_atOpen;
    CGridCtrl* m_pGrid = nullptr;
    QLineEdit* m_pParam;
    QVBoxLayout* m_pLayout;
};
