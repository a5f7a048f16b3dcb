#include "platform/report/PageRenderer.h"
#include "platform/report/TextMetrics.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <memory>
#include <vector>

namespace report::PageRenderer
{
namespace
{
constexpr double kMmPerPt = 25.4 / 72.0;

QPageLayout layoutOf(const PageModel &model)
{
    const QSizeF portrait(std::min(model.paperWidth, model.paperHeight), std::max(model.paperWidth, model.paperHeight));
    QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, model.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}
}

void drawPage(QPainter &painter, const PageModel &model, int pageIndex, QPointF origin, double pxPerMm)
{
    if (pageIndex < 0 || pageIndex >= model.pageCount())
        return;
    const std::shared_ptr<const Page> stored = model.storedPage(pageIndex);
    const Page &page = *stored;
    const auto pt = [&](QPointF mm) { return origin + mm * pxPerMm; };
    const auto rc = [&](const QRectF &mm) { return QRectF(pt(mm.topLeft()), mm.size() * pxPerMm); };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);

    for (const BoxItem &b : page.boxes) {
        const QColor fill = QColor::fromRgba(b.fill);
        if (b.border)
            painter.setPen(QPen(QColor::fromRgba(b.penColor), std::max(0.5, b.penWidth * kMmPerPt * pxPerMm)));
        else
            painter.setPen(Qt::NoPen);
        painter.setBrush(fill.alpha() > 0 ? QBrush(fill) : QBrush(Qt::NoBrush));
        painter.drawRect(rc(b.rect));
    }
    painter.setBrush(Qt::NoBrush);
    for (const ImageItem &im : page.images) {
        QRectF target = rc(im.rect);
        if (im.keepAspect) {
            QSizeF s = QSizeF(im.image.size()).scaled(target.size(), Qt::KeepAspectRatio);
            target = QRectF(target.center() - QPointF(s.width() / 2, s.height() / 2), s);
        }
        painter.drawImage(target, im.image);
    }
    QRgb lastColor = 0;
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
            tick.moveTo(sq.left() + side * 0.19, sq.top() + side * 0.53);
            tick.lineTo(sq.left() + side * 0.41, sq.top() + side * 0.78);
            tick.lineTo(sq.left() + side * 0.83, sq.top() + side * 0.23);
            painter.setPen(QPen(QColor::fromRgba(c.color), std::max(1.0, 1.5 * kMmPerPt * pxPerMm), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPath(tick);
        }
    }

    // Fonts are sized so that one point is 1/72 inch on the page at this scale.
    const double deviceDpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;
    const double fontScale = pxPerMm * 25.4 / deviceDpi;
    std::vector<QFont> fonts;
    std::vector<std::unique_ptr<QFontMetricsF>> metrics;
    fonts.reserve(model.fonts.size());
    for (const FontSpec &f : model.fonts) {
        QFont font = TextMetrics::qfont(f);
        font.setPointSizeF(f.size * fontScale);
        fonts.push_back(font);
        metrics.push_back(std::make_unique<QFontMetricsF>(font, painter.device()));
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
        double x = r.left();
        if (t.align != Align::Left) {
            const double w = m.horizontalAdvance(text);
            x = t.align == Align::Right ? r.right() - w : r.left() + (r.width() - w) / 2;
        }
        painter.drawText(QPointF(x, r.top() + m.ascent()), text);
    }
    painter.restore();
}

void print(const PageModel &model, QPrinter &printer, int first, int last)
{
    if (model.pageCount() == 0)
        return;
    if (first < 0)
        first = 0;
    if (last < 0 || last >= model.pageCount())
        last = model.pageCount() - 1;
    printer.setDocName(model.documentName);
    printer.setFullPage(true);
    printer.setPageLayout(layoutOf(model));
    QPainter painter(&printer);
    const double pxPerMm = printer.resolution() / 25.4;
    for (int i = first; i <= last; ++i) {
        if (i > first)
            printer.newPage();
        drawPage(painter, model, i, QPointF(0, 0), pxPerMm);
    }
}

bool writePdf(const PageModel &model, const QString &fileName, int resolution)
{
    QPdfWriter writer(fileName);
    writer.setResolution(resolution);
    writer.setTitle(model.documentName);
    writer.setCreator(QStringLiteral("EST03"));
    writer.setPageLayout(layoutOf(model));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const double pxPerMm = resolution / 25.4;
    for (int i = 0; i < model.pageCount(); ++i) {
        if (i > 0)
            writer.newPage();
        drawPage(painter, model, i, QPointF(0, 0), pxPerMm);
    }
    return painter.end();
}

QImage pageImage(const PageModel &model, int pageIndex, double pxPerMm)
{
    const QSize size(int(model.paperWidth * pxPerMm + 0.5), int(model.paperHeight * pxPerMm + 0.5));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(int(pxPerMm * 1000));
    image.setDotsPerMeterY(int(pxPerMm * 1000));
    image.fill(Qt::white);
    QPainter painter(&image);
    drawPage(painter, model, pageIndex, QPointF(0, 0), pxPerMm);
    return image;
}
}
