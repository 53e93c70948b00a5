#pragma once
// Jack pressure/load conversion parameters.

class CConversionDlg {
public:
};
