#pragma once
// Dialog 160: chooses a network node to delete; a node whose test has not ended is refused.

#include "app/nodechoicedlg.h"

class CDelNode : public CNodeChoiceDlg {
    Q_OBJECT
public:
    enum { IDD = 160 };
    explicit CDelNode(QWidget* parent = nullptr);

protected:
    bool AcceptAddress(int address) override;
};
