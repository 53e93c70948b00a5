#pragma once
// Project information and test kind of a test.

class CInitSetDlg {
public:
};
