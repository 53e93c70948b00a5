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
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>

namespace {

struct PageEntry {
    const char16_t* group;
    const char16_t* item;
    int templateId;
    bool previewButton;   // "预览" enabled while the page is shown
    bool miniature;       // the miniature page is shown beside it
};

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

// Tree and control places in client pixels.
const CRect kTreeRect(10, 10, 160, 340);
constexpr int kButtonRowTop = 356;

} // namespace

CPrintSetDialog::CPrintSetDialog(CPrintSetDlg& record, QWidget* parent, CVOK_QKIVDoc* doc)
    : QDialog(parent), m_record(record), m_pDoc(doc)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("输出设置"));
    setFixedSize(kTreeRect.right + 15 + kWidePage + 12, kButtonRowTop + 40);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QString::number(IDC_TREE));
    m_tree->setHeaderHidden(true);
    m_tree->setGeometry(kTreeRect.left, kTreeRect.top, kTreeRect.Width(), kTreeRect.Height());
    m_tree->setRootIsDecorated(true);

    m_preview = new CPrintSetPreView(this);

    auto* check1280 = new QCheckBox(QStringLiteral("选中1"), this);
    check1280->setObjectName(QString::number(IDC_CHECK1280));
    check1280->hide();

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(10, kButtonRowTop - 8, width() - 20, 2);

    const struct {
        int id;
        const char16_t* text;
    } buttons[] = {{IDC_RESTORE_DEFAULTS, u"恢复默认"}, {IDC_PREVIEW_BUTTON, u"预览"}, {IDOK, u"确定"}, {IDCANCEL, u"取消"}};
    int x = width() - 4 * 90 - 10;
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf16(b.text), this);
        button->setObjectName(QString::number(b.id));
        button->setGeometry(x, kButtonRowTop, 84, 26);
        button->setAutoDefault(false);
        x += 90;
        if (b.id == IDOK) button->setDefault(true);
    }
    m_previewButton = qobject_cast<QPushButton*>(GetDlgItem(IDC_PREVIEW_BUTTON));
    connect(qobject_cast<QPushButton*>(GetDlgItem(IDOK)), &QPushButton::clicked, this, [this] { OnOK(); });
    connect(qobject_cast<QPushButton*>(GetDlgItem(IDCANCEL)), &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_previewButton, &QPushButton::clicked, this, [this] { OnPreview(); });
    connect(qobject_cast<QPushButton*>(GetDlgItem(IDC_RESTORE_DEFAULTS)), &QPushButton::clicked, this,
            [this] { OnRestoreDefaults(); });

    OnInitDialog();
}

CPrintSetDialog::~CPrintSetDialog()
{
    qApp->removeEventFilter(this);
    DeletePage(false);
}

QWidget* CPrintSetDialog::GetDlgItem(int id) const
{
    return findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

void CPrintSetDialog::OnInitDialog()
{
    m_record.m_saved = m_record.m_applied;
    m_record.m_working = m_record.m_applied;
    m_preview->m_pStyle = &m_record.m_working;
    if (m_pDoc) {
        m_heads[0] = m_pDoc->m_summaryHead;
        m_heads[1] = m_pDoc->m_detailHead;
        m_heads[2] = m_pDoc->m_curveHead;
        m_bHeadsSaved = true;
    }

    m_rectPage = CRect(kTreeRect.right + 15, kTreeRect.top + 30, kTreeRect.right + 15 + 283, kTreeRect.bottom);
    // 103 x 146 dialog units beside the narrow page area.
    m_preview->setGeometry(m_rectPage.left + kNarrowPage + 6, m_rectPage.top, 165, 240);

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
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item, QTreeWidgetItem*) { OnSelchangedTree(item); });
    m_tree->setCurrentItem(m_tree->topLevelItem(0));

    ShowPage(IDD_HEAD);
    qobject_cast<QCheckBox*>(GetDlgItem(IDC_CHECK1280))->setChecked(m_record.m_bCheck1280 != 0);
}

