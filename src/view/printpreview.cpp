/*
 * Shows a print job page by page, recording each page as a picture in printer pixels and scaling
 * it to the screen. The dialog begins the job in its constructor, which gives the page count, and
 * ends it once, on closing or destruction. Between the two, the canvas asks for a page's picture
 * while painting, and the dialog returns a held one or has the job draw it. Page, zoom and
 * page-count changes go through UpdateCommands, which refreshes the buttons and label and then
 * lays out and repaints the canvas.
 */
#include "view/printpreview.h"

#include "view/pagerecorder.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

CPagePicture::Measures CPagePicture::MeasuresOf(const QPaintDevice& printer)
{
    // The values follow the field order of Measures; the initialiser has no names to catch a swap.
    return {printer.width(),       printer.height(),      printer.widthMM(),      printer.heightMM(),
            printer.logicalDpiX(), printer.logicalDpiY(), printer.physicalDpiX(), printer.physicalDpiY()};
}

CPagePicture::CPagePicture(const Measures& measures) : m_measures(measures) {}

int CPagePicture::metric(PaintDeviceMetric m) const
{
    switch (m) {
    case PdmWidth: return m_measures.width;
    case PdmHeight: return m_measures.height;
    case PdmWidthMM: return m_measures.widthMM;
    case PdmHeightMM: return m_measures.heightMM;
    case PdmDpiX: return m_measures.dpiX;
    case PdmDpiY: return m_measures.dpiY;
    case PdmPhysicalDpiX: return m_measures.physicalDpiX;
    case PdmPhysicalDpiY: return m_measures.physicalDpiY;
    // Other metrics keep the picture's own answers.
    default: return QPicture::metric(m);
    }
}

// The pages in view, drawn from their pictures at the window's scale.
class CPreviewCanvas : public QWidget {
public:
    static constexpr int kGap = 10;   // around and between pages, screen pixels

    explicit CPreviewCanvas(CPrintPreview& preview, QScrollArea& scroll)
        : QWidget(&scroll), m_preview(preview), m_scroll(scroll)
    {
        // paintEvent fills the whole exposed area itself, so Qt need not erase it first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // Screen pixels per printer pixel: the whole page(s) fit the view, then doubled per step.
    double Scale() const
    {
        // For a 4000 x 5000 page in an 820 x 1020 view, one page gives (820 - 20) / 4000 = 0.2
        // across and (1020 - 20) / 5000 = 0.2 down; zoom step 1 doubles that to 0.4. The floor of
        // 0.01 keeps the scale positive when the view is smaller than the gaps.
        const QSize page = m_preview.PageSize();
        if (page.isEmpty()) return 1.0;
        const int n = m_preview.PagesShown();
        const QSize view = m_scroll.viewport()->size();
        const double sx = double(view.width() - kGap * (n + 1)) / (double(page.width()) * n);
        const double sy = double(view.height() - 2 * kGap) / double(page.height());
        return std::max(0.01, std::min(sx, sy)) * std::pow(2.0, m_preview.ZoomStep());
    }

    void Relayout()
    {
        const QSize page = m_preview.PageSize();
        const double s = Scale();
        const int n = m_preview.PagesShown();
        // Sizes are cut to whole pixels per page, just as in PageRect, so the pages and gaps fill
        // this width exactly.
        const QSize wanted(int(page.width() * s) * n + kGap * (n + 1), int(page.height() * s) + 2 * kGap);
        // Never smaller than the view, so that a small page can be centred and the background
        // covers the rest.
        resize(wanted.expandedTo(m_scroll.viewport()->size()));
        update();
    }

    // Where page k (0-based among the shown) lies on the canvas.
    QRect PageRect(int k) const
    {
        const QSize page = m_preview.PageSize();
        const double s = Scale();
        const int w = int(page.width() * s), h = int(page.height() * s);
        const int n = m_preview.PagesShown();
        // Two pages 300 wide on an 820 wide canvas start at (820 - 600 - 10) / 2 = 105, and the
        // second at 105 + 310 = 415.
        const int left = std::max(kGap, (width() - n * w - (n - 1) * kGap) / 2);
        return QRect(left + k * (w + kGap), std::max(kGap, (height() - h) / 2), w, h);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), palette().color(QPalette::Dark));
        const double s = Scale();
        for (int k = 0; k < m_preview.PagesShown(); ++k) {
            const int page = m_preview.CurrentPage() + k;
            if (page > m_preview.PageCount()) break;
            const QRect r = PageRect(k);
            // Tested before PagePicture is called, so a page outside the exposed area is not drawn
            // through the job.
            if (!r.intersects(event->rect())) continue;
            painter.fillRect(r.translated(3, 3), Qt::black);
            painter.fillRect(r, Qt::white);
            painter.save();
            // Set while coordinates are still canvas pixels; it keeps the page's drawing within
            // its sheet.
            painter.setClipRect(r);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.translate(r.topLeft());
            painter.scale(s, s);
            painter.drawPicture(0, 0, m_preview.PagePicture(page));
            painter.restore();
        }
    }

    void wheelEvent(QWheelEvent* event) override
    {
        // The whole page in view: the wheel turns pages, as the scroll bar would.
        if (m_preview.ZoomStep() > 0 || event->angleDelta().y() == 0) {
            // The base class leaves the event unaccepted, so it passes on to the scroll area.
            QWidget::wheelEvent(event);
            return;
        }
        m_preview.SetCurrentPage(m_preview.CurrentPage() + (event->angleDelta().y() < 0 ? 1 : -1));
        event->accept();
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        update();
    }

