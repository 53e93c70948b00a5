/*
 * Runs the output settings as a tree of pages, one of which exists at a time, over three copies of
 * the print style. OnInitDialog copies m_applied to m_saved and m_working; the working copy is
 * what defaults are set in and the miniature draws. Choosing a tree item commits and deletes the
 * old page and builds the new one. OnPreview and OnOK copy the working style to m_applied, and
 * OnCancel brings m_saved back, along with the document's header definitions. An application-wide
 * event filter handles Enter and Escape while the dialog is shown.
 */
#include "print/ui/printsetdialog.h"

#include "document/vok_qkivdoc.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/painterdc.h"
#include "platform/prompt.h"
#include "print/ui/printsetdlg10tablepart.h"
#include "print/ui/printsetdlg1head.h"
#include "print/ui/printsetdlg2wavetype.h"
#include "print/ui/printsetdlg3titlescale.h"
#include "print/ui/printsetdlg4lableback.h"
#include "print/ui/printsetdlg5paple.h"
#include "print/ui/printsetdlg6margin.h"
#include "print/ui/printsetdlg7page.h"
#include "print/ui/printsetdlg8headerfooter.h"
#include "print/ui/printsetdlg9wavepart.h"
#include "print/ui/printsetpreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

struct PageEntry {
    const char16_t* group;
    const char16_t* item;
    int templateId;
    bool previewButton;   // "预览" enabled while the page is shown
    bool miniature;       // the miniature page is shown beside it
};

// Entries of one group must stay next to each other, because OnInitDialog starts a new tree group
// whenever the group text differs from the one before. Item texts must be unique and differ from
// the group texts, since pageOfItem finds a page by its text alone.
const PageEntry kPages[] = {
    {u"表头设置", u"表头", CPrintSetDialog::IDD_HEAD, false, false},
    {u"图形样式", u"曲线样式", CPrintSetDialog::IDD_WAVETYPE, true, false},
    {u"图形样式", u"标题和坐标", CPrintSetDialog::IDD_TITLESCALE, true, false},
    {u"图形样式", u"标记和背景", CPrintSetDialog::IDD_LABLEBACK, true, false},
    {u"页面设置", u"纸张", CPrintSetDialog::IDD_PAPER, false, true},
    {u"页面设置", u"页边距", CPrintSetDialog::IDD_MARGIN, false, true},
    {u"页面设置", u"页码", CPrintSetDialog::IDD_PAGE, false, true},
    {u"页面设置", u"页眉页脚", CPrintSetDialog::IDD_HEADERFOOTER, false, true},
    {u"打印选项", u"曲线部分", CPrintSetDialog::IDD_WAVEPART, false, true},
    {u"打印选项", u"表格部分", CPrintSetDialog::IDD_TABLEPART, true, false},
};

// Null for a group's text, which is how a click on a group is told from a click on a page.
const PageEntry* pageOfItem(const QString& text)
{
    for (const PageEntry& p : kPages)
        if (text == QString::fromUtf16(p.item)) return &p;
    return nullptr;
}

const PageEntry* pageOfTemplate(int templateId)
{
    for (const PageEntry& p : kPages)
        if (p.templateId == templateId) return &p;
    return nullptr;
}

// Places in client pixels: the tree's width, the gap between the tree and the page, the
// caption band above the page and the miniature page (103 x 146 dialog units).
constexpr int kTreeWidth = 150;
constexpr int kPageGap = 15;
constexpr int kBandHeight = 25;
constexpr int kBandBelow = 5;
const QSize kMiniature(165, 240);

} // namespace

