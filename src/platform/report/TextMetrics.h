#pragma once

#include "platform/report/ReportModel.h"

#include <QFont>
#include <QStringList>

namespace report
{
// Text measurement in millimetres, at a fixed high resolution so that layout
// does not depend on the screen. One metrics object per font, kept for reuse.
class TextMetrics
{
public:
    TextMetrics();
    ~TextMetrics();
    TextMetrics(const TextMetrics &) = delete;
    TextMetrics &operator=(const TextMetrics &) = delete;

    double width(const FontSpec &font, const QString &text);
    double lineHeight(const FontSpec &font);
    double ascent(const FontSpec &font);
    // Breaks a text into lines no wider than width (explicit line breaks kept),
    // in time linear in the text.
    QStringList wrap(const FontSpec &font, const QString &text, double width, WrapMode mode);
    // Whether a text fits in width (within a twentieth of a millimetre).
    bool fits(const FontSpec &font, const QString &text, double width);
    // The text as it fits in width: whole when it fits; otherwise cut where
    // the frame ends on the side away from the alignment, or ended by an
    // ellipsis. Never wider than width.
    QString fit(const FontSpec &font, const QString &text, double width, Align align, bool ellipsis);

    // The QFont of a font description, with the metric twins of the usual office fonts.
    static QFont qfont(const FontSpec &font);

private:
    struct Impl;
    Impl *d;
};
}
