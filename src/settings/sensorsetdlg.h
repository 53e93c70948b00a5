#pragma once
// Displacement gauges of a test.

class CSensorSetDlg {
public:
};
