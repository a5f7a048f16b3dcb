/*
 * Draws the stored pages of a PageModel with QPainter, for the screen, a printer, a PDF or an
 * image. All outputs go through drawPage(), which turns millimetres into device pixels by an
 * origin and a scale, and textSpans() repeats its text geometry to locate search hits. Printing
 * and PDF writing first demand a complete model, then draw a range of pages and check for failures
 * on the way. PDFs that go to a named file pass through OutputFile, so the file is replaced only
 * after the whole document was painted.
 */
#include "platform/report/PageRenderer.h"
#include "platform/report/OutputFile.h"
#include "platform/report/TextMetrics.h"
#include "platform/system/SystemCause.h"

#include <QFileDevice>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <memory>
#include <optional>
#include <vector>

namespace report::PageRenderer
{
namespace
{
constexpr double kMmPerPt = 25.4 / 72.0;

// Fonts are sized so that one point is 1/72 inch on the page at this scale.
QFont scaledFont(const FontSpec &f, double pxPerMm, QPaintDevice *device)
{
    const double deviceDpi = device ? device->logicalDpiY() : 96.0;
    QFont font = TextMetrics::qfont(f);
    // The device turns points into pixels by its own dpi, so that dpi is divided out. Size 12 at 4
    // px/mm on 96 dpi becomes 12.7 points, which the device renders as about 16.9 pixels: 12/72
    // inch at this scale.
    font.setPointSizeF(f.size * pxPerMm * 25.4 / deviceDpi);
    return font;
}

// Where a text starts in its frame (device pixels).
double textLeft(const QFontMetricsF &m, const QRectF &frame, Align align, const QString &text)
{
    if (align == Align::Left)
        return frame.left();
    const double w = m.horizontalAdvance(text);
    // In a frame from 100 to 200, a text 40 wide starts at 160 when right aligned and at 130 when
    // centred. A text wider than its frame starts left of it.
    return align == Align::Right ? frame.right() - w : frame.left() + (frame.width() - w) / 2;
}

QPageLayout layoutOf(const PageModel &model)
{
    // Qt wants the upright size plus an orientation. A model of 297 by 210 marked landscape is
    // passed as 210 by 297 and turned once by the layout; passing its sides as they are would turn
    // it twice.
    const QSizeF portrait(std::min(model.paperWidth, model.paperHeight), std::max(model.paperWidth, model.paperHeight));
    QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, model.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}
}

// The order of the item kinds is the stacking order, with boxes at the bottom and texts on top. An
// index out of range draws nothing, and the painter's state is restored at the end.
void drawPage(QPainter &painter, const PageModel &model, int pageIndex, QPointF origin, double pxPerMm)
{
    if (pageIndex < 0 || pageIndex >= model.pageCount())
        return;
    const std::shared_ptr<const Page> stored = model.storedPage(pageIndex);
    const Page &page = *stored;
    // With origin (10, 10) and 4 px/mm, the point (5, 2) lands on (30, 18).
    const auto pt = [&](QPointF mm) { return origin + mm * pxPerMm; };
    const auto rc = [&](const QRectF &mm) { return QRectF(pt(mm.topLeft()), mm.size() * pxPerMm); };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);

