#pragma once
// A page drawn for the preview: a device with the printer's measures whose drawing goes into
// a page picture. Texts go in placed so that the picture plays them back on the baseline they
// were drawn on: a picture places a text by the ascent of its font, which is not that of the
// fallback font a run of other characters (Latin beside Chinese) is drawn in.

#include "view/printpreview.h"

#include <QPaintDevice>

#include <memory>

class QPainter;
class QPaintEngine;

class CPageRecorder : public QPaintDevice {
public:
    // Draws into `picture` through `target`, a painter active on it.
    CPageRecorder(CPagePicture& picture, QPainter& target);
    ~CPageRecorder() override;
    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric m) const override;

private:
    CPagePicture& m_picture;
    std::unique_ptr<QPaintEngine> m_engine;
};
