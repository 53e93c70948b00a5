#pragma once
// The background behind the document windows: a colour, or a picture tiled, centred,
// stretched or placed at an origin. Its settings live in section "MDIClient" of the
// application's profile: restored when it takes over the frame's document area, saved
// when that goes.

#include "platform/wintypes.h"

#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <QMdiArea>

class CMDIClient : public QObject {
    Q_OBJECT
public:
    enum DisplayMode : unsigned { Tile = 0, Centre = 1, Stretch = 2, AtOrigin = 3 };
    // The cover picture of the empty frame.
    static constexpr int IDB_COVER = 1078;

    CMDIClient();
    ~CMDIClient() override;

    // Takes over the frame's document area: its background is painted here from now on.
    void SubclassWindow(QMdiArea* area);
    QMdiArea* Window() const { return m_pArea; }

    void Reset();
    bool SetBitmap(const QString& fileName);
    bool SetBitmap(int resourceId);
    void SetBkColor(const QColor& colour);
    void SetDisplayMode(unsigned mode);
    void SetOrigin(CPoint origin);

    QString GetFileName() const { return m_strFileName; }
    QColor GetBkColor() const { return m_crBack; }
    unsigned GetDisplayMode() const { return m_nDisplayMode; }
    CPoint GetOrigin() const { return m_ptOrigin; }
    CSize GetImageSize() const { return m_sizeImage; }
    bool HasBitmap() const { return !m_bitmap.isNull(); }

    void RestoreState();
    void SaveState() const;

    // Paints the background of a client of w x h.
    QImage Render(int w, int h) const;
    // The cover picture, drawn here.
    static QPixmap CoverPicture();

    bool m_bAutoSaveRestore = true;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Repaint();

    QPixmap m_bitmap;
    QColor m_crBack;
    QString m_strFileName;
    CPoint m_ptOrigin;
    CSize m_sizeImage;
    unsigned m_nDisplayMode = Tile;
    QPointer<QMdiArea> m_pArea;
    QPointer<QWidget> m_pViewport;  // the area's viewport, whose paint this filter takes
};
