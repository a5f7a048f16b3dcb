#pragma once

#include "platform/report/ReportModel.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <algorithm>
#include <vector>

namespace report
{
// The generated report as plain data: positioned items per page, in
// millimetres from the paper's top-left corner. Screen, printer and PDF only read it.

// Values known only after the whole report is laid out.
enum class LateValue : quint8 { None, PageNumber, PageCount, PageNofM, PageDesc };

struct TextItem
{
    QRectF rect;          // frame; the text's top line starts at rect.top()
    QString text;
    quint16 font = 0;     // index into PageModel::fonts
    Align align = Align::Left;
    LateValue late = LateValue::None;
};

struct LineItem
{
    QPointF p1, p2;
    float width = 0.75f;  // points
    QRgb color = 0xff000000;
};

struct BoxItem
{
    QRectF rect;
    QRgb fill = 0;        // alpha 0: not filled
    bool border = false;
    float penWidth = 0.75f;
    QRgb penColor = 0xff000000;
};

struct ImageItem
{
    QRectF rect;
    QImage image;
    bool keepAspect = false;
};

struct CheckItem
{
    QRectF rect;
    bool checked = false;
    QRgb color = 0xff000000;

    // The drawn square: three quarters of the frame's height, at its left
    // edge and centred in height, inset by a tenth. Captions beside a check
    // box start inside its frame, so the mark must not fill it.
    QRectF markRect() const
    {
        const double side = std::min(rect.width(), rect.height()) * 0.75;
        const double inset = side * 0.1;
        return QRectF(rect.left() + inset, rect.top() + (rect.height() - side) / 2 + inset, side - 2 * inset,
                      side - 2 * inset);
    }
};

struct Page
{
    int pageNo = 1;         // number shown, restarting where a group asks for it
    int numberingSet = 0;   // pages that share a numbering sequence
    std::vector<BoxItem> boxes;     // drawn first, under everything else
    std::vector<ImageItem> images;
    std::vector<LineItem> lines;
    std::vector<CheckItem> checks;
    std::vector<TextItem> texts;
};

struct OutlineNode
{
    QString text;
    int page = 0;           // zero-based index of the page it opens
    bool isPage = false;    // a page node (otherwise a group value)
    std::vector<OutlineNode> children;
};

class PageModel
{
public:
    double paperWidth = 210, paperHeight = 297;
    bool landscape = false;
    QString documentName = QStringLiteral("Report");
    std::vector<FontSpec> fonts;
    std::vector<Page> pages;
    OutlineNode outline;    // root (no text); its children are the outline's top level
    QString pageNofMText = QStringLiteral("Página %1 de %2");
    QString pageDescText = QStringLiteral("Página %1");

    quint16 fontIndex(const FontSpec &f);
    int pageCount() const { return int(pages.size()); }
    // The texts of a page in drawing order (search, tests).
    QStringList pageTexts(int index) const;
    // Items whose text contains the needle, as (page, text index) pairs.
    std::vector<std::pair<int, int>> find(const QString &needle, Qt::CaseSensitivity cs = Qt::CaseInsensitive) const;
};
}
