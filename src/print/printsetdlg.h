#pragma once
// The output settings.

class CPrintSetDlg {
public:
};