void CPrintSetDialog::OnSelchangedTree(QTreeWidgetItem* item)
{
    if (!item) return;
    const PageEntry* page = pageOfItem(item->text(0));
    const bool narrow = page && page->miniature;
    m_rectPage.right = m_rectPage.left + (narrow ? kNarrowPage : kWidePage);
    m_preview->setEnabled(narrow);
    m_preview->setVisible(narrow);
    if (page) ShowPage(page->templateId);
    update();
}

bool CPrintSetDialog::SelectTreeItem(const QString& text)
{
    const QList<QTreeWidgetItem*> found = m_tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty()) return false;
    m_tree->setCurrentItem(found.first());
    return true;
}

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
    if (commit) m_pPage->UpdateData(true);
    delete m_pPage;
    m_pPage = nullptr;
}

void CPrintSetDialog::ShowPage(int templateId)
{
    DeletePage(true);
    std::unique_ptr<CPrintSetPage> page = CreatePage(templateId);
    if (!page) return;
    const PageEntry* entry = pageOfTemplate(templateId);
    m_previewButton->setEnabled(entry && entry->previewButton);
    m_pPage = page.release();
    m_pPage->setGeometry(m_rectPage.left, m_rectPage.top, m_rectPage.Width(), m_rectPage.Height());
    m_pPage->OnInitDialog();
    m_pPage->show();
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
    if (!w.m_bPrintSummaryTable && !w.m_bPrintQs && !w.m_bPrintSlgt && !w.m_bPrintSlgQ && !w.m_bPrintOtherCurves) {
        AfxMessageBox(QStringLiteral("请至少选择一项打印内容！"), MB_OK);
        return;
    }
    m_record.NormaliseTotalPages();
    DeletePage(false);
    m_record.m_applied = m_record.m_working;
    QDialog::accept();
}

void CPrintSetDialog::OnCancel()
{
    DeletePage(false);
    m_record.m_applied = m_record.m_saved;
    // The header definitions the header page wrote into the document go back too.
    if (m_pDoc && m_bHeadsSaved) {
        TableHead_Struct* heads[] = {&m_pDoc->m_summaryHead, &m_pDoc->m_detailHead, &m_pDoc->m_curveHead};
        for (int i = 0; i < 3; ++i) {
            std::vector<Data_SelDef_Head> modes = heads[i]->m_modes;   // the files hold them
            *heads[i] = m_heads[i];
            heads[i]->m_modes = modes;
        }
    }
    emit refreshViews();
    QDialog::reject();
}

void CPrintSetDialog::OnPreview()
{
    if (m_pPage && !m_pPage->UpdateData(true)) return;
    m_record.m_applied = m_record.m_working;
    if (m_pPage) m_pPage->UpdateData(false);
    emit refreshViews();
}

void CPrintSetDialog::OnRestoreDefaults()
{
    m_record.m_working.SetDefaults();
    if (m_pPage) m_pPage->OnInitDialog();
    RepaintPreview();
}

void CPrintSetDialog::accept()
{
    OnOK();
}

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
    const CRect band(kTreeRect.right + 15, kTreeRect.top, kTreeRect.right + 15 + 400, kTreeRect.top + 25);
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
    if (span <= 0) return;
    auto mix = [span](int a, int b, int distance) {
        int c = a + int(distance * (float(b - a) / float(span)));
        if (c < 0) c += 255;
        if (c > 255) c -= 255;
        return c;
    };
    const int first = vertical ? rect.top : rect.left;
    const int last = vertical ? rect.bottom : rect.right;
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
        CPrintSetDialog dlg(record, parent, document ? document() : nullptr);
        if (refreshViews) {
            if (parent) QObject::connect(&dlg, &CPrintSetDialog::refreshViews, parent, refreshViews, Qt::QueuedConnection);
            else QObject::connect(&dlg, &CPrintSetDialog::refreshViews, refreshViews);
        }
        return dlg.DoModal() == IDOK;
    };
}
