/*
 * Records a chart picture into a temporary file and moves it over the named file once it is
 * complete. Create measures the frame with the reference screen and opens the recording context;
 * Close finishes it and renames the result. m_nRecState and m_dc together tell whether a recording
 * runs, so Create sets them only after the context has proved valid.
 */
#include "chart/metafile.h"

#include "platform/gdi/screencaps.h"
#include "platform/prompt.h"
#include "platform/savefile.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <cstdio>

namespace {

CMetaFile::Screen g_screen;

// The description of the metafile: two strings, each ended by a zero, and one more zero.
const QString kDescription = QStringLiteral("AppName") + QChar(0) + QStringLiteral("Image Description") + QChar(0);

} // namespace

void CMetaFile::SetReferenceScreen(const Screen& screen) { g_screen = screen; }

CMetaFile::Screen CMetaFile::ReferenceScreen()
{
    // A fixed screen counts only when all four values are positive; one zero is enough to fall
    // back to the real screen.
    if (g_screen.horzRes > 0 && g_screen.vertRes > 0 && g_screen.horzSize > 0 && g_screen.vertSize > 0)
        return g_screen;
    Screen s;
    const QScreen* screen = QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
    if (screen && screen->physicalSize().width() > 0 && screen->physicalSize().height() > 0) {
        s.horzRes = screen->size().width();
        s.vertRes = screen->size().height();
        s.horzSize = int(std::lround(screen->physicalSize().width()));
        s.vertSize = int(std::lround(screen->physicalSize().height()));
    }
    if (s.horzRes <= 0 || s.vertRes <= 0 || s.horzSize <= 0 || s.vertSize <= 0) {
        // A screen that tells no size: its resolution alone, 20 inches wide.
        const double perMm = screencaps::pixelsPerMm();
        s.horzRes = 1920;
        s.vertRes = 1080;
        s.horzSize = int(std::lround(1920 / perMm));
        s.vertSize = int(std::lround(1080 / perMm));
    }
    return s;
}

// A recording still running is completed and put in place here, but its result is lost.
CMetaFile::~CMetaFile() { Close(); }

CDC* CMetaFile::Create(const QString& fileName, int width, int height, int, int pixelFlag)
{
    // A recording still running on this object is finished first, even if the user then declines
    // the new one.
    Close();
    m_loaded.clear();
    m_nLoadState = -1;
    if (m_bAskBeforeReplacing && nameTaken(fileName)) {
        const QString text = QStringLiteral("文件名为%1\n的增强型图元文件已存在！\n是否需要删除重建?").arg(fileName);
        if (prompt().MessageBox(text, QStringLiteral("提示"), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return nullptr;
    }
    int mmW = width, mmH = height;
    const Screen s = ReferenceScreen();
    if (pixelFlag != 0) {
        // Integer division drops the fraction: 800 pixels on a screen of 1920 pixels and 508 mm
        // give 211 mm, so the frame is 21100 wide.
        mmW = width * s.horzSize / s.horzRes;
        mmH = height * s.vertSize / s.vertRes;
    }
    m_rcFrame = CRect(0, 0, mmW * 100, mmH * 100);
    // The drawing's pixels are those of the screen the frame was measured with.
    const emfwriter::Device device{s.horzRes, s.vertRes, s.horzSize, s.vertSize};
    const QString part = fileName + QStringLiteral(".part");
    QFile::remove(part);  // what an interrupted recording left; the recording starts a new file
    auto dc = std::make_unique<CEmfDC>(part, m_rcFrame, kDescription, screencaps::dpi(), device);
    if (!dc->IsValid()) {
        QFile::remove(part);
        return nullptr;
    }
    dc->SetMapMode(MM_TEXT);
    m_dc = std::move(dc);
    m_nRecState = 0;
    m_strFileName = fileName;
    m_strPartFile = part;
    return m_dc.get();
}

bool CMetaFile::Close()
{
    if (m_nRecState != 0 || !m_dc) return true;
    const bool written = m_dc->Close();
    // The context returned by Create dies here, so callers must not keep that pointer past Close.
    m_dc.reset();
    m_nRecState = -1;
    // rename() replaces the old picture in one step.
    const bool placed = written
                        && std::rename(QFile::encodeName(m_strPartFile).constData(),
                                       QFile::encodeName(m_strFileName).constData())
                               == 0;
    if (!placed) QFile::remove(m_strPartFile);
    return placed;
}