    for (const BoxItem &b : page.boxes) {
        const QColor fill = QColor::fromRgba(b.fill);
        // Pen widths are points: 0.75 at 4 px/mm is about 1.06 pixels. At 1 px/mm it would be
        // 0.26, so the floor of 0.5 keeps thin borders visible at small scales.
        if (b.border)
            painter.setPen(QPen(QColor::fromRgba(b.penColor), std::max(0.5, b.penWidth * kMmPerPt * pxPerMm)));
        else
            painter.setPen(Qt::NoPen);
        painter.setBrush(fill.alpha() > 0 ? QBrush(fill) : QBrush(Qt::NoBrush));
        painter.drawRect(rc(b.rect));
    }
    // Without this, the check squares and ticks below would be filled with the last box's colour.
    painter.setBrush(Qt::NoBrush);
    for (const ImageItem &im : page.images) {
        QRectF target = rc(im.rect);
        if (im.keepAspect) {
            // An image of 200 by 100 in a target of 40 by 40 shrinks to 40 by 20 and is centred,
            // with 10 left free above and below.
            QSizeF s = QSizeF(im.image.size()).scaled(target.size(), Qt::KeepAspectRatio);
            target = QRectF(target.center() - QPointF(s.width() / 2, s.height() / 2), s);
        }
        painter.drawImage(target, im.image);
    }
    QRgb lastColor = 0;
    // No line is expected to have a width of -1, so the first one sets its pen instead of drawing
    // with the pen left by the boxes. After that the pen changes only with colour or width.
    float lastWidth = -1;
    for (const LineItem &l : page.lines) {
        if (l.color != lastColor || l.width != lastWidth) {
            painter.setPen(QPen(QColor::fromRgba(l.color), std::max(0.5, l.width * kMmPerPt * pxPerMm), Qt::SolidLine, Qt::FlatCap));
            lastColor = l.color;
            lastWidth = l.width;
        }
        painter.drawLine(pt(l.p1), pt(l.p2));
    }
    for (const CheckItem &c : page.checks) {
        const QRectF sq = rc(c.markRect());
        painter.setPen(QPen(QColor::fromRgba(c.color), std::max(0.5, 0.75 * kMmPerPt * pxPerMm)));
        painter.drawRect(sq);
        if (c.checked) {
            const double side = sq.width();
            QPainterPath tick;
            // The tick's corners are fractions of the square, so it scales along: with a side of
            // 20 they lie at (3.8, 10.6), (8.2, 15.6) and (16.6, 4.6) from its top-left corner.
            tick.moveTo(sq.left() + side * 0.19, sq.top() + side * 0.53);
            tick.lineTo(sq.left() + side * 0.41, sq.top() + side * 0.78);
            tick.lineTo(sq.left() + side * 0.83, sq.top() + side * 0.23);
            painter.setPen(QPen(QColor::fromRgba(c.color), std::max(1.0, 1.5 * kMmPerPt * pxPerMm), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPath(tick);
        }
    }

    // Fonts and metrics are built once per page, at the same positions as in model.fonts, so a
    // text item's font number indexes both. Measuring on the painter's own device makes alignment
    // agree with what is drawn.
    std::vector<QFont> fonts;
    std::vector<std::unique_ptr<QFontMetricsF>> metrics;
    fonts.reserve(model.fonts.size());
    for (const FontSpec &f : model.fonts) {
        fonts.push_back(scaledFont(f, pxPerMm, painter.device()));
        metrics.push_back(std::make_unique<QFontMetricsF>(fonts.back(), painter.device()));
    }
    int lastFont = -1;
    QString late;
    for (const TextItem &t : page.texts) {
        // Page numbers and counts are filled in as the page is read: "?" while not known.
        if (t.late != LateValue::None)
            late = model.lateText(t.late, page);
        const QString &text = t.late != LateValue::None ? late : t.text;
        if (text.isEmpty())
            continue;
        if (t.font != lastFont) {
            painter.setFont(fonts[t.font]);
            painter.setPen(model.fonts[t.font].color);
            lastFont = t.font;
        }
        const QFontMetricsF &m = *metrics[t.font];
        const QRectF r = rc(t.rect);
        // drawText() at a point expects the baseline, while the item's frame gives the top of the
        // line, so the ascent is added.
        painter.drawText(QPointF(textLeft(m, r, t.align, text), r.top() + m.ascent()), text);
    }
    painter.restore();
}

// The result runs parallel to hits. A hit on another page, or on a text that does not exist,
// leaves an empty rectangle in its place. Device, origin and scale must be those used for drawing,
// or the spans miss the text.
std::vector<QRectF> textSpans(QPaintDevice *device, const PageModel &model, int pageIndex,
                              std::span<const TextHit> hits, QPointF origin, double pxPerMm)
{
    std::vector<QRectF> spans(hits.size());
    if (pageIndex < 0 || pageIndex >= model.pageCount())
        return spans;
    const std::shared_ptr<const Page> stored = model.storedPage(pageIndex);
    // Metrics are made only for fonts that a hit uses, then reused for further hits.
    std::vector<std::optional<QFontMetricsF>> metrics(model.fonts.size());
    for (size_t i = 0; i < hits.size(); ++i) {
        const TextHit &h = hits[i];
        if (h.page != pageIndex || h.text < 0 || size_t(h.text) >= stored->texts.size())
            continue;
        const TextItem &t = stored->texts[size_t(h.text)];
        const QString text = t.late != LateValue::None ? model.lateText(t.late, *stored) : t.text;
        // A late text may have changed since the search, so the range is cut to the present text.
        // On a text of 3 characters, from 2 and length 4 becomes length 1; from 5 becomes 3 with
        // length 0.
        const int from = std::clamp(h.from, 0, int(text.size()));
        const int length = std::clamp(h.length, 0, int(text.size()) - from);
        std::optional<QFontMetricsF> &m = metrics.at(t.font);
        if (!m)
            m.emplace(scaledFont(model.fonts[t.font], pxPerMm, device), device);
        const QRectF frame(origin + t.rect.topLeft() * pxPerMm, t.rect.size() * pxPerMm);
        // The span begins after the width of the characters before the hit, counted from where
        // alignment puts the whole text.
        const double left = textLeft(*m, frame, t.align, text) + m->horizontalAdvance(text.left(from));
        spans[i] = QRectF(left, frame.top(), m->horizontalAdvance(text.mid(from, length)), m->height());
    }
    return spans;
}

namespace
{
// Callers may pass a null error when they need only the result.
bool failed(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// Page numbers and counts are known only once the whole report is laid out.
bool whole(const PageModel &model, QString *error)
{
    return model.isComplete()
        || failed(error, QStringLiteral("O relatório não foi gerado até o fim: só um relatório completo é impresso "
                                        "ou gravado."));
}

// Why a write to the device failed, or nothing while every write went through.
// The PDF engine does not look at its writes: without this a full disk would
// show only once every page had been drawn for nothing.
QString writeFailure(QIODevice &device)
{
    // Only file devices keep a write error to look at; for others, such as a memory buffer, no
    // failure is reported here.
    const auto *file = qobject_cast<const QFileDevice *>(&device);
    if (!file || file->error() == QFileDevice::NoError)
        return QString();
    // The failure may lie many writes back, so the present errno says nothing about it and 0 is
    // passed.
    return system_cause::ofWrite(*file, 0);
}

// "what." or "what: cause."
QString sentence(const QString &what, const QString &cause)
{
    return cause.isEmpty() ? what + QLatin1Char('.') : QStringLiteral("%1: %2.").arg(what, cause);
}

// Pages first..last on a PDF writer into device; false when painting cannot
// start, a page is refused or a write to the device fails.
bool paintPdf(const PageModel &model, QPdfWriter &writer, QIODevice &device, int resolution, int first, int last, QString *error)
{
    // Resolution and layout have to be set before begin(), which starts the first page with them.
    writer.setResolution(resolution);
    writer.setTitle(model.documentName);
    writer.setCreator(QStringLiteral("EST03"));
    writer.setPageLayout(layoutOf(model));
    QPainter painter;
    if (!painter.begin(&writer))
        return failed(error, sentence(QStringLiteral("Não foi possível iniciar o PDF"), writeFailure(device)));
    const double pxPerMm = resolution / 25.4;
    for (int i = first; i <= last; ++i) {
        // begin() has already opened a page for first, so newPage() is called only from the second
        // on: for 3 to 5 it runs before 4 and 5.
        if (i > first) {
            const bool started = writer.newPage();
            const QString cause = writeFailure(device);
            if (!started || !cause.isEmpty()) {
                painter.end();
                return failed(error, sentence(QStringLiteral("A página %1 não pôde ser gravada no PDF").arg(i + 1), cause));
            }
        }
        drawPage(painter, model, i, QPointF(0, 0), pxPerMm);
    }
    const bool ended = painter.end();
    // Checked again after end(), because the closing parts of the PDF are written only there.
    const QString cause = writeFailure(device);
    if (!ended || !cause.isEmpty())
        return failed(error, sentence(QStringLiteral("O PDF não pôde ser concluído"), cause));
    return true;
}

bool writePdfFile(const PageModel &model, const QString &fileName, int resolution, int first, int last, QString *error)
{
    OutputFile file(fileName);
    if (!file.open())
        return failed(error, file.errorString());
    {
        // The writer lives in an inner block so that it is gone before commit() closes the device
        // it writes to. Leaving early here destroys the file without a commit, and an earlier PDF
        // stays in place.
        QPdfWriter writer(file.device());
        if (!paintPdf(model, writer, *file.device(), resolution, first, last, error))
            return false;
    }
    if (!file.commit())
        return failed(error, file.errorString());
    return true;
}
}

// The range is zero-based and includes both ends. A negative last means the final page, and a
// model without pages succeeds without starting a job.
bool print(const PageModel &model, QPrinter &printer, int first, int last, QString *error)
{
    if (!whole(model, error))
        return false;
    if (model.pageCount() == 0)
        return true;
    if (first < 0)
        first = 0;
    if (last < 0 || last >= model.pageCount())
        last = model.pageCount() - 1;
    // With 10 pages, -1 to -1 becomes 0 to 9, while 12 to 20 becomes 12 to 9 and is refused here.
    if (first > last)
        return failed(error, QStringLiteral("Nenhuma página no intervalo pedido."));
    // Printing to a PDF file takes the file route, so that it gets the same write checks and the
    // same replacement at the end.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return writePdfFile(model, printer.outputFileName(), printer.resolution(), first, last, error);
    printer.setDocName(model.documentName);
    // Puts the painter's origin at the paper's corner, from which the model's positions are
    // measured, and not at the printable area's.
    printer.setFullPage(true);
    printer.setPageLayout(layoutOf(model));
    QPainter painter;
    if (!painter.begin(&printer)) {
        // Qt forgets the name of a printer it does not know.
        const QString name = printer.printerName();
        return failed(error, name.isEmpty() ? QStringLiteral("Não foi possível abrir a impressora.")
                                            : QStringLiteral("Não foi possível abrir a impressora \"%1\".").arg(name));
    }
    const double pxPerMm = printer.resolution() / 25.4;
    for (int i = first; i <= last; ++i) {
        if (i > first && !printer.newPage()) {
            painter.end();
            return failed(error, QStringLiteral("A página %1 não foi aceita pela impressora.").arg(i + 1));
        }
        drawPage(painter, model, i, QPointF(0, 0), pxPerMm);
    }
    const bool ended = painter.end();
    // end() can succeed although the job went wrong, so the printer's state is asked as well.
    if (!ended || printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
        return failed(error, QStringLiteral("A impressão não foi concluída pela impressora."));
    return true;
}

bool writePdf(const PageModel &model, const QString &fileName, int resolution, QString *error)
{
    if (!whole(model, error))
        return false;
    return writePdfFile(model, fileName, resolution, 0, model.pageCount() - 1, error);
}

bool writePdf(const PageModel &model, QIODevice &device, int resolution, QString *error)
{
    if (!whole(model, error))
        return false;
    QPdfWriter writer(&device);
    // The device remains the caller's. Unlike the named file, it is written directly, so a failure
    // can leave part of a PDF in it.
    return paintPdf(model, writer, device, resolution, 0, model.pageCount() - 1, error);
}

QImage pageImage(const PageModel &model, int pageIndex, double pxPerMm)
{
    // Adding 0.5 rounds to the nearest pixel: 210 at 3.78 px/mm is 793.8 and becomes 794.
    const QSize size(int(model.paperWidth * pxPerMm + 0.5), int(model.paperHeight * pxPerMm + 0.5));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter starts, because scaledFont() reads the image's dpi: 4 px/mm gives
    // 4000 dots per metre, about 101.6 dpi.
    image.setDotsPerMeterX(int(pxPerMm * 1000));
    image.setDotsPerMeterY(int(pxPerMm * 1000));
    // A new QImage holds undefined pixels. With an index out of range, this white sheet is what
    // the caller gets.
    image.fill(Qt::white);
    QPainter painter(&image);
    drawPage(painter, model, pageIndex, QPointF(0, 0), pxPerMm);
    return image;
}
}
