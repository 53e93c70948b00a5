#pragma once
// Page "表格部分": whether the summary and detail tables print, the detail-table columns,
// the table title with the user's own titles, and where the sign-off lines print.

#include "print/ui/printsetpage.h"

#include <functional>

class CPrintSetDlg10TablePart : public CPrintSetPage {
    Q_OBJECT
public:
    explicit CPrintSetDlg10TablePart(CPrintSetDialog* parent);
    void OnInitDialog() override;

    void OnSelchangeTableTitle();
    void OnDeleteTableTitle();

    // The name dialog (caption, label, parent, the entered name): true on OK. It refuses an
    // empty name itself; tests replace it.
    static std::function<bool(const QString&, const QString&, QWidget*, QString*)> s_askName;

protected:
    void DoDataExchange(bool save) override;

private:
    void RebuildTitles();

    QString m_strShownTitle;   // the title shown before the list's selection changes
};
