/*
 * Draws tool button icons as vector code and lays out the buttons that carry them. Each icon
 * function wraps a drawing lambda in a GlyphEngine, which maps a 16 x 16 grid onto the rectangle
 * Qt asks for and runs the lambda there. setUp() gives a button its icon together with one shared
 * style. The style's size and label methods must agree, since one reserves the space the other
 * paints into.
 */
#include "Glyphs.h"

#include <QApplication>
#include <QPointer>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleOptionToolButton>
#include <QToolButton>
#include <functional>

namespace
{
using Draw = std::function<void(QPainter &)>;

// Draws on a 16 x 16 design grid scaled to the size asked, so that the
// glyph is drawn at its size rather than scaled as a picture.
class GlyphEngine : public QIconEngine
{
public:
    explicit GlyphEngine(Draw draw) : m_draw(std::move(draw)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // The painter is the caller's, and the drawing changes its transform, pen, brush and
        // opacity; restore() undoes all of it.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const int side = qMin(rect.width(), rect.height());
        // Centres the square drawing in a rectangle of another shape: in 24 x 16 the side is 16
        // and the drawing starts 4 pixels in.
        painter->translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
        // Pen widths scale along with the shapes: at 12 pixels the factor is 0.75, so a 2.2 pen
        // comes out 1.65 pixels wide.
        painter->scale(side / 16.0, side / 16.0);
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.35);
        m_draw(*painter);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        // A new pixmap has undefined contents, and the glyphs leave much of the grid unpainted.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }

    // QIcon clones the engine when it detaches and owns the result; both engines then hold their
    // own copy of the drawing function.
    QIconEngine *clone() const override { return new GlyphEngine(m_draw); }

private:
    Draw m_draw;
};

// The glyph at the top of the button and the caption right below it.
class ToolBarStyle : public QProxyStyle
{
public:
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *tb = qstyleoption_cast<const QStyleOptionToolButton *>(option);
        if (element != CE_ToolButtonLabel || !tb || tb->toolButtonStyle != Qt::ToolButtonTextUnderIcon) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // The whole button, not the label's rectangle inside the frame.
        const QRect r = widget ? widget->rect() : tb->rect;
        const bool enabled = tb->state & State_Enabled;
        // Active needs an enabled auto-raise button under the mouse. GlyphEngine paints it like
        // Normal, so the difference shows only with other icons.
        const QIcon::Mode mode = !enabled ? QIcon::Disabled
                                          : (tb->state & State_MouseOver) && (tb->state & State_AutoRaise) ? QIcon::Active
                                                                                                           : QIcon::Normal;
        const QSize is = tb->iconSize;
        const QRect iconRect(r.left() + (r.width() - is.width()) / 2, r.top(), is.width(), is.height());
        tb->icon.paint(painter, iconRect, Qt::AlignCenter, mode);
        // QRect::bottom() is the last row inside the rectangle. In a button 30 high with a 12
        // pixel icon, the icon ends at row 11 and the caption gets rows 12 to 29.
        const QRect textRect(r.left(), iconRect.bottom() + 1, r.width(), r.bottom() - iconRect.bottom());
        int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic;
        // Hiding the mnemonic drops the underline but still keeps the ampersand out of the painted
        // text.
        if (!proxy()->styleHint(SH_UnderlineShortcut, option, widget))
            flags |= Qt::TextHideMnemonic;
        painter->setFont(tb->font);
        proxy()->drawItemText(painter, textRect, flags, tb->palette, enabled, tb->text, QPalette::ButtonText);
    }

    // The contents size passed in is ignored for these buttons. A 12 pixel icon over a caption 40
    // wide and 15 high gives 46 x 27, just the stack that drawControl() paints, with no room
    // between the two parts.
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        const auto *tb = qstyleoption_cast<const QStyleOptionToolButton *>(option);
        if (type != CT_ToolButton || !tb || tb->toolButtonStyle != Qt::ToolButtonTextUnderIcon)
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        QString text = tb->text;
        // The mnemonic marker is not painted, so it must not add to the measured width.
        text.remove(QLatin1Char('&'));
        return QSize(qMax(tb->iconSize.width(), tb->fontMetrics.horizontalAdvance(text)) + 6,
                     tb->iconSize.height() + tb->fontMetrics.height());
    }
};

QStyle *toolBarStyle()
{
    // Follows the application's style; lives as long as the application.
    static QPointer<ToolBarStyle> style;
    // The application deletes the style as its child, which resets the QPointer; a later call then
    // builds a new one instead of returning a dangling pointer. QWidget::setStyle() takes no
    // ownership, hence the parent.
    if (!style) {
        style = new ToolBarStyle;
        style->setParent(qApp);
    }
    return style;
}

QIcon glyph(Draw draw)
{
    return QIcon(new GlyphEngine(std::move(draw)));
}

const QColor Navy(0, 0, 128);
const QColor Ink(40, 40, 40);

