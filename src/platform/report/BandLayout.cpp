/*
 * Turns one band of a report and the current row into placed elements, and those into the items of
 * a page. layout works in the band's own coordinates: it fills in texts and sizes, moves elements
 * below stretched ones, fits texts into the free room, and last settles the band's height and what
 * hangs on its bottom edge. Each step reads positions left by the one before, so their order
 * matters. put then adds the band's origin and appends the items to the page. The plan keeps state
 * from one row to the next, such as the last text of a column that suppresses repeats, while
 * m_frames is refilled by each layout.
 */
#include "platform/report/BandLayout.h"

#include "platform/report/Format.h"

#include <algorithm>

namespace report
{
namespace
{
// Slack for comparing coordinates, so that frames which merely touch do not count as overlapping
// because of rounding in the doubles.
constexpr double kEps = 1e-6;

bool isNumericType(int t)
{
    switch (t) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// An unset colour becomes 0, fully transparent; rgba() of an invalid QColor would give opaque
// black.
QRgb rgba(const QColor &c) { return c.isValid() ? c.rgba() : 0; }

// These values are not known while a band is laid out. The cases must match those that put marks
// with a LateValue: fitText leaves such texts uncut because there is nothing to measure yet.
bool isLate(const Element &e)
{
    switch (e.systemVariable) {
    case SystemVariableKind::PageNumber:
    case SystemVariableKind::PageCount:
    case SystemVariableKind::PageNofM:
    case SystemVariableKind::PageDesc:
        return true;
    default:
        return false;
    }
}
}

// Returns a reference, so the empty value has to be a static that outlives the call. A field index
// of -1, or a cursor without a row, reads as null instead of going out of bounds.
const QVariant &Cursor::value(int f) const
{
    static const QVariant null;
    if (!valid || f < 0 || f >= row.size())
        return null;
    return row[f];
}

bool BandLayout::blankWhenZero(const Element &e) const
{
    // Three states: negative takes the report's setting, 0 turns blanking off and a positive value
    // turns it on for this element.
    return e.blankWhenZero < 0 ? m_report.blankWhenZero : e.blankWhenZero > 0;
}

namespace
{
bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029) || c == QChar(0x85);
}

// What a page may carry of a text: no control character but tab and the
// line breaks (NEL among them, which oneLine turns into a blank).
QString printable(const QString &text)
{
    return format::withoutControls(text, u"\t\n\r\u0085");
}

// A text of one line: each line break (CR LF counts once) a blank.
QString oneLine(const QString &text)
{
    // The usual text without a break skips the character loop below.
    if (std::none_of(text.begin(), text.end(), isLineBreak))
        return printable(text);
    const QString p = printable(text);
    QString out;
    out.reserve(p.size());
    for (qsizetype i = 0; i < p.size(); ++i) {
        if (!isLineBreak(p[i])) {
            out += p[i];
            continue;
        }
        if (p[i] == u'\r' && i + 1 < p.size() && p[i + 1] == u'\n')
            ++i;
        out += u' ';
    }
    return out;
}
}