CPrintSetDialog::CPrintSetDialog(CPrintSetDlg& record, QWidget* parent, CVOK_QKIVDoc* doc)
    : QDialog(parent), m_record(record), m_pDoc(doc)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("输出设置"));

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QString::number(IDC_TREE));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setFixedWidth(kTreeWidth);

    m_preview = new CPrintSetPreView(this);
    m_preview->setFixedSize(kMiniature);

    // Never shown: it just carries m_bCheck1280 from the record through the dialog and back in
    // OnOK.
    auto* check1280 = new QCheckBox(QStringLiteral("选中1"), this);
    check1280->setObjectName(QString::number(IDC_CHECK1280));
    check1280->hide();

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    // Tree | caption band over the page and the miniature; the rule and the buttons below.
    m_pageRow = new QHBoxLayout;
    m_pageRow->addWidget(m_preview, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->addSpacing(kBandHeight + kBandBelow);
    column->addLayout(m_pageRow, 1);
    auto* body = new QHBoxLayout;
    body->setSpacing(kPageGap);
    body->addWidget(m_tree);
    body->addLayout(column, 1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    const struct {
        int id;
        const char16_t* text;
    } buttons[] = {{IDC_RESTORE_DEFAULTS, u"恢复默认"}, {IDC_PREVIEW_BUTTON, u"预览"}, {IDOK, u"确定"}, {IDCANCEL, u"取消"}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf16(b.text), this);
        button->setObjectName(QString::number(b.id));
        button->setMinimumWidth(84);
        // With autoDefault on, a button would become the default as it takes the focus; turned
        // off, OK stays the default.
        button->setAutoDefault(false);
        if (b.id == IDOK) button->setDefault(true);
        buttonRow->addWidget(button);
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 12, 10);
    outer->addLayout(body, 1);
    outer->addWidget(rule);
    outer->addLayout(buttonRow);

    m_previewButton = qobject_cast<QPushButton*>(GetDlgItem(IDC_PREVIEW_BUTTON));
    connect(qobject_cast<QPushButton*>(GetDlgItem(IDOK)), &QPushButton::clicked, this, [this] { OnOK(); });
    connect(qobject_cast<QPushButton*>(GetDlgItem(IDCANCEL)), &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_previewButton, &QPushButton::clicked, this, [this] { OnPreview(); });
    connect(qobject_cast<QPushButton*>(GetDlgItem(IDC_RESTORE_DEFAULTS)), &QPushButton::clicked, this,
            [this] { OnRestoreDefaults(); });

    // The page area must be known before OnInitDialog, whose ShowPage sizes the first page by it.
    // The resize comes last so that the size hint includes that page.
    m_pageArea = LargestPageArea();
    OnInitDialog();
    resize(sizeHint());
}

CPrintSetDialog::~CPrintSetDialog()
{
    qApp->removeEventFilter(this);
    DeletePage(false);
}

QWidget* CPrintSetDialog::GetDlgItem(int id) const
{
    // Direct children only: the controls inside a page carry numbers of their own and must not be
    // found in place of the dialog's.
    return findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

void CPrintSetDialog::OnInitDialog()
{
    m_record.m_saved = m_record.m_applied;
    m_record.m_working = m_record.m_applied;
    // The miniature points at the working style, so a repaint shows edits that are not applied
    // yet.
    m_preview->m_pStyle = &m_record.m_working;
    if (m_pDoc) {
        // These copies let OnCancel undo header edits made in the document. Without a document
        // m_bHeadsSaved stays as it is and nothing is put back.
        m_heads[0] = m_pDoc->m_summaryHead;
        m_heads[1] = m_pDoc->m_detailHead;
        m_heads[2] = m_pDoc->m_curveHead;
        m_bHeadsSaved = true;
    }

    m_fontNames = {QStringLiteral("Arial"), QStringLiteral("Times New Roman"), QStringLiteral("宋体"),
                   QStringLiteral("隶书"),  QStringLiteral("黑体"),            QStringLiteral("华文仿宋"),
                   QStringLiteral("华文隶书"), QStringLiteral("华文行楷"),      QStringLiteral("华文中宋")};

    QTreeWidgetItem* group = nullptr;
    for (const PageEntry& p : kPages) {
        const QString groupText = QString::fromUtf16(p.group);
        if (!group || group->text(0) != groupText) group = new QTreeWidgetItem(m_tree, QStringList(groupText));
        new QTreeWidgetItem(group, QStringList(QString::fromUtf16(p.item)));
    }
    QPalette palette = m_tree->palette();
    palette.setColor(QPalette::Base, QColor(220, 200, 220));
    m_tree->setPalette(palette);
    m_tree->expandAll();
    // Every item in sight without scrolling.
    const int rows = m_tree->topLevelItemCount() + int(std::size(kPages));
    // Counts group rows and item rows: the table gives 4 groups and 10 items, so 14 rows, which at
    // 20 pixels each need 280 plus the frame and 4 spare pixels.
    m_tree->setMinimumHeight(rows * m_tree->sizeHintForRow(0) + 2 * m_tree->frameWidth() + 4);
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item, QTreeWidgetItem*) { OnSelchangedTree(item); });
    // The first group has no page of its own, so selecting it merely hides the miniature. The head
    // page shown next therefore gets the full width.
    m_tree->setCurrentItem(m_tree->topLevelItem(0));

    ShowPage(IDD_HEAD);
    qobject_cast<QCheckBox*>(GetDlgItem(IDC_CHECK1280))->setChecked(m_record.m_bCheck1280 != 0);
}

