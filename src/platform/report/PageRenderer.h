#pragma once

#include "platform/report/PageModel.h"

#include <QString>

class QPainter;
class QPaintDevice;
class QPrinter;

namespace report
{
// Draws pages of a page model. The same code serves the screen, printers and PDF.
namespace PageRenderer
{
// Draws one page with its top-left paper corner at origin (device pixels),
// scaled by pxPerMm. The painter's device decides the font resolution.
void drawPage(QPainter &painter, const PageModel &model, int pageIndex, QPointF origin, double pxPerMm);

// Whole reports: every page, or the range first..last (zero-based, inclusive).
void print(const PageModel &model, QPrinter &printer, int first = -1, int last = -1);
// PDF file (fonts embedded as subsets). Returns false when the file cannot be written.
bool writePdf(const PageModel &model, const QString &fileName, int resolution = 1200);
// A page as a picture, for thumbnails and checks.
QImage pageImage(const PageModel &model, int pageIndex, double pxPerMm);
}
}
