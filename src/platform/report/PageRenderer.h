#pragma once

#include "platform/report/PageModel.h"

#include <QString>
#include <span>
#include <vector>

class QIODevice;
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

// Where each hit on the page (characters from..from+length of one of its
// text items) is drawn, in pixels of the device, as drawPage places them
// there; an empty rectangle for a hit of another page or of no item. The
// page is read once and each of its fonts made once.
std::vector<QRectF> textSpans(QPaintDevice *device, const PageModel &model, int pageIndex,
                              std::span<const TextHit> hits, QPointF origin, double pxPerMm);

// Whole reports only: a model still being laid out (or stopped short) is
// refused, so that no "?" of an unknown page count reaches paper or a file.
// Every page, or the range first..last (zero-based, inclusive).
// False, with the reason in error, when the report is not whole, the printer
// cannot be opened or a page is not taken. A printer that prints to a PDF file
// writes it as writePdf does.
bool print(const PageModel &model, QPrinter &printer, int first = -1, int last = -1, QString *error = nullptr);
// PDF file (fonts embedded as subsets), written whole or not at all: on any
// failure the result is false, error tells why, and an earlier file is left as it was.
bool writePdf(const PageModel &model, const QString &fileName, int resolution = 1200, QString *error = nullptr);
// The same into an open device; the caller checks the device's own write errors.
bool writePdf(const PageModel &model, QIODevice &device, int resolution = 1200, QString *error = nullptr);
// A page as a picture, for thumbnails and checks.
QImage pageImage(const PageModel &model, int pageIndex, double pxPerMm);
}
}