void CPrintSetDialog::OnSelchangedTree(QTreeWidgetItem* item)
{
    if (!item) return;
    const PageEntry* page = pageOfItem(item->text(0));
    // The miniature comes after a page that leaves room for it and goes before one that
    // takes that room.
    const bool narrow = page && page->miniature;
    // A group counts as not narrow: the miniature goes, while the page shown before stays and
    // widens.
    if (!narrow) ShowMiniature(false);
    if (page) ShowPage(page->templateId);
    if (narrow) ShowMiniature(true);
    // The caption band shows the current item's text, so it needs repainting even when no page was
    // changed.
    update();
}

void CPrintSetDialog::ShowMiniature(bool shown)
{
    // The page gives the miniature its room before it appears and takes it back after it
    // went, so that the dialog keeps its size.
    m_preview->setEnabled(shown);
    if (shown) PlacePage(true);
    m_preview->setVisible(shown);
    PlacePage(shown);
}

QSize CPrintSetDialog::LargestPageArea()
{
    QSize area;
    for (const PageEntry& p : kPages) {
        // Each page is built for measuring alone and destroyed at the end of this statement,
        // without OnInitDialog having run. Its constructor must therefore create all that
        // determines its size.
        const QSize page = CreatePage(p.templateId)->minimumSizeHint();
        const QSize beside = p.miniature ? QSize(m_pageRow->spacing() + kMiniature.width(), 0) : QSize();
        // A page with the miniature needs room for both. With a spacing of 6, a page of 300 x 200
        // asks for 300 + 6 + 165 = 471 in width, and the miniature raises the height to 240.
        area = area.expandedTo(page + beside).expandedTo(p.miniature ? kMiniature : QSize());
    }
    return area;
}

void CPrintSetDialog::PlacePage(bool besideMiniature)
{
    if (!m_pPage) return;
    // The page area holds the largest page, so that changing pages never moves the dialog's edges.
    const int beside = besideMiniature ? m_pageRow->spacing() + kMiniature.width() : 0;
    // Page and miniature together fill the same width as a page alone: in an area 600 wide with a
    // spacing of 6, the page gets 600 - 171 = 429. A page whose own minimum is larger keeps that
    // minimum.
    m_pPage->setMinimumSize(QSize(m_pageArea.width() - beside, m_pageArea.height()).expandedTo(m_pPage->minimumSizeHint()));
    // Lays out at once, as geometry() would otherwise still give the old place, and paintEvent
    // takes the band's right end from m_rectPage.
    if (layout()) layout()->activate();
    const QRect r = m_pPage->geometry();
    m_rectPage = CRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
}

bool CPrintSetDialog::SelectTreeItem(const QString& text)
{
    // Searches groups and items alike and takes the first match. The page changes through the
    // tree's currentItemChanged, so naming the item that is already current does not rebuild its
    // page.
    const QList<QTreeWidgetItem*> found = m_tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty()) return false;
    m_tree->setCurrentItem(found.first());
    return true;
}

// The caller owns the page, which is built but not yet initialised; an unknown id gives null.
std::unique_ptr<CPrintSetPage> CPrintSetDialog::CreatePage(int templateId)
{
    switch (templateId) {
    case IDD_HEAD: return std::make_unique<CPrintSetDlg1Head>(this);
    case IDD_WAVETYPE: return std::make_unique<CPrintSetDlg2WaveType>(this);
    case IDD_TITLESCALE: return std::make_unique<CPrintSetDlg3TitleScale>(this);
    case IDD_LABLEBACK: return std::make_unique<CPrintSetDlg4LableBack>(this);
    case IDD_PAPER: return std::make_unique<CPrintSetDlg5Paple>(this);
    case IDD_MARGIN: return std::make_unique<CPrintSetDlg6Margin>(this);
    case IDD_PAGE: return std::make_unique<CPrintSetDlg7Page>(this);
    case IDD_HEADERFOOTER: return std::make_unique<CPrintSetDlg8HeaderFooter>(this);
    case IDD_WAVEPART: return std::make_unique<CPrintSetDlg9WavePart>(this);
    case IDD_TABLEPART: return std::make_unique<CPrintSetDlg10TablePart>(this);
    default: return nullptr;
    }
}