QPen pen(const QColor &c, double width)
{
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void magnifier(QPainter &p, QPointF centre, double radius)
{
    p.setPen(pen(Navy, 2.2));
    p.setBrush(QColor(200, 225, 255));
    p.drawEllipse(centre, radius, radius);
    p.setPen(pen(QColor(120, 70, 20), 3.0));
    // The handle starts on the rim: 0.72 of the radius along both axes is about 1.02 radii from
    // the centre. With centre 6.5 and radius 4.6 it runs from about 9.8 to 14.0 on each axis.
    const double d = radius * 0.72;
    p.drawLine(centre + QPointF(d, d), centre + QPointF(d + 4.2, d + 4.2));
}
}

namespace Glyphs
{
QSize toolBarSize()
{
    return QSize(12, 12);
}

void setUp(QToolButton *button, const QIcon &glyph)
{
    button->setIcon(glyph);
    button->setIconSize(toolBarSize());
    button->setStyle(toolBarStyle());
}

QIcon visualiza()
{
    return glyph([](QPainter &p) {
        // Page with lines, the lens over its lower right part.
        p.setPen(pen(Ink, 1.4));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 0.8, 9.5, 12.5));
        p.setPen(pen(QColor(90, 90, 90), 1.2));
        for (double y : {3.8, 6.3, 8.8})
            p.drawLine(QPointF(3.5, y), QPointF(9.0, y));
        // Drawn last, as the lens has an opaque fill that must cover the page's corner and lines.
        magnifier(p, QPointF(10.0, 9.8), 3.2);
    });
}

QIcon imprime()
{
    return glyph([](QPainter &p) {
        p.setPen(pen(Ink, 1.3));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.0, 0.8, 8.0, 5.0));            // paper in
        p.setBrush(QColor(110, 110, 120));
        // The order makes the depth: the body hides the lower edge of the paper going in, and the
        // paper coming out is painted over the body.
        p.drawRoundedRect(QRectF(0.8, 5.5, 14.4, 6.5), 1.5, 1.5);   // body
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 10.0, 9.0, 5.2));           // paper out
        p.setPen(pen(QColor(80, 80, 80), 1.0));
        p.drawLine(QPointF(5.0, 12.3), QPointF(11.0, 12.3));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 200, 60));
        p.drawEllipse(QPointF(12.8, 7.6), 0.9, 0.9);       // lamp
    });
}

QIcon sair()
{
    return glyph([](QPainter &p) {
        p.setPen(pen(Ink, 1.3));
        p.setBrush(QColor(235, 235, 235));
        p.drawRect(QRectF(1.0, 0.8, 8.5, 14.4));           // frame
        // The left edge is the hinge. The free edge stands at 6.5 with its top lowered from 0.8 to
        // 2.6, which leaves the frame open up to 9.5 for the arrow to start in.
        QPainterPath door;
        door.moveTo(1.0, 0.8);
        door.lineTo(6.5, 2.6);
        door.lineTo(6.5, 15.2);
        door.lineTo(1.0, 15.2);
        door.closeSubpath();
        p.setBrush(QColor(150, 90, 40));
        p.drawPath(door);                                  // the door, open
        p.setPen(pen(QColor(200, 30, 30), 2.2));
        p.drawLine(QPointF(8.0, 8.0), QPointF(14.5, 8.0)); // arrow out
        p.drawLine(QPointF(12.0, 5.2), QPointF(14.8, 8.0));
        p.drawLine(QPointF(12.0, 10.8), QPointF(14.8, 8.0));
    });
}

QIcon ok()
{
    return glyph([](QPainter &p) {
        p.setPen(pen(QColor(0, 140, 0), 3.2));
        // Round caps add half the pen width, 1.6, beyond each end, so the stroke reaches from 0.2
        // to 15.8 across and stays inside the grid.
        p.drawPolyline(QPolygonF({QPointF(1.8, 8.0), QPointF(6.0, 14.0), QPointF(14.2, 1.8)}));
    });
}

QIcon cancela()
{
    return glyph([](QPainter &p) {
        p.setPen(pen(QColor(205, 0, 0), 3.0));
        p.drawLine(QPointF(2.2, 2.2), QPointF(13.8, 13.8));
        p.drawLine(QPointF(13.8, 2.2), QPointF(2.2, 13.8));
    });
}

QIcon localiza()
{
    return glyph([](QPainter &p) { magnifier(p, QPointF(6.5, 6.5), 4.6); });
}

QIcon selecionarTudo()
{
    return glyph([](QPainter &p) {
        // Two equal rows, each placed by the top of its box: the first box spans 0.8 to 7.4, the
        // second 8.6 to 15.2. The tick and the line are offsets from y, so a row moves as one.
        for (double y : {0.8, 8.6}) {
            p.setPen(pen(Ink, 1.2));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(0.8, y, 6.6, 6.6));
            p.setPen(pen(QColor(0, 140, 0), 1.8));
            p.drawPolyline(QPolygonF({QPointF(2.2, y + 3.4), QPointF(3.8, y + 5.0), QPointF(6.3, y + 1.8)}));
            p.setPen(pen(QColor(90, 90, 90), 1.4));
            p.drawLine(QPointF(9.5, y + 3.3), QPointF(15.2, y + 3.3));
        }
    });
}
}