private:
    CPrintPreview& m_preview;
    QScrollArea& m_scroll;
};

namespace {

// Keeps the canvas sized to the view when the window changes size.
class ViewportWatcher : public QObject {
public:
    ViewportWatcher(QObject* parent, CPreviewCanvas& canvas) : QObject(parent), m_canvas(canvas) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The fit scale depends on the view's size, so the canvas is measured anew with it. The
        // event itself still goes on to the viewport.
        if (event->type() == QEvent::Resize) m_canvas.Relayout();
        return QObject::eventFilter(watched, event);
    }

private:
    CPreviewCanvas& m_canvas;
};

} // namespace

CPrintPreview::CPrintPreview(const QPrinter& printer, IPreviewJob& job, QWidget* parent)
    : QDialog(parent), m_job(job), m_measures(CPagePicture::MeasuresOf(printer)),
      m_jobDevice(std::make_unique<CPagePicture>(m_measures)), m_pageSize(printer.width(), printer.height())
{
    setWindowTitle(QStringLiteral("打印预览"));
    setObjectName(QStringLiteral("printPreview"));
    // Counting pages is the job's pagination alone: nothing is drawn here.
    m_jobPainter = std::make_unique<QPainter>(m_jobDevice.get());
    // A negative count from the job is treated as no pages.
    m_nPages = std::max(0, m_job.BeginPreview(m_jobPainter.get()));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildToolBar();
    layout->addWidget(m_toolBar);
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_canvas = new CPreviewCanvas(*this, *m_scroll);
    m_scroll->setWidget(m_canvas);
    m_scroll->setWidgetResizable(false);
    m_scroll->viewport()->installEventFilter(new ViewportWatcher(this, *m_canvas));
    layout->addWidget(m_scroll, 1);
    m_pageLabel = new QLabel(this);
    m_pageLabel->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(m_pageLabel);

    if (parent) resize(parent->window()->size().expandedTo(QSize(800, 600)));
    else resize(1000, 800);
    // Has to come last: it uses the tool bar's actions, the label and the canvas.
    UpdateCommands();
}

CPrintPreview::~CPrintPreview() { EndJob(); }

// The painter doubles as the mark of a running job, so a second call, from the destructor after
// done, does nothing. The job gets the painter while it is still active. Clearing the pictures
// invalidates references PagePicture returned.
void CPrintPreview::EndJob()
{
    if (!m_jobPainter) return;
    m_job.EndPreview(m_jobPainter.get());
    m_jobPainter->end();
    m_jobPainter.reset();
    m_kept.clear();
}

// Accepting and rejecting both arrive here, so every way of closing the dialog ends the job.
void CPrintPreview::done(int result)
{
    // The job ends with the window, before its caller goes on (to print, for one).
    EndJob();
    QDialog::done(result);
}

QAction* CPrintPreview::AddCommand(int id, const QString& text)
{
    QAction* action = m_toolBar->addAction(text);
    // The id as object name is what Command looks the action up by.
    action->setObjectName(QString::number(id));
    action->setIconText(text);   // a button shows its "..." too
    if (auto* button = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(action)))
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return action;
}

void CPrintPreview::BuildToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("previewBar"));
    connect(AddCommand(ID_PREVIEW_PRINT, QStringLiteral("打印...")), &QAction::triggered, this, [this] {
        // Set before accept, which ends the job and closes the dialog.
        m_bPrint = true;
        accept();
    });
    connect(AddCommand(ID_PREVIEW_NEXT, QStringLiteral("下一页")), &QAction::triggered, this,
            [this] { SetCurrentPage(m_nCurrentPage + 1); });
    connect(AddCommand(ID_PREVIEW_PREV, QStringLiteral("上一页")), &QAction::triggered, this,
            [this] { SetCurrentPage(m_nCurrentPage - 1); });
    QAction* pages = AddCommand(ID_PREVIEW_NUMPAGE, QStringLiteral("两页"));
    connect(pages, &QAction::triggered, this, &CPrintPreview::TogglePagesShown);
    // The program keeps its preview to one page at a time: the switch is not offered.
    pages->setVisible(false);
    connect(AddCommand(ID_PREVIEW_ZOOMIN, QStringLiteral("放大")), &QAction::triggered, this, &CPrintPreview::ZoomIn);
    connect(AddCommand(ID_PREVIEW_ZOOMOUT, QStringLiteral("缩小")), &QAction::triggered, this, &CPrintPreview::ZoomOut);
    connect(AddCommand(ID_PREVIEW_CLOSE, QStringLiteral("关闭")), &QAction::triggered, this, &QDialog::reject);
}

