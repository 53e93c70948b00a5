#pragma once
// Loading scheme and stability criteria of a test.

class CDataSetDlg {
public:
};
