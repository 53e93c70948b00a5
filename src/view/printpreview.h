#pragma once
// The print preview window: the job is paginated once when the window opens, and a page is
// drawn through the job's own page printing only when it comes into view. A few pages'
// pictures are kept; others are drawn again when they return.

#include <QDialog>
#include <QPicture>

#include <list>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QPainter;
class QPrinter;
class QScrollArea;
class QToolBar;

// The print loop as the preview runs it.
class IPreviewJob {
public:
    virtual ~IPreviewJob() = default;
    // Begins the job on a device with the printer's measures and returns its page count.
    virtual int BeginPreview(QPainter* dc) = 0;
    // Draws page `page` (1-based) as the printed job would.
    virtual void PreviewPage(QPainter* dc, int page) = 0;
    // Ends the job (what begin added goes again).
    virtual void EndPreview(QPainter* dc) = 0;
};

// A recording of one page in the printer's device pixels: painters on it see the printer's
// size and resolution, so that fonts and layouts come out as on paper.
class CPagePicture : public QPicture {
public:
    struct Measures {
        int width, height, widthMM, heightMM;
        int dpiX, dpiY, physicalDpiX, physicalDpiY;
    };
    static Measures MeasuresOf(const QPaintDevice& printer);

    explicit CPagePicture(const Measures& measures);

protected:
    int metric(PaintDeviceMetric m) const override;

private:
    friend class CPageRecorder;   // it draws with these measures
    Measures m_measures;
};

class CPreviewCanvas;

class CPrintPreview : public QDialog {
    Q_OBJECT
public:
    // The tool bar's commands.
    enum : int {
        ID_PREVIEW_CLOSE = 0xE300,
        ID_PREVIEW_NUMPAGE = 0xE301,
        ID_PREVIEW_NEXT = 0xE302,
        ID_PREVIEW_PREV = 0xE303,
        ID_PREVIEW_PRINT = 0xE304,
        ID_PREVIEW_ZOOMIN = 0xE305,
        ID_PREVIEW_ZOOMOUT = 0xE306,
    };
    static constexpr int kKeptPages = 4;   // pictures held at most
    static constexpr int kZoomSteps = 3;   // whole page, twice and four times as large

    CPrintPreview(const QPrinter& printer, IPreviewJob& job, QWidget* parent = nullptr);
    ~CPrintPreview() override;

    int PageCount() const { return m_nPages; }
    int CurrentPage() const { return m_nCurrentPage; }
    int PagesShown() const { return m_nShown; }
    int ZoomStep() const { return m_nZoom; }
    // "打印..." closed the window: the caller runs the real print job.
    bool PrintRequested() const { return m_bPrint; }
    // Pages whose pictures are held, the latest drawn first.
    std::vector<int> KeptPages() const;
    // How many times a page was drawn through the job.
    int PagesDrawn() const { return m_nDrawn; }
    QAction* Command(int id) const;

    void SetCurrentPage(int page);
    void ZoomIn();
    void ZoomOut();
    void TogglePagesShown();

    // The picture of a page, drawn now when it is not held.
    const QPicture& PagePicture(int page);
    // The page's size in printer pixels.
    QSize PageSize() const { return m_pageSize; }

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Kept {
        int page;
        QPicture picture;
    };
    void BuildToolBar();
    QAction* AddCommand(int id, const QString& text);
    void UpdateCommands();
    void EndJob();

    IPreviewJob& m_job;
    CPagePicture::Measures m_measures;
    std::unique_ptr<CPagePicture> m_jobDevice;   // the job's device context, held while it runs
    std::unique_ptr<QPainter> m_jobPainter;
    QSize m_pageSize;
    int m_nPages = 0;
    int m_nCurrentPage = 1;
    int m_nShown = 1;
    int m_nZoom = 0;
    int m_nDrawn = 0;
    bool m_bPrint = false;
    std::list<Kept> m_kept;
    QToolBar* m_toolBar = nullptr;
    QScrollArea* m_scroll = nullptr;
    CPreviewCanvas* m_canvas = nullptr;
    QLabel* m_pageLabel = nullptr;
};
