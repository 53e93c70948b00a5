#pragma once
// The output-settings dialog ("输出设置"): a tree of ten pages in four groups on the left,
// the chosen page on the right, the miniature page beside the page-setup and curve pages.
// It edits the working style of the main frame's output settings (CPrintSetDlg): OK applies
// it, Cancel restores the style saved at opening, "预览" applies it at once, "恢复默认" puts
// the defaults into the working copy.

#include "platform/gdi/gditypes.h"
#include "platform/wintypes.h"
#include "print/printsetdlg.h"
#include "print/ui/printfootdlg.h"
#include "print/ui/printheaderdlg.h"
#include "report/tablehead.h"

#include <QDialog>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CDC;
class CPrintSetPage;
class CPrintSetPreView;
class CVOK_QKIVDoc;
class QHBoxLayout;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CPrintSetDialog : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 136,
        IDC_PREVIEW_BUTTON = 1284,
        IDC_RESTORE_DEFAULTS = 1109,
        IDC_TREE = 1279,
        IDC_CHECK1280 = 1280,
    };
    // Templates of the ten pages, in tree order.
    enum : int {
        IDD_HEAD = 247, IDD_WAVETYPE = 248, IDD_TITLESCALE = 256, IDD_LABLEBACK = 257,
        IDD_PAPER = 258, IDD_MARGIN = 251, IDD_PAGE = 252, IDD_HEADERFOOTER = 253,
        IDD_WAVEPART = 254, IDD_TABLEPART = 255,
    };
    // doc: the document whose report headers the header page edits (may be null).
    CPrintSetDialog(CPrintSetDlg& record, QWidget* parent = nullptr, CVOK_QKIVDoc* doc = nullptr);
    ~CPrintSetDialog() override;

    CPrintSetDlg& Record() { return m_record; }
    CVOK_QKIVDoc* Document() const { return m_pDoc; }
    const std::vector<QString>& FontNames() const { return m_fontNames; }
    CPrintSetPage* CurrentPage() const { return m_pPage; }
    CPrintSetPreView* Preview() const { return m_preview; }
    QTreeWidget* Tree() const { return m_tree; }
    const CRect& PageRect() const { return m_rectPage; }
    QWidget* GetDlgItem(int id) const;

    void ShowPage(int templateId);
    void RepaintPreview();
    // Selects the tree item with this text, as a click on it does.
    bool SelectTreeItem(const QString& text);

    void OnOK();
    void OnCancel();
    void OnPreview();
    void OnRestoreDefaults();

    static void DrawGradientBand(CDC& dc, const CRect& rect, COLORREF from, COLORREF to, bool vertical);

    // Runs the dialog modally on the record; true on OK.
    int DoModal();

signals:
    // Cancel and "预览": the views re-lay their tables and repaint their charts.
    void refreshViews();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void reject() override;
    void accept() override;

private:
    void OnInitDialog();
    void OnSelchangedTree(QTreeWidgetItem* item);
    std::unique_ptr<CPrintSetPage> CreatePage(int templateId);
    void DeletePage(bool commit);
    // The room of the largest page (with the miniature beside those that show it).
    QSize LargestPageArea();
    // Gives the shown page the page area (less the miniature's room) and notes where it lies.
    void PlacePage(bool besideMiniature);
    void ShowMiniature(bool shown);

    CPrintSetDlg& m_record;
    CVOK_QKIVDoc* m_pDoc;
    CPrintSetPreView* m_preview = nullptr;
    std::vector<QString> m_fontNames;
    CPrintSetPage* m_pPage = nullptr;
    CRect m_rectPage;
    QHBoxLayout* m_pageRow = nullptr;   // the page and the miniature beside it
    QSize m_pageArea;
    QTreeWidget* m_tree = nullptr;
    QPushButton* m_previewButton = nullptr;
    // The document's header definitions at opening: Cancel puts them back.
    TableHead_Struct m_heads[3];
    bool m_bHeadsSaved = false;

public:
    // The page-header and page-footer dialogs live with this dialog; nothing shows them.
    CPrintHeaderDlg m_headerDlg{&m_record, this};
    CPrintFootDlg m_footerDlg{&m_record, this};
};

// The main frame's hook for its output-settings command: runs the dialog on the frame's
// record with the given document for the header page; refreshViews runs on Cancel and
// "预览". The result is true on OK.
std::function<bool(CPrintSetDlg&)> outputSettingsDialogRunner(QWidget* parent,
                                                              std::function<CVOK_QKIVDoc*()> document,
                                                              std::function<void()> refreshViews);
