#pragma once

#include <QImage>
#include <QPainter>

#include "platform/PageRecord.h"

// Replays a recorded page onto a painter whose unit is one device pixel at 600 dots per inch
// with the origin at the paper's corner; the page's printable-area offset is applied here.
// Text cells are painted with the brush colour first, then the glyphs at the baseline.
void PaintPage(QPainter& painter, const PageRecord& page);

// The whole paper of a page as an image at 600 dots per inch, white where nothing was drawn.
QImage RenderPage(const PageRecord& page);