void CPrintSetDialog::DeletePage(bool commit)
{
    if (!m_pPage) return;
    // The commit has to come before the delete, since the edits are still in the page's controls.
    // Passing false drops them.
    if (commit) m_pPage->UpdateData(true);
    delete m_pPage;
    m_pPage = nullptr;
}

void CPrintSetDialog::ShowPage(int templateId)
{
    // The old page is committed before the new one is built, so the new page reads a record that
    // already holds those edits. An id without a page leaves m_pPage null, which the other methods
    // check for.
    DeletePage(true);
    std::unique_ptr<CPrintSetPage> page = CreatePage(templateId);
    if (!page) return;
    const PageEntry* entry = pageOfTemplate(templateId);
    m_previewButton->setEnabled(entry && entry->previewButton);
    // Ownership passes to the raw pointer, which DeletePage deletes. The page goes in at index 0,
    // left of the miniature, and takes the stretch.
    m_pPage = page.release();
    m_pageRow->insertWidget(0, m_pPage, 1);
    m_pPage->OnInitDialog();
    m_pPage->show();
    // isVisibleTo instead of isVisible: the first page is placed from the constructor, when the
    // dialog itself is not on screen and isVisible would be false whatever the miniature's state.
    PlacePage(m_preview->isVisibleTo(this));
    RepaintPreview();
}

void CPrintSetDialog::RepaintPreview()
{
    m_preview->update();
}

void CPrintSetDialog::OnOK()
{
    m_record.m_bCheck1280 = qobject_cast<QCheckBox*>(GetDlgItem(IDC_CHECK1280))->isChecked() ? 1 : 0;
    // The shown page is committed before the check, so that its last change counts.
    if (m_pPage && !m_pPage->UpdateData(true)) return;
    const PrintStyle& w = m_record.m_working;
    // At least one of these five switches must be on. The check reads the working style and leaves
    // m_applied untouched when it fails.
    if (!w.m_bPrintSummaryTable && !w.m_bPrintQs && !w.m_bPrintSlgt && !w.m_bPrintSlgQ && !w.m_bPrintOtherCurves) {
        AfxMessageBox(QStringLiteral("请至少选择一项打印内容！"), MB_OK);
        return;
    }
    m_record.NormaliseTotalPages();
    // No second commit here: the page was stored above, and writing its controls again could
    // overwrite what NormaliseTotalPages has set.
    DeletePage(false);
    m_record.m_applied = m_record.m_working;
    // Calls the base class by name, because this class's accept() leads back to OnOK and would
    // recurse.
    QDialog::accept();
}

void CPrintSetDialog::OnCancel()
{
    DeletePage(false);
    // Needed because OnPreview may have overwritten m_applied. The working style can stay as it
    // is, since the next OnInitDialog replaces it.
    m_record.m_applied = m_record.m_saved;
    // The header definitions the header page wrote into the document go back too.
    if (m_pDoc && m_bHeadsSaved) {
        TableHead_Struct* heads[] = {&m_pDoc->m_summaryHead, &m_pDoc->m_detailHead, &m_pDoc->m_curveHead};
        for (int i = 0; i < 3; ++i) {
            // Taken aside before the snapshot overwrites the header, then put back. If the header
            // had two modes at opening and has three now, all three stay while its other fields
            // return to their old values.
            std::vector<Data_SelDef_Head> modes = heads[i]->m_modes;   // the files hold them
            *heads[i] = m_heads[i];
            heads[i]->m_modes = modes;
        }
    }
    // Lets the views drop a style that was previewed, now that the old one is back in place.
    emit refreshViews();
    QDialog::reject();
}

void CPrintSetDialog::OnPreview()
{
    if (m_pPage && !m_pPage->UpdateData(true)) return;
    // m_saved is not touched, so Cancel still returns to the state at opening after any number of
    // previews.
    m_record.m_applied = m_record.m_working;
    // Fills the controls again from the record, so the page shows the values as they were stored.
    if (m_pPage) m_pPage->UpdateData(false);
    emit refreshViews();
}

void CPrintSetDialog::OnRestoreDefaults()
{
    m_record.m_working.SetDefaults();
    // The page is initialised again without a commit, as UpdateData(true) would write the old
    // control values over the defaults. Its OnInitDialog must therefore bear being run twice. The
    // defaults reach m_applied with OK or a preview.
    if (m_pPage) m_pPage->OnInitDialog();
    RepaintPreview();
}

