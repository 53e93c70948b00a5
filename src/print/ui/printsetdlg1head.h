#pragma once
// Page "表头": the report-header format of the summary table, the detail table and the curve
// page (standard, detailed, custom or a saved named mode), their frames, the header font,
// and "保持表头一致", which ties the detail and curve headers to the summary header. The
// header definitions it chooses go straight into the document.

#include "print/ui/printsetpage.h"
#include "report/tablehead.h"

#include <QFont>

#include <functional>

class CVOK_QKIVDoc;

class CPrintSetDlg1Head : public CPrintSetPage {
    Q_OBJECT
public:
    explicit CPrintSetDlg1Head(CPrintSetDialog* parent);
    void OnInitDialog() override;

    void OnSelchangeSummaryFormat();
    void OnSelchangeDetailFormat();
    void OnSelchangeCurveFormat();
    void OnSummaryCustom();
    void OnDetailCustom();
    void OnCurveCustom();
    void OnKeepConsistent();
    void OnHeadStyleChanged();
    void OnHeadFont();

    // The table-header editor, run modally for a document and kind (0 summary table,
    // 1 detail table, 2 curve page); on OK it gives the confirmed item names, values and
    // layout. Installed by the editor; without one the custom buttons do nothing.
    using TableHeadEditor = std::function<bool(CVOK_QKIVDoc*, int kind, QWidget* parent, std::vector<QString>* names,
                                               std::vector<QString>* values, HeadLayout* layout)>;
    static TableHeadEditor s_runTableHeadEditor;
    // The font dialog, started from a font; true on OK. Tests replace it.
    static std::function<bool(QFont*, QWidget*)> s_chooseFont;

    static const std::vector<int>& FontSizes();

    CVOK_QKIVDoc* m_pDoc = nullptr;
    QFont m_logFont;
    bool m_bLogFontValid = false;
    bool m_bKeepConsistent = false;

protected:
    void DoDataExchange(bool save) override;

private:
    void FillSummaryFormats();
    void FillDetailFormats();
    void FillCurveFormats();
    void ApplySummaryMode();
    void ApplyDetailMode();
    void ApplyCurveMode();
    // The shared work of the detail and curve kinds.
    void FillFormats(int listId, int buttonId, int PrintStyle::*format, bool (CVOK_QKIVDoc::*load)(),
                     TableHead_Struct CVOK_QKIVDoc::*head, int PrintStyle::*border, int checkId);
    void ApplyMode(int PrintStyle::*format, bool (CVOK_QKIVDoc::*load)(), TableHead_Struct CVOK_QKIVDoc::*head,
                   int PrintStyle::*border, int checkId);
    bool RunEditor(int kind);
    // The detail and curve controls answer only while the headers are not tied.
    void EnableOwnFormats();
    void SelectFontSize(int size);
};
