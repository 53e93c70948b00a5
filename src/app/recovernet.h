#pragma once
// Dialog 165 "原有节点信息": chooses the free network node that an interrupted test is
// restored onto; and the application's restore-project command that uses it.

#include "app/nodechoicedlg.h"

class CVOK_QKIVApp;

class CRecoverNet : public CNodeChoiceDlg {
    Q_OBJECT
public:
    enum { IDD = 165 };
    explicit CRecoverNet(QWidget* parent = nullptr);

    // Command 32867: chooses a free node, opens a test file as a recovery and binds the
    // restored test to the node.
    static void OnRecoverProject(CVOK_QKIVApp& app);
};