void CPrintSetDialog::accept()
{
    OnOK();
}

// QDialog also calls reject() when the window is closed by its title bar, so that way out restores
// the settings just as the Cancel button does.
void CPrintSetDialog::reject()
{
    OnCancel();
}

int CPrintSetDialog::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CPrintSetDialog::showEvent(QShowEvent* event)
{
    // The filter sits on the application because a focused control gets a key before the dialog
    // does and may use it up. Installing the same filter again does not make it run twice.
    qApp->installEventFilter(this);
    QDialog::showEvent(event);
}

void CPrintSetDialog::hideEvent(QHideEvent* event)
{
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}

// Enter moves the focus to the next control instead of closing the dialog; Escape does
// nothing. Both hold for the dialog and every page in it.
bool CPrintSetDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // isAncestorOf holds within one window only, so a dialog or a drop-down list opened from a
        // page keeps its own Enter and Escape.
        if (widget && (widget == this || isAncestorOf(widget))) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                focusNextChild();
                return true;
            }
            if (key == Qt::Key_Escape) return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CPrintSetDialog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    CPainterDC dc(&painter);
    const QRect tree = m_tree->geometry();
    const int left = tree.x() + tree.width() + kPageGap;
    // Starts where the page column starts: with the tree at x = 10 that is 10 + 150 + 15 = 175.
    // The band then reaches to at least 575, or to the page's right edge if that lies further.
    const CRect band(left, tree.y(), std::max(left + 400, m_rectPage.right), tree.y() + kBandHeight);
    DrawGradientBand(dc, band, RGB(103, 124, 217), RGB(236, 233, 216), false);
    if (QTreeWidgetItem* item = m_tree->currentItem()) {
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(band.left + 10, band.top + 5, item->text(0));
    }
    dc.Flush();
}

void CPrintSetDialog::DrawGradientBand(CDC& dc, const CRect& rect, COLORREF from, COLORREF to, bool vertical)
{
    dc.SetBkMode(TRANSPARENT);
    const int span = vertical ? rect.Height() : rect.Width();
    // An empty rectangle draws nothing, and the division by span in mix needs this guard too.
    if (span <= 0) return;
    auto mix = [span](int a, int b, int distance) {
        // Moves in a straight line from a to b, with the step cut to a whole number. For 103 to
        // 236 over a span of 400, distance 200 adds int(66.5) = 66 and gives 169.
        int c = a + int(distance * (float(b - a) / float(span)));
        if (c < 0) c += 255;
        if (c > 255) c -= 255;
        return c;
    };
    const int first = vertical ? rect.top : rect.left;
    const int last = vertical ? rect.bottom : rect.right;
    // The last edge is included, so d runs from 0 to span and the strips go from the start colour
    // right up to the end colour.
    for (int p = first; p <= last; ++p) {
        const int d = p - first;
        const COLORREF c = RGB(mix(GetRValue(from), GetRValue(to), d), mix(GetGValue(from), GetGValue(to), d),
                               mix(GetBValue(from), GetBValue(to), d));
        dc.FillSolidRect(vertical ? CRect(rect.left, p, rect.right, p + 1) : CRect(p, rect.top, p + 1, rect.bottom), c);
    }
}

std::function<bool(CPrintSetDlg&)> outputSettingsDialogRunner(QWidget* parent, std::function<CVOK_QKIVDoc*()> document,
                                                              std::function<void()> refreshViews)
{
    return [parent, document, refreshViews](CPrintSetDlg& record) {
        // The document is asked for at each run, not when the runner is made, so the dialog works
        // on whichever is current then. Without one, the header definitions are neither saved nor
        // restored.
        CPrintSetDialog dlg(record, parent, document ? document() : nullptr);
        if (refreshViews) {
            // Queued, the refresh runs from the event loop after the emitting handler has
            // returned; a preview's refresh can thus run while the dialog is open. As the receiver
            // is the parent, a refresh sent by OnCancel outlives the dialog. Without a parent the
            // call is direct.
            if (parent) QObject::connect(&dlg, &CPrintSetDialog::refreshViews, parent, refreshViews, Qt::QueuedConnection);
            else QObject::connect(&dlg, &CPrintSetDialog::refreshViews, refreshViews);
        }
        return dlg.DoModal() == IDOK;
    };
}