// Gives null for an id BuildToolBar did not add; UpdateCommands uses the results unchecked, so
// each id it names must be added there.
QAction* CPrintPreview::Command(int id) const
{
    return m_toolBar->findChild<QAction*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

void CPrintPreview::UpdateCommands()
{
    // Compares the last page in view: with five pages, two shown and page 4 current, 4 + 2 - 1 =
    // 5, so there is no next.
    Command(ID_PREVIEW_NEXT)->setEnabled(m_nCurrentPage + m_nShown - 1 < m_nPages);
    Command(ID_PREVIEW_PREV)->setEnabled(m_nCurrentPage > 1);
    Command(ID_PREVIEW_ZOOMIN)->setEnabled(m_nZoom < kZoomSteps - 1 && m_nPages > 0);
    Command(ID_PREVIEW_ZOOMOUT)->setEnabled(m_nZoom > 0);
    Command(ID_PREVIEW_PRINT)->setEnabled(m_nPages > 0);
    // The text names the view a press switches to, not the present one.
    Command(ID_PREVIEW_NUMPAGE)->setText(m_nShown == 1 ? QStringLiteral("两页") : QStringLiteral("一页"));
    if (m_nPages == 0) m_pageLabel->setText(QStringLiteral("没有可打印的页"));
    else if (m_nShown == 2 && m_nCurrentPage < m_nPages)
        m_pageLabel->setText(QStringLiteral("第 %1-%2 页，共 %3 页").arg(m_nCurrentPage).arg(m_nCurrentPage + 1).arg(m_nPages));
    else m_pageLabel->setText(QStringLiteral("第 %1 页，共 %2 页").arg(m_nCurrentPage).arg(m_nPages));
    // Needed after a page turn too, since its update() is what repaints the canvas.
    m_canvas->Relayout();
}

void CPrintPreview::SetCurrentPage(int page)
{
    // The last allowed first page: 4 for five pages shown in twos, and 1 for an empty job.
    const int last = std::max(1, m_nPages - m_nShown + 1);
    page = std::clamp(page, 1, last);
    if (page == m_nCurrentPage) return;
    m_nCurrentPage = page;
    // A zoomed view starts the new page at its top.
    m_scroll->verticalScrollBar()->setValue(0);
    UpdateCommands();
}

void CPrintPreview::ZoomIn()
{
    if (m_nZoom >= kZoomSteps - 1) return;
    ++m_nZoom;
    UpdateCommands();
}

void CPrintPreview::ZoomOut()
{
    if (m_nZoom <= 0) return;
    --m_nZoom;
    UpdateCommands();
}

void CPrintPreview::TogglePagesShown()
{
    m_nShown = m_nShown == 1 ? 2 : 1;
    // Uses the new m_nShown: going to two pages from page 5 of 5 moves back to 4, so that both
    // places are filled.
    m_nCurrentPage = std::clamp(m_nCurrentPage, 1, std::max(1, m_nPages - m_nShown + 1));
    UpdateCommands();
}

const QPicture& CPrintPreview::PagePicture(int page)
{
    for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
        if (it->page != page) continue;
        // Moves the entry to the front without copying it, so the back of the list is the page
        // unused for longest.
        m_kept.splice(m_kept.begin(), m_kept, it);
        return m_kept.front().picture;
    }
    CPagePicture picture(m_measures);
    // Once the job has ended, a page comes out as an empty picture.
    if (m_jobPainter) {
        // The order of these three matters: they are destroyed in reverse, so the page's painter
        // ends first and the target then completes the recording, all before the picture is
        // stored.
        QPainter target(&picture);
        CPageRecorder recorder(picture, target);
        QPainter dc(&recorder);
        m_job.PreviewPage(&dc, page);
        ++m_nDrawn;
    }
    // The returned reference holds until this entry is pushed out by later pages or the job ends.
    m_kept.push_front({page, picture});
    while (int(m_kept.size()) > kKeptPages) m_kept.pop_back();
    return m_kept.front().picture;
}

// The order is that of latest use, since asking for a held page moves it to the front.
std::vector<int> CPrintPreview::KeptPages() const
{
    std::vector<int> pages;
    for (const Kept& k : m_kept) pages.push_back(k.page);
    return pages;
}

void CPrintPreview::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageDown: SetCurrentPage(m_nCurrentPage + 1); return;
    case Qt::Key_PageUp: SetCurrentPage(m_nCurrentPage - 1); return;
    case Qt::Key_Home: SetCurrentPage(1); return;
    // SetCurrentPage lowers this to the last allowed first page when two are shown.
    case Qt::Key_End: SetCurrentPage(m_nPages); return;
    default: QDialog::keyPressEvent(event);
    }
}