// Formats a value by the element's declared type and the value's own type. Dates are tried before
// numbers, because a day count is stored as a number and would otherwise print as one. Null gives
// an empty text.
QString BandLayout::display(const Element &e, const QVariant &v) const
{
    if (!v.isValid() || v.isNull())
        return QString();
    const int t = v.typeId();
    // With an Auto type the mask decides: a number under a date mask is read as a day count.
    const bool isDate = e.dataType == DataType::Date || e.dataType == DataType::DateTime || t == QMetaType::QDate
        || t == QMetaType::QDateTime || (e.dataType == DataType::Auto && !e.format.isEmpty() && format::isDateMask(e.format));
    if (isDate) {
        QDateTime dt;
        if (t == QMetaType::QDate)
            dt = QDateTime(v.toDate(), QTime(0, 0));
        else if (t == QMetaType::QDateTime)
            dt = v.toDateTime();
        else if (isNumericType(t)) {
            const double days = v.toDouble();
            if (days == 0 && blankWhenZero(e))
                return QString();
            // Text in a date column is not parsed; it prints as it came.
            dt = format::fromDayCount(days);
        } else
            return v.toString();
        if (!dt.isValid())
            return QString();
        QString mask = e.format;
        if (mask.isEmpty() && e.dataType == DataType::Date)
            mask = QStringLiteral("dd/mm/yyyy");
        return format::dateTime(dt, mask);
    }
    if (isNumericType(t) || (e.dataType == DataType::Number && t != QMetaType::QString)) {
        const double x = v.toDouble();
        if (x == 0 && blankWhenZero(e))
            return QString();
        return format::number(x, e.format, locale);
    }
    if (t == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

// The height a placed element takes up when fitText looks for neighbours. A text kind designed
// with height 0 still covers one line; without this it would have no extent and would not be seen
// as standing beside anything.
double BandLayout::frameHeight(const Placed &pl)
{
    const Element &e = *pl.p->e;
    if (pl.height > 0)
        return pl.height;
    switch (e.kind) {
    case ElementKind::Label:
    case ElementKind::DataText:
    case ElementKind::SystemVariable:
    case ElementKind::Calc:
    case ElementKind::Memo:
    case ElementKind::DataMemo:
        return m_metrics.lineHeight(e.font);
    default:
        return 0;
    }
}

// A text keeps to its frame, or to the free room beside it up to the next
// element of its band (a right-aligned number into the empty space on its
// left); what does not fit there is cut where the room ends, on the side away
// from the alignment, or ended by an ellipsis where the template asks.
void BandLayout::fitText(std::vector<Placed> &out, size_t i, double maxRight, const std::vector<QRectF> &frames)
{
    constexpr double kGap = 0.5;
    Placed &pl = out[i];
    const Element &e = *pl.p->e;
    // Auto-sized texts already have the width of their text, and a frame without width gives
    // nothing to fit into.
    if (!pl.shown || pl.text.isEmpty() || e.autoSize || pl.width <= 0)
        return;
    switch (e.kind) {
    case ElementKind::Label:
    case ElementKind::DataText:
    case ElementKind::Calc:
        break;
    case ElementKind::SystemVariable:
        if (isLate(e))
            return;   // page numbers are not known yet: they print whole, as if auto-sized
        break;
    default:
        return;
    }
    if (m_metrics.fits(e.font, pl.text, pl.width))
        return;
    const double top = pl.top, bottom = pl.top + frameHeight(pl);
    const double left = pl.left, right = pl.left + pl.width;
    // lo and hi bound the free room. They start at the band's left edge and at maxRight, or at the
    // frame's own right edge if that lies further out, and each neighbour can only narrow them.
    double lo = 0, hi = std::max(right, maxRight);
    for (size_t j = 0; j < out.size(); ++j) {
        const Placed &o = out[j];
        if (j == i || !o.shown)
            continue;
        const ElementKind k = o.p->e->kind;
        if (k == ElementKind::Line || k == ElementKind::Box || k == ElementKind::ChildReport)
            continue;   // texts stand on boxes and between lines
        const double oTop = o.top, oBottom = o.top + frameHeight(o);
        // Only elements that share some height with this text can stand in its way; one that ends
        // where the text begins does not.
        if (oBottom <= top + kEps || oTop >= bottom - kEps)
            continue;
        double oLeft = frames[j].left(), oRight = frames[j].right();
        if (k == ElementKind::Label && !o.p->e->autoSize && m_metrics.fits(o.p->e->font, o.text, oRight - oLeft)) {
            // A caption takes only the part of its frame that its text covers:
            // a short "Kg" leaves the rest of its frame to a wider neighbour.
            const double w = m_metrics.width(o.p->e->font, o.text);
            switch (o.p->e->align) {
            case Align::Left: oRight = oLeft + w; break;
            case Align::Right: oLeft = oRight - w; break;
            case Align::Center: {
                const double c = (oLeft + oRight) / 2;
                oLeft = c - w / 2;
                oRight = c + w / 2;
                break;
            }
            }
        }
        // A neighbour wholly to the right lowers hi, one wholly to the left raises lo.
        if (oLeft >= right - kEps)
            hi = std::min(hi, oLeft);
        else if (oRight <= left + kEps)
            lo = std::max(lo, oRight);
        else {
            // Frames that overlap by design: each keeps to its own on that side.
            if (oLeft > left)
                hi = std::min(hi, right);
            if (oRight < right)
                lo = std::max(lo, left);
        }
    }
    double from = left, to = right;
    // The side that the alignment holds stays put and the other grows. A left-aligned frame from
    // 10 to 40 with a neighbour at 60 may reach 59.5; with the neighbour at 40.2 the max keeps it
    // at 40, so a frame never shrinks below its design.
    switch (e.align) {
    case Align::Left:
        to = std::max(right, hi - kGap);
        break;
    case Align::Right:
        from = std::min(left, lo + kGap);
        break;
    case Align::Center: {
        // Centred text must grow equally on both sides to keep its centre, so the tighter side
        // decides. For a frame from 10 to 30 with lo 0 and hi 50, the half width is min(19.5,
        // 29.5), giving 0.5 to 39.5.
        const double centre = (left + right) / 2;
        const double half = std::max((right - left) / 2, std::min(centre - (lo + kGap), (hi - kGap) - centre));
        from = centre - half;
        to = centre + half;
        break;
    }
    }
    // The frame is changed along with the text, because put aligns the text in it. Neighbours
    // fitted later do not see the change: they read the snapshot in frames.
    pl.text = m_metrics.fit(e.font, pl.text, to - from, e.align, e.ellipsis);
    pl.left = from;
    pl.width = to - from;
}

// Fills out with one entry per element, in the order of the plan, and returns the band's height.
// The entries point into bp.elems, so that vector must not be resized while they are in use. A
// second call for the same row is not neutral, because the memory of repeated texts moves on.
double BandLayout::layout(BandPlan &bp, const Cursor &cursor, std::vector<Placed> &out)
{
    Band &b = *bp.band;
    // The caller's vector is reused between bands, so the loop resets the fields of each entry,
    // also for hidden elements, before it skips those.
    out.resize(bp.elems.size());
    for (size_t i = 0; i < bp.elems.size(); ++i) {
        ElemPlan &ep = bp.elems[i];
        Element &e = *ep.e;
        Placed &pl = out[i];
        pl.p = &ep;
        pl.top = e.top;
        pl.height = e.height;
        pl.left = e.left;
        pl.width = e.width;
        pl.text.clear();
        pl.lines.clear();
        pl.deferred = false;
        pl.shown = e.visible;
        if (!pl.shown)
            continue;
        switch (e.kind) {
        case ElementKind::Label:
            pl.text = e.caption;
            break;
        case ElementKind::DataText: {
            pl.text = display(e, cursor.value(ep.field));
            // The comparison is on the formatted text, so two values that round to the same text
            // count as a repeat. hasLast tells a first row from a last text that was empty.
            if (e.suppressRepeated) {
                if (ep.hasLast && ep.lastText == pl.text) {
                    pl.text.clear();
                } else {
                    ep.lastText = pl.text;
                    ep.hasLast = true;
                }
            }
            break;
        }
        case ElementKind::Memo:
        case ElementKind::DataMemo: {
            const QString text = printable(e.kind == ElementKind::Memo ? e.caption : display(e, cursor.value(ep.field)));
            pl.lines = m_metrics.wrap(e.font, text, e.width, e.wrap);
            const double need = pl.lines.size() * m_metrics.lineHeight(e.font);
            // Stretching only adds height: three lines of 5 in a frame of 12 make it 15, one line
            // leaves it at 12. Without stretch the surplus lines stay in pl.lines and put cuts
            // them.
            if (e.stretch)
                pl.height = std::max(e.height, need);
            break;
        }
        case ElementKind::SystemVariable:
            switch (e.systemVariable) {
            case SystemVariableKind::DateTime:
                pl.text = format::dateTime(now, e.format.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : e.format);
                break;
            case SystemVariableKind::Date:
                pl.text = format::dateTime(now, e.format.isEmpty() ? QStringLiteral("dd/mm/yyyy") : e.format);
                break;
            case SystemVariableKind::Time:
                pl.text = format::dateTime(now, e.format.isEmpty() ? QStringLiteral("hh:nn:ss") : e.format);
                break;
            default:
                break;   // filled when the page is read
            }
            break;
        case ElementKind::Calc:
            // The count is passed as a double so that display formats it with the element's number
            // mask, as for other numbers.
            pl.text = display(e, e.calc == CalcKind::Count ? QVariant(double(ep.count)) : QVariant(ep.sum));
            break;
        case ElementKind::ChildReport:
            pl.deferred = true;
            break;
        default:
            break;
        }
        pl.text = oneLine(pl.text);
        // The frame shrinks or grows to the text while the aligned edge stays: right-aligned at
        // 100 with width 50, a text of 30 moves left to 120 and still ends at 150.
        if (e.autoSize && !pl.text.isEmpty()) {
            const double w = m_metrics.width(e.font, pl.text);
            if (e.align == Align::Right)
                pl.left = e.left + e.width - w;
            else if (e.align == Align::Center)
                pl.left = e.left + (e.width - w) / 2;
            pl.width = w;
        }
    }

    // Elements below a stretching or moving element keep their design gap to it.
    for (size_t i = 0; i < out.size(); ++i) {
        Placed &pl = out[i];
        const Element &e = *pl.p->e;
        if (!pl.shown || e.shiftRelativeTo.isEmpty())
            continue;
        // Starts at the design position and takes the lowest demand of the references, so an
        // element can be pushed down but not pulled up.
        double top = e.top;
        for (const QString &ref : e.shiftRelativeTo) {
            for (size_t j = 0; j < out.size(); ++j) {
                const Element &r = *out[j].p->e;
                if (j == i || r.name.compare(ref, Qt::CaseInsensitive) != 0)
                    continue;
                // Deferral is handed on: an element that hangs on a deferred one has no final
                // position yet either.
                if (out[j].deferred || r.kind == ElementKind::ChildReport) {
                    pl.deferred = true;   // placed after the child report prints
                    continue;
                }
                const double refBottom = out[j].shown ? out[j].top + out[j].height : out[j].top;
                // With a reference from 0 to 10 and this element at 12, the gap is 2; if the
                // reference grows to 25, the element moves to 27. A hidden reference counts with
                // no height and so pushes nothing.
                top = std::max(top, refBottom + (e.top - (r.top + r.height)));
            }
        }
        pl.top = top;
    }

    // Room beside a text is judged on the frames as laid out, before any text takes some.
    std::vector<QRectF> &frames = m_frames;
    // Only left and width are stored; fitText takes the vertical extent from the entries, whose
    // tops are final by now except for those anchored to the bottom.
    frames.clear();
    for (const Placed &pl : out)
        frames.emplace_back(pl.left, 0, pl.width, 0);
    for (size_t i = 0; i < out.size(); ++i)
        fitText(out, i, bp.maxRight, frames);

    double height = b.height;
    if (b.dynamicHeight) {
        // Deferred elements have no final place yet, and anchored ones are placed from the height
        // computed here, so neither may take part in it.
        double bottom = 0;
        for (const Placed &pl : out)
            if (pl.shown && !pl.deferred && !pl.p->e->anchorBottom)
                bottom = std::max(bottom, pl.top + pl.height);
        height = bottom + trailingGap(b, out);
    }
    // Keeps the design distance to the bottom edge: in a band of 20 an element at 15 is 5 above
    // the bottom, so at a height of 32 it goes to 27. This has to follow the height.
    for (Placed &pl : out)
        if (pl.shown && pl.p->e->anchorBottom)
            pl.top = height - (b.height - pl.p->e->top);
    return height;
}

// The blank strip that the design leaves under the lowest element, to be added below the real
// content. It is measured on design positions, not placed ones: a band of 20 whose lowest element
// ends at 17 gives 3, however far a memo has stretched. Elements that reach past the band give 0.
double BandLayout::trailingGap(const Band &b, const std::vector<Placed> &placed)
{
    double designBottom = 0, shownBottom = 0;
    for (const Placed &pl : placed) {
        const Element &e = *pl.p->e;
        if (e.anchorBottom)
            continue;
        designBottom = std::max(designBottom, e.top + e.height);
        if (pl.shown)
            shownBottom = std::max(shownBottom, e.top + e.height);
    }
    // The space under hidden elements goes with them.
    if (shownBottom < designBottom - kEps)
        return 0;
    return std::max(0.0, b.height - designBottom);
}

// Appends the items of one placed element to the page, with x0 and y0 as the band's origin.
// Neither shown nor deferred is tested here, so the caller chooses what to print and when.
void BandLayout::put(const Placed &pl, double x0, double y0, Page &page, PageModel &model)
{
    const Element &e = *pl.p->e;
    const double x = x0 + pl.left;
    const double top = y0 + pl.top;
    const QRectF rect(x, top, pl.width, pl.height);
    const auto textItem = [&](const QString &text, double t, LateValue late) {
        TextItem ti;
        ti.rect = QRectF(x, t, pl.width, pl.height);
        ti.text = text;
        ti.font = model.fontIndex(e.font);
        ti.align = e.align;
        ti.late = late;
        page.texts.push_back(std::move(ti));
    };
    // Goes in ahead of the element's own items as a box without a border. A Box element is left
    // out because it carries its background in its own item.
    if (e.background.isValid() && e.kind != ElementKind::Box && e.background.alpha() > 0)
        page.boxes.push_back(BoxItem{rect, rgba(e.background), false, 0, 0});
    switch (e.kind) {
    case ElementKind::Label:
    case ElementKind::DataText:
    case ElementKind::Calc:
        if (!pl.text.isEmpty())
            textItem(pl.text, top, LateValue::None);
        break;
    case ElementKind::SystemVariable: {
        LateValue late = LateValue::None;
        switch (e.systemVariable) {
        case SystemVariableKind::PageNumber: late = LateValue::PageNumber; break;
        case SystemVariableKind::PageCount: late = LateValue::PageCount; break;
        case SystemVariableKind::PageNofM: late = LateValue::PageNofM; break;
        case SystemVariableKind::PageDesc: late = LateValue::PageDesc; break;
        default: break;
        }
        // Added even when the text is empty, unlike the labels above: a page number has no text
        // yet, and the late mark tells what to fill in.
        textItem(pl.text, top, late);
        break;
    }
    case ElementKind::Memo:
    case ElementKind::DataMemo: {
        const double lh = m_metrics.lineHeight(e.font);
        double t = top;
        for (const QString &line : pl.lines) {
            // With lines of 5 in a frame of 12, the third would end at 15 and is dropped. The test
            // on t lets the first line print even in a frame lower than one line, and 0.01 absorbs
            // rounding.
            if (t + lh > top + pl.height + 0.01 && t > top)
                break;   // a memo that does not stretch is cut at its frame
            // A blank line makes no item but still moves the next one down.
            if (!line.isEmpty())
                textItem(line, t, LateValue::None);
            t += lh;
        }
        break;
    }
    case ElementKind::Line: {
        LineItem li;
        li.width = float(e.penWidth);
        li.color = rgba(e.penColor);
        // The frame is only a carrier: the line runs along the one edge that linePosition names,
        // over its full length.
        switch (e.linePosition) {
        case LinePosition::Top: li.p1 = {x, top}; li.p2 = {x + pl.width, top}; break;
        case LinePosition::Bottom: li.p1 = {x, top + pl.height}; li.p2 = {x + pl.width, top + pl.height}; break;
        case LinePosition::Left: li.p1 = {x, top}; li.p2 = {x, top + pl.height}; break;
        case LinePosition::Right: li.p1 = {x + pl.width, top}; li.p2 = {x + pl.width, top + pl.height}; break;
        }
        page.lines.push_back(li);
        break;
    }
    case ElementKind::Box:
        page.boxes.push_back(BoxItem{rect, rgba(e.background), e.border, float(e.penWidth), rgba(e.penColor)});
        break;
    case ElementKind::Image:
        // Without a picture no image is added, though a background colour has already been drawn
        // above.
        if (!e.picture.isNull())
            page.images.push_back(ImageItem{rect, e.picture, e.keepAspect});
        break;
    case ElementKind::CheckBox:
        page.checks.push_back(CheckItem{rect, e.checked, rgba(e.font.color)});
        break;
    case ElementKind::ChildReport:
        break;
    }
}
}
