#pragma once
// Page "纸张": paper kind, width and height, portrait or landscape. The page keeps the
// paper's sides in portrait position, so that turning the paper swaps width and height.

#include "print/ui/printsetpage.h"

class QLabel;

class CPrintSetDlg5Paple : public CPrintSetPage {
    Q_OBJECT
public:
    explicit CPrintSetDlg5Paple(CPrintSetDialog* parent);
    void OnInitDialog() override;

    void OnSelchangePaperKind();
    void OnPortrait();
    void OnLandscape();
    void OnChangePaperWidth();
    void OnChangePaperHeight();

    // The icon resource shown for the orientation: 195 portrait, 196 landscape.
    int IconId() const { return m_nIconId; }

    float m_fShortSide = 0;
    float m_fLongSide = 0;

protected:
    void DoDataExchange(bool save) override;

private:
    void ShowIcon();
    void StoreSides();
    void OnChangeSize(int editId, bool width);

    QLabel* m_icon = nullptr;
    int m_nIconId = 195;
};
